// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "support/grids.h"
#include "quotes/retrieval.h"
#include "writeanswers.h"

#include <QtTest>
#include <climits>
#include <memory>
#include "support/looks.h"

using Rows = QList<QStringList>;

namespace {

// Column indexes of the holdings grid, left to right; the tests pass them as column arguments to
// the grid calls.
enum Col { Symbol, Name, AveCost, Quantity, Price, ExtAmt, OldAmt, Difference, Percent };

// Heading texts that makeGrid writes into row 0; the padding in the stock name heading is kept as
// given.
const QStringList kHeadings{"Symbol",   "Stock Name          ", "Ave. Cost", "Quantity", "Price", "Ext. Amt.",
                            "Old Amt.", "Difference",           "Percent"};

// Plain, gain and loss each get their own distinct colours, so a cell's colours show which of the
// three looks was applied.
TGlobals colours()
{
    TGlobals g;
    g.GridColor = rgbColor(255, 255, 255);
    g.GridColorTo = rgbColor(240, 240, 240);
    g.GridTextColor = rgbColor(0, 0, 0);
    g.GainColor = rgbColor(0, 160, 0);
    g.GainColorTo = rgbColor(0, 200, 0);
    g.GainTextColor = rgbColor(255, 255, 255);
    g.LossColor = rgbColor(160, 0, 0);
    g.LossColorTo = rgbColor(200, 0, 0);
    g.LossTextColor = rgbColor(255, 255, 0);
    return g;
}

// Holdings grid with the given data rows; Difference starts with the plain grid look.
std::unique_ptr<GridModel> makeGrid(const Rows &rows, const TGlobals &g)
{
    // The loop below puts the headings in row 0, so data rows start at row 1, and every helper
    // here counts from there.
    auto grid = gridOf(9, rows);
    for (int col = 0; col < 9; ++col)
        grid->setCell(col, 0, kHeadings[col]);
    // Every data row's Difference cell starts plain, so a case that expects "plain" shows the
    // write left the look alone.
    for (int r = 0; r < rows.size(); ++r) {
        grid->setCellColors(Difference, r + 1, g.GridColor, g.GridColorTo, g.GridTextColor);
    }
    return grid;
}

// Reads back every row below the heading row, in the shape the expected Rows tables use.
Rows dataRows(const GridModel &grid)
{
    Rows rows;
    for (int row = 1; row < grid.rowCount(); ++row)
        rows << grid.rowTexts(row);
    return rows;
}

// One fetch result per scan text. An empty text stands for a failed page and carries the 404
// reason, which is the reason kNotFound expects in the hint.
QVector<QuoteFetcher::Result> resultsOf(const QStringList &scanResults)
{
    QVector<QuoteFetcher::Result> results;
    for (const QString &s : scanResults)
        results.append(QuoteFetcher::Result{s, s.isEmpty() ? QStringLiteral("HTTP status 404 Not Found") : QString()});
    return results;
}

// A fixed clock is passed as the retrieval time, so every expected hint names the same time of
// day.
const QDateTime kNow(QDate(2026, 3, 2), QTime(14, 5, 9));
const QString kReceived = QStringLiteral("Price received at 14:05:09");
// The hint of a row left unpriced, with the reason.
QString noneOlder(const QString &reason)
{
    // Hint expected on a row whose old price stays. A row that never had a price gets the same
    // opening without the closing sentence, as the never-priced case shows.
    return QStringLiteral("The retrieval at 14:05:09 brought no price: %1. The price shown is older.").arg(reason);
}
const QString kNotFound = noneOlder(QStringLiteral("HTTP status 404 Not Found"));
const QString kUnknownOlder = noneOlder(QStringLiteral("unknown symbol, the service answered NA"));

} // namespace

// Exercises the Retrieval functions: which rows are asked, how answers are written into the grid,
// summary texts, timer ticks and previous closes.
class TestRetrieval : public QObject {
    Q_OBJECT

private slots:
    void buildRequests_data();
    void buildRequests();
    void rowsBeyondTheRowCountAreNotAsked();
    void writeBack_data();
    void writeBack();
    void rowThatCannotBeValuedIsNamed_data();
    void rowThatCannotBeValuedIsNamed();
    void answersMeetTheRowsAsTheyAreNow_data();
    void answersMeetTheRowsAsTheyAreNow();
    void summaryText_data();
    void summaryText();
    void timerTick_data();
    void timerTick();
    void previousClosesFollowThePrices_data();
    void previousClosesFollowThePrices();
    void nextSourcePricesWhatTheFirstCouldNot();
    void reasonsOfEachSource_data();
    void reasonsOfEachSource();
    void stalePricesAreMarked_data();
    void stalePricesAreMarked();
};

