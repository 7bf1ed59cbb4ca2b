// SPDX-License-Identifier: GPL-3.0-or-later
// What a holding and a list earned: the annual return, realised gains, dividends, fees,
// splits in the average cost, and the cash flows every figure comes from.
#include "costavg/averagecost.h"
#include "costavg/performance.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QLocale>
#include <QTest>
#include <cmath>

using HoldingEvents::Event;
using HoldingEvents::Kind;
using Performance::Flow;
using Performance::Trade;
using Events = QList<Event>;
using Flows = QList<Flow>;
using Rows = QList<QStringList>;

namespace {

const QDate kToday(2026, 12, 13);

Trade buy(const QDate &date, double quantity, double price)
{
    // The fields are date, quantity, price, extension and the sale flag. The extension is always
    // quantity × price here, so these trades never exercise a ledger extension that differs from
    // it.
    return {date, quantity, price, quantity * price, false};
}

Trade sell(const QDate &date, double quantity, double price)
{
    // A sale gets a positive quantity and extension, with only the flag set. Ledger rows instead
    // carry a minus sign, and tradesOf is expected to give the same positive form for them.
    return {date, quantity, price, quantity * price, true};
}

// Reads as ratioNew shares for every ratioOld. For example, split(d, 2, 1) turns a lot of 100 at
// 20 bought before d into 200 at 10.
Event split(const QDate &date, double ratioNew, double ratioOld)
{
    Event e;
    e.symbol = QStringLiteral("ABC");
    e.kind = Kind::Split;
    e.date = date;
    e.ratioNew = ratioNew;
    e.ratioOld = ratioOld;
    return e;
}

// The amount is gross, and the tax withheld is kept apart. For example, a dividend of 40 with 6
// withheld is expected to appear as a flow of 34.
Event money(Kind kind, const QDate &date, double amount, double tax = 0)
{
    Event e;
    e.symbol = QStringLiteral("ABC");
    e.kind = kind;
    e.date = date;
    e.amount = amount;
    e.taxWithheld = tax;
    return e;
}

// As the Performance figures show them: two decimals, percent with two.
QString amount(double value)
{
    // QString::number ignores the locale, so the expected texts below use a point and no grouping,
    // whatever locale is set.
    return QString::number(value, 'f', 2);
}

QString percent(const std::optional<double> &rate)
{
    // The rate is a fraction, so 0.3734 shows as "37.34 %". An absent rate becomes text too, so
    // presence and value are compared in one QCOMPARE.
    return rate ? QString::number(*rate * 100, 'f', 2) + QStringLiteral(" %") : QStringLiteral("no return");
}

// Each flow becomes one "ISO date, amount, description" line. A whole flow list then compares in
// one QCOMPARE, and a mismatch shows which flow differs.
QStringList flowTexts(const Flows &flows)
{
    QStringList out;
    for (const Flow &f : flows)
        out << QStringLiteral("%1 %2 %3").arg(f.date.toString(Qt::ISODate), amount(f.amount), f.what);
    return out;
}

// Returns the AppError message, or an empty string when f does not throw. A case that wrongly
// succeeds therefore fails its comparison instead of passing. Other exception types are not
// caught.
template <typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// QTest runs each slot once for every row that its same-named _data slot adds. The data slots only
// build tables; the checks are in their partners.
class TestPerformance : public QObject {
    Q_OBJECT

private slots:
    // Fixes the default locale to US English, the locale whose month-first dates and comma
    // grouping the ledger rows below are written in. Results then do not vary with the machine
    // running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void documentedAnnualReturn();
    void annualReturn_data();
    void annualReturn();
    void noReturn_data();
    void noReturn();
    void splitThenSaleWithFee();
    void averageCostAsTheLedgerGivesIt_data();
    void averageCostAsTheLedgerGivesIt();
    void splitsAdjustEarlierLots_data();
    void splitsAdjustEarlierLots();
    void tradesOfLedgerRecords();
    void datesAsThePurchasesWindowReadsThem_data();
    void datesAsThePurchasesWindowReadsThem();
    void unreadableRecordIsNamed_data();
    void unreadableRecordIsNamed();
    void flowsOfAHolding();
    void realisedGainsByCalendarYear();
    void periodStartsWithTheValueHeld();
    void badEventsAreNamedAndLeftOut_data();
    void badEventsAreNamedAndLeftOut();
    void listTotals();
    void listOfSeveralCurrencies();
};

void TestPerformance::documentedAnnualReturn()
{
    // Five flows at uneven intervals: one outlay and four returns. The annual return is the rate
    // that brings their summed present value to zero.
    const Flows flows{{{2008, 1, 1}, -10000, {}},
                      {{2008, 3, 1}, 2750, {}},
                      {{2008, 10, 30}, 4250, {}},
                      {{2009, 2, 15}, 3250, {}},
                      {{2009, 4, 1}, 2750, {}}};
    const std::optional<double> rate = Performance::annualReturn(flows);
    QCOMPARE(percent(rate), "37.34 %");
    // Checking that the present value at the found rate is within 0.01 of zero proves the rate is
    // a root. Matching the rounded text alone would not prove that.
    QVERIFY(std::fabs(Performance::presentValue(flows, *rate)) < 0.01);
    // The order the flows come in does not matter.
    QCOMPARE(percent(Performance::annualReturn({flows[3], flows[0], flows[4], flows[2], flows[1]})), "37.34 %");
}

void TestPerformance::annualReturn_data()
{
    QTest::addColumn<Flows>("flows");
    QTest::addColumn<QString>("annual");
    const QDate d(2010, 1, 1);
    // 110 / 100 − 1 gives 10 % over exactly one year.
    QTest::newRow("10 % in 365 days") << Flows{{d, -100, {}}, {d.addDays(365), 110, {}}} << "10.00 %";
    // 100 × 1.1² = 121, so two years at 10 % a year still give 10 %.
    QTest::newRow("10 % a year over two years") << Flows{{d, -100, {}}, {d.addDays(730), 121, {}}} << "10.00 %";
    QTest::newRow("half lost in a year") << Flows{{d, -100, {}}, {d.addDays(365), 50, {}}} << "-50.00 %";
    QTest::newRow("nothing earned") << Flows{{d, -100, {}}, {d.addDays(100), 100, {}}} << "0.00 %";
    QTest::newRow("four times in a year") << Flows{{d, -100, {}}, {d.addDays(365), 400, {}}} << "300.00 %";
    // (1 / 1000)^(1/40) ≈ 0.8414, so about −15.86 % a year.
    QTest::newRow("nearly all lost over forty years")
        << Flows{{d, -1000, {}}, {d.addDays(365 * 40), 1, {}}} << "-15.86 %";
    // The same flows with signs reversed give the same rate. Only the fact that the signs oppose
    // each other matters.
    QTest::newRow("money in first, out later") << Flows{{d, 100, {}}, {d.addDays(365), -110, {}}} << "10.00 %";
    // The two outlays total 100 and the two returns total 110, so this is the first case again.
    QTest::newRow("same day flows add up")
        << Flows{{d, -60, {}}, {d, -40, {}}, {d.addDays(365), 55, {}}, {d.addDays(365), 55, {}}} << "10.00 %";
}

void TestPerformance::annualReturn()
{
    QFETCH(Flows, flows);
    QFETCH(QString, annual);
    const std::optional<double> rate = Performance::annualReturn(flows);
    QCOMPARE(percent(rate), annual);
    // Each row above expects a rate, so the rate is dereferenced directly.
    QVERIFY(std::fabs(Performance::presentValue(flows, *rate)) < 0.01);
}

void TestPerformance::noReturn_data()
{
    // No rate exists without both an outflow and an inflow, nor when all flows fall on one day. In
    // the last case the present value is −100 + 300x − 250x² with x = 1 / (1 + r). The
    // discriminant of that quadratic is 90000 − 100000 < 0, so it never reaches zero.
    QTest::addColumn<Flows>("flows");
    const QDate d(2010, 1, 1);
    QTest::newRow("no flows") << Flows{};
    QTest::newRow("all out") << Flows{{d, -100, {}}, {d.addDays(30), -50, {}}};
    QTest::newRow("all in") << Flows{{d, 100, {}}, {d.addDays(30), 50, {}}};
    QTest::newRow("one day only") << Flows{{d, -100, {}}, {d, 120, {}}};
    QTest::newRow("zero amounts") << Flows{{d, 0, {}}, {d.addDays(30), 0, {}}};
    // Put in 100, take out 300 and put back 250 later: no rate makes these meet.
    QTest::newRow("no rate in the range")
        << Flows{{d, -100, {}}, {d.addDays(365), 300, {}}, {d.addDays(730), -250, {}}};
}

void TestPerformance::noReturn()
{
    QFETCH(Flows, flows);
    QCOMPARE(percent(Performance::annualReturn(flows)), "no return");
}

void TestPerformance::splitThenSaleWithFee()
{
    // Worked: 100 at 20 cost 2000. The split makes them 200 at 10. The sale of 50 at 12 brings 600
    // against a cost of 50 × 10 = 500. The fee of 5 on the sale day is charged to that sale, so
    // the gain is 95.
    const QList<Trade> trades{buy({2024, 1, 10}, 100, 20), sell({2024, 6, 3}, 50, 12)};
    const Events events{split({2024, 3, 1}, 2, 1), money(Kind::Fee, {2024, 6, 3}, 5)};
    // The 12 is the current price. It values the 150 shares still held at 1800, against 150 × 10 =
    // 1500 invested, leaving 300 unrealised.
    const auto h =
        Performance::holding(QStringLiteral("ABC"), trades, events, 12, Performance::allTime(kToday), kToday);
    QCOMPARE(CostAverage::formatGeneral(h.quantity), "150");
    QVERIFY(h.averageCost);
    QCOMPARE(amount(*h.averageCost), "10.00");
    QCOMPARE(amount(h.realised), "95.00");
    QCOMPARE(h.sales.size(), 1);
    QCOMPARE(QStringList({amount(h.sales[0].proceeds), amount(h.sales[0].cost), amount(h.sales[0].fees),
                          amount(h.sales[0].gain)}),
             QStringList({"600.00", "500.00", "5.00", "95.00"}));
    QCOMPARE(amount(h.invested), "1500.00");
    QCOMPARE(amount(h.value), "1800.00");
    QCOMPARE(amount(h.unrealised), "300.00");
    QCOMPARE(amount(h.fees), "5.00");
    QVERIFY(h.problems.isEmpty());
}

void TestPerformance::averageCostAsTheLedgerGivesIt_data()
{
    // The cases of the purchases window's average cost: without splits both must agree.
    QTest::addColumn<Rows>("rows");
    // Ledger rows are type, date, quantity, price and an optional extension, with US month-first
    // dates. Each case must give the same average cost and quantity through both computations.
    const QStringList lot10{"Purchase", "1/10/2006", "100", "10.00"};
    const QStringList lot20{"Purchase", "2/10/2006", "100", "20.00"};
    const QStringList lot30{"Purchase", "3/10/2006", "100", "30.00"};
    // These sale rows carry positive quantities, whereas the last cases use the ledger's minus
    // sign. Both forms must be read as sales.
    auto sale = [](const QString &date, const QString &qty) { return QStringList{"Sell", date, qty, "25.00"}; };
    QTest::newRow("two lots, no sale") << Rows{lot10, lot20};
    QTest::newRow("sale of 50 from the first lot") << Rows{lot10, lot20, sale("4/1/2006", "50")};
    QTest::newRow("sale of 150 over two lots") << Rows{lot10, lot20, sale("4/1/2006", "150")};
    QTest::newRow("two sales over three lots")
        << Rows{lot10, lot20, lot30, sale("4/1/2006", "50"), sale("4/2/2006", "80")};
    QTest::newRow("one lot, one sale") << Rows{{"Purchase", "1/10/2006", "100", "12.34"}, sale("2/1/2006", "40")};
    // Lots appear out of date order and a sale comes before them, so lots must be taken by date
    // rather than by row position.
    QTest::newRow("sale dated before every purchase") << Rows{lot20, lot10, sale("1/1/2005", "50")};
    QTest::newRow("lots in rows out of date order") << Rows{lot30, lot10, lot20, sale("4/1/2006", "150")};
    QTest::newRow("sales use up every lot") << Rows{lot10, sale("2/1/2006", "100")};
    QTest::newRow("sales exceed every lot") << Rows{lot10, lot20, sale("3/1/2006", "250")};
    QTest::newRow("only sales") << Rows{sale("2/1/2006", "10"), sale("2/2/2006", "5")};
    QTest::newRow("no rows") << Rows{};
    // A row with an empty type is read as a sale, and its quantity is kept with the sign it was
    // given.
    QTest::newRow("blank type is a sale that keeps its sign") << Rows{lot10, {"", "2/1/2006", "50", "12.00"}};
    QTest::newRow("purchases with thousands separators")
        << Rows{{"Purchase", "1/10/2006", "1,200", "10.00", "12,000.00"}};
    // The second lot's extension, 2,100, differs from 100 × 20. The sale of 100 uses up only the
    // first lot, so the untouched lot is expected to count at its extension.
    QTest::newRow("lot reached by no sale counts its extension")
        << Rows{{"Purchase", "1/10/2006", "100.00", "10.00", "1,000.00"},
                {"Purchase", "2/10/2006", "100.00", "20.00", "2,100.00"},
                {"Sell", "3/1/2006", "-100.00", "10.00", "-1,000.00"}};
    // A second sale of 50 reaches into the second lot. That lot is then expected to be costed by
    // its price rather than by its extension.
    QTest::newRow("lot reached by a sale counts its price")
        << Rows{{"Purchase", "1/10/2006", "100.00", "10.00", "1,000.00"},
                {"Purchase", "2/10/2006", "100.00", "20.00", "2,100.00"},
                {"Sell", "3/1/2006", "-100.00", "10.00", "-1,000.00"},
                {"Sell", "3/2/2006", "-50.00", "10.00", "-500.00"}};
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point. This case checks that the sale still
    // uses up both lots entirely.
    QTest::newRow("decimal quantities used up exactly") << Rows{
        {"Purchase", "1/10/2006", "0.1", "10.00"}, {"Purchase", "1/11/2006", "0.2", "10.00"}, sale("2/1/2006", "0.3")};
    // Two lots share a date and an earlier row carries a later date. This checks that both
    // computations break the date tie the same way.
    QTest::newRow("equal dates in the exchange order") << Rows{{"Purchase", "1/2/2006", "100", "10.00"},
                                                               {"Purchase", "1/1/2006", "100", "20.00"},
                                                               {"Purchase", "1/1/2006", "100", "30.00"},
                                                               {"Sell", "2/1/2006", "100", "1.00"}};
}

void TestPerformance::averageCostAsTheLedgerGivesIt()
{
    QFETCH(Rows, rows);
    // The purchases window's computation, on the rows it would save to the ledger.
    GridModel grid(5, 1);
    setRows(grid, rows);
    // The window's result can be absent. In that case the average cost from the ledger side counts
    // as none.
    const std::optional<CostAverage::Result> ledger = CostAverage::CloseComputation(grid);
    // The rows are read back after CloseComputation, so the holding sees them as that computation
    // left them. The loop starts at row 1, so row 0 is never treated as a record.
    Rows saved;
    for (int r = 1; r < grid.rowCount(); ++r)
        saved << grid.rowTexts(r);

    // No events are passed, so there are no splits and the two average costs must agree. The price
    // of 30 only sets the value and does not enter either comparison.
    const auto h = Performance::holding(QStringLiteral("ABC"), Performance::tradesOf(saved), {}, 30,
                                        Performance::allTime(kToday), kToday);
    auto shown = [](const std::optional<double> &v) {
        return v ? CostAverage::formatQuantity(*v) : QStringLiteral("none");
    };
    // Both sides go through the same quantity formatting, so the cost must either be present in
    // both with equal text or be absent in both.
    QCOMPARE(shown(h.averageCost), shown(ledger ? ledger->averageCost : std::nullopt));
    if (ledger)
        QCOMPARE(CostAverage::formatGeneral(h.quantity), CostAverage::formatGeneral(ledger->netQuantity));
    // What the lots still held cost is the average cost of the shares held.
    if (h.averageCost && h.quantity > 0)
        QCOMPARE(amount(h.invested), amount(*h.averageCost * h.quantity));
}

void TestPerformance::splitsAdjustEarlierLots_data()
{
    QTest::addColumn<QList<Trade>>("trades");
    QTest::addColumn<Events>("splits");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("averageCost");
    QTest::addColumn<QString>("realised");

    const QDate jan(2024, 1, 10), mar(2024, 3, 1), may(2024, 5, 2), jul(2024, 7, 1);
    // 100 at 20 is 2000. Doubled, that is 200 shares at 10.
    QTest::newRow("2 for 1") << QList<Trade>{buy(jan, 100, 20)} << Events{split(mar, 2, 1)} << "200"
                             << "10"
                             << "0.00";
    // 1000 at 1.5 is 1500. One new share for every ten old ones leaves 100 shares, so 15 each.
    QTest::newRow("1 for 10") << QList<Trade>{buy(jan, 1000, 1.5)} << Events{split(mar, 1, 10)} << "100"
                              << "15"
                              << "0.00";
    // 3 × 3 / 2 = 4.5 shares for a cost of 90, so 20 each. Fractional holdings are kept, not
    // rounded.
    QTest::newRow("3 for 2 on a fractional holding")
        << QList<Trade>{buy(jan, 3, 30)} << Events{split(mar, 3, 2)} << "4.5"
        << "20"
        << "0.00";
    // 200 at 10 plus the later 100 at 13 gives 3300 over 300 shares, which is 11.
    QTest::newRow("lot after the split stays as bought")
        << QList<Trade>{buy(jan, 100, 20), buy(may, 100, 13)} << Events{split(mar, 2, 1)} << "300"
        << "11"
        << "0.00";
    // A lot dated on the split day is not scaled, giving the same 3300 over 300 as the case above.
    QTest::newRow("lot bought on the split day is in new shares")
        << QList<Trade>{buy(jan, 100, 20), buy(mar, 100, 13)} << Events{split(mar, 2, 1)} << "300"
        << "11"
        << "0.00";
    // The first lot is doubled and then tripled, giving 600 shares for 6000. The second lot is
    // only tripled, giving 30 shares for 300. That makes 6300 over 630, which is 10.
    QTest::newRow("two splits multiply") << QList<Trade>{buy(jan, 100, 60), buy(may, 10, 30)}
                                         << Events{split(mar, 2, 1), split(jul, 3, 1)} << "630"
                                         << "10"
                                         << "0.00";
    // The 40 sold at 25 cost 20 each, a gain of 200. The 60 left become 120 at 10 after the split.
    QTest::newRow("sale before the split in old shares")
        << QList<Trade>{buy(jan, 100, 20), sell({2024, 2, 1}, 40, 25)} << Events{split(mar, 2, 1)} << "120"
        << "10"
        << "200.00";
    // Oldest lots go first. All 200 at 10 (2000) and 50 of the 100 at 12 (600) are sold for 250 ×
    // 11 = 2750, a gain of 150. The 50 left stay at 12.
    QTest::newRow("sale after the split takes split lots")
        << QList<Trade>{buy(jan, 100, 20), buy(may, 100, 12), sell(jul, 250, 11)} << Events{split(mar, 2, 1)} << "50"
        << "12"
        << "150.00";
}

void TestPerformance::splitsAdjustEarlierLots()
{
    QFETCH(QList<Trade>, trades);
    QFETCH(Events, splits);
    QFETCH(QString, quantity);
    QFETCH(QString, averageCost);
    QFETCH(QString, realised);
    const auto h =
        Performance::holding(QStringLiteral("ABC"), trades, splits, 10, Performance::allTime(kToday), kToday);
    QCOMPARE(CostAverage::formatQuantity(h.quantity), quantity);
    QVERIFY(h.averageCost);
    QCOMPARE(CostAverage::formatQuantity(*h.averageCost), averageCost);
    QCOMPARE(amount(h.realised), realised);
    QVERIFY(h.problems.isEmpty());
}

void TestPerformance::tradesOfLedgerRecords()
{
    // As the ledger holds them: a sale's quantity and extension with their minus sign.
    const QList<Trade> trades = Performance::tradesOf({{"Purchase", "3/15/2006", "1,200", "25.50", "30,600.00"},
                                                       {"Sell", "2006-04-01", "-40", "30.00", "-1,200.00"},
                                                       {"Sell", "4/2/06", "10", "30.00", ""},
                                                       {"Purchase", "4/3/2006", "", "", "0.00"}});
    // All four records come back. A record with a blank quantity and price is kept as a zero trade
    // rather than dropped.
    QCOMPARE(trades.size(), 4);
    QStringList got;
    for (const Trade &t : trades)
        got << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(t.date.toString(Qt::ISODate), t.sale ? QStringLiteral("sale") : QStringLiteral("purchase"),
                        CostAverage::formatGeneral(t.quantity), amount(t.price), amount(t.extension));
    // Ledger minus signs are dropped from the quantity and extension, and an ISO date and a
    // two-digit year are both accepted. A blank extension is derived as 10 × 30 = 300, and blank
    // numbers read as 0.
    QCOMPARE(got, QStringList({"2006-03-15 purchase 1200 25.50 30600.00", "2006-04-01 sale 40 30.00 1200.00",
                               "2006-04-02 sale 10 30.00 300.00", "2006-04-03 purchase 0 0.00 0.00"}));
}

void TestPerformance::datesAsThePurchasesWindowReadsThem_data()
{
    // The rows give no expected date. Whatever the purchases window's parser makes of each text in
    // each locale is the reference that tradesOf must match.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        gb(QLocale::English, QLocale::UnitedKingdom), sv(QLocale::Swedish, QLocale::Sweden),
        hu(QLocale::Hungarian, QLocale::Hungary);
    QTest::newRow("us") << us << "3/15/2006";
    QTest::newRow("us, blanks around") << us << " 12/31/2010 ";
    QTest::newRow("us, leading zeros") << us << "03/05/2006";
    QTest::newRow("us, two-digit year") << us << "1/2/99";
    QTest::newRow("us, iso") << us << "2006-03-15";
    QTest::newRow("us, no such day") << us << "2/30/2006";
    QTest::newRow("us, day and month swapped") << us << "15/3/2006";
    QTest::newRow("us, four numbers") << us << "3/15/2006/1";
    QTest::newRow("us, huge year") << us << "3/15/99999999999";
    QTest::newRow("de") << de << "05.03.2006";
    QTest::newRow("de, two-digit year") << de << "05.03.49";
    QTest::newRow("de, us text") << de << "3/5/2006";
    QTest::newRow("gb") << gb << "05/03/2006";
    QTest::newRow("sv") << sv << "2006-03-05";
    QTest::newRow("sv, two-digit year") << sv << "06-03-05";
    QTest::newRow("hu") << hu << "2006. 03. 05.";
}

void TestPerformance::datesAsThePurchasesWindowReadsThem()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    // When the window's parser gives a date, tradesOf must give the same one. When it gives none,
    // tradesOf must throw.
    const std::optional<QDate> window = CostAverage::parseDate(text, locale);
    const Rows rows{{"Purchase", text, "1", "1.00", "1.00"}};
    if (!window) {
        QCOMPARE(errorOf([&] { Performance::tradesOf(rows, locale); }),
                 QStringLiteral("Record 1, Date: '%1' is not a valid date").arg(text));
        return;
    }
    const QList<Trade> trades = Performance::tradesOf(rows, locale);
    QCOMPARE(trades.first().date, *window);
}

