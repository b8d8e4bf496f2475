#include "config/appinfo.h"
#include "config/inifile.h"
#include "config/textcode.h"
#include "data/firebird.h"
#include "tempinstall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>

// The real program, copied into a throw-away installation, ends as quitting does when the desktop
// session ends: SIGTERM (kill PID, a logout), SIGINT (Ctrl+C) and SIGHUP (the terminal or session
// goes) end it within five seconds with a normal exit, wherever it stands, and the connections
// close with their end action: what a window had posted is committed.
//
// Stages past the login need a desktop to type into: the test runs under
// tests/support/with-window-manager.sh (Xvfb and openbox) and types with xdotool.
class TestSessionEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_inst;
    QString m_program;

    // Whether the process has the file open: the engine opens a database when it attaches.
    static bool hasOpen(qint64 pid, const QString &path)
    {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd :
             fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == canonical)
                return true;
        }
        return false;
    }

    static bool xdotool(const QStringList &args)
    {
        return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    }

    // The window with this title, once it is shown and has the focus.
    static bool waitForWindow(const QString &title, int tenths = 150)
    {
        for (int i = 0; i < tenths; ++i) {
            QProcess p;
            p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QLatin1Char('^') + title + u'$'});
            p.waitForFinished();
            const QByteArray id = p.readAllStandardOutput().trimmed().split('\n').value(0);
            if (!id.isEmpty()) {
                xdotool(
                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(id)});
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    qint64 committedNotes()
    {
        Database db;
        db.setParams({m_inst->companyDbPath(), QStringLiteral("SYSDBA"), {}});
        db.open();
        TransactionGuard guard(db);
        Statement st(db, QStringLiteral("SELECT COUNT(*) FROM SENET"));
        return st.select(guard.transaction(), [](const QString &) { return QVariant(); })
            .front()
            .front()
            .toLongLong();
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<TempInstallation>();
        m_program = m_inst->installDir() + QLatin1String("/pagrimo");
        QVERIFY(QFile::copy(QStringLiteral(PAGRIMO_EXECUTABLE), m_program));
        // A remembered login: the window opens with the focus on OK, one Enter logs in.
        IniFile acilis(m_inst->acilisIni());
        acilis.write(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("True"));
        acilis.write(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QStringLiteral("ORVEK"));
        acilis.write(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI"), QStringLiteral("ADMIN"));
        acilis.write(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), EncodeText(QStringLiteral("gizli")));
    }

    void endsWithinFiveSeconds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<qint64>("notesAfter"); // committed SENET rows once it has ended
        for (const auto &[signal, name] :
             {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
            QTest::addRow("%s, giriş penceresi", name) << signal << QStringLiteral("giriş") << qint64(0);
            QTest::addRow("%s, ana pencere", name) << signal << QStringLiteral("ana pencere") << qint64(0);
            // The new note was posted when the window opened; the end action commits it.
            QTest::addRow("%s, senet penceresi", name) << signal << QStringLiteral("senet") << qint64(1);
        }
    }
    void endsWithinFiveSeconds()
    {
        QFETCH(int, signal);
        QFETCH(QString, stage);
        QFETCH(qint64, notesAfter);
        const bool desktop = qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb");
        if (stage != QStringLiteral("giriş") && !desktop)
            QSKIP("Bu aşama bir masaüstü ister: tests/support/with-window-manager.sh ile çalışır");
        if (stage != QStringLiteral("giriş") &&
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool yok (scripts/install-deps.sh kurar)");

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(m_program, {});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();

        QElapsedTimer up;
        up.start();
        while (!hasOpen(pid, m_inst->masterDbPath()) && up.elapsed() < 30000)
            QThread::msleep(50);
        QVERIFY2(hasOpen(pid, m_inst->masterDbPath()), "giriş penceresi ana veri tabanını açmadı");
        if (stage != QStringLiteral("giriş")) {
            QVERIFY(waitForWindow(appinfo::Caption));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            while (!hasOpen(pid, m_inst->companyDbPath()) && up.elapsed() < 30000)
                QThread::msleep(50);
            QVERIFY2(hasOpen(pid, m_inst->companyDbPath()), "giriş firma veri tabanını açmadı");
            QThread::msleep(1000); // the login window closes after the main window opens
            QVERIFY(waitForWindow(appinfo::Caption));
        }
        if (stage == QLatin1String("senet")) {
            // The first of the main window's buttons has the focus: "Yeni Senet Basım (Tekli)". On a
            // loaded machine the key may still reach the closing login window: then again.
            bool opened = false;
            for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
                QVERIFY(waitForWindow(appinfo::Caption));
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
                opened = waitForWindow(QStringLiteral("Senet İşlemler"), 100);
            }
            QVERIFY(opened);
        }

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        const bool ended = program.waitForFinished(5000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, qPrintable(QStringLiteral("%1 ms sonra hâlâ çalışıyor").arg(clock.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(committedNotes(), notesAfter);
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
