// SPDX-License-Identifier: GPL-3.0-or-later
// Value over time from trades and stored closes: quantities across splits, the value on a
// day, the series drawn, the time-weighted return and the benchmark bought with the same money.
#include "quotes/dayrates.h"
#include "quotes/valuehistory.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ValueHistory;
using PriceHistory::Series;

class TestValueHistory : public QObject {
    Q_OBJECT

private slots:
    void quantitiesAcrossASplit_data();
    void quantitiesAcrossASplit();
    void valueTakesTheLastCloseAndNamesWhatIsMissing();
    void seriesAgreesWithTheValueOfEachDay();
    void returnIsTheSameWhateverTheMoneyAdded_data();
    void returnIsTheSameWhateverTheMoneyAdded();
    void returnThatCannotBeTold();
    void benchmarkBoughtWithTheSameMoney();
    void dividendsCountAsIncome_data();
    void dividendsCountAsIncome();
    void historyDividendsPayTheSharesHeldBeforeTheDay();
    void benchmarkReinvestsItsDividends();
    void dividendAfterSellingAllBelongsToTheLastPeriod();
    void valueInTheBaseAtTheRateOfEachDay();
    void benchmarkInAnotherCurrencyBuysWithTheBaseMoney();
};

namespace {

QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

const QString kA = QStringLiteral("AAA");
const QString kB = QStringLiteral("BBB");

// AAA splits 2 for 1 on 2026-03-04 (its close halves); BBB closes every working day.
QMap<QString, Series> history()
{
    Series a;
    a.symbol = kA;
    a.closes = {{day("2026-03-02"), 100}, {day("2026-03-03"), 102}, {day("2026-03-04"), 51},
                {day("2026-03-05"), 52},  {day("2026-03-06"), 50},  {day("2026-03-09"), 49}};
    a.splits = {{day("2026-03-04"), 2, 1}};
    Series b;
    b.symbol = kB;
    b.closes = {{day("2026-03-03"), 10},
                {day("2026-03-04"), 11},
                {day("2026-03-05"), 12},
                {day("2026-03-06"), 13},
                {day("2026-03-09"), 14}};
    return {{kA, a}, {kB, b}};
}

QList<Trade> trades()
{
    return {{day("2026-03-02"), kA, 10, 1000},   // 10 old shares
            {day("2026-03-04"), kA, 5, 255},     // on the split's day: new shares
            {day("2026-03-05"), kB, 30, 360},    //
            {day("2026-03-06"), kA, -4, -200},   // a sale
            {day("2026-03-09"), kB, -30, -420}}; // all of BBB gone
}

} // namespace

void TestValueHistory::quantitiesAcrossASplit_data()
{
    QTest::addColumn<QDate>("on");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("before anything") << day("2026-03-01") << 0.0 << 0.0;
    QTest::newRow("bought") << day("2026-03-03") << 10.0 << 0.0;
    QTest::newRow("split and bought on its day") << day("2026-03-04") << 25.0 << 0.0;
    QTest::newRow("after the sale") << day("2026-03-06") << 21.0 << 30.0;
    QTest::newRow("after selling all") << day("2026-03-10") << 21.0 << 0.0;
}

void TestValueHistory::quantitiesAcrossASplit()
{
    QFETCH(QDate, on);
    QFETCH(double, a);
    QFETCH(double, b);
    const QMap<QString, double> held = quantitiesOn(trades(), history(), on);
    QCOMPARE(held.value(kA), a);
    QCOMPARE(held.value(kB), b);
    QCOMPARE(held.contains(kB), b != 0); // a symbol sold in full is no longer held
}

