// SPDX-License-Identifier: GPL-3.0-or-later
// Extensions, the close computation and the number and date texts of a holding's
// purchases and sales.
#include "costavg/averagecost.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QLocale>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// Row 0 is skipped, so only the data rows are compared, each as the list of its cell texts in
// column order.
Rows texts(const GridModel &grid)
{
    Rows out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.rowTexts(r);
    return out;
}

// The message an error carries, or "" when there was none.
template <typename F>
QString errorOf(F &&f)
{
    // Only AppError is caught, so any other exception still fails the test. A normal return gives
    // an empty string, which is why the tables write "" for "no error expected".
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

// Marker used in the data tables for an absent result, or for an absent average; it is never
// compared as a number text.
const QString kNone = QStringLiteral("none");

} // namespace

// Each `_data` slot fills a table that Qt Test runs its matching slot over, one table row at a
// time.
class TestAverageCost : public QObject {
    Q_OBJECT

private slots:
    // Every expected text below assumes these conventions: comma grouping, a point before
    // decimals, and month/day/year dates such as "3/15/2006". A different default locale would
    // change the parsed and formatted texts.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void calculateRows_data();
    void calculateRows();
    void calculateStopsAtTheRowThatCannotBeRead();
    void calculateTwiceKeepsOneSign();
    void closeComputation_data();
    void closeComputation();
    void closeNormalisesTheRows();
    void closeErrors_data();
    void closeErrors();
    void salesBeyondThePurchases_data();
    void salesBeyondThePurchases();
    void equalDatesKeepTheExchangeOrder();
    void formatQuantity_data();
    void formatQuantity();
    void formatGeneral_data();
    void formatGeneral();
    void dateKey_data();
    void dateKey();
    void dateTextFollowsTheLocale_data();
    void dateTextFollowsTheLocale();
};