void TestPerformance::unreadableRecordIsNamed_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("error");
    // The faulty record follows one good record, so every message names record 2. Each message
    // also names the column and quotes the text.
    QTest::newRow("no date") << QStringList{"Purchase", "", "10", "1.00", "10.00"}
                             << "Record 2, Date: '' is not a valid date";
    // The quantity is a one followed by a letter, not a zero.
    QTest::newRow("quantity of letters") << QStringList{"Purchase", "1/2/2006", "1O", "1.00", "10.00"}
                                         << "Record 2, Quantity: '1O' is not a valid floating point value";
    // A decimal comma in the price is rejected.
    QTest::newRow("comma for a point") << QStringList{"Sell", "1/2/2006", "-1", "1,5", "-1.50"}
                                       << "Record 2, Price: '1,5' is not a valid floating point value";
    QTest::newRow("extension of letters") << QStringList{"Sell", "1/2/2006", "-1", "1.50", "n/a"}
                                          << "Record 2, Extension: 'n/a' is not a valid floating point value";
}

void TestPerformance::unreadableRecordIsNamed()
{
    QFETCH(QStringList, record);
    QFETCH(QString, error);
    // The good first record fixes the count the message must use.
    const Rows rows{{"Purchase", "1/1/2006", "10", "1.00", "10.00"}, record};
    QCOMPARE(errorOf([&] { Performance::tradesOf(rows); }), error);
}

