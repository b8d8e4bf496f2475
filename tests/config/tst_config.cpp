#include "config/cp1254.h"
#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "config/money.h"
#include "config/paths.h"
#include "config/textcode.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConfig : public QObject
{
    Q_OBJECT

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void encodeLengths_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("symbols");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one character, two symbols") << QStringLiteral("a") << 2;
        QTest::newRow("two, three") << QStringLiteral("ab") << 3;
        QTest::newRow("three, four") << QStringLiteral("abc") << 4;
        QTest::newRow("seven, ten") << QStringLiteral("1234567") << 10;
    }
    void encodeLengths()
    {
        QFETCH(QString, plain);
        QFETCH(int, symbols);
        const QString coded = EncodeText(plain);
        QCOMPARE(coded.size(), symbols);
        QCOMPARE(DecodeText(coded), plain);
    }

    void encodeRoundTripsEveryByteAndTurkishLetter()
    {
        QString all;
        for (int b = 1; b < 256; ++b)
            all += cp1254::toChar(static_cast<unsigned char>(b));
        all += QStringLiteral("çğıöşüÇĞİÖŞÜ");
        const QString coded = EncodeText(all);
        QCOMPARE(DecodeText(coded), all);
        // Every symbol passes through an INI value unchanged.
        for (QChar c : coded)
            QVERIFY2(c.isLetterOrNumber() || c == u'-' || c == u'_', qPrintable(QString(c)));
    }

    void encodeKnownBits()
    {
        // 'A' = 0x41 = 010000 01(0000): positions 16 and 16 of the table.
        QCOMPARE(EncodeText(QStringLiteral("A")), QStringLiteral("QQ"));
    }

    void decodeStopsAtForeignSymbol()
    {
        const QString coded = EncodeText(QStringLiteral("abcdef"));
        QCOMPARE(DecodeText(coded.left(4) + u'=' + coded.mid(4)), QStringLiteral("abc"));
    }

    void iniReadsTurkishKeysAndMissingOnes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Db_Ayar.ini"));
        writeAll(path, QStringLiteral(
                           "[DB_YOL]\r\nVeri Tabanı Yol=C:\\Orvek\\Data\r\n[ACILIS]\r\nFIRMA=\"X Y\"\r\n")
                           .toUtf8());
        const IniFile ini(path);
        QCOMPARE(ini.read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")),
                 QStringLiteral("C:\\Orvek\\Data"));
        QCOMPARE(ini.read(QStringLiteral("db_yol"), QStringLiteral("VERI TABANı YOL")),
                 QStringLiteral("C:\\Orvek\\Data"));
        QCOMPARE(ini.read(QStringLiteral("ACILIS"), QStringLiteral("FIRMA")), QStringLiteral("X Y"));
        // The key under another section, or misspelt, reads as empty.
        QCOMPARE(ini.read(QStringLiteral("ACILIS"), QStringLiteral("Veri Tabanı Yol")), QString());
        QCOMPARE(ini.read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), QString());
        QCOMPARE(
            IniFile(dir.filePath(QStringLiteral("yok.ini"))).read(QStringLiteral("A"), QStringLiteral("B")),
            QString());
    }

    void iniReadsOlderFilesInTurkishCodePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Db_Ayar.ini"));
        writeAll(path, cp1254::encode(QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=D:\\Şirket Verileri\r\n")));
        QCOMPARE(IniFile(path).read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")),
                 QStringLiteral("D:\\Şirket Verileri"));
    }

    void iniValuesAreCut()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("a.ini")));
        ini.write(QStringLiteral("S"), QStringLiteral("K"), QString(3000, u'x'));
        QCOMPARE(ini.read(QStringLiteral("S"), QStringLiteral("K")).size(), IniFile::MaxValueLength);
    }

    void iniWritesInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Acilis.ini"));
        writeAll(path,
                 QByteArray("; not\r\n[ACILIS]\r\nANIMSA=True\r\nFIRMA=ORVEK\r\n\r\n[BASKA]\r\nX=1\r\n"));
        IniFile ini(path);
        ini.write(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QString());
        ini.write(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI"), QStringLiteral("Gülşen"));
        ini.write(QStringLiteral("YENI"), QStringLiteral("Y"), QStringLiteral("2"));
        QCOMPARE(
            QString::fromUtf8(readAll(path)),
            QStringLiteral(
                "; not\r\n[ACILIS]\r\nANIMSA=True\r\nFIRMA=\r\nKULLANICI=Gülşen\r\n\r\n[BASKA]\r\nX=1\r\n"
                "\r\n[YENI]\r\nY=2\r\n"));
    }

    void iniWriteFailureIsAnError()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("yok/klasor/a.ini")));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 ini.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    }

    void moneyParsesAndRounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::newRow("grouped") << QStringLiteral("1.500.000,50") << qint64(15000005000);
        QTest::newRow("negative") << QStringLiteral("-3") << qint64(-30000);
        QTest::newRow("half to even down") << QStringLiteral("0,00005") << qint64(0);
        QTest::newRow("half to even up") << QStringLiteral("0,00015") << qint64(2);
        QTest::newRow("above half") << QStringLiteral("0,000050001") << qint64(1);
    }
    void moneyParsesAndRounds()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        const auto m = Money::parse(text, u',', u'.');
        QVERIFY(m.has_value());
        QCOMPARE(m->units(), units);
    }

    void moneyRejects()
    {
        for (const char *bad : {"", "abc", "1,2,3", "99999999999999999999", "-"})
            QVERIFY2(!Money::parse(QString::fromLatin1(bad), u',', u'.'), bad);
    }

    void moneyRoundsHalfToEven()
    {
        QCOMPARE(Money::fromUnits(1250).roundedHalfEven(2), Money::fromUnits(1200));
        QCOMPARE(Money::fromUnits(3750).roundedHalfEven(2), Money::fromUnits(3800));
        QCOMPARE(Money::fromUnits(-3750).roundedHalfEven(2), Money::fromUnits(-3800));
    }

    void programFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("expected");
        const QString amount = QStringLiteral(",0.00 ;-,0.00 ");
        QTest::newRow("million and a half")
            << amount << qint64(15000005000) << QStringLiteral("1.500.000,50 ");
        QTest::newRow("negative section") << amount << qint64(-120000) << QStringLiteral("-12,00 ");
        QTest::newRow("zero") << amount << qint64(0) << QStringLiteral("0,00 ");
        QTest::newRow("rounds half up") << amount << qint64(1255) << QStringLiteral("0,13 ");
        QTest::newRow("whole count") << QStringLiteral("Senet Sayısı : ,0") << qint64(12340000)
                                     << QStringLiteral("Senet Sayısı : 1.234");
        QTest::newRow("optional decimals")
            << QStringLiteral("#,##0.##") << qint64(15000005000) << QStringLiteral("1.500.000,5");
        QTest::newRow("general") << QString() << qint64(15000005000) << QStringLiteral("1500000,5");
    }
    void programFormats()
    {
        QFETCH(QString, format);
        QFETCH(qint64, units);
        QFETCH(QString, expected);
        formats::setProgramFormats();
        QCOMPARE(formats::formatFloat(format, Money::fromUnits(units)), expected);
    }

    void programDates()
    {
        formats::setProgramFormats();
        QCOMPARE(formats::formatDate(QDate(2019, 4, 25)), QStringLiteral("25.04.2019"));
        QCOMPARE(formats::parseDate(QStringLiteral("25.04.2019")), QDate(2019, 4, 25));
        QVERIFY(!formats::parseDate(QStringLiteral("31.02.2019")).isValid());
        QCOMPARE(formats::formatDateTime(QStringLiteral("HH:mm:ss"),
                                         QDateTime(QDate(2019, 4, 25), QTime(9, 5, 7))),
                 QStringLiteral("09:05:07"));
    }

    void turkishCase()
    {
        QCOMPARE(formats::toUpperTr(QStringLiteral("ıiçğ")), QStringLiteral("IİÇĞ"));
        QCOMPARE(formats::toLowerTr(QStringLiteral("IİŞ")), QStringLiteral("ıiş"));
    }

    void databaseFileNamesIgnoreCase()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("2019_14_05_33.FDB")), "x");
        QCOMPARE(paths::dbFile(dir.path(), QStringLiteral("2019_14_05_33.Fdb")),
                 dir.filePath(QStringLiteral("2019_14_05_33.FDB")));
        QCOMPARE(paths::dbFile(dir.path() + u'/', QStringLiteral("yok.fdb")),
                 dir.filePath(QStringLiteral("yok.fdb")));
    }

    void serverLocations_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("server");
        QTest::newRow("local") << QStringLiteral("/var/lib/pagrimo") << false;
        QTest::newRow("relative") << QStringLiteral("Veri") << false;
        QTest::newRow("host") << QStringLiteral("sunucu:/var/lib/pagrimo") << true;
        QTest::newRow("host and port") << QStringLiteral("sunucu/3050:/var/lib/pagrimo") << true;
    }
    void serverLocations()
    {
        QFETCH(QString, folder);
        QFETCH(bool, server);
        QCOMPARE(paths::isServerLocation(folder), server);
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