void TestValueHistory::valueTakesTheLastCloseAndNamesWhatIsMissing()
{
    // Saturday: Friday's closes.
    Point p = valueOn(trades(), history(), day("2026-03-07"));
    QCOMPARE(p.value, 21 * 50.0 + 30 * 13.0);
    QCOMPARE(p.flow, 0.0);
    QCOMPARE(p.missing, QStringList());
    p = valueOn(trades(), history(), day("2026-03-06"));
    QCOMPARE(p.flow, -200.0);

    // A symbol without a close on or before the day is named, not counted as 0 silently.
    QList<Trade> more = trades();
    more.append({day("2026-03-05"), QStringLiteral("NEW"), 3, 30});
    p = valueOn(more, history(), day("2026-03-05"));
    QCOMPARE(p.value, 25 * 52.0 + 30 * 12.0);
    QCOMPARE(p.missing, QStringList{QStringLiteral("NEW")});
    QCOMPARE(p.flow, 390.0);
}

void TestValueHistory::seriesAgreesWithTheValueOfEachDay()
{
    // A trade on a day without closes (Sunday) gets its own point.
    QList<Trade> list = trades();
    list.append({day("2026-03-08"), kB, 5, 65});
    const QList<Point> points = series(list, history(), day("2026-03-03"), day("2026-03-09"));
    QList<QDate> days;
    for (const Point &p : points) {
        days << p.date;
        QCOMPARE(p, valueOn(list, history(), p.date));
    }
    QCOMPARE(days, (QList<QDate>{day("2026-03-03"), day("2026-03-04"), day("2026-03-05"), day("2026-03-06"),
                                 day("2026-03-08"), day("2026-03-09")}));
    QCOMPARE(points.first().value, 10 * 102.0);
    QCOMPARE(points.first().flow, 0.0); // bought before the period: already held at its start
}

void TestValueHistory::returnIsTheSameWhateverTheMoneyAdded_data()
{
    QTest::addColumn<double>("added"); // money put in on the second day; < 0 taken out
    QTest::newRow("100 added") << 100.0;
    QTest::newRow("5000 added") << 5000.0;
    QTest::newRow("37.40 added") << 37.40;
    QTest::newRow("55 taken out") << -55.0;
}

void TestValueHistory::returnIsTheSameWhateverTheMoneyAdded()
{
    // Valued 100, then 110 just before the money comes, and 10 % more by the end.
    QFETCH(double, added);
    Series x;
    x.symbol = QStringLiteral("X");
    x.closes = {{day("2026-01-05"), 10}, {day("2026-01-06"), 11}, {day("2026-01-07"), 12.1}};
    const QList<Trade> list{{day("2026-01-05"), x.symbol, 10, 100}, {day("2026-01-06"), x.symbol, added / 11, added}};
    const QList<Point> points = series(list, {{x.symbol, x}}, day("2026-01-05"), day("2026-01-07"));
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(1).value, 110 + added);
    if (added == 100)
        QCOMPARE(points.at(2).value, 231.0);
    const std::optional<double> twr = timeWeightedReturn(points);
    QVERIFY(twr);
    QCOMPARE(QString::number(*twr * 100, 'f', 2), QStringLiteral("21.00"));
}

void TestValueHistory::returnThatCannotBeTold()
{
    QCOMPARE(timeWeightedReturn({}), std::nullopt);
    QCOMPARE(timeWeightedReturn({{day("2026-01-05"), 100, 100, {}}}), std::nullopt);
    // Value out of nothing, without money put in: a price is missing somewhere.
    QCOMPARE(timeWeightedReturn({{day("2026-01-05"), 0, 0, {}}, {day("2026-01-06"), 100, 0, {}}}), std::nullopt);
    // A point without some holding's close would read as a loss.
    QCOMPARE(timeWeightedReturn({{day("2026-01-05"), 100, 100, {}}, {day("2026-01-06"), 50, 0, {kA}}}), std::nullopt);
    // Nothing held at first, then bought: the return starts with the money.
    const std::optional<double> later = timeWeightedReturn(
        {{day("2026-01-02"), 0, 0, {}}, {day("2026-01-05"), 100, 100, {}}, {day("2026-01-06"), 90, 0, {}}});
    QVERIFY(later);
    QCOMPARE(QString::number(*later * 100, 'f', 2), QStringLiteral("-10.00"));
}