// Each case gives symbol cells in row order, the grid rows expected to be asked (counting from 1,
// below the headings) and the symbols sent for them.
void TestRetrieval::buildRequests_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("requested");

    QTest::newRow("in row order") << QStringList{"MSFT", "IBM", "AAPL"} << QList<int>{1, 2, 3}
                                  << QStringList{"MSFT", "IBM", "AAPL"};
    QTest::newRow("blank row between") << QStringList{"MSFT", "", "IBM"} << QList<int>{1, 3}
                                       << QStringList{"MSFT", "IBM"};
    // Cells holding only spaces, tabs, a control character or line breaks count as blank, so only
    // row 4 is asked.
    QTest::newRow("blanks and control characters only")
        << QStringList{"   ", "\t", QString(QChar(1)) + " \r\n", "X"} << QList<int>{4} << QStringList{"X"};
    // Non-blank symbols are sent exactly as the cell holds them, with their surrounding spaces.
    QTest::newRow("symbol kept as the cell holds it")
        << QStringList{" IBM", "BRK B ", "a&b"} << QList<int>{1, 2, 3} << QStringList{" IBM", "BRK B ", "a&b"};
    // A repeated symbol is asked once per row; requests are not merged.
    QTest::newRow("duplicates") << QStringList{"MSFT", "MSFT"} << QList<int>{1, 2} << QStringList{"MSFT", "MSFT"};
    QTest::newRow("no data rows") << QStringList{} << QList<int>{} << QStringList{};
}

void TestRetrieval::buildRequests()
{
    QFETCH(QStringList, symbols);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, requested);

    const TGlobals g = colours();
    Rows data;
    // Only the first four columns are filled, because the symbol column alone decides which rows
    // are asked.
    for (const QString &s : symbols)
        data << QStringList{s, "Name", "1.00", "1"};
    const auto grid = makeGrid(data, g);

    const auto requests = Retrieval::buildRequests(*grid);
    QCOMPARE(requests.size(), rows.size());
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(requests[i].row, rows[i]);
        QCOMPARE(requests[i].symbol, requested[i]);
    }
}

// A cell written below the last counted row must not be asked for, so buildRequests stops at the
// grid's row count.
void TestRetrieval::rowsBeyondTheRowCountAreNotAsked()
{
    const TGlobals g = colours();
    const auto grid = makeGrid({{"MSFT"}}, g);
    grid->setCell(Symbol, 2, "HIDDEN"); // written, not yet shown
    const auto requests = Retrieval::buildRequests(*grid);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].symbol, QStringLiteral("MSFT"));
}