// One grid row is checked per table row. "newQuantity" and "extension" are the quantity and
// extension texts expected after CalculateRows. "error" is the expected message, and is empty when
// none is expected.
void TestAverageCost::calculateRows_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("newQuantity");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("error");

    // 100 × 25.50 = 2550, written with grouping and two decimals as "2,550.00". The quantity text
    // keeps its form "100".
    QTest::newRow("purchase") << "Purchase"
                              << "100"
                              << "25.50"
                              << "100"
                              << "2,550.00"
                              << "";
    // Only a "Sell" row gets a minus. 40 becomes -40, and -40 × 12.50 = -500.00.
    QTest::newRow("sell gets its minus") << "Sell"
                                         << "40"
                                         << "12.50"
                                         << "-40"
                                         << "-500.00"
                                         << "";
    // A sale already written negative stays -30 rather than flipping back, so the sign is applied
    // at most once.
    QTest::newRow("sell already negative") << "Sell"
                                           << "-30"
                                           << "12.50"
                                           << "-30"
                                           << "-375.00"
                                           << "";
    // The type must be exactly "Sell". A blank type and "sell" in lower case both leave 30
    // positive, giving 375.00.
    QTest::newRow("blank type keeps its sign") << ""
                                               << "30"
                                               << "12.50"
                                               << "30"
                                               << "375.00"
                                               << "";
    QTest::newRow("type is matched as written") << "sell"
                                                << "30"
                                                << "12.50"
                                                << "30"
                                                << "375.00"
                                                << "";
    // A blank quantity reads as zero rather than as an error: 0 × 10 = 0.00.
    QTest::newRow("blank quantity") << "Purchase"
                                    << ""
                                    << "10"
                                    << "0"
                                    << "0.00"
                                    << "";
    // The minus is put before a zero quantity too, so the text is "-0" while the extension stays
    // "0.00".
    QTest::newRow("blank quantity of a sale") << "Sell"
                                              << ""
                                              << "10"
                                              << "-0"
                                              << "0.00"
                                              << "";
    // These price texts are expected to give "0" for the quantity and "0.00" for the extension,
    // with no error raised. The rows below them pin the neighbouring texts that still multiply
    // normally.
    QTest::newRow("ten nines") << "Purchase"
                               << "5"
                               << "9999999999"
                               << "0"
                               << "0.00"
                               << "";
    // Nine digits still multiply: 1 × 999999999 gives "999,999,999.00".
    QTest::newRow("nine nines") << "Purchase"
                                << "1"
                                << "999999999"
                                << "1"
                                << "999,999,999.00"
                                << "";
    QTest::newRow("99") << "Purchase"
                        << "2"
                        << "99"
                        << "2"
                        << "198.00"
                        << "";
    // 2 × 9.5 = 19, shown as "19.00".
    QTest::newRow("9.5") << "Purchase"
                         << "2"
                         << "9.5"
                         << "2"
                         << "19.00"
                         << "";
    // A leading point, a leading minus or a leading blank in the price are each expected to zero
    // the quantity and the extension, with no error.
    QTest::newRow("leading point") << "Purchase"
                                   << "10"
                                   << ".5"
                                   << "0"
                                   << "0.00"
                                   << "";
    QTest::newRow("leading minus") << "Purchase"
                                   << "10"
                                   << "-5"
                                   << "0"
                                   << "0.00"
                                   << "";
    QTest::newRow("leading blank") << "Purchase"
                                   << "10"
                                   << " 5"
                                   << "0"
                                   << "0.00"
                                   << "";
    // 12.5 × 3.333 = 41.6625, shown with two decimals as "41.66". The quantity text "12.5" is left
    // as typed.
    QTest::newRow("decimals") << "Purchase"
                              << "12.5"
                              << "3.333"
                              << "12.5"
                              << "41.66"
                              << "";
    // Commas that group thousands are accepted. For the sale below, "1,000" keeps its grouping
    // behind the minus, and -1,000 × 10 = -10,000.00.
    QTest::newRow("price with thousands separator") << "Purchase"
                                                    << "1"
                                                    << "1,400.00"
                                                    << "1"
                                                    << "1,400.00"
                                                    << "";
    QTest::newRow("quantity with thousands separator") << "Sell"
                                                       << "1,000"
                                                       << "10"
                                                       << "-1,000"
                                                       << "-10,000.00"
                                                       << "";
    // A comma that does not split off groups of three is rejected. The message names the 1-based
    // data row, the column and the text as typed. The quantity and extension are left as they
    // were.
    QTest::newRow("comma that separates no thousands") << "Purchase"
                                                       << "1"
                                                       << "1,5"
                                                       << "1"
                                                       << ""
                                                       << "Row 1, Price: '1,5' is not a valid floating point value";
    QTest::newRow("price of letters") << "Purchase"
                                      << "1"
                                      << "abc"
                                      << "1"
                                      << ""
                                      << "Row 1, Price: 'abc' is not a valid floating point value";
    // An empty price is an error, unlike an empty quantity, which reads as zero.
    QTest::newRow("empty price") << "Purchase"
                                 << "5"
                                 << ""
                                 << "5"
                                 << ""
                                 << "Row 1, Price: '' is not a valid floating point value";
    QTest::newRow("quantity with a letter") << "Sell"
                                            << "1O0"
                                            << "10"
                                            << "1O0"
                                            << ""
                                            << "Row 1, Quantity: '1O0' is not a valid floating point value";
}

// The grid has five columns, holding type, date, quantity, price and extension. Each test starts
// with an empty extension.
void TestAverageCost::calculateRows()
{
    QFETCH(QString, type);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, newQuantity);
    QFETCH(QString, extension);
    QFETCH(QString, error);

    GridModel grid(5, 1);
    setRows(grid, {{type, "3/15/2006", quantity, price, ""}});
    // The error is checked first. In the error rows "newQuantity" equals the typed quantity, so a
    // failing row gets no sign or extension.
    QCOMPARE(errorOf([&] { CostAverage::CalculateRows(grid); }), error);
    QCOMPARE(texts(grid), Rows({{type, "3/15/2006", newQuantity, price, extension}}));
}

void TestAverageCost::calculateStopsAtTheRowThatCannotBeRead()
{
    // No row changes, the sale's sign included, before every row has been read.
    GridModel grid(5, 1);
    const Rows rows{{"Purchase", "3/1/2006", "10", "2.00", ""},
                    {"Sell", "3/2/2006", "5", "1.50", ""},
                    {"Sell", "3/3/2006", "4", "2,00", ""}};
    setRows(grid, rows);
    // Row 3 fails on "2,00" while rows 1 and 2 are valid. The later comparison shows that row 2's
    // sale still has no minus.
    QCOMPARE(errorOf([&] { CostAverage::CalculateRows(grid); }),
             "Row 3, Price: '2,00' is not a valid floating point value");
    QCOMPARE(texts(grid), rows);
}

