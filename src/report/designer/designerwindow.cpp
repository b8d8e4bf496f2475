/*
 * Builds the template designer's main window around one DesignDocument, which the view, the field
 * list, the object list and the properties panel all share. Every action is a named child QAction
 * made in buildActions, and later code finds it by that name through action(), so buildActions
 * must run before updateActions or restoreSettings. The document's signals drive the title, the
 * enabled actions, the page list and the printed texts shown in the view. Settings are read once
 * the actions exist and are written when the window closes. designTemplate shows the window
 * application-modal and spins its own event loop until the window emits closed.
 */
#include "report/designer/designerwindow.h"

#include "config/errors.h"
#include "config/inifile.h"
#include "report/designer/designview.h"
#include "report/designer/fieldlist.h"
#include "report/designer/objectlist.h"
#include "report/designer/propertiespanel.h"
#include "report/preview.h"
#include "report/windowplace.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The icons live in the static library: its resource must be named once to be linked in.
static void initDesignerResources()
{
    // Q_INIT_RESOURCE cannot be expanded inside a namespace, so it sits in this global helper. The
    // constructor calls it before buildActions looks for icon files in the resource.
    Q_INIT_RESOURCE(designer);
}

namespace report::designer {

namespace {

// Turns a UTF-8 literal into a QString exactly as written; no translation is looked up.
QString tr(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The answer row of the designer's small dialogs: the given caption and "Vazgeç".
void addButtons(QDialog *dialog, QFormLayout *form, const QString &ok)
{
    // The Ok and Cancel buttons get the designer's own captions in place of the platform's
    // defaults.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Vazgeç"));
    // Callers read a dialog's boxes only after accepted or exec() returning Accepted; Cancel and
    // Esc go to reject and leave everything unchanged.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The row is appended, so each dialog calls this after adding its own rows to keep the buttons
    // at the bottom.
    form->addRow(buttons);
}

// The clipboard format of copied objects. paste() takes nothing else, so text or pictures from
// other programs on the clipboard are ignored.
const QString ObjectsMime = QStringLiteral("application/x-pagrimo-report-objects");

// The designer's entries of the engine's settings file.
const QString DesignerSection = QStringLiteral("Tasarımcı");
// Flags are stored as the words True or False, the grid step as a number in mm, and the zoom as a
// whole percent.
const QString GridKey = QStringLiteral("Izgara");
const QString SnapKey = QStringLiteral("Izgaraya Yapış");
const QString ZoomKey = QStringLiteral("Yakınlık");
const QString ScanSnapKey = QStringLiteral("Taramaya Yapış");
const QString GridStepKey = QStringLiteral("Izgara Aralığı");
// Used both for the first placement in the constructor and again when restoreSettings reads the
// stored place.
const QSize PreferredSize(1280, 860);

// Collects where the scan goes; the document does the placing.
class ScanDialog : public QDialog
{
public:
    // Shows the current placement and returns the edited one. Nothing is applied until the caller
    // passes placement() to the document.
    ScanDialog(const ScanPlacement &p, QWidget *parent)
        : QDialog(parent)
    {
        setWindowTitle(tr("Taramayı Yerleştir"));
        auto *form = new QFormLayout(this);
        const auto box = [](double v, double min, double max, const QString &suffix) {
            auto *b = new QDoubleSpinBox;
            // The range is set before the value because QDoubleSpinBox clamps a value to its
            // range. With the default range of 0 to 99.99, a width of 210 would be cut to 99.99.
            b->setRange(min, max);
            b->setDecimals(2);
            b->setSingleStep(0.1);
            b->setSuffix(suffix);
            b->setValue(v);
            return b;
        };
        m_x = box(p.x, -500, 500, QStringLiteral(" mm"));
        m_y = box(p.y, -500, 500, QStringLiteral(" mm"));
        // The width box goes no lower than 10 mm, so a placement read from this dialog never has a
        // width under 10.
        m_width = box(p.width, 10, 2000, QStringLiteral(" mm"));
        form->addRow(new QLabel(tr("Taramanın sol üst köşesinin kağıdın köşesine uzaklığı\n"
                                   "ve taramanın kağıt üzerindeki genişliği.")));
        form->addRow(tr("Soldan"), m_x);
        form->addRow(tr("Üstten"), m_y);
        form->addRow(tr("Genişlik"), m_width);
        addButtons(this, form, tr("Tamam"));
    }
    // Read after the dialog is accepted; the boxes have already clamped any typed value to their
    // ranges.
    ScanPlacement placement() const { return {m_x->value(), m_y->value(), m_width->value()}; }

private:
    QDoubleSpinBox *m_x, *m_y, *m_width;
};

// Asks where two marks picked on the scan really are on the paper.
class TwoPointDialog : public QDialog
{
public:
    // Each box starts at the position where the mark was seen, so a mark that is already in the
    // right place needs no typing.
    TwoPointDialog(const QPointF &seen1, const QPointF &seen2, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("ikiNoktaHizala"));
        setWindowTitle(tr("İki Noktayla Hizala"));
        auto *form = new QFormLayout(this);
        // The Turkish locale writes a comma as the decimal separator.
        const QLocale turkish(QLocale::Turkish);
        const auto at = [&](const QPointF &p) -> QString {
            // For example, a mark seen at (12.34, 40) shows as "12,3 ; 40,0 mm": one decimal,
            // rounded.
            return turkish.toString(p.x(), 'f', 1) + QStringLiteral(" ; ") + turkish.toString(p.y(), 'f', 1) +
                   QStringLiteral(" mm");
        };
        const auto box = [this](const char *name, double v) {
            auto *b = new QDoubleSpinBox;
            b->setObjectName(QLatin1String(name));
            // Accepts positions from -1000 to 1000 mm, wider than the scan dialog's -500 to 500,
            // so a mark placed well off the paper can still be typed in.
            b->setRange(-1000, 1000);
            b->setDecimals(2);
            b->setSingleStep(0.1);
            b->setSuffix(QStringLiteral(" mm"));
            b->setValue(v);
            return b;
        };
        m_x1 = box("x1", seen1.x());
        m_y1 = box("y1", seen1.y());
        m_x2 = box("x2", seen2.x());
        m_y2 = box("y2", seen2.y());
        form->addRow(new QLabel(tr("Tıkladığınız iki işaretin kağıt üzerindeki gerçek yerini yazın\n"
                                   "(kağıdın sol üst köşesinden, cetvelle ölçülmüş).")));
        form->addRow(tr("1. işaret, görünen:"), new QLabel(at(seen1)));
        form->addRow(tr("1. işaret, soldan"), m_x1);
        form->addRow(tr("1. işaret, üstten"), m_y1);
        form->addRow(tr("2. işaret, görünen:"), new QLabel(at(seen2)));
        form->addRow(tr("2. işaret, soldan"), m_x2);
        form->addRow(tr("2. işaret, üstten"), m_y2);
        addButtons(this, form, tr("Tamam"));
    }
    // Passed together with the seen points to alignByTwoPoints. A point equal to its seen point
    // leaves that mark where it is.
    QPointF real1() const { return {m_x1->value(), m_y1->value()}; }
    QPointF real2() const { return {m_x2->value(), m_y2->value()}; }

private:
    QDoubleSpinBox *m_x1, *m_y1, *m_x2, *m_y2;
};

// The kind of a new band from a short list, with the data set or grouping it needs.
class BandDialog : public QDialog
{
public:
    // Lists addableBandKinds in their own order. Each item keeps its kind as an int in
    // Qt::UserRole, and kind() casts it back.
    BandDialog(const DesignerSources &sources, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("bantEkleme"));
        setWindowTitle(tr("Bant Ekle"));
        auto *form = new QFormLayout(this);
        m_kinds = new QListWidget;
        m_kinds->setObjectName(QStringLiteral("bantTurleri"));
        // The extra spacing keeps the dots of Turkish capitals visible under the highlighted row.
        m_kinds->setSpacing(1); // room for the dots of Ü and İ under the highlighted row
        for (Band::Kind k : addableBandKinds()) {
            auto *item = new QListWidgetItem(bandCaption(k) + QStringLiteral(" — ") + bandDescription(k));
            item->setData(Qt::UserRole, int(k));
            m_kinds->addItem(item);
        }
        // Selecting the first row gives kind() a current item before update() runs at the end of
        // the constructor.
        m_kinds->setCurrentRow(0);
        // Wide enough for the longest "caption — description" line, plus 30 pixels of margin.
        m_kinds->setMinimumWidth(m_kinds->sizeHintForColumn(0) + 30);
        form->addRow(m_kinds);
        m_dataSet = new QComboBox;
        m_dataSet->setObjectName(QStringLiteral("bantVeriKumesi"));
        m_condition = new QComboBox;
        m_condition->setObjectName(QStringLiteral("grupKosulu"));
        // Editable, so a condition that is not in the list can be typed; condition() trims
        // surrounding spaces.
        m_condition->setEditable(true);
        for (const DataSource &d : sources.dataSets) {
            m_dataSet->addItem(d.name);
            QStringList fields = d.fields;
            // A data source without a field list offers its data set's own field names, but only
            // when rows were supplied. With neither, it adds no conditions.
            if (fields.isEmpty() && d.data)
                fields = d.data->fieldNames();
            // Each condition is written as it is referred to in a template: data set A and field B
            // give A."B".
            for (const QString &f : fields)
                m_condition->addItem(d.name + QStringLiteral(".\"") + f + QLatin1Char('"'));
        }
        form->addRow(tr("Veri kümesi"), m_dataSet);
        form->addRow(tr("Gruplama alanı"), m_condition);
        // Keeps the enabled boxes in step with the chosen kind. A double click on a kind accepts
        // the dialog at once.
        connect(m_kinds, &QListWidget::currentRowChanged, this, &BandDialog::update);
        connect(m_kinds, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        addButtons(this, form, tr("Ekle"));
        update();
    }
    Band::Kind kind() const { return Band::Kind(m_kinds->currentItem()->data(Qt::UserRole).toInt()); }
    // A disabled box yields an empty string, so addBand gets no data set or condition for kinds
    // that do not use them.
    QString dataSet() const { return m_dataSet->isEnabled() ? m_dataSet->currentText() : QString(); }
    QString condition() const
    {
        return m_condition->isEnabled() ? m_condition->currentText().trimmed() : QString();
    }

private:
    // Only master and detail data bands take a data set, and only a group header takes a
    // condition, in line with DesignDocument::addBand.
    void update()
    {
        const Band::Kind k = kind();
        m_dataSet->setEnabled(k == Band::Kind::MasterData || k == Band::Kind::DetailData);
        m_condition->setEnabled(k == Band::Kind::GroupHeader);
    }
    QListWidget *m_kinds;
    QComboBox *m_dataSet, *m_condition;
};

// Which data set gives the rows of "Her taksit için bir sayfa".
class RowDataSetDialog : public QDialog
{
public:
    // Asks only for the data set; which objects move is decided by DesignDocument::bandPerRow.
    RowDataSetDialog(const QStringList &names, const QString &proposed, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("taksitVeriKumesi"));
        setWindowTitle(tr("Her taksit için bir sayfa"));
        auto *form = new QFormLayout(this);
        form->addRow(new QLabel(tr("Seçili nesneler (seçim yoksa sayfadaki bütün nesneler) bir veri\n"
                                   "bandına taşınır; veri kümesinin her satırı yeni bir sayfaya basılır.")));
        m_names = new QComboBox;
        m_names->addItems(names);
        // On this non-editable box, setCurrentText selects the matching name. A proposal that is
        // not in the list leaves the first name selected.
        m_names->setCurrentText(proposed);
        form->addRow(tr("Veri kümesi"), m_names);
        addButtons(this, form, tr("Tamam"));
    }
    QString dataSet() const { return m_names->currentText(); }

private:
    QComboBox *m_names;
};

// The data sets' names in the order the application gave them. onBandPerRow proposes the last of
// them.
QStringList dataSetNames(const DesignerSources &sources)
{
    QStringList names;
    for (const DataSource &d : sources.dataSets)
        names.append(d.name);
    return names;
}

} // namespace

