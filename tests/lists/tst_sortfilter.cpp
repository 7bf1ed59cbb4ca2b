// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the holdings by a click on a column heading, and the filter box: the order the file
// keeps, Undo, and that no holding is lost while some are hidden.
#include "costavg/purchaseswindow.h"
#include "support/controls.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

using Command = std::function<void(TVantori1 &)>;

// The 200 holdings of the generated list.
constexpr int kRows = 200;
// Grid column of Difference.
constexpr int kDifference = 7;

// Holding i of the generated list: symbols "A0" .. "y7" whose letters change case, in the
// order symbols sort (A0 < a1 < ... < a7 < b0 ...); each with its own difference against
// its cost, from -100 to 99.
QString symbolOf(int i)
{
    // For i = 0 to 199, i / 8 runs from 0 to 24 and gives the letters a to y. The letter is upper
    // case when i / 8 + i % 8 is even, so i = 0 gives "A0", i = 8 gives "b0" and i = 9 gives "B1".
    const QChar letter = QChar(QLatin1Char('a').unicode() + i / 8);
    return ((i / 8 + i % 8) % 2 == 0 ? letter.toUpper() : letter) + QString::number(i % 8);
}
int differenceOf(int i)
{
    // Because 73 and 200 share no factor, i * 73 % 200 takes every value from 0 to 199 exactly
    // once. So each difference from -100 to 99 belongs to exactly one holding; for example i = 3
    // gives 219 % 200 - 100 = -81.
    return (i * 73) % kRows - 100;
}
QString nameOf(int i)
{
    // Only these three names contain "ab" in either case, and no symbol does, so the filter "ab"
    // shows exactly holdings 80, 151 and 17.
    switch (i) {
    case 17:
        return QStringLiteral("Crab Traps");
    case 80:
        return QStringLiteral("ABLE Mining");
    case 151:
        return QStringLiteral("Fabrics Ltd");
    default:
        return QStringLiteral("Holding %1").arg(i);
    }
}
// The stored fields Symbol to Ext. Amt. of holding i: one share at 200.00, priced 200.00 + its
// difference.
QStringList fieldsOf(int i)
{
    // Holding 3 has the difference -81, so its price and Ext. Amt. are both "119.00".
    const QString price = QStringLiteral("%1.00").arg(200 + differenceOf(i));
    return {symbolOf(i), nameOf(i), QStringLiteral("200.00"), QStringLiteral("1"), price, price};
}
// The file lists the holdings out of every order: line k holds holding (k * 37) % 200.
QByteArray shuffledList()
{
    QList<QByteArray> lines;
    for (int k = 0; k < kRows; ++k)
        lines << WindowFixture::line(fieldsOf((k * 37) % kRows) << QStringLiteral("200.00"));
    return WindowFixture::crlf(lines);
}

// The grid as a user sees it: every cell's text, colours and note, the rows and the current cell.
QString gridState(const GridModel &grid)
{
    // For example "201 rows, current 2,10", followed by one line per data row.
    QString out =
        QStringLiteral("%1 rows, current %2,%3\n").arg(grid.rowCount()).arg(grid.currentCol()).arg(grid.currentRow());
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.colCount(); ++col) {
            const GridModel::Cell c = grid.cellData(col, row);
            out += QStringLiteral("%1 [%2 %3 %4 %5]|")
                       .arg(c.text)
                       .arg(c.color)
                       .arg(c.colorTo)
                       .arg(c.fontColor)
                       .arg(c.hint);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

int rowOf(const GridModel &grid, const QString &symbol)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cell(0, row) == symbol)
            return row;
    return -1;
}

// The lines of a stock list file, each split into its fields.
QList<QStringList> fileRows(const QString &path)
{
    QList<QStringList> rows;
    // Splitting on '\n' leaves each saved line ending in '\r', which chopped(1) drops; the
    // trailing "|@|" then gives one more, empty, field.
    const QList<QByteArray> lines = WindowFixture::read(path).split('\n');
    for (const QByteArray &raw : lines)
        if (!raw.isEmpty())
            rows << QString::fromUtf8(raw.chopped(1)).split(QStringLiteral("|@|"));
    return rows;
}

