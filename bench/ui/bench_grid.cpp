// The grid on a list as large as a company's note register may grow: 100 000 lines of 25 fields.
// Each figure is printed beside a baseline measured in the same run, a plain loop over the model's
// display texts, and with the process's peak memory so far.

#include "config/formats.h"
#include "config/money.h"
#include "ui/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

constexpr int Rows = 100'000;
constexpr int Columns = 25;
constexpr int TextColumn = 4; // BORCLU-like names

// A data set as the data layer shows it: typed values held per row.
class ListModel : public QAbstractTableModel
{
public:
    ListModel()
    {
        static const char16_t *const names[] = {u"Işık",  u"ılgaz",  u"İnci",  u"Çelik", u"can",   u"Zeynep",
                                                u"Şahin", u"Öztürk", u"Güneş", u"Ünal",  u"Doğan", u"Yıldız"};
        m_cells.reserve(size_t(Rows) * Columns);
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                switch (c) {
                case 0:
                case 3:
                case 21:
                    m_cells.emplace_back(QDate(2019, 1, 1).addDays((r * 7 + c) % 2000));
                    break;
                case 1:
                    m_cells.push_back(QVariant::fromValue(Money::fromUnits(qint64(r) * 12345 % 100'000'000)));
                    break;
                case 20:
                    m_cells.emplace_back(r % 3 ? QStringLiteral("True") : QStringLiteral("False"));
                    break;
                default:
                    m_cells.emplace_back(QString::fromUtf16(names[(r + c) % 12]) + u' ' +
                                         QString::number(r * 31 % 9973) + u' ' +
                                         QString::fromUtf16(names[(r / 7 + c) % 12]));
                }
            }
        }
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return m_cells[size_t(index.row()) * Columns + size_t(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("ALAN_%1").arg(section);
        return QVariant();
    }

private:
    std::vector<QVariant> m_cells;
};

ListModel &model()
{
    static ListModel m;
    return m;
}

