/*
 * Exercises ui::Grid, a table over a model that shows formatted texts and adds a filter row under
 * the captions, footer summaries, multi-column sorting, fixed icon columns, in-cell editors,
 * layouts stored as JSON files, and xls/xlsx export. For each test, init builds a five-field model
 * with six sample lines, a selection model shared with the grid, and a shown 700 by 400 grid with
 * the standard columns, footer and filter row; some tests build their own Grid or larger generated
 * models instead. Results are read back through names(), displayText, value and sourceRow, which
 * maps a shown line to its model row, while currentRow() reports model rows. Export tests run the
 * PYTHON3 and READBACK_SCRIPT string macros and parse the JSON the script prints: per sheet,
 * element 1 holds rows of [type, value] cells.
 */
#include "diskfull.h"
#include "fieldmodel.h"

#include "config/errors.h"
#include "config/formats.h"
#include "config/money.h"
#include "ui/checklist.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/gridfilter.h"
#include "ui/messagebox.h"

#include <QCollator>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

using ui::Grid;
using ui::GridColumn;
using ui::GridSortColumn;
using namespace Qt::StringLiterals;

namespace {

// Builds an amount from a literal in the program's notation, with the comma before the decimals
// and dots between thousands. The parse result is dereferenced at once, so only literals the
// parser accepts belong here.
Money tl(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), u',', u'.');
}

// The same amount wrapped in a QVariant, the form model rows and expected cell values take.
QVariant m(const char *text)
{
    return QVariant::fromValue(tl(text));
}

// Six amount lines; the names sort differently in Turkish and in code point order.
QList<QVariantList> sampleRows()
{
    return {
        {QDate(2019, 1, 15), m("1500000,50"), QStringLiteral("Işık Ltd"), QStringLiteral("True"),
         QStringLiteral("gizli")},
        {QDate(2019, 2, 14), m("333,33"), QStringLiteral("ılgaz"), QStringLiteral("False"),
         QStringLiteral("x")},
        {QDate(2019, 3, 16), m("-12"), QStringLiteral("İnci"), QVariant(), QVariant()},
        {QVariant(), QVariant(), QStringLiteral("Çelik"), QStringLiteral("True"), QVariant()},
        {QDate(2019, 4, 1), m("250"), QStringLiteral("can"), QStringLiteral("False"), QVariant()},
        {QDate(2019, 4, 20), m("1000"), QStringLiteral("Zeynep"), QVariant(), QVariant()},
    };
}

// Model field names in the order of Col and of the columns addColumns adds, so one Col value is
// both a model column and a grid column.
const QStringList Fields{QStringLiteral("VADE_TARIHI"), QStringLiteral("TUTAR"), QStringLiteral("BORCLU"),
                         QStringLiteral("ODENDI"), QStringLiteral("SIFRE")};

enum Col { Vade, Tutar, Borclu, Odendi, Sifre };

