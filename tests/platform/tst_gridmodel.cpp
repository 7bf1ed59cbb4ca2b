// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The three colours let a test tell the fill, gradient-end and font colours of one cell apart.
constexpr ColorValue kRed = rgbColor(255, 0, 0);
constexpr ColorValue kGreen = rgbColor(0, 128, 0);
constexpr ColorValue kBlue = rgbColor(0, 0, 255);

// A grid of `rows` data rows whose symbols are "A", "B", ... with names "A name", ...
void fillRows(GridModel &grid, const QStringList &symbols)
{
    GridRows rows;
    for (const QString &s : symbols)
        rows << QStringList{s, s + QStringLiteral(" name")};
    setRows(grid, rows);
}

// This reads column 0 from row 1 to the last row, leaving out the heading row 0.
QStringList symbolColumn(const GridModel &grid)
{
    QStringList out;
    for (int row = 1; row < grid.rowCount(); ++row)
        out << grid.cell(0, row);
    return out;
}

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT
private slots:
    void hiddenTextsAppearWhenRowCountGrows();
    void smallerRowCountDropsTexts();
    void moveRow_data();
    void moveRow();
    void copyPasteRoundTrip();
    void pasteText_data();
    void pasteText();
    void pasteAddsRows_data();
    void pasteAddsRows();
    void clearCells_data();
    void clearCells();
    void hiddenRowsArePassedOver();
};

void TestGridModel::hiddenTextsAppearWhenRowCountGrows()
{
    // This grid shows nine columns and starts with rowCount 2, so row 3 lies below it.
    GridModel grid(9, 2);
    QSignalSpy changed(&grid, &GridModel::cellChanged);
    QSignalSpy counted(&grid, &GridModel::rowCountChanged);

    // Writing below the grid leaves the row count alone and emits no cellChanged.
    grid.setCell(0, 3, QStringLiteral("IBM"));
    grid.setCell(9, 3, QStringLiteral("0.00")); // beyond the shown columns
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(changed.count(), 0); // nothing a view shows has changed

    // rowCountChanged carries the old count and then the new one, here 2 and 4.
    grid.setRowCount(4);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(0).toInt(), 2);
    QCOMPARE(counted.at(0).at(1).toInt(), 4);
    QCOMPARE(grid.rowTexts(3), QStringList({"IBM", "", "", "", "", "", "", "", ""}));
    QCOMPARE(grid.cell(9, 3), QStringLiteral("0.00"));
    QCOMPARE(grid.rowTexts(2), QStringList(9, QString())); // never written: empty

    // Now that row 3 shows, a text there emits cellChanged with the column first and the row
    // second.
    grid.setCell(1, 3, QStringLiteral("Intl Business Machines"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(0).at(1).toInt(), 3);
}

void TestGridModel::smallerRowCountDropsTexts()
{
    GridModel grid(9, 2);
    // Four symbols fill rows 1 to 4, which gives rowCount 5.
    fillRows(grid, {"A", "B", "C", "D"});
    grid.setCellColors(7, 3, kRed, kGreen, kBlue);
    grid.setCell(9, 4, QStringLiteral("0.00"));
    grid.setCurrentCell(2, 4);

    // Shrinking to 3 drops rows 3 and 4. The current row, 4, moves to 2, the last row left.
    grid.setRowCount(3);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.currentRow(), 2); // the current row stays on the grid

    // Growing back shows rows 3 and 4 empty: their texts, colours and beyond-column text went with
    // the shrink.
    grid.setRowCount(5);
    QCOMPARE(symbolColumn(grid), QStringList({"A", "B", "", ""}));
    QCOMPARE(grid.rowTexts(3), QStringList(9, QString()));
    QCOMPARE(grid.cellColor(7, 3), kNoColor);
    QCOMPARE(grid.cell(9, 4), QString());
}

void TestGridModel::moveRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("symbols");

    // The row at from is taken out and put in at to. With rowCount 5, a to of 5 lies outside the
    // grid, and the grid stays as it was.
    QTest::newRow("down one") << 2 << 3 << QStringList{"A", "C", "B", "D"};
    QTest::newRow("up one") << 3 << 2 << QStringList{"A", "C", "B", "D"};
    QTest::newRow("first to last") << 1 << 4 << QStringList{"B", "C", "D", "A"};
    QTest::newRow("last to first") << 4 << 1 << QStringList{"D", "A", "B", "C"};
    QTest::newRow("same row") << 2 << 2 << QStringList{"A", "B", "C", "D"};
    QTest::newRow("beyond the grid") << 2 << 5 << QStringList{"A", "B", "C", "D"};
}