void TestRetrieval::writeBack_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("scanResults"); // one per non-blank symbol, in row order
    QTest::addColumn<Rows>("expected");
    // One look per data row, one of "plain", "gain" or "loss".
    QTest::addColumn<QStringList>("differenceLooks");
    QTest::addColumn<QStringList>("priceHints");
    QTest::addColumn<QStringList>("priced");
    QTest::addColumn<QStringList>("unpriced");

    // Starting row: 10 shares bought at 20.00 and priced at 25.00, so Ext. Amt. 250.00 against an
    // Old Amt. of 200.00.
    const QStringList msft{"MSFT", "Microsoft", "20.00", "10", "25.00", "250.00", "200.00", "50.00", "25.00"};

    // 30.00 × 10 = 300.00 Ext. Amt.; 300 − 200 = 100.00 Difference; 100 / 200 = 50.00 Percent,
    // shown with the gain look.
    QTest::newRow("priced row is valued with its Percent")
        << Rows{msft} << QStringList{"30.00"}
        << Rows{{"MSFT", "Microsoft", "20.00", "10", "30.00", "300.00", "200.00", "100.00", "50.00"}}
        << QStringList{"gain"} << QStringList{kReceived} << QStringList{"MSFT"} << QStringList{};
    // The price is written as sent ("15", not "15.00") while the derived cells get two decimals:
    // 150 − 200 = −50.00 and −50 / 200 = −25.00 Percent, with the loss look.
    QTest::newRow("price falls below the old amount")
        << Rows{msft} << QStringList{"15"}
        << Rows{{"MSFT", "Microsoft", "20.00", "10", "15", "150.00", "200.00", "-50.00", "-25.00"}}
        << QStringList{"loss"} << QStringList{kReceived} << QStringList{"MSFT"} << QStringList{};
    // Thousands separators are read in both price and quantity: 1,234.50 × 1,000 = 1,234,500.00;
    // minus 100 gives 1,234,400.00, and that over 100 is 1,234,400.00 percent.
    QTest::newRow("price with thousands written as sent")
        << Rows{{"NVR", "NVR Inc", "1.00", "1,000", "1.00", "1.00", "100.00"}} << QStringList{"1,234.50"}
        << Rows{{"NVR", "NVR Inc", "1.00", "1,000", "1,234.50", "1,234,500.00", "100.00", "1,234,400.00",
                 "1,234,400.00"}}
        << QStringList{"gain"} << QStringList{kReceived} << QStringList{"NVR"} << QStringList{};
    // NA and an empty page each leave every cell as it was, put the reason in the Price hint and
    // count the symbol as unpriced.
    QTest::newRow("NA keeps the row") << Rows{msft} << QStringList{"NA"} << Rows{msft} << QStringList{"plain"}
                                      << QStringList{kUnknownOlder} << QStringList{} << QStringList{"MSFT"};
    QTest::newRow("no result keeps the row") << Rows{msft} << QStringList{""} << Rows{msft} << QStringList{"plain"}
                                             << QStringList{kNotFound} << QStringList{} << QStringList{"MSFT"};
    // The refused text is quoted in the reason. "Infinity" is refused as not a number, while 1e308
    // parses but is refused as too large.
    QTest::newRow("price with letters keeps the row")
        << Rows{msft} << QStringList{"12.3x"} << Rows{msft} << QStringList{"plain"}
        << QStringList{noneOlder("'12.3x' is not a number")} << QStringList{} << QStringList{"MSFT"};
    QTest::newRow("price too large keeps the row")
        << Rows{msft} << QStringList{"1e308"} << Rows{msft} << QStringList{"plain"}
        << QStringList{noneOlder("'1e308' is too large for a price")} << QStringList{} << QStringList{"MSFT"};
    QTest::newRow("infinite price keeps the row")
        << Rows{msft} << QStringList{"Infinity"} << Rows{msft} << QStringList{"plain"}
        << QStringList{noneOlder("'Infinity' is not a number")} << QStringList{} << QStringList{"MSFT"};
    // A reply of about 1.9 million characters is cut to its first 40 characters plus an ellipsis
    // in the reason.
    QTest::newRow("1.9 MB of digits and a letter keeps the row")
        << Rows{msft} << QStringList{QString(1900 * 1024, QLatin1Char('9')) + "x"} << Rows{msft} << QStringList{"plain"}
        << QStringList{noneOlder("'" + QString(40, QLatin1Char('9')) + "...' is not a number")} << QStringList{}
        << QStringList{"MSFT"};
    // A price that reads as 0 is refused rather than written, and that includes an underflow such
    // as 1e-400.
    const QString zero = QStringLiteral("The retrieval at 14:05:09 brought no price: the source gave a price of 0, "
                                        "which is no price. The price shown is older.");
    QTest::newRow("price of 0 keeps the row") << Rows{msft} << QStringList{"0.00"} << Rows{msft} << QStringList{"plain"}
                                              << QStringList{zero} << QStringList{} << QStringList{"MSFT"};
    QTest::newRow("price too small to hold reads as 0")
        << Rows{msft} << QStringList{"1e-400"} << Rows{msft} << QStringList{"plain"} << QStringList{zero}
        << QStringList{} << QStringList{"MSFT"};
    QTest::newRow("markup instead of a price keeps the row")
        << Rows{msft} << QStringList{"<b>12</b>"} << Rows{msft} << QStringList{"plain"}
        << QStringList{noneOlder("'<b>12</b>' is not a number")} << QStringList{} << QStringList{"MSFT"};
    // A row with no earlier price gets the shorter hint, and its two trailing cells come back
    // blank.
    QTest::newRow("never priced row without a price")
        << Rows{{"NEW", "New Co", "", "5", "", "", "0"}} << QStringList{"NA"}
        << Rows{{"NEW", "New Co", "", "5", "", "", "0", "", ""}} << QStringList{"plain"}
        << QStringList{"The retrieval at 14:05:09 brought no price: unknown symbol, the service answered NA."}
        << QStringList{} << QStringList{"NEW"};
    // The blank middle row is skipped, so the two answers serve rows 1 and 3; the blank row still
    // gets Old Amt. 0. AAA: 5 × 2 = 10, minus 2 = 8, and 8 / 2 = 400 percent.
    QTest::newRow("blank row between symbols")
        << Rows{{"AAA", "A", "1.00", "2", "1.00", "2.00", "2.00"},
                {"", "", "", "", "", "", ""},
                {"BBB", "B", "1.00", "3", "1.00", "3.00", "3.00"}}
        << QStringList{"5.00", "7.00"}
        << Rows{{"AAA", "A", "1.00", "2", "5.00", "10.00", "2.00", "8.00", "400.00"},
                {"", "", "", "", "", "", "0", "", ""},
                {"BBB", "B", "1.00", "3", "7.00", "21.00", "3.00", "18.00", "600.00"}}
        << QStringList{"gain", "plain", "gain"} << QStringList{kReceived, "", kReceived} << QStringList{"AAA", "BBB"}
        << QStringList{};
    // Answers are paired by request order, not by symbol. The first DUP row is priced and the
    // second gets NA, so the symbol shows up in both lists.
    QTest::newRow("same symbol twice gets its own results")
        << Rows{{"DUP", "D", "1.00", "1", "1.00", "1.00", "1.00"}, {"DUP", "D", "1.00", "2", "1.00", "2.00", "2.00"}}
        << QStringList{"4.00", "NA"}
        << Rows{{"DUP", "D", "1.00", "1", "4.00", "4.00", "1.00", "3.00", "300.00"},
                {"DUP", "D", "1.00", "2", "1.00", "2.00", "2.00", "", ""}}
        << QStringList{"gain", "plain"} << QStringList{kReceived, kUnknownOlder} << QStringList{"DUP"}
        << QStringList{"DUP"};
    // A blank Old Amt., even one of spaces, is written as 0 on every row, priced or not. With a
    // base of 0 there is no Percent, so AAA gets 3 × 2 = 6 and a Difference of 6 but a blank
    // Percent.
    QTest::newRow("empty Old Amt. becomes 0 on every row")
        << Rows{{"AAA", "A", "1.00", "2", "1.00", "2.00", ""},
                {"BBB", "B", "1.00", "1", "1.00", "1.00", "   "},
                {"", "", "", "", "", "", ""},
                {"CCC", "C", "1.00", "1", "9.00", "9.00", "8.00"}}
        << QStringList{"3.00", "", "NA"}
        << Rows{{"AAA", "A", "1.00", "2", "3.00", "6.00", "0", "6.00", ""},
                {"BBB", "B", "1.00", "1", "1.00", "1.00", "0", "", ""},
                {"", "", "", "", "", "", "0", "", ""},
                {"CCC", "C", "1.00", "1", "9.00", "9.00", "8.00", "", ""}}
        << QStringList{"gain", "plain", "plain", "plain"} << QStringList{kReceived, kNotFound, "", kUnknownOlder}
        << QStringList{"AAA"} << QStringList{"BBB", "CCC"};
}