// The view and the panels get the document's address. They are made without a parent and become
// the window's children once the layout and the docks below take them.
DesignerWindow::DesignerWindow(const DesignerSources &sources, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_sources(sources)
    , m_view(new DesignView(&m_doc))
    , m_fields(new FieldList)
    , m_properties(new PropertiesPanel(&m_doc, dataSetNames(sources)))
{
    // Must run before buildActions checks which icon files exist.
    initDesignerResources();
    // A first placement at the preferred size with no settings file. restoreSettings places the
    // window again from the file when one is given.
    restoreWindowPlace(this, PreferredSize, {}, DesignerSection);
    auto *centre = new QWidget;
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(0);
    // A tinted strip above the view that stays hidden until open() finds print warnings.
    m_warningNote = new QLabel;
    m_warningNote->setObjectName(QStringLiteral("uyariNotu"));
    m_warningNote->setWordWrap(true);
    m_warningNote->setContentsMargins(8, 4, 8, 4);
    m_warningNote->setStyleSheet(QStringLiteral("background:#fde2e1;color:#6b1410;"));
    m_warningNote->hide();
    centreLayout->addWidget(m_warningNote);
    centreLayout->addWidget(m_view, 1);
    setCentralWidget(centre);

    auto *fieldDock = new QDockWidget(tr("Alanlar"), this);
    fieldDock->setObjectName(QStringLiteral("alanlar"));
    fieldDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    fieldDock->setWidget(m_fields);
    addDockWidget(Qt::LeftDockWidgetArea, fieldDock);
    auto *objectDock = new QDockWidget(tr("Nesneler"), this);
    objectDock->setObjectName(QStringLiteral("nesneler"));
    objectDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_objects = new ObjectList(&m_doc);
    objectDock->setWidget(m_objects);
    addDockWidget(Qt::LeftDockWidgetArea, objectDock);
    // Under the fields: a small screen has no room for a third column.
    splitDockWidget(fieldDock, objectDock, Qt::Vertical);
    auto *propDock = new QDockWidget(tr("Özellikler"), this);
    propDock->setObjectName(QStringLiteral("ozellikler"));
    propDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    propDock->setWidget(m_properties);
    addDockWidget(Qt::RightDockWidgetArea, propDock);
    // The left docks start at 180 pixels wide and the properties dock at 270.
    resizeDocks({fieldDock, propDock}, {180, 270}, Qt::Horizontal);

    // Stretches across the status bar. open() puts the count of preserved unknown parts here and
    // lists them in the tooltip.
    m_status = new QLabel;
    statusBar()->addWidget(m_status, 1);
    auto *position = new QLabel;
    position->setMinimumWidth(180);
    statusBar()->addPermanentWidget(position);
    // Shows the pointer on the paper in mm with Turkish decimals, e.g. "X: 12,5 mm   Y: 40,0 mm".
    connect(m_view, &DesignView::cursorMoved, position, [position](const QPointF &mm) {
        const QLocale turkish(QLocale::Turkish);
        position->setText(QStringLiteral("X: %1 mm   Y: %2 mm")
                              .arg(turkish.toString(mm.x(), 'f', 1), turkish.toString(mm.y(), 'f', 1)));
    });

    // Must come before the connections and calls below. updateActions looks actions up by name,
    // and before they exist action() returns null.
    buildActions();
    connect(m_view, &DesignView::objectDoubleClicked, m_properties, &PropertiesPanel::editText);
    connect(&m_doc, &DesignDocument::fileNameChanged, this, &DesignerWindow::updateTitle);
    connect(m_doc.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &DesignerWindow::updateActions);
    connect(&m_doc, &DesignDocument::changed, this, &DesignerWindow::updateActions);
    // Every change of the template refreshes the enabled actions, the page list and, when any data
    // set has rows, the printed texts. The last of these prepares the whole report each time.
    connect(&m_doc, &DesignDocument::changed, this, &DesignerWindow::refreshPages);
    connect(&m_doc, &DesignDocument::changed, this, &DesignerWindow::refreshPrinted);
    updateTitle();
    updateActions();
    // Last, because it checks actions and sets the grid-step box and the view, all of which must
    // already exist.
    restoreSettings();
}

void DesignerWindow::restoreSettings()
{
    // With no settings file, the defaults set in buildActions stay.
    if (m_sources.settingsFile.isEmpty())
        return;
    const IniFile ini(m_sources.settingsFile);
    const auto flag = [&](const QString &key, const QString &actionName) {
        const QString v = ini.read(DesignerSection, key);
        // Only the exact words True or False change the action. A missing or different value
        // leaves its default. setChecked emits toggled, which passes the state on to the view.
        if (v == QLatin1String("True") || v == QLatin1String("False"))
            action(actionName)->setChecked(v == QLatin1String("True"));
    };
    flag(GridKey, QStringLiteral("izgara"));
    flag(SnapKey, QStringLiteral("yapis"));
    flag(ScanSnapKey, QStringLiteral("taramayaYapis"));
    // A missing or unreadable step reads as 0.0, which matches no entry, so the box and the view
    // keep their step.
    const int step = m_gridStepBox->findData(ini.read(DesignerSection, GridStepKey).toDouble());
    if (step >= 0) {
        m_gridStepBox->setCurrentIndex(step);
        // setCurrentIndex does not emit activated, so the view is given the step directly.
        m_view->setGridStep(m_gridStepBox->itemData(step).toDouble());
    }
    bool ok = false;
    const int percent = ini.read(DesignerSection, ZoomKey).toInt(&ok);
    // Zoom is stored as a percent, so "150" becomes 1.5. Values outside 25 to 800, or not a
    // number, are ignored.
    if (ok && percent >= 25 && percent <= 800) {
        m_view->setZoom(percent / 100.0);
        // Keeps fitPageWidthUnlessKept from replacing the stored zoom when the window is first
        // shown.
        m_zoomKept = true;
    }
    restoreWindowPlace(this, PreferredSize, m_sources.settingsFile, DesignerSection);
}

void DesignerWindow::storeSettings() const
{
    // Nothing is written when the application gave no settings file.
    if (m_sources.settingsFile.isEmpty())
        return;
    const auto text = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    // Losing a preference is no reason to keep the designer open.
    attempt([&] {
        IniFile ini(m_sources.settingsFile);
        ini.write(DesignerSection, GridKey, text(m_view->showGrid()));
        ini.write(DesignerSection, SnapKey, text(m_view->snap()));
        ini.write(DesignerSection, ScanSnapKey, text(m_view->snapToScan()));
        ini.write(DesignerSection, GridStepKey, QString::number(m_view->gridStep()));
        // Rounded to a whole percent: zooming in twice from 100% gives 1.5625, stored as 156 and
        // read back as 1.56.
        ini.write(DesignerSection, ZoomKey, QString::number(qRound(m_view->zoom() * 100)));
        storeWindowPlace(this, m_sources.settingsFile, DesignerSection);
    });
}

QAction *DesignerWindow::action(const QString &name) const
{
    // Searches the window's children by object name and returns null when no action has that name.
    return findChild<QAction *>(name);
}

void DesignerWindow::buildActions()
{
    // Each action is parented to the window and added to it, so its shortcut works even when the
    // action sits in no visible menu or tool bar.
    const auto make = [this](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };

    QAction *save = make("kaydet", tr("Kaydet"), QKeySequence::Save);
    // Replaces the single Save key given to make with the platform's Save key plus F2.
    save->setShortcuts({QKeySequence::Save, QKeySequence(Qt::Key_F2)});
    connect(save, &QAction::triggered, this, &DesignerWindow::save);
    QAction *saveAs =
        make("farkliKaydet", tr("Farklı Kaydet..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(saveAs, &QAction::triggered, this, &DesignerWindow::onSaveAs);
    QAction *preview = make("onizleme", tr("Önizleme"), QKeySequence(QStringLiteral("Ctrl+P")));
    connect(preview, &QAction::triggered, this, &DesignerWindow::preview);
    QAction *close = make("kapat", tr("Kapat"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    // Fixed captions, so the tool bar does not jump; the step to be undone shows as the tip.
    QUndoStack *stack = m_doc.undoStack();
    QAction *undo = make("geriAl", tr("Geri Al"), QKeySequence::Undo);
    connect(undo, &QAction::triggered, stack, &QUndoStack::undo);
    // Undo and Redo follow whether the stack has a step to take. They start disabled because these
    // signals arrive only when that changes.
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString &text) { undo->setToolTip(tr("Geri Al: ") + text); });
    QAction *redo = make("yinele", tr("Yinele"), QKeySequence(QStringLiteral("Ctrl+Y")));
    connect(redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString &text) { redo->setToolTip(tr("Yinele: ") + text); });
    undo->setEnabled(false);
    redo->setEnabled(false);
    QAction *cut = make("kes", tr("Kes"), QKeySequence::Cut);
    // The objects reach the clipboard before they are deleted. With the two steps the other way
    // round, nothing would be left to copy.
    connect(cut, &QAction::triggered, this, [this] {
        copy();
        m_doc.deleteSelection();
    });
    QAction *copyAction = make("kopyala", tr("Kopyala"), QKeySequence::Copy);
    connect(copyAction, &QAction::triggered, this, &DesignerWindow::copy);
    QAction *pasteAction = make("yapistir", tr("Yapıştır"), QKeySequence::Paste);
    connect(pasteAction, &QAction::triggered, this, &DesignerWindow::paste);
    QAction *remove = make("sil", tr("Sil"), QKeySequence::Delete); // text boxes keep their own Delete
    connect(remove, &QAction::triggered, &m_doc, &DesignDocument::deleteSelection);
    QAction *all = make("tumunuSec", tr("Tümünü Seç"), QKeySequence::SelectAll);
    // Selects every object: band -1 stands for the objects on the page itself, then each band's
    // objects follow. The bands themselves are not selected.
    connect(all, &QAction::triggered, this, [this] {
        Selection sel;
        const Page &p = m_doc.page();
        for (int b = -1; b < p.bands.size(); ++b) {
            const qsizetype n = b < 0 ? p.objects.size() : p.bands[b].objects.size();
            for (int i = 0; i < n; ++i)
                sel.append({b, i});
        }
        m_doc.setSelection(sel);
    });

    QAction *text = make("metin", tr("Metin"));
    // The view takes over from here; the object is added where the user places it.
    connect(text, &QAction::triggered, this, [this] { m_view->startPlacing(Object::Kind::Memo); });
    QAction *line = make("cizgi", tr("Çizgi"));
    connect(line, &QAction::triggered, this, [this] { m_view->startPlacing(Object::Kind::Line); });
    QAction *shape = make("dikdortgen", tr("Dikdörtgen"));
    connect(shape, &QAction::triggered, this, [this] { m_view->startPlacing(Object::Kind::Shape); });
    QAction *picture = make("resim", tr("Resim..."));
    connect(picture, &QAction::triggered, this, &DesignerWindow::onAddPicture);
    QAction *addBand = make("bantEkle", tr("Bant Ekle..."));
    addBand->setToolTip(tr("Bandın türünü kısa bir listeden seçin"));
    connect(addBand, &QAction::triggered, this, &DesignerWindow::onAddBand);
    QAction *perRow = make("taksitBasinaSayfa", tr("Her taksit için bir sayfa..."));
    perRow->setToolTip(tr("Seçili nesneleri bir veri bandına taşır: veri kümesinin her satırı\n"
                          "ayrı bir sayfaya, nesneler kağıttaki yerlerinde basılır"));
    connect(perRow, &QAction::triggered, this, &DesignerWindow::onBandPerRow);
    auto *bandMenu = new QMenu(tr("Bant Türleri"), this);
    // Each kind is added at once with no data set or condition; BandDialog is the way to give
    // them.
    for (Band::Kind k :
         {Band::Kind::ReportTitle, Band::Kind::PageHeader, Band::Kind::Header, Band::Kind::MasterData,
          Band::Kind::DetailData, Band::Kind::Footer, Band::Kind::GroupHeader, Band::Kind::GroupFooter,
          Band::Kind::PageFooter, Band::Kind::ReportSummary, Band::Kind::Child}) {
        QAction *a = bandMenu->addAction(bandCaption(k));
        // Each action is named from its kind's tag without the tag's first four characters.
        a->setObjectName(QStringLiteral("bant_") + bandKindTag(k).mid(4));
        connect(a, &QAction::triggered, this, [this, k] { m_doc.addBand(k); });
    }

    const std::pair<const char *, Align> aligns[] = {
        {"Sola hizala", Align::Left},   {"Sağa hizala", Align::Right},    {"Üste hizala", Align::Top},
        {"Alta hizala", Align::Bottom}, {"Yatay ortala", Align::HCenter}, {"Dikey ortala", Align::VCenter}};
    auto *alignMenu = new QMenu(tr("Hizala"), this);
    for (const auto &[caption, how] : aligns) {
        // The captions are UTF-8 literals in the array and go through tr here.
        QAction *a = alignMenu->addAction(tr(caption));
        // Copies the alignment into the lambda, so each entry keeps its own value after the loop.
        connect(a, &QAction::triggered, this, [this, how = how] { m_doc.align(how); });
    }
    alignMenu->addSeparator();
    const std::pair<const char *, SameSize> sizes[] = {{"Aynı genişlik", SameSize::Width},
                                                       {"Aynı yükseklik", SameSize::Height},
                                                       {"Aynı boyut", SameSize::Both}};
    for (const auto &[caption, how] : sizes) {
        QAction *a = alignMenu->addAction(tr(caption));
        connect(a, &QAction::triggered, this, [this, how = how] { m_doc.sameSize(how); });
    }
    // Named so that updateActions can enable the whole menu only when two or more objects are
    // selected.
    alignMenu->menuAction()->setObjectName(QStringLiteral("hizala"));
    QAction *front = make("oneGetir", tr("Öne Getir"));
    connect(front, &QAction::triggered, this, [this] { m_doc.raiseSelection(true); });
    QAction *back = make("arkayaGonder", tr("Arkaya Gönder"));
    connect(back, &QAction::triggered, this, [this] { m_doc.raiseSelection(false); });
    // The context menu is built anew on each request from the same actions, so their enabled state
    // is the one updateActions last set. The format actions are found by name because they are
    // made further down; by the time the menu opens they exist.
    connect(m_view, &DesignView::menuWanted, this, [=, this](const QPoint &at) {
        QMenu menu;
        menu.addActions({cut, copyAction, pasteAction, remove});
        menu.addSeparator();
        menu.addActions({front, back});
        menu.addMenu(alignMenu);
        menu.addSeparator();
        // Both names must match the actions made below, otherwise action() returns null here.
        menu.addActions({action(QStringLiteral("bicimiAl")), action(QStringLiteral("bicimiUygula"))});
        menu.exec(at);
    });

    QAction *addScan = make("taramaEkle", tr("Form Taraması Ekle..."));
    connect(addScan, &QAction::triggered, this, &DesignerWindow::onAddScan);
    QAction *placeScan = make("taramaYerlestir", tr("Taramayı Yerleştir..."));
    connect(placeScan, &QAction::triggered, this, &DesignerWindow::onPlaceScan);
    QAction *twoPoints = make("taramaIkiNokta", tr("İki Noktayla Hizala..."));
    twoPoints->setToolTip(tr("Taramada birbirinden uzak iki işareti tıklayın, sonra kağıttaki\n"
                             "gerçek yerlerini yazın: tarama buna göre kaydırılıp ölçeklenir"));
    connect(twoPoints, &QAction::triggered, this, [this] {
        // The view collects two clicks. markPicked reports the first, and marksPicked passes both
        // to onMarksPicked.
        m_view->startPickingMarks();
        statusBar()->showMessage(tr("Taramada birinci işareti tıklayın (Esc: vazgeç)"));
    });
    connect(m_view, &DesignView::markPicked, this, [this](int n) {
        // After the first mark, the prompt asks for the second. Any other count clears the
        // message.
        if (n == 1)
            statusBar()->showMessage(tr("Taramada ikinci işareti tıklayın (Esc: vazgeç)"));
        else
            statusBar()->clearMessage();
    });
    connect(m_view, &DesignView::marksPicked, this, &DesignerWindow::onMarksPicked);
    QAction *fitScan = make("taramaSigdir", tr("Taramayı kağıda sığdır"));
    // Computes the placement that fits the scan on the paper and applies it through the document.
    connect(fitScan, &QAction::triggered, this, [this] { m_doc.placeScan(m_doc.fittedScanPlacement()); });
    QAction *moveScan = make("taramaTasi", tr("Taramayı Fareyle Taşı"));
    moveScan->setCheckable(true);
    moveScan->setToolTip(tr("Açıkken fare ve ok tuşları nesneleri değil taranmış formu taşır;\n"
                            "Shift ile ok tuşları taramayı büyütür ya da küçültür"));
    // The view's mouse and arrow keys move the scan while this is on; updateActions unchecks it
    // when the scan is gone.
    connect(moveScan, &QAction::toggled, m_view, &DesignView::setMovingScan);
    QAction *removeScan = make("taramaKaldir", tr("Taramayı Kaldır"));
    // An empty picture removes the scan, as setScan documents.
    connect(removeScan, &QAction::triggered, this, [this] { m_doc.setScan({}); });

    QAction *zoomIn = make("yakinlastir", tr("Yakınlaştır"));
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))});
    // Zooming in multiplies by 1.25 and zooming out by 0.8, its inverse, so one of each returns to
    // the same zoom: 1.0, 1.25, 1.0.
    connect(zoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    QAction *zoomOut = make("uzaklastir", tr("Uzaklaştır"), QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 0.8); });
    QAction *realData = make("gercekVeri", tr("Gerçek Veri"));
    realData->setCheckable(true);
    realData->setToolTip(tr("Alan adları yerine ilk satırın değerlerini göster"));
    // The view switches between expressions and values, and the printed texts are recomputed for
    // it.
    connect(realData, &QAction::toggled, this, [this](bool on) {
        m_view->setShowRealData(on);
        refreshPrinted();
    });
    QAction *grid = make("izgara", tr("Izgara"));
    grid->setCheckable(true);
    grid->setChecked(m_view->showGrid());
    connect(grid, &QAction::toggled, m_view, &DesignView::setShowGrid);
    QAction *snap = make("yapis", tr("Yapıştır: ızgara ve kenarlar"));
    // The caption passed to make is replaced here, and the menus and tool bar show this one.
    snap->setText(tr("Izgaraya Yapış"));
    snap->setToolTip(tr("Taşırken ve boyutlandırırken ızgaraya ve öteki nesnelerin kenarlarına yapış"));
    snap->setCheckable(true);
    // The flags start from the view's own state. restoreSettings may change them afterwards
    // through setChecked.
    snap->setChecked(m_view->snap());
    connect(snap, &QAction::toggled, m_view, &DesignView::setSnap);
    QAction *scanSnap = make("taramayaYapis", tr("Taramadaki Çizgilere Yapış"));
    scanSnap->setToolTip(tr("Taşırken ve boyutlandırırken taranmış formun çizgilerine yapış;\n"
                            "metin, yazısının tabanıyla çizginin üstüne oturur"));
    scanSnap->setCheckable(true);
    scanSnap->setChecked(m_view->snapToScan());
    connect(scanSnap, &QAction::toggled, m_view, &DesignView::setSnapToScan);
    m_gridStepBox = new QComboBox;
    m_gridStepBox->setObjectName(QStringLiteral("izgaraAraligi"));
    m_gridStepBox->setToolTip(tr("Izgara aralığı"));
    // Each entry keeps its step in mm as data, shown with Turkish decimals, e.g. "0,5 mm".
    for (double step : {0.5, 1.0, 2.0, 5.0})
        m_gridStepBox->addItem(QLocale(QLocale::Turkish).toString(step) + QStringLiteral(" mm"), step);
    // A step that is not among the four entries finds no index, and the box then shows no entry.
    m_gridStepBox->setCurrentIndex(m_gridStepBox->findData(m_view->gridStep()));
    // activated fires only on the user's choice, so setting the index from code does not reach the
    // view.
    connect(m_gridStepBox, &QComboBox::activated, this,
            [this](int i) { m_view->setGridStep(m_gridStepBox->itemData(i).toDouble()); });

    QAction *takeFormat = make("bicimiAl", tr("Biçimi Al"));
    takeFormat->setToolTip(tr("Seçili nesnenin yazı tipini, hizasını, çerçevesini ve biçimini akılda tut"));
    connect(takeFormat, &QAction::triggered, this, [this] {
        const QList<ItemRef> refs = m_doc.selectedObjects();
        // Only a single selected object can lend its format. m_format keeps a copy of it, so later
        // edits to that object do not change the taken format.
        if (refs.size() == 1) {
            m_format = *m_doc.object(refs.first());
            statusBar()->showMessage(tr("Biçim alındı: %1").arg(m_format->name), 4000);
            // Called at once so that the apply action is enabled without waiting for a document
            // signal.
            updateActions();
        }
    });
    QAction *giveFormat = make("bicimiUygula", tr("Biçimi Uygula"));
    giveFormat->setToolTip(tr("Alınan biçimi seçili nesnelere uygula"));
    connect(giveFormat, &QAction::triggered, this, [this] {
        // Does nothing until a format has been taken.
        if (m_format)
            m_doc.copyFormat(*m_format);
    });

    // Menus.
    QMenu *file = menuBar()->addMenu(tr("Dosya"));
    file->addActions({save, saveAs});
    file->addSeparator();
    file->addAction(preview);
    file->addSeparator();
    file->addAction(close);
    QMenu *edit = menuBar()->addMenu(tr("Düzen"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copyAction, pasteAction, remove, all});
    edit->addSeparator();
    edit->addMenu(alignMenu);
    edit->addActions({front, back});
    edit->addSeparator();
    edit->addActions({takeFormat, giveFormat});
    QMenu *insert = menuBar()->addMenu(tr("Ekle"));
    insert->addActions({text, line, shape, picture});
    insert->addSeparator();
    insert->addActions({addBand, perRow});
    insert->addMenu(bandMenu);
    QMenu *form = menuBar()->addMenu(tr("Form"));
    form->addActions({addScan, placeScan, twoPoints, fitScan, moveScan, removeScan});
    QMenu *view = menuBar()->addMenu(tr("Görünüm"));
    view->addActions({zoomIn, zoomOut});
    view->addSeparator();
    view->addAction(realData);
    view->addSeparator();
    view->addActions({grid, snap, scanSnap});

    // Tool bars.
    QToolBar *main = addToolBar(tr("Dosya"));
    main->setObjectName(QStringLiteral("dosyaCubugu"));
    main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    main->setIconSize(QSize(16, 16));
    main->addActions({save, preview});
    main->addSeparator();
    main->addActions({undo, redo});
    main->addSeparator();
    main->addActions({text, line, shape, picture});
    main->addActions({addBand, perRow});
    auto *alignButton = new QToolButton;
    alignButton->setText(tr("Hizala"));
    alignButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    alignButton->setIcon(QIcon(QStringLiteral(":/designer/icons/hizala.svg")));
    alignButton->setMenu(alignMenu);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    main->addWidget(alignButton);
    // The form and the view on a second row, so that nothing hides behind an overflow arrow.
    addToolBarBreak();
    QToolBar *look = addToolBar(tr("Görünüm"));
    look->setObjectName(QStringLiteral("gorunumCubugu"));
    look->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    look->setIconSize(QSize(16, 16));
    look->addActions({addScan, moveScan});
    look->addSeparator();
    look->addAction(realData);
    look->addSeparator();
    look->addActions({grid, snap, scanSnap});
    look->addWidget(m_gridStepBox);
    look->addSeparator();
    m_zoomBox = new QComboBox;
    m_zoomBox->setEditable(false);
    // Turkish writes the percent sign before the number, e.g. "%150". Each entry keeps the zoom as
    // a fraction.
    for (int z : {50, 75, 100, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%") + QString::number(z), z / 100.0);
    // A data value of 0.0 marks page width, which is worked out by the view rather than set.
    m_zoomBox->addItem(tr("Sayfa genişliği"), 0.0);
    // Index 2 is 100%, the third of the fixed zooms.
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z > 0)
            m_view->setZoom(z);
        else
            m_view->zoomToPageWidth();
    });
    // An exact match selects that entry. Any other zoom, from page width or from zooming in and
    // out, is shown on the last entry with its percent, e.g. 1.25 gives "Sayfa genişliği (%125)".
    connect(m_view, &DesignView::zoomChanged, this, [this](double z) {
        const int i = m_zoomBox->findData(z);
        if (i >= 0) {
            m_zoomBox->setCurrentIndex(i);
        } else {
            m_zoomBox->setItemText(m_zoomBox->count() - 1, tr("Sayfa genişliği") + QStringLiteral(" (%") +
                                                               QString::number(qRound(z * 100)) +
                                                               QLatin1Char(')'));
            m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
        }
    });
    look->addWidget(new QLabel(tr(" Yakınlık ")));
    look->addWidget(m_zoomBox);
    m_pageBox = new QComboBox;
    // Page names are filled in by refreshPages; choosing one makes that page current in the
    // document.
    connect(m_pageBox, &QComboBox::activated, &m_doc, &DesignDocument::setCurrentPage);
    look->addWidget(new QLabel(tr(" Sayfa ")));
    look->addWidget(m_pageBox);

    // Our own small icons, by the action's name.
    for (QAction *a : findChildren<QAction *>()) {
        // An action gets an icon only when the resource holds a file named after it; others keep
        // none.
        const QString icon = QStringLiteral(":/designer/icons/") + a->objectName() + QStringLiteral(".svg");
        if (!a->objectName().isEmpty() && QFile::exists(icon))
            a->setIcon(QIcon(icon));
    }
}

