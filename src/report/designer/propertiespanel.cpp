/*
 * Builds a side panel with three stacked forms, for objects, a band and the page, and shows the
 * one the document's selection calls for: any selected objects first, else a single selected band,
 * else the page. refresh reads the document into every editor while m_updating is set. Each
 * editor's signal turns a user change into a named document command through editObjects, editBand,
 * editPage or m_doc->change, and all of these do nothing while the flag is set. Both document
 * changes and selection changes call refresh. With several objects selected, the editors show the
 * first one and an edit applies to all of them.
 */
#include "report/designer/propertiespanel.h"

#include "ui/messagebox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace report::designer {

namespace {

// Wraps a UTF-8 literal in a QString unchanged, with no translation lookup; it serves helpers
// outside the class such as setColorButton.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Millimetre spin box, by default -1000..3000 mm so a position may lie off the paper. Keyboard
// tracking is off, so valueChanged fires once when typing is finished (Enter or focus loss) rather
// than on every keystroke, and one edit records one command.
QDoubleSpinBox *mmBox(double min = -1000, double max = 3000)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

void setColorButton(QPushButton *button, const QColor &color)
{
    // An invalid colour means none: the button then shows a caption instead of the hex name, with
    // a transparent swatch.
    button->setText(color.isValid() ? color.name().toUpper() : tr("Yok"));
    QPixmap swatch(14, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
}

// Order of the band-kind combo rows: row i sets BandKinds[i], and refresh finds a band's kind in
// this array to pick its row.
constexpr Band::Kind BandKinds[] = {
    Band::Kind::ReportTitle,   Band::Kind::PageHeader,    Band::Kind::Header,       Band::Kind::MasterData,
    Band::Kind::DetailData,    Band::Kind::SubDetailData, Band::Kind::Footer,       Band::Kind::GroupHeader,
    Band::Kind::GroupFooter,   Band::Kind::ColumnHeader,  Band::Kind::ColumnFooter, Band::Kind::PageFooter,
    Band::Kind::ReportSummary, Band::Kind::Child};

struct PaperSize
{
    const char *caption;
    // The value stored in Page::paperSize; CustomPaper for a size known only by its dimensions.
    int code;
    double width, height; // mm, in the shape the paper comes in
};
// Paper code for a size given only by width and height; the combo's last, custom row sets it too.
constexpr int CustomPaper = 256;
// The forms shops sell: A4, A5 and the note form of a third of an A4 sheet, which has no code of
// its own and is known by its size.
const PaperSize Papers[] = {
    {"A4", 9, 210, 297}, {"A5", 11, 148, 210}, {"Senet formu 210 × 99", CustomPaper, 210, 99}};

// Finds the combo row for a page. A coded paper matches by code alone; the note form needs code
// CustomPaper and its size within 0.05 mm either way round. A custom 99 × 210 page finds the note
// form turned upright, while a custom 100 × 210 page finds nothing and gets the last row, index 3.
int paperIndex(const Page &p)
{
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        const PaperSize &paper = Papers[i];
        const bool sameSize =
            (qAbs(p.paperWidth - paper.width) < 0.05 && qAbs(p.paperHeight - paper.height) < 0.05) ||
            (qAbs(p.paperWidth - paper.height) < 0.05 && qAbs(p.paperHeight - paper.width) < 0.05);
        if (paper.code != CustomPaper ? p.paperSize == paper.code : p.paperSize == CustomPaper && sameSize)
            return i;
    }
    return int(std::size(Papers)); // "Özel"
}

} // namespace

PropertiesPanel::PropertiesPanel(DesignDocument *doc, const QStringList &dataSetNames, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_dataSetNames(dataSetNames)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_title = new QLabel;
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    // The order object 0, band 1, page 2 is what refresh's setCurrentIndex calls rely on.
    m_stack = new QStackedWidget;
    m_stack->addWidget(buildObjectPage());
    m_stack->addWidget(buildBandPage());
    m_stack->addWidget(buildPagePage());
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll bar is off, so the panel is kept at least as wide as the forms plus 24
    // pixels of slack.
    setMinimumWidth(m_stack->minimumSizeHint().width() + 24);
    layout->addWidget(scroll);
    connect(doc, &DesignDocument::changed, this, &PropertiesPanel::refresh);
    connect(doc, &DesignDocument::selectionChanged, this, &PropertiesPanel::refresh);
    // Fills the editors once for the selection the document has now.
    refresh();
}