// The symbols of a stock list file in its order; a line whose stored fields are not those of
// the holding it names says so in the list.
QStringList fileSymbols(const QString &path)
{
    QStringList symbols;
    for (const QStringList &fields : fileRows(path)) {
        // The first six fields are compared with those of the generated holding with the same
        // symbol. A mismatch adds an extra entry, so a comparison with a plain symbol list fails
        // and prints the changed line.
        symbols << fields.value(0);
        for (int i = 0; i < kRows; ++i)
            if (symbolOf(i) == fields.value(0) && fields.mid(0, 6) != fieldsOf(i))
                symbols << QStringLiteral("(line changed: %1)").arg(fields.join(QLatin1Char('|')));
    }
    return symbols;
}

[[nodiscard]] bool run(TVantori1 &w, const char *name)
{
    // A missing or disabled action gives false, so QVERIFY(run(...)) also checks that the command
    // is available at that moment.
    QAction *a = w.action(QString::fromLatin1(name));
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void clickHeading(TVantori1 &w, int col)
{
    QHeaderView *heading = w.StringGrid1->horizontalHeader();
    // The click is aimed at the middle of the section, in the heading viewport's coordinates.
    const QPoint at(heading->sectionViewportPosition(col) + heading->sectionSize(col) / 2, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList shownSymbols(TVantori1 &w)
{
    QStringList out;
    // Grid row r is view row r - 1, and only rows the view has not hidden are listed.
    for (int row = 1; row < w.grid().rowCount(); ++row)
        if (!w.StringGrid1->isRowHidden(row - 1))
            out << w.grid().cell(0, row);
    return out;
}

QLineEdit *filterBox(TVantori1 &w)
{
    return w.findChild<QLineEdit *>(QStringLiteral("FilterBox"));
}

} // namespace

class TestSortFilter : public QObject {
    Q_OBJECT

private slots:
    // With US English, amounts format as in "-81.00" and "2,710.00", whatever the machine's locale
    // is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sortedOrderIsSaved();
    void undoSortGivesBackTheGrid();
    void filterShowsMatchingRows();
    void editsWhileFilteredLoseNoRow_data();
    void editsWhileFilteredLoseNoRow();

private:
    static TVantori1 &start(WindowFixture &f)
    {
        f.writeList(QStringLiteral("Big.Stk"), shuffledList());
        TVantori1 &w = f.startOn(QStringLiteral("Big.Stk"));
        // The window is activated so that keyboard shortcuts such as Ctrl+F reach it. A failure
        // only warns, leaving the keyboard checks to fail on their own.
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the main window did not become active");
        return w;
    }
    static QString path(WindowFixture &f) { return f.listsFolder() + QStringLiteral("/Big.Stk"); }
};

void TestSortFilter::sortedOrderIsSaved()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    const QString caption = w.caption();
    // A trailing '*' in the caption marks a changed list, and a freshly opened one has none.
    QVERIFY(!caption.endsWith(QLatin1Char('*')));
    QHeaderView *heading = w.StringGrid1->horizontalHeader();
    QVERIFY(!heading->isSortIndicatorShown());

    // By Difference, from -100 up: holding i has the difference (i * 73) % 200 - 100.
    QVERIFY(run(w, "RecalculateCost1"));
    QCOMPARE(w.grid().cell(kDifference, rowOf(w.grid(), symbolOf(3))), QStringLiteral("-81.00"));
    clickHeading(w, kDifference);
    QStringList byDifference;
    // The expected order is built by difference from -100 up. Each difference occurs once, so this
    // order is the only correct one.
    for (int d = -100; d < 100; ++d)
        for (int i = 0; i < kRows; ++i)
            if (differenceOf(i) == d)
                byDifference << symbolOf(i);
    QCOMPARE(f.symbols(), byDifference);
    QVERIFY(heading->isSortIndicatorShown());
    QCOMPARE(heading->sortIndicatorSection(), kDifference);
    QCOMPARE(heading->sortIndicatorOrder(), Qt::AscendingOrder);
    // The sort counts as a change: the caption gets its '*' and Undo names the sort. The '&' is
    // removed because it marks an accelerator.
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));
    QCOMPARE(w.action(QStringLiteral("Undo1"))->text().remove(QLatin1Char('&')), QStringLiteral("Undo Sort"));
    // Running this command writes the file in the grid's sorted order and removes the '*' from the
    // caption.
    QVERIFY(run(w, "AddStocksorFundstoAccount1"));
    QCOMPARE(fileSymbols(path(f)), byDifference);
    QCOMPARE(w.caption(), caption);

    // Then by Symbol: once up, again down, as symbols are matched (letters in one case).
    QStringList bySymbol;
    for (int i = 0; i < kRows; ++i)
        bySymbol << symbolOf(i);
    clickHeading(w, 0);
    QCOMPARE(f.symbols(), bySymbol);
    clickHeading(w, 0);
    std::reverse(bySymbol.begin(), bySymbol.end());
    QCOMPARE(f.symbols(), bySymbol);
    QCOMPARE(heading->sortIndicatorSection(), 0);
    QCOMPARE(heading->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(run(w, "AddStocksorFundstoAccount1"));
    QCOMPARE(fileSymbols(path(f)), bySymbol);

    // Opened again, the list is in that order.
    f.prompts.openAnswers << path(f);
    QVERIFY(run(w, "OpenStockList1"));
    QCOMPARE(f.symbols(), bySymbol);
    QVERIFY(!heading->isSortIndicatorShown());
    QVERIFY(f.prompts.errorTexts().isEmpty());
}