// The design every fixture grid starts from, with widths 75, 85 and 175 for the first three
// columns; 175 is what an unreadable layout must leave. The date column's footer counts lines, and
// the amount column is right-aligned, uses the two-section currency format and sums its amounts.
// The last two columns show as a check box and as a password.
void addColumns(Grid &grid)
{
    grid.addColumn(GridColumn(QStringLiteral("Vade Tarihi"), QStringLiteral("VADE_TARIHI"), 75)
                       .count(QStringLiteral("Senet Sayısı : ,0")));
    grid.addColumn(GridColumn(QStringLiteral("Senet Tutar"), QStringLiteral("TUTAR"), 85)
                       .align(Qt::AlignRight)
                       .withFormat(QStringLiteral(",0.00 ;-,0.00 "))
                       .sum());
    grid.addColumn(GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU"), 175));
    grid.addColumn(
        GridColumn(QStringLiteral("Tahsil"), QStringLiteral("ODENDI")).as(GridColumn::Kind::CheckBox));
    grid.addColumn(
        GridColumn(QStringLiteral("Şifre"), QStringLiteral("SIFRE")).as(GridColumn::Kind::Password));
}

// QTest::keyClicks takes only ASCII; Turkish letters go as key events carrying their text.
void type(QWidget *w, const QString &text)
{
    // ASCII characters get their upper-case key code, which is how Qt numbers letter keys; all
    // others go as Qt::Key_unknown and carry only their text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// The Borçlu texts of the lines as shown, top to bottom, after filter and sort; most sort and
// filter checks compare this list.
QStringList names(const Grid &grid)
{
    QStringList out;
    for (int i = 0; i < grid.rowCount(); ++i)
        out << grid.displayText(i, Borclu);
    return out;
}

// The sort as the user reads it off the header: "Borçlu ↑ Tahsil ↓".
QString sortText(const Grid &grid)
{
    // Each sort key in priority order; with no sort the list is empty and the result is an empty
    // string.
    QStringList out;
    for (const GridSortColumn &s : grid.sortColumns())
        out << grid.column(s.column).caption + (s.order == Qt::AscendingOrder ? u" ↑" : u" ↓");
    return out.join(u' ');
}

// "Borçlu" clicks the caption, "Ctrl+Borçlu" clicks it with Ctrl held.
void clickCaption(const Grid &grid, QString caption)
{
    const bool ctrl = caption.startsWith(u"Ctrl+");
    if (ctrl)
        caption = caption.mid(5);
    // columnIndex looks a column up by caption and gives a negative index for an unknown one.
    // QVERIFY2 then leaves only this helper, but the test is still marked failed.
    const int column = grid.columnIndex(caption);
    QVERIFY2(column >= 0, qPrintable(caption));
    QHeaderView *header = grid.view()->horizontalHeader();
    // The click lands 20 pixels into the section and 8 pixels down, on the caption rather than on
    // a section edge, where a press would start a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 20, 8));
}

// A list with a state icon in front, as the note list has, and two more to be stepped over: one
// between the text columns, one at the end.
enum IconCol { Simge, SBorclu, AraSimge, STutar, SonSimge };

// The icon columns have no caption and no field, are 23 pixels wide, and carry a name so a stored
// layout can refer to them. The grid is shown at 500 by 300 and callers wait for it to be exposed.
// The unique_ptr deletes it when the test returns, while the model stays with the fixture.
std::unique_ptr<Grid> iconGrid(QAbstractItemModel *model)
{
    auto grid = std::make_unique<Grid>();
    const QIcon icon = QIcon::fromTheme(QStringLiteral("document"));
    grid->addColumn(GridColumn(QString(), QString(), 23).withIcon(icon).named(QStringLiteral("simge")));
    grid->addColumn(GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU"), 120));
    grid->addColumn(GridColumn(QString(), QString(), 23).withIcon(icon).named(QStringLiteral("ara_simge")));
    grid->addColumn(GridColumn(QStringLiteral("Senet Tutar"), QStringLiteral("TUTAR"), 100));
    grid->addColumn(GridColumn(QString(), QString(), 23).withIcon(icon).named(QStringLiteral("son_simge")));
    grid->setModel(model);
    grid->resize(500, 300);
    grid->show();
    return grid;
}

// Presses on the middle of a caption and lets go at `to`, in the header's viewport.
void dragCaption(QHeaderView *header, int column, QPoint to)
{
    const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 8);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // Moving halfway before reaching the target gives the header motion while the button is down,
    // as a real drag does, before the release decides where the column lands.
    QTest::mouseMove(header->viewport(), (from + to) / 2);
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Truncates on open, so a longer earlier file leaves no tail behind; a failed open fails the
    // test from inside this helper.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QJsonObject readJson(const QString &path)
{
    // A file that cannot be opened, or whose top level is not an object, gives an empty object, so
    // later reads of its keys return null values instead of failing here.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

    FieldModel *model = nullptr;
    // Shared with the grid through setModel, so the grid's current line and this selection model's
    // current index follow each other.
    QItemSelectionModel *current = nullptr;
    // The fixture grid; init rebuilds it for each test and cleanup deletes it first.
    Grid *grid = nullptr;

private slots:
    // The program's date and number formats, which every expected text such as "15.01.2019" and
    // "1.500.000,50 " relies on.
    void initTestCase() { formats::setProgramFormats(); }

    void init()
    {
        model = new FieldModel(Fields, sampleRows());
        current = new QItemSelectionModel(model);
        grid = new Grid;
        addColumns(*grid);
        grid->setFooterVisible(true);
        grid->setFilterRowVisible(true);
        grid->setFilterPrompt(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
        // Passing current shares the selection with the grid; tests that build their own Grid call
        // setModel without one.
        grid->setModel(model, current);
        grid->resize(700, 400);
        // Shown and exposed, so clicks, key events and header geometry behave as on screen.
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    }

    void cleanup()
    {
        // The grid goes first, since it refers to the selection model and the model deleted after
        // it.
        delete grid;
        delete current;
        delete model;
    }

    void shownTexts_data()
    {
        // Texts as the view shows them: dates in day.month.year, amounts grouped with '.',
        // decimals after ',' and a trailing space from the format. A null date or amount shows as
        // empty text, not as a zero.
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("tarih") << 0 << int(Vade) << QStringLiteral("15.01.2019");
        QTest::newRow("tutar binlik") << 0 << int(Tutar) << QStringLiteral("1.500.000,50 ");
        QTest::newRow("eksi tutar") << 2 << int(Tutar) << QStringLiteral("-12,00 ");
        QTest::newRow("boş tarih") << 3 << int(Vade) << QString();
        QTest::newRow("boş tutar") << 3 << int(Tutar) << QString();
        QTest::newRow("metin") << 1 << int(Borclu) << QStringLiteral("ılgaz");
    }
    void shownTexts()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, text);
        // view()->model() is the model the table shows, which need not be the FieldModel; its
        // display data is the formatted text.
        QCOMPARE(grid->view()->model()->index(line, column).data().toString(), text);
    }

    void checkBoxTickedOnlyForTrue()
    {
        const QAbstractItemModel *shown = grid->view()->model();
        // Only the exact string "True" ticks the box: "False" and null both show unticked, and the
        // cell has no display text that would repeat the word.
        QCOMPARE(shown->index(0, Odendi).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(shown->index(1, Odendi).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(shown->index(2, Odendi).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(shown->index(0, Odendi).data(Qt::DisplayRole).toString().isEmpty());
    }

    void passwordNeverShowsItsCharacters()
    {
        const QString a = grid->view()->model()->index(0, Sifre).data().toString();
        const QString b = grid->view()->model()->index(1, Sifre).data().toString();
        QVERIFY(!a.contains(QStringLiteral("gizli")));
        QCOMPARE(a, b); // not even the length shows
        QVERIFY(grid->view()->model()->index(2, Sifre).data().toString().isEmpty());
    }

    void filterRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ı bulur I'yı") << int(Borclu) << QStringLiteral("ı")
                                      << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz")};
        QTest::newRow("I ile ı aynı")
            << int(Borclu) << QStringLiteral("IL") << QStringList{QStringLiteral("ılgaz")};
        QTest::newRow("i bulur İ'yi, I'yı değil")
            << int(Borclu) << QStringLiteral("i")
            << QStringList{QStringLiteral("İnci"), QStringLiteral("Çelik")};
        QTest::newRow("İN") << int(Borclu) << QStringLiteral("İN") << QStringList{QStringLiteral("İnci")};
        QTest::newRow("içinde") << int(Borclu) << QStringLiteral("ltd")
                                << QStringList{QStringLiteral("Işık Ltd")};
        QTest::newRow("tutar eşit") << int(Tutar) << QStringLiteral("333,33")
                                    << QStringList{QStringLiteral("ılgaz")};
        QTest::newRow("tutar >") << int(Tutar) << QStringLiteral("> 1000")
                                 << QStringList{QStringLiteral("Işık Ltd")};
        QTest::newRow("tutar >=") << int(Tutar) << QStringLiteral(">=1.000")
                                  << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("Zeynep")};
        QTest::newRow("tutar <") << int(Tutar) << QStringLiteral("<0") << QStringList{QStringLiteral("İnci")};
        QTest::newRow("tutar <>, boş olan hariç")
            << int(Tutar) << QStringLiteral("<>250")
            << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz"), QStringLiteral("İnci"),
                           QStringLiteral("Zeynep")};
        QTest::newRow("tarih <") << int(Vade) << QStringLiteral("<01.03.2019")
                                 << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz")};
        QTest::newRow("tarih <=") << int(Vade) << QStringLiteral("<=16.03.2019")
                                  << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz"),
                                                 QStringLiteral("İnci")};
        QTest::newRow("tarih =") << int(Vade) << QStringLiteral("=01.04.2019")
                                 << QStringList{QStringLiteral("can")};
        QTest::newRow("tarih parçası") << int(Vade) << QStringLiteral("04.2019")
                                       << QStringList{QStringLiteral("can"), QStringLiteral("Zeynep")};
        QTest::newRow("hiçbiri") << int(Borclu) << QStringLiteral("yok") << QStringList{};
    }
    void filterRow()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QLineEdit *editor = grid->filterEditor(column);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        editor->setFocus();
        type(editor, typed); // applies with each key, no Enter needed
        QCOMPARE(names(*grid), expected);
        // summaryValue(Vade) is the date column's count. It follows the filter and counts lines,
        // not dates: in the "i" case Çelik has no date, yet the count is 2.
        QCOMPARE(grid->summaryValue(Vade).toInt(), expected.size());
    }

    void footerSummariesFollowTheFilter()
    {
        QCOMPARE(grid->footerText(Vade), QStringLiteral("Senet Sayısı : 6"));
        QCOMPARE(grid->footerText(Tutar), QStringLiteral("1.501.571,83 "));
        // Worked: ">=1000" keeps 1.500.000,50 and 1.000,00, giving a count of 2 and a sum of
        // 1.501.000,50.
        grid->setFilterText(Tutar, QStringLiteral(">=1000"));
        QCOMPARE(grid->footerText(Vade), QStringLiteral("Senet Sayısı : 2"));
        QCOMPARE(grid->footerText(Tutar), QStringLiteral("1.501.000,50 "));
        // clearFilter brings all six lines back and empties the filter editor as well.
        grid->clearFilter();
        QCOMPARE(grid->rowCount(), 6);
        QVERIFY(grid->filterEditor(Tutar)->text().isEmpty());
    }

    void footerFollowsEditsOfTheModel()
    {
        model->setData(model->index(4, Tutar), m("300"), Qt::EditRole);
        QCOMPARE(grid->footerText(Tutar), QStringLiteral("1.501.621,83 "));
        model->appendRow({QDate(2019, 5, 1), m("0,17"), QStringLiteral("Yeni")});
        QCOMPARE(grid->footerText(Vade), QStringLiteral("Senet Sayısı : 7"));
        QCOMPARE(grid->footerText(Tutar), QStringLiteral("1.501.622,00 "));
    }

    void filteredOutCurrentRowMovesToFirstLine()
    {
        current->setCurrentIndex(model->index(2, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(grid->currentRow(), 2);
        // currentRow() reports the model row, not the shown line: with "i", İnci is the first
        // shown line, yet currentRow() still gives 2.
        grid->setFilterText(Borclu, QStringLiteral("i")); // keeps İnci (2)
        QCOMPARE(grid->currentRow(), 2);
        // When "ı" drops İnci, the current moves to the first shown line, model row 0, in the grid
        // and in the selection model alike; with no line left it becomes -1.
        grid->setFilterText(Borclu, QStringLiteral("ı")); // drops it
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(current->currentIndex().row(), 0);
        grid->setFilterText(Borclu, QStringLiteral("yok"));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(grid->currentRow(), -1);
    }

    void currentRowFollowsBothWays()
    {
        QSignalSpy changed(grid, &Grid::currentRowChanged);
        QTableView *view = grid->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(4, Borclu)).center());
        QCOMPARE(current->currentIndex().row(), 4);
        QCOMPARE(changed.last().at(0).toInt(), 4);
        current->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(view->currentIndex().row(), 1);
    }

    void editorsOnTheSameRowFollowTheGrid()
    {
        ui::TextEdit name;
        // An editor bound to the grid's selection model follows the grid, so a click on Çelik's
        // line makes the editor show Çelik.
        name.bind(current, QStringLiteral("BORCLU"));
        QTableView *view = grid->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(3, 0)).center());
        QCOMPARE(name.text(), QStringLiteral("Çelik"));
        // With "zey" the current row is filtered out, the current moves to Zeynep, the only line
        // left, and the editor follows.
        grid->setFilterText(Borclu, QStringLiteral("zey")); // the current row is filtered out
        QCOMPARE(name.text(), QStringLiteral("Zeynep"));
        name.setText(QStringLiteral("Zeynep Hanım"));
        // Marked modified, as typing would leave it, before commit. The new name still contains
        // "zey", so the line stays and shows the new text.
        name.setModified(true);
        name.commit();
        QCOMPARE(grid->rowCount(), 1); // still passes: "zey"
        QCOMPARE(grid->displayText(0, Borclu), QStringLiteral("Zeynep Hanım"));
    }

    void headerClickSortsInTurkishOrder()
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        // 20 pixels into the Borçlu section and 8 pixels down lands on the caption, not on the
        // filter row below it.
        const QPoint caption(header->sectionViewportPosition(Borclu) + 20, 8);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(grid->sortColumn(), int(Borclu));
        const QStringList ascending{QStringLiteral("can"),   QStringLiteral("Çelik"),
                                    QStringLiteral("ılgaz"), QStringLiteral("Işık Ltd"),
                                    QStringLiteral("İnci"),  QStringLiteral("Zeynep")};
        const QStringList descending(ascending.rbegin(), ascending.rend());
        // The direction the first click gives is read from sortOrder rather than assumed; the
        // second click must give the other one. Turkish order puts c before ç, and ı and I (one
        // letter) before i and İ, so code-point order would give a different list.
        const QStringList wanted = grid->sortOrder() == Qt::AscendingOrder ? ascending : descending;
        QCOMPARE(names(*grid), wanted);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(names(*grid), wanted == ascending ? descending : ascending);
        // clearSort brings back model order, with line n showing model row n.
        grid->clearSort();
        QCOMPARE(grid->sortColumn(), -1);
        QCOMPARE(grid->sourceRow(0), 0);
        QCOMPARE(grid->sourceRow(5), 5);
    }

    void headerClicksSortBySeveralColumns_data()
    {
        // A plain click sorts by that column alone, ascending, and repeated plain clicks on it go
        // ascending, descending, then unsorted. A Ctrl+click acts as a plain click when nothing is
        // sorted; otherwise it adds the column as the next key, ascending, reverses it the second
        // time and removes it the third. A Ctrl+click on a column already in the sort reverses it
        // in place, and a plain click on any column leaves that column alone in the sort.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("lines");
        // Tahsil shows "", "False" or "True": ties that the next column orders.
        const QStringList byTahsil{QStringLiteral("İnci"),     QStringLiteral("Zeynep"),
                                   QStringLiteral("ılgaz"),    QStringLiteral("can"),
                                   QStringLiteral("Işık Ltd"), QStringLiteral("Çelik")};
        // Worked: Tahsil ascending puts the empty ones first (İnci, Zeynep), then "False" (ılgaz,
        // can), then "True" (Işık Ltd, Çelik), each pair in model order. Adding Borçlu as a second
        // key reorders within the pairs: can before ılgaz, Çelik before Işık Ltd.
        QTest::newRow("tık") << QStringList{QStringLiteral("Tahsil")} << QStringLiteral("Tahsil ↑")
                             << byTahsil;
        QTest::newRow("Ctrl+tık boşken")
            << QStringList{QStringLiteral("Ctrl+Tahsil")} << QStringLiteral("Tahsil ↑") << byTahsil;
        QTest::newRow("Ctrl+tık ekler")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu")}
            << QStringLiteral("Tahsil ↑ Borçlu ↑")
            << QStringList{QStringLiteral("İnci"),  QStringLiteral("Zeynep"), QStringLiteral("can"),
                           QStringLiteral("ılgaz"), QStringLiteral("Çelik"),  QStringLiteral("Işık Ltd")};
        QTest::newRow("Ctrl+tık yeniden: ters")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu"),
                           QStringLiteral("Ctrl+Borçlu")}
            << QStringLiteral("Tahsil ↑ Borçlu ↓")
            << QStringList{QStringLiteral("Zeynep"), QStringLiteral("İnci"),     QStringLiteral("ılgaz"),
                           QStringLiteral("can"),    QStringLiteral("Işık Ltd"), QStringLiteral("Çelik")};
        QTest::newRow("Ctrl+tık üçüncü kez: çıkar")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu"),
                           QStringLiteral("Ctrl+Borçlu"), QStringLiteral("Ctrl+Borçlu")}
            << QStringLiteral("Tahsil ↑") << byTahsil;
        QTest::newRow("Ctrl+tık ilk sütunu yerinde ters çevirir")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu"),
                           QStringLiteral("Ctrl+Tahsil")}
            << QStringLiteral("Tahsil ↓ Borçlu ↑")
            << QStringList{QStringLiteral("Çelik"), QStringLiteral("Işık Ltd"), QStringLiteral("can"),
                           QStringLiteral("ılgaz"), QStringLiteral("İnci"),     QStringLiteral("Zeynep")};
        QTest::newRow("düz tık sıradaki sütuna: yalnız o")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu"), QStringLiteral("Borçlu")}
            << QStringLiteral("Borçlu ↑")
            << QStringList{QStringLiteral("can"),      QStringLiteral("Çelik"), QStringLiteral("ılgaz"),
                           QStringLiteral("Işık Ltd"), QStringLiteral("İnci"),  QStringLiteral("Zeynep")};
        QTest::newRow("düz tık başka sütuna: yalnız o")
            << QStringList{QStringLiteral("Tahsil"), QStringLiteral("Ctrl+Borçlu"),
                           QStringLiteral("Vade Tarihi")}
            << QStringLiteral("Vade Tarihi ↑")
            << QStringList{QStringLiteral("Çelik"),    QStringLiteral("can"),  QStringLiteral("ılgaz"),
                           QStringLiteral("Işık Ltd"), QStringLiteral("İnci"), QStringLiteral("Zeynep")};
        // With the sort ended, the lines come back in model order.
        QTest::newRow("tek sütuna üç tık: sıralama biter")
            << QStringList{QStringLiteral("Borçlu"), QStringLiteral("Borçlu"), QStringLiteral("Borçlu")}
            << QString()
            << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz"), QStringLiteral("İnci"),
                           QStringLiteral("Çelik"),    QStringLiteral("can"),   QStringLiteral("Zeynep")};
    }
    void headerClicksSortBySeveralColumns()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, sort);
        QFETCH(QStringList, lines);
        // Clicks go in the listed order, each acting on the sort the previous ones left.
        for (const QString &caption : clicks)
            clickCaption(*grid, caption);
        QCOMPARE(sortText(*grid), sort);
        QCOMPARE(names(*grid), lines);
    }

    void headerShowsAnArrowOnEachSortColumn()
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        // Grabs the top 23 pixels of a section, the caption part, so the arrow can be compared
        // with the unsorted look.
        const auto caption = [header](int column) {
            return header
                ->grab(QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), 23))
                .toImage();
        };
        const QImage plainTahsil = caption(Odendi);
        const QImage plainBorclu = caption(Borclu);
        const QImage plainVade = caption(Vade);
        // Both sort columns change their look, while the date caption, which is not sorted, does
        // not.
        grid->setSortColumns({{Odendi, Qt::DescendingOrder}, {Borclu, Qt::AscendingOrder}});
        QVERIFY(caption(Odendi) != plainTahsil);
        QVERIFY(caption(Borclu) != plainBorclu);
        QCOMPARE(caption(Vade), plainVade);
        const QImage descending = caption(Odendi);
        // Turning Tahsil to ascending changes its picture again, and Borçlu, no longer in the
        // sort, looks as it did before any sort.
        grid->setSortColumns({{Odendi, Qt::AscendingOrder}});
        QVERIFY(caption(Odendi) != descending); // the arrow turns round
        QCOMPARE(caption(Borclu), plainBorclu);
    }

    void ctrlClickOnAColumnThatCannotBeSorted()
    {
        Grid list;
        list.addColumn(GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU")));
        list.addColumn(GridColumn(QStringLiteral("Şablon Adı"), QStringLiteral("SIFRE")).notSortable());
        list.setModel(model);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        clickCaption(list, QStringLiteral("Borçlu"));
        // A Ctrl+click on a column marked notSortable leaves the sort as the first click set it;
        // the column is not added as a second key.
        clickCaption(list, QStringLiteral("Ctrl+Şablon Adı"));
        QCOMPARE(sortText(list), QStringLiteral("Borçlu ↑"));
    }

    void sortComparesTheShownTexts()
    {
        grid->sortByColumn(Tutar, Qt::AscendingOrder);
        // "-12,00 " < "1.000,00 " < "1.500.000,50 " < "250,00 " < "333,33 " as texts; the empty one first
        QCOMPARE(names(*grid),
                 (QStringList{QStringLiteral("Çelik"), QStringLiteral("İnci"), QStringLiteral("Zeynep"),
                              QStringLiteral("Işık Ltd"), QStringLiteral("can"), QStringLiteral("ılgaz")}));
    }

    void sortKeepsFilter()
    {
        grid->setFilterText(Borclu, QStringLiteral("ı"));
        grid->sortByColumn(Borclu, Qt::DescendingOrder);
        QCOMPARE(names(*grid), (QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz")}));
    }

    void incrementalSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("ç") << QStringLiteral("ç") << 3;
        QTest::newRow("Zey") << QStringLiteral("zey") << 5;
        QTest::newRow("ı değil i") << QStringLiteral("i") << 2;
        QTest::newRow("ı") << QStringLiteral("ı") << 0;
        QTest::newRow("ıl: sonraki satır") << QStringLiteral("ıl") << 1;
        QTest::newRow("bulunmaz") << QStringLiteral("q") << 0;
    }
    void incrementalSearch()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QTableView *view = grid->view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, Borclu));
        type(view, typed);
        QCOMPARE(grid->currentRow(), row);
    }

    void enterAndDoubleClickActivate()
    {
        // Return on the current line and a double click both emit activated with the line's model
        // row, 2 and then 4 here.
        QSignalSpy activated(grid, &Grid::activated);
        QTableView *view = grid->view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(2, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.last().at(0).toInt(), 2);
        const QPoint at = view->visualRect(view->model()->index(4, Borclu)).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().at(0).toInt(), 4);
    }

    void rowCommandsOnlyWhenAsked()
    {
        // Insert and Ctrl+Delete do nothing until row commands are enabled; after that each emits
        // one request. The grid only asks: the model still has six rows.
        QSignalSpy inserts(grid, &Grid::insertRequested);
        QSignalSpy deletes(grid, &Grid::deleteRequested);
        QTableView *view = grid->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Insert);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(inserts.size() + deletes.size(), 0);
        grid->setRowCommandsEnabled(true);
        QTest::keyClick(view, Qt::Key_Insert);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(model->rowCount(), 6);
    }

    // Columns given an editor are typed into with the kit's own editors, which read the entry as
    // they do anywhere else; the model gets the typed value, a refused or dropped entry leaves it.
    void editableColumns_data()
    {
        QTest::addColumn<int>("column");
        // "yaz" opens the editor by typing, so the first key opens it and goes into it; "F2" and
        // "çift tık" (a double click) open it on the stored value. Worked: "boşaltılan tutar 0"
        // opens 333,33 with F2, empties it and stores a zero amount, not null, and "12,3456" keeps
        // all four decimals.
        QTest::addColumn<QString>("open"); // how the cell's editor is opened
        QTest::addColumn<QString>("keys"); // typed into the editor; "<sil>" presses Delete, "<esc>" Esc
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QVariant>("stored"); // an invalid QVariant: the sample's value stays
        QTest::addColumn<int>("warnings");

        // An invalid QVariant, which the test reads as "the value from before the edit must stay".
        const QVariant same;
        QTest::newRow("tarih, yazmaya başlayınca") << int(Vade) << u"yaz"_s << u"05062021"_s
                                                   << u"ui::DateEdit"_s << QVariant(QDate(2021, 6, 5)) << 0;
        QTest::newRow("tarih, F2") << int(Vade) << u"F2"_s << u"28022020"_s << u"ui::DateEdit"_s
                                   << QVariant(QDate(2020, 2, 28)) << 0;
        // A valid but null QDate: after Delete the stored date must be null.
        QTest::newRow("tarih silinir") << int(Vade) << u"F2"_s << u"<sil>"_s << u"ui::DateEdit"_s
                                       << QVariant(QMetaType::fromType<QDate>()) << 0;
        QTest::newRow("olmayan tarih yazılmaz")
            << int(Vade) << u"yaz"_s << u"31022021"_s << u"ui::DateEdit"_s << same << 1;
        QTest::newRow("tutar, çift tıklama")
            << int(Tutar) << u"çift tık"_s << u"1.250,75"_s << u"ui::CurrencyEdit"_s << m("1250,75") << 0;
        QTest::newRow("tutar, dört ondalık tutulur")
            << int(Tutar) << u"yaz"_s << u"12,3456"_s << u"ui::CurrencyEdit"_s << m("12,3456") << 0;
        QTest::newRow("boşaltılan tutar 0")
            << int(Tutar) << u"F2"_s << QString() << u"ui::CurrencyEdit"_s << m("0") << 0;
        QTest::newRow("yanlış ayraçlı tutar yazılmaz")
            << int(Tutar) << u"yaz"_s << u"1500.50"_s << u"ui::CurrencyEdit"_s << same << 1;
        QTest::newRow("Esc bırakır") << int(Tutar) << u"yaz"_s << u"7<esc>"_s << u"ui::CurrencyEdit"_s << same
                                     << 0;
        QTest::newRow("metin") << int(Borclu) << u"yaz"_s << u"Ayşe Işık"_s << u"ui::TextEdit"_s
                               << QVariant(u"Ayşe Işık"_s) << 0;
        // No editor class: keys typed on a column without an editor open nothing and must change
        // nothing.
        QTest::newRow("düzenleyicisiz sütun") << int(Odendi) << u"F2"_s << u"x"_s << QString() << same << 0;
    }

    void editableColumns()
    {
        QFETCH(int, column);
        QFETCH(QString, open);
        QFETCH(QString, keys);
        QFETCH(QString, editorClass);
        QFETCH(QVariant, stored);
        QFETCH(int, warnings);

        // Counts every message shown, of any kind, and answers Ok; the guard removes the responder
        // on every way out of the test.
        int shown = 0;
        msg::setResponder([&shown](const msg::Shown &) {
            ++shown;
            return QMessageBox::Ok;
        });
        const auto noResponder = qScopeGuard([] { msg::setResponder(nullptr); });

        // A model and a grid of their own, with no selection model passed, so these edits never
        // touch the fixture.
        FieldModel rows(Fields, sampleRows());
        Grid edited;
        edited.addColumn(
            GridColumn(u"Vade Tarihi"_s, u"VADE_TARIHI"_s, 90).editedWith(GridColumn::Editor::Date));
        edited.addColumn(GridColumn(u"Senet Tutarı"_s, u"TUTAR"_s, 100)
                             .align(Qt::AlignRight)
                             .withFormat(u",0.00 ;-,0.00 "_s)
                             .sum()
                             .editedWith(GridColumn::Editor::Amount));
        edited.addColumn(GridColumn(u"Borçlu"_s, u"BORCLU"_s, 150).editedWith(GridColumn::Editor::Text));
        edited.addColumn(GridColumn(u"Tahsil"_s, u"ODENDI"_s, 60));
        edited.setFooterVisible(true);
        edited.setModel(&rows);
        edited.resize(500, 300);
        edited.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edited));

        const int row = 1;
        const QVariant before = rows.data(rows.index(row, column), Qt::EditRole);
        QTableView *view = edited.view();
        view->setFocus();
        const QModelIndex cell = view->model()->index(row, column);
        view->setCurrentIndex(cell);
        // What is left to type once the opening key, if any, has been used.
        QString typed = keys;
        if (open == u"F2") {
            QTest::keyClick(view, Qt::Key_F2);
        } else if (open == u"çift tık") { // a press comes before the double click, as from a mouse
            const QPoint at = view->visualRect(cell).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else { // the first key opens the editor and goes into it
            type(view, typed.left(1));
            // The first character has gone into the view, where it opened the editor and was
            // entered into it, so it is cut off the rest.
            typed = typed.mid(1);
        }

        // An editor that opened has focus; a focused line edit outside the view's viewport is not
        // a cell editor.
        auto *editor = qobject_cast<QLineEdit *>(edited.focusWidget());
        if (editorClass.isEmpty()) {
            // With no editor expected, the keys go to the table itself.
            QVERIFY(!editor || !view->viewport()->isAncestorOf(editor));
            type(view, typed);
        } else {
            QVERIFY(editor && view->viewport()->isAncestorOf(editor));
            // The class name shows which of the kit's editors the column got.
            QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), editorClass);
            if (open != u"yaz")
                editor->selectAll(); // the editor opened on the stored value
            // "<esc>" is taken off the keys and turns the closing Return into Escape.
            const bool esc = typed.endsWith(u"<esc>");
            typed.remove(u"<esc>"_s);
            // No keys means the opened value is emptied with Backspace over the selection; "<sil>"
            // means Delete is pressed.
            if (keys.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            else if (typed == u"<sil>")
                QTest::keyClick(editor, Qt::Key_Delete);
            else
                type(editor, typed);
            QTest::keyClick(editor, esc ? Qt::Key_Escape : Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor closes after the key
        }

        const QVariant now = rows.data(rows.index(row, column), Qt::EditRole);
        // An invalid stored value means the value from before must still be there.
        const QVariant expected = stored.isValid() ? stored : before;
        // A null expectation only asks for a null value; its type is not compared.
        if (expected.isNull())
            QVERIFY2(now.isNull(), qPrintable(now.toString()));
        else
            QCOMPARE(now, expected);
        // Exactly the expected number of messages: one for a refused date or amount, none
        // otherwise.
        QCOMPARE(shown, warnings);
        // The footer sums what the model now holds.
        Money sum;
        // Null amounts count as zero here, because value<Money>() on a null QVariant gives a
        // default Money, which is zero. summaryValue(1) is this grid's amount column.
        for (int r = 0; r < rows.rowCount(); ++r)
            sum += rows.data(rows.index(r, Tutar), Qt::EditRole).value<Money>();
        QCOMPARE(edited.summaryValue(1).value<Money>(), sum);
    }

    void hiddenColumnComesBackAtItsPlace()
    {
        // Borçlu is moved to the front first, so Vade's visual place differs from its design
        // index.
        grid->view()->horizontalHeader()->moveSection(Borclu, 0);
        grid->setColumnVisible(Vade, false);
        QCOMPARE(grid->visibleColumnsInOrder(), (QList<int>{Borclu, Tutar, Odendi, Sifre}));
        QVERIFY(grid->filterEditor(Vade)->isHidden());
        // Shown again, Vade returns between Borçlu and Tutar, where it stood before hiding, not at
        // the end; its filter editor hides and shows with it.
        grid->setColumnVisible(Vade, true);
        QCOMPARE(grid->visibleColumnsInOrder(), (QList<int>{Borclu, Vade, Tutar, Odendi, Sifre}));
    }

    void promptUntilTheFilterRowIsUsed()
    {
        // The prompt is a QLabel inside the header, lying over the unused filter row.
        auto *prompt = grid->view()->horizontalHeader()->findChild<QLabel *>();
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        QCOMPARE(prompt->text(), QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
        // Clicking the prompt at Borçlu's horizontal position focuses Borçlu's filter editor and
        // hides the prompt; typing there then filters at once.
        QTest::mouseClick(prompt, Qt::LeftButton, {},
                          QPoint(grid->view()->horizontalHeader()->sectionViewportPosition(Borclu) + 5, 5));
        QVERIFY(grid->filterEditor(Borclu)->hasFocus());
        QVERIFY(!prompt->isVisible());
        type(grid->filterEditor(Borclu), QStringLiteral("can"));
        QCOMPARE(grid->rowCount(), 1);
    }

    // A condition set by the program is seen in the filter row, not hidden under the prompt, and
    // the prompt is back once it is cleared.
    void conditionSetFromOutsideShows()
    {
        auto *prompt = grid->view()->horizontalHeader()->findChild<QLabel *>();
        QVERIFY(prompt && prompt->isVisible());
        grid->setFilterText(Borclu, QStringLiteral("ı"));
        QVERIFY(!prompt->isVisible());
        QVERIFY(grid->filterEditor(Borclu)->isVisible());
        QCOMPARE(grid->filterEditor(Borclu)->text(), QStringLiteral("ı"));
        grid->clearFilter();
        QVERIFY(prompt->isVisible());
    }

    void cutTextShowsInFullAsAHint()
    {
        model->setData(model->index(0, Borclu), QStringLiteral("Çok uzun bir borçlu adı, sütuna sığmayan"),
                       Qt::EditRole);
        grid->view()->horizontalHeader()->resizeSection(Borclu, 40);
        QTableView *view = grid->view();
        // Asks for the hint by sending a tool-tip help event to the viewport at the cell's centre,
        // and returns the tip text if a tip is showing.
        const auto hintAt = [&](int line) {
            const QPoint at = view->visualRect(view->model()->index(line, Borclu)).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(hintAt(0), QStringLiteral("Çok uzun bir borçlu adı, sütuna sığmayan"));
        grid->view()->horizontalHeader()->resizeSection(Borclu, 400);
        hintAt(0);
        // At 400 pixels the name fits, so no tip should show; QTRY_VERIFY waits because the tip
        // from the first call may take a while to go.
        QTRY_VERIFY(!QToolTip::isVisible()); // fits: no hint
    }

    void columnsThatCannotBeSortedOrFiltered()
    {
        Grid list;
        // A column can refuse sorting and filtering: its filter editor stays hidden although the
        // filter row is on, and a header click leaves the lines in model order. count() with no
        // format shows the bare count, "6".
        list.addColumn(GridColumn(QStringLiteral("Şablon Adı"), QStringLiteral("BORCLU"))
                           .notSortable()
                           .notFilterable()
                           .count());
        list.setFilterRowVisible(true);
        list.setModel(model);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.filterEditor(0)->isHidden());
        QHeaderView *header = list.view()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        QCOMPARE(list.sortColumn(), -1);
        QCOMPARE(list.sourceRow(0), 0);
        QCOMPARE(list.footerText(0), QStringLiteral("6"));
    }

    void searchCommandPutsTheCursorInTheFilterRow()
    {
        // Sort and filter are set and cleared first, so the command is checked on a grid that has
        // had both.
        grid->sortByColumn(Borclu, Qt::AscendingOrder);
        grid->setFilterText(Borclu, QStringLiteral("ı"));
        grid->clearFilter();
        grid->clearSort();
        grid->focusFilterRow(Vade);
        QVERIFY(grid->filterEditor(Vade)->hasFocus());
        type(grid->filterEditor(Vade), QStringLiteral(">=01.04.2019"));
        QCOMPARE(names(*grid), (QStringList{QStringLiteral("can"), QStringLiteral("Zeynep")}));
        // Down in a filter editor gives focus back to the lines.
        QTest::keyClick(grid->filterEditor(Vade), Qt::Key_Down); // back to the lines
        QVERIFY(grid->view()->hasFocus());
    }

    void headerOffersAColumnCheckList()
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        header->moveSection(header->visualIndex(Borclu), 0);
        grid->setColumnVisible(Sifre, false);
        // Emitted directly, as a right click at the header's left end would. The grid then opens a
        // CheckList child listing the captions in visual order, ticked when visible; QTRY_VERIFY
        // waits for it to show.
        emit header->customContextMenuRequested(QPoint(10, 8));
        auto *list = grid->findChild<ui::CheckList *>();
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text() + (list->isChecked(i) ? u"+" : u"-");
        QCOMPARE(offered, (QStringList{QStringLiteral("Borçlu+"), QStringLiteral("Vade Tarihi+"),
                                       QStringLiteral("Senet Tutar+"), QStringLiteral("Tahsil+"),
                                       QStringLiteral("Şifre-")}));
        list->setCurrentRow(0);
        // Each tick takes effect at once and the list stays open for more: unticking Borçlu hides
        // it, and ticking Şifre shows it again at the end.
        QTest::keyClick(list, Qt::Key_Space); // untick Borçlu
        list->setCurrentRow(4);
        QTest::keyClick(list, Qt::Key_Space); // tick Şifre; the list stays open
        QVERIFY(list->isVisible());
        QVERIFY(!grid->isColumnVisible(Borclu));
        QVERIFY(grid->isColumnVisible(Sifre));
        QCOMPARE(grid->visibleColumnsInOrder(), (QList<int>{Vade, Tutar, Odendi, Sifre}));
    }

    void linesFollowInsertedAndRemovedRows()
    {
        // With the current at model row 5 (Zeynep) and the lines sorted by Borçlu, an appended
        // line is sorted in at once, so Ahmet comes first, while the current keeps model row 5.
        current->setCurrentIndex(model->index(5, 0), QItemSelectionModel::ClearAndSelect);
        grid->sortByColumn(Borclu, Qt::AscendingOrder);
        model->appendRow({QDate(2019, 6, 1), m("5"), QStringLiteral("Ahmet")});
        QCOMPARE(grid->rowCount(), 7);
        QCOMPARE(grid->displayText(0, Borclu), QStringLiteral("Ahmet")); // sorted in at once
        QCOMPARE(grid->currentRow(), 5);
        // Removing model row 1 moves Zeynep to model row 4; the selection model, the grid's
        // current row and the footer count all follow.
        model->removeRows(1, 1);
        QCOMPARE(grid->rowCount(), 6);
        QVERIFY(!names(*grid).contains(QStringLiteral("ılgaz")));
        QCOMPARE(current->currentIndex().row(), 4); // the same record, one row up
        QCOMPARE(grid->currentRow(), 4);
        QCOMPARE(grid->footerText(Vade), QStringLiteral("Senet Sayısı : 6"));
    }

    void viewOptions()
    {
        Grid list;
        list.addColumn(
            GridColumn(QString(), QString(), 23).withIcon(QIcon::fromTheme(QStringLiteral("document"))));
        list.addColumn(GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU"), 60));
        list.addColumn(GridColumn(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 60));
        list.setHeaderHeight(23);
        // Column widths are spread so together they fill the viewport exactly, except the icon
        // column, which keeps its 23 pixels.
        list.setFitColumnsToWidth(true);
        list.setRowsFitText(true);
        model->setData(model->index(1, Borclu),
                       QStringLiteral("Çok satırlı olacak kadar uzun bir borçlu adı burada"), Qt::EditRole);
        list.setModel(model);
        list.resize(300, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTableView *view = list.view();
        QCOMPARE(view->horizontalHeader()->height(), 23);
        QCOMPARE(list.columnWidth(0), 23); // the icon column keeps its width
        QCOMPARE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), view->viewport()->width());
        QVERIFY(view->rowHeight(1) > 2 * view->rowHeight(0) - 4); // grown to show the long name
        QVERIFY(view->model()->index(0, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(view->model()->index(0, 0).data(Qt::DisplayRole).toString().isEmpty());
        // With the filter row on, the header grows past the 23-pixel caption height, since the
        // filter row lies under the captions.
        list.setFilterRowVisible(true);
        QVERIFY(view->horizontalHeader()->height() > 23); // the filter row lies under the captions
    }

    void keysStepOverIconColumns_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toLine");
        QTest::addColumn<int>("toColumn");
        // Arrows skip the icon column in between, and at either end of a line they stay put rather
        // than land on an icon. Home and End go to the first and last text column. Tab at the last
        // text column wraps to the next line's first one, and Shift+Tab (Backtab) at the first
        // wraps to the previous line's last.
        QTest::newRow("sağa, aradaki simgenin üstünden")
            << 0 << int(SBorclu) << int(Qt::Key_Right) << 0 << int(STutar);
        QTest::newRow("sola, aradaki simgenin üstünden")
            << 0 << int(STutar) << int(Qt::Key_Left) << 0 << int(SBorclu);
        QTest::newRow("sola, baştaki simge: yerinde")
            << 2 << int(SBorclu) << int(Qt::Key_Left) << 2 << int(SBorclu);
        QTest::newRow("sağa, sondaki simge: yerinde")
            << 2 << int(STutar) << int(Qt::Key_Right) << 2 << int(STutar);
        QTest::newRow("Home") << 1 << int(STutar) << int(Qt::Key_Home) << 1 << int(SBorclu);
        QTest::newRow("End") << 1 << int(SBorclu) << int(Qt::Key_End) << 1 << int(STutar);
        QTest::newRow("Tab satır sonunda") << 1 << int(STutar) << int(Qt::Key_Tab) << 2 << int(SBorclu);
        QTest::newRow("Shift+Tab satır başında")
            << 1 << int(SBorclu) << int(Qt::Key_Backtab) << 0 << int(STutar);
    }
    void keysStepOverIconColumns()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, toLine);
        QFETCH(int, toColumn);
        const auto list = iconGrid(model);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QTableView *view = list->view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(line, column));
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(view->currentIndex().row(), toLine);
        QCOMPARE(view->currentIndex().column(), toColumn);
    }

    void currentCellNeverRestsOnAnIconColumn()
    {
        const auto list = iconGrid(model);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QTableView *view = list->view();
        // The first current cell is in the first text column, not on the icon in front.
        QCOMPARE(view->currentIndex().column(), int(SBorclu)); // not the icon in front

        view->setCurrentIndex(view->model()->index(0, STutar));
        const auto click = [view](int line, int column) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(line, column)).center());
        };
        // Clicking or double clicking an icon cell takes its line but keeps the current column.
        click(3, Simge); // the line is taken, the column stays
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(view->currentIndex().column(), int(STutar));
        click(4, SonSimge);
        QCOMPARE(list->currentRow(), 4);
        QCOMPARE(view->currentIndex().column(), int(STutar));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(view->model()->index(1, AraSimge)).center());
        QCOMPARE(view->currentIndex().column(), int(STutar));

        // When the grid itself moves the current, by sorting or by setCurrentRow, the current also
        // lands on a Text-kind column.
        list->sortByColumn(SBorclu, Qt::DescendingOrder); // the grid moves the cursor itself
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(list->column(view->currentIndex().column()).kind, GridColumn::Kind::Text);
        list->setCurrentRow(5);
        QCOMPARE(list->column(view->currentIndex().column()).kind, GridColumn::Kind::Text);
    }

    void iconColumnsHaveNoFilterEditor()
    {
        const auto list = iconGrid(model);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // Icon columns have no filter editor, so asking for the filter row at the front icon puts
        // the cursor in the first filterable column, Borçlu.
        list->focusFilterRow(Simge);
        QVERIFY(list->filterEditor(Simge)->isHidden());
        QVERIFY(list->filterEditor(AraSimge)->isHidden());
        QVERIFY(list->filterEditor(SBorclu)->hasFocus());
        QVERIFY(list->filterEditor(STutar)->isVisible());
    }

    void iconColumnsStayInPlace_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("onto");
        QTest::addColumn<bool>("rightHalf");
        QTest::addColumn<QList<int>>("order");
        // Icon columns keep their visual positions 0, 2 and 4, and dragging one does nothing. A
        // text column dropped on the left half of the front icon comes right after it, and one
        // dropped on the right half of the end icon comes right before it. The other text column
        // takes the freed slot, so STutar dropped before Simge gives Simge, STutar, AraSimge,
        // SBorclu, SonSimge.
        QTest::newRow("baştaki simge sürüklenmez")
            << int(Simge) << int(STutar) << true << QList<int>{Simge, SBorclu, AraSimge, STutar, SonSimge};
        QTest::newRow("aradaki simge sürüklenmez")
            << int(AraSimge) << int(Simge) << false << QList<int>{Simge, SBorclu, AraSimge, STutar, SonSimge};
        QTest::newRow("simgenin önüne bırakılan sütun ondan sonraya gelir")
            << int(STutar) << int(Simge) << false << QList<int>{Simge, STutar, AraSimge, SBorclu, SonSimge};
        QTest::newRow("sondaki simgenin arkasına bırakılan sütun ondan önceye gelir")
            << int(SBorclu) << int(SonSimge) << true
            << QList<int>{Simge, STutar, AraSimge, SBorclu, SonSimge};
    }
    void iconColumnsStayInPlace()
    {
        QFETCH(int, dragged);
        QFETCH(int, onto);
        QFETCH(bool, rightHalf);
        QFETCH(QList<int>, order);
        const auto list = iconGrid(model);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QHeaderView *header = list->view()->horizontalHeader();
        // 3 pixels inside the target's left or right edge decides which half the drop falls on.
        const int x = header->sectionViewportPosition(onto) + (rightHalf ? header->sectionSize(onto) - 3 : 3);
        dragCaption(header, dragged, QPoint(x, 8));
        QCOMPARE(list->visibleColumnsInOrder(), order);
    }

    void iconColumnsKeepTheirWidth()
    {
        const auto list = iconGrid(model);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QHeaderView *header = list->view()->horizontalHeader();
        const auto dragRightEdge = [header](int column) {
            const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, 8);
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
            QTest::mouseMove(header->viewport(), edge + QPoint(20, 0));
            QTest::mouseMove(header->viewport(), edge + QPoint(40, 0));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        };
        // Dragging a right edge by 40 pixels widens a text column from 120 to 160.
        dragRightEdge(SBorclu);
        QCOMPARE(list->columnWidth(SBorclu), 160); // a text column can be sized so
        dragRightEdge(Simge);
        dragRightEdge(AraSimge);
        // Icon columns stay 23 wide after an edge drag, after a double click on their edge, and
        // after fitting to width is turned on and off.
        QCOMPARE(list->columnWidth(Simge), 23);
        QCOMPARE(list->columnWidth(AraSimge), 23);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(Simge) + 22, 8));
        QCOMPARE(list->columnWidth(Simge), 23);
        list->setFitColumnsToWidth(true);
        list->setFitColumnsToWidth(false);
        QCOMPARE(list->columnWidth(SonSimge), 23);
    }

    void layoutRestoreLeavesIconColumnsInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        // Written before icon columns stayed put: the front icon dragged in between, and wider.
        writeFile(path, R"({"format": "pagrimo-grid-layout", "version": 1, "views": {"liste": {"columns": [
            {"name": "simge", "position": 1, "width": 80},
            {"name": "TUTAR", "position": 0},
            {"name": "BORCLU", "position": 3}]}}})");
        // On restoring, the front icon goes back to position 0 and width 23, while TUTAR and
        // BORCLU keep their stored relative order in the text slots 1 and 3. Storing that and
        // restoring into a fresh grid gives the same order.
        const auto list = iconGrid(model);
        QVERIFY(list->restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(list->visibleColumnsInOrder(), (QList<int>{Simge, STutar, AraSimge, SBorclu, SonSimge}));
        QCOMPARE(list->columnWidth(Simge), 23);

        list->storeLayout(path, QStringLiteral("liste"));
        const auto fresh = iconGrid(model);
        QVERIFY(fresh->restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(fresh->visibleColumnsInOrder(), (QList<int>{Simge, STutar, AraSimge, SBorclu, SonSimge}));
    }

    void filterRowScrollsWithTheColumns()
    {
        grid->resize(200, 300);
        QTableView *view = grid->view();
        QHeaderView *header = view->horizontalHeader();
        // After scrolling fully right, each filter editor sits at its section's viewport position
        // with the section's width, so the filter row scrolls with the columns.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QVERIFY(header->offset() > 0);
        QCOMPARE(grid->filterEditor(Tutar)->x(), header->sectionViewportPosition(Tutar));
        QCOMPARE(grid->filterEditor(Tutar)->width(), header->sectionSize(Tutar));
    }

    void layoutRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        QHeaderView *header = grid->view()->horizontalHeader();
        header->moveSection(header->visualIndex(Borclu), 0);
        header->resizeSection(Tutar, 140);
        grid->setColumnVisible(Sifre, false);
        grid->sortByColumn(Borclu, Qt::DescendingOrder);
        grid->setFilterText(Borclu, QStringLiteral("ı"));
        grid->setFooterVisible(false);
        // Stores the column order, widths, visibility, sort and footer visibility.
        grid->storeLayout(path, QStringLiteral("liste"));

        // The fresh grid is never shown; restoring needs only its columns and model.
        Grid fresh;
        addColumns(fresh);
        fresh.setModel(model);
        QVERIFY(fresh.restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(fresh.visibleColumnsInOrder(), (QList<int>{Borclu, Vade, Tutar, Odendi}));
        QCOMPARE(fresh.columnWidth(Tutar), 140);
        QCOMPARE(fresh.sortColumn(), int(Borclu));
        QCOMPARE(fresh.sortOrder(), Qt::DescendingOrder);
        // The filter is not stored, so all six lines show.
        QCOMPARE(fresh.rowCount(), 6); // no filter is stored
        QVERIFY(!fresh.isFooterVisible());
    }

    void storeKeepsOtherViewsAndRestoreIgnoresUnknownColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Yazdir"));
        // Storing view "liste" later must keep the "diger" view already in the same file.
        grid->storeLayout(path, QStringLiteral("diger"));
        grid->view()->horizontalHeader()->resizeSection(Borclu, 222);
        grid->storeLayout(path, QStringLiteral("liste"));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QVERIFY(root[u"views"].toObject().contains(u"diger"));
        QJsonObject views = root[u"views"].toObject();
        QJsonObject view = views[u"liste"].toObject();
        QJsonArray cols = view[u"columns"].toArray();
        // A column the design lacks is added to the file; restoring skips it, and its position 0
        // does not push the known columns aside.
        cols.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("ESKI_KOLON")},
                                {QStringLiteral("position"), 0},
                                {QStringLiteral("width"), 10}});
        view[u"columns"] = cols;
        views[u"liste"] = view;
        root[u"views"] = views;
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        f.close();

        Grid fresh;
        addColumns(fresh);
        // The fresh grid has no model at all; restoring a layout needs only its columns.
        QVERIFY(fresh.restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(fresh.columnWidth(Borclu), 222);
        QCOMPARE(fresh.visibleColumnsInOrder(), (QList<int>{Vade, Tutar, Borclu, Odendi, Sifre}));
    }

    void layoutKeepsTheWholeSort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        grid->setSortColumns({{Odendi, Qt::DescendingOrder}, {Borclu, Qt::AscendingOrder}});
        const QStringList lines = names(*grid);
        grid->storeLayout(path, QStringLiteral("liste"));

        const QJsonObject root = readJson(path);
        // A layout with several sort columns is written as version 2.
        QCOMPARE(root[u"version"].toInt(), 2);
        QStringList stored;
        // Each column stores its direction, "asc", "desc" or "none", and sortIndex, its place
        // among the sort keys or -1; the columns are listed in design order.
        for (const QJsonValue &c : root[u"views"][u"liste"][u"columns"].toArray())
            stored << c[u"name"].toString() + u' ' + c[u"sort"].toString() + u' ' +
                          QString::number(c[u"sortIndex"].toInt());
        QCOMPARE(stored, (QStringList{QStringLiteral("VADE_TARIHI none -1"), QStringLiteral("TUTAR none -1"),
                                      QStringLiteral("BORCLU asc 1"), QStringLiteral("ODENDI desc 0"),
                                      QStringLiteral("SIFRE none -1")}));

        Grid fresh;
        addColumns(fresh);
        fresh.setModel(model);
        QVERIFY(fresh.restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(sortText(fresh), QStringLiteral("Tahsil ↓ Borçlu ↑"));
        // Restored, the sort gives the same lines as before storing.
        QCOMPARE(names(fresh), lines);
    }

    void layoutSortIsRead_data()
    {
        QTest::addColumn<QByteArray>("columns");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("lines");
        // Version 1 files are read too. Sort keys are taken in sortIndex order, not file order,
        // and a layout with no sort removes the one the grid had. Worked, second case: Tahsil
        // descending puts "True" first, then "False", then empty. Vade ascending orders within
        // those by shown text, so "01.04.2019" (can) comes before "14.02.2019" (ılgaz), and
        // Çelik's empty date before Işık Ltd.
        QTest::newRow("sürüm 1: tek sütun")
            << QByteArray(R"([{"name": "VADE_TARIHI", "sort": "none", "sortIndex": -1},
                              {"name": "BORCLU", "sort": "desc", "sortIndex": 0}])")
            << 1 << QStringLiteral("Borçlu ↓")
            << QStringList{QStringLiteral("Zeynep"), QStringLiteral("İnci"),  QStringLiteral("Işık Ltd"),
                           QStringLiteral("ılgaz"),  QStringLiteral("Çelik"), QStringLiteral("can")};
        QTest::newRow("sıra sortIndex'ten, dosyadaki yerden değil")
            << QByteArray(R"([{"name": "VADE_TARIHI", "sort": "asc", "sortIndex": 1},
                              {"name": "BORCLU", "sort": "none", "sortIndex": -1},
                              {"name": "ODENDI", "sort": "desc", "sortIndex": 0}])")
            << 2 << QStringLiteral("Tahsil ↓ Vade Tarihi ↑")
            << QStringList{QStringLiteral("Çelik"), QStringLiteral("Işık Ltd"), QStringLiteral("can"),
                           QStringLiteral("ılgaz"), QStringLiteral("İnci"),     QStringLiteral("Zeynep")};
        QTest::newRow("sıralama yok: öncekini kaldırır")
            << QByteArray(R"([{"name": "BORCLU", "sort": "none", "sortIndex": -1}])") << 2 << QString()
            << QStringList{QStringLiteral("Işık Ltd"), QStringLiteral("ılgaz"), QStringLiteral("İnci"),
                           QStringLiteral("Çelik"),    QStringLiteral("can"),   QStringLiteral("Zeynep")};
    }
    void layoutSortIsRead()
    {
        QFETCH(QByteArray, columns);
        QFETCH(int, version);
        QFETCH(QString, sort);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        // The file is built around the data's columns array and version.
        writeFile(path, R"({"format": "pagrimo-grid-layout", "version": )" + QByteArray::number(version) +
                            R"(, "views": {"liste": {"columns": )" + columns + "}}}");
        // A sort set before restoring, which the layout must replace or remove.
        grid->sortByColumn(Tutar, Qt::AscendingOrder);
        QVERIFY(grid->restoreLayout(path, QStringLiteral("liste")));
        QCOMPARE(sortText(*grid), sort);
        QCOMPARE(names(*grid), lines);
    }

    void restoredAlignmentShowsAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        grid->storeLayout(path, QStringLiteral("liste"));
        QJsonObject root = readJson(path);
        QJsonObject views = root[u"views"].toObject();
        QJsonObject view = views[u"liste"].toObject();
        QJsonArray columns = view[u"columns"].toArray();
        // The stored column list is in design order, so index Borclu is the BORCLU entry; its
        // alignment becomes the integer value of Qt::AlignRight.
        QJsonObject borclu = columns[Borclu].toObject();
        borclu[u"alignment"] = int(Qt::AlignRight);
        columns[Borclu] = borclu;
        view[u"columns"] = columns;
        views[u"liste"] = view;
        root[u"views"] = views;
        writeFile(path, QJsonDocument(root).toJson());

        // Where the name of line 3 ("Çelik") starts in its cell, as the screen shows it now.
        QTableView *table = grid->view();
        const auto inkStart = [&] {
            const QRect cell = table->visualRect(table->model()->index(3, Borclu));
            const QRect onWindow(table->viewport()->mapTo(grid->window(), cell.topLeft()), cell.size());
            const QImage shot = grid->screen()->grabWindow(grid->window()->winId()).toImage();
            for (int x = onWindow.left() + 2; x < onWindow.right() - 2; ++x) {
                for (int y = onWindow.top() + 2; y < onWindow.bottom() - 1; ++y) {
                    if (qGray(shot.pixel(x, y)) < 100)
                        return x - onWindow.left();
                }
            }
            return -1;
        };
        // Left-aligned, the text starts within the first quarter of the cell. After restoring it
        // must start past the middle, repainted with no further event from the test; QTRY_VERIFY
        // waits for that repaint.
        QTRY_VERIFY(inkStart() >= 0);
        QVERIFY(inkStart() < grid->columnWidth(Borclu) / 4);
        QVERIFY(grid->restoreLayout(path, QStringLiteral("liste")));
        QTRY_VERIFY(inkStart() > grid->columnWidth(Borclu) / 2);
    }

    void unreadableLayoutLeavesTheDesign_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rejected: malformed JSON, a file without the format marker, a version newer than the
        // reader knows, and a file without the requested view. A missing file is rejected too, and
        // in every case the design's widths and order stay.
        QTest::newRow("bozuk") << QByteArray("{ bozuk");
        QTest::newRow("yabancı biçim") << QByteArray("{\"views\": {}}");
        QTest::newRow("yeni sürüm") << QByteArray(
            "{\"format\": \"pagrimo-grid-layout\", \"version\": 99, \"views\": "
            "{\"liste\": {\"columns\": [{\"name\": \"BORCLU\", \"width\": 5}]}}}");
        QTest::newRow("görünüm yok") << QByteArray(
            "{\"format\": \"pagrimo-grid-layout\", \"version\": 1, \"views\": {}}");
    }
    void unreadableLayoutLeavesTheDesign()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("senetler"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(!grid->restoreLayout(path, QStringLiteral("liste")));
        QVERIFY(!grid->restoreLayout(dir.filePath(QStringLiteral("yok")), QStringLiteral("liste")));
        QCOMPARE(grid->columnWidth(Borclu), 175);
        QCOMPARE(grid->visibleColumnsInOrder(), (QList<int>{Vade, Tutar, Borclu, Odendi, Sifre}));
    }

    void exportTypedValuesOfFilteredVisibleColumns_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xls") << QStringLiteral("liste.xls");
        QTest::newRow("xlsx") << QStringLiteral("liste.xlsx");
    }
    void exportTypedValuesOfFilteredVisibleColumns()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // Borçlu moved to the front, Şifre hidden and "i" as the filter leave İnci and Çelik. The
        // export writes the captions, then those two lines, with visible columns only and in their
        // shown order.
        grid->view()->horizontalHeader()->moveSection(grid->view()->horizontalHeader()->visualIndex(Borclu),
                                                      0);
        grid->setColumnVisible(Sifre, false);
        grid->setFilterText(Borclu, QStringLiteral("i"));
        if (fileName.endsWith(u".xls"))
            grid->exportXls(path);
        else
            grid->exportXlsx(path);

        QProcess reader;
        reader.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK_SCRIPT), path});
        // The script gets up to 60 seconds; on failure its error output becomes the test message.
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets[0].toArray()[1].toArray();
        // Joins a cell's type and value as "type:value".
        const auto cell = [&](int r, int c) {
            const QJsonArray pair = rows[r].toArray()[c].toArray();
            return QString(pair[0].toString() + u':' + pair[1].toVariant().toString());
        };
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toArray().size(), 4);
        QCOMPARE(cell(0, 0), QStringLiteral("text:Borçlu"));
        QCOMPARE(cell(0, 1), QStringLiteral("text:Vade Tarihi"));
        QCOMPARE(cell(0, 2), QStringLiteral("text:Senet Tutar"));
        QCOMPARE(cell(0, 3), QStringLiteral("text:Tahsil"));
        QCOMPARE(cell(1, 0), QStringLiteral("text:İnci"));
        // Cells carry types: the date is a date, the amount is the number -12 rather than its
        // shown text, and a null gives an empty cell whose value is not compared. Tahsil goes as
        // its text, "True".
        QCOMPARE(cell(1, 1), QStringLiteral("date:16.03.2019"));
        QCOMPARE(cell(1, 2), QStringLiteral("number:-12"));
        QCOMPARE(cell(1, 3).left(5), QStringLiteral("empty"));
        QCOMPARE(cell(2, 0), QStringLiteral("text:Çelik"));
        QCOMPARE(cell(2, 1).left(5), QStringLiteral("empty"));
        QCOMPARE(cell(2, 3), QStringLiteral("text:True"));
    }
    void xlsContinuesOnFurtherSheets()
    {
        // More lines than one BIFF8 sheet holds, and strings enough to split the shared string table.
        QList<QVariantList> rows;
        for (int i = 0; i < 70000; ++i)
            rows << QVariantList{QStringLiteral("Şüphe ığdır %1").arg(i), i};
        FieldModel big({QStringLiteral("AD"), QStringLiteral("NO")}, rows);
        Grid g;
        g.addColumn(GridColumn(QStringLiteral("Ad"), QStringLiteral("AD")));
        g.addColumn(GridColumn(QStringLiteral("No"), QStringLiteral("NO")));
        g.setModel(&big);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("buyuk.xls"));
        g.exportXls(path);
        QProcess reader;
        reader.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK_SCRIPT), path});
        QVERIFY(reader.waitForFinished(120000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(sheets.size(), 2);
        const QJsonArray first = sheets[0].toArray()[1].toArray();
        const QJsonArray second = sheets[1].toArray()[1].toArray();
        QCOMPARE(first.size(), 65536);
        QCOMPARE(second.size(), 70000 - 65535 + 1);
        QCOMPARE(second[0].toArray()[0].toArray()[1].toString(), QStringLiteral("Ad"));
        QCOMPARE(first[12345].toArray()[0].toArray()[1].toString(), QStringLiteral("Şüphe ığdır 12344"));
        QCOMPARE(second.last().toArray()[0].toArray()[1].toString(), QStringLiteral("Şüphe ığdır 69999"));
        // The NO column goes out as numbers, not text.
        QCOMPARE(second.last().toArray()[1].toArray()[1].toDouble(), 69999.0);
    }

    // The workbook is written beside the file and put in its place only when complete.
    void exportReplacesTheFileOnlyWhenComplete_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("xls") << QStringLiteral("liste.xls") << false;
        QTest::newRow("xls, disk dolu") << QStringLiteral("liste.xls") << true;
        QTest::newRow("xlsx") << QStringLiteral("liste.xlsx") << false;
        QTest::newRow("xlsx, disk dolu") << QStringLiteral("liste.xlsx") << true;
    }
    void exportReplacesTheFileOnlyWhenComplete()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, diskFull);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const QByteArray old = QByteArrayLiteral("dünkü liste\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The old file's permissions must survive the replacement. ReadUser and WriteUser describe
        // the current user, so they are masked off before the rest is compared with what was set.
        const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path, kept));
        const auto exportTo = [&] {
            if (fileName.endsWith(u".xls"))
                grid->exportXls(path);
            else
                grid->exportXlsx(path);
        };
        if (diskFull) {
            // While full exists, the export is expected to fail with AppError.
            const DiskFull full;
            QVERIFY_THROWS_EXCEPTION(AppError, exportTo());
        } else {
            exportTo();
        }
        // Hidden files are listed too, so no temporary file may remain beside the target in either
        // case.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), kept);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (diskFull) {
            // After a failed export the old content is untouched.
            QCOMPARE(f.readAll(), old);
            return;
        }
        f.close();
        QProcess reader;
        reader.start(QStringLiteral(PYTHON3), {QStringLiteral(READBACK_SCRIPT), path});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        // Seven rows: the captions and the six lines.
        QCOMPARE(sheets[0].toArray()[1].toArray().size(), 7); // the header and six lines
    }

    void exportStopsWhenTold_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("stopAt"); // the progress call that answers false; -1: none
        // stopAt names the progress call that answers false: 0 stops before any line, 2 after 512
        // lines, 3 at the very end, and -1 never stops.
        QTest::newRow("xls, hemen") << QStringLiteral("liste.xls") << 0;
        QTest::newRow("xls, yarıda") << QStringLiteral("liste.xls") << 2;
        QTest::newRow("xls, son anda") << QStringLiteral("liste.xls") << 3;
        QTest::newRow("xls, durdurulmadan") << QStringLiteral("liste.xls") << -1;
        QTest::newRow("xlsx, hemen") << QStringLiteral("liste.xlsx") << 0;
        QTest::newRow("xlsx, yarıda") << QStringLiteral("liste.xlsx") << 2;
        QTest::newRow("xlsx, son anda") << QStringLiteral("liste.xlsx") << 3;
        QTest::newRow("xlsx, durdurulmadan") << QStringLiteral("liste.xlsx") << -1;
    }
    // The progress function hears of the lines as they are written; told to stop, the export
    // leaves the previous file as it was and nothing beside it.
    void exportStopsWhenTold()
    {
        QFETCH(QString, fileName);
        QFETCH(int, stopAt);
        QList<QVariantList> rows;
        for (int i = 0; i < 600; ++i)
            rows << QVariantList{QStringLiteral("Gül %1").arg(i), i};
        FieldModel big({QStringLiteral("AD"), QStringLiteral("NO")}, rows);
        Grid g;
        g.addColumn(GridColumn(QStringLiteral("Ad"), QStringLiteral("AD")));
        g.addColumn(GridColumn(QStringLiteral("No"), QStringLiteral("NO")));
        g.setModel(&big);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const QByteArray old = QByteArrayLiteral("dünkü liste\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QList<QPair<int, int>> calls;
        // Records every call and answers false on the call whose index is stopAt.
        const Grid::ExportProgress progress = [&](int done, int total) {
            calls << qMakePair(done, total);
            return int(calls.size()) - 1 != stopAt;
        };
        const bool written =
            fileName.endsWith(u".xls") ? g.exportXls(path, progress) : g.exportXlsx(path, progress);

        // Any stop, even on the last call, means nothing is written: the result is false and the
        // old file stays.
        QCOMPARE(written, stopAt < 0);
        // Progress is reported at 0, then every 256 lines, then at the total, which gives 0, 256,
        // 512, 600 for 600 lines; the calls end at the one that answered false.
        const QList<QPair<int, int>> told = {{0, 600}, {256, 600}, {512, 600}, {600, 600}};
        QCOMPARE(calls, told.mid(0, stopAt < 0 ? told.size() : stopAt + 1));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() == old, !written);
    }

    void foldedSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("startsWith");
        QTest::newRow("I ı olur") << QStringLiteral("IŞIK Ltd") << QStringLiteral("ışık") << true << true;
        QTest::newRow("I i olmaz") << QStringLiteral("IŞIK Ltd") << QStringLiteral("işik") << false << false;
        QTest::newRow("İ i olur") << QStringLiteral("Ali İNCİ") << QStringLiteral("inci") << true << false;
        QTest::newRow("büyük yazılan") << QStringLiteral("çiğdem") << QStringLiteral("ÇİĞ") << true << true;
        QTest::newRow("sonda") << QStringLiteral("Ömer Öz") << QStringLiteral("öz") << true << false;
        QTest::newRow("metinden uzun") << QStringLiteral("Öz") << QStringLiteral("özer") << false << false;
        QTest::newRow("boş aranan") << QStringLiteral("Can") << QString() << true << true;
        QTest::newRow("boş metin") << QString() << QStringLiteral("a") << false << false;
    }
    // The filter row and the search fold the text as they read it: the same answers as folding it
    // first.
    void foldedSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, contains);
        QFETCH(bool, startsWith);
        // containsFolded and startsWithFolded take a search that is already folded, so it is
        // folded once here.
        const QString folded = ui::FilterCondition::fold(typed);
        QCOMPARE(ui::FilterCondition::containsFolded(text, folded), contains);
        QCOMPARE(ui::FilterCondition::startsWithFolded(text, folded), startsWith);
        QCOMPARE(ui::FilterCondition::fold(text).contains(folded), contains);
        QCOMPARE(ui::FilterCondition::fold(text).startsWith(folded), startsWith);

        // A fixed seed repeats the same 2000 random cases on every run; the letters are mostly the
        // Turkish case pairs, plus a space.
        QRandomGenerator random(1071);
        const QString letters = QStringLiteral("aAıIiİşŞçÇ ");
        // A string of 0 to most letters.
        const auto some = [&](int most) {
            QString s;
            for (int n = random.bounded(most + 1); n > 0; --n)
                s += letters[random.bounded(int(letters.size()))];
            return s;
        };
        for (int i = 0; i < 2000; ++i) {
            const QString t = some(8), part = ui::FilterCondition::fold(some(3));
            QCOMPARE(ui::FilterCondition::containsFolded(t, part),
                     ui::FilterCondition::fold(t).contains(part));
            QCOMPARE(ui::FilterCondition::startsWithFolded(t, part),
                     ui::FilterCondition::fold(t).startsWith(part));
        }
    }

    void typingOnAsTypedAtOnce_data()
    {
        // Each list gives the filter text after each keystroke, including backspaces, case
        // changes, and turns from letters to numbers or operators.
        QTest::addColumn<QStringList>("typed"); // what the filter row holds after each keystroke
        QTest::newRow("harf harf") << QStringList{u"ş"_s, u"şe"_s, u"şen"_s};
        QTest::newRow("geri silinir") << QStringList{u"ı"_s, u"ış"_s, u"ı"_s, u"ıa"_s};
        QTest::newRow("büyük harfle sürer") << QStringList{u"i"_s, u"İN"_s, u"inC"_s};
        QTest::newRow("sayıya döner") << QStringList{u"1"_s, u"12"_s, u"1"_s, u"1a"_s};
        QTest::newRow("işlece döner") << QStringList{u"<"_s, u"<>"_s, u"<> a"_s};
    }
    // Each keystroke leaves the lines that the whole condition typed at once would give, in the same
    // order, whatever was typed before and whichever other filter and sort stand.
    void typingOnAsTypedAtOnce()
    {
        QFETCH(QStringList, typed);
        // 500 random names from a small alphabet, each with a code from 0 to 29.
        const QString letters = QStringLiteral("aAıIiİşŞeEnNcC 12");
        QRandomGenerator random(2023);
        QList<QVariantList> rows;
        for (int i = 0; i < 500; ++i) {
            QString name, code;
            for (int n = random.bounded(9); n > 0; --n)
                name += letters[random.bounded(int(letters.size()))];
            code = QString::number(random.bounded(30));
            rows << QVariantList{name, code};
        }
        FieldModel texts({QStringLiteral("AD"), QStringLiteral("KOD")}, rows);
        const auto makeGrid = [&texts](Grid &g) {
            g.addColumn(GridColumn(QStringLiteral("Ad"), QStringLiteral("AD")));
            g.addColumn(GridColumn(QStringLiteral("Kod"), QStringLiteral("KOD")));
            g.setModel(&texts);
            // Each grid also filters Kod by "1" and sorts Ad descending, so typing is checked
            // while another filter and a sort stand.
            g.setFilterText(1, QStringLiteral("1"));
            g.sortByColumn(0, Qt::DescendingOrder);
        };
        Grid typing;
        makeGrid(typing);
        // Model rows of the shown lines in shown order, so order is compared as well as which
        // lines are present.
        const auto shownRows = [](const Grid &g) {
            QList<int> out;
            for (int line = 0; line < g.rowCount(); ++line)
                out << g.sourceRow(line);
            return out;
        };
        for (const QString &condition : typed) {
            typing.setFilterText(0, condition);
            // A new grid given the whole condition at once is the reference that each step must
            // equal.
            Grid atOnce;
            makeGrid(atOnce);
            atOnce.setFilterText(0, condition);
            QCOMPARE(shownRows(typing), shownRows(atOnce));
        }
    }

    void sortOrderIsTheCollators_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("Türkçe harfler") << QStringLiteral("aAbBcCçÇgGğĞhHıIiİoOöÖsSşŞuUüÜzZ");
        QTest::newRow("harf, rakam, boşluk, noktalama") << QStringLiteral("aAıIiİçÇ019 .,-/()'&:");
        // Every printable ASCII character from space to tilde, then a few Turkish letters.
        QTest::newRow("bütün ASCII") << []() -> QString {
            QString all;
            for (char16_t u = 0x20; u < 0x7F; ++u)
                all += QChar(u);
            return all + QStringLiteral("ğĞşŞ");
        }();
        QTest::newRow("şapkalı harfler de") << QStringLiteral("aâAÂiîİÎuûUÛkKlL");
    }
    // Whatever characters a column holds, a header click orders its lines as the Turkish collator
    // orders their texts, and lines it holds equal keep the model's order.
    void sortOrderIsTheCollators()
    {
        QFETCH(QString, alphabet);
        QRandomGenerator random(1923);
        QList<QVariantList> rows;
        for (int i = 0; i < 3000; ++i) {
            QString text;
            for (int n = random.bounded(7); n > 0; --n)
                text += alphabet[random.bounded(int(alphabet.size()))];
            rows << QVariantList{text};
        }
        FieldModel texts({QStringLiteral("AD")}, rows);
        Grid g;
        g.addColumn(GridColumn(QStringLiteral("Ad"), QStringLiteral("AD")));
        g.setModel(&texts);
        // The reference order is a Turkish collator that tells case apart.
        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        collator.setCaseSensitivity(Qt::CaseSensitive);
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            g.sortByColumn(0, order);
            QCOMPARE(g.rowCount(), 3000);
            // Neighbouring lines must never be out of order in the direction asked. Lines the
            // collator holds equal must keep ascending model rows, in the descending sort as well.
            for (int line = 1; line < g.rowCount(); ++line) {
                const QString before = g.value(line - 1, 0).toString(), after = g.value(line, 0).toString();
                const int compared = collator.compare(before, after) * (order == Qt::AscendingOrder ? 1 : -1);
                QVERIFY2(compared <= 0, qPrintable(before + u" | " + after));
                if (compared == 0)
                    QVERIFY(g.sourceRow(line - 1) < g.sourceRow(line));
            }
        }
    }

    // A line's colour is asked by its model row, whatever order the lines are shown in.
    void rowTextColourFollowsTheRow()
    {
        const QColor grey(0x80, 0x80, 0x80);
        // The callback gets a model row and returns a colour, or an invalid QColor for no colour.
        grid->setRowTextColor([this, grey](int row) {
            return model->field(row, QStringLiteral("ODENDI")).toString() == QLatin1String("True") ? grey
                                                                                                   : QColor();
        });
        // Sort and filter make shown lines differ from model rows. Worked: the filter keeps Işık
        // Ltd, ılgaz and İnci, shown as İnci, Işık Ltd, ılgaz, and only Işık Ltd is "True" and
        // grey.
        grid->sortByColumn(Borclu, Qt::DescendingOrder);
        grid->setFilterText(Vade, QStringLiteral("< 01.04.2019"));
        QVERIFY(grid->rowCount() > 1);
        int coloured = 0;
        for (int line = 0; line < grid->rowCount(); ++line) {
            const bool collected = grid->value(line, Odendi).toString() == QLatin1String("True");
            coloured += collected;
            for (int c : {int(Vade), int(Borclu)}) {
                const QVariant shown = grid->view()->model()->index(line, c).data(Qt::ForegroundRole);
                // Lines without a colour have no foreground value at all, not a default colour.
                QCOMPARE(shown.isValid(), collected);
                if (collected)
                    QCOMPARE(shown.value<QColor>(), grey);
            }
        }
        QVERIFY(coloured > 0);
    }

    void exportToAnUnwritablePlaceFails()
    {
        // A path in a directory that does not exist makes both exports fail with AppError rather
        // than return.
        QVERIFY_THROWS_EXCEPTION(AppError, grid->exportXls(QStringLiteral("/nonexistent/dir/a.xls")));
        QVERIFY_THROWS_EXCEPTION(AppError, grid->exportXlsx(QStringLiteral("/nonexistent/dir/a.xlsx")));
    }
};

// Creates the application object the widgets need and runs each private slot as a test; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