void DesignerWindow::open(const QString &path)
{
    // Throws AppError on failure, which designTemplate reports before anything is shown.
    m_doc.load(path);
    QStringList variables;
    // The field list offers the template's own variables along with the application's sources.
    for (const Variable &v : m_doc.tmpl().variables)
        variables.append(v.name);
    m_fields->setSources(m_sources, variables);
    refreshPages();
    const QStringList &warnings = m_doc.loadWarnings();
    // Shows how many parts the designer did not recognise, all kept unchanged in the file; empty
    // when there are none.
    m_status->setText(
        warnings.isEmpty()
            ? QString()
            : tr("Tasarımcının tanımadığı %1 bölüm dosyada olduğu gibi korunuyor.").arg(warnings.size()));
    m_status->setToolTip(warnings.join(QLatin1Char('\n')));
    const QStringList &printWarnings = m_doc.printWarnings();
    m_warningNote->setText(warningNoteText(printWarnings));
    m_warningNote->setToolTip(printWarnings.join(QLatin1Char('\n')));
    // The strip appears only when the loaded file asks for something that will not print as
    // designed.
    m_warningNote->setVisible(!printWarnings.isEmpty());
}

void DesignerWindow::refreshPages()
{
    QStringList names;
    for (const Page &p : m_doc.tmpl().pages)
        names.append(p.name);
    QStringList shown;
    for (int i = 0; i < m_pageBox->count(); ++i)
        shown.append(m_pageBox->itemText(i));
    // Rebuilt only when the names differ, so ordinary edits do not clear and refill the box on
    // every change.
    if (shown != names) {
        m_pageBox->clear();
        m_pageBox->addItems(names);
    }
    m_pageBox->setCurrentIndex(m_doc.currentPageIndex());
    // A single page leaves nothing to choose, so the box is disabled.
    m_pageBox->setEnabled(names.size() > 1);
}

