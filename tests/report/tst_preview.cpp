/*
 * Qt Test suite for the report preview window, its placement and zoom helpers, export naming, mail
 * hand-off and `Report::showPreview`. Most cases build pages with the `pages` helper, construct a
 * `PreviewWindow`, show it, and find its widgets by type or object name. They then drive those
 * widgets with key, mouse and wheel events and compare the window's state. Message boxes are
 * captured through `msg::setResponder`, and `cleanup` clears it after each test. Where
 * `showPreview` blocks in a modal loop, a zero-delay timer queued before the call inspects and
 * closes the modal window from inside that loop.
 */
#include "config/errors.h"
#include "config/inifile.h"
#include "report/preview.h"
#include "report/report.h"
#include "report/windowplace.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace report;

namespace {

// Builds one 210 by 297 page per text, each holding two items: a fixed heading at item index 0
// near the top and the given text at item index 1 lower down. An empty list gives no pages.
QList<PreparedPage> pages(const QStringList &texts)
{
    QList<PreparedPage> out;
    for (const QString &t : texts) {
        PreparedPage p;
        p.size = QSizeF(210, 297);
        PreparedItem a;
        a.text = QStringLiteral("Başlık");
        a.rect = QRectF(10, 10, 100, 10);
        PreparedItem b;
        b.text = t;
        b.rect = QRectF(10, 200, 100, 10);
        // The item order is relied on by `findGoesThroughThePages`, which expects a match on the
        // text to be item 1 and a match on the heading to be item 0.
        p.items = {a, b};
        out.append(p);
    }
    return out;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; the responders set below capture locals of their test by
    // reference, so leaving one installed would let a later message box write into a finished
    // test's stack.
    void cleanup() { msg::setResponder(nullptr); }

    // Page setting clamps to the valid range, and the fitted zoom modes are recomputed from the
    // window size.
    void navigationAndZoom()
    {
        PreviewWindow w(pages({QStringLiteral("bir"), QStringLiteral("iki"), QStringLiteral("üç")}));
        w.resize(800, 900);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w)); // the page keys are window shortcuts
        QCOMPARE(w.pageCount(), 3);
        w.setCurrentPage(2);
        QCOMPARE(w.currentPage(), 2);
        // With three pages the last index is 2, so 7 clamps down to 2 and -1 clamps up to 0.
        w.setCurrentPage(7);
        QCOMPARE(w.currentPage(), 2);
        w.setCurrentPage(-1);
        QCOMPARE(w.currentPage(), 0);

        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentPage(), 1);
        QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 2);

        // Fixed mode takes the given factor as is; the fit modes below ignore the factor and
        // compute one from the window.
        w.setZoom(PreviewWindow::Zoom::Fixed, 1.0);
        QCOMPARE(w.zoomFactor(), 1.0);
        w.setZoom(PreviewWindow::Zoom::WholePage);
        const double whole = w.zoomFactor();
        w.setZoom(PreviewWindow::Zoom::PageWidth);
        const double width = w.zoomFactor();
        // For a tall page in an 800 by 900 window, fitting the whole page needs a smaller factor
        // than fitting only its width.
        QVERIFY2(whole < width, qPrintable(QStringLiteral("%1 %2").arg(whole).arg(width)));
        w.resize(400, 900);
        // Lets the resize event reach the window before the zoom is read, since page-width mode is
        // recalculated from the new width.
        QCoreApplication::processEvents();
        QVERIFY(w.zoomFactor() < width); // page width follows the window

        // The captions are Turkish.
        QStringList captions;
        // `findChild` returns the first tool bar found, so this assumes the window has a single
        // one holding these commands.
        for (QAction *a : w.findChild<QToolBar *>()->actions())
            captions.append(a->text());
        for (const char *c : {"Yazdır", "Önceki", "Sonraki", "Bul", "Kapat"})
            QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
    }

    // A preview opens with the page filling the width of its window, whatever the page's shape.
    void opensFittedToThePageWidth_data()
    {
        // Covers a portrait page, a short wide page and a landscape page in a narrow window, so
        // the fit is checked against width in each shape.
        QTest::addColumn<QSizeF>("pageSize");
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("A4 dikey") << QSizeF(210, 297) << QSize(900, 700);
        QTest::newRow("senet 210x99") << QSizeF(210, 99) << QSize(1200, 700);
        QTest::newRow("A4 yatay, dar pencere") << QSizeF(297, 210) << QSize(500, 700);
    }
    void opensFittedToThePageWidth()
    {
        QFETCH(QSizeF, pageSize);
        QFETCH(QSize, windowSize);
        QList<PreparedPage> list = pages({QStringLiteral("bir")});
        list[0].size = pageSize;
        PreviewWindow w(list);
        w.resize(windowSize);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        auto *scroll = w.findChild<QScrollArea *>();
        const int viewport = scroll->viewport()->width();
        const int page = scroll->widget()->width();
        // The page may be up to 60 px narrower than the viewport; for a viewport of 880 px any
        // page width from 820 to 880 passes.
        QVERIFY2(page <= viewport && page >= viewport - 60,
                 qPrintable(QStringLiteral("page %1 px in a viewport of %2 px").arg(page).arg(viewport)));
        // The zoom box must show the page-width caption, proving the window opened in that mode
        // rather than at a fixed factor.
        QCOMPARE(w.findChild<QComboBox *>()->currentText(), QString::fromUtf8("Sayfa genişliği"));
    }

    // Where a window opens: shrunk to the work area less a frame, centred, or where it was left.
    void placeWindowFitsTheWorkArea_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QRect>("expected");
        // With no remembered rectangle the height is capped at the work height less 40 (740 to
        // 700) and the window centred. The expected positions match a frame allowance of 16 px
        // across and 40 down: x = (1366 - 916) / 2 = 225, y = (740 - 740) / 2 = 0.
        QTest::newRow("1366x768, önizleme")
            << QRect(0, 0, 1366, 740) << QSize(900, 1000) << QRect() << QRect(225, 0, 900, 700);
        // Fits unshrunk; centring with the same allowance gives x = (1600 - 1296) / 2 = 152 and y
        // = (1000 - 900) / 2 = 50.
        QTest::newRow("1600x1000, tasarımcı")
            << QRect(0, 0, 1600, 1000) << QSize(1280, 860) << QRect() << QRect(152, 50, 1280, 860);
        // A remembered rectangle that lies fully inside the work area is returned unchanged.
        QTest::newRow("hatırlanan yer") << QRect(0, 0, 1600, 1000) << QSize(1280, 860)
                                        << QRect(100, 80, 700, 500) << QRect(100, 80, 700, 500);
        // A remembered rectangle larger than the work area shrinks to 1366 - 16 = 1350 by 740 - 40
        // = 700 and moves to the work area's top-left, which here starts at y 28.
        QTest::newRow("küçülen ekran") << QRect(0, 28, 1366, 740) << QSize(1280, 860)
                                       << QRect(300, 200, 1500, 900) << QRect(0, 28, 1350, 700);
        // The remembered size is kept but the position is pulled inside: x = 1366 - 600 - 16 =
        // 750, and y -300 is raised to the top edge 0.
        QTest::newRow("ekran dışında kalan") << QRect(0, 0, 1366, 768) << QSize(1280, 860)
                                             << QRect(2500, -300, 600, 400) << QRect(750, 0, 600, 400);
    }
    void placeWindowFitsTheWorkArea()
    {
        QFETCH(QRect, workArea);
        QFETCH(QSize, preferred);
        QFETCH(QRect, remembered);
        QFETCH(QRect, expected);
        // `placeWindow` is tested as a pure function; a null `QRect` stands for no remembered
        // place.
        QCOMPARE(placeWindow(workArea, preferred, remembered), expected);
    }

    // The preview opens inside the screen's work area and comes back where the user left it.
    void previewFitsTheScreenAndKeepsItsPlace()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Rapor_Ayar.ini"));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // A half-size rectangle offset from the work area's corner, well inside it, so placement
        // on reopening should keep it exactly.
        const QRect left(work.topLeft() + QPoint(40, 10), QSize(work.width() / 2, work.height() / 2));
        {
            PreviewWindow w(pages({QStringLiteral("bir")}));
            w.setSettingsFile(ini);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(work.contains(QRect(w.pos(), w.size())));
            w.resize(left.size());
            w.move(left.topLeft());
            w.setZoom(PreviewWindow::Zoom::Fixed, 1.25);
            // The block then ends, destroying `w` before the second window is built, so the place
            // and zoom must already be in the ini file for the second window to find them.
            w.accept();
        }
        PreviewWindow again(pages({QStringLiteral("bir")}));
        again.setSettingsFile(ini);
        // `again` is never shown, so the place and zoom are applied by `setSettingsFile` itself.
        QCOMPARE(QRect(again.pos(), again.size()), left);
        QCOMPARE(again.zoomFactor(), 1.25);
    }

    // A zoom typed in the box and pressed Enter on applies; one the box cannot take leaves the zoom.
    void typedZoomApplies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected"); // 0: the zoom before stays
        QTest::newRow("250") << QStringLiteral("250") << 2.5;
        // A leading percent sign, a trailing one after a space and a comma as decimal mark are all
        // accepted; 5000 is out of range and letters do not parse.
        QTest::newRow("%250") << QStringLiteral("%250") << 2.5;
        QTest::newRow("80 %") << QStringLiteral("80 %") << 0.8;
        QTest::newRow("62,5") << QStringLiteral("62,5") << 0.625;
        QTest::newRow("çok büyük") << QStringLiteral("5000") << 0.0;
        QTest::newRow("yazı") << QStringLiteral("yuz") << 0.0;
    }
    void typedZoomApplies()
    {
        QFETCH(QString, typed);
        QFETCH(double, expected);
        PreviewWindow w(pages({QStringLiteral("bir")}));
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setZoom(PreviewWindow::Zoom::Fixed, 1.0);
        auto *box = w.findChild<QComboBox *>();
        // Selecting the existing text first makes the typed characters replace it instead of being
        // appended.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // A rejected entry leaves the factor at the 1.0 set above.
        QCOMPARE(w.zoomFactor(), expected == 0 ? 1.0 : expected);
        // After Enter, the box is rewritten in its own form, a percent sign followed by `zoomText`
        // of the factor, whatever was typed.
        QCOMPARE(box->currentText(), QStringLiteral("%") + zoomText(w.zoomFactor()));
        // The displayed text parses back to exactly the current factor, so the text and
        // `parseZoom` round-trip.
        QCOMPARE(parseZoom(box->currentText()), std::optional<double>(w.zoomFactor()));
    }

    // Ctrl with the wheel or with + and - steps the zoom; the wheel alone still scrolls.
    void ctrlWheelAndKeysZoom()
    {
        PreviewWindow w(pages({QStringLiteral("bir")}));
        w.resize(800, 600);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.setZoom(PreviewWindow::Zoom::Fixed, 1.0);
        QWidget *viewport = w.findChild<QScrollArea *>()->viewport();
        // Builds a synthetic wheel event with vertical angle delta `dy`, where 120 is one notch,
        // and sends it straight to the viewport without going through the window system.
        const auto wheel = [&](int dy, Qt::KeyboardModifiers mods) {
            const QPointF at(100, 100);
            QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &e);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(w.zoomFactor(), nextZoom(1.0, +1));
        QVERIFY(w.zoomFactor() > 1.0);
        // From one step above 1.0, two steps down land one step below 1.0, so `nextZoom` steps
        // pass through 1.0 in both directions.
        wheel(-120, Qt::ControlModifier);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(w.zoomFactor(), nextZoom(1.0, -1));
        QVERIFY(w.zoomFactor() < 1.0);
        // Without Ctrl the wheel must not change the zoom.
        wheel(-120, Qt::NoModifier);
        QCOMPARE(w.zoomFactor(), nextZoom(1.0, -1));
        // Key shortcuts go to the window, which is why it was activated above; one step up from
        // below 1.0 returns to exactly 1.0.
        QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.zoomFactor(), 1.0);
        QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.zoomFactor(), nextZoom(1.0, -1));
    }

    // Small pages beside the page: one for each, drawn, and a click on one goes to its page.
    void thumbnailsBesideThePage()
    {
        PreviewWindow w(pages({QStringLiteral("bir"), QStringLiteral("iki"), QStringLiteral("üç")}));
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The thumbnail list is found by its object name.
        auto *thumbs = w.findChild<QListWidget *>(QStringLiteral("sayfalar"));
        QVERIFY(thumbs && thumbs->isVisible());
        QCOMPARE(thumbs->count(), 3);
        // Polls until the last thumbnail has an icon, since the icons are not all present as soon
        // as the window is exposed.
        QTRY_VERIFY(!thumbs->item(2)->icon().isNull());
        QList<QImage> images;
        for (int i = 0; i < 3; ++i) {
            images.append(thumbs->item(i)->icon().pixmap(thumbs->iconSize()).toImage());
            QCOMPARE(thumbs->item(i)->text(), QString::number(i + 1));
        }
        // The pages differ only in their second text, so differing icons show each is drawn from
        // its own page.
        QVERIFY(images[0] != images[1]); // each shows its own page
        QCOMPARE(thumbs->currentRow(), 0);
        // Clicking the centre of the third item's rectangle must select page index 2;
        // `setCurrentPage` must then move the list's selection the other way.
        QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {},
                          thumbs->visualItemRect(thumbs->item(2)).center());
        QCOMPARE(w.currentPage(), 2);
        w.setCurrentPage(1);
        QCOMPARE(thumbs->currentRow(), 1);

        PreviewWindow single(pages({QStringLiteral("tek")}));
        single.show();
        QVERIFY(QTest::qWaitForWindowExposed(&single));
        // With one page the thumbnail list is hidden.
        QVERIFY(!single.findChild<QListWidget *>(QStringLiteral("sayfalar"))->isVisible());
    }

    // The scanned form shows under the page at a switch, with a note that it does not print; no
    // export carries it.
    void scanShownOnScreenOnly_data()
    {
        QTest::addColumn<bool>("printed"); // the template prints the scan
        QTest::newRow("yazdırılmayan tarama") << false;
        QTest::newRow("yazdırılan tarama") << true;
    }
    void scanShownOnScreenOnly()
    {
        QFETCH(bool, printed);
        QList<PreparedPage> list = pages({QStringLiteral("bir")});
        // A solid red scan, so the colour test in `scanShows` can tell it from the white page.
        QImage scan(210, 297, QImage::Format_RGB32);
        scan.fill(QColor(200, 40, 40));
        list[0].background = scan;
        list[0].printBackground = printed;
        PreviewWindow w(list);
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAction *toggle = w.findChild<QAction *>(QStringLiteral("taramaGoster"));
        QVERIFY(toggle);
        // The switch and its note are visible only when the scan would not be printed.
        QCOMPARE(toggle->isVisible(), !printed);
        auto *note = w.findChild<QLabel *>(QStringLiteral("taramaNotu"));
        QVERIFY(note);
        QCOMPARE(note->isVisible(), !printed);
        // The note's wording is checked whether or not it is visible.
        QVERIFY(note->text().contains(QStringLiteral("yazdırılmaz")));
        QWidget *page = w.findChild<QScrollArea *>()->widget();
        const auto scanShows = [&] {
            const QImage shot = page->grab().toImage();
            const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 3); // no text there
            // Red well above 150 with green below 100 counts as the scan showing through.
            return c.red() > 150 && c.green() < 100;
        };
        // The scan is shown by default when a page has one.
        QVERIFY(w.showsScan());
        QVERIFY(scanShows());
        toggle->setChecked(false);
        QCOMPARE(scanShows(), printed); // a scan that prints always shows
        toggle->setChecked(true);
        QVERIFY(scanShows());

        QTemporaryDir dir;
        // `exportTo` returns the path it wrote, which may differ from the one given.
        const QString png = w.exportTo(ExportFormat::Png, dir.filePath(QStringLiteral("sayfa.png")));
        QImage exported(png);
        if (exported.isNull()) // more pages than one come as numbered files
            exported = QImage(dir.filePath(QStringLiteral("sayfa_1.png")));
        QVERIFY(!exported.isNull());
        const QColor c = exported.pixelColor(exported.width() / 2, exported.height() / 3);
        // Near-white at the same point shows the scan is left out of the export even when the
        // template prints it.
        QVERIFY2(c.red() > 240 && c.green() > 240, qPrintable(c.name()));
    }

    // The note over the preview names the first few things that will not print as designed and
    // how many more there are; without them there is no note.
    void warningNote_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("listed"); // lines of the note that name a warning
        QTest::addColumn<bool>("more");  // says how many more there are
        QTest::newRow("yok") << 0 << 0 << false;
        QTest::newRow("bir") << 1 << 1 << false;
        QTest::newRow("üç") << 3 << 3 << false;
        // Seven warnings: three are named in the note and it says 7 - 3 = 4 more.
        QTest::newRow("yedi") << 7 << 3 << true;
    }
    void warningNote()
    {
        QFETCH(int, count);
        QFETCH(int, listed);
        QFETCH(bool, more);
        QStringList warnings;
        for (int i = 0; i < count; ++i)
            warnings.append(
                QStringLiteral("Satır %1: TfrxMemoView içindeki Highlight uygulanmıyor.").arg(10 + i));
        PreviewWindow w(pages({QStringLiteral("bir")}));
        w.setWarnings(warnings);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *note = w.findChild<QLabel *>(QStringLiteral("uyariNotu"));
        QVERIFY(note);
        QCOMPARE(note->isVisible(), count > 0);
        // The tooltip carries every warning, one per line, however many the note itself names.
        QCOMPARE(note->toolTip(), warnings.join(QLatin1Char('\n')));
        int named = 0;
        for (const QString &warning : warnings)
            named += note->text().contains(warning);
        QCOMPARE(named, listed);
        QCOMPARE(note->text().contains(QStringLiteral("%1 tane daha").arg(count - listed)), more);
        if (count > 0)
            QVERIFY(note->text().contains(QString::number(count)));
    }

    // Every command of the tool bar is in sight at the preview's own width, none behind an
    // overflow arrow, the scan's switch included (it stands in its note).
    void toolBarFitsThePreviewsWidth()
    {
        QList<PreparedPage> list = pages({QStringLiteral("bir"), QStringLiteral("iki")});
        // The tiny gray scan is enough to give the page a scan and so bring up the scan switch.
        QImage scan(21, 29, QImage::Format_RGB32);
        scan.fill(Qt::gray);
        list[0].background = scan;
        PreviewWindow w(list);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *bar = w.findChild<QToolBar *>();
        QVERIFY(bar);
        // The tool bar's preferred width must fit in 900 px so no command overflows.
        QVERIFY2(bar->sizeHint().width() <= 900,
                 qPrintable(QStringLiteral("%1 px").arg(bar->sizeHint().width())));
        QVERIFY(w.findChild<QAction *>(QStringLiteral("taramaGoster"))->isVisible());
        // The switch is visible but not one of the tool bar's actions.
        QVERIFY(!bar->actions().contains(w.findChild<QAction *>(QStringLiteral("taramaGoster"))));
    }

    // A name typed without the format's extension gets it; the file is written under that name.
    void exportAddsTheExtension_data()
    {
        QTest::addColumn<int>("format"); // ExportFormat
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The format's extension is added only when missing. The check ignores case (`.PDF`
        // stays), a different suffix such as `.2026` gets `.pdf` appended, and `.jpeg` counts as a
        // JPEG extension.
        QTest::newRow("pdf eksik") << int(ExportFormat::Pdf) << QStringLiteral("senet_out")
                                   << QStringLiteral("senet_out.pdf");
        QTest::newRow("pdf büyük harf")
            << int(ExportFormat::Pdf) << QStringLiteral("senet.PDF") << QStringLiteral("senet.PDF");
        QTest::newRow("noktalı ad") << int(ExportFormat::Pdf) << QStringLiteral("senet.2026")
                                    << QStringLiteral("senet.2026.pdf");
        QTest::newRow("csv eksik") << int(ExportFormat::Csv) << QStringLiteral("liste")
                                   << QStringLiteral("liste.csv");
        QTest::newRow("jpeg yazılmış")
            << int(ExportFormat::Jpeg) << QStringLiteral("resim.jpeg") << QStringLiteral("resim.jpeg");
    }
    void exportAddsTheExtension()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        PreviewWindow w(pages({QStringLiteral("bir")}));
        // The returned path is the final name, extension included.
        QCOMPARE(w.exportTo(ExportFormat(format), dir.filePath(typed)), dir.filePath(written));
        QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
        // Exactly one file exists, so nothing was also written under the name as typed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    }

    void exportProposesTheDocumentName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("proposed");
        // With no remembered folder the proposal is the bare document name plus extension. With a
        // folder, the two are joined with a slash.
        QTest::newRow("klasörsüz") << QString() << QStringLiteral("Senet") << int(ExportFormat::Pdf)
                                   << QStringLiteral("Senet.pdf");
        QTest::newRow("son klasör") << QStringLiteral("/home/a/Belgeler") << QStringLiteral("Senet Doviz")
                                    << int(ExportFormat::Png)
                                    << QStringLiteral("/home/a/Belgeler/Senet Doviz.png");
    }
    void exportProposesTheDocumentName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, document);
        QFETCH(int, format);
        QFETCH(QString, proposed);
        QCOMPARE(proposedExportPath(folder, document, ExportFormat(format)), proposed);
    }

    // Without any printer, printing and the calibration page say so and how to add one.
    // "E-posta ile gönder" writes the pages as a PDF named after the document (without the letters
    // a file name cannot hold) and hands it to the mail program; without one the user is told.
    void mailSendsThePdfToTheMailProgram()
    {
        QTemporaryDir dir;
        const QString seen = dir.filePath(QStringLiteral("arguments"));
        QFile script(dir.filePath(QStringLiteral("xdg-email")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The fake `xdg-email` writes its arguments one per line to a temporary file and then
        // renames it. The test therefore sees the arguments file only once it is complete.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + seen.toUtf8() + ".tmp\"\nmv \"" +
                     seen.toUtf8() + ".tmp\" \"" + seen.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Putting the temporary folder first in `PATH` makes the preview run this script instead
        // of any installed one.
        qputenv("PATH", dir.path().toUtf8() + ':' + path);

        PreviewWindow w(pages({QStringLiteral("bir"), QStringLiteral("iki")}));
        // The colon and slash must be replaced, as checked below: "Senet: Ayşe/1" becomes "Senet_
        // Ayşe_1".
        w.setDocumentName(QStringLiteral("Senet: Ayşe/1"));
        w.show();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        QAction *mail = nullptr;
        // The mail command is found by its caption inside the menu of a tool button.
        for (QToolButton *b : w.findChildren<QToolButton *>()) {
            if (b->menu()) {
                for (QAction *a : b->menu()->actions())
                    if (a->text() == QString::fromUtf8("E-posta ile gönder"))
                        mail = a;
            }
        }
        QVERIFY(mail);
        mail->trigger();
        // Success shows no message; on failure the first message's text is printed.
        QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown[0].text));
        // The script runs as a separate process, so the file is polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), 10000);
        QFile args(seen);
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList given = QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Of the five arguments, position 2 is the cleaned document name, position 3 is `--attach`
        // and position 4 is the PDF's path.
        QCOMPARE(given.size(), 5);
        QCOMPARE(given[2], QString::fromUtf8("Senet_ Ayşe_1"));
        QCOMPARE(given[3], QStringLiteral("--attach"));
        const QFileInfo pdf(given[4]);
        QCOMPARE(pdf.fileName(), QString::fromUtf8("Senet_ Ayşe_1.pdf"));
        QVERIFY(pdf.absolutePath().contains(QStringLiteral("pagrimo-eposta-")));
        QFile file(pdf.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The attachment starts with the PDF signature, so it really is a PDF.
        QVERIFY(file.read(5) == "%PDF-");
        QDir(pdf.absolutePath()).removeRecursively();

        // `PATH` points at a folder that was never created, so `xdg-email` cannot be found.
        qputenv("PATH", dir.filePath(QStringLiteral("bos")).toUtf8());
        mail->trigger();
        // `PATH` is restored before the checks, because a failing `QCOMPARE` returns at once and
        // would leave it broken for later tests.
        qputenv("PATH", path);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("xdg-email")));
    }

    void noPrinterSaysHowToAddOne_data()
    {
        QTest::addColumn<QString>("command"); // the tool bar's or the calibration window's
        QTest::newRow("Yazdır") << QString::fromUtf8("Yazdır");
        QTest::newRow("Ayar Sayfası Yazdır") << QString::fromUtf8("Ayar Sayfası Yazdır");
    }
    void noPrinterSaysHowToAddOne()
    {
        QFETCH(QString, command);
        // The expected message can only appear on a machine without printers.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer; the case is for one without");
        PreviewWindow w(pages({QStringLiteral("bir")}));
        w.show();
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        // Returns the tool bar action with the given caption, or null if none matches.
        const auto toolAction = [&](const QString &text) {
            for (QAction *a : w.findChild<QToolBar *>()->actions())
                if (a->text() == text)
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        if (command == QString::fromUtf8("Yazdır")) {
            toolAction(command)->trigger();
        } else {
            // The calibration command sits in a modal dialog whose own event loop blocks
            // `trigger()`. A zero-delay timer queued first runs inside that loop, clicks the
            // button with the command's caption and closes the dialog.
            QTimer::singleShot(0, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                QVERIFY(dialog && dialog != &w);
                for (auto *b : dialog->findChildren<QPushButton *>())
                    if (b->text() == command)
                        b->click();
                dialog->close();
            });
            toolAction(QString::fromUtf8("Yazıcı Ayarı"))->trigger();
        }
        // Exactly one message, and it is the shared no-printer text.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, noPrinterText());
        QVERIFY(shown[0].text.contains(QString::fromUtf8("kurulu yazıcı yok")));
    }

    void findGoesThroughThePages()
    {
        PreviewWindow w(pages({QStringLiteral("Ali"), QString::fromUtf8("IŞIK"), QStringLiteral("Veli")}));
        // The search folds case the Turkish way, so lower "ışık" matches upper "IŞIK" on page 1,
        // item 1.
        QVERIFY(w.findNext(QString::fromUtf8("ışık"))); // Turkish case folding: I and ı
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(w.highlightedItem(), 1);
        // The search continues forward from the current hit. Page 1's heading, at item 0 before
        // the hit, is passed over, and the next match is page 2's heading.
        QVERIFY(w.findNext(QString::fromUtf8("başlık")));
        QCOMPARE(w.currentPage(), 2);
        QCOMPARE(w.highlightedItem(), 0);
        // A failed search clears the highlight to -1.
        QVERIFY(!w.findNext(QStringLiteral("yok")));
        QCOMPARE(w.highlightedItem(), -1);
    }

    // An error during preparation shows the error list and opens no preview.
    void errorShowsTheListAndNoPreview()
    {
        // A one-band template whose only object reads a variable, with a callback that throws, so
        // preparing the report fails.
        Template t = Template::makeDefault();
        Band b;
        b.kind = Band::Kind::ReportTitle;
        b.height = 20;
        Object o;
        o.name = QStringLiteral("Yazi");
        o.text = QStringLiteral("[Senet_Yazi]");
        b.objects.append(o);
        t.pages[0].bands.append(b);
        Report r;
        r.setTemplate(t);
        r.setVariableCallback([](const QString &) -> std::optional<QVariant> {
            throw AppError(QString::fromUtf8("Tutar yazıya çevrilemedi."));
        });
        QList<msg::Shown> shown;
        msg::setResponder([&](const msg::Shown &s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        bool previewOpened = false;
        // If a preview opens despite the error, this records it and closes it so the test cannot
        // hang in its modal loop.
        QTimer::singleShot(0, [&] {
            if (auto *modal = QApplication::activeModalWidget()) {
                previewOpened = true;
                modal->close();
            }
        });
        const bool shownPreview = r.showPreview();
        QCoreApplication::processEvents(); // the guard above runs now, finding no window
        QVERIFY(!shownPreview);
        QVERIFY(!previewOpened);
        QCOMPARE(shown.size(), 1);
        // The single message is the error heading followed by a line naming the object and the
        // thrown text.
        QCOMPARE(shown[0].text,
                 Report::errorHeading() + QString::fromUtf8("\nYazi: Tutar yazıya çevrilemedi."));
    }

    // A template file that is not there gives an empty preview, without a message.
    void missingTemplateGivesAnEmptyPreview()
    {
        QTemporaryDir dir;
        Report r;
        // Loading a file that does not exist must not stop `showPreview` below from opening.
        r.loadFromFile(dir.filePath(QStringLiteral("silinmis.fr3")));
        int shownBoxes = 0;
        msg::setResponder([&](const msg::Shown &) {
            ++shownBoxes;
            return QMessageBox::Ok;
        });
        int seenPages = -1;
        QTimer::singleShot(0, [&] {
            // Runs inside the preview's modal loop: it records the page count, checks that search
            // finds nothing and accepts the preview so `showPreview` returns.
            if (auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget())) {
                seenPages = preview->pageCount();
                QVERIFY(!preview->findNext(QStringLiteral("x")));
                preview->accept();
            }
        });
        // Opening an empty preview still counts as shown.
        QVERIFY(r.showPreview());
        QCOMPARE(seenPages, 0);
        QCOMPARE(shownBoxes, 0);
    }

    void previewOpensOnAPreparedReport()
    {
        // A template with one title band holding a plain text object, which prepares to exactly
        // one page.
        Template t = Template::makeDefault();
        Band b;
        b.kind = Band::Kind::ReportTitle;
        b.height = 20;
        Object o;
        o.text = QStringLiteral("Merhaba");
        b.objects.append(o);
        t.pages[0].bands.append(b);
        Report r;
        r.setTemplate(t);
        int seenPages = -1;
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget())) {
                seenPages = preview->pageCount();
                QTemporaryDir dir;
                // The export runs while the preview is still open as a modal window.
                preview->exportTo(ExportFormat::Pdf, dir.filePath(QStringLiteral("p.pdf")));
                QVERIFY(QFileInfo(dir.filePath(QStringLiteral("p.pdf"))).size() > 0);
                preview->accept();
            }
        });
        QVERIFY(r.showPreview());
        QCOMPARE(seenPages, 1);
    }

    // The zoom and the folder of the last export go to the engine's settings file and come back in
    // the next preview.
    void settingsFileKeepsZoomAndExportFolder_data()
    {
        QTest::addColumn<int>("mode"); // PreviewWindow::Zoom
        QTest::addColumn<double>("factor");
        QTest::newRow("%150") << int(PreviewWindow::Zoom::Fixed) << 1.5;
        // For the fit modes the factor is ignored; `shown` records whatever factor the window
        // computed.
        QTest::newRow("sayfa genişliği") << int(PreviewWindow::Zoom::PageWidth) << 0.0;
        QTest::newRow("tüm sayfa") << int(PreviewWindow::Zoom::WholePage) << 0.0;
    }
    void settingsFileKeepsZoomAndExportFolder()
    {
        QFETCH(int, mode);
        QFETCH(double, factor);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Ayarlar/Rapor_Ayar.ini"));
        // The folder the settings file lives in is made first.
        QDir().mkpath(dir.filePath(QStringLiteral("Ayarlar")));
        const QString exports = dir.filePath(QString::fromUtf8("Dışa aktarılanlar"));
        QDir().mkpath(exports);
        double shown = 0;
        {
            PreviewWindow w(pages({QStringLiteral("bir")}));
            // Both windows get the same size, so a fit mode recomputes to the same factor on
            // reopening.
            w.resize(700, 800);
            w.setSettingsFile(ini);
            w.setZoom(PreviewWindow::Zoom(mode), factor);
            shown = w.zoomFactor();
            // This export's folder is what must be stored as the last export folder.
            w.exportTo(ExportFormat::Pdf, exports + QStringLiteral("/a.pdf"));
            w.accept();
        }
        PreviewWindow again(pages({QStringLiteral("bir")}));
        again.resize(700, 800);
        again.setSettingsFile(ini);
        QCOMPARE(again.zoomFactor(), shown);
        // The folder is read straight from the ini file through `IniFile`, in the preview section.
        QCOMPARE(
            IniFile(ini).read(QString::fromUtf8("Önizleme"), QString::fromUtf8("Son Dışa Aktarma Klasörü")),
            exports);
    }
};

// Builds the application object and runs every private slot as a test. The `.moc` include is
// needed because the `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
