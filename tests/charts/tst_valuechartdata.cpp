// SPDX-License-Identifier: GPL-3.0-or-later
// What the Value chart draws, without a window: the trades read from a ledger, the value
// line with its breaks, the purchase and sale marks, the return and what is missing.
#include "charts/valuechartdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace ValueChartData;
using PriceHistory::Close;
using PriceHistory::Series;

Q_DECLARE_METATYPE(ValueChartData::Period)

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

QDate day(int y, int m, int d)
{
    return QDate(y, m, d);
}

Series series(const QString &symbol, const QList<Close> &closes, const QList<PriceHistory::Split> &splits = {})
{
    Series s;
    s.symbol = symbol;
    s.currency = QStringLiteral("USD");
    s.closes = closes;
    s.splits = splits;
    return s;
}

// "date value" per drawn point, segment after segment, a "|" between segments.
QStringList drawn(const Chart &c)
{
    QStringList out;
    for (const QList<QPointF> &segment : c.segments) {
        if (!out.isEmpty())
            out << QStringLiteral("|");
        for (const QPointF &p : segment)
            out << QStringLiteral("%1 %2").arg(xDay(p.x()).toString(Qt::ISODate)).arg(p.y());
    }
    return out;
}

QStringList markers(const Chart &c)
{
    QStringList out;
    for (const Marker &m : c.markers)
        out << QStringLiteral("%1 %2 %3 | %4")
                   .arg(m.purchase ? QStringLiteral("+") : QStringLiteral("-"), xDay(m.at.x()).toString(Qt::ISODate))
                   .arg(m.at.y())
                   .arg(m.text);
    return out;
}

QByteArray ledgerLine(const QStringList &fields)
{
    return fields.join(QStringLiteral("|@|")).toUtf8() + "\r\n";
}

} // namespace

class TestValueChartData : public QObject {
    Q_OBJECT
private slots:
    void valueLineFollowsQuantitiesAcrossASplit();
    void symbolWithoutClosesIsNamedAndNotDrawn();
    void closesStartingLateBreakTheLine();
    void returnOfThePeriodIsShownAsText();
    void moneyInPenceMeetsClosesInPounds();
    void benchmarkBuysWithTheSameMoney();
    void dividendsCountInTheReturn();
    void severalCurrenciesShowInTheBaseAtEachDaysRate();
    void oneCurrencyOrNoBaseConvertsNothing_data();
    void oneCurrencyOrNoBaseConvertsNothing();
    void oneHoldingKeepsItsOwnTrades();
    void periodsEndToday_data();
    void periodsEndToday();
    void ledgerRecordsBecomeTrades();
    void unreadableLedgerRecordsAreNamed();
    void thinningKeepsPeaksAndEdges_data();
    void thinningKeepsPeaksAndEdges();
};

// Ten shares bought at 100, a two-for-one split, five sold: the value on each day is the
// shares held that day times that day's close.
void TestValueChartData::valueLineFollowsQuantitiesAcrossASplit()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000},
        {day(2024, 1, 4), QStringLiteral("ABC"), -5, -260},
    };
    QMap<QString, Series> history;
    history.insert(
        QStringLiteral("ABC"),
        series(QStringLiteral("ABC"),
               {{day(2023, 12, 29), 99}, {day(2024, 1, 2), 100}, {day(2024, 1, 3), 51}, {day(2024, 1, 4), 52}},
               {{day(2024, 1, 3), 2, 1}}));
    // The period starts before the purchase: nothing is drawn for the days nothing was held.
    const Chart c = build(trades, history, day(2023, 12, 28), day(2024, 1, 5), {}, {}, kUs);
    QCOMPARE(drawn(c), (QStringList{"2024-01-02 1000", "2024-01-03 1020", "2024-01-04 780"}));
    QCOMPARE(markers(c), (QStringList{"+ 2024-01-02 1000 | Purchase of 10 ABC on 1/2/2024 at 100.00 (1,000.00)",
                                      "- 2024-01-04 780 | Sale of 5 ABC on 1/4/2024 at 52.00 (260.00)"}));
    QCOMPARE(c.missing, QStringList());
    QCOMPARE(c.low, 780.0);
    QCOMPARE(c.high, 1020.0);
}

