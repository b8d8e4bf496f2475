/*
 * Checks the configuration layer through Qt Test: the reversible text coding built on the Turkish
 * Windows code page, reading and writing INI files, fixed-point money parsing and arithmetic, the
 * program's number and date formats, Turkish case mapping and database path helpers. Each private
 * slot is one test. A slot with a matching _data slot runs once per row added there, and QFETCH
 * takes that row's columns by the same names. Every test that touches disk makes its files in its
 * own QTemporaryDir, so tests share no files. Each format test calls setProgramFormats itself
 * before formatting or parsing.
 */
#include "config/cp1254.h"
#include "config/errors.h"
#include "config/formats.h"
#include "config/inifile.h"
#include "config/money.h"
#include "config/paths.h"
#include "config/textcode.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestConfig : public QObject
{
    Q_OBJECT

    static QByteArray readAll(const QString &path)
    {
        // Reads the whole file as raw bytes, so a test can compare exactly what was written, line
        // endings and encoding included.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        // Writes the bytes with no conversion, so a test can plant UTF-8, Windows-1254 or mixed
        // content exactly as given.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // The existing comment below shows each character as one byte cut into six-bit symbols, so n
    // characters take ceil(8n/6) symbols: seven characters are 56 bits, which is nine full symbols
    // plus one holding the last two bits, ten in all.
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
        // Decoding must give back exactly the plain text, so the padding bits of the last symbol
        // never turn into an extra character: one character is twelve bits yet decodes to one
        // character.
        QCOMPARE(DecodeText(coded), plain);
    }

    void encodeRoundTripsEveryByteAndTurkishLetter()
    {
        // Builds a text of every byte value from 1 to 255 as the code page maps it, then the
        // Turkish letters as Unicode, all of which must come back unchanged.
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

    void encodeTellsWhatItCannotCarry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("carried");
        QTest::newRow("Türkçe harfler") << QStringLiteral("ğüşıöçĞÜŞİÖÇ") << true;
        QTest::newRow("avro") << QStringLiteral("5€") << true;
        QTest::newRow("ok işareti") << QStringLiteral("a→b") << false;
        QTest::newRow("Çince") << QStringLiteral("密码") << false;
    }
    void encodeTellsWhatItCannotCarry()
    {
        QFETCH(QString, text);
        QFETCH(bool, carried);
        // canEncodeText must agree with the round trip: it is true exactly when decoding gives the
        // same text, as for the Turkish letters and the euro sign, and false for the arrow and the
        // Chinese text, which come back changed.
        QCOMPARE(canEncodeText(text), carried);
        QCOMPARE(DecodeText(EncodeText(text)) == text, carried);
    }

    void encodeKnownBits()
    {
        // 'A' = 0x41 = 010000 01(0000): positions 16 and 16 of the table.
        QCOMPARE(EncodeText(QStringLiteral("A")), QStringLiteral("QQ"));
    }

    void decodeStopsAtForeignSymbol()
    {
        const QString coded = EncodeText(QStringLiteral("abcdef"));
        // The first four symbols hold 24 bits, the three bytes of "abc"; the '=' after them is not
        // a symbol of the table, so decoding ends there and the rest is ignored.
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
        // Section and key match in any case: 'db_yol' finds DB_YOL and 'VERI' finds 'Veri'. The
        // dotless ı stays a letter of its own, so 'Tabani' with a plain i, below, does not find
        // 'Tabanı'.
        QCOMPARE(ini.read(QStringLiteral("db_yol"), QStringLiteral("VERI TABANı YOL")),
                 QStringLiteral("C:\\Orvek\\Data"));
        // The quotes around the value are removed on reading.
        QCOMPARE(ini.read(QStringLiteral("ACILIS"), QStringLiteral("FIRMA")), QStringLiteral("X Y"));
        // The key under another section, or misspelt, reads as empty.
        QCOMPARE(ini.read(QStringLiteral("ACILIS"), QStringLiteral("Veri Tabanı Yol")), QString());
        QCOMPARE(ini.read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), QString());
        // A file that does not exist reads as empty for every key rather than failing.
        QCOMPARE(
            IniFile(dir.filePath(QStringLiteral("yok.ini"))).read(QStringLiteral("A"), QStringLiteral("B")),
            QString());
    }

    void iniReadsOlderFilesInTurkishCodePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Db_Ayar.ini"));
        // The whole file is in Windows-1254 here, so the ı of the key and the Ş of the value are
        // single code page bytes that must still match and read back as Unicode.
        writeAll(path, cp1254::encode(QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=D:\\Şirket Verileri\r\n")));
        QCOMPARE(IniFile(path).read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")),
                 QStringLiteral("D:\\Şirket Verileri"));
    }

    // Each line is read in the encoding it is in: a stray Windows-1254 byte in one line leaves the
    // UTF-8 lines as they are.
    void iniReadsEachLineInItsOwnEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("folder");
        const QByteArray key = QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=D:\\Şirket Verileri\r\n").toUtf8();
        QTest::newRow("UTF-8, eski bir yorum satırı")
            << (cp1254::encode(QStringLiteral("; Şirket ayarı\r\n")) + key)
            << QStringLiteral("D:\\Şirket Verileri");
        QTest::newRow("UTF-8, sonda eski bir satır")
            << (key + cp1254::encode(QStringLiteral("; düzeltildi\r\n")))
            << QStringLiteral("D:\\Şirket Verileri");
        // The reverse case: a Windows-1254 file with one UTF-8 line appended, where the key and
        // value must still be read from the code page bytes.
        QTest::newRow("eski dosya, yeni bir satır")
            << (cp1254::encode(QStringLiteral("[DB_YOL]\r\nVeri Tabanı Yol=D:\\Şirket\r\n")) +
                QStringLiteral("; Gülşen ekledi\r\n").toUtf8())
            << QStringLiteral("D:\\Şirket");
    }
    void iniReadsEachLineInItsOwnEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Db_Ayar.ini"));
        writeAll(path, bytes);
        QCOMPARE(IniFile(path).read(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")), folder);
    }

    void iniValuesAreCut()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("a.ini")));
        // Whether the cut happens on writing or on reading, a 3000-character value must read back
        // as exactly MaxValueLength characters.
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
        // Writing an empty value keeps the key, as FIRMA= in the expected text.
        ini.write(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QString());
        // A new key goes at the end of its section, before the blank line that closes it, and the
        // non-ASCII value is stored as UTF-8.
        ini.write(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI"), QStringLiteral("Gülşen"));
        // A missing section is added at the end of the file after a blank line; the comment, the
        // other section and the CRLF endings stay as they were.
        ini.write(QStringLiteral("YENI"), QStringLiteral("Y"), QStringLiteral("2"));
        QCOMPARE(
            QString::fromUtf8(readAll(path)),
            QStringLiteral(
                "; not\r\n[ACILIS]\r\nANIMSA=True\r\nFIRMA=\r\nKULLANICI=Gülşen\r\n\r\n[BASKA]\r\nX=1\r\n"
                "\r\n[YENI]\r\nY=2\r\n"));
    }

    // A folder that takes no new files around a file that may be written: the file is written in
    // place. Root passes over permissions, so the folder is made immutable instead.
    void iniWritesInPlaceWhenTheFolderIsLocked()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Ayarlar"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1String("/Acilis.ini");
        writeAll(path, QByteArray("[ACILIS]\r\nANIMSA=False\r\n"));
        const bool root = geteuid() == 0;
        // lock(true) locks the folder and lock(false) gives the owner read, write and execute
        // back; either way the lambda returns whether the change took.
        const auto lock = [&](bool on) {
            if (root)
                return QProcess::execute(QStringLiteral("chattr"),
                                         {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
            return QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // If the folder cannot be locked, the test can show nothing, so it is skipped rather than
        // failed.
        if (!lock(true))
            QSKIP("the folder cannot be locked here (chattr +i needs a file system that has it)");
        // Declared after dir, so it is destroyed first: the folder is unlocked before
        // QTemporaryDir deletes it, even when a check below fails.
        const auto unlock = qScopeGuard([&] { lock(false); });
        QFile probe(folder + QLatin1String("/deneme"));
        QVERIFY(!probe.open(QIODevice::WriteOnly)); // the lock holds
        // No new file can appear in the folder, so this write must succeed by changing Acilis.ini
        // itself, and a fresh IniFile must then read the new value.
        IniFile(path).write(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("True"));
        QCOMPARE(IniFile(path).read(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")),
                 QStringLiteral("True"));
    }

    void iniWriteFailureIsAnError()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("yok/klasor/a.ini")));
        // The folders yok/klasor do not exist, so the file cannot be created and write must throw
        // AppError instead of returning quietly.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 ini.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    }

    void moneyParsesAndRounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        QTest::addColumn<qint64>("units");
        // A default QChar stands for no thousands separator. Amounts are counted in
        // ten-thousandths: 1.500.000,50 is 15000005000 units.
        const QChar comma = u',', dot = u'.', none;
        QTest::newRow("grouped") << QStringLiteral("1.500.000,50") << comma << dot << qint64(15000005000);
        QTest::newRow("ungrouped") << QStringLiteral("1500000,50") << comma << dot << qint64(15000005000);
        QTest::newRow("whole, ungrouped") << QStringLiteral("1500000") << comma << dot << qint64(15000000000);
        QTest::newRow("one group") << QStringLiteral("1.500") << comma << dot << qint64(15000000);
        QTest::newRow("negative, grouped") << QStringLiteral("-1.500") << comma << dot << qint64(-15000000);
        QTest::newRow("plus, three groups")
            << QStringLiteral("+12.345.678") << comma << dot << qint64(123456780000);
        QTest::newRow("negative") << QStringLiteral("-3") << comma << dot << qint64(-30000);
        // Past the fourth decimal, ties go to the even unit: 0,00005 is half a unit and rounds to
        // 0, 0,00015 is one and a half and rounds to 2, and anything above half, such as
        // 0,000050001, rounds up to 1.
        QTest::newRow("half to even down") << QStringLiteral("0,00005") << comma << dot << qint64(0);
        QTest::newRow("half to even up") << QStringLiteral("0,00015") << comma << dot << qint64(2);
        QTest::newRow("above half") << QStringLiteral("0,000050001") << comma << dot << qint64(1);
        // The separators are parameters: with dot for decimals and comma for thousands, 1,500.25
        // reads as 1500,25.
        QTest::newRow("point decimals, grouped by commas")
            << QStringLiteral("1,500.25") << dot << comma << qint64(15002500);
        QTest::newRow("no thousands separator known")
            << QStringLiteral("1500.25") << dot << none << qint64(15002500);
    }
    void moneyParsesAndRounds()
    {
        QFETCH(QString, text);
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        QFETCH(qint64, units);
        const auto m = Money::parse(text, decimal, thousands);
        QVERIFY(m.has_value());
        QCOMPARE(m->units(), units);
    }

    // A thousands separator only stands between groups of three digits before the decimals: anything
    // else is a mistyped amount, never a smaller or larger one.
    void moneyRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        const QChar comma = u',', dot = u'.', none;
        // Empty text, letters, two decimal separators, a number too large for a qint64 count of
        // units and a lone sign are all refused.
        for (const char *bad : {"", "abc", "1,2,3", "99999999999999999999", "-"})
            QTest::addRow("'%s'", bad) << QString::fromLatin1(bad) << comma << dot;
        QTest::newRow("point as decimals") << QStringLiteral("1500.50") << comma << dot;
        QTest::newRow("one digit after the separator") << QStringLiteral("1.5") << comma << dot;
        QTest::newRow("groups of two") << QStringLiteral("12.34.5") << comma << dot;
        QTest::newRow("Indian grouping") << QStringLiteral("1.50.000") << comma << dot;
        QTest::newRow("leading separator") << QStringLiteral(".500") << comma << dot;
        QTest::newRow("negative, leading separator") << QStringLiteral("-.500") << comma << dot;
        QTest::newRow("doubled separator") << QStringLiteral("1..500") << comma << dot;
        QTest::newRow("trailing separator") << QStringLiteral("1.500.") << comma << dot;
        QTest::newRow("separators swapped") << QStringLiteral("1,500.00") << comma << dot;
        QTest::newRow("separator in the decimals") << QStringLiteral("1,500.000") << comma << dot;
        QTest::newRow("first group of four") << QStringLiteral("1234.567") << comma << dot;
        // 0.500 is refused rather than read as five hundred or as a half.
        QTest::newRow("zero before a group") << QStringLiteral("0.500") << comma << dot;
        QTest::newRow("separator before the decimals") << QStringLiteral("1.,5") << comma << dot;
        // With no thousands separator given, the comma is a stray character, so 1,500.5 is
        // refused.
        QTest::newRow("comma without a thousands separator") << QStringLiteral("1,500.5") << dot << none;
    }
    void moneyRejects()
    {
        QFETCH(QString, text);
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        const auto m = Money::parse(text, decimal, thousands);
        // When an amount is wrongly accepted, the failure message shows it to four decimals.
        QVERIFY2(!m, m ? qPrintable(m->toPlainString(4)) : "");
    }

    void moneyArithmetic_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<qint64>("units");
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("sum") << qint64(1000) << QStringLiteral("+") << qint64(2000) << true << qint64(3000);
        QTest::newRow("difference") << qint64(1000) << QStringLiteral("-") << qint64(2000) << true
                                    << qint64(-1000);
        // 5 units times 5000 units is 0,0005 × 0,5 = 0,00025, two and a half units, which ties to
        // the even 2. 15 × 5000 is seven and a half units and goes to 8, and the negative row
        // mirrors it to -8.
        QTest::newRow("product 0,0005 x 0,5 to even, down")
            << qint64(5) << QStringLiteral("*") << qint64(5000) << true << qint64(2);
        QTest::newRow("product 0,0015 x 0,5 to even, up")
            << qint64(15) << QStringLiteral("*") << qint64(5000) << true << qint64(8);
        QTest::newRow("negative product")
            << qint64(-15) << QStringLiteral("*") << qint64(5000) << true << qint64(-8);
        // 2150,75 × 3 = 6452,25, exactly 64522500 units, so no rounding comes in.
        QTest::newRow("whole product")
            << qint64(21507500) << QStringLiteral("*") << qint64(30000) << true << qint64(64522500);
        // Overflow gives an empty optional rather than a wrapped value. The rows are max + 1, -max
        // - 2 (one below the qint64 minimum), and 10^12 × 10^12, whose units cannot fit.
        QTest::newRow("sum past the range") << max << QStringLiteral("+") << qint64(1) << false << qint64(0);
        QTest::newRow("difference past the range")
            << -max << QStringLiteral("-") << qint64(2) << false << qint64(0);
        QTest::newRow("product past the range") << qint64(10000000000000000) << QStringLiteral("*")
                                                << qint64(10000000000000000) << false << qint64(0);
    }
    void moneyArithmetic()
    {
        QFETCH(qint64, a);
        QFETCH(QString, op);
        QFETCH(qint64, b);
        QFETCH(bool, inRange);
        QFETCH(qint64, units);
        const Money x = Money::fromUnits(a), y = Money::fromUnits(b);
        // The op column picks checkedAdd, checkedSub or checkedMul; the units are compared only
        // when a result is present.
        const auto r = op == u"+" ? x.checkedAdd(y) : op == u"-" ? x.checkedSub(y) : x.checkedMul(y);
        QCOMPARE(r.has_value(), inRange);
        if (r)
            QCOMPARE(r->units(), units);
    }

    void moneyRoundsHalfToEven()
    {
        // Rounding to two decimals: 1250 units is 0,125, a tie that goes to the even 0,12; 3750 is
        // 0,375 and goes to 0,38; the negative tie goes to -0,38, mirroring the positive one.
        QCOMPARE(Money::fromUnits(1250).roundedHalfEven(2), Money::fromUnits(1200));
        QCOMPARE(Money::fromUnits(3750).roundedHalfEven(2), Money::fromUnits(3800));
        QCOMPARE(Money::fromUnits(-3750).roundedHalfEven(2), Money::fromUnits(-3800));
    }

    void programFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("expected");
        // Two sections split by ';', positive then negative; ',' asks for thousands grouping and
        // the trailing space is copied as it stands. The expected texts show comma for decimals
        // and dot for thousands.
        const QString amount = QStringLiteral(",0.00 ;-,0.00 ");
        QTest::newRow("million and a half")
            << amount << qint64(15000005000) << QStringLiteral("1.500.000,50 ");
        QTest::newRow("negative section") << amount << qint64(-120000) << QStringLiteral("-12,00 ");
        QTest::newRow("zero") << amount << qint64(0) << QStringLiteral("0,00 ");
        // 1255 units is 0,1255, which shows as 0,13 with two decimals.
        QTest::newRow("rounds half up") << amount << qint64(1255) << QStringLiteral("0,13 ");
        // Text before the number is kept, and ',0' gives a grouped whole number: 12340000 units is
        // 1234, shown as 1.234.
        QTest::newRow("whole count") << QStringLiteral("Senet Sayısı : ,0") << qint64(12340000)
                                     << QStringLiteral("Senet Sayısı : 1.234");
        // The '#' places drop trailing zeros, so 1500000,50 shows one decimal.
        QTest::newRow("optional decimals")
            << QStringLiteral("#,##0.##") << qint64(15000005000) << QStringLiteral("1.500.000,5");
        // An empty format prints the general form, with no grouping and no trailing zeros.
        QTest::newRow("general") << QString() << qint64(15000005000) << QStringLiteral("1500000,5");
    }
    void programFormats()
    {
        QFETCH(QString, format);
        QFETCH(qint64, units);
        QFETCH(QString, expected);
        // Set before each use, so the result does not rest on which test ran earlier.
        formats::setProgramFormats();
        QCOMPARE(formats::formatFloat(format, Money::fromUnits(units)), expected);
    }

    void programDates()
    {
        formats::setProgramFormats();
        // Dates show as day.month.year with two-digit day and month.
        QCOMPARE(formats::formatDate(QDate(2019, 4, 25)), QStringLiteral("25.04.2019"));
        QCOMPARE(formats::formatDateTime(QStringLiteral("HH:mm:ss"),
                                         QDateTime(QDate(2019, 4, 25), QTime(9, 5, 7))),
                 QStringLiteral("09:05:07"));
    }

    // The date box's mask lets a year through with digits missing; such a date is not a date.
    void programDatesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Day and month may have one digit, and spaces around the text are trimmed. The year must
        // be exactly four unsigned digits and the day at most two. There must be three parts split
        // by dots. Anything else, or an impossible date such as 31 February, gives an invalid
        // QDate.
        QTest::newRow("tam") << QStringLiteral("25.04.2019") << QDate(2019, 4, 25);
        QTest::newRow("tek haneli gün ve ay") << QStringLiteral("5.4.2019") << QDate(2019, 4, 5);
        QTest::newRow("boşluklu") << QStringLiteral(" 25.04.2019 ") << QDate(2019, 4, 25);
        QTest::newRow("artık yıl") << QStringLiteral("29.02.2020") << QDate(2020, 2, 29);
        QTest::newRow("31 şubat") << QStringLiteral("31.02.2019") << QDate();
        QTest::newRow("üç haneli yıl") << QStringLiteral("25.04.202") << QDate();
        QTest::newRow("iki haneli yıl") << QStringLiteral("25.04.19") << QDate();
        QTest::newRow("tek haneli yıl") << QStringLiteral("25.04.2") << QDate();
        QTest::newRow("yıl yok") << QStringLiteral("25.04.") << QDate();
        QTest::newRow("beş haneli yıl") << QStringLiteral("25.04.20190") << QDate();
        QTest::newRow("işaretli yıl") << QStringLiteral("25.04.+201") << QDate();
        QTest::newRow("üç haneli gün") << QStringLiteral("025.04.2019") << QDate();
        QTest::newRow("gün yok") << QStringLiteral(".04.2019") << QDate();
        QTest::newRow("başka ayraç") << QStringLiteral("25/04/2019") << QDate();
        QTest::newRow("iki parça") << QStringLiteral("04.2019") << QDate();
    }
    void programDatesRead()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        formats::setProgramFormats();
        QCOMPARE(formats::parseDate(text), date);
    }

    void turkishCase()
    {
        QCOMPARE(formats::toUpperTr(QStringLiteral("ıiçğ")), QStringLiteral("IİÇĞ"));
        QCOMPARE(formats::toLowerTr(QStringLiteral("IİŞ")), QStringLiteral("ıiş"));
    }

    // Every character of the basic plane lowers as Turkish writes it: I to ı, İ to i, the rest as
    // Unicode lowers it, one for one; a whole text is its characters lowered in turn.
    void turkishLowerCaseOfEveryCharacter()
    {
        // Builds every basic-plane character in order, together with the lowercase expected for
        // it, so any single wrong mapping shows in the comparison.
        QString all;
        QString expected;
        for (char32_t u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u < 0xE000)
                continue; // surrogate halves stand for no character alone
            const QChar c = QChar(char16_t(u));
            all += c;
            // QChar::toLower maps one UTF-16 unit to one, so the expected text has the same length
            // as the input.
            expected += u == u'I' ? QChar(0x0131) : u == 0x0130 ? QChar(u'i') : c.toLower();
        }
        QCOMPARE(formats::toLowerTr(all), expected);
        // A mixed sentence checks the rule in context, with digits and punctuation left as they
        // are.
        QCOMPARE(formats::toLowerTr(QStringLiteral("İSMAİL IŞIK, Çağrı ÖZ 12/B")),
                 QStringLiteral("ismail ışık, çağrı öz 12/b"));
        // An empty text lowers to an empty text.
        QCOMPARE(formats::toLowerTr(QString()), QString());
    }

    void databaseFileNamesIgnoreCase()
    {
        QTemporaryDir dir;
        // The file exists with an upper-case extension; dbFile asked for '.Fdb' must return the
        // name as the disk has it.
        writeAll(dir.filePath(QStringLiteral("2019_14_05_33.FDB")), "x");
        QCOMPARE(paths::dbFile(dir.path(), QStringLiteral("2019_14_05_33.Fdb")),
                 dir.filePath(QStringLiteral("2019_14_05_33.FDB")));
        // A missing file comes back as the folder joined with the name as given, and the folder's
        // trailing slash is not doubled.
        QCOMPARE(paths::dbFile(dir.path() + u'/', QStringLiteral("yok.fdb")),
                 dir.filePath(QStringLiteral("yok.fdb")));
    }

    void serverLocations_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("server");
        QTest::newRow("local") << QStringLiteral("/var/lib/pagrimo") << false;
        QTest::newRow("relative") << QStringLiteral("Veri") << false;
        // A host, or a host and port split by '/', before a colon makes a server location; a plain
        // absolute or relative path does not.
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

// Creates a QCoreApplication, so no GUI is needed, and runs every test slot of TestConfig.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
