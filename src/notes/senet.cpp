/*
 * The note window "Senet İşlemler": edits one SENET row and its SENET_TUTAR amount rows through
 * editors laid over the picture of a blank note, bound to the data module's Ds_Senet and
 * Ds_SenetTutar. An EditSession on Tr_Edit holds both data sets; startNewSenet or startEditSenet
 * must succeed before exec, and only "Kaydet" (save) or "İptal" (cancel) ends the window, after
 * closing both data sets. copyWordingConstants fills a new note's wording columns from SENET_AYAR
 * and is also used by the series window.
 */
#include "senet.h"

#include "noteface.h"

#include "config/errors.h"
#include "data/datamodul.h"
#include "printing/Sablon.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

TFrm_Senet *Frm_Senet = nullptr;

namespace {

// The columns copied from SENET_AYAR into a new note, matched against the query's column names
// without regard to case.
const QStringList WordingColumns{QStringLiteral("SENEDIM"),    QStringLiteral("ALACAKLI"),
                                 QStringLiteral("EMRUHAVALE"), QStringLiteral("ODEYECEGIM"),
                                 QStringLiteral("BEDEL"),      QStringLiteral("MAHKEME"),
                                 QStringLiteral("KABUL"),      QStringLiteral("DUZENLEME_YERI")};

enum class Kind { Text, Date, Amount, Choice, Check };
enum class Target { Note, Amount }; // the SENET row or the current SENET_TUTAR row

// One editor on the note face: the column it edits, on which row, with which editor, and where;
// choices are used by Kind::Choice only.
struct EditorSpec
{
    const char *column;
    Kind kind;
    Target row;
    int left, top, width;
    QStringList choices = {};
};

// In tab order; positions over the blanks of the picture.
const QList<EditorSpec> &editorSpecs()
{
    // Built once on first use; its order becomes the Tab order, the Enter order and the order of
    // the editors list.
    static const QList<EditorSpec> specs{
        {"KAYIT_TARIHI", Kind::Date, Target::Amount, 188, 66, 121},
        {"VADE_TARIHI", Kind::Date, Target::Amount, 321, 66, 112},
        {"TUTAR", Kind::Amount, Target::Amount, 446, 66, 91},
        {"PARA_BIRIMI", Kind::Text, Target::Amount, 538, 66, 49},
        {"SENEDIM", Kind::Choice, Target::Note, 371, 101, 45, wording::Senedim},
        {"ALACAKLI", Kind::Text, Target::Note, 227, 133, 314},
        {"EMRUHAVALE", Kind::Choice, Target::Note, 661, 133, 88, wording::Emruhavale},
        {"ODEYECEGIM", Kind::Choice, Target::Note, 247, 198, 68, wording::Odeyecegim},
        {"BEDEL", Kind::Choice, Target::Note, 360, 198, 114, wording::Bedel},
        {"MAHKEME", Kind::Text, Target::Note, 594, 231, 155},
        {"KABUL", Kind::Choice, Target::Note, 466, 263, 45, wording::Kabul},
        {"DUZENLEME_YERI", Kind::Text, Target::Note, 594, 281, 175},
        {"BORCLU", Kind::Text, Target::Note, 240, 302, 274},
        {"ADRES", Kind::Text, Target::Note, 248, 324, 266},
        {"ADRES_DEVAMI", Kind::Text, Target::Note, 248, 346, 266},
        {"TC_NO", Kind::Text, Target::Note, 294, 368, 104},
        {"TELEFON_1", Kind::Text, Target::Note, 421, 368, 93},
        {"VERGI_DAIRESI", Kind::Text, Target::Note, 287, 389, 134},
        {"VERGI_NO", Kind::Text, Target::Note, 421, 389, 93},
        {"KEFIL", Kind::Text, Target::Note, 244, 412, 270},
        {"KEFIL_TC_NO", Kind::Text, Target::Note, 294, 441, 104},
        {"KEFIL_TELEFON_1", Kind::Text, Target::Note, 421, 441, 93},
        {"KEFIL_VD", Kind::Text, Target::Note, 287, 464, 134},
        {"KEFIL_VN", Kind::Text, Target::Note, 421, 464, 93},
        {"ODENDI", Kind::Check, Target::Amount, 592, 311, 121},
        {"ODEME_TARIHI", Kind::Date, Target::Amount, 594, 351, 112},
        {"CIKIS_YERI", Kind::Text, Target::Amount, 594, 392, 175},
        {"CIKIS_TARIHI", Kind::Date, Target::Amount, 594, 434, 112},
        {"NOTLAR", Kind::Text, Target::Amount, 594, 473, 175},
    };
    return specs;
}

// Creates an editor bound to the given column through the source's selection.
template <typename Editor> Editor *boundEditor(DataSource *source, const QString &column)
{
    auto *e = new Editor;
    e->bind(source->selection(), column);
    return e;
}

} // namespace

