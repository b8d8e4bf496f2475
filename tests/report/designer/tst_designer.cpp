/*
 * Drives the report designer window and its document through Qt Test as a user would: it sends
 * events to the view's viewport, triggers actions, sets property boxes, and finds dialogs by
 * object name and answers them. Each slot builds its own DesignerWindow or DesignDocument, acts on
 * it, then checks one of three things: the template the document holds, the file it saves, or what
 * the report engine prepares and renders from that template. Positions are compared in paper
 * millimetres throughout, so what the designer shows and what prints can be set side by side. An
 * object reference is a pair of band index and object index; band -1 means an object lying on the
 * page itself, and object -1 means the band itself. Message boxes are answered through
 * msg::setResponder, which cleanup clears after every slot.
 */
#include "report/designer/designerwindow.h"
#include "report/designer/designview.h"
#include "report/designer/fieldlist.h"
#include "report/designer/objectlist.h"
#include "report/designer/propertiespanel.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report/report.h"
#include "report/templatefile.h"
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QXmlStreamReader>
#include <QtTest>

using namespace report;
using namespace report::designer;

namespace {

// Folder of the sample templates, fixed at build time by the DESIGNER_FIXTURES macro; form.fr3 is
// read from here, and copied first wherever a slot saves it.
const QString Fixtures = QStringLiteral(DESIGNER_FIXTURES);

// The data the designer is given: two data sets with the fields its field list offers, two
// variables, and a callback for variable values. The DataSet pointers default to null; a slot
// passes real rows only when the designer itself must read values, as for a preview filled from
// the window or for real data shown on the page.
DesignerSources noteSources(DataSet *senet = nullptr, DataSet *tutar = nullptr)
{
    DesignerSources s;
    s.dataSets = {
        {QStringLiteral("Fr_Senet"), {QStringLiteral("BORCLU"), QStringLiteral("ADRES")}, senet},
        {QStringLiteral("Fr_Tutar"), {QStringLiteral("TUTAR"), QStringLiteral("VADE_TARIHI")}, tutar}};
    s.variables = {QStringLiteral("Senet_Yazi"), QStringLiteral("Senet_Yazi_Doviz")};
    // Answers only Senet_Yazi, in any letter case, with a fixed text; every other name,
    // Senet_Yazi_Doviz included, gets nullopt. Slots that prepare a report on their own pass this
    // same callback, so their print matches the designer's.
    s.callback = [](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("YÜZ.TL / .Kr ");
        return std::nullopt;
    };
    return s;
}

// Drops an item of the field list at a point of the paper, as a mouse would.
void dropField(DesignerWindow &w, const QString &item, const QPointF &mm)
{
    // MatchRecursive also searches under the data set nodes; the check fails, naming the item,
    // when none or several match.
    const QList<QTreeWidgetItem *> found =
        w.fieldList()->findItems(item, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(found.size() == 1, qPrintable(item));
    // The mime data is what the list would hand a real drag, so the view decodes the same format;
    // the unique_ptr owns it until both events below have used it.
    std::unique_ptr<QMimeData> mime(w.fieldList()->mimeFor(found));
    QVERIFY(mime);
    // Millimetres on the paper become viewport pixels, the coordinates drag events are given in.
    const QPoint at = w.view()->toView(mm);
    // Offered as a move too: the list would then drop the field, so the view must take a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // The enter event must be accepted, or in Qt a real drag would never reach the drop.
    QDragEnterEvent enter(at, offered, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.view()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, offered, mime.get(), Qt::LeftButton, Qt::NoModifier, QEvent::Drop);
    // The drop proposes a move; the check after sending it requires the view to have turned that
    // into a copy.
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(w.view()->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

// Every element with its attributes, in document order: what a file says, whatever its layout.
QStringList elements(const QByteArray &xml)
{
    // One entry per start element: two spaces per level of depth, the name, then each attribute as
    // name="value" in the order the reader reports it. Text, whitespace and comments are not
    // recorded, so reindenting a file changes nothing, while a changed, added or reordered
    // attribute does.
    QStringList out;
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString line = QString(depth * 2, QLatin1Char(' ')) + r.name().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                line += QLatin1Char(' ') + a.qualifiedName().toString() + QStringLiteral("=\"") +
                        a.value().toString() + QLatin1Char('"');
            out.append(line);
            // Depth counts open elements, so children indent under their parent whatever line
            // breaks the file uses.
            ++depth;
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable path yields an empty array, which compares unequal to any non-empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool near(const QPointF &a, const QPointF &b)
{
    // Both axes must agree within a millionth of a millimetre. Object geometry is stored in pixels
    // (mmToPx) and read back in millimetres, so exact equality could fail on rounding.
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

QPoint centreOf(DesignerWindow &w, const ItemRef &ref)
{
    // The centre of the object's rectangle in millimetres, converted to viewport pixels, where a
    // click lands inside the object.
    return w.view()->toView(w.document()->objectRect(ref).center());
}

// A scan of a form: white with a thick black cross through the middle.
QByteArray scanPng(QSize size)
{
    // Each bar is 20 pixels wide and centred. For an 840-pixel-wide scan the vertical bar covers
    // columns 410 to 429, which slots locate in millimetres once the scan is placed.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(size.width() / 2 - 10, 0, 20, size.height()), Qt::black);
    p.fillRect(QRect(0, size.height() / 2 - 10, size.width(), 20), Qt::black);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as PNG bytes, the form that setScan and Object::picture take.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each private slot is a Qt Test case. QTest runs them in declaration order, runs a slot once per
// row of its _data function, and calls cleanup after each.
class TestDesigner : public QObject
{
    Q_OBJECT

private slots:
    // Clears the message responder after every slot. This keeps a lambda that captured a finished
    // slot's locals from being called again, and lets a slot that installs no responder get real
    // message boxes, which closingBoxOffersSaveDiscardCancel relies on.
    void cleanup() { msg::setResponder(nullptr); }

    // A new template built from the field list, moved by keys, undone and redone, saved and read
    // back: the file holds what the designer showed, and the engine prints it there.
    void fieldsDraggedMovedSavedAndLoaded()
    {
        // QTemporaryDir deletes the folder and its files when the slot returns. The file does not
        // exist yet, so open starts a new template that save will write there.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yeni.fr3"));
        DesignerWindow w(noteSources());
        w.open(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        DesignDocument &doc = *w.document();
        const Page &fresh = doc.page();
        // A new template's first page is 210 x 297 mm, portrait, with 10 mm left and top margins,
        // and has nothing yet to save.
        QCOMPARE(fresh.paperWidth, 210.0);
        QCOMPARE(fresh.paperHeight, 297.0);
        QCOMPARE(fresh.paperSize, 9);
        QVERIFY(!fresh.landscape);
        QCOMPARE(fresh.leftMargin, 10.0);
        QCOMPARE(fresh.topMargin, 10.0);
        QVERIFY(!doc.isModified());

        // Actions are found by object name; bant_MasterData adds a master data band at once,
        // without the band dialog.
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        QCOMPARE(doc.page().bands.size(), 1);
        const QRectF band = doc.bandRect(0);
        QCOMPARE(band.top(), 10.0); // the first band starts at the top margin, where it prints

        // Three drops, all inside the band: two fields of different data sets on one line and a
        // variable below them.
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 14));
        dropField(w, QStringLiteral("TUTAR"), QPointF(120, 14));
        dropField(w, QStringLiteral("Senet_Yazi"), QPointF(30, 22));
        QCOMPARE(doc.page().bands[0].objects.size(), 3);
        const Object &borclu = doc.page().bands[0].objects[0];
        // A dropped field becomes an expression naming its data set and the quoted field; a
        // dropped variable becomes its bare name in brackets.
        QCOMPARE(borclu.text, QStringLiteral("[Fr_Senet.\"BORCLU\"]"));
        QCOMPARE(doc.page().bands[0].objects[2].text, QStringLiteral("[Senet_Yazi]"));
        QCOMPARE(borclu.font.name, QStringLiteral("Arial"));
        QCOMPARE(borclu.font.pointSize(), 9.75); // Font.Height -13: 10 pt as the format rounds it
        // The text stands on the drop point: its baseline there, not its top.
        const double top0 = 14 - baselineOffsetMm(borclu);
        // The offset must be positive and under 4 mm, so the object's top lies inside the band,
        // below the band's top at 10 mm.
        QVERIFY(top0 > 10 && top0 < 14);
        QCOMPARE(doc.objectRect({0, 0}).left(), 30.0);
        QCOMPARE(doc.objectRect({0, 0}).top(), top0);
        // Tops are compared within 1e-6 because top0 comes from a font metric and a 0.1 mm step is
        // not exact in binary.
        const auto topIs = [&](double mm) { return std::abs(doc.objectRect({0, 0}).top() - mm) < 1e-6; };

        // Select the debtor by a click and move it: 1 mm right, 0.1 mm down.
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, centreOf(w, {0, 0}));
        QCOMPARE(doc.selection(), Selection({{0, 0}}));
        // A plain arrow moves the selection 1 mm and Ctrl with an arrow moves it 0.1 mm: left goes
        // 30 to 31, and top goes top0 to top0 + 0.1.
        QTest::keyClick(w.view(), Qt::Key_Right);
        QTest::keyClick(w.view(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(doc.objectRect({0, 0}).left(), 31.0);
        QVERIFY(topIs(top0 + 0.1));

        QAction *undo = w.action(QStringLiteral("geriAl"));
        QAction *redo = w.action(QStringLiteral("yinele"));
        // Each key press is its own undo step. The first undo takes back only the 0.1 mm down,
        // leaving left at 31; the second takes back the 1 mm right.
        undo->trigger();
        QVERIFY(topIs(top0));
        QCOMPARE(doc.objectRect({0, 0}).left(), 31.0);
        undo->trigger();
        QCOMPARE(doc.objectRect({0, 0}).left(), 30.0);
        // Two redos bring both moves back in their order.
        redo->trigger();
        redo->trigger();
        QVERIFY(topIs(top0 + 0.1));
        // After the redos the document is still modified, and the title shows it with a trailing "
        // *".
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" *")));

        // Saving clears the modified flag and sets savedOnce, which the entry point uses to report
        // whether anything was written.
        QVERIFY(w.save());
        QVERIFY(!doc.isModified());
        QVERIFY(w.savedOnce());

        // Read back through the template file loader rather than the designer, so the check covers
        // what a later reader of the file gets.
        const Template loaded = loadTemplateFile(path).tmpl;
        QCOMPARE(loaded.pages.size(), 1);
        QCOMPARE(loaded.pages[0].bands.size(), 1);
        const Band &b = loaded.pages[0].bands[0];
        QCOMPARE(b.kind, Band::Kind::MasterData);
        QCOMPARE(b.objects.size(), 3);
        // Each object keeps its name, text and font exactly, and its geometry within 1e-6 of the
        // designer's values.
        for (int i = 0; i < 3; ++i) {
            const Object &was = doc.page().bands[0].objects[i];
            const Object &now = b.objects[i];
            QCOMPARE(now.name, was.name);
            QCOMPARE(now.text, was.text);
            QCOMPARE(now.font, was.font);
            QVERIFY(std::abs(now.left - was.left) < 1e-6 && std::abs(now.top - was.top) < 1e-6);
            QVERIFY(std::abs(now.width - was.width) < 1e-6 && std::abs(now.height - was.height) < 1e-6);
        }
        // Dropping a field registers its data set in the template, so both data sets used by the
        // drops must be listed.
        const auto has = [&](const QString &name) {
            return std::any_of(loaded.dataSets.begin(), loaded.dataSets.end(),
                               [&](const DataSetRef &d) { return d.name == name; });
        };
        QVERIFY(has(QStringLiteral("Fr_Senet")) && has(QStringLiteral("Fr_Tutar")));

        // The engine prints the moved field where the designer showed it.
        Report report;
        report.loadFromFile(path);
        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{QStringLiteral("Ayşe Yılmaz")}});
        MemoryDataSet tutar({QStringLiteral("TUTAR")}, {{100.0}});
        report.setDataSet(QStringLiteral("Fr_Senet"), &senet);
        report.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        report.setVariableCallback(noteSources().callback);
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        // The first prepared item is the debtor's memo, the band's first object. It must print at
        // left 31 and at top0 + 0.1, the place the redone moves left it.
        const PreparedItem &item = report.pages().first().items.first();
        QCOMPARE(item.text, QStringLiteral("Ayşe Yılmaz"));
        QVERIFY(std::abs(item.rect.left() - 31.0) < 1e-6);
        QVERIFY(std::abs(item.rect.top() - (top0 + 0.1)) < 1e-6);
    }

    // What the designer does not touch stays in the file as it was: an untouched template saves
    // to the same elements and attributes, and moving one object changes that object's Left only.
    void untouchedPartsOfAFixtureSurvive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("form.fr3"));
        // Copied, so saving never alters the fixture itself.
        QVERIFY(QFile::copy(Fixtures + QStringLiteral("/form.fr3"), path));
        // The fixture's element list as shipped; more than ten entries shows it was read and has
        // real content.
        const QStringList original = elements(readAll(path));
        QVERIFY(original.size() > 10);

        DesignerWindow w(noteSources());
        w.open(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The designer reports parts of the fixture it does not handle, yet it must write them
        // back unchanged.
        QVERIFY(!w.document()->loadWarnings().isEmpty()); // the bar code, the script, ...
        QVERIFY(w.save());
        // A save with no edits yields the same elements and attributes, in the same order.
        QCOMPARE(elements(readAll(path)), original);

        // Move "Tutar" one millimetre left by key.
        const ItemRef tutar{0, 1};
        QCOMPARE(w.document()->object(tutar)->name, QStringLiteral("Tutar"));
        w.document()->setSelection({tutar});
        // Left with no modifier moves the selected object 1 mm left.
        QTest::keyClick(w.view(), Qt::Key_Left);
        QVERIFY(w.save());
        const QStringList after = elements(readAll(path));
        // No element appears or vanishes. Exactly one line differs: Tutar's element, whose new
        // Left still directly follows its Name attribute.
        QCOMPARE(after.size(), original.size());
        QStringList changed;
        for (int i = 0; i < after.size(); ++i) {
            if (after[i] != original[i])
                changed.append(after[i]);
        }
        QCOMPARE(changed.size(), 1);
        QVERIFY2(changed.first().contains(QStringLiteral("Name=\"Tutar\" Left=\"396.2204")),
                 qPrintable(changed.first()));
    }

    // The scanned form is shown in the designer and in the preview's pages, and stays out of a
    // PDF unless the page asks for it to be printed... which the PDF export never does.
    void scannedFormShownButNotExported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tarama.fr3"));
        // One row handed to the designer as Fr_Senet's live data, so the window can fill a report
        // on its own.
        MemoryDataSet rows({QStringLiteral("BORCLU")}, {{QStringLiteral("Ali")}});
        DesignerWindow w(noteSources(&rows));
        w.open(path);
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();

        // A scan is laid over the paper's width, then made 105 mm wide and moved 20 mm right.
        doc.setScan(scanPng(QSize(840, 1188)));
        QVERIFY(doc.hasScan());
        // At 105 mm wide, the 840-pixel scan has 8 pixels a millimetre. Its 20-pixel bar is then
        // 2.5 mm wide and spans 71.25 to 73.75 mm from the paper's edge.
        doc.placeScan({20, 0, 105});
        w.view()->setZoom(1.0);
        // Zoom 1 followed by processEvents lets the viewport lay out and paint before it is
        // grabbed.
        QCoreApplication::processEvents();
        const QImage shown = w.view()->viewport()->grab().toImage();
        // The cross's vertical bar: at 20 mm + half of 105 mm = 72.5 mm from the paper's edge.
        const QPoint bar = w.view()->toView(QPointF(72.5, 5));
        QVERIFY2(qGray(shown.pixel(bar)) < 100, "the scan is drawn in the designer");
        // 52.5 mm lies 20 mm left of the bar's centre, on white scan; this shows the dark pixel
        // above is the bar and not a dark view.
        QVERIFY(qGray(shown.pixel(w.view()->toView(QPointF(52.5, 5)))) > 200);

        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 40));
        dropField(w, QStringLiteral("Senet_Yazi"), QPointF(30, 50));
        // A picture object does print: it shows that the PDF's image list would see a picture.
        Object logo = DesignDocument::newObject(Object::Kind::Picture);
        logo.picture = scanPng(QSize(60, 60));
        doc.addObject(logo, QPointF(150, 40));
        QVERIFY(w.save());

        // The preview, from the designer with the current data.
        Report report;
        // fillReport gives the engine the designer's current template and sources, including the
        // live Ali row and the variable callback, with no save and reload in between.
        w.fillReport(report);
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        const PreparedPage &page = report.pages().first();
        QCOMPARE(page.items[0].text, QStringLiteral("Ali"));
        QCOMPARE(page.items[1].text, QStringLiteral("YÜZ.TL / .Kr ")); // asked of the application
        // The prepared page does not ask to print its background, yet renderPage still draws the
        // scan, as the preview's pages show it.
        QVERIFY(!page.printBackground);
        QImage screen(210, 297, QImage::Format_RGB32); // one pixel a millimetre
        screen.fill(Qt::white);
        {
            QPainter p(&screen);
            renderPage(p, page);
        }
        // Pixel column 72 covers 72 to 73 mm, inside the bar's 71.25 to 73.75 mm.
        QVERIFY2(qGray(screen.pixel(72, 5)) < 100, "the preview shows the scan");

        // Saved and loaded again, then exported: the picture object is there, the scan is not.
        Report loaded;
        loaded.loadFromFile(path);
        // The saved file carries the same scan bytes as the designer's page.
        QCOMPARE(loaded.tmpl().pages[0].backPicture, doc.page().backPicture);
        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{QStringLiteral("Ali")}});
        loaded.setDataSet(QStringLiteral("Fr_Senet"), &senet);
        loaded.setVariableCallback(noteSources().callback);
        QVERIFY(loaded.prepare());
        const QString pdf = dir.filePath(QStringLiteral("tarama.pdf"));
        exportPdf(loaded.pages(), pdf);
        // pdfimages and pdftotext are started by name, so they must be on the PATH; the slot reads
        // their standard output.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished());
        const QStringList lines =
            QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // the list's heading and rule, then the picture object alone
        // The only image row shows 60 by 60 pixels: the picture object, not the scan.
        QVERIFY2(lines[2].contains(QStringLiteral(" 60    60 ")), qPrintable(lines[2]));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        // The debtor's text is in the PDF, so the export did write the page's content.
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Ali")));
    }

    // Rows set the image's dots per metre. 10000 dots a metre is 10 pixels a millimetre, so 1000
    // pixels cover 100 mm; the two lower densities count as unknown, and the scan is then spread
    // over the paper's 210 mm width.
    void scanLiesAtItsScannedSize_data()
    {
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<double>("width"); // mm the scan covers
        QTest::newRow("254 dpi: 1000 nokta 100 mm") << 10000 << 100.0;
        QTest::newRow("96 dpi: bilinmiyor, kağıt genişliği") << 3780 << 210.0;
        QTest::newRow("72 dpi: bilinmiyor, kağıt genişliği") << 2835 << 210.0;
    }

    // A 1000 x 500 white image whose only information is its density; the width setScan chooses
    // from it must match the row within 0.01 mm.
    void scanLiesAtItsScannedSize()
    {
        QFETCH(int, dotsPerMeter);
        QFETCH(double, width);
        QImage image(1000, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        DesignDocument doc;
        doc.setScan(bytes);
        QVERIFY(std::abs(doc.scanPlacement().width - width) < 0.01);
    }

    // A form smaller than A4: its scan first lies at the top of the A4 page; once the paper is
    // made the form's size the scan covers it exactly, as it was scanned, not stretched.
    void scanKeepsItsPlaceWhenThePaperChanges()
    {
        DesignDocument doc;
        // At 4 pixels a millimetre, 840 x 396 pixels is 210 x 99 mm.
        const QByteArray scan = scanPng(QSize(840, 396)); // 210 x 99 mm
        doc.setScan(scan);
        // On A4 the page's picture is the scan at the top of a 210 x 297 mm canvas at the scan's
        // own 4 pixels a millimetre, which makes it 840 x 1188 pixels.
        const QByteArray onA4 = doc.page().backPicture;
        QCOMPARE(QImage::fromData(onA4).size(), QSize(840, 1188));
        QCOMPARE(doc.scanPlacement(), ScanPlacement({0, 0, 210}));

        // Once the paper is the scan's size, the page carries exactly the scan's bytes, nothing
        // padded or stretched.
        doc.change(QStringLiteral("Kağıt"), [](Template &t) {
            t.pages[0].paperHeight = 99;
            t.pages[0].paperSize = 256;
        });
        QCOMPARE(doc.page().backPicture, scan);
        // Undoing the paper change restores the padded A4 picture along with the A4 paper.
        doc.undoStack()->undo();
        QCOMPARE(doc.page().backPicture, onA4);

        // Moved 5 mm down on the small paper: the cross's bar now starts 5 mm lower.
        doc.undoStack()->redo();
        // At 4 pixels a millimetre, 5 mm is 20 pixel rows. On the 840 x 396 picture, row 10 is
        // above the moved scan and white, while row 30 falls on the vertical bar at column 420.
        doc.placeScan({0, 5, 210});
        const QImage placed = QImage::fromData(doc.page().backPicture);
        QCOMPARE(placed.size(), QSize(840, 396));
        QVERIFY(qGray(placed.pixel(420, 10)) > 200); // white above the moved scan
        QVERIFY(qGray(placed.pixel(420, 30)) < 100); // the bar, 5 mm = 20 pixels lower
    }

    // Moving the scan leaves the objects where they are: they belong to the form's blanks.
    void scanMovedByMouseAndKeys()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.view()->setZoom(2.0);
        DesignDocument &doc = *w.document();
        // taramaTasi stays disabled until the document has a scan.
        QVERIFY(!w.action(QStringLiteral("taramaTasi"))->isEnabled());
        doc.setScan(scanPng(QSize(840, 396)));
        // A memo on the page, {-1, 0}; its rectangle is the reference that must not change while
        // the scan moves.
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(40, 30));
        const QRectF memo = doc.objectRect({-1, 0});
        // With taramaTasi checked, the mouse and keys act on the scan, even when the press lands
        // on the memo.
        w.action(QStringLiteral("taramaTasi"))->setChecked(true);

        QWidget *vp = w.view()->viewport();
        const QPointF from = memo.center();
        QTest::mousePress(vp, Qt::LeftButton, {}, w.view()->toView(from));
        QTest::mouseMove(vp, w.view()->toView(from + QPointF(2, 1)));
        QTest::mouseMove(vp, w.view()->toView(from + QPointF(5, 3)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, w.view()->toView(from + QPointF(5, 3)));
        // Mouse positions are whole viewport pixels, so the allowed error is one pixel in
        // millimetres plus 1%.
        const double pixel = 1.01 / w.view()->pxPerMm();
        ScanPlacement at = doc.scanPlacement();
        QVERIFY2(std::abs(at.x - 5) < pixel && std::abs(at.y - 3) < pixel,
                 qPrintable(QStringLiteral("%1 %2").arg(at.x).arg(at.y)));
        // The drag moved the scan by (5, 3) mm and kept its 210 mm width.
        QCOMPARE(at.width, 210.0);
        // Ctrl+Left moves the scan 0.1 mm left. Shift+Right widens it by 1 mm, 210 to 211, and
        // keeps its left edge where it was.
        QTest::keyClick(w.view(), Qt::Key_Left, Qt::ControlModifier);
        QVERIFY(std::abs(doc.scanPlacement().x - (at.x - 0.1)) < 1e-9);
        QTest::keyClick(w.view(), Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(std::abs(doc.scanPlacement().width - 211) < 1e-9);
        QVERIFY(std::abs(doc.scanPlacement().x - (at.x - 0.1)) < 1e-9);
        QCOMPARE(doc.objectRect({-1, 0}), memo);

        // Three undo steps take back the widening, the 0.1 mm move and then the drag, returning to
        // the starting placement.
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        QCOMPARE(doc.scanPlacement(), ScanPlacement({0, 0, 210}));

        // The page's boxes place it too.
        doc.setSelection({});
        auto *width = w.properties()->findChild<QDoubleSpinBox *>(QStringLiteral("taramaGenislik"));
        auto *top = w.properties()->findChild<QDoubleSpinBox *>(QStringLiteral("taramaUst"));
        QVERIFY(width && top && width->isEnabled());
        QCOMPARE(width->value(), 210.0);
        // Each box change is one undo step, so two undos bring the width box back to 210.
        width->setValue(205.5);
        top->setValue(-1.2);
        QCOMPARE(doc.scanPlacement(), ScanPlacement({0, -1.2, 205.5}));
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        QCOMPARE(width->value(), 210.0);
        // Reselecting the memo before taramaTasi is unchecked shows that the arrow keys then move
        // objects again.
        doc.setSelection({{-1, 0}});

        w.action(QStringLiteral("taramaTasi"))->setChecked(false);
        QTest::keyClick(w.view(), Qt::Key_Right); // the memo is still selected: it moves now
        QCOMPARE(doc.objectRect({-1, 0}).left(), memo.left() + 1);
    }

    // Each row drags a new memo from (30, 40). With the grid on, 40.4, 45.3 rounds to 40, 45; with
    // it off, the exact sum stays. In the edge row, 30 + 40.3 = 70.3 lies within a pixel of the
    // other memo's right edge at 70.5 and sticks there, while 40 + 30 = 70 is already on the grid.
    void mouseMoveSnaps_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QPointF>("dragBy"); // mm
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("ızgaraya yapışır") << true << QPointF(10.4, 5.3) << QPointF(40, 45);
        QTest::newRow("yapışma kapalı") << false << QPointF(10.4, 5.3) << QPointF(40.4, 45.3);
        // The left edge comes within a pixel of the other object's right edge (70.5 mm) and sticks.
        QTest::newRow("kenara yapışır") << true << QPointF(40.3, 30) << QPointF(70.5, 70);
    }

    // The memo is dragged by the mouse at zoom 2, with grid snapping as the row says.
    void mouseMoveSnaps()
    {
        QFETCH(bool, snap);
        QFETCH(QPointF, dragBy);
        QFETCH(QPointF, expected);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.view()->setZoom(2.0);
        w.view()->setSnap(snap);
        DesignDocument &doc = *w.document();
        // The first memo, {-1, 0}, is the one dragged. The second, 20.5 mm wide at (50, 80), gives
        // a right edge at 70.5 for the edge row.
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(30, 40));
        Object other = DesignDocument::newObject(Object::Kind::Memo);
        other.width = mmToPx(20.5);
        doc.addObject(other, QPointF(50, 80));
        QCOMPARE(doc.objectRect({-1, 1}).right(), 70.5);

        // Grabbed 2 mm inside the top-left corner, so the press lands inside the object rather
        // than on its corner.
        const QPointF grab = doc.objectRect({-1, 0}).topLeft() + QPointF(2, 2);
        QWidget *vp = w.view()->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, w.view()->toView(grab));
        // A halfway move comes first, so the view sees a drag in progress before the end point.
        QTest::mouseMove(vp, w.view()->toView(grab + dragBy / 2));
        QTest::mouseMove(vp, w.view()->toView(grab + dragBy));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, w.view()->toView(grab + dragBy));
        const QPointF at = doc.objectRect({-1, 0}).topLeft();
        const double pixel = 1.01 / w.view()->pxPerMm(); // mouse positions are whole pixels
        QVERIFY2(std::abs(at.x() - expected.x()) < pixel && std::abs(at.y() - expected.y()) < pixel,
                 qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        // Placing each memo is one undo step, and the whole drag is one more, however many mouse
        // moves it took.
        QCOMPARE(doc.undoStack()->count(), 3); // two placed, one move
    }

    // A shape is resized by its bottom-right handle with the mouse, then by keys.
    void resizeByHandleAndKeys()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        doc.addObject(DesignDocument::newObject(Object::Kind::Shape), QPointF(20, 30)); // 40 x 20 mm
        QCOMPARE(doc.selection(), Selection({{-1, 0}}));
        const QRectF r = doc.objectRect({-1, 0});
        QWidget *vp = w.view()->viewport();
        // The bottom-right handle, pulled 12 mm right and 5 mm down.
        QTest::mousePress(vp, Qt::LeftButton, {}, w.view()->toView(r.bottomRight()));
        QTest::mouseMove(vp, w.view()->toView(r.bottomRight() + QPointF(12, 5)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, w.view()->toView(r.bottomRight() + QPointF(12, 5)));
        QCOMPARE(doc.objectRect({-1, 0}).topLeft(), r.topLeft());
        // Sizes are compared in rounded tenths of a millimetre, since the mouse works in whole
        // pixels. 40 + 12 = 52 and 20 + 5 = 25, with the top-left corner fixed.
        QCOMPARE(qRound(doc.objectRect({-1, 0}).width() * 10), 520);
        QCOMPARE(qRound(doc.objectRect({-1, 0}).height() * 10), 250);
        // Shift+Ctrl with an arrow resizes by 0.1 mm, so 52.0 becomes 51.9.
        QTest::keyClick(w.view(), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(qRound(doc.objectRect({-1, 0}).width() * 10), 519);
    }

    // Each tool's action name, the kind it places, and its default size in millimetres; a line has
    // no height.
    void toolsPlaceObjects_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSizeF>("size"); // mm
        QTest::newRow("Metin") << QStringLiteral("metin") << int(Object::Kind::Memo) << QSizeF(50, 5);
        QTest::newRow("Çizgi") << QStringLiteral("cizgi") << int(Object::Kind::Line) << QSizeF(50, 0);
        QTest::newRow("Dikdörtgen") << QStringLiteral("dikdortgen") << int(Object::Kind::Shape)
                                    << QSizeF(40, 20);
    }

    // A tool waits for a click on the paper and puts its object there; Esc gives up waiting.
    void toolsPlaceObjects()
    {
        QFETCH(QString, tool);
        QFETCH(int, kind);
        QFETCH(QSizeF, size);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        QWidget *vp = w.view()->viewport();

        // Escape disarms the tool, so the click after it places nothing.
        w.action(tool)->trigger();
        QTest::keyClick(w.view(), Qt::Key_Escape);
        QTest::mouseClick(vp, Qt::LeftButton, {}, w.view()->toView(QPointF(40, 50)));
        QVERIFY(doc.page().objects.isEmpty());

        w.action(tool)->trigger();
        // Armed again, the tool places its object at the click on (40, 50), within 1e-6, and
        // selects it.
        QTest::mouseClick(vp, Qt::LeftButton, {}, w.view()->toView(QPointF(40, 50)));
        QCOMPARE(doc.page().objects.size(), 1);
        const Object &o = doc.page().objects.first();
        QCOMPARE(int(o.kind), kind);
        QVERIFY(!o.name.isEmpty());
        QVERIFY(near(doc.objectRect({-1, 0}).topLeft(), QPointF(40, 50)));
        // Width and height are stored in pixels; pxToMm turns them back into the tool's size.
        QVERIFY(near(QPointF(pxToMm(o.width), pxToMm(o.height)), QPointF(size.width(), size.height())));
        QCOMPARE(doc.selection(), Selection({{-1, 0}}));
        // The next click selects again instead of placing another.
        QTest::mouseClick(vp, Qt::LeftButton, {}, w.view()->toView(QPointF(150, 200)));
        QCOMPARE(doc.page().objects.size(), 1);
        QVERIFY(doc.selection().isEmpty());
    }

    // Each row adds bands in a given order and lists the order expected from top to bottom.
    // ReportTitle stays above PageHeader, a Footer goes below DetailData and Child, and
    // ReportSummary sits above PageFooter.
    void bandsStandInPrintOrder_data()
    {
        using K = Band::Kind;
        QTest::addColumn<QList<K>>("added");    // in this order; a Child goes under the band before it
        QTest::addColumn<QList<K>>("expected"); // top to bottom, in the designer and on paper
        QTest::newRow("başlık en üstte")
            << QList<K>{K::MasterData, K::ReportTitle} << QList<K>{K::ReportTitle, K::MasterData};
        QTest::newRow("üst bilgi verinin üstünde")
            << QList<K>{K::MasterData, K::Header} << QList<K>{K::Header, K::MasterData};
        QTest::newRow("alt veri alt bilgiden önce") << QList<K>{K::MasterData, K::Footer, K::DetailData}
                                                    << QList<K>{K::MasterData, K::DetailData, K::Footer};
        QTest::newRow("özet, sonra sayfa altlığı")
            << QList<K>{K::PageFooter, K::ReportSummary, K::MasterData}
            << QList<K>{K::MasterData, K::ReportSummary, K::PageFooter};
        QTest::newRow("ek bant sahibinin altında")
            << QList<K>{K::MasterData, K::Footer, K::Child} << QList<K>{K::MasterData, K::Child, K::Footer};
        QTest::newRow("sayfa başlığı başlığın altında")
            << QList<K>{K::PageHeader, K::MasterData, K::ReportTitle}
            << QList<K>{K::ReportTitle, K::PageHeader, K::MasterData};
    }

    // New bands go where their kind prints, and the engine prints them in the order and at the
    // places shown.
    void bandsStandInPrintOrder()
    {
        QFETCH(QList<Band::Kind>, added);
        QFETCH(QList<Band::Kind>, expected);
        DesignDocument doc;
        // A Child is added while the band two entries back is selected; in the one row that adds a
        // Child, that band is the master data, with its footer between.
        for (int i = 0; i < added.size(); ++i) {
            if (added[i] == Band::Kind::Child)
                doc.setSelection({{int(doc.page().bands.size()) - 2, -1}}); // the master data
            doc.addBand(added[i]);
        }
        QList<Band::Kind> shown;
        double lastTop = -1;
        // bandOrder gives band indexes from top to bottom, and each band must start strictly below
        // the previous one.
        for (int i : doc.bandOrder()) {
            shown.append(doc.page().bands[i].kind);
            QVERIFY(doc.bandRect(i).top() > lastTop);
            lastTop = doc.bandRect(i).top();
        }
        QCOMPARE(shown, expected);

        // Each band gets a memo, 1 mm inside its top-left corner, whose text is the band kind as a
        // number, so every printed item tells which band it came from.
        for (int i = 0; i < doc.page().bands.size(); ++i) {
            Object o = DesignDocument::newObject(Object::Kind::Memo);
            o.text = QString::number(int(doc.page().bands[i].kind));
            doc.addObject(o, doc.bandRect(i).topLeft() + QPointF(1, 1));
        }
        Report report;
        report.setTemplate(doc.tmpl());
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        QList<PreparedItem> items = report.pages().first().items;
        // Sorting the printed items by top gives the order in which the engine laid the bands out.
        std::sort(items.begin(), items.end(),
                  [](const PreparedItem &a, const PreparedItem &b) { return a.rect.top() < b.rect.top(); });
        QList<Band::Kind> printed;
        for (const PreparedItem &item : items)
            printed.append(Band::Kind(item.text.toInt()));
        QCOMPARE(printed, expected);
        // And at the very place: what lies on a scan in the designer lands on the form's blank.
        for (const PreparedItem &item : items) {
            for (int i = 0; i < doc.page().bands.size(); ++i) {
                if (int(doc.page().bands[i].kind) == item.text.toInt())
                    QVERIFY2(std::abs(item.rect.top() - doc.objectRect({i, 0}).top()) < 1e-6,
                             qPrintable(QStringLiteral("%1: %2 / %3")
                                            .arg(item.text)
                                            .arg(item.rect.top())
                                            .arg(doc.objectRect({i, 0}).top())));
            }
        }
    }

    // A band's bottom edge is dragged with the mouse; the height snaps to the grid and other bands
    // keep their place.
    void bandHeightByMouse()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        w.action(QStringLiteral("bant_PageFooter"))->trigger();
        // The master data band runs from 10 to 30 mm; the page footer, added second, is index 1.
        const QRectF band = doc.bandRect(0);
        QCOMPARE(band.bottom(), 30.0);
        // The bottom edge, pulled 17.3 mm down, lands on the millimetre grid.
        const QPointF edge(100, band.bottom());
        QWidget *vp = w.view()->viewport();
        // A press on the band's bottom edge grabs the edge. 20 + 17.3 = 37.3 mm of height rounds
        // to 37 on the 1 mm grid.
        QTest::mousePress(vp, Qt::LeftButton, {}, w.view()->toView(edge));
        QTest::mouseMove(vp, w.view()->toView(edge + QPointF(0, 17.3)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, w.view()->toView(edge + QPointF(0, 17.3)));
        QCOMPARE(doc.bandRect(0).height(), 37.0);
        QCOMPARE(doc.bandRect(1).bottom(), 287.0); // the page footer stays at the bottom margin
        // The resize was a single step, and undo restores the 20 mm height.
        doc.undoStack()->undo();
        QCOMPARE(doc.bandRect(0).height(), 20.0);
    }

    // With several objects selected the text box shows the first one's text; passing through it
    // changes nothing, typing gives every one the new text in one step.
    void textOfSeveralObjects()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 20));
        dropField(w, QStringLiteral("TUTAR"), QPointF(30, 30));
        // Both memos lie on the page itself, since no band exists.
        doc.setSelection({{-1, 0}, {-1, 1}});
        // The first plain text editor in the properties panel is the object's text box.
        auto *text = w.properties()->findChild<QPlainTextEdit *>();
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QStringLiteral("[Fr_Senet.\"BORCLU\"]"));
        // Focus moves into the box and out again without typing; neither the second object's text
        // nor the undo count may change.
        const int steps = doc.undoStack()->count();
        text->setFocus();
        w.view()->setFocus();
        QCOMPARE(doc.page().objects[1].text, QStringLiteral("[Fr_Tutar.\"TUTAR\"]"));
        QCOMPARE(doc.undoStack()->count(), steps);

        // Delete in the text box deletes letters, not the objects.
        text->setFocus();
        // Delete at the start removes the opening bracket from the box only; while the box has
        // focus, the view's Delete does not remove objects.
        text->moveCursor(QTextCursor::Start);
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(text->toPlainText(), QStringLiteral("Fr_Senet.\"BORCLU\"]"));
        QCOMPARE(doc.page().objects.size(), 2);

        // The new text is applied when focus leaves the box, to both selected objects, as one undo
        // step.
        text->setPlainText(QStringLiteral("Ödeme: [Fr_Tutar.\"TUTAR\"]"));
        w.view()->setFocus();
        QCOMPARE(doc.page().objects[0].text, QStringLiteral("Ödeme: [Fr_Tutar.\"TUTAR\"]"));
        QCOMPARE(doc.page().objects[1].text, QStringLiteral("Ödeme: [Fr_Tutar.\"TUTAR\"]"));
        QCOMPARE(doc.undoStack()->count(), steps + 1);
    }

    // The first object is 20,30 at 50 x 5 mm and the second 60,50 at 30 x 8. Right aligns the
    // right edges at 70, so x = 40; Bottom aligns the bottoms at 35, so y = 27; HCenter puts the
    // centre at 45, so x = 30.
    void alignAndSameSize_data()
    {
        QTest::addColumn<int>("command");   // an Align, or 10 + a SameSize
        QTest::addColumn<QRectF>("second"); // where the second object ends up, mm
        // First object 20,30 50x5; second 60,50 30x8.
        QTest::newRow("sola") << int(Align::Left) << QRectF(20, 50, 30, 8);
        QTest::newRow("sağa") << int(Align::Right) << QRectF(40, 50, 30, 8);
        QTest::newRow("üste") << int(Align::Top) << QRectF(60, 30, 30, 8);
        QTest::newRow("alta") << int(Align::Bottom) << QRectF(60, 27, 30, 8);
        QTest::newRow("yatay orta") << int(Align::HCenter) << QRectF(30, 50, 30, 8);
        // Same width copies 50 mm; Both copies 50 x 5. Each keeps the second object's top-left
        // corner.
        QTest::newRow("aynı genişlik") << 10 + int(SameSize::Width) << QRectF(60, 50, 50, 8);
        QTest::newRow("aynı boyut") << 10 + int(SameSize::Both) << QRectF(60, 50, 50, 5);
    }

    // Aligns or sizes the second object by the first, then undoes.
    void alignAndSameSize()
    {
        QFETCH(int, command);
        QFETCH(QRectF, second);
        DesignDocument doc;
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(20, 30));
        Object o = DesignDocument::newObject(Object::Kind::Memo);
        o.width = mmToPx(30);
        o.height = mmToPx(8);
        doc.addObject(o, QPointF(60, 50));
        doc.setSelection({{-1, 0}, {-1, 1}});
        // A command from 10 up is a SameSize value offset by 10, and anything lower is an Align
        // value, so one data column carries both.
        if (command >= 10)
            doc.sameSize(SameSize(command - 10));
        else
            doc.align(Align(command));
        const QRectF got = doc.objectRect({-1, 1});
        QVERIFY2(std::abs(got.left() - second.left()) < 1e-6 && std::abs(got.top() - second.top()) < 1e-6 &&
                     std::abs(got.width() - second.width()) < 1e-6 &&
                     std::abs(got.height() - second.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(got.left())
                                .arg(got.top())
                                .arg(got.width())
                                .arg(got.height())));
        QCOMPARE(doc.objectRect({-1, 0}), QRectF(20, 30, 50, 5)); // the first one is the measure
        // The command was one undo step, and undo restores the second object.
        doc.undoStack()->undo();
        QCOMPARE(doc.objectRect({-1, 1}), QRectF(60, 50, 30, 8));
    }

    // Objects are raised and lowered in the page's drawing order, with the selection following
    // them.
    void frontAndBack()
    {
        DesignDocument doc;
        for (const char *text : {"A", "B", "C"}) {
            Object o = DesignDocument::newObject(Object::Kind::Memo);
            o.text = QString::fromLatin1(text);
            doc.addObject(o, QPointF(20, 20));
        }
        // Joins the texts in list order. Raising moves an object to the list's end, lowering to
        // its start.
        const auto order = [&] {
            QString out;
            for (const Object &o : doc.page().objects)
                out += o.text;
            return out;
        };
        doc.setSelection({{-1, 0}});
        // A raised goes to the end, giving BCA, and the selection follows A to index 2.
        doc.raiseSelection(true);
        QCOMPARE(order(), QStringLiteral("BCA"));
        QCOMPARE(doc.selection(), Selection({{-1, 2}})); // still "A"
        doc.setSelection({{-1, 1}});
        // Index 1 of BCA is C. Lowering puts it first, giving CBA, and the selection follows C to
        // index 0.
        doc.raiseSelection(false);
        QCOMPARE(order(), QStringLiteral("CBA"));
        QCOMPARE(doc.object(doc.selection().first())->text, QStringLiteral("C"));
        // Undo restores BCA.
        doc.undoStack()->undo();
        QCOMPARE(order(), QStringLiteral("BCA"));
    }

    // Names identify objects in the file; a second object may not take one that is in use.
    void renameRefusesTakenNames()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(20, 20));
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(20, 30));
        // New memos are numbered Metin1, Metin2 in order of creation.
        QCOMPARE(doc.page().objects[0].name, QStringLiteral("Metin1"));
        QCOMPARE(doc.page().objects[1].name, QStringLiteral("Metin2"));
        QList<msg::Shown> shown;
        // The responder records every message instead of showing it, and answers Ok.
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        auto *name = w.properties()->findChild<QLineEdit *>(QStringLiteral("ad"));
        QVERIFY(name);
        // The name box shows the selected object, which is the memo just added.
        QCOMPARE(name->text(), QStringLiteral("Metin2"));
        // "metin1" differs from Metin1 only in letter case and is still refused: one message, and
        // both the object and the box go back to Metin2. editingFinished is emitted directly
        // because the box never had focus to lose.
        name->setText(QStringLiteral("metin1"));
        emit name->editingFinished();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(doc.page().objects[1].name, QStringLiteral("Metin2"));
        QCOMPARE(name->text(), QStringLiteral("Metin2"));
        // A free name is taken with no further message.
        name->setText(QStringLiteral("Borclu"));
        emit name->editingFinished();
        QCOMPARE(doc.page().objects[1].name, QStringLiteral("Borclu"));
        QCOMPARE(shown.size(), 1);
    }

    // Copy, paste, delete and undo within a band.
    void copyPasteAndDelete()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 15));
        QCOMPARE(doc.selection(), Selection({{0, 0}}));
        // The pasted copy stays in the same band, gets a new name, lands 2 mm right and 2 mm down,
        // and becomes the selection.
        w.action(QStringLiteral("kopyala"))->trigger();
        w.action(QStringLiteral("yapistir"))->trigger();
        QCOMPARE(doc.page().bands[0].objects.size(), 2);
        const Object &copy = doc.page().bands[0].objects[1];
        QCOMPARE(copy.text, QStringLiteral("[Fr_Senet.\"BORCLU\"]"));
        QVERIFY(copy.name != doc.page().bands[0].objects[0].name);
        QVERIFY(near(doc.objectRect({0, 1}).topLeft(),
                     doc.objectRect({0, 0}).topLeft() + QPointF(2, 2))); // not hiding the original
        QCOMPARE(doc.selection(), Selection({{0, 1}}));

        // Delete with the view focused removes the selected copy; undo puts it back.
        QTest::keyClick(w.view(), Qt::Key_Delete);
        QCOMPARE(doc.page().bands[0].objects.size(), 1);
        doc.undoStack()->undo();
        QCOMPARE(doc.page().bands[0].objects.size(), 2);
    }

    // Objects dragged into another band join it and keep their place on the paper.
    void dragIntoAnotherBand()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        w.action(QStringLiteral("bant_ReportTitle"))->trigger();
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        // The bands' list order is not assumed; indexes come from their kinds. The title runs from
        // 10 to 20 mm, and the data band starts at 20.
        const int title = doc.page().bands[0].kind == Band::Kind::ReportTitle ? 0 : 1;
        const int data = 1 - title;
        QCOMPARE(doc.bandRect(title).top(), 10.0);
        QCOMPARE(doc.bandRect(data).top(), 20.0);
        // Dropped at 16 mm, the field lands in the title band.
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 16));
        QCOMPARE(doc.selection(), Selection({{title, 0}}));
        const QPointF grab = doc.objectRect({title, 0}).center();
        // Where the mouse really goes, in whole screen pixels, and then onto the 1 mm grid.
        const double mouse = w.view()->toMm(w.view()->toView(grab + QPointF(0, 16))).y() -
                             w.view()->toMm(w.view()->toView(grab)).y();
        // The expected top is the object's top plus the mouse's real movement, rounded to a whole
        // millimetre by the grid.
        const double movedTop = std::round(doc.objectRect({title, 0}).top() + mouse);
        QWidget *vp = w.view()->viewport();
        // Dragged 16 mm down in two moves, the object crosses into the data band.
        QTest::mousePress(vp, Qt::LeftButton, {}, w.view()->toView(grab));
        QTest::mouseMove(vp, w.view()->toView(grab + QPointF(0, 8)));
        QTest::mouseMove(vp, w.view()->toView(grab + QPointF(0, 16)));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, w.view()->toView(grab + QPointF(0, 16)));
        QCOMPARE(doc.page().bands[title].objects.size(), 0);
        QCOMPARE(doc.page().bands[data].objects.size(), 1);
        // The object keeps left 30 mm on the paper. In the file its top is counted in pixels from
        // the data band's top at 20 mm.
        QCOMPARE(doc.objectRect({data, 0}).topLeft(), QPointF(30, movedTop));
        QCOMPARE(doc.page().bands[data].objects[0].top, mmToPx(movedTop - 20));
    }

    void geometryBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("value");
        QTest::addColumn<QRectF>("expected"); // mm from the paper's corner
        // A memo at 30, 25 (50 x 5 mm) in a data band that starts at the top margin.
        QTest::newRow("sol") << QStringLiteral("sol") << 42.5 << QRectF(42.5, 25, 50, 5);
        QTest::newRow("üst") << QStringLiteral("ust") << 12.0 << QRectF(30, 12, 50, 5);
        QTest::newRow("genişlik") << QStringLiteral("genislik") << 71.0 << QRectF(30, 25, 71, 5);
        QTest::newRow("yükseklik") << QStringLiteral("yukseklik") << 8.5 << QRectF(30, 25, 50, 8.5);
    }

    // The boxes speak millimetres from the paper's corner; the file keeps pixels from the band's.
    void geometryBoxes()
    {
        QFETCH(QString, box);
        QFETCH(double, value);
        QFETCH(QRectF, expected);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        // The band starts at the top margin, 10 mm, and the memo at 25 mm falls inside it as
        // object {0, 0}.
        doc.addBand(Band::Kind::MasterData);
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(30, 25));
        auto *spin = w.properties()->findChild<QDoubleSpinBox *>(box);
        QVERIFY(spin);
        // setValue alone applies the change; these boxes need neither focus nor an editing signal.
        spin->setValue(value);
        const QRectF got = doc.objectRect({0, 0});
        QVERIFY2(std::abs(got.left() - expected.left()) < 1e-9 &&
                     std::abs(got.top() - expected.top()) < 1e-9 &&
                     std::abs(got.width() - expected.width()) < 1e-9 &&
                     std::abs(got.height() - expected.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(got.left())
                                .arg(got.top())
                                .arg(got.width())
                                .arg(got.height())));
        // The "ust" row with 12 gives 12 - 10 = 2 mm below the band's top, stored as mmToPx(2).
        const Object &o = doc.page().bands[0].objects[0];
        QVERIFY(std::abs(o.top - mmToPx(expected.top() - 10)) < 1e-9); // the band starts at 10 mm
    }

    // Paper, orientation and band data set are chosen in the properties panel.
    void pageAndBandProperties()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        // The boxes are found by object name: kagit for the paper, yonlendirme for the
        // orientation.
        auto *paper = w.properties()->findChild<QComboBox *>(QStringLiteral("kagit"));
        auto *orientation = w.properties()->findChild<QComboBox *>(QStringLiteral("yonlendirme"));
        QVERIFY(paper && orientation);
        emit paper->activated(1); // A5
        QCOMPARE(doc.page().paperSize, 11);
        QCOMPARE(QSizeF(doc.page().paperWidth, doc.page().paperHeight), QSizeF(148, 210));
        // Landscape swaps width and height. The paper and orientation changes count as one undo
        // step each.
        emit orientation->activated(1);
        QVERIFY(doc.page().landscape);
        QCOMPARE(QSizeF(doc.page().paperWidth, doc.page().paperHeight), QSizeF(210, 148));
        QCOMPARE(doc.undoStack()->count(), 2);

        w.action(QStringLiteral("bant_MasterData"))->trigger();
        QCOMPARE(doc.page().bands[0].width, mmToPx(190)); // from margin to margin
        auto *dataSet = w.properties()->findChild<QComboBox *>(QStringLiteral("veriKumesi"));
        QVERIFY(dataSet);
        // Setting the index and then emitting activated imitates a user choosing Fr_Tutar.
        dataSet->setCurrentIndex(dataSet->findText(QStringLiteral("Fr_Tutar")));
        emit dataSet->activated(dataSet->currentIndex());
        // Choosing a band's data set also lists it in the template; a single undo removes both.
        QCOMPARE(doc.page().bands[0].dataSet, QStringLiteral("Fr_Tutar"));
        QVERIFY(std::any_of(doc.tmpl().dataSets.begin(), doc.tmpl().dataSets.end(),
                            [](const DataSetRef &d) { return d.name == QStringLiteral("Fr_Tutar"); }));
        doc.undoStack()->undo();
        QVERIFY(doc.page().bands[0].dataSet.isEmpty());
        QVERIFY(doc.tmpl().dataSets.isEmpty());
    }

    // The orientation box shows the page's shape; choosing a shape turns the paper only when it has
    // the other one, so a 210x99 note form stays as it is on "Yatay".
    void orientationFollowsThePageShape_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<int>("shownBefore"); // 0 Dikey, 1 Yatay
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QSizeF>("after");
        // shownBefore follows the shape, not the landscape flag: 210 x 99 shows Yatay even though
        // the flag is false. Choosing the orientation already shown keeps the size, and choosing
        // the other one swaps it. A square shows Dikey and stays square whatever is chosen.
        QTest::newRow("senet, yatay") << QSizeF(210, 99) << 1 << 1 << QSizeF(210, 99);
        QTest::newRow("senet, dikey") << QSizeF(210, 99) << 1 << 0 << QSizeF(99, 210);
        QTest::newRow("A4, yatay") << QSizeF(210, 297) << 0 << 1 << QSizeF(297, 210);
        QTest::newRow("A4, dikey") << QSizeF(210, 297) << 0 << 0 << QSizeF(210, 297);
        QTest::newRow("kare") << QSizeF(150, 150) << 0 << 1 << QSizeF(150, 150);
    }
    void orientationFollowsThePageShape()
    {
        QFETCH(QSizeF, paper);
        QFETCH(int, shownBefore);
        QFETCH(int, chosen);
        QFETCH(QSizeF, after);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [&](Template &t) {
            t.pages[0].paperWidth = paper.width();
            t.pages[0].paperHeight = paper.height();
            t.pages[0].landscape = false; // as an older template may say of a wide page
        });
        auto *orientation = w.properties()->findChild<QComboBox *>(QStringLiteral("yonlendirme"));
        QCOMPARE(orientation->currentIndex(), shownBefore);
        orientation->setCurrentIndex(chosen);
        emit orientation->activated(chosen);
        QCOMPARE(QSizeF(doc.page().paperWidth, doc.page().paperHeight), after);
        // The flag always becomes the choice, even when the size does not change, as with the
        // square. The box then shows the resulting shape, so the square goes back to Dikey.
        QCOMPARE(doc.page().landscape, chosen == 1);
        QCOMPARE(orientation->currentIndex(), after.width() > after.height() ? 1 : 0);
    }

    // Whatever the designer puts in a template, the engine reads back without anything it does not
    // know.
    void savedTemplateHoldsNothingUnknown_data()
    {
        QTest::addColumn<QList<int>>("kinds"); // Object::Kind, placed on the page
        QTest::addColumn<bool>("field");       // a field dropped into a data band as well
        using K = Object::Kind;
        // Kinds travel as ints in the data table and are cast back in the slot.
        QTest::newRow("metin") << QList<int>{int(K::Memo)} << false;
        QTest::newRow("hepsi") << QList<int>{int(K::Memo), int(K::Line), int(K::Shape), int(K::Picture)}
                               << false;
        QTest::newRow("bantta alan") << QList<int>{} << true;
    }
    void savedTemplateHoldsNothingUnknown()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(bool, field);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yeni.fr3"));
        DesignerWindow w(noteSources());
        w.open(path);
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        double y = 20;
        // Objects are placed 25 mm apart down the page, starting at 20 mm.
        for (int kind : kinds) {
            w.document()->addObject(DesignDocument::newObject(Object::Kind(kind)), QPointF(20, y));
            y += 25;
        }
        if (field) {
            w.action(QStringLiteral("bant_MasterData"))->trigger();
            dropField(w, QStringLiteral("BORCLU"), w.document()->bandRect(0).topLeft() + QPointF(20, 2));
            QCOMPARE(w.document()->page().bands[0].objects.size(), 1);
        }
        QVERIFY(w.save());
        const LoadedTemplate loaded = loadTemplateFile(path);
        // The loader lists anything in the file it does not understand as a warning; the list must
        // be empty.
        QCOMPARE(loaded.warnings, QStringList());
    }

    // New objects get Turkish names after what they hold; a loaded template keeps its own.
    void newObjectsAreNamedInTurkish()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        QCOMPARE(doc.page().name, QStringLiteral("Sayfa1"));
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        w.action(QStringLiteral("bant_PageHeader"))->trigger();
        QStringList bands;
        for (const Band &b : doc.page().bands)
            bands.append(b.name);
        // Sorted, so the check does not depend on where each band sits in the list.
        bands.sort();
        QCOMPARE(bands, QStringList({QStringLiteral("AnaVeri1"), QStringLiteral("SayfaBasligi1")}));
        // The master data's index is taken from its kind, since the page header may come first in
        // the list.
        const int data = doc.page().bands[0].kind == Band::Kind::MasterData ? 0 : 1;
        const QPointF in = doc.bandRect(data).topLeft();
        // Two drops of the same field: the second one's name gets a 2. The variable is named after
        // itself, and the loose Memo and Line objects become Metin1 and Cizgi1.
        dropField(w, QStringLiteral("BORCLU"), in + QPointF(10, 2));
        dropField(w, QStringLiteral("BORCLU"), in + QPointF(100, 2));
        dropField(w, QStringLiteral("Senet_Yazi"), in + QPointF(10, 10));
        doc.addObject(DesignDocument::newObject(Object::Kind::Memo), QPointF(20, 250));
        doc.addObject(DesignDocument::newObject(Object::Kind::Line), QPointF(20, 260));
        QStringList objects;
        for (const Object &o : doc.page().bands[data].objects)
            objects.append(o.name);
        for (const Object &o : doc.page().objects)
            objects.append(o.name);
        QCOMPARE(objects, QStringList({QStringLiteral("BORCLU"), QStringLiteral("BORCLU2"),
                                       QStringLiteral("Senet_Yazi"), QStringLiteral("Metin1"),
                                       QStringLiteral("Cizgi1")}));

        // Opening a fixture keeps the names in the file: its first band's first object stays
        // Borclu.
        DesignerWindow loaded(noteSources());
        loaded.open(Fixtures + QStringLiteral("/form.fr3"));
        QCOMPARE(loaded.document()->page().bands[0].objects[0].name, QStringLiteral("Borclu"));
    }

    // The paper presets of the forms shops sell; the note form comes wide and is shown as itself.
    void paperPresets_data()
    {
        QTest::addColumn<QString>("preset"); // caption begins with
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("orientation"); // 0 Dikey, 1 Yatay
        QTest::newRow("A4") << QStringLiteral("A4") << QSizeF(210, 297) << 0;
        QTest::newRow("A5") << QStringLiteral("A5") << QSizeF(148, 210) << 0;
        // The note form's preset is wider than tall, so the orientation box shows Yatay (1).
        QTest::newRow("senet formu") << QStringLiteral("Senet formu") << QSizeF(210, 99) << 1;
    }
    void paperPresets()
    {
        QFETCH(QString, preset);
        QFETCH(QSizeF, size);
        QFETCH(int, orientation);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.fr3"));
        DesignerWindow w(noteSources());
        w.open(path);
        auto *paper = w.properties()->findChild<QComboBox *>(QStringLiteral("kagit"));
        int index = -1;
        // The last caption starting with the preset text wins; there must be at least one.
        for (int i = 0; i < paper->count(); ++i)
            if (paper->itemText(i).startsWith(preset))
                index = i;
        QVERIFY(index >= 0);
        paper->setCurrentIndex(index);
        emit paper->activated(index);
        const Page &p = w.document()->page();
        QCOMPARE(QSizeF(p.paperWidth, p.paperHeight), size);
        QCOMPARE(w.properties()->findChild<QComboBox *>(QStringLiteral("yonlendirme"))->currentIndex(),
                 orientation);
        // Saved and reopened in a second window, the paper box comes back on the same preset with
        // the same size.
        QVERIFY(w.save());
        DesignerWindow again(noteSources());
        again.open(path);
        QCOMPARE(again.properties()->findChild<QComboBox *>(QStringLiteral("kagit"))->currentIndex(), index);
        const Page &back = again.document()->page();
        QCOMPARE(QSizeF(back.paperWidth, back.paperHeight), size);
    }

    // Two marks clicked on the scan and typed where they really are: the scan moves and scales so
    // that both land there within 0.1 mm, and keeps its shape.
    void twoPointAlignment_data()
    {
        QTest::addColumn<QRectF>("current"); // x, y, width of the placement (height unused)
        QTest::addColumn<QPointF>("seen1");
        QTest::addColumn<QPointF>("real1");
        QTest::addColumn<QPointF>("seen2");
        QTest::addColumn<QPointF>("real2");
        // In kaymış the marks really lie 3.5 mm right and 2 mm up of where they are seen, at the
        // same scale. In büyük taranmış the seen marks are 175 mm apart across and the real ones
        // 160, a scale of about 0.914. The 55 mm seen down scales to 50.2857, so the shape is kept
        // and the 230 mm width becomes about 210.29.
        QTest::newRow("kaymış") << QRectF(0, 0, 210, 0) << QPointF(20, 30) << QPointF(23.5, 28)
                                << QPointF(180, 80) << QPointF(183.5, 78);
        QTest::newRow("büyük taranmış") << QRectF(0, 0, 230, 0) << QPointF(22, 33) << QPointF(20, 30)
                                        << QPointF(197, 88) << QPointF(180, 80.2857);
        QTest::newRow("küçük ve kaymış") << QRectF(5, -3, 190, 0) << QPointF(30, 20) << QPointF(25, 21)
                                         << QPointF(150, 70) << QPointF(157.37, 76.05);
        // Both marks lie on one vertical line, so only the height gives a scale: 86 / 80.
        QTest::newRow("dikey çizgi") << QRectF(0, 0, 210, 0) << QPointF(50, 10) << QPointF(52, 12)
                                     << QPointF(50, 90) << QPointF(52, 96);
    }
    void twoPointAlignment()
    {
        QFETCH(QRectF, current);
        QFETCH(QPointF, seen1);
        QFETCH(QPointF, real1);
        QFETCH(QPointF, seen2);
        QFETCH(QPointF, real2);
        const ScanPlacement before{current.x(), current.y(), current.width()};
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        // The scan's content does not matter here; only its placement is computed.
        QImage scan(800, 377, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "PNG");
        w.document()->setScan(png);
        w.document()->placeScan(before);
        // alignByTwoPoints works on placements alone; its result is then placed like any other.
        const std::optional<ScanPlacement> after =
            alignByTwoPoints(w.document()->scanPlacement(), seen1, real1, seen2, real2);
        QVERIFY(after);
        w.document()->placeScan(*after);
        const ScanPlacement placed = w.document()->scanPlacement();
        // Where each mark of the scan lies now.
        const auto now = [&](const QPointF &seen) {
            // A mark's position as a fraction of the scan width, found from the old placement and
            // mapped through the new one. Seen at x = 20 under {0, 0, 210}, a mark lies at 20/210
            // of the scan, which is new x + 20/210 times the new width.
            const QPointF onScan = (seen - QPointF(before.x, before.y)) / before.width;
            return QPointF(placed.x, placed.y) + onScan * placed.width;
        };
        for (const auto &[seen, real] : {std::pair(seen1, real1), std::pair(seen2, real2)})
            QVERIFY2(QLineF(now(seen), real).length() <= 0.1,
                     qPrintable(QStringLiteral("%1,%2 instead of %3,%4")
                                    .arg(now(seen).x())
                                    .arg(now(seen).y())
                                    .arg(real.x())
                                    .arg(real.y())));
        QVERIFY(!alignByTwoPoints(before, seen1, real1, seen1, real2)); // one mark twice: nothing to go by
    }

    // The user clicks two marks of the scan and types where they really are: the picture the page
    // carries then shows those marks there.
    void twoPointAlignmentInTheWindow_data()
    {
        QTest::addColumn<QRectF>("current"); // x, y, width of the placement before (height unused)
        QTest::addColumn<QPointF>("real1");  // where the marks really are on the paper, mm
        QTest::addColumn<QPointF>("real2");
        QTest::newRow("kaymış") << QRectF(3, -2, 210, 0) << QPointF(21.5, 14) << QPointF(191.5, 79);
        QTest::newRow("büyük taranmış") << QRectF(0, 0, 224, 0) << QPointF(20, 15) << QPointF(190, 80);
        QTest::newRow("küçük ve kaymış")
            << QRectF(-4, 5, 196, 0) << QPointF(22.2, 16.4) << QPointF(190.5, 80.75);
    }
    void twoPointAlignmentInTheWindow()
    {
        QFETCH(QRectF, current);
        QFETCH(QPointF, real1);
        QFETCH(QPointF, real2);
        // A 210 x 99 mm form scanned at 10 pixels a millimetre, with a cross at two places.
        const QSize scanSize(2100, 990);
        // Cross centres in scan pixels; at the scan's 10 pixels a millimetre these are 20, 15 mm
        // and 190, 80 mm.
        const QList<QPoint> crosses = {QPoint(200, 150), QPoint(1900, 800)};
        QImage scan(scanSize, QImage::Format_RGB32);
        scan.fill(Qt::white);
        {
            QPainter p(&scan);
            for (const QPoint &c : crosses) {
                // Each cross is two bars, 80 pixels long and 4 wide, centred on the point. Columns
                // 160 to 239 centre on 200, so the ink's weighted centre is the cross's centre.
                p.fillRect(QRect(c.x() - 40, c.y() - 2, 80, 4), Qt::black);
                p.fillRect(QRect(c.x() - 2, c.y() - 40, 4, 80), Qt::black);
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "PNG");

        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [](Template &t) {
            t.pages[0].paperWidth = 210;
            t.pages[0].paperHeight = 99;
        });
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // taramaIkiNokta is enabled only once the document has a scan.
        QVERIFY(!w.action(QStringLiteral("taramaIkiNokta"))->isEnabled());
        doc.setScan(png);
        doc.placeScan({current.x(), current.y(), current.width()});
        QVERIFY(w.action(QStringLiteral("taramaIkiNokta"))->isEnabled());

        // Zoomed in, so a click lands within a few hundredths of a millimetre of the mark.
        w.view()->setZoom(4);
        // Where the window shows a cross under the current placement. For kaymış, cross 1 appears
        // at 3 + 200 / 2100 × 210 = 23 mm across and -2 + 15 = 13 mm down, and is typed as really
        // lying at 21.5, 14.
        const auto seen = [&](const QPoint &c) {
            return QPointF(current.x(), current.y()) + QPointF(c) / scanSize.width() * current.width();
        };
        // The action waits for two clicks on the paper; the dialog must not appear before the
        // second.
        w.action(QStringLiteral("taramaIkiNokta"))->trigger();
        for (const QPoint &c : crosses) {
            QVERIFY(!w.findChild<QDialog *>(QStringLiteral("ikiNoktaHizala")));
            DesignView *v = w.view();
            const QPoint at = v->toView(seen(c));
            // Scrolling puts the mark at the middle of the viewport, so at zoom 4 the click lands
            // inside the viewport.
            v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + at.x() -
                                               v->viewport()->width() / 2);
            v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + at.y() -
                                             v->viewport()->height() / 2);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->toView(seen(c)));
        }
        auto *dialog = w.findChild<QDialog *>(QStringLiteral("ikiNoktaHizala"));
        QVERIFY(dialog);
        const QStringList names = {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                                   QStringLiteral("y2")};
        const QList<double> typed = {real1.x(), real1.y(), real2.x(), real2.y()};
        // The spin boxes named x1, y1, x2 and y2 receive the real positions.
        for (int i = 0; i < names.size(); ++i) {
            auto *box = dialog->findChild<QDoubleSpinBox *>(names[i]);
            QVERIFY(box);
            box->setValue(typed[i]);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

        // Each cross's middle on the page's picture, found by its ink.
        const QImage page = QImage::fromData(doc.page().backPicture).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        const double perMm = page.width() / 210.0;
        for (const QPointF &real : {real1, real2}) {
            // The ink-weighted centre of pixel centres within 6 mm of where the cross should be;
            // the other cross lies far outside that reach.
            double sx = 0, sy = 0, sum = 0;
            const QPoint c = (real * perMm).toPoint();
            const int reach = qRound(6 * perMm);
            for (int y = std::max(0, c.y() - reach); y < std::min(page.height(), c.y() + reach); ++y) {
                for (int x = std::max(0, c.x() - reach); x < std::min(page.width(), c.x() + reach); ++x) {
                    const double ink = 1 - qGray(page.pixel(x, y)) / 255.0;
                    sx += ink * (x + 0.5);
                    sy += ink * (y + 0.5);
                    sum += ink;
                }
            }
            QVERIFY(sum > 0);
            const QPointF found(sx / sum / perMm, sy / sum / perMm);
            QVERIFY2(QLineF(found, real).length() <= 0.1, qPrintable(QStringLiteral("%1,%2 instead of %3,%4")
                                                                         .arg(found.x())
                                                                         .arg(found.y())
                                                                         .arg(real.x())
                                                                         .arg(real.y())));
        }
        // QTRY_VERIFY waits until the dialog is gone, since it may finish closing after the click.
        QTRY_VERIFY(!w.findChild<QDialog *>(QStringLiteral("ikiNoktaHizala")));
        // The new placement is one undo step under this name.
        QCOMPARE(doc.undoStack()->undoText(), QStringLiteral("Taramayı yerleştir"));
    }

    // A field dropped on a blank line of the scan stands on the line and is as long as the line;
    // elsewhere its baseline is the drop point and it is 50 mm long. What prints is checked by its
    // ink: the bottom of capital letters is the baseline.
    void droppedFieldStandsOnTheBlankLine_data()
    {
        QTest::addColumn<QPointF>("drop");       // mm
        QTest::addColumn<int>("line");           // which drawn line it should find, -1 none
        QTest::addColumn<QPointF>("expectedAt"); // baseline's left end without a line
        // The solid line's top edge is at 40 mm; drops 0.4 above it, 0.1 inside it and 1.2 below
        // it all find that line.
        QTest::newRow("düz çizginin üstü") << QPointF(60, 39.6) << 0 << QPointF();
        QTest::newRow("düz çizginin içi") << QPointF(140, 40.1) << 0 << QPointF();
        QTest::newRow("düz çizginin az altı") << QPointF(90, 41.2) << 0 << QPointF();
        QTest::newRow("noktalı çizgi") << QPointF(50.3, 70.1) << 1 << QPointF();
        QTest::newRow("boş yer") << QPointF(160, 20) << -1 << QPointF(160, 20);
        // Over the label there is text but no line, so the field stands at the drop point, whose
        // 55.8 mm is expected as 56.
        QTest::newRow("yazının üstü") << QPointF(12, 55.8) << -1 << QPointF(12, 56);
    }
    void droppedFieldStandsOnTheBlankLine()
    {
        QFETCH(QPointF, drop);
        QFETCH(int, line);
        QFETCH(QPointF, expectedAt);
        // A note form scanned at 10 pixels a millimetre: a solid line, a dotted line and a label.
        constexpr int PerMm = 10;
        QImage scan(210 * PerMm, 99 * PerMm, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QList<QLineF> drawn; // the lines' top edges, mm
        {
            QPainter p(&scan);
            // The solid line is 120 mm long from 30 mm, 3 pixels thick, with its top edge at 40
            // mm.
            p.fillRect(QRect(30 * PerMm, 40 * PerMm, 120 * PerMm, 3), Qt::black);
            drawn.append(QLineF(30, 40, 150, 40));
            int x = 20 * PerMm, last = x;
            // The dotted line is made of 4-pixel squares every 8 pixels from 200. The last square
            // that fits by 1000 starts at 992, so the line ends at 996 pixels, which is 99.6 mm.
            for (; x + 4 <= 100 * PerMm; x += 8) {
                p.fillRect(QRect(x, 70 * PerMm, 4, 4), Qt::black);
                last = x + 4;
            }
            drawn.append(QLineF(20, 70, double(last) / PerMm, 70));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(40);
            p.setFont(f);
            p.setPen(Qt::black);
            // The label is 40 pixels (4 mm) high, with its baseline at 57 mm and starting at 10
            // mm.
            p.drawText(QPoint(10 * PerMm, 57 * PerMm), QStringLiteral("Borçlu Adı Soyadı"));
        }
        // 10000 dots a metre declares 10 pixels a millimetre, so setScan lays the scan at its
        // scanned 210 mm.
        scan.setDotsPerMeterX(PerMm * 1000);
        scan.setDotsPerMeterY(PerMm * 1000);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "PNG");

        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [](Template &t) {
            t.pages[0].paperWidth = 210;
            t.pages[0].paperHeight = 99;
        });
        doc.setScan(png);
        QVERIFY(std::abs(doc.scanPlacement().width - 210) < 1e-6); // at its scanned size, over the paper
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.view()->setZoom(2);
        DesignView *v = w.view();
        const QPoint at = v->toView(drop);
        // Scrolled so the drop point is in the middle of the viewport, since drop events are given
        // in viewport pixels.
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + at.x() -
                                           v->viewport()->width() / 2);
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + at.y() -
                                         v->viewport()->height() / 2);
        dropField(w, QStringLiteral("BORCLU"), drop);
        QCOMPARE(doc.page().objects.size(), 1);
        const QRectF r = doc.objectRect({-1, 0});
        const Object &o = doc.page().objects.first();

        // With a line, the field's left edge follows the line's start and its baseline lies on the
        // line's top, both within 0.11 mm. Without a line, the baseline starts at the expected
        // point within 1e-6 and the field is 50 mm long. Widths are allowed 0.21 mm.
        const QLineF expected = line >= 0 ? drawn[line] : QLineF(expectedAt, expectedAt + QPointF(50, 0));
        const double tolerance = line >= 0 ? 0.11 : 1e-6;
        QVERIFY2(std::abs(r.left() - expected.x1()) <= tolerance &&
                     std::abs(r.width() - expected.length()) <= 0.21,
                 qPrintable(QStringLiteral("%1 + %2 instead of %3 + %4")
                                .arg(r.left())
                                .arg(r.width())
                                .arg(expected.x1())
                                .arg(expected.length())));
        QVERIFY(std::abs(r.top() + baselineOffsetMm(o) - expected.y1()) <= tolerance);

        // Printed with a debtor in capitals, the letters' bottom is on the line.
        Report report;
        report.setTemplate(doc.tmpl());
        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{QStringLiteral("EEEEEE")}});
        report.setDataSet(QStringLiteral("Fr_Senet"), &senet);
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        // The page is printed at 20 pixels a millimetre, antialiased.
        constexpr int Print = 20; // pixels a millimetre
        QImage printed(210 * Print, 99 * Print, QImage::Format_RGB32);
        printed.fill(Qt::white);
        {
            QPainter p(&printed);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(Print, Print);
            renderPage(p, report.pages().first(), RenderOptions{false, false, -1});
        }
        int lowest = -1;
        // Finds the lowest dark row inside the object's box, skipping 2 pixels at each side. The
        // row's bottom edge, (row + 1) / 20 mm, is where the capitals end.
        for (int y = int(r.top() * Print); y < int(r.bottom() * Print) + 1; ++y) {
            for (int x = int(r.left() * Print) + 2; x < int(r.right() * Print) - 2; ++x) {
                if (qGray(printed.pixel(x, y)) < 128)
                    lowest = y;
            }
        }
        QVERIFY(lowest > 0);
        const double inkBottom = (lowest + 1.0) / Print;
        // That bottom edge must lie within 0.15 mm of the line's top.
        QVERIFY2(std::abs(inkBottom - expected.y1()) <= 0.15,
                 qPrintable(
                     QStringLiteral("ink ends at %1, the line is at %2").arg(inkBottom).arg(expected.y1())));
    }

    // "Her taksit için bir sayfa" does in one step what a user would do by hand: a data band over
    // the amount rows, a new page for each row, the objects moved into it at their place.
    void bandPerRowPrintsLikeAHandMadeBand_data()
    {
        QTest::addColumn<double>("margin");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("someSelected"); // else none: every object of the page moves
        // The margin is 0, 10 or 5 mm on all sides, with one to three amount rows.
        QTest::newRow("kenarsız, üç taksit, seçimsiz") << 0.0 << 3 << false;
        QTest::newRow("kenarlı, iki taksit, seçimsiz") << 10.0 << 2 << false;
        QTest::newRow("kenarlı, üç taksit, seçili") << 5.0 << 3 << true;
        QTest::newRow("tek taksit") << 0.0 << 1 << false;
    }
    void bandPerRowPrintsLikeAHandMadeBand()
    {
        QFETCH(double, margin);
        QFETCH(int, rows);
        QFETCH(bool, someSelected);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [&](Template &t) {
            Page &p = t.pages[0];
            p.paperWidth = 210;
            p.paperHeight = 99;
            // A 210 x 99 mm paper with the row's margin on all four sides.
            p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = margin;
        });
        // Five page objects in this order: 0 the title at (90, 12), 1 BORCLU, 2 TUTAR, 3
        // VADE_TARIHI, 4 Senet_Yazi.
        Object title = DesignDocument::newObject(Object::Kind::Memo);
        title.text = QStringLiteral("SENET");
        doc.addObject(title, QPointF(90, 12));
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 30));
        dropField(w, QStringLiteral("TUTAR"), QPointF(150, 30));
        dropField(w, QStringLiteral("VADE_TARIHI"), QPointF(150, 45));
        dropField(w, QStringLiteral("Senet_Yazi"), QPointF(30, 60));
        QCOMPARE(doc.page().objects.size(), 5);
        // With a selection, only objects 2 to 4 move into the band; without one, all five do.
        const QList<int> moving = someSelected ? QList<int>{2, 3, 4} : QList<int>{0, 1, 2, 3, 4};
        Selection selection;
        if (someSelected) {
            for (int i : moving)
                selection.append({-1, i});
        }
        doc.setSelection(selection);
        const Template before = doc.tmpl();

        // By hand: a data band at the margin corner over the amounts, each row on a new page, and
        // the objects cut from the page and pasted into it where they were.
        Template hand = before;
        {
            Page &p = hand.pages[0];
            Band b;
            b.kind = Band::Kind::MasterData;
            b.name = QStringLiteral("Elle");
            b.dataSet = QStringLiteral("Fr_Tutar");
            b.startNewPage = true;
            // The band spans the paper between the margins: 210 − 2 × 10 = 190 mm in the 10 mm
            // row.
            b.width = mmToPx(210 - 2 * margin);
            double bottom = 0;
            for (int i : moving) {
                b.objects.append(p.objects[i]);
                // The band's height reaches the lowest bottom of the moved objects, in pixels;
                // their tops are kept as they were.
                bottom = std::max(bottom, p.objects[i].top + p.objects[i].height);
            }
            b.height = bottom;
            // Removed from the highest index down, so the indexes still to remove stay valid.
            for (auto it = moving.crbegin(); it != moving.crend(); ++it)
                p.objects.removeAt(*it);
            p.bands.append(b);
            DesignDocument::ensureDataSet(hand, QStringLiteral("Fr_Tutar"));
        }

        w.action(QStringLiteral("taksitBasinaSayfa"))->trigger();
        auto *dialog = w.findChild<QDialog *>(QStringLiteral("taksitVeriKumesi"));
        QVERIFY(dialog);
        // The dialog proposes Fr_Tutar, the data set of the amounts.
        QCOMPARE(dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("Fr_Tutar"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(doc.page().bands.size(), 1);
        QCOMPARE(doc.page().objects.size(), 5 - moving.size());
        QCOMPARE(doc.undoStack()->undoText(), QStringLiteral("Her taksit için bir sayfa"));

        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{QStringLiteral("Ayşe Yılmaz")}});
        QList<QVariantList> amounts;
        for (int i = 0; i < rows; ++i)
            amounts.append({100.0 * (i + 1), QDate(2027, i + 1, 15)});
        MemoryDataSet tutar({QStringLiteral("TUTAR"), QStringLiteral("VADE_TARIHI")}, amounts);
        // Turns each page into a sorted list of "text @ left,top wxh" with three decimals, so the
        // two templates are compared by what they print. A failed preparation gives its error text
        // as the only page.
        const auto pagesOf = [&](const Template &t) {
            Report report;
            report.setTemplate(t);
            report.setDataSet(QStringLiteral("Fr_Senet"), &senet);
            report.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
            report.setVariableCallback(noteSources().callback);
            QList<QStringList> pages;
            if (!report.prepare()) {
                pages.append({report.errorText()});
                return pages;
            }
            for (const PreparedPage &page : report.pages()) {
                QStringList items;
                for (const PreparedItem &item : page.items)
                    items.append(QStringLiteral("%1 @ %2,%3 %4x%5")
                                     .arg(item.text)
                                     .arg(item.rect.left(), 0, 'f', 3)
                                     .arg(item.rect.top(), 0, 'f', 3)
                                     .arg(item.rect.width(), 0, 'f', 3)
                                     .arg(item.rect.height(), 0, 'f', 3));
                items.sort();
                pages.append(items);
            }
            return pages;
        };
        const QList<QStringList> made = pagesOf(doc.tmpl());
        // The command must print exactly like the hand-made band, one page per amount row.
        QCOMPARE(made, pagesOf(hand));
        QCOMPARE(made.size(), rows);
        // The debtor prints once on every page at 30 mm, and the title once at (90, 12), whether
        // each was moved into the band or left on the page.
        for (int i = 0; i < rows; ++i) {
            QVERIFY2(made[i].filter(QStringLiteral("Ayşe Yılmaz @ 30.000,")).size() == 1,
                     qPrintable(made[i].join(QLatin1Char('\n'))));
            QCOMPARE(made[i].filter(QStringLiteral("SENET @ 90.000,12.000")).size(), 1);
        }
        // The amounts differ from row to row, so pages differ unless there is only one.
        QVERIFY(made.first() != made.last() || rows == 1); // each page its own amount

        // The whole command is one undo step, back to the template as it was before.
        doc.undoStack()->undo();
        QCOMPARE(doc.tmpl(), before);
    }

    // A band's kind comes from a short list; a data band takes its data set, a group its field.
    void bandKindFromTheList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dataSet");   // chosen in the dialog; empty: disabled there
        QTest::addColumn<QString>("condition"); // typed in the dialog; empty: disabled there
        QTest::newRow("ana veri") << int(Band::Kind::MasterData) << QStringLiteral("Fr_Tutar") << QString();
        QTest::newRow("grup başlığı")
            << int(Band::Kind::GroupHeader) << QString() << QStringLiteral("Fr_Tutar.\"PARA_BIRIMI\"");
        QTest::newRow("grup altlığı") << int(Band::Kind::GroupFooter) << QString() << QString();
        QTest::newRow("ek bant") << int(Band::Kind::Child) << QString() << QString();
        QTest::newRow("sayfa altlığı") << int(Band::Kind::PageFooter) << QString() << QString();
    }
    void bandKindFromTheList()
    {
        QFETCH(int, kind);
        QFETCH(QString, dataSet);
        QFETCH(QString, condition);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.action(QStringLiteral("bantEkle"))->trigger();
        auto *dialog = w.findChild<QDialog *>(QStringLiteral("bantEkleme"));
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("bantTurleri"));
        // The kind list has at most 12 entries.
        QVERIFY(list->count() <= 12);
        const QList<QListWidgetItem *> found =
            list->findItems(bandCaption(Band::Kind(kind)) + QStringLiteral(" — "), Qt::MatchStartsWith);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
        auto *sets = dialog->findChild<QComboBox *>(QStringLiteral("bantVeriKumesi"));
        auto *group = dialog->findChild<QComboBox *>(QStringLiteral("grupKosulu"));
        // The data set box is enabled only for the data band row, and the condition box only for
        // the group header row.
        QCOMPARE(sets->isEnabled(), !dataSet.isEmpty());
        QCOMPARE(group->isEnabled(), !condition.isEmpty());
        if (!dataSet.isEmpty())
            sets->setCurrentText(dataSet);
        if (!condition.isEmpty())
            group->setCurrentText(condition);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        DesignDocument &doc = *w.document();
        QCOMPARE(doc.page().bands.size(), 1);
        const Band &b = doc.page().bands.first();
        QCOMPARE(int(b.kind), kind);
        QCOMPARE(b.dataSet, dataSet);
        QCOMPARE(b.condition, condition);
        // The new band is selected, as band 0 with object index -1.
        QCOMPARE(doc.selection(), Selection({{0, -1}}));
        // It saves and reads back as that kind.
        QVERIFY(w.saveAs(dir.filePath(QStringLiteral("b.fr3"))));
        const Band read = loadTemplateFile(dir.filePath(QStringLiteral("b.fr3"))).tmpl.pages[0].bands.first();
        QCOMPARE(int(read.kind), kind);
        QCOMPARE(read.condition, condition);
        QCOMPARE(loadTemplateFile(dir.filePath(QStringLiteral("b.fr3"))).tmpl.dataSetName(read.dataSet),
                 dataSet);
    }

    // The object list names every object with its kind and band; a click there selects it on the
    // page, and a selection on the page shows there.
    void objectListSelects()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 16));
        dropField(w, QStringLiteral("TUTAR"), QPointF(120, 16));
        doc.addObject(DesignDocument::newObject(Object::Kind::Line), QPointF(30, 100));
        ObjectList *list = w.objectList();
        // Three rows: the two fields in the band and the line on the page.
        QCOMPARE(list->topLevelItemCount(), 3);
        const QString band = doc.page().bands[0].name;
        // Columns are the name, the kind caption, and the band's name, or "(sayfa)" for an object
        // on the page.
        const struct
        {
            QString name, kind, band;
            ItemRef ref;
        } expected[] = {
            {QStringLiteral("BORCLU"), QStringLiteral("Metin"), band, {0, 0}},
            {QStringLiteral("TUTAR"), QStringLiteral("Metin"), band, {0, 1}},
            {doc.page().objects[0].name, QStringLiteral("Çizgi"), QStringLiteral("(sayfa)"), {-1, 0}}};
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            QCOMPARE(item->text(0), expected[i].name);
            QCOMPARE(item->text(1), expected[i].kind);
            QCOMPARE(item->text(2), expected[i].band);
            // A click on the row selects the object on the page.
            const QRect row = list->visualItemRect(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(doc.selection(), Selection({expected[i].ref}));
        }
        // Selected on the page, shown in the list.
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, centreOf(w, {0, 0}));
        // Selecting on the page selects only the matching row in the list.
        QCOMPARE(doc.selection(), Selection({{0, 0}}));
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("BORCLU"));
        // A renamed object is listed under its new name.
        doc.editObjects(QStringLiteral("ad"), [](Object &o) { o.name = QStringLiteral("Borclu_Adi"); });
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Borclu_Adi"));
    }

    // "Biçimi Al" on one object and "Biçimi Uygula" on others gives them its look, in one step,
    // and leaves what they hold and where they stand.
    void formatCopiedOntoOthers()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 20));
        dropField(w, QStringLiteral("TUTAR"), QPointF(120, 20));
        dropField(w, QStringLiteral("Senet_Yazi"), QPointF(30, 40));
        doc.addObject(DesignDocument::newObject(Object::Kind::Shape), QPointF(30, 60));
        doc.setSelection({{-1, 0}});
        // The first memo gets a look with every format field set.
        doc.editObjects(QStringLiteral("biçim"), [](Object &o) {
            o.font = Font{QStringLiteral("Courier New"), -16, fontstyle::Bold, QColor(200, 0, 0)};
            o.hAlign = HAlign::Right;
            o.vAlign = VAlign::Bottom;
            o.frameTyp = frame::All;
            o.frameWidth = 2;
            o.fill = QColor(255, 255, 200);
            o.formatKind = FormatKind::Numeric;
            o.formatStr = QStringLiteral("%2.2n");
        });
        const Object source = doc.page().objects[0];
        const QList<Object> before = doc.page().objects;
        // bicimiUygula stays disabled until bicimiAl has taken a format.
        QVERIFY(!w.action(QStringLiteral("bicimiUygula"))->isEnabled());
        w.action(QStringLiteral("bicimiAl"))->trigger();
        doc.setSelection({{-1, 1}, {-1, 2}, {-1, 3}});
        QVERIFY(w.action(QStringLiteral("bicimiUygula"))->isEnabled());
        const int steps = doc.undoStack()->count();
        // Applying the format to three objects is one undo step.
        w.action(QStringLiteral("bicimiUygula"))->trigger();
        QCOMPARE(doc.undoStack()->count(), steps + 1);
        for (int i = 1; i <= 2; ++i) {
            const Object &o = doc.page().objects[i];
            QCOMPARE(o.font, source.font);
            QCOMPARE(o.hAlign, source.hAlign);
            QCOMPARE(o.vAlign, source.vAlign);
            QCOMPARE(o.frameTyp, source.frameTyp);
            QCOMPARE(o.fill, source.fill);
            QCOMPARE(o.formatStr, source.formatStr);
            QCOMPARE(o.text, before[i].text);
            QCOMPARE(o.name, before[i].name);
            QCOMPARE(QRectF(o.left, o.top, o.width, o.height),
                     QRectF(before[i].left, before[i].top, before[i].width, before[i].height));
        }
        // A shape takes the frame and the fill, nothing of text.
        const Object &shape = doc.page().objects[3];
        QCOMPARE(shape.frameTyp, source.frameTyp);
        QCOMPARE(shape.fill, source.fill);
        QCOMPARE(shape.font, before[3].font);
        // Undo restores all four objects as they were.
        doc.undoStack()->undo();
        QCOMPARE(doc.page().objects, before);
    }

    // Moving a text near a line of the scan puts its baseline on the line when snapping to the
    // scan is on; off, it goes where the mouse put it.
    void textSnapsToTheScansLines_data()
    {
        QTest::addColumn<bool>("scanSnap");
        QTest::addColumn<bool>("gridSnap");
        QTest::addColumn<QPointF>("move"); // mm
        // Every row moves the memo by 3.3, 11.8 mm; only the two snapping settings differ.
        QTest::newRow("taramaya yapışır") << true << false << QPointF(3.3, 11.8);
        QTest::newRow("taramaya ve ızgaraya") << true << true << QPointF(3.3, 11.8);
        QTest::newRow("yapışmaz") << false << false << QPointF(3.3, 11.8);
        QTest::newRow("yalnız ızgara") << false << true << QPointF(3.3, 11.8);
    }
    void textSnapsToTheScansLines()
    {
        QFETCH(bool, scanSnap);
        QFETCH(bool, gridSnap);
        QFETCH(QPointF, move);
        constexpr int PerMm = 10;
        QImage scan(210 * PerMm, 99 * PerMm, QImage::Format_RGB32);
        scan.fill(Qt::white);
        {
            QPainter p(&scan);
            // One solid line with its top edge at 40 mm, drawn on a scan of the paper's size.
            p.fillRect(QRect(30 * PerMm, 40 * PerMm, 120 * PerMm, 3), Qt::black);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "PNG");
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [](Template &t) {
            t.pages[0].paperWidth = 210;
            t.pages[0].paperHeight = 99;
        });
        doc.setScan(png);
        // addObject places the field memo at (60, 25), so its starting top is known before any
        // drag.
        doc.addObject(DesignDocument::newFieldObject(QStringLiteral("[Fr_Senet.\"BORCLU\"]")),
                      QPointF(60, 25));
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.view()->setZoom(3);
        w.action(QStringLiteral("taramayaYapis"))->setChecked(scanSnap);
        w.action(QStringLiteral("yapis"))->setChecked(gridSnap);
        // taramayaYapis drives the view's snapToScan.
        QCOMPARE(w.view()->snapToScan(), scanSnap);
        const Object memo = doc.page().objects[0];
        const QRectF was = doc.objectRect({-1, 0});
        DesignView *v = w.view();
        const QPointF grab = was.center();
        const QPoint at = v->toView(grab);
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + at.x() -
                                           v->viewport()->width() / 2);
        // The grab point ends 100 pixels below the viewport's top, leaving room below it for the
        // downward move.
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() + at.y() - 100);
        QWidget *vp = v->viewport();
        const QPoint from = v->toView(grab), to = v->toView(grab + move);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        const QRectF now = doc.objectRect({-1, 0});
        // The expectations use the real move in millimetres, after whole pixels, not the requested
        // move.
        const QPointF mouse = v->toMm(to) - v->toMm(from); // what the mouse really moved
        const double baseline = now.top() + baselineOffsetMm(memo);
        // Snapping to the scan wins over the grid: the baseline lies exactly on the line. The grid
        // alone rounds the top to a whole millimetre. With neither, the top stays where the mouse
        // put it, and the baseline stays away from the line.
        if (scanSnap) {
            QVERIFY2(std::abs(baseline - 40) < 1e-6, qPrintable(QString::number(baseline)));
        } else if (gridSnap) {
            QCOMPARE(now.top(), std::round(was.top() + mouse.y()));
        } else {
            QVERIFY(std::abs(now.top() - (was.top() + mouse.y())) < 1e-6);
            QVERIFY(std::abs(baseline - 40) > 0.05);
        }
    }

    // The grid step is one of four; new objects land on it, and the settings file keeps it.
    void gridStepSetting_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("step");
        // Four steps at box indexes 0 to 3.
        QTest::newRow("yarım") << 0 << 0.5;
        QTest::newRow("bir") << 1 << 1.0;
        QTest::newRow("iki") << 2 << 2.0;
        QTest::newRow("beş") << 3 << 5.0;
    }
    void gridStepSetting()
    {
        QFETCH(int, index);
        QFETCH(double, step);
        QTemporaryDir dir;
        DesignerSources sources = noteSources();
        // A settings file of this slot's own, so the step chosen here is read back only by the
        // second window.
        sources.settingsFile = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        const QPointF click(31.3, 23.8);
        {
            DesignerWindow w(sources);
            w.open(dir.filePath(QStringLiteral("a.fr3")));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto *box = w.findChild<QComboBox *>(QStringLiteral("izgaraAraligi"));
            QVERIFY(box);
            QCOMPARE(box->count(), 4);
            box->setCurrentIndex(index);
            emit box->activated(index);
            QCOMPARE(w.view()->gridStep(), step);
            w.view()->setZoom(4);
            w.view()->horizontalScrollBar()->setValue(0);
            w.view()->verticalScrollBar()->setValue(0);
            // The metin tool places a memo at the click, with its corner rounded to the step on
            // each axis. At step 5, a click near 31.3, 23.8 lands at 30, 25.
            w.action(QStringLiteral("metin"))->trigger();
            const QPoint at = w.view()->toView(click);
            QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, at);
            const QPointF mm = w.view()->toMm(at);
            QCOMPARE(w.document()->objectRect({-1, 0}).topLeft(),
                     QPointF(std::round(mm.x() / step) * step, std::round(mm.y() / step) * step));
            // Marked clean so closing asks nothing; closing writes the settings.
            w.document()->undoStack()->setClean();
            QVERIFY(w.close());
        }
        DesignerWindow again(sources);
        again.open(dir.filePath(QStringLiteral("a.fr3")));
        // A new window reading the same settings file restores both the step and the box's index.
        QCOMPARE(again.view()->gridStep(), step);
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("izgaraAraligi"))->currentIndex(), index);
    }

    // Every font the system has can be chosen.
    void fontListHasEverySystemFont()
    {
        DesignerWindow w(noteSources());
        auto *box = w.properties()->findChild<QComboBox *>(QStringLiteral("yaziTipi"));
        QVERIFY(box);
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        // Every family QFontDatabase reports must be in the box.
        for (const QString &family : families)
            QVERIFY2(box->findText(family) >= 0, qPrintable(family));
        QVERIFY(box->findText(QStringLiteral("Arial")) >= 0); // as Windows templates name it
    }

    // The commands carry our own icons, and their keys show in the menus.
    void iconsAndShortcutsInTheMenus_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key"); // as the menu shows it; empty: none
        QTest::newRow("kaydet") << QStringLiteral("kaydet") << QStringLiteral("Ctrl+S");
        QTest::newRow("geri al") << QStringLiteral("geriAl") << QStringLiteral("Ctrl+Z");
        QTest::newRow("yinele") << QStringLiteral("yinele") << QStringLiteral("Ctrl+Y");
        QTest::newRow("kopyala") << QStringLiteral("kopyala") << QStringLiteral("Ctrl+C");
        QTest::newRow("yapıştır") << QStringLiteral("yapistir") << QStringLiteral("Ctrl+V");
        QTest::newRow("kes") << QStringLiteral("kes") << QStringLiteral("Ctrl+X");
        QTest::newRow("sil") << QStringLiteral("sil") << QStringLiteral("Del");
        QTest::newRow("yakınlaştır") << QStringLiteral("yakinlastir") << QStringLiteral("Ctrl++");
        QTest::newRow("uzaklaştır") << QStringLiteral("uzaklastir") << QStringLiteral("Ctrl+-");
        QTest::newRow("önizleme") << QStringLiteral("onizleme") << QStringLiteral("Ctrl+P");
        QTest::newRow("metin") << QStringLiteral("metin") << QString();
        QTest::newRow("bant ekle") << QStringLiteral("bantEkle") << QString();
        QTest::newRow("taksit") << QStringLiteral("taksitBasinaSayfa") << QString();
        QTest::newRow("tarama ekle") << QStringLiteral("taramaEkle") << QString();
        QTest::newRow("ızgara") << QStringLiteral("izgara") << QString();
        QTest::newRow("taramaya yapış") << QStringLiteral("taramayaYapis") << QString();
    }
    void iconsAndShortcutsInTheMenus()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        DesignerWindow w(noteSources());
        QAction *a = w.action(action);
        QVERIFY(a);
        // The icon draws: some of its pixels are ink.
        const QImage icon = a->icon().pixmap(QSize(16, 16)).toImage();
        QVERIFY2(!icon.isNull(), qPrintable(action));
        // At least 8 of the 256 pixels must be more than half opaque.
        int ink = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                ink += qAlpha(icon.pixel(x, y)) > 128;
        QVERIFY2(ink >= 8, qPrintable(QStringLiteral("%1: %2 pixels").arg(action).arg(ink)));
        // In a menu of the menu bar, where Qt writes the key beside the caption.
        bool inMenu = false;
        // Only the menu bar's direct menus are searched, not their submenus.
        for (QAction *top : w.menuBar()->actions()) {
            if (top->menu() && top->menu()->actions().contains(a))
                inMenu = true;
        }
        QVERIFY2(inMenu, qPrintable(action));
        // PortableText gives a fixed spelling such as Ctrl+S; an action with no shortcut gives an
        // empty string.
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), key);
    }

    // Ctrl + and Ctrl - zoom the page.
    void zoomByKeys()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Activated and focused, so the key presses reach the window's shortcuts.
        w.activateWindow();
        w.view()->setFocus();
        QCOMPARE(w.view()->zoom(), 1.0);
        // Each step is a factor of 1.25: 1.0 goes up to 1.25, then down twice, to 1.0 and then
        // 0.8.
        QTest::keyClick(w.view(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.view()->zoom(), 1.25);
        QTest::keyClick(w.view(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(w.view(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.view()->zoom(), 0.8);
    }

    // The tool bars with their icons and captions fit the width of a 1366 x 768 screen.
    void toolBarsFitASmallScreen()
    {
        DesignerWindow w(noteSources());
        const QList<QToolBar *> bars = w.findChildren<QToolBar *>();
        // Exactly two tool bars, each with text beside its icons and a size hint of at most 1346
        // pixels, 20 under the screen width.
        QCOMPARE(bars.size(), 2);
        for (QToolBar *bar : bars) {
            QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QVERIFY2(
                bar->sizeHint().width() <= 1366 - 20,
                qPrintable(QStringLiteral("%1: %2").arg(bar->windowTitle()).arg(bar->sizeHint().width())));
        }
    }

    // "Gerçek Veri" shows the first row's values in place of the field names, on the page as drawn;
    // off again, the expressions come back.
    void realDataInPlaceOfFieldNames()
    {
        MemoryDataSet senet({QStringLiteral("BORCLU"), QStringLiteral("ADRES")},
                            {{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Ankara")}});
        MemoryDataSet tutar({QStringLiteral("TUTAR"), QStringLiteral("VADE_TARIHI")},
                            {{2150.75, QDate(2027, 1, 15)}, {100.0, QDate(2027, 2, 15)}});
        QTemporaryDir dir;
        // Live rows for both data sets; the designer reads the first row of each.
        DesignerWindow w(noteSources(&senet, &tutar));
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        // The band is bound to Fr_Tutar and the data set is listed in the template, in one named
        // change.
        doc.change(QStringLiteral("veri"), [](Template &t) {
            t.pages[0].bands[0].dataSet = QStringLiteral("Fr_Tutar");
            DesignDocument::ensureDataSet(t, QStringLiteral("Fr_Tutar"));
        });
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 16));
        dropField(w, QStringLiteral("TUTAR"), QPointF(120, 16));
        dropField(w, QStringLiteral("Senet_Yazi"), QPointF(30, 24));
        doc.setSelection({});
        const QStringList expressions = {QStringLiteral("[Fr_Senet.\"BORCLU\"]"),
                                         QStringLiteral("[Fr_Tutar.\"TUTAR\"]"),
                                         QStringLiteral("[Senet_Yazi]")};
        // What the engine prints for the first row, read from a preparation of its own.
        Report report;
        // A full preparation gives the values the page should show; the first item with each
        // object name holds its first-row value.
        w.fillReport(report);
        QVERIFY2(report.prepare(), qPrintable(report.errorText()));
        QStringList printed;
        for (const QString &name :
             {QStringLiteral("BORCLU"), QStringLiteral("TUTAR"), QStringLiteral("Senet_Yazi")}) {
            const auto first =
                std::find_if(report.pages().first().items.begin(), report.pages().first().items.end(),
                             [&](const PreparedItem &item) { return item.objectName == name; });
            QVERIFY(first != report.pages().first().items.end());
            printed.append(first->text);
        }
        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed.first(), QStringLiteral("Ayşe Yılmaz"));

        const QImage names = w.view()->viewport()->grab().toImage();
        // With real data off, the view shows each object's expression.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.view()->shownText({0, i}), expressions[i]);
        // With it on, each object shows its printed first-row value.
        w.action(QStringLiteral("gercekVeri"))->setChecked(true);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.view()->shownText({0, i}), printed[i]);
        const QImage values = w.view()->viewport()->grab().toImage();
        // The page as drawn differs inside the debtor's box: another text is there.
        const QRect box = QRect(w.view()->toView(doc.objectRect({0, 0}).topLeft()),
                                w.view()->toView(doc.objectRect({0, 0}).bottomRight()));
        // The pixels inside the debtor's box differ between the two grabs.
        QVERIFY(names.copy(box) != values.copy(box));
        // A change shows at once.
        doc.setSelection({{0, 0}});
        // Editing the text while real data is on is evaluated at once, with the literal prefix
        // kept.
        doc.editObjects(QStringLiteral("metin"),
                        [](Object &o) { o.text = QStringLiteral("Sayın [Fr_Senet.\"BORCLU\"]"); });
        QCOMPARE(w.view()->shownText({0, 0}), QStringLiteral("Sayın Ayşe Yılmaz"));
        w.action(QStringLiteral("gercekVeri"))->setChecked(false);
        QCOMPARE(w.view()->shownText({0, 0}), QStringLiteral("Sayın [Fr_Senet.\"BORCLU\"]"));
        // Off again, the box no longer matches the image taken with values shown.
        QCOMPARE(w.view()->viewport()->grab().toImage().copy(box) == values.copy(box), false);
    }

    // A text that the print would cut off is marked red on the page, with real data or without.
    void overflowingTextIsMarked_data()
    {
        QTest::addColumn<QString>("debtor");
        QTest::addColumn<double>("width"); // mm
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("overflows");
        const QString longName = QStringLiteral("Ayşe Yılmaz Öztürk Karaçalı Şenocak Ünlüoğlu");
        // Width and height in millimetres, word wrap on or off, and whether the print would cut
        // the text off.
        QTest::newRow("sığar") << QStringLiteral("Ayşe Yılmaz") << 50.0 << 5.0 << true << false;
        QTest::newRow("kaydırılınca taşar") << longName << 40.0 << 5.0 << true << true;
        QTest::newRow("kaydırılır, yer var") << longName << 40.0 << 20.0 << true << false;
        QTest::newRow("kaydırmadan taşar") << longName << 40.0 << 20.0 << false << true;
        QTest::newRow("kaydırmadan sığar") << longName << 150.0 << 5.0 << false << false;
    }
    void overflowingTextIsMarked()
    {
        QFETCH(QString, debtor);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, wrap);
        QFETCH(bool, overflows);
        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{debtor}});
        QTemporaryDir dir;
        DesignerWindow w(noteSources(&senet));
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument &doc = *w.document();
        dropField(w, QStringLiteral("BORCLU"), QPointF(30, 30));
        // One named change sets the size and wrap of the dropped memo, which is still selected.
        doc.editObjects(QStringLiteral("boyut"), [&](Object &o) {
            o.width = mmToPx(width);
            o.height = mmToPx(height);
            o.wordWrap = wrap;
        });
        doc.setSelection({});
        QCOMPARE(w.view()->marksOverflow({-1, 0}), overflows);
        // The mark is drawn: red pixels in the box's lower right corner.
        const QImage shown = w.view()->viewport()->grab().toImage();
        const QPoint corner = w.view()->toView(doc.objectRect({-1, 0}).bottomRight());
        int red = 0;
        // A 5 x 5 pixel square just inside the box's bottom-right corner; more than 3 strongly red
        // pixels count as the mark being drawn.
        for (int y = corner.y() - 5; y < corner.y(); ++y)
            for (int x = corner.x() - 5; x < corner.x(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        QCOMPARE(red > 3, overflows);
    }

    // What a loaded template asks for that will not print as designed shows in a note over the
    // page, the whole list as its tip; a template without such things shows none.
    void printWarningsShowInANote_data()
    {
        QTest::addColumn<QString>("file");
        // A fixture that has print warnings, and a new template that has none.
        QTest::newRow("vurgulu form") << QStringLiteral("form.fr3");
        QTest::newRow("yeni şablon") << QString();
    }
    void printWarningsShowInANote()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path =
            file.isEmpty() ? dir.filePath(QStringLiteral("yeni.fr3")) : Fixtures + QLatin1Char('/') + file;
        // The expected warnings come from the loader, and the fixture must have some.
        const QStringList expected = file.isEmpty() ? QStringList() : loadTemplateFile(path).printWarnings;
        QVERIFY(file.isEmpty() || !expected.isEmpty());
        DesignerWindow w(noteSources());
        w.open(path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *note = w.findChild<QLabel *>(QStringLiteral("uyariNotu"));
        QVERIFY(note);
        QCOMPARE(note->isVisible(), !expected.isEmpty());
        // The tooltip is the full list, one warning per line, and the label's text contains each
        // warning.
        QCOMPARE(note->toolTip(), expected.join(QLatin1Char('\n')));
        for (const QString &warning : expected)
            QVERIFY2(note->text().contains(warning), qPrintable(note->text()));
        // The preview opened from the program shows the same note.
        if (file.isEmpty())
            return;
        Report report;
        report.loadFromFile(path);
        QCOMPARE(report.printWarnings(), expected);
        bool seen = false;
        // Runs once the modal preview's event loop is running: it checks the preview's own note,
        // then rejects the preview so showPreview returns. If no preview is active, seen stays
        // false.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
            if (preview) {
                auto *shown = preview->findChild<QLabel *>(QStringLiteral("uyariNotu"));
                seen = shown && shown->isVisible() && shown->toolTip() == expected.join(QLatin1Char('\n'));
                preview->reject();
            }
        });
        MemoryDataSet senet({QStringLiteral("BORCLU")}, {{QStringLiteral("Ayşe")}});
        MemoryDataSet tutar({QStringLiteral("TUTAR")}, {{100.0}});
        report.setDataSet(QStringLiteral("Fr_Senet"), &senet);
        report.setDataSet(QStringLiteral("Fr_Tutar"), &tutar);
        report.setVariableCallback(noteSources().callback);
        // showPreview opens the preview modally over w and must report success.
        QVERIFY(report.showPreview(&w));
        QVERIFY(seen);
    }

    // "Taramayı kağıda sığdır" puts the scan in the paper's corner, as large as the paper holds.
    void scanFittedToThePaper_data()
    {
        QTest::addColumn<QSize>("scanPx");
        QTest::addColumn<double>("width"); // mm on a 210 x 99 paper
        // A scan with the paper's shape fills the 210 mm width. A scan of 1000 x 990 pixels is
        // limited by its height: 99 mm tall makes it 100 mm wide.
        QTest::newRow("senet taraması") << QSize(2100, 990) << 210.0;
        QTest::newRow("dar tarama") << QSize(1000, 990) << 100.0;
    }
    void scanFittedToThePaper()
    {
        QFETCH(QSize, scanPx);
        QFETCH(double, width);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        DesignDocument &doc = *w.document();
        doc.change(QStringLiteral("kağıt"), [](Template &t) {
            t.pages[0].paperWidth = 210;
            t.pages[0].paperHeight = 99;
        });
        QImage scan(scanPx, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        scan.save(&buffer, "PNG");
        doc.setScan(png);
        // A placement away from the corner and smaller than the paper, so the fit has work to do.
        doc.placeScan({12, -7, 150});
        w.action(QStringLiteral("taramaSigdir"))->trigger();
        const ScanPlacement placed = doc.scanPlacement();
        QCOMPARE(QPointF(placed.x, placed.y), QPointF(0, 0));
        QVERIFY2(qAbs(placed.width - width) < 0.01, qPrintable(QString::number(placed.width)));
    }

    // Unmodified, the window closes without asking. Save closes and writes, Discard closes without
    // writing, and Cancel keeps the window open.
    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("değişiklik yok") << false << int(QMessageBox::Discard) << false << true << false;
        QTest::newRow("kaydet") << true << int(QMessageBox::Save) << true << true << true;
        QTest::newRow("kaydetme") << true << int(QMessageBox::Discard) << true << true << false;
        QTest::newRow("vazgeç") << true << int(QMessageBox::Cancel) << true << false << false;
    }

    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        // Adding a page header is the change that makes the document modified.
        if (modified)
            w.action(QStringLiteral("bant_PageHeader"))->trigger();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::StandardButton(answer);
        });
        // closed is emitted only when the window really closes.
        QSignalSpy closed(&w, &DesignerWindow::closed);
        w.close();
        QCOMPARE(shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(shown.first().kind, msg::Kind::Onay);
            // The question is a confirmation offering Save, Discard and Cancel.
            QCOMPARE(shown.first().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        }
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(w.isVisible(), !closes);
        // Never saved behind the user's back; saved whole when asked to.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("a.fr3"))), saved);
        if (saved)
            QCOMPARE(loadTemplateFile(dir.filePath(QStringLiteral("a.fr3"))).tmpl.pages[0].bands.size(), 1);
    }

    // The real box offers the three answers in Turkish; "Vazgeç" keeps the window.
    void closingBoxOffersSaveDiscardCancel()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.show();
        w.action(QStringLiteral("bant_PageHeader"))->trigger();
        QStringList captions;
        // No responder is set, so a real QMessageBox comes up modally. This timer reads its button
        // captions with the ampersands removed, then clicks Cancel.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *b : box->buttons())
                captions.append(b->text().remove(QLatin1Char('&')));
            box->button(QMessageBox::Cancel)->click();
        });
        // close returns false when cancelled, and the file is never written.
        QVERIFY(!w.close());
        captions.sort();
        QCOMPARE(captions, QStringList({QStringLiteral("Kaydet"), QStringLiteral("Kaydetme"),
                                        QString::fromUtf8("Vazgeç")}));
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.fr3"))));
    }

    // "Kaydet" at closing that cannot write keeps the window open with the changes.
    void closingWithAFailedSaveStaysOpen()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        // The yok folder does not exist, so the file cannot be written.
        w.open(dir.filePath(QStringLiteral("yok/a.fr3")));
        w.show();
        w.action(QStringLiteral("bant_PageHeader"))->trigger();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            // Answers Save to the closing question and Ok to anything else, such as the error.
            return s.buttons.testFlag(QMessageBox::Save) ? QMessageBox::Save : QMessageBox::Ok;
        });
        QVERIFY(!w.close());
        // Two messages are shown: the question, then the error from the failed save.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, msg::Kind::Error);
        QVERIFY(w.isVisible());
        QVERIFY(w.document()->isModified());
    }

    void entryPointTellsWhetherSaved_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("kaydedip kapatır") << true;
        QTest::newRow("bakıp kapatır") << false;
    }

    // The template window opens the designer modally on a file and learns whether it was saved.
    void entryPointTellsWhetherSaved()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senet.fr3"));
        const QString copy = dir.filePath(QStringLiteral("kopya.fr3"));
        bool sawModal = false;
        // Runs inside designTemplate's modal loop. It finds the designer, saves and then saves a
        // copy if the row asks, and closes the window.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<DesignerWindow *>(QApplication::activeModalWidget());
            if (!w)
                return;
            sawModal = true;
            if (save) {
                w->document()->addBand(Band::Kind::MasterData);
                QVERIFY(w->save());
                QVERIFY(w->saveAs(copy)); // "Farklı Kaydet": the window goes on with the copy
                QCOMPARE(w->document()->fileName(), copy);
                QVERIFY(w->windowTitle().contains(QStringLiteral("kopya.fr3")));
            }
            w->close();
        });
        // designTemplate returns whether the template was saved; without saving, neither file
        // exists.
        QCOMPARE(designTemplate(nullptr, path, noteSources()), save);
        QVERIFY(sawModal);
        QCOMPARE(QFile::exists(path), save);
        QCOMPARE(QFile::exists(copy), save);
        if (save)
            QCOMPARE(loadTemplateFile(copy).tmpl.pages[0].bands.size(), 1);
    }

    // A failed saveAs keeps the window's file name and unsaved state.
    void failedSaveKeepsTheChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.fr3"));
        DesignerWindow w(noteSources());
        w.open(path);
        w.action(QStringLiteral("bant_MasterData"))->trigger();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        // saveAs to a missing folder fails and shows one error naming the file, while the document
        // keeps its old file name and its unsaved changes.
        QVERIFY(!w.saveAs(dir.filePath(QStringLiteral("yok/b.fr3"))));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, msg::Kind::Error);
        QVERIFY(shown.first().text.contains(QStringLiteral("b.fr3")));
        QCOMPARE(w.document()->fileName(), path);
        QVERIFY(w.document()->isModified());
        QVERIFY(!w.savedOnce());
    }

    // A template whose PaperWidth is not a number is refused, and the file is left alone.
    void damagedTemplateIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bozuk.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<TfrxReport><TfrxReportPage PaperWidth=\"abc\"/></TfrxReport>");
        f.close();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        // designTemplate refuses the file with one message naming it, and leaves its bytes
        // untouched.
        QVERIFY(!designTemplate(nullptr, path, noteSources()));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().text.contains(QStringLiteral("bozuk.fr3")));
        QCOMPARE(readAll(path), QByteArray("<TfrxReport><TfrxReportPage PaperWidth=\"abc\"/></TfrxReport>"));
    }

    // The grid, snapping and zoom go to the engine's settings file when the designer closes and are
    // back the next time it opens.
    void settingsFileKeepsGridSnapAndZoom_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<double>("zoom");
        // The rows cover grid off with 150%, grid on with 75%, and snapping on with 200%.
        QTest::newRow("ızgarasız, yapışmasız, %150") << false << false << 1.5;
        QTest::newRow("ızgaralı, yapışmasız, %75") << true << false << 0.75;
        QTest::newRow("ızgarasız, yapışan, %200") << false << true << 2.0;
    }
    void settingsFileKeepsGridSnapAndZoom()
    {
        QFETCH(bool, grid);
        QFETCH(bool, snap);
        QFETCH(double, zoom);
        QTemporaryDir dir;
        DesignerSources sources = noteSources();
        sources.settingsFile = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        {
            DesignerWindow w(sources);
            w.open(dir.filePath(QStringLiteral("a.fr3")));
            w.show();
            w.action(QStringLiteral("izgara"))->setChecked(grid);
            w.action(QStringLiteral("yapis"))->setChecked(snap);
            w.view()->setZoom(zoom);
            // Closing succeeds and writes the grid, snap and zoom settings to the settings file.
            QVERIFY(w.close());
        }
        // A second window reading the same file comes back with the same three settings.
        DesignerWindow again(sources);
        again.open(dir.filePath(QStringLiteral("a.fr3")));
        QCOMPARE(again.view()->showGrid(), grid);
        QCOMPARE(again.view()->snap(), snap);
        QCOMPARE(again.view()->zoom(), zoom);
    }

    // Opened by the program, the designer shows the whole width of the paper, unless the settings
    // file kept a zoom the user chose.
    void opensAtPageWidthUnlessAZoomWasKept_data()
    {
        QTest::addColumn<QString>("kept"); // the settings file's zoom entry; empty: none
        QTest::addColumn<double>("paperWidth");
        QTest::newRow("A4, ayarsız") << QString() << 210.0;
        QTest::newRow("geniş kağıt, ayarsız") << QString() << 297.0;
        // A kept zoom entry of 150 means a zoom of 1.5.
        QTest::newRow("saklı yakınlık") << QStringLiteral("150") << 210.0;
    }
    void opensAtPageWidthUnlessAZoomWasKept()
    {
        QFETCH(QString, kept);
        QFETCH(double, paperWidth);
        QTemporaryDir dir;
        DesignerSources sources = noteSources();
        sources.settingsFile = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        // A section and key written by hand, in UTF-8 with CRLF line ends.
        if (!kept.isEmpty()) {
            QFile ini(sources.settingsFile);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[Tasarımcı]\r\nYakınlık=%1\r\n").arg(kept).toUtf8());
        }
        DesignerWindow w(sources);
        w.open(dir.filePath(QStringLiteral("a.fr3")));
        w.document()->change(QStringLiteral("kağıt"),
                             [&](Template &t) { t.pages[0].paperWidth = paperWidth; });
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // fitPageWidthUnlessKept is the call made after opening; with a kept zoom it leaves that
        // zoom in place.
        w.fitPageWidthUnlessKept();
        if (!kept.isEmpty()) {
            QCOMPARE(w.view()->zoom(), kept.toDouble() / 100);
            return;
        }
        // The paper's edges in viewport pixels must both lie inside the viewport, with the paper
        // taking more than 80% of its width.
        const int left = w.view()->toView(QPointF(0, 0)).x();
        const int right = w.view()->toView(QPointF(paperWidth, 0)).x();
        const int width = w.view()->viewport()->width();
        QVERIFY2(left >= 0 && right <= width && right - left > width * 0.8,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(left).arg(right).arg(width)));
    }

    // The designer's preview is named after the template, so that its exports propose that name.
    void previewIsNamedAfterTheTemplate()
    {
        QTemporaryDir dir;
        DesignerWindow w(noteSources());
        w.open(dir.filePath(QStringLiteral("Senet Doviz.fr3")));
        QString title;
        // Reads the modal preview's title, then accepts the preview so preview returns.
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget())) {
                title = preview->windowTitle();
                preview->accept();
            }
        });
        w.preview();
        // The title is "Önizleme - " followed by the file name without .fr3.
        QCOMPARE(title, QString::fromUtf8("Önizleme - Senet Doviz"));
    }

    // The designer opens inside the screen's work area and comes back where the user left it.
    void windowFitsTheScreenAndKeepsItsPlace()
    {
        QTemporaryDir dir;
        DesignerSources sources = noteSources();
        sources.settingsFile = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        // The available geometry leaves out the screen's task bars.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QRect left;
        {
            DesignerWindow w(sources);
            w.open(dir.filePath(QStringLiteral("a.fr3")));
            // Smaller than it opened, yet no smaller than its docks allow.
            left =
                QRect(work.topLeft() + QPoint(30, 20),
                      QSize(work.width() * 7 / 10, work.height() * 7 / 10).expandedTo(w.minimumSizeHint()));
            // The window must open wholly inside the work area.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY2(work.contains(QRect(w.pos(), w.size())),
                     qPrintable(QStringLiteral("%1x%2 on a %3x%4 screen")
                                    .arg(w.width())
                                    .arg(w.height())
                                    .arg(work.width())
                                    .arg(work.height())));
            // Resized and moved to a rectangle 70% of the work area, 30, 20 from its corner;
            // closing stores that rectangle.
            w.resize(left.size());
            w.move(left.topLeft());
            QVERIFY(w.close());
        }
        DesignerWindow again(sources);
        again.open(dir.filePath(QStringLiteral("a.fr3")));
        // The next window reopens at exactly that rectangle.
        QCOMPARE(QRect(again.pos(), again.size()), left);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every slot. The moc include
// supplies the meta object for this class, which is defined in a .cpp file.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
