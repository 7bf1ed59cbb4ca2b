// SPDX-License-Identifier: GPL-3.0-or-later
// The Performance figures of a list held in two currencies: each holding's row in its own
// currency, the totals in the base currency with every flow at the rate of its own day, the
// rate each flow was converted at, and what is said when the history has no rates.
#include "recordingcanvas.h"
#include "support/files.h"
#include "support/grids.h"

#include "costavg/averagecost.h"
#include "lists/gridtext.h"
#include "quotes/pricehistory.h"
#include "quotes/valuation.h"
#include "reports/performancetable.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace PerformanceTable;

namespace {

QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

const QDate kToday = day("2026-12-11");

// AAA in dollars: 10 bought at 10.00 on 15 March 2024, now 12.00. VOD.L in pounds: 50 at
// 1.00 on 15 March and 50 at 1.00 on 18 June 2024, now 1.10.
struct ListFiles {
    QTemporaryDir dir;
    std::unique_ptr<GridModel> grid =
        gridOf(9, {{"AAA", "AAA Inc", "", "10", "12.00"}, {"VOD.L", "Vodafone", "", "100", "1.10"}});
    QString ledger = dir.filePath(QStringLiteral("World.Sdt"));
    QString history = dir.filePath(PriceHistory::fileName());
    Valuation::Money money;

    ListFiles()
    {
        const auto record = [](const char *symbol, const char *date, const char *quantity, const char *price,
                               const char *extension) {
            return QStringLiteral("%1|@|Purchase|@|%2|@|%3|@|%4|@|%5\r\n")
                .arg(QLatin1String(symbol), CostAverage::formatDate(day(date)), QLatin1String(quantity),
                     QLatin1String(price), QLatin1String(extension))
                .toUtf8();
        };
        writeBytes(ledger, record("AAA", "2024-03-15", "10", "10.00", "100.00")
                               + record("VOD.L", "2024-03-15", "50", "1.00", "50.00")
                               + record("VOD.L", "2024-06-18", "50", "1.00", "50.00"));
        money.base = QStringLiteral("USD");
        money.rates.date = kToday;
        money.rates.source = QStringLiteral("ECB");
        money.rates.perEuro = {{QStringLiteral("USD"), 1.05}, {QStringLiteral("GBP"), 0.875}}; // 1 GBP = 1.20 USD
        money.setCurrency(QStringLiteral("AAA"), QStringLiteral("USD"));
        money.setCurrency(QStringLiteral("VOD.L"), QStringLiteral("GBP"));
    }
    // 1 GBP = 1.2941 USD on 15 March, 1.5000 USD from 17 June.
    bool storeRates(const QStringList &days)
    {
        PriceHistory::Store store;
        if (!store.open(history))
            return false;
        const QMap<QString, QMap<QString, double>> rates{
            {QStringLiteral("2024-03-15"), {{QStringLiteral("USD"), 1.10}, {QStringLiteral("GBP"), 0.85}}},
            {QStringLiteral("2024-06-17"), {{QStringLiteral("USD"), 1.20}, {QStringLiteral("GBP"), 0.80}}}};
        for (const QString &d : days)
            if (!store.storeRates(QDate::fromString(d, Qt::ISODate), rates.value(d)))
                return false;
        return true;
    }
    Figures gather(const Performance::Period &period = Performance::allTime(kToday)) const
    {
        return PerformanceTable::gather(*grid, ledger, QString(), period, kToday, QLocale(), &money, history);
    }
};

QStringList column(const FlowTable &table, int c)
{
    QStringList out;
    for (const QStringList &row : table.rows)
        out << row.value(c);
    return out;
}

} // namespace

class TestPerformanceCurrencies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void totalsAtTheRateOfEachDay_data();
    void totalsAtTheRateOfEachDay();
    void withoutABaseNothingConverts();
    void currencyWithoutAnyRateIsLeftOut();
    void exportAndReportNameTheTotalsCurrency();
    void timeWeightedTotalInTheBase();
};