void TestPerformance::flowsOfAHolding()
{
    // The two purchases give 150 shares. The sale of 30 takes them from the oldest lot.
    const QList<Trade> trades{buy({2024, 1, 10}, 100, 20), buy({2024, 2, 1}, 50, 22), sell({2025, 3, 3}, 30, 25)};
    const Events events{money(Kind::Dividend, {2024, 6, 1}, 40, 6), money(Kind::Fee, {2024, 1, 10}, 9.9),
                        money(Kind::Fee, {2025, 3, 3}, 4.5)};
    const auto h =
        Performance::holding(QStringLiteral("ABC"), trades, events, 24, Performance::allTime(kToday), kToday);
    // Flows are in date order. On each day the trade comes before that day's fee. The closing flow
    // is 120 shares × 24 = 2880 on the valuation day.
    QCOMPARE(flowTexts(h.flows),
             QStringList({"2024-01-10 -2000.00 Purchase 100 @ 20.00", "2024-01-10 -9.90 Fee",
                          "2024-02-01 -1100.00 Purchase 50 @ 22.00", "2024-06-01 34.00 Dividend (6.00 tax withheld)",
                          "2025-03-03 750.00 Sale 30 @ 25.00", "2025-03-03 -4.50 Fee",
                          "2026-12-13 2880.00 Value on 2026-12-13"}));
    // The sale used 30 of the first lot: 600 cost, 4.50 fee.
    QCOMPARE(amount(h.realised), "145.50");
    // The dividend counts net: 40 − 6 = 34.
    QCOMPARE(amount(h.dividends), "34.00");
    QCOMPARE(amount(h.taxWithheld), "6.00");
    // Both fees count here, 9.90 + 4.50. Only the one on the sale day enters the realised gain:
    // 750 − 600 − 4.50 = 145.50.
    QCOMPARE(amount(h.fees), "14.40");
    // The shares still held are 70 at 20 plus 50 at 22, which is 1400 + 1100. At 2880 that leaves
    // 380 unrealised.
    QCOMPARE(amount(h.invested), "2500.00");
    QCOMPARE(amount(h.unrealised), "380.00");
    // 145.50 + 34 + 380 − 9.90 = 549.60, which is also the sum of all the flows listed above.
    QCOMPARE(amount(h.totalReturn), "549.60");
    QVERIFY(h.annual);
    QVERIFY(*h.annual > 0.05 && *h.annual < 0.10);
    QVERIFY(std::fabs(Performance::presentValue(h.flows, *h.annual)) < 0.01);
}