void TestAverageCost::calculateTwiceKeepsOneSign()
{
    GridModel grid(5, 1);
    setRows(grid, {{"Sell", "3/2/2006", "30", "12.50", ""}});
    CostAverage::CalculateRows(grid);
    // The second pass sees -30 as already negative, so both passes leave -30 and -375.00.
    CostAverage::CalculateRows(grid);
    QCOMPARE(texts(grid), Rows({{"Sell", "3/2/2006", "-30", "12.50", "-375.00"}}));
}

void TestAverageCost::closeComputation_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("net");     // general form, or "none" for no result
    QTest::addColumn<QString>("average"); // "###,###,###.###", or "none" when no shares are left

    const QStringList lot10{"Purchase", "1/10/2006", "100", "10.00"};
    const QStringList lot20{"Purchase", "2/10/2006", "100", "20.00"};
    const QStringList lot30{"Purchase", "3/10/2006", "100", "30.00"};
    // Every sale is priced at 25.00. In the expected averages below, only the shares sold and the
    // lots they reach matter, not the sale price.
    auto sale = [](const QString &date, const QString &qty) { return QStringList{"Sell", date, qty, "25.00"}; };

    // (100 × 10 + 100 × 20) / 200 = 15.
    QTest::newRow("two lots, no sale") << Rows{lot10, lot20} << "200"
                                       << "15";
    // The sale takes 50 from the 10 lot, leaving 50 × 10 + 100 × 20 = 2500 over 150 shares, which
    // is 16.667.
    QTest::newRow("sale of 50 from the first lot") << Rows{lot10, lot20, sale("4/1/2006", "50")} << "150"
                                                   << "16.667";
    QTest::newRow("sale of 150 over two lots") << Rows{lot10, lot20, sale("4/1/2006", "150")} << "50"
                                               << "20";
    // The two sales, 130 in all, use up the 10 lot and 30 of the 20 lot. That leaves 70 × 20 + 100
    // × 30 = 4400 over 170 shares, which is 25.882.
    QTest::newRow("two sales over three lots")
        << Rows{lot10, lot20, lot30, sale("4/1/2006", "50"), sale("4/2/2006", "80")} << "170"
        << "25.882";
    QTest::newRow("one lot, one sale") << Rows{{"Purchase", "1/10/2006", "100", "12.34"}, sale("2/1/2006", "40")}
                                       << "60"
                                       << "12.34";
    // The sale is dated before both purchases, yet it still takes from the earliest-dated lot (the
    // 10 one) and not the first row, so the result matches the 50-share case above.
    QTest::newRow("sale dated before every purchase") << Rows{lot20, lot10, sale("1/1/2005", "50")} << "150"
                                                      << "16.667";
    // By date the 10 lot and then 50 of the 20 lot go. That leaves 50 × 20 + 100 × 30 = 4000 over
    // 150 shares, which is 26.667.
    QTest::newRow("lots in rows out of date order") << Rows{lot30, lot10, lot20, sale("4/1/2006", "150")} << "150"
                                                    << "26.667";
    // A net of 0 or below gives a result with no average. With no purchases at all there is no
    // result.
    QTest::newRow("sales use up every lot") << Rows{lot10, sale("2/1/2006", "100")} << "0"
                                            << "none";
    QTest::newRow("sales exceed every lot") << Rows{lot10, lot20, sale("3/1/2006", "250")} << "-50"
                                            << "none";
    QTest::newRow("only sales") << Rows{sale("2/1/2006", "10"), sale("2/2/2006", "5")} << "none"
                                << "none";
    QTest::newRow("no rows") << Rows{} << "none"
                             << "none";
    // This row is read as a sale, yet its unsigned 50 adds to the net, 100 + 50 = 150. The average
    // stays at the lot's 10.
    QTest::newRow("blank type is a sale that keeps its sign") << Rows{lot10, {"", "2/1/2006", "50", "12.00"}} << "150"
                                                              << "10";
    // "1,200" is read as 1200, so the net is 1200 and the average is 12,000 / 1,200 = 10.
    QTest::newRow("purchases with thousands separators")
        << Rows{{"Purchase", "1/10/2006", "1,200", "10.00", "12,000.00"}} << "1200"
        << "10";
    // A lot the sales reached counts at its price, one they did not at its extension.
    QTest::newRow("lot reached by no sale counts its extension")
        << Rows{{"Purchase", "1/10/2006", "100.00", "10.00", "1,000.00"},
                {"Purchase", "2/10/2006", "100.00", "20.00", "2,100.00"},
                {"Sell", "3/1/2006", "-100.00", "10.00", "-1,000.00"}}
        << "100"
        << "21";
    // In the row above, the untouched second lot counts its extension of 2,100 over its 100
    // shares, which is 21. Here the second sale reaches that lot, so the 50 shares left count at
    // its price of 20.
    QTest::newRow("lot reached by a sale counts its price")
        << Rows{{"Purchase", "1/10/2006", "100.00", "10.00", "1,000.00"},
                {"Purchase", "2/10/2006", "100.00", "20.00", "2,100.00"},
                {"Sell", "3/1/2006", "-100.00", "10.00", "-1,000.00"},
                {"Sell", "3/2/2006", "-50.00", "10.00", "-500.00"}}
        << "50"
        << "20";
    // In binary doubles 0.1 + 0.2 is slightly above 0.3. The expected net of 0 with no average
    // requires that tiny remainder not to count as shares left.
    QTest::newRow("decimal quantities used up exactly") << Rows{{"Purchase", "1/10/2006", "0.1", "10.00"},
                                                                {"Purchase", "1/11/2006", "0.2", "10.00"},
                                                                sale("2/1/2006", "0.3")}
                                                        << "0"
                                                        << "none";
}