void TestGridModel::moveRow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, symbols);

    GridModel grid(9, 2);
    fillRows(grid, {"A", "B", "C", "D"});
    // Each row's Difference cell carries colours that name its symbol's row.
    const QStringList before = symbolColumn(grid);
    for (int row = 1; row <= 4; ++row) {
        // Each colour's components hold the row number. Row 3, for example, gets (3,0,0), (0,3,0)
        // and (0,0,3), so the colours reveal which row they came from after the move.
        grid.setCellColors(7, row, rgbColor(row, 0, 0), rgbColor(0, row, 0), rgbColor(0, 0, row));
        grid.setCellHint(7, row, QStringLiteral("hint ") + grid.cell(0, row));
    }
    // The cell button belongs to holding C wherever the move takes it.
    grid.addButton(2, 3, QStringLiteral("Purchases"), 65, 20);

    grid.moveRow(from, to);

    QCOMPARE(symbolColumn(grid), symbols);
    for (int row = 1; row <= 4; ++row) {
        const QString symbol = grid.cell(0, row);
        // One is added to the index because symbolColumn starts at row 1. For example, C has index
        // 2 and came from row 3.
        const int original = before.indexOf(symbol) + 1;
        QCOMPARE(grid.cell(1, row), symbol + QStringLiteral(" name"));
        QCOMPARE(grid.cellColor(7, row), rgbColor(original, 0, 0));
        QCOMPARE(grid.cellColorTo(7, row), rgbColor(0, original, 0));
        QCOMPARE(grid.cellFontColor(7, row), rgbColor(0, 0, original));
        QCOMPARE(grid.cellData(7, row).hint, QStringLiteral("hint ") + symbol);
    }
    QCOMPARE(grid.cell(0, grid.button().row), QStringLiteral("C"));
}

void TestGridModel::copyPasteRoundTrip()
{
    GridModel grid(9, 2);
    // Two empty symbols make rows 3 and 4 hold " name" in column 1. The paste must overwrite that
    // text for rows 3 and 4 to match rows 1 and 2.
    fillRows(grid, {"ABC", "XYZ", "", ""});
    grid.setCell(3, 1, QStringLiteral("1,000"));
    grid.setCell(3, 2, QStringLiteral("50"));

    // Copying joins cells with tabs and ends every row with a newline. The empty column 2 shows up
    // as two tabs in a row.
    grid.setSelection(QRect(QPoint(0, 1), QPoint(3, 2)));
    const QString copied = grid.selectionText();
    QCOMPARE(copied, QStringLiteral("ABC\tABC name\t\t1,000\nXYZ\tXYZ name\t\t50\n"));

    grid.setSelection(QRect(0, 3, 1, 1));
    // From a one-cell selection, the paste spreads over the 4 by 2 block the text needs and
    // returns that block.
    QCOMPARE(grid.pasteText(copied), QRect(QPoint(0, 3), QPoint(3, 4)));
    QCOMPARE(grid.rowTexts(3), grid.rowTexts(1));
    QCOMPARE(grid.rowTexts(4), grid.rowTexts(2));

    grid.setSelection(QRect(QPoint(0, 3), QPoint(3, 4)));
    QCOMPARE(grid.selectionText(), copied);
}