void TestPerformance::realisedGainsByCalendarYear()
{
    // Worked: 20 × (15 − 10) = 100 in one year. 30 × (12 − 10) − 2 = 58 in the next.
    const QList<Trade> trades{buy({2024, 1, 10}, 100, 10), sell({2025, 5, 1}, 20, 15), sell({2026, 2, 1}, 30, 12)};
    const Events events{money(Kind::Fee, {2026, 2, 1}, 2)};
    // Only the period changes between calls. Each result lists the realised total followed by one
    // "date gain" line per sale that falls in the period.
    auto realised = [&](const Performance::Period &p) {
        const auto h = Performance::holding(QStringLiteral("ABC"), trades, events, 11, p, kToday);
        QStringList gains;
        for (const auto &s : h.sales)
            gains << s.date.toString(Qt::ISODate) + QLatin1Char(' ') + amount(s.gain);
        return QStringList{amount(h.realised)} + gains;
    };
    QCOMPARE(realised(Performance::allTime(kToday)), QStringList({"158.00", "2025-05-01 100.00", "2026-02-01 58.00"}));
    QCOMPARE(realised(Performance::thisYear(kToday)), QStringList({"58.00", "2026-02-01 58.00"}));
    QCOMPARE(realised(Performance::lastYear(kToday)), QStringList({"100.00", "2025-05-01 100.00"}));
    // A period with no sale gives a zero total and no sale lines.
    QCOMPARE(realised(Performance::between({2024, 1, 1}, {2024, 12, 31})), QStringList({"0.00"}));
    // A calendar-year period is named by its year alone.
    QCOMPARE(Performance::lastYear(kToday).name, "2025");
}