void TestPerformanceCurrencies::totalsAtTheRateOfEachDay_data()
{
    QTest::addColumn<QStringList>("stored"); // days with rates in the history
    QTest::addColumn<QStringList>("total");  // Invested, Value, Unrealised, ..., Total Return
    QTest::addColumn<QStringList>("rates");  // of the total's flows, in date order
    QTest::addColumn<QString>("said");       // in the line under the table

    const QString today = QStringLiteral("1 GBP = 1.2000 USD, today's rate (ECB 2026-12-11)");
    // 50 GBP at 1.2941 = 64.71 and 50 at 1.5 = 75.00 put in; 110 GBP at 1.20 = 132.00 today.
    QTest::newRow("rates of both days stored")
        << QStringList{"2024-03-15", "2024-06-17"}
        << QStringList{"239.71", "252.00", "12.29", "0.00", "0.00", "0.00", "12.29"}
        << QStringList{"", "1 GBP = 1.2941 USD, ECB 2024-03-15", "1 GBP = 1.5000 USD, ECB 2024-06-17", "", today}
        << "Totals in USD: each amount at the ECB rate of its day (stored from 2024-03-15 to 2024-06-17), the value "
           "today at today's rate (ECB 2026-12-11).";
    // The first purchase comes before the history: today's rate, 60.00, and it is said.
    QTest::newRow("history from a later day")
        << QStringList{"2024-06-17"} << QStringList{"235.00", "252.00", "17.00", "0.00", "0.00", "0.00", "17.00"}
        << QStringList{"", today, "1 GBP = 1.5000 USD, ECB 2024-06-17", "", today}
        << "Days before 2024-06-17 are at today's rate.";
    // Every flow at today's rate: 19.71 more than at the rates of their days.
    QTest::newRow("no rates stored") << QStringList{}
                                     << QStringList{"220.00", "252.00", "32.00", "0.00", "0.00", "0.00", "32.00"}
                                     << QStringList{"", today, today, "", today}
                                     << "Totals in USD, each amount at today's rate (ECB 2026-12-11): the price "
                                        "history holds no rates of past days.";
}

void TestPerformanceCurrencies::totalsAtTheRateOfEachDay()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, total);
    QFETCH(QStringList, rates);
    QFETCH(QString, said);

    ListFiles files;
    QVERIFY(files.storeRates(stored));
    const Figures f = files.gather();

    // Each holding in its own currency, as before.
    QCOMPARE(rowTexts(f.list.holdings[0]).mid(0, 3), (QStringList{"AAA", "100.00", "120.00"}));
    QCOMPARE(rowTexts(f.list.holdings[1]).mid(0, 3), (QStringList{"VOD.L", "100.00", "110.00"}));
    QCOMPARE(rowTexts(f.list.holdings[1]).at(kCurrency), QStringLiteral("GBP"));
    QCOMPARE(rowTexts(f.list.holdings[0]).at(kCurrency), QStringLiteral("USD"));
    QCOMPARE(totalsCurrency(f), QStringLiteral("USD"));
    QCOMPARE(totalTexts(f.list.total).mid(kInvested, 7), total);
    QVERIFY2(f.conversion.contains(said), qPrintable(f.conversion));

    const FlowTable flows = PerformanceTable::flows(f.list.total);
    QVERIFY(flows.rates);
    QCOMPARE(column(flows, 1),
             (QStringList{"AAA Purchase 10 @ 10.00", "VOD.L Purchase 50 @ 1.00", "VOD.L Purchase 50 @ 1.00",
                          "AAA Value on 2026-12-11", "VOD.L Value on 2026-12-11"}));
    QCOMPARE(column(flows, 3), rates);
    // The sum of the flows shown is the total return, and the annual return solves them.
    QCOMPARE(flows.sum, total.last());
    QCOMPARE(flows.discounted, QStringLiteral("0.00"));
    QCOMPARE(flows.rate, percent(f.list.total.annual));
}

void TestPerformanceCurrencies::withoutABaseNothingConverts()
{
    ListFiles files;
    QVERIFY(files.storeRates({"2024-03-15", "2024-06-17"}));
    files.money.base.clear();
    const Figures f = files.gather();
    QCOMPARE(totalsCurrency(f), kNotConverted);
    // As the totals always were: the amounts added as they stand.
    QCOMPARE(totalTexts(f.list.total).mid(kInvested, 2), (QStringList{"200.00", "230.00"}));
    QVERIFY2(f.conversion.startsWith(QStringLiteral("The holdings are in GBP, USD: the totals add their amounts "
                                                    "unconverted.")),
             qPrintable(f.conversion));
    QVERIFY(!PerformanceTable::flows(f.list.total).rates);

    // A list in the base alone shows and says nothing new.
    files.money.base = QStringLiteral("USD");
    files.money.setCurrency(QStringLiteral("VOD.L"), QStringLiteral("USD"));
    const Figures one = files.gather();
    QVERIFY(!one.several);
    QCOMPARE(totalsCurrency(one), QString());
    QCOMPARE(one.conversion, QString());
    QCOMPARE(totalTexts(one.list.total).mid(kInvested, 2), (QStringList{"200.00", "230.00"}));
}