void TestRetrieval::writeBack()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, scanResults);
    QFETCH(Rows, expected);
    QFETCH(QStringList, differenceLooks);
    QFETCH(QStringList, priceHints);
    QFETCH(QStringList, priced);
    QFETCH(QStringList, unpriced);

    const TGlobals g = colours();
    const auto grid = makeGrid(rows, g);
    const auto requests = Retrieval::buildRequests(*grid);
    // The scan texts must match the requests one to one, or the cases would pair answers with the
    // wrong rows.
    QCOMPARE(requests.size(), scanResults.size());

    // Writes every result at the fixed time and returns the summary compared below.
    const Retrieval::Summary summary = writeAnswers(*grid, g, resultsOf(scanResults), kNow);

    QCOMPARE(dataRows(*grid), expected);
    // Looks and hints are checked per data row; the expectation lists index from 0 while grid rows
    // start at 1.
    for (int row = 1; row < grid->rowCount(); ++row) {
        QCOMPARE(lookOf(*grid, Difference, row, g), differenceLooks[row - 1]);
        QCOMPARE(grid->cellData(Price, row).hint, priceHints[row - 1]);
    }
    QCOMPARE(summary.priced, priced);
    QCOMPARE(summary.unpriced, unpriced);
}

// A row whose numbers cannot be read is named by its symbol, the column heading and the cell text.
void TestRetrieval::rowThatCannotBeValuedIsNamed_data()
{
    QTest::addColumn<QStringList>("badRow");
    QTest::addColumn<QString>("named");

    QTest::newRow("quantity with letters")
        << QStringList{"BAD", "B", "4.00", "1O0", "1.00", "4.00", ""} << "BAD: Quantity '1O0' is not a number";
    QTest::newRow("old amount with letters")
        << QStringList{"BAD", "B", "4.00", "1", "1.00", "4.00", "x1"} << "BAD: Old Amt. 'x1' is not a number";
    // With Quantity empty, Ext. Amt. is read instead, so its fault is the one named.
    QTest::newRow("ext amount unreadable, no quantity")
        << QStringList{"BAD", "B", "4.00", "", "1.00", "12a", "1.00"} << "BAD: Ext. Amt. '12a' is not a number";
}

void TestRetrieval::rowThatCannotBeValuedIsNamed()
{
    QFETCH(QStringList, badRow);
    QFETCH(QString, named);

    const TGlobals g = colours();
    // The neighbouring rows show that one bad row does not stop the rest: they take 5.00 and 7.00,
    // while the bad row's 6.00 is not written.
    const QStringList before{"AAA", "A", "1.00", "2", "1.00", "2.00", "2.00"};
    const QStringList after{"CCC", "C", "1.00", "3", "1.00", "3.00", ""};
    const auto grid = makeGrid({before, badRow, after}, g);
    const Rows untouched = dataRows(*grid);

    const Retrieval::Summary summary = writeAnswers(*grid, g, resultsOf({"5.00", "6.00", "7.00"}), kNow);

    // The row at fault keeps every cell; the rows on both sides are priced.
    const Rows now = dataRows(*grid);
    QCOMPARE(now[0], (QStringList{"AAA", "A", "1.00", "2", "5.00", "10.00", "2.00", "8.00", "400.00"}));
    // Columns Symbol to Ext. Amt. and Difference onward must be unchanged; Old Amt. is not
    // compared.
    QCOMPARE(now[1].mid(0, 6), untouched[1].mid(0, 6));
    QCOMPARE(now[1].mid(7), untouched[1].mid(7));
    // CCC: 7 × 3 = 21.00; the blank Old Amt. becomes 0, so the Difference is 21.00 and the Percent
    // stays blank.
    QCOMPARE(now[2], (QStringList{"CCC", "C", "1.00", "3", "7.00", "21.00", "0", "21.00", ""}));
    QCOMPARE(lookOf(*grid, Difference, 2, g), QStringLiteral("plain"));
    QCOMPARE(grid->cellData(Price, 2).hint, named);
    QCOMPARE(summary.priced, (QStringList{"AAA", "CCC"}));
    QCOMPARE(summary.failed, QStringList{named});
    // The total counts the bad row, giving 3 symbols, and the fault text follows the count.
    QCOMPARE(Retrieval::summaryText(summary), QStringLiteral("Priced 2 of 3 symbols. ") + named);
}