void copyWordingConstants(TFrm_DataModule &dm)
{
    // SELECT * so every settings column is seen; only those named in WordingColumns are copied.
    Statement first(dm.IBDatabase, QStringLiteral("SELECT * FROM SENET_AYAR"));
    // At most one row, read inside Tr_Edit; with no settings row nothing is copied.
    const std::vector<Row> rows = first.select(
        dm.Tr_Edit, [](const QString &) { return QVariant(); }, 1);
    if (rows.empty())
        return;
    const std::vector<Column> &columns = first.columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        // Copies by position, as row values line up with columns(): a settings column BEDEL at
        // index 4 writes rows.front()[4] into the note's BEDEL.
        if (WordingColumns.contains(columns[c].name, Qt::CaseInsensitive))
            dm.Tbl_Senet->setValue(columns[c].name, rows.front()[c]);
    }
}

TFrm_Senet::TFrm_Senet(QWidget *parent)
    : QDialog(parent)
    , m_dm(*Frm_DataModule)
    , m_session(m_dm.Tr_Edit, {m_dm.Tbl_Senet, m_dm.Tbl_SenetTutar})
{
    // A title but no title-bar buttons: the note ends by "Kaydet" or "İptal" only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Senet İşlemler"));
    setFixedSize(793, 579);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(pointsToPixels(8));
    setFont(tahoma);
    // The face takes the top 531 pixels; the button bar fills the remaining 48 from y 531.
    pnlSenet = new NoteFace(QSize(793, 531), this);
    buildEditors();
    buildButtons();
    // The preview is a child of the window, so it is deleted with it and its destructor removes
    // the filter.
    new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
    // Set last, so Frm_Senet never points at a half-built window.
    Frm_Senet = this;
}

TFrm_Senet::~TFrm_Senet()
{
    if (Frm_Senet == this)
        Frm_Senet = nullptr;
}

