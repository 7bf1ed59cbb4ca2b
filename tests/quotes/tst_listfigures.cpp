// SPDX-License-Identifier: GPL-3.0-or-later
// The figures beside the total, worked out from a list's rows: today's change against the
// previous closes, the gain against the cost, and the value of all lists together.
#include "support/grids.h"

#include "lists/gridtext.h"
#include "lists/stocklistfile.h"
#include "quotes/listfigures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ListFigures;

namespace {

// One holding: the grid's stored columns and the previous close the last retrieval brought.
struct Holding {
    // Text columns as the grid stores them, with thousands separators allowed. An empty
    // previousClose means the last retrieval brought none for this symbol.
    QString symbol, cost, quantity, price, amount, previousClose;
};

// Symbol, Name, Ave. Cost, Quantity, Price, Ext. Amt., Old Amt.
std::unique_ptr<GridModel> gridWith(const QList<Holding> &holdings, PreviousCloses *closes)
{
    // Each row has seven cells in the order of the column comment above. Old Amt repeats Ext.
    // Amt., so the gain is not derived from a stored cost amount: it comes from amount minus
    // quantity times cost.
    GridRows rows;
    for (const Holding &h : holdings) {
        rows << QStringList{h.symbol, h.symbol + QStringLiteral(" Corp"), h.cost, h.quantity, h.price, h.amount,
                            h.amount};
        // Only holdings with a previous close get an entry, which is how the "no previous close"
        // cases arise. The key is the folded symbol, so "bbb" finds its close the same way "BBB"
        // would.
        if (!h.previousClose.isEmpty())
            closes->insert(GridText::foldSymbol(h.symbol), h.previousClose);
    }
    return gridOf(9, rows);
}

// Worked out by hand:
//   symbol  qty    price   prev.close  cost   | today: qty x (price - prev)   gain: amount - qty x cost
//   AAA     100    27.10   26.50       25.50  | +60.00 of 2,650.00           +160.00 of 2,550.00
//   BBB     1,000  11.75   12.00       12.00  | -250.00 of 12,000.00         -250.00 of 12,000.00
//   CCC     10     322.40  320.00      310.00 | +24.00 of 3,200.00           +124.00 of 3,100.00
//   DDD     500    8.00    7.50        6.00   | +250.00 of 3,750.00          +1,000.00 of 3,000.00
//   all four                                  | +84.00 of 21,600.00 = 0.39 % +1,034.00 of 20,650.00 = 5.01 %
const Holding kAAA{"AAA", "25.50", "100", "27.10", "2,710.00", "26.50"};
// The symbol is written in small letters. Left-out lists show it as written, for example "bbb" in
// noRetrievalYetShowsNoChange.
const Holding kBBB{"bbb", "12.00", "1,000", "11.75", "11,750.00", "12.00"};
// The previous close "320" has no decimals and must still parse as 320.00.
const Holding kCCC{"CCC", "310.00", "10", "322.40", "3,224.00", "320"};
// Cost "6" and close "7.5" check short numbers. Today is 500 x (8.00 - 7.50) = +250.00 of 500 x
// 7.5 = 3,750.00.
const Holding kDDD{"DDD", "6", "500", "8.00", "4,000.00", "7.5"};

} // namespace

// QTest::addColumn needs QList<Holding> registered as a metatype to carry it in a data row.
Q_DECLARE_METATYPE(QList<Holding>)

class TestListFigures : public QObject {
    Q_OBJECT

private slots:
    void figuresWorkedOutByHand_data();
    void figuresWorkedOutByHand();
    void noRetrievalYetShowsNoChange();
    void allListsOverAFolderOfThree();
};