std::unique_ptr<ui::Grid> makeGrid()
{
    auto grid = std::make_unique<ui::Grid>();
    for (int c = 0; c < Columns; ++c) {
        ui::GridColumn col(QStringLiteral("Alan %1").arg(c), QStringLiteral("ALAN_%1").arg(c), 90);
        if (c == 1)
            col.align(Qt::AlignRight).withFormat(QStringLiteral(",0.00 ;-,0.00 ")).sum();
        if (c == 20)
            col.as(ui::GridColumn::Kind::CheckBox);
        grid->addColumn(col);
    }
    grid->setFooterVisible(true);
    grid->setFilterRowVisible(true);
    grid->setModel(&model());
    grid->resize(1200, 800);
    return grid;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Seconds for one pass over the display texts of the given columns of every row.
double baselinePass(int firstColumn, int columnCount)
{
    QElapsedTimer t;
    t.start();
    qsizetype chars = 0;
    for (int r = 0; r < Rows; ++r) {
        for (int c = firstColumn; c < firstColumn + columnCount; ++c)
            chars += model().data(model().index(r, c), Qt::DisplayRole).toString().size();
    }
    benchmark::DoNotOptimize(chars);
    return double(t.nsecsElapsed()) / 1e9;
}

double g_oneColumn = 0;  // baseline over the column an operation works on
double g_allColumns = 0; // baseline over the whole list

// Each benchmark times its own step by hand (set-up such as building a fresh grid is left out) and
// prints the mean of its steps in milliseconds, that mean over the baseline, and the peak memory.
class Timing
{
public:
    Timing(benchmark::State &state, double baseline)
        : m_state(state)
        , m_baseline(baseline)
    {
    }
    ~Timing()
    {
        const double mean = m_count ? m_total / m_count : 0;
        m_state.counters["ms"] = mean * 1e3;
        m_state.counters["x_baseline"] = mean / m_baseline;
        m_state.counters["peak_MB"] = peakMegabytes();
    }
    void add(double seconds)
    {
        m_state.SetIterationTime(seconds);
        m_total += seconds;
        ++m_count;
    }

private:
    benchmark::State &m_state;
    double m_baseline;
    double m_total = 0;
    int m_count = 0;
};

void BM_Baseline_OneColumn(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    for (auto _ : state) {
        const double s = baselinePass(TextColumn, 1);
        timing.add(s);
    }
}

void BM_Baseline_AllColumns(benchmark::State &state)
{
    Timing timing(state, g_allColumns);
    for (auto _ : state) {
        const double s = baselinePass(0, Columns);
        timing.add(s);
    }
}

// The first condition typed into a column: its texts are formatted and folded once.
void BM_Filter_FirstKeystroke(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = makeGrid();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        grid->setFilterText(TextColumn, QStringLiteral("ı"));
        timing.add(double(t.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(grid->rowCount());
    }
}

// Further keystrokes in the same column: what the user waits for while typing.
void BM_Filter_NextKeystroke(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    auto grid = makeGrid();
    grid->setFilterText(TextColumn, QStringLiteral("ı"));
    const QString typed[] = {QStringLiteral("ıl"), QStringLiteral("ılg"), QStringLiteral("ıl"),
                             QStringLiteral("ı")};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid->setFilterText(TextColumn, typed[i++ % 4]);
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
}

void BM_Filter_AmountOperator(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    auto grid = makeGrid();
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid->setFilterText(1, i++ % 2 ? QStringLiteral(">= 5.000,00") : QStringLiteral("< 2.500"));
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
}

// A header click on a text column of a fresh grid: sort keys made and the lines ordered.
void BM_Sort_TextColumn(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = makeGrid();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        grid->sortByColumn(TextColumn, Qt::AscendingOrder);
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
}

// Clicking the same header again: the keys are kept.
void BM_Sort_TextColumnAgain(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    auto grid = makeGrid();
    grid->sortByColumn(TextColumn, Qt::AscendingOrder);
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        grid->sortByColumn(TextColumn, i++ % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
}

// Ctrl+click on a second header after the first: the dates repeat, so the names order most lines.
void BM_Sort_SecondColumn(benchmark::State &state)
{
    Timing timing(state, g_oneColumn);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = makeGrid();
        grid->sortByColumn(0, Qt::AscendingOrder);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        grid->setSortColumns({{0, Qt::AscendingOrder}, {TextColumn, Qt::AscendingOrder}});
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
}

void exportBench(benchmark::State &state, bool xlsx)
{
    Timing timing(state, g_allColumns);
    auto grid = makeGrid();
    const QString path = QDir::temp().filePath(xlsx ? QStringLiteral("pagrimo_bench.xlsx")
                                                    : QStringLiteral("pagrimo_bench.xls"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (xlsx)
            grid->exportXlsx(path);
        else
            grid->exportXls(path);
        timing.add(double(t.nsecsElapsed()) / 1e9);
    }
    QFile::remove(path);
}

void BM_Export_Xls(benchmark::State &state)
{
    exportBench(state, false);
}
void BM_Export_Xlsx(benchmark::State &state)
{
    exportBench(state, true);
}

} // namespace

BENCHMARK(BM_Baseline_OneColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Baseline_AllColumns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter_FirstKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter_NextKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Filter_AmountOperator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Sort_TextColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort_TextColumnAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sort_SecondColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// .xlsx first: its writer streams rows to disk, so the peak it prints is its own.
BENCHMARK(BM_Export_Xlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export_Xls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    formats::setProgramFormats();
    model();
    // The baselines of the ratios: the fastest of three passes each.
    g_oneColumn =
        std::min({baselinePass(TextColumn, 1), baselinePass(TextColumn, 1), baselinePass(TextColumn, 1)});
    g_allColumns = std::min({baselinePass(0, Columns), baselinePass(0, Columns), baselinePass(0, Columns)});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