QWidget *PropertiesPanel::buildObjectPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("ad"));
    form->addRow(tr("Ad"), m_name);
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_name->text().trimmed();
        const QList<ItemRef> objects = m_doc->selectedObjects();
        // Renames only a single selection, and only when the trimmed name is non-empty and differs
        // from the current one. A name already used elsewhere is refused with a warning, and the
        // old name is written back into the box.
        if (m_updating || name.isEmpty() || objects.size() != 1 ||
            m_doc->object(objects.first())->name == name)
            return;
        if (m_doc->nameTaken(name)) {
            msg::warning(this, tr("\"%1\" adı başka bir nesnede kullanılıyor.").arg(name));
            m_name->setText(m_doc->object(objects.first())->name);
            return;
        }
        editObjects(tr("Ad"), [&](Object &o) { o.name = name; });
    });

    m_left = mmBox();
    m_top = mmBox();
    m_width = mmBox(0);
    m_height = mmBox(0);
    m_left->setObjectName(QStringLiteral("sol"));
    m_top->setObjectName(QStringLiteral("ust"));
    m_width->setObjectName(QStringLiteral("genislik"));
    m_height->setObjectName(QStringLiteral("yukseklik"));
    m_left->setToolTip(tr("Kağıdın sol kenarından"));
    m_top->setToolTip(tr("Kağıdın üst kenarından"));
    form->addRow(tr("Sol"), m_left);
    form->addRow(tr("Üst"), m_top);
    form->addRow(tr("Genişlik"), m_width);
    form->addRow(tr("Yükseklik"), m_height);
    // All four boxes feed one handler that reads them together, because it tells a move from a
    // resize by comparing every box.
    for (QDoubleSpinBox *box : {m_left, m_top, m_width, m_height})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PropertiesPanel::setGeometryFromEditors);

    m_text = new QPlainTextEdit;
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(70);
    // The text is committed on focus loss through eventFilter, not per keystroke, so a whole typed
    // text becomes one edit.
    m_text->installEventFilter(this);
    // The window destroys its document before its child widgets, which still lose the focus then.
    connect(m_doc, &QObject::destroyed, this, [this] { m_text->removeEventFilter(this); });
    m_text->setToolTip(tr("Metin ya da köşeli ayraç içinde ifade: [Veri.\"ALAN\"], [Değişken]"));
    form->addRow(tr("Metin"), m_text);

    m_fontName = new QComboBox;
    m_fontName->setEditable(true);
    m_fontName->setObjectName(QStringLiteral("yaziTipi"));
    // The names Windows templates use first, then every font this system has.
    m_fontName->addItems({QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                          QStringLiteral("Courier New"), QStringLiteral("Tahoma"),
                          QStringLiteral("Verdana")});
    m_fontName->insertSeparator(m_fontName->count());
    for (const QString &family : QFontDatabase::families()) {
        // Families already listed at the top are not added a second time.
        if (m_fontName->findText(family) < 0)
            m_fontName->addItem(family);
    }
    m_fontName->setMaxVisibleItems(20);
    // A typed name records an edit only when it differs from the first object's font; picking a
    // row from the list, handled below, always records one.
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString name = m_fontName->currentText().trimmed();
        const QList<ItemRef> objects = m_doc->selectedObjects();
        if (!m_updating && !name.isEmpty() && !objects.isEmpty() &&
            m_doc->object(objects.first())->font.name != name)
            editObjects(tr("Yazı tipi"), [&](Object &o) { o.font.name = name; });
    });
    connect(m_fontName, &QComboBox::activated, this, [this] {
        const QString name = m_fontName->currentText().trimmed();
        if (!m_updating && !name.isEmpty())
            editObjects(tr("Yazı tipi"), [&](Object &o) { o.font.name = name; });
    });
    form->addRow(tr("Yazı tipi"), m_fontName);

    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_fontSize->setKeyboardTracking(false);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        // Stores the size as a negative pixel height at 96 dpi: 12 pt gives -qRound(16) = -16, and
        // 10 pt gives -qRound(13.33) = -13.
        if (!m_updating)
            editObjects(tr("Yazı boyu"), [&](Object &o) { o.font.height = -qRound(pt * 96.0 / 72.0); });
    });
    form->addRow(tr("Boyut"), m_fontSize);

    auto *styles = new QHBoxLayout;
    m_bold = new QCheckBox(tr("Kalın"));
    m_italic = new QCheckBox(tr("İtalik"));
    m_underline = new QCheckBox(tr("Altı çizili"));
    const std::pair<QCheckBox *, int> styleBits[] = {
        {m_bold, fontstyle::Bold}, {m_italic, fontstyle::Italic}, {m_underline, fontstyle::Underline}};
    for (const auto &[box, bit] : styleBits) {
        styles->addWidget(box);
        // Each box sets or clears only its own bit and keeps every selected object's other style
        // bits: with Bold|Italic, unticking Italic leaves Bold.
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
            if (!m_updating)
                editObjects(tr("Yazı biçimi"),
                            [&](Object &o) { o.font.style = on ? o.font.style | bit : o.font.style & ~bit; });
        });
    }
    form->addRow(QString(), styles);

    m_fontColor = new QPushButton;
    connect(m_fontColor, &QPushButton::clicked, this, [this] { pickColor(false); });
    form->addRow(tr("Yazı rengi"), m_fontColor);

    auto *fill = new QHBoxLayout;
    m_fillColor = new QPushButton;
    m_noFill = new QCheckBox(tr("Dolgusuz"));
    fill->addWidget(m_fillColor, 1);
    fill->addWidget(m_noFill);
    connect(m_fillColor, &QPushButton::clicked, this, [this] { pickColor(true); });
    // Only ticking the box records an edit, clearing the fill to an invalid colour. Unticking
    // alone changes nothing; a fill comes back by picking a colour, after which refresh unticks
    // the box.
    connect(m_noFill, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating && on)
            editObjects(tr("Dolgu"), [](Object &o) { o.fill = QColor(); });
    });
    form->addRow(tr("Dolgu"), fill);

    m_hAlign = new QComboBox;
    m_hAlign->addItems({tr("Sola"), tr("Sağa"), tr("Ortala"), tr("İki yana")});
    // activated fires only on a user's choice, not on refresh's setCurrentIndex. Row i and HAlign
    // value i stand for each other here and in refresh.
    connect(m_hAlign, &QComboBox::activated, this,
            [this](int i) { editObjects(tr("Yatay hizalama"), [&](Object &o) { o.hAlign = HAlign(i); }); });
    form->addRow(tr("Yatay hizalama"), m_hAlign);
    m_vAlign = new QComboBox;
    m_vAlign->addItems({tr("Üste"), tr("Ortaya"), tr("Alta")});
    // As with horizontal alignment, row i is VAlign value i.
    connect(m_vAlign, &QComboBox::activated, this,
            [this](int i) { editObjects(tr("Dikey hizalama"), [&](Object &o) { o.vAlign = VAlign(i); }); });
    form->addRow(tr("Dikey hizalama"), m_vAlign);

    m_wordWrap = new QCheckBox(tr("Sözcük kaydır"));
    connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editObjects(tr("Sözcük kaydır"), [&](Object &o) { o.wordWrap = on; });
    });
    form->addRow(QString(), m_wordWrap);

    auto *frames = new QHBoxLayout;
    m_frameLeft = new QCheckBox(tr("Sol"));
    m_frameRight = new QCheckBox(tr("Sağ"));
    m_frameTop = new QCheckBox(tr("Üst"));
    m_frameBottom = new QCheckBox(tr("Alt"));
    const std::pair<QCheckBox *, int> frameBits[] = {{m_frameLeft, frame::Left},
                                                     {m_frameRight, frame::Right},
                                                     {m_frameTop, frame::Top},
                                                     {m_frameBottom, frame::Bottom}};
    for (const auto &[box, bit] : frameBits) {
        frames->addWidget(box);
        // As with the style bits, each box sets or clears only its own frame side.
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
            if (!m_updating)
                editObjects(tr("Çerçeve"),
                            [&](Object &o) { o.frameTyp = on ? o.frameTyp | bit : o.frameTyp & ~bit; });
        });
    }
    form->addRow(tr("Çerçeve"), frames);
    m_frameWidth = new QDoubleSpinBox;
    m_frameWidth->setRange(0.1, 20);
    m_frameWidth->setSingleStep(0.5);
    m_frameWidth->setKeyboardTracking(false);
    m_frameWidth->setSuffix(QStringLiteral(" px"));
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        if (!m_updating)
            editObjects(tr("Çizgi kalınlığı"), [&](Object &o) { o.frameWidth = w; });
    });
    form->addRow(tr("Çizgi kalınlığı"), m_frameWidth);

    m_formatKind = new QComboBox;
    m_formatKind->addItems({tr("Metin"), tr("Sayı"), tr("Tarih/Saat"), tr("Mantıksal")});
    // Row i is stored as FormatKind(i), and refresh shows int(formatKind) as the row.
    connect(m_formatKind, &QComboBox::activated, this, [this](int i) {
        editObjects(tr("Görüntü biçimi"), [&](Object &o) { o.formatKind = FormatKind(i); });
    });
    form->addRow(tr("Görüntü biçimi"), m_formatKind);
    m_formatStr = new QLineEdit;
    m_formatStr->setPlaceholderText(QStringLiteral("%2.2n  dd.mm.yyyy"));
    connect(m_formatStr, &QLineEdit::editingFinished, this, [this] {
        const QString f = m_formatStr->text();
        const QList<ItemRef> objects = m_doc->selectedObjects();
        // As with the typed font name, an unchanged string records nothing.
        if (!m_updating && !objects.isEmpty() && m_doc->object(objects.first())->formatStr != f)
            editObjects(tr("Biçim"), [&](Object &o) { o.formatStr = f; });
    });
    form->addRow(tr("Biçim dizgesi"), m_formatStr);

    m_visible = new QCheckBox(tr("Görünür"));
    m_printable = new QCheckBox(tr("Yazdırılır"));
    connect(m_visible, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editObjects(tr("Görünür"), [&](Object &o) { o.visible = on; });
    });
    connect(m_printable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editObjects(tr("Yazdırılır"), [&](Object &o) { o.printable = on; });
    });
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_visible);
    flags->addWidget(m_printable);
    form->addRow(QString(), flags);

    // Editors that refresh enables only for Memo and SysMemo objects; geometry, fill, frame and
    // visibility stay open for every kind.
    m_textOnly = {m_text,      m_fontName, m_fontSize, m_bold,     m_italic,     m_underline,
                  m_fontColor, m_hAlign,   m_vAlign,   m_wordWrap, m_formatKind, m_formatStr};
    return page;
}