// Cases for a Round whose grid changes between taking the symbols and writing the answers.
void TestRetrieval::answersMeetTheRowsAsTheyAreNow_data()
{
    QTest::addColumn<QString>("change"); // what the user did while the pages came in
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QStringList>("unpriced");
    QTest::addColumn<QStringList>("outstanding");

    const QStringList aaa{"AAA", "A", "1.00", "2", "5.00", "10.00", "2.00", "8.00", "400.00"};
    // Row 2 now holds CCC, so BBB's answer is not written there and BBB is unpriced.
    QTest::newRow("symbol typed over") << "typed"
                                       << Rows{aaa, {"CCC", "B", "1.00", "3", "1.00", "3.00", "3.00", "", ""}}
                                       << QStringList{"BBB"} << QStringList{};
    // After the move, each answer's row holds the other symbol, so neither answer is written and
    // both symbols are unpriced.
    QTest::newRow("rows moved") << "moved"
                                << Rows{{"BBB", "B", "1.00", "3", "1.00", "3.00", "3.00", "", ""},
                                        {"AAA", "A", "1.00", "2", "1.00", "2.00", "2.00", "", ""}}
                                << QStringList{"AAA", "BBB"} << QStringList{};
    // With row 2 gone, BBB's answer has no row to go to.
    QTest::newRow("row deleted") << "deleted" << Rows{aaa} << QStringList{"BBB"} << QStringList{};
    // Without the second answer, BBB is reported as outstanding rather than unpriced, and its row
    // is left as it was.
    QTest::newRow("stopped before the second answer")
        << "stopped" << Rows{aaa, {"BBB", "B", "1.00", "3", "1.00", "3.00", "3.00", "", ""}} << QStringList{}
        << QStringList{"BBB"};
}

void TestRetrieval::answersMeetTheRowsAsTheyAreNow()
{
    QFETCH(QString, change);
    QFETCH(Rows, expected);
    QFETCH(QStringList, unpriced);
    QFETCH(QStringList, outstanding);

    const TGlobals g = colours();
    const auto grid = makeGrid(
        {{"AAA", "A", "1.00", "2", "1.00", "2.00", "2.00"}, {"BBB", "B", "1.00", "3", "1.00", "3.00", "3.00"}}, g);
    // The round takes its symbols from the grid when it is built; later answers are written by
    // their index in that list.
    Retrieval::Round round(*grid);
    QCOMPARE(round.symbols(), (QStringList{"AAA", "BBB"}));
    if (change == QLatin1String("typed"))
        grid->setCell(Symbol, 2, QStringLiteral("CCC"));
    else if (change == QLatin1String("moved"))
        grid->moveRow(2, 1);
    else if (change == QLatin1String("deleted"))
        grid->setRowCount(2);

    const QVector<QuoteFetcher::Result> results = resultsOf({"5.00", "7.00"});
    round.write(*grid, g, 0, results[0], kNow);
    if (change != QLatin1String("stopped"))
        round.write(*grid, g, 1, results[1], kNow);
    // finish turns what was written, refused and never answered into the summary.
    const Retrieval::Summary summary = round.finish(*grid);

    // A row is priced only by the answer to its own symbol.
    QCOMPARE(dataRows(*grid), expected);
    QCOMPARE(summary.unpriced, unpriced);
    QCOMPARE(summary.outstanding, outstanding);
    QCOMPARE(summary.priced, change == QLatin1String("moved") ? QStringList() : QStringList{"AAA"});
}

void TestRetrieval::summaryText_data()
{
    QTest::addColumn<QStringList>("priced");
    QTest::addColumn<QStringList>("unpriced");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QStringList>("outstanding");
    QTest::addColumn<QString>("text");

    // Fourteen unpriced names, more than the ten the text lists by name.
    QStringList many;
    for (int i = 1; i <= 14; ++i)
        many << QStringLiteral("S%1").arg(i);

    QTest::newRow("all priced") << QStringList{"A", "B", "C"} << QStringList{} << QStringList{} << QStringList{}
                                << "Priced 3 of 3 symbols.";
    QTest::newRow("one symbol") << QStringList{"A"} << QStringList{} << QStringList{} << QStringList{}
                                << "Priced 1 of 1 symbol.";
    QTest::newRow("some without price") << QStringList{"A", "B"} << QStringList{"XYZ", "ABC"} << QStringList{}
                                        << QStringList{} << "Priced 2 of 4 symbols. No price for: XYZ, ABC";
    QTest::newRow("none priced") << QStringList{} << QStringList{"XYZ"} << QStringList{} << QStringList{}
                                 << "Priced 0 of 1 symbol. No price for: XYZ";
    // Names are trimmed and said once, but the count still takes every entry: 1 + 3 = 4.
    QTest::newRow("blanks trimmed, repeats named once")
        << QStringList{"A"} << QStringList{" IBM", "IBM", "X "} << QStringList{} << QStringList{}
        << "Priced 1 of 4 symbols. No price for: IBM, X";
    // 1 + 14 = 15 symbols; the first ten are named and the other 4 counted.
    QTest::newRow("many without price")
        << QStringList{"A"} << many << QStringList{} << QStringList{}
        << "Priced 1 of 15 symbols. No price for: S1, S2, S3, S4, S5, S6, S7, S8, S9, S10 and 4 more";
    // Faults count towards the total (1 + 1 + 2 = 4). They follow the unpriced list after a full
    // stop and are joined by semicolons.
    QTest::newRow("rows named with their fault")
        << QStringList{"A"} << QStringList{"X"}
        << QStringList{"B: Quantity '1O0' is not a number", "C: Old Amt. 'x' is not a number"} << QStringList{}
        << "Priced 1 of 4 symbols. No price for: X. B: Quantity '1O0' is not a number; "
           "C: Old Amt. 'x' is not a number";
    // Answers still out count towards the total and turn the text into a "Stopped." report.
    QTest::newRow("stopped with answers still out")
        << QStringList{"A", "B"} << QStringList{} << QStringList{} << QStringList{"SLOW", "LATE"}
        << "Stopped. Priced 2 of 4 symbols. No answer before the stop: SLOW, LATE";
    QTest::newRow("nothing to price") << QStringList{} << QStringList{} << QStringList{} << QStringList{}
                                      << "No symbols to price.";
    // 100,000 entries in 50,000 pairs that differ only by a leading space. Trimming leaves 50,000
    // names, so ten are named and 49,990 counted, while the total stays 100,000.
    QStringList repeated;
    for (int i = 1; i <= 50000; ++i)
        repeated << QStringLiteral("S%1").arg(i) << QStringLiteral(" S%1").arg(i);
    QTest::newRow("100,000 without price, each twice")
        << QStringList{} << repeated << QStringList{} << QStringList{}
        << "Priced 0 of 100000 symbols. No price for: S1, S2, S3, S4, S5, S6, S7, S8, S9, S10 and 49990 more";
}