void TestAverageCost::closeComputation()
{
    QFETCH(Rows, rows);
    QFETCH(QString, net);
    QFETCH(QString, average);

    GridModel grid(5, 1);
    setRows(grid, rows);
    const std::optional<CostAverage::Result> result = CostAverage::CloseComputation(grid);
    // For a "none" net the result must be absent, and the average column is not looked at.
    if (net == kNone) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(CostAverage::formatGeneral(result->netQuantity), net);
    // The net is compared in general form. The average is optional and, when present, is compared
    // in the three-decimal grouped form.
    QCOMPARE(result->averageCost ? CostAverage::formatQuantity(*result->averageCost) : kNone, average);
}

void TestAverageCost::closeNormalisesTheRows()
{
    // The missing extension of row 2 fills every row's extension, row 3's sign included.
    GridModel grid(5, 1);
    // Row 1's blank quantity and price are expected to become "0.00". Row 2's 100 and 10 gain two
    // decimals, and its extension is 100 × 10 = 1,000.00. Row 3 gets its minus and -40 × 12.5 =
    // -500.00, while its price text "12.5" is kept as written.
    setRows(grid, {{"Purchase", "1/5/2006", "", "", "0.00"},
                   {"Purchase", "1/10/2006", "100", "10", ""},
                   {"Sell", "2/10/2006", "40", "12.5", ""}});
    // A result is expected here, and the grid texts are compared after it.
    QVERIFY(CostAverage::CloseComputation(grid));
    QCOMPARE(texts(grid), Rows({{"Purchase", "1/5/2006", "0.00", "0.00", "0.00"},
                                {"Purchase", "1/10/2006", "100.00", "10.00", "1,000.00"},
                                {"Sell", "2/10/2006", "-40.00", "12.5", "-500.00"}}));
}