QWidget *PropertiesPanel::buildBandPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_bandKind = new QComboBox;
    for (Band::Kind k : BandKinds)
        m_bandKind->addItem(bandCaption(k));
    connect(m_bandKind, &QComboBox::activated, this,
            [this](int i) { editBand(tr("Bant türü"), [&](Band &b) { b.kind = BandKinds[i]; }); });
    form->addRow(tr("Tür"), m_bandKind);
    m_bandName = new QLineEdit;
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_bandName->text().trimmed();
        // An emptied name is ignored, and the band keeps its old name.
        if (!m_updating && !name.isEmpty())
            editBand(tr("Ad"), [&](Band &b) { b.name = name; });
    });
    form->addRow(tr("Ad"), m_bandName);
    m_bandHeight = mmBox(0);
    // Typed in millimetres and stored in pixels through mmToPx; refresh converts back with pxToMm.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (!m_updating)
            editBand(tr("Bant yüksekliği"), [&](Band &b) { b.height = mmToPx(mm); });
    });
    form->addRow(tr("Yükseklik"), m_bandHeight);
    m_bandDataSet = new QComboBox;
    m_bandDataSet->setObjectName(QStringLiteral("veriKumesi"));
    m_bandDataSet->setEditable(true);
    // An empty first row allows no data set; the box is editable, so a name not in the list can be
    // typed as well.
    m_bandDataSet->addItem(QString());
    m_bandDataSet->addItems(m_dataSetNames);
    // Written through m_doc->change rather than editBand because the same command also calls
    // ensureDataSet on the template. It acts only with exactly one band selected.
    const auto setDataSet = [this] {
        if (m_updating)
            return;
        const QString name = m_bandDataSet->currentText().trimmed();
        const Selection sel = m_doc->selection();
        if (sel.size() != 1 || !sel.first().isBand())
            return;
        const int index = sel.first().band;
        m_doc->change(tr("Veri kümesi"), [&](Template &t) {
            t.pages[m_doc->currentPageIndex()].bands[index].dataSet = name;
            DesignDocument::ensureDataSet(t, name);
        });
    };
    // Both picking a row and finishing a typed name apply the data set.
    connect(m_bandDataSet, &QComboBox::activated, this, setDataSet);
    connect(m_bandDataSet->lineEdit(), &QLineEdit::editingFinished, this, setDataSet);
    form->addRow(tr("Veri kümesi"), m_bandDataSet);
    m_bandCondition = new QLineEdit;
    m_bandCondition->setObjectName(QStringLiteral("grupKosulu"));
    m_bandCondition->setToolTip(tr("Değeri değiştiğinde yeni grup başlar, ör. Fr_Tutar.\"PARA_BIRIMI\""));
    connect(m_bandCondition, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating)
            editBand(tr("Gruplama alanı"), [&](Band &b) { b.condition = m_bandCondition->text().trimmed(); });
    });
    form->addRow(tr("Gruplama alanı"), m_bandCondition);
    m_bandRows = new QSpinBox;
    m_bandRows->setRange(0, 100000);
    m_bandRows->setKeyboardTracking(false);
    m_bandRows->setToolTip(tr("Veri kümesi yoksa kaç kez basılacağı"));
    connect(m_bandRows, &QSpinBox::valueChanged, this, [this](int n) {
        if (!m_updating)
            editBand(tr("Satır sayısı"), [&](Band &b) { b.rowCount = n; });
    });
    form->addRow(tr("Satır sayısı"), m_bandRows);
    m_bandNewPage = new QCheckBox(tr("Her satır yeni sayfada"));
    connect(m_bandNewPage, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editBand(tr("Yeni sayfa"), [&](Band &b) { b.startNewPage = on; });
    });
    form->addRow(QString(), m_bandNewPage);
    m_bandVisible = new QCheckBox(tr("Görünür"));
    connect(m_bandVisible, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editBand(tr("Görünür"), [&](Band &b) { b.visible = on; });
    });
    form->addRow(QString(), m_bandVisible);
    return page;
}