void TFrm_Senet::buildEditors()
{
    for (const EditorSpec &spec : editorSpecs()) {
        const QString column = QString::fromLatin1(spec.column);
        // Target::Note editors bind to the SENET source, Target::Amount ones to SENET_TUTAR's
        // current row.
        DataSource *source = spec.row == Target::Note ? m_dm.Ds_Senet : m_dm.Ds_SenetTutar;
        QWidget *e = nullptr;
        switch (spec.kind) {
        case Kind::Text:
            e = boundEditor<ui::TextEdit>(source, column);
            break;
        case Kind::Date:
            e = boundEditor<ui::DateEdit>(source, column);
            break;
        case Kind::Amount:
            e = boundEditor<ui::CurrencyEdit>(source, column);
            break;
        case Kind::Choice: {
            auto *choice = boundEditor<ui::ChoiceEdit>(source, column);
            choice->setChoices(spec.choices);
            // An older note may hold a value the list no longer offers ("nakten"): it stays.
            choice->setUnlistedShown(true);
            e = choice;
            break;
        }
        case Kind::Check:
            e = boundEditor<ui::CheckEdit>(source, column);
            static_cast<ui::CheckEdit *>(e)->setText(QStringLiteral("Tahsil edildi mi ?"));
            break;
        }
        // The object name is the column name; FormShow finds the due date editor by it.
        e->setObjectName(column);
        pnlSenet->place(e, spec.left, spec.top, spec.width);
        if (spec.kind == Kind::Check) {
            // The check box keeps the look of the labels, not of the editors.
            e->setAutoFillBackground(false);
            QFont f(QStringLiteral("Times New Roman"));
            f.setPixelSize(pointsToPixels(9));
            f.setBold(true);
            f.setItalic(true);
            e->setFont(f);
            QPalette p = e->palette();
            p.setColor(QPalette::WindowText, QColor(0, 0, 128));
            e->setPalette(p);
        }
        // Each editor follows the previous one in tab order, which gives the editorSpecs order.
        if (!editors.isEmpty())
            setTabOrder(editors.last(), e);
        editors << e;
    }

    pnlSenet->addLabel(QStringLiteral("SENETLER :"), 15, 44, 11);
    pnlSenet->addLabel(QStringLiteral("Düzenleme Yeri :"), 594, 264);
    pnlSenet->addLabel(QStringLiteral("Tahsil Tarihi :"), 594, 334);
    pnlSenet->addLabel(QStringLiteral("Gönderilen Yer :"), 594, 375);
    pnlSenet->addLabel(QStringLiteral("Gönderildiği Tarih :"), 594, 417);
    pnlSenet->addLabel(QStringLiteral("Notlar :"), 594, 456);

    // The amount list shares SENET_TUTAR's model and selection, so picking a line moves every
    // Target::Amount editor to it.
    grdSenetler = new ui::Grid(pnlSenet->canvas());
    grdSenetler->setGeometry(15, 64, 171, 425);
    grdSenetler->setModel(m_dm.Ds_SenetTutar->model(), m_dm.Ds_SenetTutar->selection());
    const QString amountFormat = QStringLiteral(",0.00 ;-,0.00 ");
    grdSenetler->addColumn(
        ui::GridColumn(QStringLiteral("Vade Tarihi"), QStringLiteral("VADE_TARIHI")).count());
    grdSenetler->addColumn(ui::GridColumn(QStringLiteral("Senet Tutarı"), QStringLiteral("TUTAR"))
                               .align(Qt::AlignRight)
                               .withFormat(amountFormat)
                               .sum(amountFormat));
    grdSenetler->setFitColumnsToWidth(true);
    grdSenetler->setFooterVisible(true);
    // Picked with the mouse only: Tab and Enter go from editor to editor.
    grdSenetler->setFocusPolicy(Qt::ClickFocus);
    grdSenetler->view()->setFocusPolicy(Qt::ClickFocus);
}

void TFrm_Senet::buildButtons()
{
    auto *bar = new QWidget(this);
    bar->setGeometry(0, 531, 793, 48);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    bar->setPalette(p);
    bar->setAutoFillBackground(true);

    btnSenetYazdir = new QPushButton(QStringLiteral("Senet Yazdır"), bar);
    QFont bold = btnSenetYazdir->font();
    bold.setBold(true);
    btnSenetYazdir->setFont(bold);
    btnSenetYazdir->setGeometry(10, 9, 120, 30);
    btnKaydet = new QPushButton(QStringLiteral("Kaydet"), bar);
    btnKaydet->setGeometry(593, 9, 90, 30);
    btnIptal = new QPushButton(QStringLiteral("İptal"), bar);
    btnIptal->setGeometry(693, 9, 90, 30);
    for (QPushButton *b : {btnSenetYazdir, btnKaydet, btnIptal}) {
        b->setFocusPolicy(Qt::NoFocus); // out of the tab order
        b->setAutoDefault(false);
    }
    connect(btnSenetYazdir, &QPushButton::clicked, this, &TFrm_Senet::btnSenetYazdirClick);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Senet::btnKaydetClick);
    connect(btnIptal, &QPushButton::clicked, this, &TFrm_Senet::btnIptalClick);
}