void TestListFigures::figuresWorkedOutByHand_data()
{
    QTest::addColumn<QList<Holding>>("holdings");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("todayLeftOut");
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QString>("gainLeftOut");

    // +60.00 / 2,650.00 = 2.264 %, shown rounded to two places as +2.26 %. The gain is 160 / 2,550
    // = 6.27 %.
    QTest::newRow("AAA") << QList<Holding>{kAAA} << "Today: +60.00 (+2.26 %)"
                         << ""
                         << "Gain: +160.00 (+6.27 %)"
                         << "";
    // The same -250.00 appears in both figures because the previous close equals the cost of
    // 12.00.
    QTest::newRow("BBB, symbol in small letters") << QList<Holding>{kBBB} << "Today: -250.00 (-2.08 %)"
                                                  << ""
                                                  << "Gain: -250.00 (-2.08 %)"
                                                  << "";
    QTest::newRow("CCC") << QList<Holding>{kCCC} << "Today: +24.00 (+0.75 %)"
                         << ""
                         << "Gain: +124.00 (+4.00 %)"
                         << "";
    // 250 / 3,750 = 6.667 % rounds up to +6.67 %, and 1,000 / 3,000 to +33.33 %.
    QTest::newRow("DDD") << QList<Holding>{kDDD} << "Today: +250.00 (+6.67 %)"
                         << ""
                         << "Gain: +1,000.00 (+33.33 %)"
                         << "";
    // The percentages come from the summed figures, not from the rows' own percentages. 60 - 250 +
    // 24 + 250 = 84 over 2,650 + 12,000 + 3,200 + 3,750 = 21,600 gives 0.39 %.
    QTest::newRow("all four") << QList<Holding>{kAAA, kBBB, kCCC, kDDD} << "Today: +84.00 (+0.39 %)"
                              << ""
                              << "Gain: +1,034.00 (+5.01 %)"
                              << "";
    // Left out of a figure, and named in its tooltip; the others still count.
    QTest::newRow("one without a previous close or a cost")
        << QList<Holding>{kAAA, {"EEE", "", "40", "5.00", "200.00", ""}, kBBB, kCCC, kDDD} << "Today: +84.00 (+0.39 %)"
        << "Left out: EEE (no previous close)"
        << "Gain: +1,034.00 (+5.01 %)"
        << "Left out: EEE (no cost)";
    // A cost of 0 counts as no cost, like "n/a". Both rows still count for today. FFF adds 10 x
    // (2.00 - 2.10) = -1.00 on 21.00, and GGG adds 0 on 1.00. So CCC's 24 becomes 23 over 3,222,
    // which is 0.71 %.
    QTest::newRow("cost of 0 and a cost that is no number")
        << QList<Holding>{{"FFF", "0", "10", "2.00", "20.00", "2.10"}, kCCC, {"GGG", "n/a", "1", "1.00", "1.00", "1"}}
        << "Today: +23.00 (+0.71 %)"
        << ""
        << "Gain: +124.00 (+4.00 %)"
        << "Left out: FFF (no cost), GGG (no cost)";
    // A row without a quantity holds nothing; an empty row is no holding.
    QTest::newRow("watched symbol and empty row")
        << QList<Holding>{{"WWW", "", "", "9.00", "", "8.00"}, {"", "", "", "", "", ""}, kCCC}
        << "Today: +24.00 (+0.75 %)"
        << ""
        << "Gain: +124.00 (+4.00 %)"
        << "";
    // A zero figure is shown without a sign.
    QTest::newRow("no change at all") << QList<Holding>{{"HHH", "5.00", "3", "5.00", "15.00", "5.00"}}
                                      << "Today: 0.00 (0.00 %)"
                                      << ""
                                      << "Gain: 0.00 (0.00 %)"
                                      << "";
    // Rows are counted from 1. CCC is row 1, so the holding without a symbol is named "Row 2".
    QTest::newRow("a holding without a symbol is named by its row")
        << QList<Holding>{kCCC, {"", "", "2", "3.00", "6.00", ""}} << "Today: +24.00 (+0.75 %)"
        << "Left out: Row 2 (no previous close)"
        << "Gain: +124.00 (+4.00 %)"
        << "Left out: Row 2 (no cost)";
    // The same row is left out for a different reason in each figure. Today fails on the price
    // "soon". The gain fails on the empty amount, even though a cost is given.
    QTest::newRow("price that is no number")
        << QList<Holding>{kCCC, {"III", "1.00", "2", "soon", "", "3.00"}} << "Today: +24.00 (+0.75 %)"
        << "Left out: III (price or quantity not a number)"
        << "Gain: +124.00 (+4.00 %)"
        << "Left out: III (no amount)";
}