QWidget *PropertiesPanel::buildPagePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("kagit"));
    for (const PaperSize &p : Papers)
        m_paper->addItem(QString::fromUtf8(p.caption));
    m_paper->addItem(tr("Özel"));
    connect(m_paper, &QComboBox::activated, this, [this](int i) {
        editPage(tr("Kağıt boyu"), [&](Page &p) {
            // The last, custom row only marks the paper as custom and keeps the current width and
            // height.
            if (i >= int(std::size(Papers))) {
                p.paperSize = CustomPaper;
                return;
            }
            // A sheet keeps the way it was turned; the note form comes wide.
            const bool landscape =
                Papers[i].code == CustomPaper ? Papers[i].width > Papers[i].height : isLandscape(p);
            // For A4 or A5 the orientation was read from the page before its size is overwritten
            // here. The note form is 210 wide and 99 high, so it is always set landscape.
            p.paperSize = Papers[i].code;
            p.paperWidth = Papers[i].width;
            p.paperHeight = Papers[i].height;
            setOrientation(p, landscape);
        });
    });
    form->addRow(tr("Kağıt"), m_paper);
    m_paperWidth = mmBox(10);
    m_paperHeight = mmBox(10);
    // Typing a width or height makes the paper custom and derives landscape from the new size, so
    // paperIndex then matches it by dimensions.
    connect(m_paperWidth, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (!m_updating)
            editPage(tr("Kağıt boyu"), [&](Page &p) {
                p.paperWidth = mm;
                p.paperSize = CustomPaper;
                p.landscape = isLandscape(p);
            });
    });
    connect(m_paperHeight, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (!m_updating)
            editPage(tr("Kağıt boyu"), [&](Page &p) {
                p.paperHeight = mm;
                p.paperSize = CustomPaper;
                p.landscape = isLandscape(p);
            });
    });
    form->addRow(tr("Genişlik"), m_paperWidth);
    form->addRow(tr("Yükseklik"), m_paperHeight);
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("yonlendirme"));
    m_orientation->addItems({tr("Dikey"), tr("Yatay")});
    connect(m_orientation, &QComboBox::activated, this,
            [this](int i) { editPage(tr("Yönlendirme"), [&](Page &p) { setOrientation(p, i == 1); }); });
    form->addRow(tr("Yönlendirme"), m_orientation);
    m_marginLeft = mmBox(0, 500);
    m_marginRight = mmBox(0, 500);
    m_marginTop = mmBox(0, 500);
    m_marginBottom = mmBox(0, 500);
    // Each box is tied to its Page member by pointer-to-member, so one loop wires all four;
    // captions[i] follows the same order.
    const std::pair<QDoubleSpinBox *, double Page::*> margins[] = {{m_marginLeft, &Page::leftMargin},
                                                                   {m_marginRight, &Page::rightMargin},
                                                                   {m_marginTop, &Page::topMargin},
                                                                   {m_marginBottom, &Page::bottomMargin}};
    const QString captions[] = {tr("Sol boşluk"), tr("Sağ boşluk"), tr("Üst boşluk"), tr("Alt boşluk")};
    for (int i = 0; i < 4; ++i) {
        auto [box, member] = margins[i];
        form->addRow(captions[i], box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, member = member](double mm) {
            if (!m_updating)
                editPage(tr("Kenar boşluğu"), [&](Page &p) { p.*member = mm; });
        });
    }
    m_printScan = new QCheckBox(tr("Taranmış formu da yazdır"));
    m_printScan->setToolTip(tr("Kapalıyken form yalnız ekranda görünür, kağıda basılmaz"));
    connect(m_printScan, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            editPage(tr("Taramayı yazdır"), [&](Page &p) { p.printBackPicture = on; });
    });
    form->addRow(QString(), m_printScan);
    // The scan's place, for matching it to the grid and the fields a tenth of a millimetre at a time.
    m_scanX = mmBox();
    m_scanY = mmBox();
    m_scanWidth = mmBox(1);
    m_scanX->setSingleStep(0.1);
    m_scanY->setSingleStep(0.1);
    m_scanWidth->setSingleStep(0.1);
    m_scanX->setObjectName(QStringLiteral("taramaSol"));
    m_scanY->setObjectName(QStringLiteral("taramaUst"));
    m_scanWidth->setObjectName(QStringLiteral("taramaGenislik"));
    form->addRow(tr("Tarama soldan"), m_scanX);
    form->addRow(tr("Tarama üstten"), m_scanY);
    form->addRow(tr("Tarama genişliği"), m_scanWidth);
    for (QDoubleSpinBox *box : {m_scanX, m_scanY, m_scanWidth}) {
        // Each box sends all three current values, so changing one keeps the other two as shown;
        // placeScan is called directly, not through editPage.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_updating)
                m_doc->placeScan({m_scanX->value(), m_scanY->value(), m_scanWidth->value()});
        });
    }
    return page;
}

