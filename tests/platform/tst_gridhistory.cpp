// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridhistory.h"
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QTest>
#include <QUndoStack>
#include <functional>

namespace {

// Both colours are used by fill and by the steps, so a step that sets kGreen or kRed changes a
// cell that fill already coloured.
constexpr ColorValue kRed = rgbColor(255, 0, 0);
constexpr ColorValue kGreen = rgbColor(0, 128, 0);

using GridStep = std::function<void(GridModel &)>;

// Four holdings, a coloured cell, a text beyond the shown columns and one below the last row.
void fill(GridModel &grid)
{
    // fill leaves rows 1 to 4 uneven on purpose: row 3 has only two texts, and row 4 has an empty
    // third column.
    setRows(grid, {{"AAA", "Alpha", "1.00", "10", "2.00", "20.00", "10.00"},
                   {"BBB", "Beta", "2.00", "20", "3.00", "60.00", "40.00"},
                   {"CCC", "Gamma"},
                   {"DDD", "Delta", "", "5"}});
    grid.setCellColors(7, 2, kRed, kGreen, kRed);
    grid.setCellHint(4, 1, QStringLiteral("priced at noon"));
    // Column 9 lies past the nine shown columns, and row 7 lies below the rows that setRows
    // filled. Both texts must survive undo and redo as well.
    grid.setCell(9, 3, QStringLiteral("0.00"));
    grid.setCell(0, 7, QStringLiteral("hidden"));
    // The cell is given as column 1, row 2, the same order that state prints.
    grid.setCurrentCell(1, 2);
}

// Everything a user or a later command could see of the grid: every cell's text, colours and
// hint, shown or not, the row count, the current cell and the selection.
QString state(const GridModel &grid)
{
    // The whole state goes into one string, so that a QCOMPARE failure shows both sides in full.
    // The selection is printed as x,y followed by width x height.
    QString out = QStringLiteral("rows %1, current %2,%3, selection %4,%5 %6x%7\n")
                      .arg(grid.rowCount())
                      .arg(grid.currentCol())
                      .arg(grid.currentRow())
                      .arg(grid.selection().x())
                      .arg(grid.selection().y())
                      .arg(grid.selection().width())
                      .arg(grid.selection().height());
    // The scan covers 12 rows by 11 columns, beyond the grid's shown area. It therefore catches
    // the texts at (9,3) and (0,7) and any text a step leaves outside the shown rows.
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 11; ++col) {
            const GridModel::Cell c = grid.cellData(col, row);
            out +=
                QStringLiteral("%1/%2/%3/%4/%5|").arg(c.text).arg(c.color).arg(c.colorTo).arg(c.fontColor).arg(c.hint);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

class TestGridHistory : public QObject {
    Q_OBJECT
private slots:
    void undoGivesBackTheGridExactly_data();
    void undoGivesBackTheGridExactly();
    void stepsOfOneSourceMakeOneStep();
    void readingBackJoinsTheStepBefore();
    void changesOutsideCommands();
    void readingAListIsNoStep();
    void oldestStepsGo();
};

void TestGridHistory::undoGivesBackTheGridExactly_data()
{
    // Each row pairs an edit with the Recording mode of the scope around it. The last three rows
    // use Compare instead of Changes.
    QTest::addColumn<GridStep>("step");
    QTest::addColumn<GridModel::Recording>("how");

    const auto changes = GridModel::Recording::Changes;
    QTest::newRow("one text") << GridStep([](GridModel &g) { g.setCell(3, 2, QStringLiteral("25")); }) << changes;
    QTest::newRow("colours and hint") << GridStep([](GridModel &g) {
        g.setCellColors(7, 2, kGreen, kGreen, kGreen);
        g.setCellFontColor(0, 1, kRed);
        g.setCellHint(4, 1, QString());
    }) << changes;
    // Growing to nine rows brings the earlier "hidden" text at row 7 into view, so undo must take
    // the row count back while keeping that text.
    QTest::newRow("rows added show a hidden text") << GridStep([](GridModel &g) {
        g.setRowCount(9);
        g.setCell(0, 8, QStringLiteral("NEW"));
        g.setCurrentCell(0, 8);
    }) << changes;
    // Shrinking to two rows drops the texts of rows 2 to 4, and undo must give them back.
    QTest::newRow("rows dropped with their texts") << GridStep([](GridModel &g) { g.setRowCount(2); }) << changes;
    QTest::newRow("rows moved") << GridStep([](GridModel &g) {
        g.moveRow(1, 4);
        g.moveRow(3, 2);
        g.setCurrentCell(0, 4);
    }) << changes;
    QTest::newRow("row emptied beyond its columns") << GridStep([](GridModel &g) { g.clearRow(3); }) << changes;
    QTest::newRow("paste adds rows over a hidden text") << GridStep([](GridModel &g) {
        g.setSelection(QRect(0, 4, 1, 1));
        // Four lines pasted with Add from row 4 need rows 4 to 7, so the grid grows over the
        // "hidden" text at row 7.
        g.setSelection(g.pasteText(QStringLiteral("X\tx\nY\ty\nZ\tz\nW\tw\n"), GridModel::PasteRows::Add));
    }) << changes;
    QTest::newRow("cells cleared") << GridStep([](GridModel &g) { g.clearCells(QRect(0, 1, 3, 2)); }) << changes;
    QTest::newRow("texts, rows and moves mixed") << GridStep([](GridModel &g) {
        g.setCell(0, 1, QStringLiteral("ZZZ"));
        g.moveRow(1, 3);
        g.setRowCount(3);
        g.setCell(1, 2, QStringLiteral("changed"));
        g.setRowCount(6);
        g.moveRow(5, 1);
    }) << changes;
    QTest::newRow("rows reordered, then edited and moved") << GridStep([](GridModel &g) {
        g.reorderRows({4, 2, 1, 3});
        g.setCell(0, 1, QStringLiteral("changed"));
        g.moveRow(1, 3);
    }) << changes;
    QTest::newRow("hidden rows dropped") << GridStep([](GridModel &g) { g.dropHiddenRows(); }) << changes;
    QTest::newRow("compared: the grid read anew, fewer rows") << GridStep([](GridModel &g) {
        g.setRowCount(1);
        g.dropHiddenRows();
        setRows(g, {{"BBB", "Beta", "2.00"}, {"EEE", "Epsilon"}});
        g.setCurrentCell(0, 1);
    }) << GridModel::Recording::Compare;
    QTest::newRow("compared: rows reordered") << GridStep([](GridModel &g) {
        g.reorderRows({3, 1, 4, 2});
    }) << GridModel::Recording::Compare;
    QTest::newRow("compared: more rows") << GridStep([](GridModel &g) {
        setRows(g, {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}, {"G"}, {"H"}});
        g.setCellColors(6, 5, kRed, kRed, kRed);
    }) << GridModel::Recording::Compare;
}

void TestGridHistory::undoGivesBackTheGridExactly()
{
    QFETCH(GridStep, step);
    QFETCH(GridModel::Recording, how);
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    // The stack starts empty, so the one scope below must show up as exactly one step.
    history.clear();
    const QString before = state(grid);
    {
        // Every edit made while the scope lives forms one undo step, named by the scope's text.
        // The braces end the scope before anything is checked.
        const GridModel::EditScope scope(grid, QStringLiteral("Edit Things"), how);
        step(grid);
    }
    const QString after = state(grid);
    // This guards against a step that changes nothing, which would make the undo checks pass
    // trivially.
    QVERIFY(after != before);
    QCOMPARE(history.stack()->count(), 1);
    QCOMPARE(history.stack()->undoText(), QStringLiteral("Edit Things"));

    // Undo, redo and a second undo show that the step can be replayed both ways more than once.
    history.undo();
    QCOMPARE(state(grid), before);
    history.redo();
    QCOMPARE(state(grid), after);
    history.undo();
    QCOMPARE(state(grid), before);
}

void TestGridHistory::stepsOfOneSourceMakeOneStep()
{
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    history.clear();
    const QString start = state(grid);
    // Answers of one retrieval come one by one; a command between them parts them.
    const auto price = [&grid](int row, const QString &text, int key) {
        const GridModel::EditScope scope(grid, QStringLiteral("Get Quotes"), GridModel::Recording::Changes, key);
        grid.setCell(4, row, text);
    };
    price(1, QStringLiteral("2.50"), 7);
    price(2, QStringLiteral("3.50"), 7);
    const QString firstTwo = state(grid);
    {
        const GridModel::EditScope scope(grid, QStringLiteral("Typing"));
        grid.setCell(1, 3, QStringLiteral("Gamma Inc"));
    }
    price(3, QStringLiteral("4.50"), 7);
    price(4, QStringLiteral("5.50"), 8);
    QCOMPARE(history.stack()->count(), 4);

    // Three undos remove price 4, price 3 and Typing, which leaves the grid as the first two
    // prices made it.
    history.undo();
    history.undo();
    history.undo();
    QCOMPARE(state(grid), firstTwo);
    QCOMPARE(history.stack()->undoText(), QStringLiteral("Get Quotes"));
    history.undo();
    QCOMPARE(state(grid), start);
    QVERIFY(!history.stack()->canUndo());
}

void TestGridHistory::readingBackJoinsTheStepBefore()
{
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    history.clear();
    const QString start = state(grid);
    {
        const GridModel::EditScope scope(grid, QStringLiteral("Paste"));
        grid.setCell(5, 1, QStringLiteral("25.00"));
    }
    const auto readBack = [&grid] {
        // In Compare mode with joinPrevious, the read-back texts in column 6 join the Paste step.
        // The count stays 1, and one undo goes back to start.
        GridModel::EditScope scope(grid, QStringLiteral("Save"), GridModel::Recording::Compare);
        scope.joinPrevious();
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.setCell(6, row, grid.cell(5, row));
    };
    readBack();
    // Marking saved after the read-back ties the saved state to the joined step. Undo leaves it,
    // and redo returns to it.
    history.markSaved();
    const QString saved = state(grid);
    QCOMPARE(history.stack()->count(), 1);
    QCOMPARE(history.stack()->undoText(), QStringLiteral("Paste"));

    history.undo();
    QCOMPARE(state(grid), start);
    QVERIFY(!history.saved());
    history.redo();
    QCOMPARE(state(grid), saved);
    QVERIFY(history.saved());

    // Read back again with nothing unsaved: no step to join, and none of its own.
    grid.setCell(6, 1, QString());
    // The text set just above, outside any command, counts as a step of its own, so the stack is
    // cleared before reading back with nothing to join.
    history.clear();
    readBack();
    QCOMPARE(history.stack()->count(), 0);
}

void TestGridHistory::changesOutsideCommands()
{
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    history.clear();
    const QString start = state(grid);
    // A click's look is no step; a text is, and texts in a row make one.
    grid.setCellFontColor(2, 1, kRed);
    QCOMPARE(history.stack()->count(), 0);
    grid.setCellFontColor(2, 1, kNoColor);
    grid.setCell(0, 1, QStringLiteral("A1"));
    grid.setCell(0, 2, QStringLiteral("B1"));
    // Both texts, set one after the other outside any command, make a single step. The font colour
    // before them made none.
    QCOMPARE(history.stack()->count(), 1);
    history.undo();
    QCOMPARE(state(grid), start);
}

void TestGridHistory::readingAListIsNoStep()
{
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    history.clear();
    {
        // With Recording::Off the scope changes the grid but adds no step.
        const GridModel::EditScope scope(grid, QStringLiteral("Read"), GridModel::Recording::Off);
        setRows(grid, {{"XYZ"}});
    }
    QCOMPARE(history.stack()->count(), 0);
    QCOMPARE(grid.cell(0, 1), QStringLiteral("XYZ"));
}

void TestGridHistory::oldestStepsGo()
{
    GridModel grid(9, 2);
    fill(grid);
    GridHistory history(grid);
    history.clear();
    // This makes kStepsKept + 5 steps, writing 1 to kStepsKept + 5 into the cell. The stack keeps
    // only the last kStepsKept, so undoing them all stops at the text of step 5.
    for (int n = 1; n <= GridHistory::kStepsKept + 5; ++n) {
        const GridModel::EditScope scope(grid, QStringLiteral("Typing"));
        grid.setCell(3, 1, QString::number(n));
    }
    while (history.stack()->canUndo())
        history.undo();
    // The steps before the kept ones stay made.
    QCOMPARE(grid.cell(3, 1), QStringLiteral("5"));
}

QTEST_MAIN(TestGridHistory)
#include "tst_gridhistory.moc"