void TestRetrieval::summaryText()
{
    QFETCH(QStringList, priced);
    QFETCH(QStringList, unpriced);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, outstanding);
    QFETCH(QString, text);
    QCOMPARE(Retrieval::summaryText(Retrieval::Summary{priced, unpriced, failed, outstanding}), text);
}

// A result as a source other than the classic one gives it.
QuoteFetcher::Result priced(const QString &price, const QDateTime &traded = QDateTime(), const QString &currency = {})
{
    // Fills the fields a detailed result carries: status 200, the price text in both scanResult
    // and the answer, and a trade time text only when a valid time is given.
    QuoteFetcher::Result r;
    r.scanResult = price;
    r.detailed = true;
    r.status = 200;
    r.answer.priceText = price;
    r.answer.currency = currency;
    r.answer.time = traded;
    // This time text is what the hints quote after "the source quoted it at".
    if (traded.isValid())
        r.answer.timeText = traded.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return r;
}

QuoteFetcher::Result refused(int status, const QString &failure)
{
    // A detailed failure with the given status and reason and no price text.
    QuoteFetcher::Result r;
    r.failure = failure;
    r.detailed = true;
    r.status = status;
    return r;
}

// Two sources in turn: the first refuses all three rows, and the second prices two of them and
// calls the third unknown.
void TestRetrieval::nextSourcePricesWhatTheFirstCouldNot()
{
    const TGlobals g = colours();
    auto grid = makeGrid({{"AAA", "A Corp", "9.00", "10", "9.50", "95.00", "90.00"},
                          {"BBB", "B Corp", "20.00", "2", "21.00", "42.00", "40.00"},
                          {"ZZZ", "Gone Corp", "1.00", "5", "1.10", "5.50", "5.00"}},
                         g);
    Retrieval::Round round(*grid);
    const QString first = QStringLiteral("Yahoo Finance");
    const QString second = QStringLiteral("Finnhub");
    // Passing true here keeps a refused row waiting instead of writing the refusal, as the checks
    // below show.
    for (qsizetype i = 0; i < 3; ++i)
        round.write(*grid, g, i, refused(429, QStringLiteral("HTTP status 429")), kNow, first, true);
    // Nothing is written until the next source has answered.
    QCOMPARE(grid->cell(Price, 1), QStringLiteral("9.50"));
    QVERIFY(grid->cellData(Price, 1).hint.isEmpty());
    // The round lists the indexes of the refused requests that are still waiting.
    QCOMPARE(round.waiting(), (QVector<qsizetype>{0, 1, 2}));

    const QDateTime traded(kNow.date(), QTime(9, 30));
    round.write(*grid, g, 0, priced(QStringLiteral("10.00"), traded, QStringLiteral("USD")), kNow, second);
    round.write(*grid, g, 1, priced(QStringLiteral("22.50"), traded, QStringLiteral("USD")), kNow, second);
    QuoteFetcher::Result unknown = refused(200, QStringLiteral("unknown symbol"));
    // A status of 200 that carries a failure still counts as no price.
    round.write(*grid, g, 2, unknown, kNow, second);
    QVERIFY(round.waiting().isEmpty());
    const Retrieval::Summary summary = round.finish(*grid);

    // 10.00 × 10 = 100.00 and 22.50 × 2 = 45.00 in Ext. Amt.
    QCOMPARE(grid->rowTexts(1).mid(4, 2), (QStringList{"10.00", "100.00"}));
    QCOMPARE(grid->rowTexts(2).mid(4, 2), (QStringList{"22.50", "45.00"}));
    QCOMPARE(grid->cellData(Price, 1).hint, QStringLiteral("Price received at 14:05:09 from Finnhub; the source "
                                                           "quoted it at 2026-03-02 09:30 (USD)"));
    QCOMPARE(grid->cell(Price, 3), QStringLiteral("1.10"));
    // The unpriced row keeps 1.10, and its hint gives each source's reason in the order the
    // sources were tried.
    QCOMPARE(grid->cellData(Price, 3).hint, noneOlder(QStringLiteral("Yahoo Finance: HTTP status 429; Finnhub: "
                                                                     "unknown symbol")));
    // The summary names the source that refused and how many the next one priced, then puts the
    // reasons after the unpriced symbol.
    QCOMPARE(Retrieval::summaryText(summary),
             QStringLiteral("Priced 2 of 3 symbols. Yahoo Finance refused; Finnhub priced 2. No price for: ZZZ "
                            "(Yahoo Finance: HTTP status 429; Finnhub: unknown symbol)"));
}

