/*
 * Tests the main window, its bar items, buttons and menus, the about box, the program's number and
 * date formats, and Caps Lock handling. initTestCase makes one TempInstallation for the whole run
 * and a message responder that records each box and answers with m_answer. init opens a fresh
 * company data module on that installation's company database, then opens the main window through
 * OpenAnaForm; cleanup deletes both. Modal windows are driven from a zero-delay timer queued
 * before the click, because the click returns only after the modal window closes. The timer
 * records the caption and modality, presses the window's own close control, and closes the window
 * itself if that did not work. The X11 helpers at the end read and set Caps Lock through XKB.
 */
#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "app/Hakkinda.h"
#include "app/MainForm.h"
#include "app/capslock.h"
#include "app/giris.h"
#include "config/formats.h"
#include "config/money.h"
#include "config/paths.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "notes/TaksitGirisi.h"
#include "notes/senet.h"
#include "notes/senet_ayar.h"
#include "notes/senetler.h"
#include "tempinstall.h"
#include "ui/grid.h"
#include "ui/messagebox.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

// Defined at the end of the file, away from the X11 headers' macros.
static _XDisplay *openDisplay();
static void closeDisplay(_XDisplay *display);
static bool capsLockState(_XDisplay *display);
static void setCapsLock(_XDisplay *display, bool on);