void TestValueHistory::benchmarkBoughtWithTheSameMoney()
{
    Series index;
    index.symbol = QStringLiteral("^IDX");
    index.closes = {{day("2026-03-02"), 50}, {day("2026-03-03"), 100}, {day("2026-03-05"), 80}};
    const QList<Trade> list{{day("2026-03-02"), kA, 10, 100},
                            {day("2026-03-04"), kB, 30, 100}, // the index has no close that day: Tuesday's
                            {day("2026-03-05"), kA, -2, -40}};
    const QList<Point> points = benchmarkSeries(list, index, day("2026-03-02"), day("2026-03-05"));
    QCOMPARE(points.size(), 4);
    QCOMPARE(points.at(0).value, 2 * 50.0); // 100 bought 2 units
    QCOMPARE(points.at(1).value, 2 * 100.0);
    QCOMPARE(points.at(2).value, 3 * 100.0);  // and 100 more 1 unit
    QCOMPARE(points.at(3).value, 2.5 * 80.0); // 40 taken out sold half a unit
    QCOMPARE(points.at(2).flow, 100.0);
    QCOMPARE(points.at(3).flow, -40.0);

    // Money put in before the index has any close cannot be mirrored: the points say so.
    const QList<Trade> early{{day("2026-02-27"), kA, 1, 10}, {day("2026-03-03"), kA, 1, 100}};
    const QList<Point> said = benchmarkSeries(early, index, day("2026-02-27"), day("2026-03-05"));
    QVERIFY(!said.isEmpty());
    for (const Point &p : said)
        QCOMPARE(p.missing, QStringList{index.symbol});
}

void TestValueHistory::dividendsCountAsIncome_data()
{
    QTest::addColumn<double>("perShare"); // the history's dividend per share on the second day
    QTest::addColumn<double>("recorded"); // what the user recorded as received that day; 0: nothing
    QTest::addColumn<bool>("fromHistory");
    QTest::newRow("recorded by the user") << 0.0 << 5.0 << false;
    QTest::newRow("from the history, none recorded") << 0.5 << 0.0 << true;
    QTest::newRow("the recorded one wins over the history's") << 0.2 << 5.0 << false;
}

void TestValueHistory::dividendsCountAsIncome()
{
    // Ten shares valued 100 at the start and 100 at the end, paying 5 on the way: 5 %, not 0 %.
    QFETCH(double, perShare);
    QFETCH(double, recorded);
    QFETCH(bool, fromHistory);
    Series x;
    x.symbol = QStringLiteral("X");
    x.closes = {{day("2026-01-05"), 10}, {day("2026-01-06"), 10}, {day("2026-01-07"), 10}};
    if (perShare > 0)
        x.dividends = {{day("2026-01-06"), perShare}};
    const QMap<QString, Series> hist{{x.symbol, x}};
    const QList<Trade> list{{day("2026-01-05"), x.symbol, 10, 100}};
    QList<Income> mine;
    if (recorded > 0)
        mine << Income{day("2026-01-06"), x.symbol, recorded};

    const QList<Income> got = income(list, hist, mine);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().date, day("2026-01-06"));
    QCOMPARE(got.first().amount, 5.0);
    QCOMPARE(got.first().fromHistory, fromHistory);

    const QList<Point> points = series(list, hist, day("2026-01-05"), day("2026-01-07"), got);
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(1).income, 5.0);
    QCOMPARE(points.at(2).value, 100.0);
    const std::optional<double> twr = timeWeightedReturn(points);
    QVERIFY(twr);
    QCOMPARE(QString::number(*twr * 100, 'f', 2), QStringLiteral("5.00"));
    // Each day agrees with the value of that day on its own.
    for (const Point &p : points)
        QCOMPARE(p, valueOn(list, hist, p.date, got));
}