void TestAverageCost::closeErrors_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("error");

    // Dates are checked too, and the message uses the same "Row N, Column: 'text'" form as the
    // number errors.
    QTest::newRow("row without a date (as Add Row leaves it)")
        << Rows{{"Purchase", "1/10/2006", "100", "10.00"}, {"Purchase", "", "5", "10.00"}}
        << "Row 2, Date: '' is not a valid date";
    QTest::newRow("date that is no date")
        << Rows{{"Purchase", "13/45/2006", "100", "10.00"}} << "Row 1, Date: '13/45/2006' is not a valid date";
    // The message quotes '1O0.00' although the cell still reads '1O0' afterwards, as closeErrors
    // checks.
    QTest::newRow("quantity with letters") << Rows{{"Purchase", "1/10/2006", "1O0", "10.00"}}
                                           << "Row 1, Quantity: '1O0.00' is not a valid floating point value";
    // Row 1 is a sale that comes before the bad price. closeErrors then checks that it did not get
    // its minus.
    QTest::newRow("comma that separates no thousands, after a sale")
        << Rows{{"Sell", "1/10/2006", "5", "10.00"}, {"Purchase", "1/10/2006", "1", "1,0000.00"}}
        << "Row 2, Price: '1,0000.00' is not a valid floating point value";
}

void TestAverageCost::closeErrors()
{
    QFETCH(Rows, rows);
    QFETCH(QString, error);

    GridModel grid(5, 1);
    setRows(grid, rows);
    const Rows before = texts(grid);
    // Taking a snapshot before the call lets every error case prove the grid was left untouched.
    QCOMPARE(errorOf([&] { CostAverage::CloseComputation(grid); }), error);
    QCOMPARE(texts(grid), before); // nothing normalised, no sign applied
}

void TestAverageCost::salesBeyondThePurchases_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("row"); // the sale named, 0 for none
    QTest::addColumn<QString>("sold");

    // Every case has this single 20-share lot, which is why `purchased` is always expected to be
    // 20.
    const QStringList lot{"Purchase", "1/10/2006", "20", "10.00"};
    // Selling exactly the 20 shares purchased is not beyond the purchases, so no row is named.
    QTest::newRow("within the purchases") << Rows{lot, {"Sell", "2/1/2006", "20", "12.00"}} << 0 << "";
    QTest::newRow("one sale beyond") << Rows{lot, {"Sell", "2/1/2006", "25", "12.00"}} << 2 << "25";
    // In date order the 2/1 sale of 15 (row 3) comes first, and then the 3/1 sale of 10 (row 2)
    // brings the total to 25. So row 2 is named, and `sold` is the running total of 25, not the
    // row's own 10.
    QTest::newRow("the later sale in date order")
        << Rows{lot, {"Sell", "3/1/2006", "10", "12.00"}, {"Sell", "2/1/2006", "15", "12.00"}} << 2 << "25";
}

void TestAverageCost::salesBeyondThePurchases()
{
    QFETCH(Rows, rows);
    QFETCH(int, row);
    QFETCH(QString, sold);

    GridModel grid(5, 1);
    setRows(grid, rows);
    const auto result = CostAverage::CloseComputation(grid);
    QVERIFY(result);
    // `oversold` must be present exactly when the table names a row.
    QCOMPARE(result->oversold.has_value(), row > 0);
    if (row > 0) {
        QCOMPARE(result->oversold->row, row);
        QCOMPARE(CostAverage::formatGeneral(result->oversold->sold), sold);
        QCOMPARE(CostAverage::formatGeneral(result->oversold->purchased), "20");
    }
}

void TestAverageCost::equalDatesKeepTheExchangeOrder()
{
    // Day 2, day 1, day 1 in row order come out as the third row, the second, the first.
    QList<CostAverage::Lot> lots{{2, 100, 10, 1000, 1}, {1, 100, 20, 2000, 2}, {1, 100, 30, 3000, 3}};
    // As with the lots, only the last brace value is known here: it is read back as `row`.
    QList<CostAverage::Sale> sales{{5, -1, -1, 4}, {3, -1, -1, 5}, {3, -1, -1, 6}};
    // One call reorders both lists. The expected rows show ties placed with the later row first,
    // for sales as for lots.
    CostAverage::SortLotsByDate(lots, sales);
    QList<int> lotRows, saleRows;
    for (const auto &l : lots)
        lotRows << l.row;
    for (const auto &s : sales)
        saleRows << s.row;
    QCOMPARE(lotRows, QList<int>({3, 2, 1}));
    QCOMPARE(saleRows, QList<int>({6, 5, 4}));

    // So a sale of 100 uses up the lot at 30, and 200 shares at 20 and 10 are left.
    GridModel grid(5, 1);
    // Rows 2 and 3 share 1/1/2006, so only the tie order decides which lot the sale uses up.
    // Taking the 20 lot instead would leave (100 × 10 + 100 × 30) / 200 = 20.
    setRows(grid, {{"Purchase", "1/2/2006", "100", "10.00"},
                   {"Purchase", "1/1/2006", "100", "20.00"},
                   {"Purchase", "1/1/2006", "100", "30.00"},
                   {"Sell", "2/1/2006", "100", "1.00"}});
    const auto result = CostAverage::CloseComputation(grid);
    QVERIFY(result && result->averageCost);
    QCOMPARE(CostAverage::formatQuantity(*result->averageCost), "15");
}

