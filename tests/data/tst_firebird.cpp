/*
 * Tests the Firebird database layer against real database files that the embedded engine creates
 * in a fresh temporary directory for each test row. Each test builds its tables through create(),
 * opens extra connections to the same file through open(), and runs Statement objects inside
 * Transaction or TransactionGuard objects. The tests cover several behaviours: how DbError
 * messages read, which server codes they carry, whether numbers fit their columns in both
 * directions, blob round trips across segment edges, and how a guard keeps or drops work. Each row
 * ends by rolling back or by letting a guard go out of scope, so one row's work does not carry
 * into the next.
 */
#include "config/money.h"
#include "data/firebird.h"

#include <QTemporaryDir>
#include <QtTest>

#include <ibase.h> // the server's error codes

#include <cerrno>
#include <limits>

// The Firebird layer on database files the test creates with the embedded engine.
class TestFirebird : public QObject
{
    Q_OBJECT

public:
    // Refused says where a number row must fail: nowhere, on the insert, or only on the select
    // that reads it back. Ending says how the guarded block in guardKeepsOnlyCommittedWork
    // finishes.
    enum Refused { Accepted, OnWrite, OnRead };
    // Q_ENUM registers the enum with Qt's meta-type system, so it can serve as a QTest data column
    // and show up by name in failure output.
    Q_ENUM(Refused)
    enum Ending { Nothing, FailingStatement, Thrown, Committed, CommittedThenThrown, ConnectionClosed };
    Q_ENUM(Ending)

private:
    // Recreated by init() before every test function and data row, and deleted with its files by
    // cleanup(), so no row sees another row's database.
    std::unique_ptr<QTemporaryDir> m_dir;

