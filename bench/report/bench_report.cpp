// Preparing and exporting to PDF, beside a baseline that draws the same texts straight onto a
// QPdfWriter in the same run: the ratio is what the engine costs over Qt's own drawing.
#include "config/formats.h"
#include "report/export.h"
#include "report/renderer.h"
#include "report/report.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

using namespace report;

namespace {

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of the
// whole process so far, so a benchmark run later reports at least the peak of the ones before it.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Every text object starts 19 high at the given place; a caller that needs more room changes the
// height afterwards, as noteTemplate does for its last object.
Object memo(const QString &name, double left, double top, double width, const QString &text)
{
    Object o;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 19;
    o.text = text;
    return o;
}

// A note form: one page a row, a dozen fields, the amount in words from the callback.
Template noteTemplate()
{
    Template t = Template::makeDefault();
    Band band;
    band.kind = Band::Kind::MasterData;
    band.name = QStringLiteral("Senet");
    band.height = 400;
    // The band's data set name must match the one run registers with setDataSet, and the quoted
    // field names in the texts must match the columns rowsOf builds.
    band.dataSet = QStringLiteral("Fr_Tutar");
    band.startNewPage = true;
    band.objects = {
        memo(QStringLiteral("No"), 20, 10, 120, QStringLiteral("No: [Line#]")),
        memo(QStringLiteral("Tutar"), 500, 10, 200,
             QStringLiteral("[FormatFloat(',0.00', <Fr_Tutar.\"TUTAR\">)] TL")),
        memo(QStringLiteral("Vade"), 300, 10, 180, QStringLiteral("Vade: [Fr_Tutar.\"VADE\"]")),
        memo(QStringLiteral("Yazi"), 20, 50, 680, QStringLiteral("Yalnız #[Senet_Yazi]#")),
        memo(QStringLiteral("Borclu"), 20, 90, 400, QString::fromUtf8("Borçlu: [Fr_Tutar.\"BORCLU\"]")),
        memo(QStringLiteral("Adres"), 20, 115, 680, QStringLiteral("Adres: [Fr_Tutar.\"ADRES\"]")),
        memo(QStringLiteral("Kefil"), 20, 140, 400,
             QStringLiteral("Kefil: [UpperCase(<Fr_Tutar.\"KEFIL\">)]")),
        memo(QStringLiteral("Yer"), 20, 165, 300, QString::fromUtf8("Düzenleme yeri: İstanbul")),
        memo(
            QStringLiteral("Metin"), 20, 200, 680,
            QString::fromUtf8("İşbu senet mukabilinde [Fr_Tutar.\"VADE\"] tarihinde emrinize yukarıda yazılı "
                              "meblağı kayıtsız şartsız ödeyeceğim. Bedeli nakden ahzolunmuştur."))};
    // Only the last object, the long Metin text, is made 60 high instead of 19, so its wrapped
    // lines have room.
    band.objects.last().height = 60;
    // The band is appended after whatever bands makeDefault already put on the first page.
    t.pages[0].bands.append(band);
    return t;
}

// A list: a header, 10 000 rows of four columns, a page footer with the page count.
Template listTemplate()
{
    Template t = Template::makeDefault();
    Band header;
    header.kind = Band::Kind::PageHeader;
    header.name = QStringLiteral("Baslik");
    header.height = 24;
    header.objects = {memo(QStringLiteral("H1"), 0, 0, 60, QStringLiteral("Sıra")),
                      memo(QStringLiteral("H2"), 60, 0, 300, QString::fromUtf8("Borçlu")),
                      memo(QStringLiteral("H3"), 360, 0, 150, QStringLiteral("Vade")),
                      memo(QStringLiteral("H4"), 510, 0, 200, QStringLiteral("Tutar"))};
    Band rows;
    rows.kind = Band::Kind::MasterData;
    rows.name = QStringLiteral("Satir");
    rows.top = 50;
    rows.height = 20;
    rows.dataSet = QStringLiteral("Fr_Tutar");
    rows.objects = {memo(QStringLiteral("C1"), 0, 0, 60, QStringLiteral("[Line#]")),
                    memo(QStringLiteral("C2"), 60, 0, 300, QStringLiteral("[Fr_Tutar.\"BORCLU\"]")),
                    memo(QStringLiteral("C3"), 360, 0, 150, QStringLiteral("[Fr_Tutar.\"VADE\"]")),
                    memo(QStringLiteral("C4"), 510, 0, 200,
                         QStringLiteral("[FormatFloat(',0.00', <Fr_Tutar.\"TUTAR\">)]"))};
    rows.objects[3].hAlign = HAlign::Right;
    Band footer;
    footer.kind = Band::Kind::PageFooter;
    footer.name = QStringLiteral("Alt");
    footer.top = 100;
    footer.height = 24;
    footer.objects = {
        memo(QStringLiteral("P"), 510, 2, 200, QStringLiteral("Sayfa [Page#] / [TotalPages#]"))};
    t.pages[0].bands = {header, rows, footer};
    return t;
}

// A grouped list: regions of 1 000 rows, customers of 25 within them, each closed by its sums,
// a grand total, a page header and footer.
Template groupedTemplate()
{
    // Starting from listTemplate keeps its header, rows and footer bands; the group bands are
    // added after them.
    Template t = listTemplate();
    Band region;
    region.kind = Band::Kind::GroupHeader;
    region.name = QStringLiteral("Bolge");
    region.top = 30;
    region.height = 26;
    region.condition = QStringLiteral("Fr_Tutar.\"BOLGE\"");
    region.objects = {memo(QStringLiteral("B"), 0, 4, 400, QString::fromUtf8("Bölge [Fr_Tutar.\"BOLGE\"]"))};
    // Copying region keeps its kind, GroupHeader; only the name, top, height, condition and
    // objects are replaced.
    Band customer = region;
    customer.name = QStringLiteral("Musteri");
    customer.top = 40;
    customer.height = 22;
    customer.condition = QStringLiteral("[Fr_Tutar.\"MUSTERI\"]");
    customer.objects = {
        memo(QStringLiteral("M"), 20, 2, 400, QString::fromUtf8("Müşteri [Fr_Tutar.\"MUSTERI\"]"))};
    Band customerEnd;
    customerEnd.kind = Band::Kind::GroupFooter;
    customerEnd.name = QStringLiteral("MusteriSonu");
    customerEnd.top = 70;
    customerEnd.height = 22;
    customerEnd.objects = {memo(
        QStringLiteral("MS"), 20, 2, 690,
        QStringLiteral("[COUNT(Satir)] senet, ortalama [FormatFloat(',0.00', AVG(<Fr_Tutar.\"TUTAR\">))], "
                       "en büyük [FormatFloat(',0.00', MAX(<Fr_Tutar.\"TUTAR\">))], toplam "
                       "[FormatFloat(',0.00', SUM(<Fr_Tutar.\"TUTAR\">))]"))};
    // Copying customerEnd keeps kind GroupFooter and height 22.
    Band regionEnd = customerEnd;
    regionEnd.name = QStringLiteral("BolgeSonu");
    regionEnd.top = 80;
    regionEnd.objects = {
        memo(QStringLiteral("BS"), 0, 2, 690,
             QString::fromUtf8("Bölge toplamı [FormatFloat(',0.00', SUM(<Fr_Tutar.\"TUTAR\">))]"))};
    Band total;
    total.kind = Band::Kind::Footer;
    total.name = QStringLiteral("Toplam");
    total.top = 90;
    total.height = 24;
    total.objects = {
        memo(QStringLiteral("T"), 0, 2, 690,
             QString::fromUtf8("Genel toplam [FormatFloat(',0.00', SUM(<Fr_Tutar.\"TUTAR\">))]"))};
    // The five new bands go after the three from listTemplate, so the page ends with eight bands.
    t.pages[0].bands += {region, customer, customerEnd, regionEnd, total};
    return t;
}

// Each row holds values in the column order given below. TUTAR is 1000 + 12.25·i, so row 3 gives
// 1036.75. VADE cycles the day through 1 to 28, zero-padded, so row 30 gives "03.05.2026". BOLGE
// is i/1000 and MUSTERI is i/25, so 20 000 rows make 20 regions and 800 customers. ADRES repeats
// every 200 rows.
MemoryDataSet rowsOf(int n)
{
    QList<QVariantList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append({QVariant(1000.0 + i * 12.25),
                     QString::fromUtf8("%1.05.2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     QString::fromUtf8("Işıl Çağlar Öztürk %1").arg(i),
                     QString::fromUtf8("Atatürk Cad. No: %1 Kadıköy / İstanbul").arg(i % 200),
                     QString::fromUtf8("şükrü güneş"), i / 1000, i / 25});
    return MemoryDataSet({QStringLiteral("TUTAR"), QStringLiteral("VADE"), QStringLiteral("BORCLU"),
                          QStringLiteral("ADRES"), QStringLiteral("KEFIL"), QStringLiteral("BOLGE"),
                          QStringLiteral("MUSTERI")},
                         rows);
}

// The same texts at the same places, drawn by QPainter::drawText with no engine in between.
void baseline(const QList<PreparedPage> &pages, const QString &path)
{
    // At 1200 dpi, scaling by resolution/25.4 (≈47.24) makes one painter unit a millimetre, and
    // each item.rect is drawn in those units.
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
    // Every item gets one fixed 10-point font, whatever font its object had in the engine.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10 * 25.4 / 72); // points expressed in the painter's millimetres
    p.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        // QPdfWriter starts with one page open, so a new page is added only before the second and
        // later ones.
        if (i > 0)
            writer.newPage();
        for (const PreparedItem &item : pages[i].items)
            p.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
    }
}

void run(benchmark::State &state, const Template &tmpl, int rowCount)
{
    // Removing the QTemporaryDir when run returns deletes both PDFs with it.
    QTemporaryDir dir;
    MemoryDataSet data = rowsOf(rowCount);
    Report report;
    report.setTemplate(tmpl);
    // The data set is passed by address. It lives on this frame for every iteration, which the
    // callback also relies on, since it captures data by reference.
    report.setDataSet(QStringLiteral("Fr_Tutar"), &data);
    // The callback answers only Senet_Yazi, in any case, and returns nullopt for every other name.
    // Its text follows the current row: row 123 gives "BİNYÜZ.TL / 23.Kr".
    report.setVariableCallback([&data](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return QString::fromUtf8("BİNYÜZ.TL / %1.Kr").arg(data.currentRow() % 100);
    });
    const QString enginePdf = dir.filePath(QStringLiteral("engine.pdf"));
    const QString basePdf = dir.filePath(QStringLiteral("baseline.pdf"));
    double engineSeconds = 0, baseSeconds = 0;
    qsizetype pages = 0;
    // The library's timer covers prepare and export only; the baseline is kept out by pausing it.
    // Both parts are also timed with steady_clock, so the two sums can be compared.
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!report.prepare()) {
            // Returning right after the skip leaves every counter unset for this benchmark.
            state.SkipWithError(report.errorText().toStdString().c_str());
            return;
        }
        exportPdf(report.pages(), enginePdf);
        const auto t1 = std::chrono::steady_clock::now();
        // The page count of the last iteration stands for all of them, since every iteration
        // prepares the same template and data.
        pages = report.pages().size();
        state.PauseTiming();
        const auto b0 = std::chrono::steady_clock::now();
        baseline(report.pages(), basePdf);
        const auto b1 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        baseSeconds += std::chrono::duration<double>(b1 - b0).count();
    }
    state.counters["pages"] = double(pages);
    // Pages per second is pages × iterations / total seconds: 120 pages, 5 iterations and 2 s give
    // 300.
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()) / engineSeconds);
    state.counters["baseline_pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()) / baseSeconds);
    // A ratio above 1 means the engine took longer than drawing straight onto the writer: 2.0 s
    // against 0.5 s gives 4.
    state.counters["ratio_to_baseline"] = engineSeconds / baseSeconds;
    state.counters["peak_rss_MB"] = peakRssMb();
}

void BM_NotePerPage120(benchmark::State &state)
{
    run(state, noteTemplate(), 120);
}
void BM_List10000(benchmark::State &state)
{
    run(state, listTemplate(), 10000);
}

// Benchmarks run in the order they are registered (note, list, grouped), so each peak_rss_MB also
// covers the runs before it.
BENCHMARK(BM_NotePerPage120)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_Grouped20000(benchmark::State &state)
{
    run(state, groupedTemplate(), 20000);
}

BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Grouped20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when the variable is unset, so a value the caller gave
    // stands. QGuiApplication must exist before any QPainter draws text on the PDF writers.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The formats are set once, before any benchmark prepares a report.
    formats::setProgramFormats();
    // Initialize reads and removes the benchmark flags from argc and argv after QGuiApplication
    // has been given them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