void TestSortFilter::undoSortGivesBackTheGrid()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    QVERIFY(run(w, "RecalculateCost1")); // gains and losses in their colours
    const QString noted = symbolOf(42);
    // A note on column 4 and the button on column 2 are set up, so the sort can be shown to carry
    // both along.
    w.grid().setCellHint(4, rowOf(w.grid(), noted), QStringLiteral("priced at noon"));
    const QString withButton = symbolOf(9);
    clickCell(w.StringGrid1, 2, rowOf(w.grid(), withButton));
    QVERIFY(w.grid().button().isValid());
    const QString before = gridState(w.grid());
    const QString total = w.Label1->text();
    // Holding 0 has the smallest difference, -100, so its Difference cell is a loss cell.
    const GridModel::Cell lossCell = w.grid().cellData(kDifference, rowOf(w.grid(), symbolOf(0))); // -100

    clickHeading(w, kDifference);
    const QString after = gridState(w.grid());
    QVERIFY(after != before);
    // Colours, notes and the Purchases button went with their holdings.
    const int first = rowOf(w.grid(), symbolOf(0));
    QCOMPARE(w.grid().cellData(kDifference, first).color, lossCell.color);
    QCOMPARE(w.grid().cellData(4, rowOf(w.grid(), noted)).hint, QStringLiteral("priced at noon"));
    QCOMPARE(w.grid().button().row, rowOf(w.grid(), withButton));
    QCOMPARE(w.ButtonRow, rowOf(w.grid(), withButton));
    // Sorting reorders rows without changing their values, so the total is the same.
    QCOMPARE(w.Label1->text(), total);
    // The Purchases button sits in an index widget of view row ButtonRow - 1, column 2. Clicking
    // it must open the cost average window for the holding's new row.
    QWidget *holder = w.StringGrid1->indexWidget(w.StringGrid1->model()->index(w.ButtonRow - 1, 2));
    auto *button = holder ? holder->findChild<QPushButton *>() : nullptr;
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w.costAverage().costAverageWindow());
    QCOMPARE(w.costAverage().costAverageWindow()->holdingRow(), rowOf(w.grid(), withButton));
    w.costAverage().costAverageWindow()->hide();

    QVERIFY(run(w, "Undo1"));
    // Undo gives back every cell's text, colours and note, the current cell and the button row,
    // and it drops the sort indicator.
    QCOMPARE(gridState(w.grid()), before);
    QVERIFY(!w.StringGrid1->horizontalHeader()->isSortIndicatorShown());
    QVERIFY(run(w, "Redo1"));
    QCOMPARE(gridState(w.grid()), after);
    QVERIFY(w.StringGrid1->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(w.Label1->text(), total);
}