void TestGridModel::pasteText_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("pasted");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<QStringList>("row2");

    const QStringList untouched1{"A", "A name", "", "", "", "", "", "", ""};
    const QStringList untouched2{"B", "B name", "", "", "", "", "", "", ""};

    // The top-left of the target anchors the paste. "\r\n" ends a line like "\n", so the result is
    // a 2 by 2 block at column 2, row 1.
    QTest::newRow("windows line ends") << QRect(2, 1, 1, 1) << QStringLiteral("10\t5\r\n20\t6\r\n") << QRect(2, 1, 2, 2)
                                       << QStringList{"A", "A name", "10", "5", "", "", "", "", ""}
                                       << QStringList{"B", "B name", "20", "6", "", "", "", "", ""};
    QTest::newRow("no final line end") << QRect(4, 2, 1, 1) << QStringLiteral("27.10") << QRect(4, 2, 1, 1)
                                       << untouched1 << QStringList{"B", "B name", "", "", "27.10", "", "", "", ""};
    // "\t\n" is one line of two empty cells. These overwrite A and A name, giving a rect two
    // columns wide.
    QTest::newRow("empty cells overwrite")
        << QRect(0, 1, 1, 1) << QStringLiteral("\t\n") << QRect(0, 1, 2, 1) << QStringList(9, QString()) << untouched2;
    // Pasted from column 7, z would land in column 9, past the nine columns, so it is dropped and
    // the rect is two wide.
    QTest::newRow("clipped at the right edge")
        << QRect(7, 1, 1, 1) << QStringLiteral("x\ty\tz\n") << QRect(7, 1, 2, 1)
        << QStringList{"A", "A name", "", "", "", "", "", "x", "y"} << untouched2;
    // Without Add, only the first of the three lines fits on row 2, the last row. The others are
    // dropped, and the row count stays 3.
    QTest::newRow("clipped at the last row") << QRect(0, 2, 1, 1) << QStringLiteral("C\nD\nE\n") << QRect(0, 2, 1, 1)
                                             << untouched1 << QStringList{"C", "B name", "", "", "", "", "", "", ""};
    // Empty text pastes nothing and returns a null rect.
    QTest::newRow("nothing to paste") << QRect(0, 1, 1, 1) << QString() << QRect() << untouched1 << untouched2;
}

void TestGridModel::pasteText()
{
    QFETCH(QRect, target);
    QFETCH(QString, text);
    QFETCH(QRect, pasted);
    QFETCH(QStringList, row1);
    QFETCH(QStringList, row2);

    GridModel grid(9, 2);
    fillRows(grid, {"A", "B"});
    grid.setSelection(target);

    QCOMPARE(grid.pasteText(text), pasted);
    QCOMPARE(grid.rowTexts(1), row1);
    QCOMPARE(grid.rowTexts(2), row2);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.cell(0, 3), QString()); // nothing lands below the grid
    QCOMPARE(grid.cell(9, 1), QString()); // nor beyond its columns
}

void TestGridModel::pasteAddsRows_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("symbols");

    // From row 2, three lines need rows 2 to 4, so the count grows from 3 to 5 with one
    // rowCountChanged. Lines that fit leave the count at 3 and emit no signal.
    QTest::newRow("three lines from the last row")
        << 2 << QStringLiteral("C\nD\nE\n") << 5 << QStringList{"A", "C", "D", "E"};
    QTest::newRow("lines that fit") << 1 << QStringLiteral("C\nD") << 3 << QStringList{"C", "D"};
    QTest::newRow("one line past the end") << 1 << QStringLiteral("C\r\nD\r\nE") << 4 << QStringList{"C", "D", "E"};
}

void TestGridModel::pasteAddsRows()
{
    QFETCH(int, top);
    QFETCH(QString, text);
    QFETCH(int, rowCount);
    QFETCH(QStringList, symbols);

    GridModel grid(9, 2);
    fillRows(grid, {"A", "B"});
    // The text at (4,3) and the colours at (4,4) sit below the grid. Rows added by the paste must
    // come without them, as the loop below checks.
    grid.setCell(4, 3, QStringLiteral("unseen")); // written below the grid earlier
    grid.setCellColors(4, 4, kRed, kGreen, kBlue);
    QSignalSpy counted(&grid, &GridModel::rowCountChanged);
    grid.setSelection(QRect(0, top, 1, 1));

    const QRect pasted = grid.pasteText(text, GridModel::PasteRows::Add);

    // The returned rect covers column 0 from the top row to the new last row.
    QCOMPARE(pasted, QRect(QPoint(0, top), QPoint(0, rowCount - 1)));
    QCOMPARE(grid.rowCount(), rowCount);
    QCOMPARE(counted.count(), rowCount > 3 ? 1 : 0);
    QCOMPARE(symbolColumn(grid), symbols);
    // Added rows hold the pasted texts and nothing else.
    for (int row = 3; row < grid.rowCount(); ++row) {
        QCOMPARE(grid.rowTexts(row).mid(1), QStringList(8, QString()));
        QCOMPARE(grid.cellColor(4, row), kNoColor);
    }
}