void PropertiesPanel::refresh()
{
    // Makes every handler ignore the signals the setters below emit; without it, filling the
    // editors would write their values back as edits.
    m_updating = true;
    const Selection &sel = m_doc->selection();
    const QList<ItemRef> objects = m_doc->selectedObjects();
    // Any selected object wins over bands: with both an object and a band selected, the object
    // form shows.
    if (!objects.isEmpty()) {
        m_stack->setCurrentIndex(0);
        const Object &o = *m_doc->object(objects.first());
        m_title->setText(objects.size() == 1 ? o.name : tr("%1 nesne").arg(objects.size()));
        m_name->setText(o.name);
        // Renaming needs a single object, as its handler also checks.
        m_name->setEnabled(objects.size() == 1);
        const QRectF r = m_doc->objectRect(objects.first());
        m_left->setValue(r.left());
        m_top->setValue(r.top());
        m_width->setValue(r.width());
        m_height->setValue(r.height());
        // Left alone while the box has focus, so a refresh caused by another edit does not wipe
        // text that is being typed and not yet committed.
        if (!m_text->hasFocus())
            m_text->setPlainText(o.text);
        m_fontName->setCurrentText(o.font.name);
        // -13 is how 10 pt is stored; show the whole size the user chose, not 9.75.
        const double whole = std::round(o.font.pointSize());
        // A height that a whole point size produces shows that whole size; any other height shows
        // its exact, possibly fractional, size.
        m_fontSize->setValue(-qRound(whole * 96.0 / 72.0) == o.font.height ? whole : o.font.pointSize());
        m_bold->setChecked(o.font.style & fontstyle::Bold);
        m_italic->setChecked(o.font.style & fontstyle::Italic);
        m_underline->setChecked(o.font.style & fontstyle::Underline);
        setColorButton(m_fontColor, o.font.color);
        setColorButton(m_fillColor, o.fill);
        m_noFill->setChecked(!o.fill.isValid());
        m_hAlign->setCurrentIndex(int(o.hAlign));
        m_vAlign->setCurrentIndex(int(o.vAlign));
        m_wordWrap->setChecked(o.wordWrap);
        m_frameLeft->setChecked(o.frameTyp & frame::Left);
        m_frameRight->setChecked(o.frameTyp & frame::Right);
        m_frameTop->setChecked(o.frameTyp & frame::Top);
        m_frameBottom->setChecked(o.frameTyp & frame::Bottom);
        m_frameWidth->setValue(o.frameWidth);
        m_formatKind->setCurrentIndex(int(o.formatKind));
        m_formatStr->setText(o.formatStr);
        m_visible->setChecked(o.visible);
        m_printable->setChecked(o.printable);
        const bool text = o.kind == Object::Kind::Memo || o.kind == Object::Kind::SysMemo;
        for (QWidget *w : m_textOnly)
            w->setEnabled(text);
    } else if (sel.size() == 1 && sel.first().isBand()) {
        m_stack->setCurrentIndex(1);
        const Band &b = *m_doc->band(sel.first().band);
        m_title->setText(bandCaption(b.kind) + QStringLiteral(": ") + b.name);
        // The row is the kind's position in BandKinds.
        m_bandKind->setCurrentIndex(
            int(std::find(std::begin(BandKinds), std::end(BandKinds), b.kind) - std::begin(BandKinds)));
        m_bandName->setText(b.name);
        m_bandHeight->setValue(pxToMm(b.height));
        m_bandDataSet->setCurrentText(m_doc->tmpl().dataSetName(b.dataSet));
        // Data set, row count and new-page apply only to the three data band kinds, and the
        // grouping condition only to group headers; otherwise the boxes stay filled but disabled.
        const bool data = b.kind == Band::Kind::MasterData || b.kind == Band::Kind::DetailData ||
                          b.kind == Band::Kind::SubDetailData;
        m_bandDataSet->setEnabled(data);
        m_bandCondition->setText(b.condition);
        m_bandCondition->setEnabled(b.kind == Band::Kind::GroupHeader);
        m_bandRows->setEnabled(data);
        m_bandNewPage->setEnabled(data);
        m_bandRows->setValue(b.rowCount);
        m_bandNewPage->setChecked(b.startNewPage);
        m_bandVisible->setChecked(b.visible);
    } else {
        m_stack->setCurrentIndex(2);
        const Page &p = m_doc->page();
        m_title->setText(tr("Sayfa: ") + p.name);
        // The width and height boxes open only on the custom row, index size(Papers); a known size
        // is changed through the paper combo.
        const int paper = paperIndex(p);
        m_paper->setCurrentIndex(paper);
        m_paperWidth->setValue(p.paperWidth);
        m_paperHeight->setValue(p.paperHeight);
        m_paperWidth->setEnabled(paper == int(std::size(Papers)));
        m_paperHeight->setEnabled(paper == int(std::size(Papers)));
        m_orientation->setCurrentIndex(isLandscape(p) ? 1 : 0);
        m_marginLeft->setValue(p.leftMargin);
        m_marginRight->setValue(p.rightMargin);
        m_marginTop->setValue(p.topMargin);
        m_marginBottom->setValue(p.bottomMargin);
        m_printScan->setChecked(p.printBackPicture);
        const ScanPlacement scan = m_doc->scanPlacement();
        m_scanX->setValue(scan.x);
        m_scanY->setValue(scan.y);
        m_scanWidth->setValue(scan.width);
        // The scan settings stay disabled while the document has no scan.
        for (QWidget *w : {static_cast<QWidget *>(m_printScan), static_cast<QWidget *>(m_scanX),
                           static_cast<QWidget *>(m_scanY), static_cast<QWidget *>(m_scanWidth)})
            w->setEnabled(m_doc->hasScan());
    }
    m_updating = false;
}