void DesignerWindow::updateTitle()
{
    const QString file =
        m_doc.fileName().isEmpty() ? tr("Yeni şablon") : QFileInfo(m_doc.fileName()).fileName();
    // For example "Çıktı Tasarımı - form.fr3 *", where the asterisk shows that the undo stack is
    // not at its clean point.
    setWindowTitle(tr("Çıktı Tasarımı - ") + file + (m_doc.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::updateActions()
{
    // Counts only objects. Delete, below, is enabled for any selection, so a selected band can be
    // deleted but not copied.
    const int objects = int(m_doc.selectedObjects().size());
    action(QStringLiteral("kes"))->setEnabled(objects > 0);
    action(QStringLiteral("kopyala"))->setEnabled(objects > 0);
    action(QStringLiteral("sil"))->setEnabled(!m_doc.selection().isEmpty());
    action(QStringLiteral("hizala"))->setEnabled(objects > 1);
    action(QStringLiteral("oneGetir"))->setEnabled(objects > 0);
    action(QStringLiteral("bicimiAl"))->setEnabled(objects == 1);
    action(QStringLiteral("bicimiUygula"))->setEnabled(objects > 0 && m_format.has_value());
    action(QStringLiteral("arkayaGonder"))->setEnabled(objects > 0);
    action(QStringLiteral("taramaYerlestir"))->setEnabled(m_doc.hasScan());
    action(QStringLiteral("taramaKaldir"))->setEnabled(m_doc.hasScan());
    action(QStringLiteral("taramaSigdir"))->setEnabled(m_doc.hasScan());
    action(QStringLiteral("taramaIkiNokta"))->setEnabled(m_doc.hasScan());
    action(QStringLiteral("taramaTasi"))->setEnabled(m_doc.hasScan());
    // Unchecking emits toggled, which takes the view out of moving mode once the scan is gone.
    if (!m_doc.hasScan())
        action(QStringLiteral("taramaTasi"))->setChecked(false);
}

bool DesignerWindow::save()
{
    // A new template has no file name yet, so saving asks for one. It counts as saved only if the
    // document ended up clean, so a cancelled dialog or a failed save returns false.
    if (m_doc.fileName().isEmpty()) {
        onSaveAs();
        return !m_doc.isModified();
    }
    try {
        m_doc.save();
    } catch (const AppError &e) {
        msg::error(this, e.message());
        return false;
    }
    statusBar()->showMessage(tr("Kaydedildi: ") + m_doc.fileName(), 4000);
    // designTemplate returns this flag, so one successful save is enough even if later edits are
    // discarded.
    m_savedOnce = true;
    return true;
}

bool DesignerWindow::saveAs(const QString &path)
{
    try {
        m_doc.saveAs(path);
    } catch (const AppError &e) {
        msg::error(this, e.message());
        return false;
    }
    statusBar()->showMessage(tr("Kaydedildi: ") + path, 4000);
    m_savedOnce = true;
    return true;
}

void DesignerWindow::onSaveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Farklı Kaydet"), m_doc.fileName(),
                                                tr("Rapor şablonu (*.fr3)"));
    // A cancelled dialog gives an empty path and changes nothing.
    if (path.isEmpty())
        return;
    // Only a name with no suffix gets .fr3: "form" becomes "form.fr3", while "form.xml" is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    saveAs(path);
}

void DesignerWindow::fillReport(Report &report) const
{
    report.setTemplate(m_doc.tmpl());
    // Only data sets with rows are handed to the report; the others stay unknown to it.
    for (const DataSource &d : m_sources.dataSets) {
        if (d.data)
            report.setDataSet(d.name, d.data);
    }
    report.setVariableCallback(m_sources.callback);
}

void DesignerWindow::refreshPrinted()
{
    // Without any rows there is nothing to prepare, and an empty map makes the view show the
    // expressions.
    const bool anyData = std::any_of(m_sources.dataSets.begin(), m_sources.dataSets.end(),
                                     [](const DataSource &d) { return d.data != nullptr; });
    QHash<QString, DesignView::Printed> printed;
    if (anyData) {
        Report report;
        fillReport(report);
        // A template that does not prepare yet shows its expressions; the preview names the fault.
        if (report.prepare()) {
            for (const PreparedPage &page : report.pages()) {
                for (const PreparedItem &item : page.items) {
                    if (item.objectName.isEmpty())
                        continue;
                    // An object printed several times keeps the text of its first printing, but it
                    // counts as overflowing if any printing overflows. An object on three pages
                    // that overflows only on the second shows the first page's text and is marked.
                    auto it = printed.find(item.objectName);
                    if (it == printed.end())
                        it = printed.insert(item.objectName, {item.text, false});
                    it->overflows = it->overflows || overflowsItsBox(item);
                }
            }
        }
    }
    m_view->setPrinted(printed);
}

void DesignerWindow::preview()
{
    // Uses a fresh report from the current template, with the file name and the settings file for
    // the preview's own entries.
    Report report;
    fillReport(report);
    report.setFileName(m_doc.fileName());
    report.setSettingsFile(m_sources.settingsFile);
    report.showPreview(this);
}

void DesignerWindow::copy()
{
    const QByteArray xml = m_doc.copySelection();
    // With nothing selected to copy, the clipboard keeps what it held.
    if (xml.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(ObjectsMime, xml);
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Only data in the designer's own format is pasted.
    if (data && data->hasFormat(ObjectsMime))
        m_doc.paste(data->data(ObjectsMime));
}

namespace {

// A picture file's bytes, if it holds a PNG or JPEG image; templates carry no other kind.
QByteArray readPicture(QWidget *parent, const QString &path)
{
    QFile file(path);
    // Every failure shows its own warning and returns empty bytes, which the callers take as
    // "nothing to add".
    if (!file.open(QIODevice::ReadOnly)) {
        msg::warning(parent, tr("\"%1\" açılamadı: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    const QByteArray format = QImageReader::imageFormat(path);
    // The format must be PNG or JPEG, and the bytes must also decode as a picture.
    if ((format != "png" && format != "jpeg") || QImage::fromData(bytes).isNull()) {
        msg::warning(parent, tr("\"%1\" bir PNG ya da JPEG resmi değil.").arg(QFileInfo(path).fileName()));
        return {};
    }
    return bytes;
}

QString pictureFilter()
{
    return tr("Resimler (*.png *.jpg *.jpeg)");
}

} // namespace

void DesignerWindow::onAddPicture()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Resim Seç"), QString(), pictureFilter());
    if (path.isEmpty())
        return;
    const QByteArray bytes = readPicture(this, path);
    // The view places the picture where the user clicks, using these bytes.
    if (!bytes.isEmpty())
        m_view->startPlacing(Object::Kind::Picture, bytes);
}

void DesignerWindow::onAddScan()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Formun Taranmış Resmi"), QString(), pictureFilter());
    if (path.isEmpty())
        return;
    const QByteArray bytes = readPicture(this, path);
    // The scan goes straight onto the current page, to be placed with the other scan actions.
    if (!bytes.isEmpty())
        m_doc.setScan(bytes);
}

void DesignerWindow::onPlaceScan()
{
    // Starts from the current placement; Cancel leaves the scan where it is.
    ScanDialog dialog(m_doc.scanPlacement(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_doc.placeScan(dialog.placement());
}

void DesignerWindow::onAddBand()
{
    // Deletes itself once closed. The accepted handler reads the kind, data set and condition
    // before that happens.
    auto *dialog = new BandDialog(m_sources, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_doc.addBand(dialog->kind(), dialog->dataSet(), dialog->condition()); });
    dialog->open();
}

void DesignerWindow::onBandPerRow()
{
    const QStringList names = dataSetNames(m_sources);
    // Without any data set there is nothing to give the rows, so nothing happens.
    if (names.isEmpty())
        return;
    // The application names its data sets from the whole to its rows: the last one gives the rows.
    const QString proposed = names.last();
    auto *dialog = new RowDataSetDialog(names, proposed, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { m_doc.bandPerRow(dialog->dataSet()); });
    dialog->open();
}

void DesignerWindow::onMarksPicked(const QPointF &seen1, const QPointF &seen2)
{
    // Not modal to the application: the user may still look at the scan while measuring.
    auto *dialog = new TwoPointDialog(seen1, seen2, this);
    // Deletes itself on close. The seen points are copied into the handler because the view's
    // values do not outlive this call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, seen1, seen2] {
        const std::optional<ScanPlacement> placed =
            alignByTwoPoints(m_doc.scanPlacement(), seen1, dialog->real1(), seen2, dialog->real2());
        // A placement narrower than 1 mm is refused along with coinciding marks, as happens when
        // the typed points lie almost on top of each other.
        if (!placed || placed->width < 1) {
            msg::warning(this, tr("İki işaret aynı yerde ya da yazılan yerler üst üste; birbirinden "
                                  "uzak iki işaret seçin."));
            return;
        }
        m_doc.placeScan(*placed);
    });
    dialog->open();
}

void DesignerWindow::fitPageWidthUnlessKept()
{
    // Page width is applied only when no zoom was restored from the settings; designTemplate calls
    // this after show().
    if (!m_zoomKept)
        m_view->zoomToPageWidth();
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    // Only unsaved changes lead to the question; a clean document closes at once.
    if (m_doc.isModified()) {
        const QMessageBox::StandardButton answer =
            msg::askSave(this, tr("Şablondaki değişiklikler kaydedilmedi. Kaydedilsin mi?"));
        // A failed save has shown its message and keeps the window and the changes.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            // Cancel, or a save that failed, keeps the window open. Discard falls through and
            // closes it without saving.
            event->ignore();
            return;
        }
    }
    event->accept();
    // Settings are written only on a real close, after the question has been answered.
    storeSettings();
    // Ends the event loop that designTemplate is waiting in.
    emit closed();
}

bool designTemplate(QWidget *parent, const QString &path, const DesignerSources &sources)
{
    // The window lives on the caller's stack and is gone once this function returns.
    DesignerWindow window(sources, parent);
    try {
        window.open(path);
    } catch (const AppError &e) {
        // A file that cannot be opened is reported to the caller's parent, and the window is never
        // shown.
        msg::error(parent, e.message());
        return false;
    }
    // Application-modal, with a local event loop, so the caller is held here until the window
    // emits closed.
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &DesignerWindow::closed, &loop, &QEventLoop::quit);
    window.show();
    window.fitPageWidthUnlessKept();
    loop.exec();
    // True after at least one successful save, even if later changes were discarded on close.
    return window.savedOnce();
}

} // namespace report::designer