void TestValueHistory::historyDividendsPayTheSharesHeldBeforeTheDay()
{
    // AAA pays 1 a share on 2026-03-05 (after its 2:1 split): the 25 shares held the day
    // before earn it; the 6 bought on the day do not. BBB is bought only after its dividend.
    QMap<QString, Series> hist = history();
    hist[kA].dividends = {{day("2026-03-05"), 1}};
    hist[kB].dividends = {{day("2026-03-04"), 0.5}};
    QList<Trade> list = trades();
    list.append({day("2026-03-05"), kA, 6, 312});
    const QList<Income> got = income(list, hist, {});
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().symbol, kA);
    QCOMPARE(got.first().amount, 25.0);
    QVERIFY(got.first().fromHistory);

    // The four-argument series counts the history's dividends as well.
    const QList<Point> points = series(list, hist, day("2026-03-02"), day("2026-03-09"));
    double received = 0;
    for (const Point &p : points)
        received += p.income;
    QCOMPARE(received, 25.0);
}

void TestValueHistory::benchmarkReinvestsItsDividends()
{
    // 100 buys 2 units at 50; a dividend of 1.96 a unit on a day it closes at 49 buys
    // 2 * 1.96 / 49 = 0.08 more; at 52 the 2.08 units are worth 108.16.
    Series index;
    index.symbol = QStringLiteral("^IDX");
    index.closes = {{day("2026-03-02"), 50}, {day("2026-03-03"), 49}, {day("2026-03-04"), 52}};
    index.dividends = {{day("2026-03-03"), 1.96}};
    const QList<Trade> list{{day("2026-03-02"), kA, 10, 100}};
    const QList<Point> points = benchmarkSeries(list, index, day("2026-03-02"), day("2026-03-04"));
    QCOMPARE(points.size(), 3);
    QCOMPARE(QString::number(points.at(1).value, 'f', 4), QStringLiteral("101.9200"));
    QCOMPARE(QString::number(points.at(2).value, 'f', 4), QStringLiteral("108.1600"));
    QCOMPARE(points.at(1).flow, 0.0); // reinvested, not money put in
    QCOMPARE(points.at(1).income, 0.0);
    const std::optional<double> twr = timeWeightedReturn(points);
    QVERIFY(twr);
    QCOMPARE(QString::number(*twr * 100, 'f', 2), QStringLiteral("8.16"));
}

void TestValueHistory::dividendAfterSellingAllBelongsToTheLastPeriod()
{
    // Bought for 100, sold for 110, and a dividend of 5.50 paid on those shares a week later.
    const QList<Point> points{
        {day("2026-01-05"), 100, 100, {}}, {day("2026-01-06"), 0, -110, {}}, {day("2026-01-13"), 0, 0, {}, 5.5}};
    const std::optional<double> twr = timeWeightedReturn(points);
    QVERIFY(twr);
    QCOMPARE(QString::number(*twr * 100, 'f', 2), QStringLiteral("15.50"));
}

namespace {

// Euro rates on two days: a pound is 1.25 dollars on the first and 1.50 on the second;
// today's table has it at 1.20.
struct TwoDays {
    QTemporaryDir dir;
    PriceHistory::Store store;
    DayRates rates;
    TwoDays()
    {
        if (!store.open(dir.filePath(PriceHistory::fileName())))
            return;
        store.storeRates(day("2026-03-02"), {{QStringLiteral("USD"), 1.00}, {QStringLiteral("GBP"), 0.80}});
        store.storeRates(day("2026-03-03"), {{QStringLiteral("USD"), 1.20}, {QStringLiteral("GBP"), 0.80}});
        EuroRates::Table today;
        today.date = day("2026-12-11");
        today.source = QStringLiteral("ECB");
        today.perEuro = {{QStringLiteral("USD"), 1.08}, {QStringLiteral("GBP"), 0.90}};
        rates = DayRates(&store, {QStringLiteral("USD"), QStringLiteral("GBP")}, today);
    }
};

} // namespace