void PropertiesPanel::editText()
{
    // Puts the cursor in the text box with its content selected, only when the object form is
    // showing and the text box is enabled, that is, for a text kind.
    if (m_text->isEnabled() && m_stack->currentIndex() == 0) {
        m_text->setFocus();
        m_text->selectAll();
    }
}

bool PropertiesPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QList<ItemRef> objects = m_doc->selectedObjects();
    // Leaving the box unchanged must not copy the first object's text onto the others.
    if (watched == m_text && event->type() == QEvent::FocusOut && !objects.isEmpty() &&
        m_doc->object(objects.first())->text != m_text->toPlainText()) {
        const QString text = m_text->toPlainText();
        // Applies the text only to Memo and SysMemo objects; other kinds in a mixed selection keep
        // theirs.
        editObjects(tr("Metin"), [&](Object &o) {
            if (o.kind == Object::Kind::Memo || o.kind == Object::Kind::SysMemo)
                o.text = text;
        });
    }
    // The event is passed on so the box still handles its own focus loss.
    return QWidget::eventFilter(watched, event);
}

void PropertiesPanel::editObjects(const QString &text, const std::function<void(Object &)> &edit)
{
    // Drops edits while refresh fills the editors; otherwise hands the edit to the document with
    // its caption.
    if (!m_updating)
        m_doc->editObjects(text, edit);
}