// A holding without any stored close would only pull the line down: the days it is held
// are left out and the chart names it.
void TestValueChartData::symbolWithoutClosesIsNamedAndNotDrawn()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000},
        {day(2024, 1, 4), QStringLiteral("XYZ"), 3, 300},
    };
    QMap<QString, Series> history;
    history.insert(
        QStringLiteral("ABC"),
        series(QStringLiteral("ABC"),
               {{day(2024, 1, 2), 100}, {day(2024, 1, 3), 101}, {day(2024, 1, 4), 102}, {day(2024, 1, 5), 103}}));
    const Chart c = build(trades, history, day(2024, 1, 1), day(2024, 1, 5), {}, {}, kUs);
    QCOMPARE(drawn(c), (QStringList{"2024-01-02 1000", "2024-01-03 1010"}));
    QCOMPARE(c.missing, QStringList{"No closes stored for XYZ: Fetch History gets them."});
    // A purchase on a day that cannot be valued has nowhere to sit.
    QCOMPARE(c.markers.size(), 1);
    QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: no return"));
}

void TestValueChartData::closesStartingLateBreakTheLine()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000},
        {day(2024, 1, 2), QStringLiteral("NEW"), 1, 50},
    };
    QMap<QString, Series> history;
    history.insert(
        QStringLiteral("ABC"),
        series(QStringLiteral("ABC"), {{day(2024, 1, 2), 100}, {day(2024, 1, 3), 100}, {day(2024, 1, 4), 100}}));
    history.insert(QStringLiteral("NEW"), series(QStringLiteral("NEW"), {{day(2024, 1, 4), 60}}));
    const Chart c = build(trades, history, day(2024, 1, 1), day(2024, 1, 4), {}, {}, kUs);
    QCOMPARE(drawn(c), QStringList{"2024-01-04 1060"});
    QCOMPARE(c.missing, QStringList{"No close of NEW yet: the value is not drawn from 1/2/2024 to 1/3/2024."});
}

// Valued 100, then 110 just before more money comes in, then up 10 % again: 21.00 %,
// whatever the amount put in.
void TestValueChartData::returnOfThePeriodIsShownAsText()
{
    for (const double shares : {10.0, 1000.0}) {
        const QList<ValueHistory::Trade> trades{
            {day(2024, 3, 4), QStringLiteral("ABC"), 10, 100},
            {day(2024, 3, 6), QStringLiteral("ABC"), shares, shares * 11},
        };
        QMap<QString, Series> history;
        history.insert(
            QStringLiteral("ABC"),
            series(QStringLiteral("ABC"),
                   {{day(2024, 3, 4), 10}, {day(2024, 3, 5), 11}, {day(2024, 3, 6), 11}, {day(2024, 3, 7), 12.1}}));
        const Chart c = build(trades, history, day(2024, 3, 1), day(2024, 3, 8), {}, {}, kUs);
        QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: 21.00 %"));
    }
    QCOMPARE(returnText(-0.05), QStringLiteral("Time-weighted return: -5.00 %"));
    QCOMPARE(returnText(std::nullopt), QStringLiteral("Time-weighted return: no return"));
}

// A London share: the ledger keeps what was paid in pence, as its price is quoted, the
// history its closes in pounds. Deposits into a holding valued in pounds would otherwise
// be a hundred times too large, and the return nonsense.
void TestValueChartData::moneyInPenceMeetsClosesInPounds()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 3, 4), QStringLiteral("VOD.L"), 1000, 100000}, // 1000 at 100 pence
        {day(2024, 3, 6), QStringLiteral("VOD.L"), 1000, 110000}, // 1000 at 110 pence
    };
    QMap<QString, Series> history;
    Series vod =
        series(QStringLiteral("VOD.L"),
               {{day(2024, 3, 4), 1.00}, {day(2024, 3, 5), 1.10}, {day(2024, 3, 6), 1.10}, {day(2024, 3, 7), 1.21}});
    vod.currency = QStringLiteral("GBP");
    history.insert(vod.symbol, vod);
    Context context;
    context.currencies.insert(QStringLiteral("VOD.L"), QStringLiteral("GBp"));
    const Chart c = build(trades, history, day(2024, 3, 1), day(2024, 3, 8), {}, {}, kUs, context);
    QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: 21.00 %"));
    QCOMPARE(drawn(c).constLast(), QStringLiteral("2024-03-07 2420"));
    // Quoted in pounds, nothing is divided.
    context.currencies.insert(QStringLiteral("VOD.L"), QStringLiteral("GBP"));
    const QList<ValueHistory::Trade> inPounds{{day(2024, 3, 4), QStringLiteral("VOD.L"), 1000, 1000},
                                              {day(2024, 3, 6), QStringLiteral("VOD.L"), 1000, 1100}};
    QCOMPARE(build(inPounds, history, day(2024, 3, 1), day(2024, 3, 8), {}, {}, kUs, context).returnText,
             QStringLiteral("Time-weighted return: 21.00 %"));
}