// reasonsText groups sources that share a reason, keeps the order of first appearance and words an
// empty reason as "no price".
void TestRetrieval::reasonsOfEachSource_data()
{
    QTest::addColumn<QStringList>("reasons"); // source, reason, source, reason, ...
    QTest::addColumn<QString>("text");

    QTest::newRow("one source") << QStringList{"Yahoo Finance", "unknown symbol"} << "Yahoo Finance: unknown symbol";
    QTest::newRow("each its own") << QStringList{"Yahoo Finance",   "HTTP status 401", "Finnhub",
                                                 "HTTP status 429", "Twelve Data",     "timeout"}
                                  << "Yahoo Finance: HTTP status 401; Finnhub: HTTP status 429; Twelve Data: timeout";
    QTest::newRow("the same reason said once")
        << QStringList{"Yahoo Finance", "unknown symbol", "Finnhub", "HTTP status 429", "Custom", "unknown symbol"}
        << "Yahoo Finance, Custom: unknown symbol; Finnhub: HTTP status 429";
    QTest::newRow("no reason given") << QStringList{"Yahoo Finance", ""} << "Yahoo Finance: no price";
}

void TestRetrieval::reasonsOfEachSource()
{
    QFETCH(QStringList, reasons);
    QFETCH(QString, text);
    QList<QPair<QString, QString>> pairs;
    // Walks the list two entries at a time; an odd trailing entry is dropped.
    for (int i = 0; i + 1 < reasons.size(); i += 2)
        pairs.append({reasons.at(i), reasons.at(i + 1)});
    QCOMPARE(Retrieval::reasonsText(pairs), text);
}

// Each case trades at one time and retrieves at another, under a stale limit; only a stale price
// gets the "Last traded" opening and the mark.
void TestRetrieval::stalePricesAreMarked_data()
{
    QTest::addColumn<QDateTime>("traded");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("markedBefore");
    QTest::addColumn<QString>("note"); // how the hint begins; stale when it says how old

    // 2026-12-11 is a Friday.
    const QDateTime friday(QDate(2026, 12, 11), QTime(16, 0));
    const QString received = QStringLiteral("Price received at 10:00:00; the source quoted it at ");
    // Friday 16:00 to Monday 10:00 stays under a limit of 4, and so does Thursday to Tuesday, five
    // calendar days apart; both pass only if weekend days are not counted.
    QTest::newRow("Friday's close on Monday") << friday << QDateTime(QDate(2026, 12, 14), QTime(10, 0)) << 4 << false
                                              << received + QStringLiteral("2026-12-11 16:00");
    QTest::newRow("Thursday's close on Tuesday")
        << QDateTime(QDate(2026, 12, 10), QTime(16, 0)) << QDateTime(QDate(2026, 12, 15), QTime(10, 0)) << 4 << false
        << received + QStringLiteral("2026-12-10 16:00");
    // Seven calendar days back is five weekdays, so the price is stale at a limit of 4 but not at
    // 5, and the note states the calendar age.
    QTest::newRow("a week old") << friday.addDays(-7) << QDateTime(friday.date(), QTime(10, 0)) << 4 << false
                                << QStringLiteral("Last traded 7 days ago (2026-12-04). ") + received
                                       + QStringLiteral("2026-12-04 16:00");
    QTest::newRow("a week old, five weekdays allowed") << friday.addDays(-7) << QDateTime(friday.date(), QTime(10, 0))
                                                       << 5 << false << received + QStringLiteral("2026-12-04 16:00");
    // A date with no time reads as midnight, and ten days back is marked.
    QTest::newRow("a date alone") << QDate(2026, 12, 1).startOfDay() << QDateTime(friday.date(), QTime(10, 0)) << 4
                                  << false
                                  << QStringLiteral("Last traded 10 days ago (2026-12-01). ") + received
                                         + QStringLiteral("2026-12-01 00:00");
    // A limit of 0 turns marking off, even for a price a year old.
    QTest::newRow("a year old, never marked") << friday.addYears(-1) << QDateTime(friday.date(), QTime(10, 0)) << 0
                                              << false << received + QStringLiteral("2025-12-11 16:00");
    // A fresh price removes a mark left on the cell by an earlier retrieval.
    QTest::newRow("a fresh price takes the old mark away")
        << friday << QDateTime(friday.date(), QTime(10, 0)).addDays(1) << 4 << true
        << received + QStringLiteral("2026-12-11 16:00");
}

void TestRetrieval::stalePricesAreMarked()
{
    QFETCH(QDateTime, traded);
    QFETCH(QDateTime, now);
    QFETCH(int, days);
    QFETCH(bool, markedBefore);
    QFETCH(QString, note);
    TGlobals g = colours();
    g.StaleDays = days;
    auto grid = makeGrid({{"AAA", "A Corp", "9.00", "10", "9.50", "95.00", "90.00"},
                          {"BBB", "B Corp", "20.00", "2", "21.00", "42.00", "40.00"}},
                         g);
    // Only row 1 takes the starting mark and the test's trade time; row 2 is priced at the
    // retrieval time, so it always stays fresh.
    grid->setCellMark(Price, 1, markedBefore);
    // The expected hint itself tells whether the case is stale.
    const bool stale = note.startsWith(QStringLiteral("Last traded"));

    const Retrieval::Summary summary =
        writeAnswers(*grid, g, {priced(QStringLiteral("10.00"), traded), priced(QStringLiteral("20.00"), now)}, now);

    QCOMPARE(grid->cellData(Price, 1).marked, stale);
    QCOMPARE(grid->cellData(Price, 1).hint, note);
    QVERIFY(!grid->cellData(Price, 2).marked);
    QCOMPARE(grid->cell(Price, 1), QStringLiteral("10.00"));
    // One stale price adds a sentence giving the stale count to the summary.
    QCOMPARE(Retrieval::summaryText(summary), stale ? QStringLiteral("Priced 2 of 2 symbols. 1 price is stale.")
                                                    : QStringLiteral("Priced 2 of 2 symbols."));
}