void PropertiesPanel::editBand(const QString &text, const std::function<void(Band &)> &edit)
{
    const Selection sel = m_doc->selection();
    // Acts only with exactly one band selected; the band is addressed by index within the
    // document's current page of the template.
    if (m_updating || sel.size() != 1 || !sel.first().isBand())
        return;
    const int index = sel.first().band;
    m_doc->change(text, [&](Template &t) { edit(t.pages[m_doc->currentPageIndex()].bands[index]); });
}

void PropertiesPanel::editPage(const QString &text, const std::function<void(Page &)> &edit)
{
    if (m_updating)
        return;
    m_doc->change(text, [&](Template &t) {
        Page &p = t.pages[m_doc->currentPageIndex()];
        // The old width is taken before the edit so that bands can be compared with it afterwards.
        // A band within half a pixel of it counts as full width, so a band 0.3 px short is widened
        // to the new width, while a narrower band keeps its own.
        const double oldWidth = DesignDocument::pageWidthPx(p);
        edit(p);
        // Bands that filled the old width fill the new one.
        for (Band &b : p.bands) {
            if (std::abs(b.width - oldWidth) < 0.5)
                b.width = DesignDocument::pageWidthPx(p);
        }
    });
}

void PropertiesPanel::setGeometryFromEditors()
{
    const QList<ItemRef> objects = m_doc->selectedObjects();
    if (m_updating || objects.isEmpty())
        return;
    // The boxes show the first object from the paper's corner; the others follow it.
    const QRectF was = m_doc->objectRect(objects.first());
    // The first object at 20 mm from the left with the box set to 25 mm gives dx = mmToPx(5),
    // which is added to every selected object, so their spacing stays.
    const double dx = mmToPx(m_left->value() - was.left());
    const double dy = mmToPx(m_top->value() - was.top());
    const double w = mmToPx(m_width->value());
    const double h = mmToPx(m_height->value());
    // Sizes are applied only if a size box differs from the first object by more than 1e-6 mm, so
    // moving a multi-selection does not give every object the first one's size.
    const bool sized =
        std::abs(m_width->value() - was.width()) > 1e-6 || std::abs(m_height->value() - was.height()) > 1e-6;
    editObjects(tr("Konum ve boyut"), [&](Object &o) {
        o.left += dx;
        o.top += dy;
        if (sized) {
            o.width = w;
            o.height = h;
        }
    });
}

void PropertiesPanel::pickColor(bool fill)
{
    const QList<ItemRef> objects = m_doc->selectedObjects();
    if (objects.isEmpty())
        return;
    const Object &o = *m_doc->object(objects.first());
    // The dialog starts from the first object's colour and returns an invalid colour when
    // cancelled, which leaves every object as it was.
    const QColor color = QColorDialog::getColor(fill ? o.fill : o.font.color, this,
                                                fill ? tr("Dolgu rengi") : tr("Yazı rengi"));
    if (!color.isValid())
        return;
    editObjects(fill ? tr("Dolgu") : tr("Yazı rengi"), [&](Object &x) {
        if (fill)
            x.fill = color;
        else
            x.font.color = color;
    });
}

} // namespace report::designer
