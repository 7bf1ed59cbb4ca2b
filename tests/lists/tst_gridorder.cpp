// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the holdings grid by a column and the filter that hides holdings, on the grid alone.
#include "lists/gridorder.h"
#include "lists/gridtext.h"
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Tests GridOrder's sorting and filtering on a bare GridModel with no window. sortRows must order
// the data rows by one column's text, reading numbers as numbers. Words follow the numbers and
// blanks come last, and ties keep their old order. Each row moves whole with its colours, hint,
// button, hidden state and current cell, and when nothing moves sortRows returns false with no
// edited signal. filterRows hides rows whose symbol and name both miss the trimmed text, ignoring
// case, and returns how many it hid.
constexpr ColorValue kRed = rgbColor(255, 0, 0);
constexpr ColorValue kGreen = rgbColor(0, 128, 0);

// Column col's texts from row 1 down, leaving out the heading in row 0.
QStringList column(const GridModel &grid, int col)
{
    QStringList out;
    for (int row = 1; row < grid.rowCount(); ++row)
        out << grid.cell(col, row);
    return out;
}

// Every cell of a row as a user or the file would see it: texts (the unshown column 9 too),
// colours and hints.
QString rowState(const GridModel &grid, int row)
{
    QString out;
    for (int col = 0; col < 10; ++col) {
        const GridModel::Cell c = grid.cellData(col, row);
        out += QStringLiteral("%1/%2/%3/%4/%5|").arg(c.text).arg(c.color).arg(c.colorTo).arg(c.fontColor).arg(c.hint);
    }
    return out;
}

// The first row from 1 whose symbol is exactly symbol, or -1 when none is.
int rowOf(const GridModel &grid, const QString &symbol)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cell(0, row) == symbol)
            return row;
    return -1;
}

} // namespace

class TestGridOrder : public QObject {
    Q_OBJECT
private slots:
    void sortedRows_data();
    void sortedRows();
    void rowsGoWhole();
    void sortedListIsNoChange();
    void filterRows_data();
    void filterRows();
};

void TestGridOrder::sortedRows_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("texts"); // the column's cells, rows 1 ..
    QTest::addColumn<QStringList>("up");
    QTest::addColumn<QStringList>("down");

    // Thousands separators are read, and 100 without decimals sorts as 100.
    QTest::newRow("amounts as numbers") << int(GridText::kPrice)
                                        << QStringList{"10.00", "9.50", "1,200.00", "-3.00", "100"}
                                        << QStringList{"-3.00", "9.50", "10.00", "100", "1,200.00"}
                                        << QStringList{"1,200.00", "100", "10.00", "9.50", "-3.00"};
    // The numbers sort either way, and the words abc and n/a follow them. The empty cell and the
    // lone space come last, in their old order, in both directions.
    QTest::newRow("words and blanks after the numbers, either way")
        << int(GridText::kDifference) << QStringList{"", "5.00", "n/a", "12.00", " ", "abc", "-0.50"}
        << QStringList{"-0.50", "5.00", "12.00", "abc", "n/a", "", " "}
        << QStringList{"12.00", "5.00", "-0.50", "n/a", "abc", "", " "};
    // 10, 10.00 and 1e1 are one value, so they keep their given order whichever way the sort goes.
    QTest::newRow("equal amounts keep their order")
        << int(GridText::kQuantity) << QStringList{"10", "5", "10.00", "1e1"} << QStringList{"5", "10", "10.00", "1e1"}
        << QStringList{"10", "10.00", "1e1", "5"};
    // Case is ignored, so ABC comes before abd and B000 before b001 going up. The empty symbol
    // stays last both ways.
    QTest::newRow("symbols as they are matched")
        << int(GridText::kSymbol) << QStringList{"b001", "ABC", "a010", "B000", "", "abd"}
        << QStringList{"a010", "ABC", "abd", "B000", "b001", ""}
        << QStringList{"b001", "B000", "abd", "ABC", "a010", ""};
    QTest::newRow("names without regard to case")
        << int(GridText::kStockName) << QStringList{"beta Fund", "Alpha", "", "alpha co", "Gamma"}
        << QStringList{"Alpha", "alpha co", "beta Fund", "Gamma", ""}
        << QStringList{"Gamma", "beta Fund", "alpha co", "Alpha", ""};
}

void TestGridOrder::sortedRows()
{
    QFETCH(int, col);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, up);
    QFETCH(QStringList, down);

    // setRowCount then grows the grid to one heading row plus one row per text.
    GridModel grid(9, 2);
    grid.setCell(col, 0, QStringLiteral("Heading"));
    grid.setRowCount(int(texts.size()) + 1);
    for (int i = 0; i < int(texts.size()); ++i)
        grid.setCell(col, i + 1, texts[i]);

    GridOrder::sortRows(grid, col, Qt::AscendingOrder);
    QCOMPARE(column(grid, col), up);
    GridOrder::sortRows(grid, col, Qt::DescendingOrder);
    QCOMPARE(column(grid, col), down);
    QCOMPARE(grid.cell(col, 0), QStringLiteral("Heading"));
}