void TestValueChartData::benchmarkBuysWithTheSameMoney()
{
    const QList<ValueHistory::Trade> trades{{day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000}};
    QMap<QString, Series> history;
    history.insert(QStringLiteral("ABC"),
                   series(QStringLiteral("ABC"), {{day(2024, 1, 2), 100}, {day(2024, 1, 3), 90}}));
    // 1000 buys 20 of the index at 50; it then rises to 55.
    const Series index = series(QStringLiteral("IDX"), {{day(2024, 1, 2), 50}, {day(2024, 1, 3), 55}});
    const Chart c = build(trades, history, day(2024, 1, 1), day(2024, 1, 3), QStringLiteral("IDX"), index, kUs);
    QCOMPARE(c.benchmark, (QList<QPointF>{{dayX(day(2024, 1, 2)), 1000}, {dayX(day(2024, 1, 3)), 1100}}));
    QCOMPARE(c.benchmarkReturnText, QStringLiteral("Time-weighted return: 10.00 %"));
    QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: -10.00 %"));
    QCOMPARE(c.high, 1100.0);

    const Chart none = build(trades, history, day(2024, 1, 1), day(2024, 1, 3), QStringLiteral("IDX"), {}, kUs);
    QVERIFY(none.benchmark.isEmpty());
    QCOMPARE(none.missing, QStringList{"No closes stored for the benchmark IDX: Fetch History gets them."});
}

// ABC pays 6 (1 of it withheld) as the user recorded; XYZ has nothing recorded and the
// history's dividend of 0.25 a share on its 20 shares. Both end where they began: the return
// is what they paid, 5 + 5 on 2000. The benchmark reinvests its own dividend.
void TestValueChartData::dividendsCountInTheReturn()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000},
        {day(2024, 1, 2), QStringLiteral("XYZ"), 20, 1000},
    };
    const QList<Close> flat{{day(2024, 1, 2), 100}, {day(2024, 1, 3), 100}, {day(2024, 1, 4), 100}};
    QMap<QString, Series> history;
    history.insert(QStringLiteral("ABC"), series(QStringLiteral("ABC"), flat));
    history[QStringLiteral("ABC")].dividends = {{day(2024, 1, 3), 2.0}}; // recorded ones win
    history.insert(
        QStringLiteral("XYZ"),
        series(QStringLiteral("XYZ"), {{day(2024, 1, 2), 50}, {day(2024, 1, 3), 50}, {day(2024, 1, 4), 50}}));
    history[QStringLiteral("XYZ")].dividends = {{day(2024, 1, 3), 0.25}};
    HoldingEvents::Event paid;
    paid.symbol = QStringLiteral("abc");
    paid.date = day(2024, 1, 3);
    paid.amount = 6;
    paid.taxWithheld = 1;
    HoldingEvents::Event mistyped = paid; // before the purchase: not used
    mistyped.date = day(2023, 12, 1);
    Series index = series(QStringLiteral("IDX"), {{day(2024, 1, 2), 40}, {day(2024, 1, 3), 50}, {day(2024, 1, 4), 40}});
    index.dividends = {{day(2024, 1, 3), 2.5}}; // 50 units * 2.5 buys 2.5 more at 50

    Context context;
    context.events = {paid, mistyped};
    const Chart c =
        build(trades, history, day(2024, 1, 1), day(2024, 1, 4), QStringLiteral("IDX"), index, kUs, context);
    QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: 0.50 %"));
    QCOMPARE(c.notes, (QStringList{"Dividends of XYZ from the price history: none recorded.",
                                   "The benchmark IDX reinvests its dividends on their day."}));
    QCOMPARE(c.benchmark.last(), QPointF(dayX(day(2024, 1, 4)), 52.5 * 40));
    QCOMPARE(c.benchmarkReturnText, QStringLiteral("Time-weighted return: 5.00 %"));

    // Without any dividend the notes say nothing.
    const Chart plain = build(trades.mid(0, 1), {{QStringLiteral("ABC"), series(QStringLiteral("ABC"), flat)}},
                              day(2024, 1, 1), day(2024, 1, 4), {}, {}, kUs);
    QCOMPARE(plain.notes, QStringList());
    QCOMPARE(plain.returnText, QStringLiteral("Time-weighted return: 0.00 %"));
}