void TestPerformanceCurrencies::currencyWithoutAnyRateIsLeftOut()
{
    ListFiles files;
    QVERIFY(files.storeRates({"2024-03-15", "2024-06-17"}));
    files.money.setCurrency(QStringLiteral("VOD.L"), QStringLiteral("JPY"));
    const Figures f = files.gather();
    // Never added as if it were dollars, never counted as 0: left out, and named.
    QCOMPARE(totalTexts(f.list.total).mid(kInvested, 2), (QStringList{"100.00", "120.00"}));
    QVERIFY2(f.conversion.contains(QStringLiteral("Left out of the totals: VOD.L (no JPY rate).")),
             qPrintable(f.conversion));
    QCOMPARE(rowTexts(f.list.holdings[1]).mid(1, 2), (QStringList{"100.00", "110.00"}));
}

void TestPerformanceCurrencies::exportAndReportNameTheTotalsCurrency()
{
    ListFiles files;
    QVERIFY(files.storeRates({"2024-03-15", "2024-06-17"}));
    const Figures f = files.gather();
    const QList<QByteArray> lines = toCsv(f.list, totalsCurrency(f)).split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].endsWith(",Annual Return (%),Currency\r"), lines[0].constData());
    QVERIFY2(lines[1].startsWith("AAA,100.00,120.00,") && lines[1].endsWith(",USD\r"), lines[1].constData());
    QVERIFY2(lines[2].startsWith("VOD.L,100.00,110.00,") && lines[2].endsWith(",GBP\r"), lines[2].constData());
    QVERIFY2(lines[3].startsWith("Total,239.71,252.00,12.29,") && lines[3].endsWith(",USD\r"), lines[3].constData());

    RecordingCanvas canvas;
    QVERIFY(print(canvas, f.list, Performance::allTime(kToday), QDateTime(kToday, QTime(9, 0)), totalsCurrency(f)));
    QCOMPARE(canvas.title, QStringLiteral("Performance Report: All time (totals in USD)"));
    const QStringList rows = canvas.rows(1);
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[2].startsWith(QStringLiteral("120:Total | 600:    239.71 |")), qPrintable(rows[2]));
}

void TestPerformanceCurrencies::timeWeightedTotalInTheBase()
{
    // VOD.L alone, its close flat at 1.00 GBP while the pound went from 1.2941 to 1.5 USD:
    // nothing in pounds, 1.5 / 1.2941 - 1 = 15.91 % in dollars.
    ListFiles files;
    QVERIFY(files.storeRates({"2024-03-15", "2024-06-17"}));
    files.grid = gridOf(9, {{"VOD.L", "Vodafone", "", "50", "1.00"}});
    writeBytes(files.ledger, QStringLiteral("VOD.L|@|Purchase|@|%1|@|50|@|1.00|@|50.00\r\n")
                                 .arg(CostAverage::formatDate(day("2024-03-15")))
                                 .toUtf8());
    {
        PriceHistory::Store store;
        QVERIFY(store.open(files.history));
        PriceHistory::Series vod{QStringLiteral("VOD.L"), QStringLiteral("GBP"), {}, {}, {}};
        vod.closes = {{day("2024-03-15"), 1.0}, {day("2024-06-17"), 1.0}};
        QVERIFY(store.store(vod));
    }
    const Performance::Period period = Performance::between(day("2024-03-15"), day("2024-06-17"));
    Figures f = files.gather(period);
    addTimeWeighted(f, files.ledger, files.history, period, kToday);
    QCOMPARE(timeWeightedText(f.timeWeighted.value(0)), QStringLiteral("0.00 %"));
    QCOMPARE(timeWeightedText(f.timeWeighted.value(1)), QStringLiteral("15.91 %"));
    // The annual return of the total is in dollars too: 50 GBP paid 64.71, worth 75.00.
    QCOMPARE(totalTexts(f.list.total).mid(kInvested, 2), (QStringList{"64.71", "75.00"}));
}

QTEST_GUILESS_MAIN(TestPerformanceCurrencies)
#include "tst_performancecurrencies.moc"