void TestGridOrder::rowsGoWhole()
{
    GridModel grid(9, 2);
    setRows(grid, {{"CCC", "Gamma", "1.00", "3", "3.00", "9.00", "3.00", "6.00", "200.00"},
                   {"AAA", "Alpha", "1.00", "1", "1.00", "1.00", "1.00", "0.00", "0.00"},
                   {"DDD", "Delta", "2.00", "4", "1.00", "4.00", "8.00", "-4.00", "-50.00"},
                   {"BBB", "Beta", "1.00", "2", "2.00", "4.00", "2.00", "2.00", "100.00"}});
    grid.setCell(0, 0, QStringLiteral("Symbol"));
    // As setRows filled them, the rows are CCC 1, AAA 2, DDD 3 and BBB 4. DDD gets red colours,
    // the hint, the button and the current cell. CCC gets green colours and the text in column 9.
    // BBB is hidden.
    grid.setCellColors(7, 3, kRed, kRed, kGreen);
    grid.setCellColors(7, 1, kGreen, kGreen, kRed);
    grid.setCellHint(4, 3, QStringLiteral("priced at noon"));
    grid.setCell(9, 1, QStringLiteral("beyond"));
    grid.addButton(2, 3, QStringLiteral("Purchases"), 65, 20);
    grid.setRowHidden(4, true);
    grid.setCurrentCell(5, 3);
    QHash<QString, QString> before;
    for (const QString &s : QStringList{"AAA", "BBB", "CCC", "DDD"})
        before.insert(s, rowState(grid, rowOf(grid, s)));

    // Difference ascending gives DDD −4.00, AAA 0.00, BBB 2.00 and CCC 6.00; rows moved, so the
    // result is true.
    QVERIFY(GridOrder::sortRows(grid, GridText::kDifference, Qt::AscendingOrder));

    QCOMPARE(column(grid, 0), QStringList({"DDD", "AAA", "BBB", "CCC"}));
    for (const QString &s : QStringList{"AAA", "BBB", "CCC", "DDD"})
        QCOMPARE(rowState(grid, rowOf(grid, s)), before.value(s));
    QCOMPARE(grid.cell(0, 0), QStringLiteral("Symbol"));
    QCOMPARE(grid.button().row, 1); // with DDD
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentCol(), 5);
    QVERIFY(grid.rowHidden(3)); // BBB
    QCOMPARE(grid.hiddenRowCount(), 1);
}

void TestGridOrder::sortedListIsNoChange()
{
    GridModel grid(9, 2);
    setRows(grid, {{"AAA"}, {"BBB"}, {"ccc"}});
    // With recording on, a sort that moves rows emits edited once for the whole move.
    grid.setRecording(true);
    QSignalSpy edited(&grid, &GridModel::edited);
    // AAA, BBB, ccc are already ascending when case is ignored, so nothing moves and nothing is
    // recorded.
    QVERIFY(!GridOrder::sortRows(grid, GridText::kSymbol, Qt::AscendingOrder));
    QCOMPARE(edited.count(), 0);
    QVERIFY(GridOrder::sortRows(grid, GridText::kSymbol, Qt::DescendingOrder));
    QCOMPARE(edited.count(), 1);
}

void TestGridOrder::filterRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // ab is in ABC, in XYZ's name Crab Traps and in xaby, so DEF and the empty row are hidden.
    QTest::newRow("symbol or name, any case") << "ab" << QStringList{"ABC", "XYZ", "xaby"};
    QTest::newRow("blanks around are not looked for") << " AB " << QStringList{"ABC", "XYZ", "xaby"};
    QTest::newRow("nothing matches") << "qq" << QStringList{};
    QTest::newRow("blank shows every row") << "  " << QStringList{"ABC", "XYZ", "DEF", "xaby", ""};
}

void TestGridOrder::filterRows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    GridModel grid(9, 2);
    setRows(grid, {{"ABC", "Alpha"}, {"XYZ", "Crab Traps"}, {"DEF", "Delta"}, {"xaby", ""}, {"", ""}});
    // Row 1, ABC, starts hidden, and a match must show it again.
    grid.setRowHidden(1, true); // what an earlier filter hid

    const int hidden = GridOrder::filterRows(grid, text);

    QStringList seen;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.rowHidden(row))
            seen << grid.cell(0, row);
    QCOMPARE(seen, shown);
    // The result is the count hidden among the five data rows.
    QCOMPARE(hidden, 5 - int(shown.size()));
    QCOMPARE(grid.rowCount(), 6); // the list keeps every row
}

QTEST_GUILESS_MAIN(TestGridOrder)
#include "tst_gridorder.moc"