// The main window and the about box, on the offscreen platform with a real company database.
class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // m_inst lasts for the whole run, while m_dm is rebuilt by init for each test.
    std::unique_ptr<TempInstallation> m_inst;
    std::unique_ptr<TFrm_DataModule> m_dm;
    QList<msg::Shown> m_boxes;
    // The button the responder returns for every box. exitQuestion sets it per row, and the value
    // then stays for later tests.
    QMessageBox::StandardButton m_answer = QMessageBox::No;

    // Bar items are actions, so the click goes to the widget the bar manager made for that action.
    static void clickBarItem(QAction *item)
    {
        QTest::mouseClick(Frm_Ana_Form->dxBarManager1->widgetForAction(item), Qt::LeftButton);
    }
    // Windows that free themselves with deleteLater are deleted only when deferred deletes run.
    // Running them now lets a test check that the global window pointers were cleared.
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase()
    {
        m_inst = std::make_unique<TempInstallation>();
        // The lambda captures this, so cleanupTestCase clears the responder before the test object
        // goes away.
        msg::setResponder([this](const msg::Shown &shown) {
            m_boxes << shown;
            return m_answer;
        });
    }
    void cleanupTestCase()
    {
        msg::setResponder(nullptr);
        m_inst.reset();
    }

    void init()
    {
        formats::set(Formats::system()); // as during the login
        m_dm = std::make_unique<TFrm_DataModule>();
        // The global Frm_DataModule points at the test-owned module, so the forms OpenAnaForm
        // opens find it. cleanup sets it back to null before the module is destroyed.
        Frm_DataModule = m_dm.get();
        m_dm->IBDatabase.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), QStringLiteral("x")});
        m_dm->IBDatabase.open();
        m_boxes.clear();
        OpenAnaForm();
        QVERIFY(Frm_Ana_Form != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(Frm_Ana_Form));
    }
    void cleanup()
    {
        // Deleting the main window must also clear Frm_Ana_Form. Tests that already closed the
        // window leave it null, and deleting null does nothing.
        delete Frm_Ana_Form;
        QCOMPARE(Frm_Ana_Form, nullptr);
        Frm_DataModule = nullptr;
        m_dm.reset();
    }

    void amountsShowWithProgramSeparators_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        // Money::fromUnits counts 10,000 units per shown unit. 15,000,005,000 units is
        // 1,500,000.5, which shows as "1.500.000,50 ".
        QTest::newRow("bir buçuk milyon") << qint64(15'000'005'000) << QStringLiteral("1.500.000,50 ");
        QTest::newRow("binin altı") << qint64(9'990'000) << QStringLiteral("999,00 ");
        // -12,345,678 units is -1234.5678, which rounds to two decimals and takes the section
        // after the semicolon: "-1.234,57 ".
        QTest::newRow("eksi") << qint64(-12'345'678) << QStringLiteral("-1.234,57 ");
    }
    void amountsShowWithProgramSeparators()
    {
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        // The pattern has a section for positive and one for negative amounts. Each section groups
        // thousands, keeps two decimals and ends in a space; the output uses dots for grouping and
        // a comma for decimals.
        QCOMPARE(formats::formatFloat(QStringLiteral(",0.00 ;-,0.00 "), Money::fromUnits(units)), shown);
    }

    void datesShowAndReadDayFirst()
    {
        QCOMPARE(formats::formatDate(QDate(2019, 4, 25)), QStringLiteral("25.04.2019"));
        QCOMPARE(formats::parseDate(QStringLiteral("25.04.2019")), QDate(2019, 4, 25));
        // In this pattern nn means minutes, and each field is zero-padded, so 7:05:09 prints as
        // 07:05:09.
        QCOMPARE(formats::formatDateTime(QStringLiteral("hh:nn:ss"),
                                         QDateTime(QDate(2019, 4, 25), QTime(7, 5, 9))),
                 QStringLiteral("07:05:09"));
    }

    void frameCoversWorkArea()
    {
        // The platform draws a frame, so covering the work area with the client area would fail here.
        // A window manager draws it after the window is shown, so it may take a moment.
        QTRY_VERIFY(Frm_Ana_Form->frameGeometry() != Frm_Ana_Form->geometry());
        // The frame, not the client area, must match the primary screen's available geometry. QTRY
        // waits for the window manager to finish placing it.
        QTRY_COMPARE(Frm_Ana_Form->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QVERIFY(Frm_Ana_Form->frameGeometry().top() >= 0); // the title bar is on the screen
    }

    void picturesShow()
    {
        QList<QIcon> icons;
        // Only bar items with text count, so separators and unlabelled actions are skipped.
        for (const QAction *item : Frm_Ana_Form->dxBarManager1->actions()) {
            if (!item->isSeparator() && item->text().size() > 0)
                icons << item->icon();
        }
        for (const QPushButton *button : Frm_Ana_Form->centralWidget()->findChildren<QPushButton *>())
            icons << button->icon();
        // Three labelled bar items plus four push buttons in the central widget; each must have an
        // icon that renders at 32x32.
        QCOMPARE(icons.size(), 3 + 4);
        for (const QIcon &icon : icons)
            QVERIFY(!icon.pixmap(32, 32).isNull());

        const QList<QLabel *> hintLabels = Frm_Ana_Form->hintPanel->findChildren<QLabel *>();
        // At least one label in the hint panel must carry a picture; the about box is checked the
        // same way.
        QVERIFY(std::any_of(hintLabels.begin(), hintLabels.end(),
                            [](const QLabel *l) { return !l->pixmap().isNull(); }));

        TFRMHAKKINDA box(Frm_Ana_Form);
        const QList<QLabel *> boxLabels = box.findChildren<QLabel *>();
        QVERIFY(std::any_of(boxLabels.begin(), boxLabels.end(),
                            [](const QLabel *l) { return !l->pixmap().isNull(); }));
    }

    void hintTexts_data()
    {
        // line is an index into the hint panel's text labels, sorted top to bottom. Row 0 is the
        // heading and rows 1 to 5 are the numbered hints.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("başlık") << 0 << QStringLiteral("GENEL KULLANIM BİLGİSİ :");
        QTest::newRow("1") << 1
                           << QStringLiteral(
                                  "* İlk kullanım işleminde (Senet Ayarları) butonuna tıklayınız.\n"
                                  "Bu bölümde senet sabitlerini düzenleyeniz.\n"
                                  "Senet sabitleri yeni senette otomatik gelecektir.");
        QTest::newRow("2") << 2
                           << QStringLiteral(
                                  "* Tek senet basmak için (Yeni Senet Basım Tekli) butonuna tıklayınız.");
        QTest::newRow("3") << 3
                           << QStringLiteral(
                                  "* Sıralı birden fazla senet basmak için (Yeni Senet Basım Sıralı) "
                                  "butonuna tıklayınız.");
        QTest::newRow("4") << 4
                           << QStringLiteral(
                                  "* Önceden basılan senetlerde sorgulama, düzenleme,silme ve diğer "
                                  "işlemler için (Senet Listesi) butonuna tıklayınız.");
        QTest::newRow("5") << 5
                           << QStringLiteral(
                                  "* Senet yazdırmak için Yeni Senet Basım ekranında boşlukları doldurup "
                                  "Senet Yazdır butonuna tıklayınız.");
    }
    void hintTexts()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        // The texts as the user reads them: top to bottom, each wholly inside the panel.
        QList<QLabel *> labels = Frm_Ana_Form->hintPanel->findChildren<QLabel *>();
        labels.removeIf([](const QLabel *l) { return l->text().isEmpty(); }); // the picture
        // findChildren gives no screen order, so the labels are sorted by their y position to
        // match reading order.
        std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
        QCOMPARE(labels.size(), 6);
        QCOMPARE(labels[line]->text(), text);
        QVERIFY(labels[line]->isVisible());
        // Each label must lie wholly inside the panel and be at least as tall as its wrapped text
        // needs at its width, so no line is cut off.
        QVERIFY(Frm_Ana_Form->hintPanel->rect().contains(labels[line]->geometry()));
        QVERIFY(labels[line]->height() >= labels[line]->heightForWidth(labels[line]->width()));
    }

    void exitQuestion_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("programGoesOn");
        // Answering No keeps the main window and its database connection.
        QTest::newRow("Hayır") << QMessageBox::No << true;
        // Answering Yes ends the program: the window is freed and the company database is
        // disconnected.
        QTest::newRow("Evet") << QMessageBox::Yes << false;
    }
    void exitQuestion()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, programGoesOn);
        m_answer = answer;

        // dxBarLargeButton1 asks the exit question; deferred deletes then run so a closed window
        // is really freed.
        clickBarItem(Frm_Ana_Form->dxBarLargeButton1);
        deleteClosedWindows();

        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].title, QStringLiteral("Bilgi"));
        QCOMPARE(m_boxes[0].text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(m_boxes[0].icon, QMessageBox::Information);
        QCOMPARE(m_boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Frm_Ana_Form is null only when the window closed, which must happen exactly when the
        // answer was Yes.
        QCOMPARE(Frm_Ana_Form != nullptr, programGoesOn);
        QCOMPARE(m_dm->IBDatabase.isConnected(), programGoesOn);
    }

    void closeBoxAsksNothing()
    {
        QCloseEvent fromTitleBar; // what the window system sends for the close box
        // The close event goes to the QWindow, as the window system delivers it, not through
        // QWidget::close.
        QCoreApplication::sendEvent(Frm_Ana_Form->windowHandle(), &fromTitleBar);
        deleteClosedWindows();

        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(Frm_Ana_Form, nullptr);
        QVERIFY(m_dm->IBDatabase.isConnected()); // the data modules close it at program end
    }

    void tanimlarOpensItsMenu()
    {
        // dxBarLargeButton2 pops up the Tanımlar menu; its first two actions are the user and
        // company definitions.
        clickBarItem(Frm_Ana_Form->dxBarLargeButton2);
        QTRY_VERIFY(Frm_Ana_Form->pm_tanimlar->isVisible());
        const QStringList items = {Frm_Ana_Form->pm_tanimlar->actions().value(0)->text(),
                                   Frm_Ana_Form->pm_tanimlar->actions().value(1)->text()};
        QCOMPARE(items, QStringList({QStringLiteral("Kullanıcı Tanımları"), QStringLiteral("Şirketim")}));
        // The popup is closed so it is not left open for cleanup.
        Frm_Ana_Form->pm_tanimlar->close();
    }

    // The items of "Tanımlar" open their windows modally over the master database; "Kapat"
    // gives the main window back.
    void tanimlarItemsOpenTheirWindows_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Kullanıcı Tanımları") << 0 << QStringLiteral("Kullanıcı Bilgisi");
        QTest::newRow("Şirketim") << 1 << QStringLiteral("Firma Bilgisi");
    }
    void tanimlarItemsOpenTheirWindows()
    {
        QFETCH(int, item);
        QFETCH(QString, caption);
        // A master data module is opened on the master database for the definition windows. It
        // lives on the stack and closes when the test returns.
        TFrm_DataModule_Firma master;
        master.IBDatabase.setParams({m_inst->masterDbPath(), QStringLiteral("SYSDBA"), QStringLiteral("x")});
        master.IBDatabase.open();
        QMenu *menu = Frm_Ana_Form->pm_tanimlar;
        QAction *action = menu->actions().value(item);
        QVERIFY(action->isEnabled());
        clickBarItem(Frm_Ana_Form->dxBarLargeButton2);
        QTRY_VERIFY(menu->isVisible());

        QString seen;
        bool modal = false;
        // The timer fires inside the modal loop the menu click starts. Item 0 opens Frm_Kullanici
        // and item 1 opens Frm_Firma_Tanimlari, and the QPointer goes null if the window is freed.
        QTimer::singleShot(0, this, [&] {
            QPointer<DefinitionWindow> w = item == 0 ? static_cast<DefinitionWindow *>(Frm_Kullanici)
                                                     : static_cast<DefinitionWindow *>(Frm_Firma_Tanimlari);
            if (w == nullptr)
                return;
            seen = w->windowTitle();
            modal = QApplication::activeModalWidget() == w;
            // cxButton4 is the window's close button; done(0) below runs only if that click left
            // it open.
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
            if (w != nullptr && w->isVisible())
                w->done(0); // keep the test from hanging
        });
        // Clicks the centre of the action's rectangle inside the popup; the call returns after the
        // modal window has closed.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());

        QCOMPARE(seen, caption);
        QVERIFY(modal);
        deleteClosedWindows();
        // After deferred deletes both globals must be null, so the window freed itself on close.
        QCOMPARE(Frm_Kullanici, nullptr);
        QCOMPARE(Frm_Firma_Tanimlari, nullptr);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(Frm_Ana_Form->isVisible());
    }

    void aboutBoxCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("listede Esc") << QStringLiteral("esc-list");
        QTest::newRow("Kapat üzerinde Esc") << QStringLiteral("esc-button");
        QTest::newRow("Kapat") << QStringLiteral("click");
    }
    void aboutBoxCloses()
    {
        QFETCH(QString, how);
        bool seen = false;
        bool modal = false;
        bool centred = false;
        bool closedByUser = false;
        QTimer::singleShot(0, this, [&] {
            QPointer<TFRMHAKKINDA> box = FRMHAKKINDA;
            // The box must become active before keys are sent to it; if it never does, the flags
            // stay false and the test fails.
            if (box == nullptr || !QTest::qWaitForWindowActive(box))
                return;
            seen = true;
            modal = QApplication::activeModalWidget() == box;
            const QPoint offset = box->frameGeometry().center() - Frm_Ana_Form->frameGeometry().center();
            // The two frame centres may differ by up to 2 pixels in Manhattan distance, to allow
            // for rounding when centring.
            centred = offset.manhattanLength() <= 2;
            if (how == QLatin1String("click")) {
                QTest::mouseClick(box->cxButton1, Qt::LeftButton);
            } else {
                QWidget *target =
                    how == QLatin1String("esc-list") ? static_cast<QWidget *>(box->facts) : box->cxButton1;
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Escape);
            }
            // A null QPointer means the box was already freed, which also counts as closed by the
            // user.
            closedByUser = box == nullptr || !box->isVisible();
            if (box != nullptr && box->isVisible())
                box->close(); // keep the test from hanging
        });

        clickBarItem(Frm_Ana_Form->dxBarLargeButton3); // returns when the box has closed

        QVERIFY(seen);
        QVERIFY(modal);
        QVERIFY(centred);
        QVERIFY(closedByUser);
        // The global is null without running deferred deletes, so the box deleted itself on close.
        QCOMPARE(FRMHAKKINDA, nullptr); // it freed itself
        QVERIFY(Frm_Ana_Form->isVisible());
    }

    // "Yeni Senet Basım (Sıralı)" opens the series window modally; its "İptal" gives the main
    // window back.
    void siraliSenetOpensTheSeriesWindow()
    {
        // cxButton4 on the main window opens the series window, whose global is Frm_Taksit_Giris.
        QVERIFY(Frm_Ana_Form->cxButton4->isEnabled());
        QString caption;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            QPointer<TFrm_Taksit_Giris> series = Frm_Taksit_Giris;
            if (series == nullptr)
                return;
            caption = series->windowTitle();
            modal = QApplication::activeModalWidget() == series;
            QTest::mouseClick(series->btnIptal, Qt::LeftButton);
            if (series != nullptr && series->isVisible())
                series->close(); // keep the test from hanging
        });

        QTest::mouseClick(Frm_Ana_Form->cxButton4, Qt::LeftButton); // returns when the window has closed

        // The expected caption keeps its trailing space.
        QCOMPARE(caption, QStringLiteral("Sıralı Senet "));
        QVERIFY(modal);
        // The global is already null without running deferred deletes.
        QCOMPARE(Frm_Taksit_Giris, nullptr);
        QVERIFY(Frm_Ana_Form->isVisible());
    }

    // "Yeni Senet Basım (Tekli)" opens the note window on a new note and "Senet Ayarları" the
    // wording constants window, each modally; their "İptal" gives the main window back.
    void noteWindowsOpenFromTheirButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Yeni Senet Basım (Tekli)")
            << QStringLiteral("cxButton1") << QStringLiteral("Senet İşlemler");
        QTest::newRow("Senet Ayarları") << QStringLiteral("cxButton3") << QStringLiteral("Senet Ayarları");
    }
    void noteWindowsOpenFromTheirButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        // The row names the button as a string; anything other than cxButton1 means cxButton3.
        QPushButton *opener =
            button == QLatin1String("cxButton1") ? Frm_Ana_Form->cxButton1 : Frm_Ana_Form->cxButton3;
        QVERIFY(opener->isEnabled());
        QString shownCaption;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            // Only one of the two windows opens per row, so whichever global is non-null
            // identifies it: Frm_Senet for cxButton1, Frm_Senet_Ayar for cxButton3.
            QPointer<QDialog> window = Frm_Senet ? static_cast<QDialog *>(Frm_Senet) : Frm_Senet_Ayar;
            if (window == nullptr)
                return;
            shownCaption = window->windowTitle();
            modal = QApplication::activeModalWidget() == window;
            QTest::mouseClick(Frm_Senet ? Frm_Senet->btnIptal : Frm_Senet_Ayar->btnIptal, Qt::LeftButton);
            if (window != nullptr && window->isVisible())
                window->done(QDialog::Rejected); // keep the test from hanging
        });

        QTest::mouseClick(opener, Qt::LeftButton); // returns when the window has closed

        QCOMPARE(shownCaption, caption);
        QVERIFY(modal);
        // Both globals must be null after İptal, whichever window was opened.
        QCOMPARE(Frm_Senet, nullptr);
        QCOMPARE(Frm_Senet_Ayar, nullptr);
        QVERIFY(Frm_Ana_Form->isVisible());
    }

    // "Senet Listesi (Basılan Senetler)" opens the note list modally over the work area; Esc gives
    // the main window back.
    void senetListesiOpensTheList()
    {
        // cxButton2 opens the note list, whose global is Frm_Senetler.
        QVERIFY(Frm_Ana_Form->cxButton2->isEnabled());
        // Closing the list stores its layout beside the test program; it is not left there.
        const QString layout = paths::settingsFile(QStringLiteral("senetler"));
        const bool hadLayout = QFile::exists(layout);
        // The guard removes the layout file only if it did not exist before the test, so a file
        // already there is kept.
        const auto removeLayout = qScopeGuard([&] {
            if (!hadLayout)
                QFile::remove(layout);
        });
        QString caption;
        bool modal = false;
        bool coversWorkArea = false;
        QTimer::singleShot(0, this, [&] {
            QPointer<TFrm_Senetler> list = Frm_Senetler;
            if (list == nullptr)
                return;
            caption = list->windowTitle();
            modal = QApplication::activeModalWidget() == list;
            // A window manager draws the frame a moment after the window shows.
            coversWorkArea = QTest::qWaitFor([&] {
                return list->frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
            });
            // Escape goes to the grid's view, where keyboard focus sits in the list.
            QTest::keyClick(list->cxGridDBBandedTableView1->view(), Qt::Key_Escape);
            if (list != nullptr && list->isVisible())
                list->close(); // keep the test from hanging
        });

        QTest::mouseClick(Frm_Ana_Form->cxButton2, Qt::LeftButton); // returns when the list has closed

        QCOMPARE(caption, QStringLiteral("Senet Listesi (Eski Senetler)"));
        QVERIFY(modal);
        QVERIFY(coversWorkArea);
        // Deferred deletes are needed here before the global can be checked.
        deleteClosedWindows();
        QCOMPARE(Frm_Senetler, nullptr); // it freed itself
        QVERIFY(Frm_Ana_Form->isVisible());
    }

    // Caps Lock was switched on for the program: it is given back as it was when the program
    // ends, and the login says while it is on.
    void capsLockGivenBackAndShownAtLogin()
    {
        _XDisplay *display = openDisplay();
        // The XKB checks need a real X server; under the offscreen platform alone the test is
        // skipped.
        if (display == nullptr)
            QSKIP("no X display; run under xvfb-run to check the XKB path");
        const bool wasOn = capsLockState(display);
        // The guard puts Caps Lock back as it was found and closes the display, even if a check
        // fails.
        const auto restore = qScopeGuard([&] {
            setCapsLock(display, wasOn);
            closeDisplay(display);
        });

        delete Frm_Ana_Form;
        // Caps Lock is forced off, then the reopened main window must switch it on.
        setCapsLock(display, false);
        OpenAnaForm();
        QTRY_VERIFY(capsLockState(display));
        delete Frm_Ana_Form; // the program ends
        // Deleting the main window must give back the off state it found.
        QTRY_VERIFY(!capsLockState(display));

        TFrm_Giris login(m_inst->installDir());
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QVERIFY(!login.capsLockHint->isVisible());
        setCapsLock(display, true);
        // The login checks Caps Lock on this key release and reads the real state just set through
        // XKB, not the key event.
        QTest::keyRelease(login.cxTextEdit2, Qt::Key_CapsLock);
        QVERIFY(login.capsLockHint->isVisible());
        setCapsLock(display, false);
        QTest::keyRelease(login.cxTextEdit2, Qt::Key_CapsLock);
        QVERIFY(!login.capsLockHint->isVisible());
        // Reopens the main window so cleanup has one to delete.
        OpenAnaForm(); // for cleanup
    }

    void capsLockSwitchedOn()
    {
        // Without a display, the call with no display argument has no keyboard to switch, so it
        // must report false.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QVERIFY(!switchCapsLockOn()); // no keyboard to switch

        _XDisplay *display = openDisplay();
        if (display == nullptr)
            QSKIP("no X display; run under xvfb-run to check the XKB path");
        const bool wasOn = capsLockState(display);
        const auto restore = qScopeGuard([&] {
            setCapsLock(display, wasOn);
            closeDisplay(display);
        });

        setCapsLock(display, false);
        // switchCapsLockOn returns true only when it turned Caps Lock on; the second call finds it
        // already on and returns false.
        QVERIFY(switchCapsLockOn(display));
        QVERIFY(capsLockState(display));
        QVERIFY(!switchCapsLockOn(display)); // already on: nothing is sent
        QVERIFY(capsLockState(display));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

#include <X11/XKBlib.h>

static _XDisplay *openDisplay()
{
    // A null name means the DISPLAY environment variable is used; the call returns null when no
    // server can be reached.
    return XOpenDisplay(nullptr);
}

static void closeDisplay(_XDisplay *display)
{
    XCloseDisplay(display);
}

static bool capsLockState(_XDisplay *display)
{
    XkbStateRec state;
    XkbGetState(display, XkbUseCoreKbd, &state);
    // The Lock bit among the locked modifiers of the core keyboard is the Caps Lock state.
    return state.locked_mods & LockMask;
}

static void setCapsLock(_XDisplay *display, bool on)
{
    // The mask limits the change to the Lock bit, which is set or cleared. XSync waits until the
    // server has applied it, so the next read sees the new state.
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display, False);
}
