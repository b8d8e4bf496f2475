// pagrimo-report: loads a template and exports it, for checking templates in bulk.
#include "config/errors.h"
#include "config/formats.h"
#include "report/dataset.h"
#include "report/export.h"
#include "report/report.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTextStream>

#include <list>

// Exit codes: 2 for a malformed command line or option, 3 when --strict meets print warnings, 1
// for an AppError, a failed prepare or a report with no pages, and 0 once the file is written. The
// template is loaded first, then data sets, links and variables are handed to the report, and only
// then is it prepared and exported.
int main(int argc, char *argv[])
{
    // Fonts need a GUI application; a server without a display gets the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("pagrimo-report"));
    QTextStream err(stderr);
    formats::setProgramFormats(); // the program's own: 1.234,50 and 25.04.2019

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8("Bir rapor şablonunu hazırlar ve dosyaya aktarır."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("TEMPLATE"), QString::fromUtf8("Rapor şablonu (.fr3)"));
    const QCommandLineOption outOption(QStringLiteral("out"), QString::fromUtf8("Yazılacak dosya"),
                                       QStringLiteral("FILE"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QString::fromUtf8("pdf, png, jpeg, bmp, html, csv ya da txt "
                                                            "(verilmezse dosya uzantısından)"),
                                          QStringLiteral("FORMAT"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QString::fromUtf8("Veri kümesi: AD=DOSYA.csv (ilk satır alan adları)"),
        QStringLiteral("NAME=FILE"));
    const QCommandLineOption varOption(QStringLiteral("var"),
                                       QString::fromUtf8("Uygulamanın vereceği değişken: AD=DEĞER"),
                                       QStringLiteral("NAME=VALUE"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"),
                                       QString::fromUtf8("Resim çözünürlüğü (varsayılan 150)"),
                                       QStringLiteral("DPI"), QStringLiteral("150"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QString::fromUtf8("Alt veri kümesini ananın satırına bağlar: ALT.ALAN=ANA.ALAN"),
        QStringLiteral("DETAIL.FIELD=MASTER.FIELD"));
    const QCommandLineOption strictOption(
        QStringLiteral("strict"),
        QString::fromUtf8("Tasarlandığı gibi basılamayacak bir şey varsa hiçbir şey yazmadan çık"));
    parser.addOptions({outOption, formatOption, dataOption, varOption, dpiOption, linkOption, strictOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Exactly one template and an --out are required; anything else prints the usage and exits
    // with 2 before any file is touched.
    if (args.size() != 1 || !parser.isSet(outOption)) {
        err << QString::fromUtf8(
            "Kullanım: pagrimo-report ŞABLON --out DOSYA [--format BİÇİM] [--data "
            "AD=DOSYA.csv ...] [--link ALT.ALAN=ANA.ALAN ...] [--var AD=DEĞER ...] [--strict]\n");
        return 2;
    }
    const QString out = parser.value(outOption);
    // Without --format the output's suffix names the format, so "rapor.pdf" gives "pdf"; an output
    // with no suffix gives an empty name, which is passed to exportFormatFromName as it is.
    const QString formatName =
        parser.isSet(formatOption) ? parser.value(formatOption) : QFileInfo(out).suffix();
    const auto format = report::exportFormatFromName(formatName);
    if (!format) {
        err << QString::fromUtf8("Bilinmeyen biçim: %1\n").arg(formatName);
        return 2;
    }

    bool dpiOk = false;
    const int dpi = parser.value(dpiOption).toInt(&dpiOk);
    // The range is inclusive: "10" and "1200" pass, while "9", "abc" or an empty text exit with 2.
    if (!dpiOk || dpi < 10 || dpi > 1200) {
        err << QString::fromUtf8("Çözünürlük 10 ile 1200 arasında olmalı: %1\n").arg(parser.value(dpiOption));
        return 2;
    }

    try {
        report::Report rep;
        // Checked here so that a missing template gets its own message naming the path.
        if (!QFileInfo::exists(args[0]))
            throw AppError(QString::fromUtf8("\"%1\" rapor şablonu bulunamadı.").arg(args[0]));
        rep.loadFromFile(args[0]);
        // Warnings are printed before --strict is looked at, so a strict run still lists why it
        // stopped, and it stops before any CSV is read.
        for (const QString &w : rep.printWarnings())
            err << QString::fromUtf8("Uyarı: ") << w << '\n';
        if (parser.isSet(strictOption) && !rep.printWarnings().isEmpty()) {
            err << QString::fromUtf8(
                "Şablon tasarlandığı gibi basılamayacak; --strict verildiği için dosya yazılmadı.\n");
            return 3;
        }
        // push_back on a std::list never moves the elements already there, so each pointer handed
        // to setDataSet stays valid as more data sets are added.
        std::list<report::MemoryDataSet> dataSets; // stable addresses for the report
        for (const QString &d : parser.values(dataOption)) {
            const qsizetype eq = d.indexOf(QLatin1Char('='));
            // eq is -1 without '=' and 0 for an empty name, and both are rejected. The name is
            // what stands before the first '=', so "a=b=c.csv" reads the file b=c.csv as the data
            // set a.
            if (eq <= 0) {
                err << QString::fromUtf8("Veri kümesi AD=DOSYA biçiminde verilmeli: %1\n").arg(d);
                return 2;
            }
            dataSets.push_back(report::MemoryDataSet::fromCsvFile(d.mid(eq + 1)));
            rep.setDataSet(d.left(eq), &dataSets.back());
        }
        for (const QString &l : parser.values(linkOption)) {
            // DETAIL.FIELD=MASTER.FIELD; a data set's name may hold dots, a field's may not.
            const qsizetype eq = l.indexOf(QLatin1Char('='));
            const QString detail = l.left(eq), master = l.mid(eq + 1);
            const qsizetype dd = detail.lastIndexOf(QLatin1Char('.'));
            const qsizetype md = master.lastIndexOf(QLatin1Char('.'));
            // "sip.kalem.no=sip.no" splits at the last dots into set "sip.kalem" with field "no"
            // and set "sip" with field "no". The test rejects a missing '=', a side with no dot or
            // starting with one, and a side ending in a dot, which would leave an empty field.
            if (eq <= 0 || dd <= 0 || md <= 0 || dd == detail.size() - 1 || md == master.size() - 1) {
                err << QString::fromUtf8("Bağ ALT.ALAN=ANA.ALAN biçiminde verilmeli: %1\n").arg(l);
                return 2;
            }
            // Every --data option is applied before any link, so their order on the command line
            // does not matter. The detail must be a MemoryDataSet because setMasterLink belongs to
            // it, while the master may be any DataSet the report holds.
            auto *detailSet = dynamic_cast<report::MemoryDataSet *>(rep.dataSet(detail.left(dd)));
            const report::DataSet *masterSet = rep.dataSet(master.left(md));
            if (!detailSet || !masterSet) {
                err << QString::fromUtf8("Bağdaki veri kümesi --data ile verilmemiş: %1\n")
                           .arg(!detailSet ? detail.left(dd) : master.left(md));
                return 2;
            }
            detailSet->setMasterLink(masterSet, detail.mid(dd + 1), master.mid(md + 1));
        }
        QHash<QString, QString> variables;
        for (const QString &v : parser.values(varOption)) {
            const qsizetype eq = v.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                err << QString::fromUtf8("Değişken AD=DEĞER biçiminde verilmeli: %1\n").arg(v);
                return 2;
            }
            // Names are case-folded here and in the lookup below, so --var Firma=X answers for
            // "FIRMA". A repeated name keeps its last value, and the value may be empty or hold
            // further '=' signs.
            variables.insert(v.left(eq).toCaseFolded(), v.mid(eq + 1));
        }
        // A name not given on the command line yields nullopt rather than an empty value, so an
        // unset name stays distinct from one set to an empty text.
        rep.setVariableCallback([&variables](const QString &name) -> std::optional<QVariant> {
            const auto it = variables.constFind(name.toCaseFolded());
            if (it == variables.cend())
                return std::nullopt;
            return *it;
        });
        if (!rep.prepare()) {
            err << rep.errorText() << '\n';
            return 1;
        }
        if (rep.pages().isEmpty()) {
            err << QString::fromUtf8("Raporda sayfa yok.\n");
            return 1;
        }
        // Image formats take the --dpi value; every other format is exported without it.
        if (*format == report::ExportFormat::Png || *format == report::ExportFormat::Jpeg ||
            *format == report::ExportFormat::Bmp)
            report::exportImages(rep.pages(), out, *format, dpi);
        else
            report::exportPages(rep.pages(), *format, out);
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