void TestPerformance::periodStartsWithTheValueHeld()
{
    // At the start of this year 110 shares are held, and the last trade before then was at 14.
    const QList<Trade> trades{buy({2025, 3, 1}, 100, 10), buy({2025, 11, 20}, 10, 14), buy({2026, 4, 1}, 10, 15)};
    const Performance::Period year = Performance::thisYear(kToday);

    // Without a price history the last trade before the year prices what was held.
    auto h = Performance::holding(QStringLiteral("ABC"), trades, {}, 16, year, kToday);
    // The opening value, 110 × 14 = 1540, enters as an outflow, as if the shares were bought on
    // the first day. It is followed by the purchase within the year and by 120 × 16 = 1920 at the
    // end.
    QCOMPARE(flowTexts(h.flows),
             QStringList({"2026-01-01 -1540.00 Value on 2026-01-01", "2026-04-01 -150.00 Purchase 10 @ 15.00",
                          "2026-12-13 1920.00 Value on 2026-12-13"}));
    QVERIFY(std::fabs(Performance::presentValue(h.flows, *h.annual)) < 0.01);

    // A price history, where it knows the day, does.
    QList<QPair<QString, QDate>> asked;
    // Records every query so the test can check which prices were looked up. It knows a price only
    // for the first day of the year.
    const Performance::PriceOn history = [&](const QString &symbol, const QDate &day) -> std::optional<double> {
        asked << qMakePair(symbol, day);
        if (day == QDate(2026, 1, 1))
            return 13.0;
        return std::nullopt;
    };
    h = Performance::holding(QStringLiteral("ABC"), trades, {}, 16, year, kToday, history);
    // 110 × 13 = 1430 replaces the 1540 taken from the last trade.
    QCOMPARE(h.flows.first().amount, -1430.0);
    // A single query is made, for the period's first day. The closing value still uses the current
    // price passed in, not the history.
    QCOMPARE(asked, (QList<QPair<QString, QDate>>{{"ABC", {2026, 1, 1}}}));

    // A period that ended: its last day's value, priced by the last trade up to it.
    h = Performance::holding(QStringLiteral("ABC"), trades, {}, 16, Performance::lastYear(kToday), kToday);
    // For an ended period, the purchase after it is left out, and the closing value is 110 × 14 =
    // 1540 on its last day.
    QCOMPARE(flowTexts(h.flows),
             QStringList({"2025-03-01 -1000.00 Purchase 100 @ 10.00", "2025-11-20 -140.00 Purchase 10 @ 14.00",
                          "2025-12-31 1540.00 Value on 2025-12-31"}));
    QCOMPARE(CostAverage::formatGeneral(h.quantity), "110");
}