    ConnectParams params() const
    {
        // Every call gives the same file path, so a second Database passed to open() reaches the
        // file that create() made for the first one.
        return {m_dir->filePath(QStringLiteral("DENEME.FDB")), QStringLiteral("SYSDBA"), QStringLiteral("x")};
    }
    // A new database holding the given tables; the connection stays open.
    void create(Database &db, const QStringList &ddl)
    {
        // create() needs the file not to exist yet, so it must be the first connection in a row;
        // later connections use open().
        db.setParams(params());
        db.create();
        for (const QString &sql : ddl)
            db.executeImmediate(sql);
    }
    void open(Database &db)
    {
        db.setParams(params());
        db.open();
    }
    // The value callback for statements without parameters: whatever name it is asked for, it
    // answers with a null QVariant.
    static Statement::ParamValue none()
    {
        return [](const QString &) { return QVariant(); };
    }

private slots:
    void init()
    {
        // init() runs before each data row, so every row starts with an empty directory and no
        // DENEME.FDB in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // What a user meets of the engine's errors reads in Turkish, the engine's own text kept
    // beneath it for support.
    void engineErrorsReadInTurkish_data()
    {
        // what selects the failure scenario in the test body; first is the exact Turkish text that
        // must open the message.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("first");
        QTest::newRow("dosya yok") << QStringLiteral("missing")
                                   << QStringLiteral("Veri tabanı dosyası bulunamadı ya da okunamıyor.");
        QTest::newRow("veri tabanı değil")
            << QStringLiteral("text")
            << QStringLiteral("Dosya bir veri tabanı değil ya da bu program için uygun değil.");
        QTest::newRow("sunucu yok") << QStringLiteral("server")
                                    << QStringLiteral("Veri tabanı sunucusuna ulaşılamadı. Sunucunun "
                                                      "çalıştığını ve ağ bağlantısını denetleyiniz.");
        QTest::newRow("kilit") << QStringLiteral("lock")
                               << QStringLiteral(
                                      "Kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor. O "
                                      "kullanıcı işini bitirdikten sonra yeniden deneyiniz.");
        QTest::newRow("uzun metin") << QStringLiteral("long")
                                    << QStringLiteral("Yazılan metin alanına sığmayacak kadar uzun.");
        QTest::newRow("taşma") << QStringLiteral("overflow")
                               << QStringLiteral("Sayısal değer alanına sığmıyor.");
    }
    // Each scenario provokes one engine failure. The message's first line must be the fixed
    // Turkish sentence, and its last line must start with "Ayrıntı: " and carry some of the
    // engine's own text after it.
    void engineErrorsReadInTurkish()
    {
        QFETCH(QString, what);
        QFETCH(QString, first);
        // Runs the scenario and returns the DbError message, or an empty string if nothing threw.
        // A setup failure returns a marker text that can never match the expected first line.
        const auto failure = [&]() -> QString {
            Database db;
            try {
                if (what == QLatin1String("missing")) {
                    open(db);
                } else if (what == QLatin1String("text")) {
                    // Fills the database path with 8192 'x' bytes, so the file exists and is
                    // readable but is not a database.
                    QFile f(params().database);
                    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(8192, 'x')) != 8192)
                        return QStringLiteral("hazırlık yapılamadı");
                    f.close();
                    open(db);
                } else if (what == QLatin1String("server")) {
                    // A server address on loopback port 1, where the test expects no server to
                    // answer, in place of the embedded engine.
                    db.setParams({QStringLiteral("127.0.0.1/1:") + params().database,
                                  QStringLiteral("SYSDBA"), QStringLiteral("x")});
                    db.open();
                } else {
                    create(db,
                           {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(3), "
                                           "N SMALLINT)"),
                            QStringLiteral("INSERT INTO T (ID, AD) VALUES (1, 'Ali')")});
                    // For "long", 'Ali' || 'cık' is six characters in a VARCHAR(3). For
                    // "overflow", 40000 * 2 = 80000 exceeds SMALLINT. The server refuses both
                    // right here, so the lock steps below never run for these rows.
                    if (what == QLatin1String("long"))
                        db.executeImmediate(QStringLiteral("UPDATE T SET AD = AD || 'cık'"));
                    else if (what == QLatin1String("overflow"))
                        db.executeImmediate(QStringLiteral("UPDATE T SET N = 40000 * 2"));
                    Database other;
                    open(other);
                    // The lock case: both connections update the same row without committing, so
                    // the second update fails with a lock conflict.
                    Transaction ta(db), tb(other);
                    Statement(db, QStringLiteral("UPDATE T SET AD = 'Can'")).execute(ta, none());
                    Statement(other, QStringLiteral("UPDATE T SET AD = 'Cem'")).execute(tb, none());
                }
            } catch (const DbError &e) {
                return e.message();
            }
            return QString();
        }();
        const QStringList lines = failure.split(u'\n');
        QCOMPARE(lines.value(0), first);
        // "Ayrıntı: " is 9 characters, so requiring more than 12 ensures the engine's detail text
        // is actually present.
        QVERIFY2(lines.last().startsWith(QStringLiteral("Ayrıntı: ")) && lines.last().size() > 12,
                 qPrintable(failure));
        // Only failures that concern the file itself are expected to name the database path.
        if (what == QLatin1String("missing") || what == QLatin1String("text"))
            QVERIFY2(failure.contains(QStringLiteral("Veri tabanı: ") + params().database),
                     qPrintable(failure));
    }

    // A full disk cannot be brought about safely under the engine (it may crash inside the write),
    // so its codes are given as the engine reports them.
    void fullDiskReadsInTurkish_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("first");
        QTest::newRow("disk dolu") << int(ENOSPC)
                                   << QStringLiteral("Diskte yer kalmadı; veri tabanına yazılamadı.");
        QTest::newRow("dosya sınırı")
            << int(EFBIG) << QStringLiteral("Diskte yer kalmadı; veri tabanına yazılamadı.");
        QTest::newRow("izin yok") << int(EACCES)
                                  << QStringLiteral("Veri tabanı dosyası bulunamadı ya da okunamıyor.");
    }
    // Calls dbErrorText directly with the I/O write codes and a system error. ENOSPC and EFBIG
    // read as a full disk, while EACCES reads like a missing file.
    void fullDiskReadsInTurkish()
    {
        QFETCH(int, systemError);
        QFETCH(QString, first);
        const QString text =
            dbErrorText({isc_io_error, isc_io_write_err}, systemError,
                        QStringLiteral("I/O error during \"write\" operation\n-No space left"));
        // The engine's multi-line text is joined into one detail line with " / " between its
        // lines.
        QCOMPARE(text,
                 first + QStringLiteral("\nAyrıntı: I/O error during \"write\" operation / -No space left"));
    }

    // A text longer than its column is refused before it reaches the server, naming the field, in
    // characters whatever their width in bytes.
    void textLongerThanItsColumnNamesTheField()
    {
        Database db;
        create(db,
               {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, PARA_BIRIMI VARCHAR(5))")});
        Transaction tr(db);
        // The parameter is named after the column, so the length error can name PARA_BIRIMI.
        Statement insert(db, QStringLiteral("INSERT INTO T (ID, PARA_BIRIMI) VALUES (1, :PARA_BIRIMI)"));
        const auto with = [](const QString &text) {
            return [text](const QString &) { return QVariant(text); };
        };
        insert.execute(tr, with(QStringLiteral("ĞÜŞİÖ"))); // five letters, ten bytes: fits
        Statement update(db, QStringLiteral("UPDATE T SET PARA_BIRIMI = :PARA_BIRIMI"));
        try {
            update.execute(tr, with(QStringLiteral("Dolar$")));
            QFAIL("six characters must not fit in five");
        } catch (const DbError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "PARA_BIRIMI alanına en çok 5 karakter yazılabilir; yazılan 6 karakter: Dolar$"));
            // No codes means the layer refused the text itself and no server call was made.
            QVERIFY(e.codes().empty());
        }
        tr.rollback();
    }

    // Two users on one database: the second one's statement meets the first one's uncommitted
    // work and is refused at once (nowait), with the server's codes.
    void conflictsCarryServerCodes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("firstCommits");
        QTest::addColumn<QString>("second");
        // The codes the second statement's DbError must contain, each checked with hasCode.
        // lockConflict is what isLockConflict() must return.
        QTest::addColumn<QList<qint64>>("codes"); // empty: the second one goes through
        QTest::addColumn<bool>("lockConflict");

        const QString update1 = QStringLiteral("UPDATE T SET AD = 'Ayşe' WHERE ID = 1");
        const QString update1b = QStringLiteral("UPDATE T SET AD = 'Çiğdem' WHERE ID = 1");
        const QString update2 = QStringLiteral("UPDATE T SET AD = 'Ömer' WHERE ID = 2");
        const QString delete1 = QStringLiteral("DELETE FROM T WHERE ID = 1");
        const QString insert3 = QStringLiteral("INSERT INTO T (ID, AD) VALUES (3, 'Şule')");
        // A row conflict may surface under any of these codes; the test requires the error to
        // carry all three.
        const QList<qint64> lockConflict{isc_deadlock, isc_update_conflict, isc_concurrent_transaction};
        const QList<qint64> duplicate{isc_unique_key_violation, isc_idx_key_value};

        QTest::newRow("aynı satır iki kez güncellenir")
            << update1 << false << update1b << lockConflict << true;
        QTest::newRow("güncellenen satır silinir") << update1 << false << delete1 << lockConflict << true;
        QTest::newRow("silinen satır güncellenir") << delete1 << false << update1 << lockConflict << true;
        // The key is taken even before the first one commits; nobody waits for that.
        QTest::newRow("aynı anahtar iki kez eklenir") << insert3 << false << insert3 << duplicate << false;
        // Rows that touch a different row, or a row whose change is already committed, must go
        // through without error.
        QTest::newRow("başka satır güncellenir") << update1 << false << update2 << QList<qint64>{} << false;
        QTest::newRow("onaylanmış güncellemenin üstüne")
            << update1 << true << update1b << QList<qint64>{} << false;
        // A committed key is refused just as an uncommitted one is, and neither case counts as a
        // lock conflict.
        QTest::newRow("onaylanmış anahtar yeniden eklenir")
            << insert3 << true << insert3 << duplicate << false;
    }

    void conflictsCarryServerCodes()
    {
        QFETCH(QString, first);
        QFETCH(bool, firstCommits);
        QFETCH(QString, second);
        QFETCH(QList<qint64>, codes);
        QFETCH(bool, lockConflict);

        Database a;
        create(a, {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"),
                   QStringLiteral("INSERT INTO T (ID, AD) VALUES (1, 'Ali')"),
                   QStringLiteral("INSERT INTO T (ID, AD) VALUES (2, 'Veli')")});
        Database b;
        open(b);
        Transaction ta(a);
        Transaction tb(b);
        // The first user's statement runs and, unless the row says commit, stays uncommitted while
        // the second user's statement runs.
        Statement(a, first).execute(ta, none());
        if (firstCommits)
            ta.commit();
        try {
            Statement(b, second).execute(tb, none());
            // If the statement went through, the row must expect no codes. If the second user had
            // been made to wait, the test would hang instead of reaching this point.
            QVERIFY2(codes.isEmpty(), "ikinci kullanıcı bekletilmeden reddedilmeliydi");
        } catch (const DbError &e) {
            QString got;
            // The codes are collected as text only for the failure messages below.
            for (std::intptr_t c : e.codes())
                got += QString::number(c) + u' ';
            QVERIFY2(!codes.isEmpty(), qPrintable(e.message() + u'\n' + got));
            for (qint64 code : codes)
                QVERIFY2(e.hasCode(std::intptr_t(code)), qPrintable(got));
            QCOMPARE(e.isLockConflict(), lockConflict);
        }
        tb.rollback();
        ta.rollback();
    }

    // Each row writes one value into one column and reads it back. The value must be stored
    // exactly or refused. The expected values imply 10000 Money units per whole unit:
    // money(21474836470000) is 2147483647.
    void numbersAreNeverNarrowed_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Refused>("refused");

        const auto money = [](std::int64_t units) { return QVariant::fromValue(Money::fromUnits(units)); };
        const auto integer = [](qint64 i) { return QVariant::fromValue(i); };
        const qint64 max64 = std::numeric_limits<qint64>::max();

        QTest::newRow("SMALLINT en büyük") << "S" << integer(32767) << integer(32767) << Accepted;
        QTest::newRow("SMALLINT bir fazlası") << "S" << integer(32768) << QVariant() << OnWrite;
        QTest::newRow("SMALLINT en küçük") << "S" << integer(-32768) << integer(-32768) << Accepted;
        QTest::newRow("SMALLINT bir eksiği") << "S" << integer(-32769) << QVariant() << OnWrite;
        QTest::newRow("INTEGER en büyük") << "I" << integer(2147483647) << integer(2147483647) << Accepted;
        QTest::newRow("INTEGER beş milyar") << "I" << integer(5000000001) << QVariant() << OnWrite;
        QTest::newRow("INTEGER metinle beş milyar")
            << "I" << QVariant(QStringLiteral("5000000001")) << QVariant() << OnWrite;
        // A Money with no fraction fits an INTEGER as the plain integer 2147483647; one unit of
        // the integer more is refused.
        QTest::newRow("INTEGER tutarla") << "I" << money(21474836470000) << integer(2147483647) << Accepted;
        QTest::newRow("INTEGER tutarla bir fazlası") << "I" << money(21474836480000) << QVariant() << OnWrite;
        QTest::newRow("INTEGER çok büyük double") << "I" << QVariant(3.0e9) << QVariant() << OnWrite;
        QTest::newRow("BIGINT en büyük") << "B" << integer(max64) << integer(max64) << Accepted;
        // Money's own limit rounds up to a whole number just past it; still exact.
        QTest::newRow("BIGINT en büyük tutar") << "B" << money(max64) << integer(922337203685478) << Accepted;
        QTest::newRow("BIGINT en küçük tutar")
            << "B" << money(-max64) << integer(-922337203685478) << Accepted;
        QTest::newRow("NUMERIC(4,2) en büyük") << "N42" << money(3276700) << money(3276700) << Accepted;
        QTest::newRow("NUMERIC(4,2) bir kuruş fazlası") << "N42" << money(3276800) << QVariant() << OnWrite;
        QTest::newRow("NUMERIC(9,2) en büyük")
            << "N92" << money(214748364700) << money(214748364700) << Accepted;
        QTest::newRow("NUMERIC(9,2) bir kuruş fazlası")
            << "N92" << money(214748364800) << QVariant() << OnWrite;
        QTest::newRow("NUMERIC(9,2) tam sayı fazlası") << "N92" << integer(21474837) << QVariant() << OnWrite;
        // 10050 units is 1.0050. Rounding half to even at two places gives 1.00, that is
        // money(10000), not 1.01.
        QTest::newRow("NUMERIC(9,2) yarım kuruş çifte yuvarlanır")
            << "N92" << money(10050) << money(10000) << Accepted;
        QTest::newRow("NUMERIC(9,2) eksi tam sayı")
            << "N92" << integer(-21474836) << money(-214748360000) << Accepted;
        // max64 units rounded to two places is 922337203685477.58, which comes back as
        // money(9223372036854775800).
        QTest::newRow("NUMERIC(18,2) en büyük tutar")
            << "N182" << money(max64) << money(9223372036854775800) << Accepted;
        // Fits the column, not a Money: it must not come back as zero.
        QTest::newRow("NUMERIC(18,2) tutara sığmaz")
            << "N182" << integer(1000000000000000) << QVariant() << OnRead;
        QTest::newRow("NUMERIC(18,6) dört hane") << "N186" << money(12345) << money(12345) << Accepted;
        // Scaled to six places, 9223372036854.7758 becomes 9223372036854775800, which fits in
        // qint64. One unit more needs 9223372036854775900, which does not.
        QTest::newRow("NUMERIC(18,6) en büyük")
            << "N186" << money(92233720368547758) << money(92233720368547758) << Accepted;
        QTest::newRow("NUMERIC(18,6) en küçük")
            << "N186" << money(-92233720368547758) << money(-92233720368547758) << Accepted;
        QTest::newRow("NUMERIC(18,6) bir fazlası")
            << "N186" << money(92233720368547759) << QVariant() << OnWrite;
        // 1e13 at scale 6 is 1e19, past the qint64 range of the column's storage, so the insert is
        // refused.
        QTest::newRow("NUMERIC(18,6) tam sayı fazlası")
            << "N186" << integer(10000000000000) << QVariant() << OnWrite;
        QTest::newRow("NUMERIC(18,6) metinle fazlası")
            << "N186" << QVariant(QStringLiteral("10000000000000")) << QVariant() << OnWrite;
    }

    void numbersAreNeverNarrowed()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(Refused, refused);

        Database db;
        create(db, {QStringLiteral("CREATE TABLE N (S SMALLINT, I INTEGER, B BIGINT, N42 NUMERIC(4,2), "
                                   "N92 NUMERIC(9,2), N182 NUMERIC(18,2), N186 NUMERIC(18,6))")});
        Transaction tr(db);
        // arg fills both %1 markers, so the column name is also the parameter name, as in INSERT
        // INTO N (N92) VALUES (:N92).
        Statement insert(db, QStringLiteral("INSERT INTO N (%1) VALUES (:%1)").arg(column));
        Statement select(db, QStringLiteral("SELECT %1 FROM N").arg(column));
        try {
            insert.execute(tr, [&](const QString &) { return value; });
            QVERIFY2(refused != OnWrite, "yazılabildi");
            const std::vector<Row> rows = select.select(tr, none());
            QVERIFY2(refused != OnRead, "okunabildi");
            QCOMPARE(rows.size(), size_t(1));
            // The type is compared first, so an integer column must come back as qint64 and a
            // NUMERIC column as Money, not just as an equal value.
            QCOMPARE(rows[0][0].metaType(), stored.metaType());
            QCOMPARE(rows[0][0], stored);
        } catch (const DbError &e) {
            QVERIFY2(refused != Accepted, qPrintable(e.message()));
            // Both write and read refusals must name the column they concern.
            QVERIFY2(e.message().contains(column), qPrintable(e.message()));
            QVERIFY(e.codes().empty()); // found here, not by the server
            // A refused insert must leave no row behind in the same transaction.
            if (refused == OnWrite) {
                const std::vector<Row> rows = select.select(tr, none());
                QVERIFY(rows.empty());
            }
        }
        tr.rollback();
    }

    // Blobs are written and read in segments; the edges of a segment must not lose a byte.
    void blobsRoundTrip_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");

        // Each byte is i*7 % 256, so a lost or shifted byte changes the content. The 100000 bytes
        // make three full 32000-byte segments plus 4000 more.
        QByteArray binary(100000, Qt::Uninitialized);
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7 % 256);
        QTest::newRow("Türkçe metin") << "METIN" << QVariant(QStringLiteral("Iğdır'da ödenecek şu çek"));
        // 16 000 letters of two bytes each: one segment to the byte.
        QTest::newRow("bir kesim dolusu metin") << "METIN" << QVariant(QString(16000, u'ş'));
        // Exactly one segment, then one segment plus a single byte, test the edge on both sides.
        QTest::newRow("tam bir kesim") << "VERI" << QVariant(binary.left(32000));
        QTest::newRow("bir kesim ve bir bayt") << "VERI" << QVariant(binary.left(32001));
        QTest::newRow("birkaç kesim") << "VERI" << QVariant(binary);
    }

    void blobsRoundTrip()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);

        Database db;
        create(db, {QStringLiteral("CREATE TABLE B (METIN BLOB SUB_TYPE TEXT, VERI BLOB SUB_TYPE BINARY)")});
        {
            // The insert is committed through the guard, and the read happens in a separate
            // transaction afterwards.
            TransactionGuard guard(db);
            Statement(db, QStringLiteral("INSERT INTO B (%1) VALUES (:%1)").arg(column))
                .execute(guard.transaction(), [&](const QString &) { return value; });
            guard.commit();
        }
        Transaction tr(db);
        const std::vector<Row> rows =
            Statement(db, QStringLiteral("SELECT %1 FROM B").arg(column)).select(tr, none());
        QCOMPARE(rows.at(0).at(0), value);
        tr.rollback();
    }

    void guardKeepsOnlyCommittedWork_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<qint64>("rowsLeft");

        QTest::newRow("onaylanmadan biter") << QList<int>{1, 2} << Nothing << qint64(0);
        QTest::newRow("sonraki komut hata verir") << QList<int>{1, 2} << FailingStatement << qint64(0);
        QTest::newRow("eklemelerden sonra istisna") << QList<int>{1, 2, 3} << Thrown << qint64(0);
        QTest::newRow("onaylanır") << QList<int>{1, 2} << Committed << qint64(2);
        QTest::newRow("onaylandıktan sonra istisna") << QList<int>{1, 2} << CommittedThenThrown << qint64(2);
        QTest::newRow("bağlantı kapanır") << QList<int>{1, 2} << ConnectionClosed << qint64(0);
    }

    // Inserts the given keys inside a TransactionGuard, ends the block as the row says, then
    // counts the committed rows from a second connection.
    void guardKeepsOnlyCommittedWork()
    {
        QFETCH(QList<int>, ids);
        QFETCH(Ending, ending);
        QFETCH(qint64, rowsLeft);

        Database db;
        create(db, {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
        try {
            TransactionGuard guard(db);
            Statement insert(db, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
            for (int id : ids)
                insert.execute(guard.transaction(), [&](const QString &) { return QVariant(id); });
            switch (ending) {
            case Nothing:
                break;
            // The repeated key makes the server refuse the statement. The AppError handler below
            // is expected to catch that error too.
            case FailingStatement: // the same key again
                insert.execute(guard.transaction(), [&](const QString &) { return QVariant(ids.front()); });
                break;
            case Thrown:
                throw AppError(QStringLiteral("yarıda kesildi"));
            case Committed:
                guard.commit();
                break;
            case CommittedThenThrown:
                guard.commit();
                throw AppError(QStringLiteral("onaydan sonra kesildi"));
            // The connection closes while the guard still holds an open transaction. The guard
            // then goes out of scope, and none of the inserts may survive.
            case ConnectionClosed:
                db.close();
                break;
            }
        } catch (const AppError &) {
            // Only the endings that throw may reach this handler; any other exception fails the
            // test.
            QVERIFY(ending == FailingStatement || ending == Thrown || ending == CommittedThenThrown);
        }

        // A separate connection sees only committed rows, so the count shows what the guard kept.
        Database other;
        open(other);
        Transaction tr(other);
        const std::vector<Row> rows =
            Statement(other, QStringLiteral("SELECT COUNT(*) FROM T")).select(tr, none());
        QCOMPARE(rows.at(0).at(0).toLongLong(), rowsLeft);
        tr.rollback();
    }
};

// Generates a main() that runs the tests under a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