void TestListFigures::figuresWorkedOutByHand()
{
    QFETCH(QList<Holding>, holdings);
    QFETCH(QString, today);
    QFETCH(QString, todayLeftOut);
    QFETCH(QString, gain);
    QFETCH(QString, gainLeftOut);

    PreviousCloses closes;
    // gridWith fills closes as it builds the rows, so the map must exist before the grid does.
    const auto grid = gridWith(holdings, &closes);
    // The day change reads previous closes from the separate map. The gain reads only the grid.
    const Figure change = dayChange(*grid, closes);
    QCOMPARE(dayChangeText(change), today);
    QCOMPARE(leftOutText(change), todayLeftOut);
    const Figure gained = gainAgainstCost(*grid);
    QCOMPARE(gainText(gained), gain);
    QCOMPARE(leftOutText(gained), gainLeftOut);
}

// With no previous closes at all, the day change is marked as not counted. Every holding is still
// named in its left-out text.
void TestListFigures::noRetrievalYetShowsNoChange()
{
    PreviousCloses none;
    const auto grid = gridWith({kAAA, kBBB}, &none);
    // gridWith has filled the map, so it is emptied here.
    none.clear(); // as before any retrieval
    const Figure change = dayChange(*grid, none);
    QVERIFY(!change.counted);
    QCOMPARE(dayChangeText(change), QString()); // nothing shown, rather than a change of 0
    QCOMPARE(leftOutText(change), QStringLiteral("Left out: AAA (no previous close), bbb (no previous close)"));
}

// Three list files are written in the stored format, with cells separated by "|@|" and rows ending
// in CRLF. Each is read back and totalled. The figure for all lists should then count the shown
// list from its grid and the others from their saved totals.
void TestListFigures::allListsOverAFolderOfThree()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Ext. Amt. gives 2,710.00 + 11,750.00 = 14,460.00 for this file.
    write(QStringLiteral("One.Stk"), "AAA|@|AAA Corp|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00|@|\r\n"
                                     "BBB|@|BBB Corp|@|12.00|@|1,000|@|11.75|@|11,750.00|@|12,000.00|@|\r\n");
    write(QStringLiteral("Two.Stk"), "CCC|@|CCC Corp|@|310.00|@|10|@|322.40|@|3,224.00|@|3,100.00|@|\r\n");
    // A row of empty cells trails the last holding. The total of 21,684.00 shows it adds nothing.
    write(QStringLiteral("Three.Stk"), "DDD|@|DDD Corp|@|6.00|@|500|@|8.00|@|4,000.00|@|3,000.00|@|\r\n"
                                       "|@||@||@||@||@||@||@|\r\n");

    QList<SavedList> saved;
    GridModel shown(9, 2);
    // Each listed file is read into a fresh grid, and its total is kept under its file name as the
    // saved figure.
    for (const QString &name : StockListFile::listFiles(folder.path())) {
        GridModel grid(9, 2);
        QVERIFY(StockListFile::readInto(grid, folder.filePath(name), false, 0));
        saved << SavedList{name, listTotal(grid)};
        // Only Two.Stk is also read into shown, standing in for the list on screen.
        if (name == QLatin1String("Two.Stk"))
            QVERIFY(StockListFile::readInto(shown, folder.filePath(name), false, 0));
    }
    QCOMPARE(saved.size(), 3);

    // As saved: 14,460.00 + 3,224.00 + 4,000.00.
    AllLists all = allLists(saved, QStringLiteral("Two.Stk"), listTotal(shown));
    // 14,460.00 + 3,224.00 + 4,000.00 = 21,684.00. Two.Stk is the shown list, so others counts the
    // remaining two.
    QCOMPARE(allListsText(all), QStringLiteral("All lists: 21,684.00"));
    QCOMPARE(all.others, 2);
    QCOMPARE(allListsToolTip(all),
             QStringLiteral("All lists together: the shown list as it stands, the other 2 as last saved."));

    // The shown list counts as it stands, not as its file has it.
    shown.setCell(GridText::kExtAmt, 1, QStringLiteral("3,300.00"));
    // Two.Stk's saved 3,224.00 is replaced by shown's 3,300.00: 14,460 + 3,300 + 4,000 =
    // 21,760.00.
    all = allLists(saved, QStringLiteral("Two.Stk"), listTotal(shown));
    QCOMPARE(allListsText(all), QStringLiteral("All lists: 21,760.00"));

    // A new list, not in the folder yet, counts beside all three.
    all = allLists(saved, QString(), 100.0);
    QCOMPARE(allListsText(all), QStringLiteral("All lists: 21,784.00"));
    QCOMPARE(all.others, 3);
}

// The figures need no widgets, so the test runs under a core application. The .moc include below
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestListFigures)
#include "tst_listfigures.moc"
