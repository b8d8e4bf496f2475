// Templates that will not print as designed, and files that are no templates at all: each gets a
// short Turkish answer, none hangs or eats the memory.
#include "config/errors.h"
#include "config/formats.h"
#include "report/report.h"
#include "report/templatefile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// A template whose page holds the given lines, one element a line: the page is line 3, so the
// first given line is line 4.
QByteArray templateWith(const QStringList &pageLines, const QString &reportAttributes = {},
                        const QStringList &reportLines = {})
{
    QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                         QStringLiteral("<TfrxReport %1>").arg(reportAttributes)};
    lines += reportLines;
    lines.append(QStringLiteral("<TfrxReportPage Name=\"Page1\">"));
    lines += pageLines;
    lines += {QStringLiteral("</TfrxReportPage>"), QStringLiteral("</TfrxReport>")};
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { formats::setProgramFormats(); }

    // What changes the paper is listed with its line; what does not is left out.
    void printWarnings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        const QString band = QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" RowCount=\"1\">");
        const QString end = QStringLiteral("</TfrxMasterData>");
        QTest::newRow("harmless unknown attributes")
            << templateWith(
                   {band,
                    QStringLiteral("<TfrxMemoView Name=\"M\" Font.Charset=\"162\" ParentFont=\"False\" "
                                   "AllowVectorExport=\"True\" Rotation=\"0\" Clipped=\"True\" Text=\"a\"/>"),
                    end,
                    QStringLiteral("<TfrxPageFooter Name=\"Alt\" Height=\"20\" PrintOnLastPage=\"True\"/>")},
                   QStringLiteral(
                       "ReportOptions.Author=\"x\" ScriptText.Text=\"procedure MOnBeforePrint(Sender: "
                       "TfrxComponent);&#13;&#10;begin&#13;&#10;  M.Text := '1';&#13;&#10;end;&#13;&#10;"
                       "begin&#13;&#10;&#13;&#10;end.\""),
                   {QStringLiteral("<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>")})
            << QStringList();
        QTest::newRow("unknown object and band")
            << templateWith({band, QStringLiteral("<TfrxCrossView Name=\"Capraz\" Height=\"20\"/>"), end,
                             QStringLiteral("<TfrxOverlay Name=\"Ust\" Height=\"20\"/>")})
            << QStringList(
                   {QString::fromUtf8(
                        "Satır 5: \"Capraz\" (TfrxCrossView) tanınmayan bir nesne; basılmayacak."),
                    QString::fromUtf8("Satır 7: \"Ust\" (TfrxOverlay) tanınmayan bir bant ya da nesne; "
                                      "basılmayacak.")});
        QTest::newRow("events and a script that runs")
            << templateWith(
                   {QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" OnAfterPrint=\"VeriSonra\">"),
                    QStringLiteral("<TfrxMemoView Name=\"M\" OnBeforePrint=\"MOnce\" OnClick=\"\"/>"), end},
                   QStringLiteral("ScriptText.Text=\"begin&#13;&#10;  Set('A', 1);&#13;&#10;end.\""))
            << QStringList(
                   {QString::fromUtf8("Satır 2: şablonun betiği çalıştırılmıyor."),
                    QString::fromUtf8("Satır 4: \"Veri\" (TfrxMasterData) — OnAfterPrint olayı (VeriSonra) "
                                      "çalıştırılmıyor."),
                    QString::fromUtf8("Satır 5: \"M\" (TfrxMemoView) — OnBeforePrint olayı (MOnce) "
                                      "çalıştırılmıyor.")});
        QTest::newRow("settings that change the paper")
            << templateWith({QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" AllowSplit=\"True\" "
                                            "KeepTogether=\"True\">"),
                             QStringLiteral("<TfrxMemoView Name=\"M\" Rotation=\"90\" Text=\"a\"/>"), end,
                             QStringLiteral("<TfrxGroupHeader Name=\"G\" Height=\"20\" KeepTogether=\"True\" "
                                            "ReprintOnNewPage=\"True\"/>")})
            << QStringList(
                   {QString::fromUtf8(
                        "Satır 4: \"Veri\" (TfrxMasterData) — AllowSplit=\"True\" desteklenmiyor."),
                    QString::fromUtf8("Satır 4: \"Veri\" (TfrxMasterData) — KeepTogether=\"True\" "
                                      "desteklenmiyor."),
                    QString::fromUtf8("Satır 5: \"M\" (TfrxMemoView) — Rotation=\"90\" desteklenmiyor.")});
        QTest::newRow("the same thing twice is counted")
            << templateWith({band, QStringLiteral("<TfrxMemoView Name=\"A\" HAlign=\"haYana\"/>"),
                             QStringLiteral("<TfrxMemoView Name=\"B\" HAlign=\"haYana\"/>"), end})
            << QStringList(QString::fromUtf8(
                   "Satır 5: HAlign değeri \"haYana\" tanınmadı; varsayılan kullanılıyor. (1 yerde daha)"));
        QTest::newRow("a form asked first, a highlight")
            << templateWith({band, QStringLiteral("<TfrxMemoView Name=\"M\" Text=\"a\">"),
                             QStringLiteral("<TfrxHighlight Color=\"255\" Condition=\"Value &lt; 0\"/>"),
                             QStringLiteral("</TfrxMemoView>"), end},
                            QString(), {QStringLiteral("<TfrxDialogPage Name=\"Soru\"/>")})
            << QStringList({QString::fromUtf8("Satır 3: \"Soru\" (TfrxDialogPage) — sorulacak bir form; "
                                              "gösterilmeyecek."),
                            QString::fromUtf8("Satır 7: TfrxMemoView içindeki TfrxHighlight uygulanmıyor.")});
    }
    void printWarnings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uyari.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        Report r;
        r.loadFromFile(path);
        QCOMPARE(r.printWarnings(), expected);
        // A template set from the designer has no file and no such list.
        r.setTemplate(r.tmpl());
        QVERIFY(r.printWarnings().isEmpty());
    }

    // The tool says the same on its error output, and with --strict writes nothing.
    void toolWarnsAndStrictFails_data()
    {
        QTest::addColumn<bool>("unknownObject");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("written");
        QTest::newRow("clean, strict") << false << true << 0 << true;
        QTest::newRow("warned") << true << false << 0 << true;
        QTest::newRow("warned, strict") << true << true << 3 << false;
    }
    void toolWarnsAndStrictFails()
    {
        QFETCH(bool, unknownObject);
        QFETCH(bool, strict);
        QFETCH(int, exitCode);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sablon.fr3"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(templateWith(
            {QStringLiteral("<TfrxMasterData Name=\"Veri\" Height=\"20\" RowCount=\"1\">"),
             QStringLiteral("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"20\" Text=\"yazı\"/>"),
             unknownObject ? QStringLiteral("<TfrxChartView Name=\"Grafik\"/>") : QString(),
             QStringLiteral("</TfrxMasterData>")}));
        f.close();
        const QString out = dir.filePath(QStringLiteral("cikti.csv"));
        QStringList args = {path, QStringLiteral("--out"), out};
        if (strict)
            args.append(QStringLiteral("--strict"));
        QProcess tool;
        tool.start(QStringLiteral(TOOL), args);
        QVERIFY(tool.waitForFinished(60000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        QCOMPARE(QFile::exists(out), written);
        QCOMPARE(err.contains(
                     QString::fromUtf8("Uyarı: Satır 6: \"Grafik\" (TfrxChartView) tanınmayan bir nesne")),
                 unknownObject);
        QCOMPARE(err.contains(QStringLiteral("--strict")), exitCode == 3);
    }
};

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
