// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/gridtext.h"

#include "platform/gridmodel.h"

#include <QTest>

using namespace GridText;

namespace {
// Tests three GridText helpers on plain values: LastCharPos, where a character last occurs in a
// string; sameSymbol and foldSymbol, comparing symbols; and ClearGrid, emptying a GridModel.
// kGridColor is the colour passed to ClearGrid, and the loss colours are what ClearGrid must
// replace in columns 7 and 8.
constexpr ColorValue kGridColor = rgbColor(255, 255, 255);
constexpr ColorValue kLossColor = rgbColor(255, 0, 0);
constexpr ColorValue kLossColorTo = rgbColor(128, 128, 128);
} // namespace

class TestGridText : public QObject {
    Q_OBJECT
private slots:
    void lastCharPos_data();
    void lastCharPos();
    void sameSymbol_data();
    void sameSymbol();
    void clearGrid_data();
    void clearGrid();
};

void TestGridText::lastCharPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<int>("pos");

    // Positions count from 1, so the last slash here is the 16th character and the slash of
    // /Stocks1.Stk gives 1. -1 means not found, as for an empty string.
    QTest::newRow("path") << "/home/ann/Lists/Stocks1.Stk" << QChar('/') << 16;
    QTest::newRow("root file") << "/Stocks1.Stk" << QChar('/') << 1;
    QTest::newRow("folder ends with slash") << "/home/ann/" << QChar('/') << 10;
    QTest::newRow("file name alone") << "Stocks1.Stk" << QChar('/') << -1;
    QTest::newRow("empty") << "" << QChar('/') << -1;
    // The = is the 36th character.
    QTest::newRow("tree node amount") << "ABC - ABC Industries - 27.10 x 100 = 2,710.00" << QChar('=') << 36;
}

void TestGridText::lastCharPos()
{
    QFETCH(QString, text);
    QFETCH(QChar, ch);
    QFETCH(int, pos);
    QCOMPARE(LastCharPos(text, ch), pos);
}

void TestGridText::sameSymbol_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    // Letter case is ignored, but blanks are not trimmed, and É and é still differ.
    QTest::newRow("letter case") << "ibm"
                                 << "IBM" << true;
    QTest::newRow("mixed case with point") << "Brk.B"
                                           << "BRK.b" << true;
    QTest::newRow("identical") << "VTI"
                               << "VTI" << true;
    QTest::newRow("both empty") << ""
                                << "" << true;
    QTest::newRow("trailing blank") << "IBM "
                                    << "IBM" << false;
    QTest::newRow("leading blank") << " IBM"
                                   << "IBM" << false;
    QTest::newRow("accents not folded") << "\u00C9DF"
                                        << "\u00E9DF" << false;
    QTest::newRow("different") << "IBM"
                               << "IBN" << false;
}

void TestGridText::sameSymbol()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(GridText::sameSymbol(a, b), same);
    QCOMPARE(GridText::sameSymbol(b, a), same);
    // foldSymbol must agree: two symbols are the same exactly when their folded forms are equal.
    QCOMPARE(foldSymbol(a) == foldSymbol(b), same);
}

void TestGridText::clearGrid_data()
{
    QTest::addColumn<int>("rowCount");

    QTest::newRow("no data row") << 1;
    QTest::newRow("one data row") << 2;
    QTest::newRow("several rows") << 6;
}

void TestGridText::clearGrid()
{
    QFETCH(int, rowCount);

    // Column 9 is written too, beyond the nine columns the grid is made with.
    GridModel grid(9, rowCount);
    // Shown rows, and texts waiting unseen beyond the row count (row 1 of a grid
    // without data rows among them).
    for (int row = 1; row < rowCount + 3; ++row) {
        for (int col = 0; col < 10; ++col)
            grid.setCell(col, row, QStringLiteral("%1.%2").arg(col).arg(row));
        grid.setCellColors(7, row, kLossColor, kLossColorTo, kLossColor);
        grid.setCellColors(8, row, kLossColor, kLossColorTo, kLossColor);
    }

    // ClearGrid must leave one empty data row under the heading, whatever the row count before.
    ClearGrid(grid, kGridColor);

    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.rowTexts(1), QStringList(9, QString()));
    for (int col : {7, 8}) {
        QCOMPARE(grid.cellColor(col, 1), kGridColor);
        QCOMPARE(grid.cellColorTo(col, 1), kGridColor);
    }

    // Rows added afterwards come up empty: nothing of the old list is left.
    grid.setRowCount(rowCount + 4);
    for (int row = 1; row < grid.rowCount(); ++row) {
        QCOMPARE(grid.rowTexts(row), QStringList(9, QString()));
        QCOMPARE(grid.cell(9, row), QString());
        QVERIFY(grid.cellColor(7, row) != kLossColor);
        QVERIFY(grid.cellColor(8, row) != kLossColor);
    }
}

QTEST_GUILESS_MAIN(TestGridText)
#include "tst_gridtext.moc"