void TestGridModel::clearCells_data()
{
    QTest::addColumn<QRect>("range");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<QStringList>("row2");

    // Clearing (1,2) empties only B's name.
    QTest::newRow("one cell") << QRect(1, 2, 1, 1) << QStringList{"A", "A name"} << QStringList{"B", ""};
    QTest::newRow("a block") << QRect(0, 1, 2, 2) << QStringList{"", ""} << QStringList{"", ""};
    // This range starts on the heading row and runs past both edges. The heading row is left
    // alone, as checked below, and column 0 survives, so only the names go.
    QTest::newRow("from the heading row past the end")
        << QRect(QPoint(1, 0), QPoint(12, 9)) << QStringList{"A", ""} << QStringList{"B", ""};
}

void TestGridModel::clearCells()
{
    QFETCH(QRect, range);
    QFETCH(QStringList, row1);
    QFETCH(QStringList, row2);

    GridModel grid(9, 2);
    fillRows(grid, {"A", "B"});
    grid.setCell(0, 0, QStringLiteral("Symbol"));
    grid.setCell(1, 0, QStringLiteral("Stock Name"));
    // A colour on cell (1,1) lets the test check that clearing a text leaves the cell's colour in
    // place.
    grid.setCellColors(1, 1, kRed, kGreen, kBlue);

    grid.clearCells(range);

    QCOMPARE(grid.rowTexts(1).mid(0, 2), row1);
    QCOMPARE(grid.rowTexts(2).mid(0, 2), row2);
    QCOMPARE(grid.rowTexts(0).mid(0, 2), QStringList({"Symbol", "Stock Name"}));
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.cellColor(1, 1), kRed); // texts go, colours stay
}

void TestGridModel::hiddenRowsArePassedOver()
{
    GridModel grid(9, 2);
    fillRows(grid, {"A", "B", "C", "D"});
    grid.setRowHidden(2, true);
    grid.setRowHidden(3, true);
    grid.setRowHidden(0, true); // the heading row always shows
    // Only rows 2 and 3 count as hidden, because row 0 cannot be hidden.
    QCOMPARE(grid.hiddenRowCount(), 2);

    // Copied, cleared and pasted: only the rows that show.
    grid.setSelection(QRect(0, 1, 2, 4));
    QCOMPARE(grid.selectionText(), QStringLiteral("A\tA name\nD\tD name\n"));
    grid.clearCells(QRect(1, 1, 1, 4));
    QCOMPARE(grid.cell(1, 1), QString());
    QCOMPARE(grid.cell(1, 2), QStringLiteral("B name"));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("C name"));
    QCOMPARE(grid.cell(1, 4), QString());
    grid.setSelection(QRect(0, 1, 1, 1));
    // With Add, X goes to row 1, the hidden rows 2 and 3 are passed over, Y goes to row 4, and Z
    // gets a new row 5. The rect spans rows 1 to 5.
    const QRect pasted = grid.pasteText(QStringLiteral("X\nY\nZ\n"), GridModel::PasteRows::Add);
    QCOMPARE(symbolColumn(grid), QStringList({"X", "B", "C", "Y", "Z"}));
    QCOMPARE(pasted, QRect(QPoint(0, 1), QPoint(0, 5)));

    // A hidden row keeps its mark wherever it goes; rows that come in show.
    grid.moveRow(2, 5);
    QCOMPARE(symbolColumn(grid), QStringList({"X", "C", "Y", "Z", "B"}));
    QVERIFY(grid.rowHidden(2));
    QVERIFY(!grid.rowHidden(3));
    QVERIFY(grid.rowHidden(5));
    // Searching forward from 2 finds 3, and backward finds 1. From 5 forward, no shown row is
    // left, so the result is -1.
    QCOMPARE(grid.shownRowFrom(2, 1), 3);
    QCOMPARE(grid.shownRowFrom(2, -1), 1);
    QCOMPARE(grid.shownRowFrom(5, 1), -1);
    // Shrinking to 5 drops row 5 together with its hidden mark, so a row 5 that comes back shows.
    grid.setRowCount(5);
    QCOMPARE(grid.hiddenRowCount(), 1);
    grid.setRowCount(6);
    QVERIFY(!grid.rowHidden(5));
}

QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