// The count doubles as state: 0 asks for a re-arm, 1 holds, 2 and above are armed and retrieve,
// and a negative count does nothing. With the timer off, nothing changes.
void TestRetrieval::timerTick_data()
{
    QTest::addColumn<bool>("autoTimer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<int>("newInterval"); // -1: not written

    const int nothing = int(Retrieval::TickAction::Nothing);
    const int rearm = int(Retrieval::TickAction::Rearm);
    const int retrieve = int(Retrieval::TickAction::Retrieve);

    QTest::newRow("off, re-arm pending") << false << 0 << 30 << nothing << 0 << -1;
    QTest::newRow("off, armed") << false << 30000 << 30 << nothing << 30000 << -1;
    // A re-arm sets both the count and the written interval to seconds × 1000: 30 gives 30000 and
    // 1800 gives 1800000.
    QTest::newRow("re-arm 30 s") << true << 0 << 30 << rearm << 30000 << 30000;
    QTest::newRow("re-arm 30 min") << true << 0 << 1800 << rearm << 1800000 << 1800000;
    // An armed count is kept as it is, even when it differs from the configured interval.
    QTest::newRow("armed ticks retrieve") << true << 30000 << 30 << retrieve << 30000 << -1;
    QTest::newRow("armed with another interval") << true << 60000 << 30 << retrieve << 60000 << -1;
    QTest::newRow("2 is armed") << true << 2 << 30 << retrieve << 2 << -1;
    QTest::newRow("hold") << true << 1 << 30 << nothing << 1 << -1;
    QTest::newRow("negative") << true << -5 << 30 << nothing << -5 << -1;
    // Zero or negative seconds write 0 on re-arm.
    QTest::newRow("interval 0 stops the timer") << true << 0 << 0 << rearm << 0 << 0;
    QTest::newRow("negative interval stops the timer") << true << 0 << -10 << rearm << 0 << 0;
    // 3,000,000 s is 3,000,000,000 ms, beyond the int range, so both the count and the written
    // interval are clamped to INT_MAX.
    QTest::newRow("interval beyond a timer's range") << true << 0 << 3000000 << rearm << INT_MAX << INT_MAX;
}

void TestRetrieval::timerTick()
{
    QFETCH(bool, autoTimer);
    QFETCH(int, count);
    QFETCH(int, interval);
    QFETCH(int, action);
    QFETCH(int, countAfter);
    QFETCH(int, newInterval);

    TGlobals g;
    g.AutoTimer = autoTimer;
    g.TimerCount = count;
    g.TimerInterval = interval;
    // Stays -1 when timerTick writes no interval.
    int written = -1;
    QCOMPARE(int(Retrieval::timerTick(g, &written)), action);
    QCOMPARE(g.TimerCount, countAfter);
    QCOMPARE(written, newInterval);
    // The configured seconds must never change.
    QCOMPARE(g.TimerInterval, interval);
}

// Whether a previous close stays stored for a symbol once its price arrives.
void TestRetrieval::previousClosesFollowThePrices_data()
{
    QTest::addColumn<bool>("detailed"); // false: the classic page, which gives no close
    QTest::addColumn<QString>("previousClose");
    QTest::addColumn<QString>("kept"); // what is kept for "abc" afterwards; empty: nothing

    QTest::newRow("a close with the price") << true << "41.50"
                                            << "41.50";
    // The close brought earlier belongs to an earlier price.
    QTest::newRow("a price without a close") << true << ""
                                             << "";
    QTest::newRow("the classic page") << false << ""
                                      << "";
}

void TestRetrieval::previousClosesFollowThePrices()
{
    QFETCH(bool, detailed);
    QFETCH(QString, previousClose);
    QFETCH(QString, kept);

    // The keys are lowercase, and notePreviousClose is called with "ABC" while the "abc" entry is
    // the one expected to change.
    QHash<QString, QString> closes{{QStringLiteral("abc"), QStringLiteral("39.00")},
                                   {QStringLiteral("xyz"), QStringLiteral("7.25")}};
    QuoteFetcher::Result result;
    result.scanResult = QStringLiteral("42.00");
    result.detailed = detailed;
    result.answer.priceText = result.scanResult;
    result.answer.previousCloseText = previousClose;
    // A close that comes with the price replaces 39.00; a price without a close, or a classic
    // result, removes the entry instead of leaving the old close.
    Retrieval::notePreviousClose(closes, QStringLiteral("ABC"), result);
    QCOMPARE(closes.value(QStringLiteral("abc")), kept);
    // An empty expected value must mean a removed key, not a key holding an empty string.
    QCOMPARE(closes.contains(QStringLiteral("abc")), !kept.isEmpty());
    QCOMPARE(closes.value(QStringLiteral("xyz")), QStringLiteral("7.25")); // another symbol's stays
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestRetrieval)
#include "tst_retrieval.moc"