// At most three decimals, trailing zeros dropped, no zero before the point, and commas grouping
// every three digits, even past nine digits.
void TestAverageCost::formatQuantity_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 15.0 << "15";
    QTest::newRow("rounded to three decimals") << 50.0 / 3 << "16.667";
    QTest::newRow("25.882") << 4400.0 / 170 << "25.882";
    QTest::newRow("no zero before the point") << 0.5 << ".5";
    QTest::newRow("grouped") << 1250.0 << "1,250";
    QTest::newRow("millions") << 1234567.25 << "1,234,567.25";
    QTest::newRow("beyond the pattern") << 1e10 << "10,000,000,000";
    QTest::newRow("negative") << -1250.5 << "-1,250.5";
    QTest::newRow("zero") << 0.0 << "0";
    // Rounding happens at the third decimal, so 0.0004 becomes "0" and 0.9996 becomes "1".
    QTest::newRow("rounds to zero") << 0.0004 << "0";
    QTest::newRow("rounds up") << 0.9996 << "1";
}

void TestAverageCost::formatQuantity()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CostAverage::formatQuantity(value), text);
}

// No grouping here, up to fifteen significant digits, and a zero before the point, unlike
// formatQuantity's ".5".
void TestAverageCost::formatGeneral_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 1250.0 << "1250";
    QTest::newRow("decimals") << 1250.5 << "1250.5";
    QTest::newRow("negative") << -40.0 << "-40";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("fifteen digits") << 1.0 / 3 << "0.333333333333333";
}

void TestAverageCost::formatGeneral()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CostAverage::formatGeneral(value), text);
}

// The key is year × 10000 + month × 100 + day, for example 3/15/2006 → 20060315. A key of -1 marks
// texts that must raise an error.
void TestAverageCost::dateKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");

    QTest::newRow("short format") << "3/15/2006" << 20060315;
    // A two-digit year is placed in a century: 06 → 2006, 99 → 1999. Blanks around the text are
    // ignored.
    QTest::newRow("two-digit year") << "3/15/06" << 20060315;
    QTest::newRow("two-digit year of the last century") << "1/2/99" << 19990102;
    QTest::newRow("iso") << "2006-03-15" << 20060315;
    QTest::newRow("blanks around") << " 12/31/2010 " << 20101231;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("no such day") << "2/30/2006" << -1;
    QTest::newRow("day and month swapped") << "15/3/2006" << -1;
    QTest::newRow("letters") << "March" << -1;
}

void TestAverageCost::dateKey()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    if (key < 0) {
        // The message quotes the text as given and has no "Row N" prefix, which the grid errors
        // add.
        QCOMPARE(errorOf([&] { CostAverage::DateKey(text); }), QStringLiteral("'%1' is not a valid date").arg(text));
        return;
    }
    QCOMPARE(CostAverage::DateKey(text), key);
}

void TestAverageCost::dateTextFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    // The same day, 5 March 2006, is written in each locale's short form. The US form has no
    // leading zeros.
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << "3/5/2006";
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "05.03.2006";
    QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "05/03/2006";
}

void TestAverageCost::dateTextFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    const QDate date(2006, 3, 5);
    QCOMPARE(CostAverage::formatDate(date, locale), text);
    // Formatting, parsing and the key all use the given locale, so the text goes round and back to
    // the same date.
    QCOMPARE(CostAverage::parseDate(text, locale), std::optional<QDate>(date));
    QCOMPARE(CostAverage::DateKey(text, locale), 20060305);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI. The `.moc` include is
// needed because this Q_OBJECT class is declared in the `.cpp` file.
QTEST_GUILESS_MAIN(TestAverageCost)
#include "tst_averagecost.moc"