void TestPerformance::badEventsAreNamedAndLeftOut_data()
{
    QTest::addColumn<Event>("bad");
    QTest::addColumn<QString>("problem");
    // A ratio of zero or below is refused, and the message quotes the ratio as given.
    QTest::newRow("split 0 for 1") << split({2024, 3, 1}, 0, 1)
                                   << "Split on 2024-03-01 (0 for 1): A split ratio must be above 0; not used.";
    QTest::newRow("split -2 for 1") << split({2024, 3, 1}, -2, 1)
                                    << "Split on 2024-03-01 (-2 for 1): A split ratio must be above 0; not used.";
    // No shares are held before the first purchase.
    QTest::newRow("dividend before the first purchase")
        << money(Kind::Dividend, {2023, 12, 1}, 50)
        << "Dividend on 2023-12-01: A dividend dated before the first purchase; not used.";
    QTest::newRow("negative fee") << money(Kind::Fee, {2024, 6, 3}, -5)
                                  << "Fee on 2024-06-03: A fee is entered as a positive amount; not used.";
}

// Each bad event must add exactly one named problem and otherwise change nothing. Every figure is
// compared with a run that leaves it out.
void TestPerformance::badEventsAreNamedAndLeftOut()
{
    QFETCH(Event, bad);
    QFETCH(QString, problem);
    const QList<Trade> trades{buy({2024, 1, 10}, 100, 20), sell({2024, 6, 3}, 50, 24)};
    const Events good{money(Kind::Dividend, {2024, 5, 1}, 30)};
    const auto p = Performance::allTime(kToday);
    const auto without = Performance::holding(QStringLiteral("ABC"), trades, good, 22, p, kToday);
    const auto with = Performance::holding(QStringLiteral("ABC"), trades, Events{bad} + good, 22, p, kToday);
    QCOMPARE(with.problems, QStringList{problem});
    QCOMPARE(flowTexts(with.flows), flowTexts(without.flows));
    QCOMPARE(with.quantity, without.quantity);
    QCOMPARE(with.averageCost, without.averageCost);
    QCOMPARE(amount(with.realised), amount(without.realised));
    // Only the good dividend of 30 counts.
    QCOMPARE(amount(with.dividends), "30.00");
    QCOMPARE(percent(with.annual), percent(without.annual));
}