namespace {

// A pound is 1.25 dollars on 2024-01-03 and 1.50 on 2024-01-04; today's table has 1.20.
// No table knows the yen.
struct Rates {
    QTemporaryDir dir;
    PriceHistory::Store store;
    Context context;
    explicit Rates(const QString &base)
    {
        QVERIFY(store.open(dir.filePath(PriceHistory::fileName())));
        QVERIFY(store.storeRates(day(2024, 1, 3), {{QStringLiteral("USD"), 1.00}, {QStringLiteral("GBP"), 0.80}}));
        QVERIFY(store.storeRates(day(2024, 1, 4), {{QStringLiteral("USD"), 1.20}, {QStringLiteral("GBP"), 0.80}}));
        EuroRates::Table today;
        today.date = day(2024, 12, 11);
        today.source = QStringLiteral("ECB");
        today.perEuro = {{QStringLiteral("USD"), 1.08}, {QStringLiteral("GBP"), 0.90}};
        context.base = base;
        context.rates = DayRates(&store, {QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("JPY")}, today);
        context.currencies = {{QStringLiteral("ibm"), QStringLiteral("USD")}}; // from the symbol facts
    }
};

// VOD.L in pounds (its history says so), IBM in dollars (the symbol facts say so), 7203.T
// in yen; each closes the same on every day.
QMap<QString, Series> threeCurrencies()
{
    QMap<QString, Series> history;
    const QList<Close> days{{day(2024, 1, 2), 1}, {day(2024, 1, 3), 1}, {day(2024, 1, 4), 1}};
    for (const char *symbol : {"VOD.L", "IBM", "7203.T"}) {
        Series s = series(QString::fromLatin1(symbol), days);
        s.currency.clear();
        for (Close &c : s.closes)
            c.close = symbol[0] == 'V' ? 2 : symbol[0] == 'I' ? 100 : 1000;
        history.insert(s.symbol, s);
    }
    history[QStringLiteral("VOD.L")].currency = QStringLiteral("GBP");
    history[QStringLiteral("7203.T")].currency = QStringLiteral("JPY");
    return history;
}

} // namespace