void TestSortFilter::filterShowsMatchingRows()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    const QString total = w.Label1->text();
    QVERIFY(total.startsWith(QStringLiteral(" Total: ")));
    QLineEdit *box = filterBox(w);
    QVERIFY(box);
    // The filter box stays hidden until Ctrl+F shows it.
    QVERIFY(!box->isVisible());

    QTest::keyClick(w.StringGrid1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    QTest::keyClicks(box, QStringLiteral("AB"));
    QCOMPARE(shownSymbols(w), QStringList({symbolOf(80), symbolOf(151), symbolOf(17)}));
    // 200 - 3 = 197 rows are hidden.
    QCOMPARE(w.Label1->text(), total + QStringLiteral(" (197 rows hidden)"));
    QVERIFY(w.Label1->toolTip().contains(QStringLiteral("whole list")));
    // The filter only hides rows: the grid still has all 200 holdings plus the heading.
    QCOMPARE(w.grid().rowCount(), kRows + 1);
    QVERIFY(!w.caption().endsWith(QLatin1Char('*'))); // the list is not changed
    QVERIFY(!w.StringGrid1->isRowHidden(w.grid().currentRow() - 1));

    // Saved while filtered: every holding is written, in its place.
    QVERIFY(run(w, "AddStocksorFundstoAccount1"));
    QStringList all;
    // Nothing was sorted, so the file keeps its first order, with line k holding k * 37 % 200.
    for (int k = 0; k < kRows; ++k)
        all << symbolOf((k * 37) % kRows);
    QCOMPARE(fileSymbols(path(f)), all);
    QCOMPARE(shownSymbols(w).size(), 3); // read back, still filtered
    QCOMPARE(w.Label1->text(), total + QStringLiteral(" (197 rows hidden)"));

    // Escape hides the box, empties it and shows every row again, and the label loses its note and
    // tooltip.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->text(), QString());
    QCOMPARE(shownSymbols(w).size(), kRows);
    QCOMPARE(w.Label1->text(), total);
    QVERIFY(w.Label1->toolTip().isEmpty());
}