void TestValueHistory::valueInTheBaseAtTheRateOfEachDay()
{
    TwoDays fx;
    QCOMPARE(fx.rates.firstStored(), day("2026-03-02"));
    Series vod, ibm;
    vod.symbol = QStringLiteral("VOD.L");
    vod.currency = QStringLiteral("GBP");
    vod.closes = {{day("2026-03-02"), 2}, {day("2026-03-03"), 2}};
    vod.dividends = {{day("2026-03-03"), 0.1}};
    ibm.symbol = QStringLiteral("IBM");
    ibm.currency = QStringLiteral("USD");
    ibm.closes = {{day("2026-03-02"), 100}, {day("2026-03-03"), 110}};
    const QMap<QString, Series> hist{{vod.symbol, vod}, {ibm.symbol, ibm}};
    const QList<Trade> list{{day("2026-03-02"), vod.symbol, 100, 200}, {day("2026-03-02"), ibm.symbol, 2, 200}};
    const Money money{QStringLiteral("USD"), {{vod.symbol, vod.currency}, {ibm.symbol, ibm.currency}}, &fx.rates};

    const QList<Income> paid = income(list, hist, {});
    const QList<Point> points = series(list, hist, day("2026-03-02"), day("2026-03-03"), paid, money);
    QCOMPARE(points.size(), 2);
    // First day: 200 GBP at 1.25 and 200 USD, put in that day.
    QCOMPARE(points.at(0).value, 200 * 1.25 + 200);
    QCOMPARE(points.at(0).flow, 200 * 1.25 + 200);
    // Second day at its own rate, 1.50, not today's 1.20; the 10 GBP dividend too.
    QCOMPARE(points.at(1).value, 200 * 1.5 + 220);
    QCOMPARE(points.at(1).income, 10 * 1.5);
    QVERIFY(!money.fellBack);
    for (const Point &p : points)
        QCOMPARE(p, valueOn(list, hist, p.date, paid, money));

    // A day before the stored rates takes today's, and says so.
    const QList<Trade> early{{day("2026-02-27"), vod.symbol, 100, 180}};
    vod.closes.prepend({day("2026-02-27"), 1.8});
    const Money again{QStringLiteral("USD"), {{vod.symbol, vod.currency}}, &fx.rates};
    const QList<Point> before = series(early, {{vod.symbol, vod}}, day("2026-02-27"), day("2026-02-27"), {}, again);
    QCOMPARE(before.size(), 1);
    QCOMPARE(QString::number(before.first().value, 'f', 2), QStringLiteral("216.00"));
    QVERIFY(again.fellBack);
}

void TestValueHistory::benchmarkInAnotherCurrencyBuysWithTheBaseMoney()
{
    // 250 USD put in on the first day is 200 GBP of the index at 4; on the second day its
    // 50 units at 4.4 GBP are 220 GBP, 330 USD at that day's 1.50.
    TwoDays fx;
    Series index;
    index.symbol = QStringLiteral("^FTSE");
    index.currency = QStringLiteral("GBP");
    index.closes = {{day("2026-03-02"), 4}, {day("2026-03-03"), 4.4}};
    const QList<Trade> list{{day("2026-03-02"), QStringLiteral("IBM"), 2, 250}};
    const Money money{QStringLiteral("USD"), {{index.symbol, index.currency}}, &fx.rates};
    const QList<Point> points = benchmarkSeries(list, index, day("2026-03-02"), day("2026-03-03"), money);
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(0).flow, 250.0);
    QCOMPARE(points.at(0).value, 250.0);
    QCOMPARE(points.at(1).value, 330.0);
}

QTEST_GUILESS_MAIN(TestValueHistory)
#include "tst_valuehistory.moc"