// Each day's value is the sum at that day's rate, never today's; the first day, before the
// stored rates, takes today's and the chart says so; the yen holding has no rate at all and
// is left out, named, not summed as if it were dollars.
void TestValueChartData::severalCurrenciesShowInTheBaseAtEachDaysRate()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("VOD.L"), 100, 200},
        {day(2024, 1, 2), QStringLiteral("IBM"), 2, 200},
        {day(2024, 1, 2), QStringLiteral("7203.T"), 1, 1000},
    };
    Rates fx(QStringLiteral("USD"));
    const Chart c = build(trades, threeCurrencies(), day(2024, 1, 1), day(2024, 1, 4), {}, {}, kUs, fx.context);
    QCOMPARE(c.valueName, QStringLiteral("Value in USD"));
    QCOMPARE(drawn(c), (QStringList{"2024-01-02 440", "2024-01-03 450", "2024-01-04 500"}));
    QCOMPARE(c.missing, QStringList{"No JPY rate, stored or today's: 7203.T left out of the value."});
    QCOMPARE(c.notes, QStringList{"Converted at the ECB rate of each day (2024-01-03 to 2024-01-04); today's rate "
                                  "before 2024-01-03."});
    // 440 -> 450 -> 500: only the pound moved.
    QCOMPARE(c.returnText, QStringLiteral("Time-weighted return: 13.64 %"));

    // A benchmark in pounds is bought with the dollars of the day: 440 USD at 1.20 is
    // 366.67 GBP, 183.33 units at 2; at 2.20 and 1.50 they are worth 605 USD.
    Series ftse = series(QStringLiteral("^FTSE"), {{day(2024, 1, 2), 2}, {day(2024, 1, 4), 2.2}});
    ftse.currency = QStringLiteral("GBP");
    const Chart b = build(trades, threeCurrencies(), day(2024, 1, 1), day(2024, 1, 4), QStringLiteral("^FTSE"), ftse,
                          kUs, fx.context);
    QCOMPARE(b.benchmark.size(), 2); // its own closes and the trade day
    QCOMPARE(QString::number(b.benchmark.first().y(), 'f', 2), QStringLiteral("440.00"));
    QCOMPARE(QString::number(b.benchmark.last().y(), 'f', 2), QStringLiteral("605.00"));
}

void TestValueChartData::oneCurrencyOrNoBaseConvertsNothing_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one currency, a base")
        << "USD" << QStringList{"IBM"} << QStringList{"2024-01-02 200", "2024-01-03 200", "2024-01-04 200"};
    QTest::newRow("one currency, another base")
        << "EUR" << QStringList{"VOD.L"} << QStringList{"2024-01-02 200", "2024-01-03 200", "2024-01-04 200"};
    QTest::newRow("two currencies, no base")
        << "" << QStringList{"VOD.L", "IBM"} << QStringList{"2024-01-02 400", "2024-01-03 400", "2024-01-04 400"};
}

void TestValueChartData::oneCurrencyOrNoBaseConvertsNothing()
{
    QFETCH(QString, base);
    QFETCH(QStringList, symbols);
    QFETCH(QStringList, expected);
    QList<ValueHistory::Trade> trades;
    for (const QString &symbol : symbols)
        trades << ValueHistory::Trade{day(2024, 1, 2), symbol, symbol == QStringLiteral("IBM") ? 2.0 : 100.0, 200};
    Rates fx(base);
    const Chart c = build(trades, threeCurrencies(), day(2024, 1, 1), day(2024, 1, 4), {}, {}, kUs, fx.context);
    QCOMPARE(drawn(c), expected);
    QCOMPARE(c.valueName, QStringLiteral("Value"));
    QCOMPARE(c.notes, QStringList());
    QCOMPARE(c.missing, QStringList());
}

void TestValueChartData::oneHoldingKeepsItsOwnTrades()
{
    const QList<ValueHistory::Trade> trades{
        {day(2024, 1, 2), QStringLiteral("ABC"), 10, 1000},
        {day(2024, 1, 3), QStringLiteral("xyz"), 1, 5},
        {day(2024, 1, 4), QStringLiteral("XYZ"), 2, 10},
    };
    QCOMPARE(symbolsOf(trades), (QStringList{"ABC", "xyz"}));
    QCOMPARE(tradesOf(trades, QStringLiteral("XYZ")).size(), 2);
    QCOMPARE(tradesOf(trades, QString()).size(), 3);
}

void TestValueChartData::periodsEndToday_data()
{
    QTest::addColumn<Period>("period");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("from");
    const QDate first(2015, 7, 1);
    QTest::newRow("month") << Period::Month << "1 Month" << QDate(2024, 2, 29);
    QTest::newRow("six months") << Period::SixMonths << "6 Months" << QDate(2023, 9, 30);
    QTest::newRow("this year") << Period::ThisYear << "This Year" << QDate(2024, 1, 1);
    QTest::newRow("year") << Period::Year << "1 Year" << QDate(2023, 3, 31);
    QTest::newRow("five years") << Period::FiveYears << "5 Years" << QDate(2019, 3, 31);
    QTest::newRow("all") << Period::All << "All" << first;
}