void TestSortFilter::editsWhileFilteredLoseNoRow_data()
{
    QTest::addColumn<int>("row");         // the holding whose name is clicked first
    QTest::addColumn<Command>("command"); // run while "ab" shows three holdings of 200
    QTest::addColumn<QStringList>("shownAfter");

    const QString able = symbolOf(80), fabrics = symbolOf(151), crab = symbolOf(17); // shown in this order
    // The four lines go into the shown rows only, skipping the hidden ones. The three shown
    // holdings get NEW1 to NEW3 and a fourth row is added for NEW4, so the file gets 197 + 4
    // lines.
    QTest::newRow("paste goes to the shown rows") << 80 << Command([](TVantori1 &w) {
        clickCell(w.StringGrid1, 0, rowOf(w.grid(), symbolOf(80)));
        QGuiApplication::clipboard()->setText(QStringLiteral("NEW1\tOne\nNEW2\tTwo\nNEW3\tThree\nNEW4\tFour\n"));
        QVERIFY(run(w, "Paste1"));
    }) << QStringList{"NEW1", "NEW2", "NEW3", "NEW4"};
    // Deleting holding 151 leaves two rows shown and 199 lines in the file.
    QTest::newRow("delete row") << 151 << Command([](TVantori1 &w) { QVERIFY(run(w, "DeleteRow1")); })
                                << QStringList{able, crab};
    // Holding 17 moves up over the hidden rows between it and holding 151 and takes 151's place
    // among the shown rows.
    QTest::newRow("move up past hidden rows")
        << 17 << Command([](TVantori1 &w) { QVERIFY(run(w, "MoveUp1")); }) << QStringList{able, crab, fabrics};
    QTest::newRow("move down past hidden rows")
        << 80 << Command([](TVantori1 &w) { QVERIFY(run(w, "MoveDown1")); }) << QStringList{fabrics, able, crab};
    // Holding 17 is the last shown row, so moving it down past hidden rows leaves it last among
    // the shown ones.
    QTest::newRow("move down from the last shown row")
        << 17 << Command([](TVantori1 &w) { QVERIFY(run(w, "MoveDown1")); }) << QStringList{able, fabrics, crab};
    QTest::newRow("clear a range over hidden rows") << 80 << Command([](TVantori1 &w) {
        // The range runs from column 1 of holding 80, clicked at the start, down to column 1 of
        // holding 17. The hidden rows between keep their names, as the later checks show.
        clickCell(w.StringGrid1, 1, rowOf(w.grid(), symbolOf(17)), Qt::ShiftModifier);
        QVERIFY(run(w, "Clear1"));
        QCOMPARE(w.grid().cell(1, rowOf(w.grid(), symbolOf(17))), QString());
    }) << QStringList{able, fabrics, crab};
    QTest::newRow("cut a range over hidden rows") << 80 << Command([](TVantori1 &w) {
        clickCell(w.StringGrid1, 1, rowOf(w.grid(), symbolOf(151)), Qt::ShiftModifier);
        QVERIFY(run(w, "Cut1"));
        // Only the two shown names are copied; none of the hidden rows between them is.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ABLE Mining\nFabrics Ltd\n"));
    }) << QStringList{able, fabrics, crab};
    // symbolOf(17) is "c1", symbolOf(80) is "K0" and symbolOf(151) is "s7". Ascending without
    // regard to case, that gives crab, able, fabrics.
    QTest::newRow("sort") << 80 << Command([](TVantori1 &w) { clickHeading(w, 0); })
                          << QStringList{crab, able, fabrics};
    // The added row has an empty symbol and is shown at the end while the filter is on.
    QTest::newRow("add row") << 80 << Command([](TVantori1 &w) { QVERIFY(run(w, "AddRow1")); })
                             << QStringList{able, fabrics, crab, ""};
}

void TestSortFilter::editsWhileFilteredLoseNoRow()
{
    QFETCH(int, row);
    QFETCH(Command, command);
    QFETCH(QStringList, shownAfter);

    WindowFixture f;
    TVantori1 &w = start(f);
    QVERIFY(run(w, "Filter1"));
    QTest::keyClicks(filterBox(w), QStringLiteral("ab"));
    QCOMPARE(shownSymbols(w), QStringList({symbolOf(80), symbolOf(151), symbolOf(17)}));
    QHash<QString, QStringList> hidden; // every hidden holding's stored fields as they stand
    for (int r = 1; r < w.grid().rowCount(); ++r)
        if (w.StringGrid1->isRowHidden(r - 1))
            hidden.insert(w.grid().cell(0, r), w.grid().rowTexts(r).mid(0, 6));
    QCOMPARE(hidden.size(), kRows - 3);
    // The click lands in column 1 of the chosen holding, which becomes the current row for the
    // command.
    clickCell(w.StringGrid1, 1, rowOf(w.grid(), symbolOf(row)));

    command(w);
    // A failed QVERIFY inside the command only returns from the lambda, so the test stops here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shownSymbols(w), shownAfter);
    QVERIFY(run(w, "AddStocksorFundstoAccount1"));
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));

    // Every hidden holding is in the file as it was, and still hidden in the grid.
    QHash<QString, QStringList> saved;
    for (const QStringList &fields : fileRows(path(f)))
        saved.insert(fields.value(0), fields.mid(0, 6));
    // The saved lines are keyed by symbol, so the count is the 197 hidden ones plus those shown
    // after the command; for the delete that is 197 + 2 = 199.
    QCOMPARE(saved.size(), kRows + int(shownAfter.size()) - 3);
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
        QCOMPARE(saved.value(it.key()), it.value());
        QVERIFY(w.grid().rowHidden(rowOf(w.grid(), it.key())));
    }
    // The command leaves exactly the same 197 rows hidden.
    QCOMPARE(w.grid().hiddenRowCount(), kRows - 3);
}

QTEST_MAIN(TestSortFilter)
#include "tst_sortfilter.moc"