bool TFrm_Senet::startNewSenet()
{
    TFrm_DataModule &dm = m_dm;
    // run is skipped if the session cannot open; the lambda makes the note and one empty amount
    // row linked by its ID, both left in edit.
    const bool started = m_session.open() && m_session.run([&dm] {
        dm.Tbl_Senet->append();
        copyWordingConstants(dm);
        dm.Tbl_Senet->post();
        dm.Tbl_Senet->edit();
        const qint64 senetId = dm.Tbl_Senet->asInteger(QStringLiteral("ID"));
        dm.Tbl_SenetTutar->append();
        dm.Tbl_SenetTutar->setValue(QStringLiteral("SENET_ID"), senetId);
        dm.Tbl_SenetTutar->post();
        dm.Tbl_SenetTutar->edit();
    });
    if (!started)
        m_session.cancel(); // a half-made note must not wait in Tr_Edit for someone's commit
    return started;
}

bool TFrm_Senet::startEditSenet(qint64 senetId)
{
    TFrm_DataModule &dm = m_dm;
    bool found = false;
    const bool started = m_session.open() && m_session.run([&] {
        // When no note has this ID nothing is edited, and the lambda still counts as having run.
        found = dm.Tbl_Senet->locate(QStringLiteral("ID"), senetId);
        if (!found)
            return;
        dm.Tbl_Senet->edit();
        dm.Tbl_SenetTutar->first(); // whichever amount was picked in the list
    });
    // The warning goes over the parent, since this window is deleted without being shown.
    if (started && !found)
        msg::warning(parentWidget(),
                     QStringLiteral("Senet bulunamadı. Başka bir kullanıcı silmiş olabilir."));
    return started && found;
}

void TFrm_Senet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Senet::FormShow()
{
    findChild<QWidget *>(QStringLiteral("VADE_TARIHI"))->setFocus();
}

bool TFrm_Senet::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // F2 and F3 act only while their buttons are enabled; Ctrl+P is taken even when printing is
    // disabled.
    if (key == Qt::Key_F2 && btnKaydet->isEnabled()) {
        btnKaydetClick();
        return true;
    }
    if (key == Qt::Key_F3 && btnIptal->isEnabled()) {
        btnIptalClick();
        return true;
    }
    if (key == Qt::Key_P && event->modifiers() & Qt::ControlModifier) {
        if (btnSenetYazdir->isEnabled())
            btnSenetYazdirClick();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves to the next editor in editorSpecs order and wraps: focus on NOTLAR, index 28
        // of 29, goes to (28 + 1) % 29 = 0, KAYIT_TARIHI. When the focus widget is not in editors
        // the key passes on.
        const qsizetype at = editors.indexOf(focusWidget());
        if (at < 0)
            return false;
        editors[(at + 1) % editors.size()]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// The template window prints the note standing in Tbl_Senet and Tbl_SenetTutar; it posts them,
// commits nothing, and the note still waits for "Kaydet" or "İptal" when it closes.
void TFrm_Senet::btnSenetYazdirClick()
{
    attempt([] { OpenSablon(); });
}

void TFrm_Senet::btnKaydetClick()
{
    // Only a successful save ends the window; otherwise it stays with the note still in edit.
    if (m_session.save())
        finish(QDialog::Accepted);
}

void TFrm_Senet::btnIptalClick()
{
    // Only a successful cancel ends the window.
    if (m_session.cancel())
        finish(QDialog::Rejected);
}

void TFrm_Senet::finish(int result)
{
    // Details first, so the master's closing does not read them again.
    m_dm.Tbl_SenetTutar->close();
    m_dm.Tbl_Senet->close();
    // Set before done, so the closeEvent and reject overrides let this close through.
    m_closing = true;
    done(result);
}

void TFrm_Senet::closeEvent(QCloseEvent *event)
{
    // Any close not started by finish, such as one from the system, is ignored.
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Senet::reject()
{
    // Rejects, such as from Escape, are ignored until finish sets m_closing.
    if (m_closing)
        QDialog::reject();
}

void OpenNewSenet()
{
    // After a failed start the window is never shown, so it is deleted directly rather than
    // through WA_DeleteOnClose.
    auto *w = new TFrm_Senet(QApplication::activeWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->startNewSenet())
        w->exec();
    else
        delete w;
}

void OpenSenetForEdit(qint64 senetId)
{
    auto *w = new TFrm_Senet(QApplication::activeWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->startEditSenet(senetId))
        w->exec();
    else
        delete w;
}