void TestValueChartData::periodsEndToday()
{
    QFETCH(Period, period);
    QFETCH(QString, name);
    QFETCH(QDate, from);
    const QDate today(2024, 3, 31);
    QCOMPARE(periodName(period), name);
    QCOMPARE(periodRange(period, today, QDate(2015, 7, 1)), std::make_pair(from, today));
    QVERIFY(periods().contains(period));
    // Nothing bought yet: the whole history is today.
    if (period == Period::All)
        QCOMPARE(periodRange(period, today, QDate()), std::make_pair(today, today));
}

void TestValueChartData::ledgerRecordsBecomeTrades()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alpha.Sdt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ledgerLine({"ABC", "Purchase", "1/2/2024", "1,200", "10.00", "12,000.00"}));
    f.write(ledgerLine({"XYZ", "Purchase", "2024-01-01", "5", "20.00", ""}));
    f.write("\r\n");
    f.write(ledgerLine({"ABC", "Sell", "2/1/2024", "-200", "11.50", "-2,300.00"}));
    f.close();

    const LedgerTrades read = readTrades(path, kUs);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.skipped, QStringList());
    QStringList got;
    for (const ValueHistory::Trade &t : read.trades)
        got << QStringLiteral("%1 %2 %3 %4").arg(t.date.toString(Qt::ISODate), t.symbol).arg(t.quantity).arg(t.amount);
    // In date order; the extension left blank is worked out from quantity and price.
    QCOMPARE(got, (QStringList{"2024-01-01 XYZ 5 100", "2024-01-02 ABC 1200 12000", "2024-02-01 ABC -200 -2300"}));

    QCOMPARE(readTrades(dir.filePath(QStringLiteral("None.Sdt")), kUs).trades.size(), 0);
}

void TestValueChartData::unreadableLedgerRecordsAreNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alpha.Sdt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ledgerLine({"ABC", "Purchase", "13/45/2024", "10", "1.00", "10.00"}));
    f.write(ledgerLine({"ABC", "Gift", "1/3/2024", "10", "1.00", "10.00"}));
    f.write(ledgerLine({"ABC", "Purchase", "1/4/2024", "ten", "1.00", "10.00"}));
    f.write(ledgerLine({"ABC", "Purchase", "1/5/2024", "10", "1.00", "10.00"}));
    f.close();
    const LedgerTrades read = readTrades(path, kUs);
    QCOMPARE(read.trades.size(), 1);
    QCOMPARE(read.skipped,
             (QStringList{"line 1: '13/45/2024' is not a valid date", "line 2: 'Gift' is neither a purchase nor a sale",
                          "line 3: 'ten' is not a quantity"}));
}

void TestValueChartData::thinningKeepsPeaksAndEdges_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::newRow("many points") << 250000 << 800;
    QTest::newRow("some points") << 5000 << 300;
    QTest::newRow("fewer than the columns") << 100 << 300;
}

void TestValueChartData::thinningKeepsPeaksAndEdges()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points << QPointF(i, std::sin(i * 0.37) * 100 + i % 7);
    points[count / 3].setY(1000);  // a spike
    points[count / 2].setY(-1000); // a dip
    // The view shows the middle of the line, from a tenth to nine tenths.
    const double from = count / 10.0 + 0.5, to = count * 0.9 + 0.5;
    const QList<QPointF> out = downsample(points, from, to, columns);
    const qsizetype inView = qsizetype(std::floor(to)) - qsizetype(std::ceil(from)) + 1;
    QVERIFY2(out.size() <= std::min<qsizetype>(2 * columns + 2, inView + 2), qPrintable(QString::number(out.size())));
    QVERIFY(out.contains(points[count / 3]));
    QVERIFY(out.contains(points[count / 2]));
    // The line runs on past both edges, from the points just outside.
    QCOMPARE(out.first(), points[int(std::ceil(from)) - 1]);
    QCOMPARE(out.last(), points[int(std::floor(to)) + 1]);
    for (qsizetype i = 1; i < out.size(); ++i)
        QVERIFY(out[i - 1].x() < out[i].x());
    if (inView <= 2 * columns)
        QCOMPARE(out, points.mid(qsizetype(std::ceil(from)) - 1, inView + 2));
}

QTEST_MAIN(TestValueChartData)
#include "tst_valuechartdata.moc"