void TestPerformance::listTotals()
{
    const auto p = Performance::allTime(kToday);
    // Worked: AAA buys 10 at 100, receives a dividend of 25 and is now worth 10 × 110 = 1100. BBB
    // buys 100 at 5 and sells them all at 6, a gain of 100.
    auto a = Performance::holding(QStringLiteral("AAA"), {buy({2024, 1, 2}, 10, 100)},
                                  {money(Kind::Dividend, {2024, 7, 1}, 25)}, 110, p, kToday);
    auto b = Performance::holding(QStringLiteral("BBB"), {buy({2025, 1, 2}, 100, 5), sell({2025, 6, 2}, 100, 6)}, {}, 7,
                                  p, kToday);
    // The list takes the currency from each holding, and holding is not given one, so it is set on
    // the results here.
    a.currency = b.currency = QStringLiteral("EUR");
    const Performance::List l = Performance::list({a, b}, p, kToday);
    QCOMPARE(l.holdings.size(), 2);
    // The total is a holding with no symbol of its own.
    QVERIFY(l.total.symbol.isEmpty());
    QCOMPARE(l.total.currency, "EUR");
    QCOMPARE(amount(l.total.value), "1100.00");
    QCOMPARE(amount(l.total.realised), "100.00");
    QCOMPARE(amount(l.total.dividends), "25.00");
    // AAA's 100 unrealised, plus its 25 dividend, plus BBB's 100 realised, gives 225.
    QCOMPARE(amount(l.total.totalReturn), "225.00");
    // The holdings' flows are merged in date order, each prefixed by its symbol. Only AAA has a
    // closing value flow, because BBB holds nothing.
    QCOMPARE(flowTexts(l.total.flows),
             QStringList({"2024-01-02 -1000.00 AAA Purchase 10 @ 100.00", "2024-07-01 25.00 AAA Dividend",
                          "2025-01-02 -500.00 BBB Purchase 100 @ 5.00", "2025-06-02 600.00 BBB Sale 100 @ 6.00",
                          "2026-12-13 1100.00 AAA Value on 2026-12-13"}));
    QVERIFY(l.total.annual);
    QVERIFY(std::fabs(Performance::presentValue(l.total.flows, *l.total.annual)) < 0.01);
    // BBB holds nothing any more: no value flow, and its return is its sale's.
    QCOMPARE(percent(l.holdings[1].annual),
             percent(Performance::annualReturn({{{2025, 1, 2}, -500, {}}, {{2025, 6, 2}, 600, {}}})));
    QVERIFY(l.total.problems.isEmpty());
}

void TestPerformance::listOfSeveralCurrencies()
{
    const auto p = Performance::allTime(kToday);
    auto a = Performance::holding(QStringLiteral("AAA"), {buy({2024, 1, 2}, 10, 100)}, {}, 110, p, kToday);
    auto b = Performance::holding(QStringLiteral("BBB"), {buy({2024, 1, 2}, 10, 100)}, {}, 90, p, kToday);
    a.currency = QStringLiteral("EUR");
    b.currency = QStringLiteral("USD");
    const Performance::List l = Performance::list({a, b}, p, kToday);
    QVERIFY(l.total.currency.isEmpty());
    // With two currencies the total takes no currency, and a single problem names the currencies
    // found.
    QCOMPARE(l.total.problems, QStringList{"The holdings are in EUR, USD: the totals add their amounts unconverted."});
}

// The tests need no GUI. The moc include is required because the Q_OBJECT class is declared in
// this source file.
QTEST_GUILESS_MAIN(TestPerformance)
#include "tst_performance.moc"
