// SPDX-License-Identifier: GPL-3.0-or-later
// Rates of past days: the last stored rate on or before a day, named with the day it is for;
// today's table for days before the stored ones, said so; minor units in hundredths; and a
// currency no table knows named, never converted.
#include "quotes/dayrates.h"
#include "quotes/pricehistory.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test builds DayRates from a store holding two stored days plus today's table, then checks
// the factor, the day used, the source, the note and whether it fell back.
class TestDayRates : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rateOfADay_data();
    void rateOfADay();
    void convertsAtTheRateOfTheDay_data();
    void convertsAtTheRateOfTheDay();
    void currencyWithoutAnyRateIsNamed_data();
    void currencyWithoutAnyRateIsNamed();
    void withoutHistoryTodaysTableServes();
    void storedSpanAndLoadedOnce();

private:
    // Both are created in init and deleted in cleanup, the store first while its directory still
    // exists.
    QTemporaryDir *m_dir = nullptr;
    PriceHistory::Store *m_store = nullptr;
};

namespace {

// A malformed string gives an invalid QDate.
QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

EuroRates::Table todays()
{
    EuroRates::Table t;
    t.date = day("2026-12-11");
    t.source = QStringLiteral("ECB");
    t.perEuro = {{QStringLiteral("USD"), 1.05}, {QStringLiteral("GBP"), 0.875}, {QStringLiteral("CHF"), 0.94}};
    return t;
}

// GBp is the minor unit of a stored currency, CHF appears only in today's table, and JPY appears
// in no table at all.
const QStringList kCurrencies{QStringLiteral("USD"), QStringLiteral("GBp"), QStringLiteral("JPY"),
                              QStringLiteral("CHF")};

} // namespace

void TestDayRates::init()
{
    m_dir = new QTemporaryDir;
    m_store = new PriceHistory::Store;
    QVERIFY(m_store->open(m_dir->filePath(PriceHistory::fileName())));
    // Two ECB days with a week-end between; CHF is never stored, JPY is in no table at all.
    QVERIFY(m_store->storeRates(day("2024-03-15"), {{QStringLiteral("USD"), 1.10}, {QStringLiteral("GBP"), 0.85}}));
    // 1 GBP = 1.20 / 0.80 = 1.5000 USD on this day.
    QVERIFY(m_store->storeRates(day("2024-03-20"), {{QStringLiteral("USD"), 1.20}, {QStringLiteral("GBP"), 0.80}}));
}

void TestDayRates::cleanup()
{
    delete m_store;
    m_store = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestDayRates::rateOfADay_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QDate>("used");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("fellBack");

    QTest::newRow("on a stored day") << "GBP"
                                     << "USD" << day("2024-03-15") << 1.10 / 0.85 << day("2024-03-15") << "ECB"
                                     << "1 GBP = 1.2941 USD, ECB 2024-03-15" << false;
    // The 18th falls between the stored days, so the 15th's rate is used and the 20th is never
    // looked ahead to.
    QTest::newRow("between stored days: the last before")
        << "GBP"
        << "USD" << day("2024-03-18") << 1.10 / 0.85 << day("2024-03-15") << "ECB"
        << "1 GBP = 1.2941 USD, ECB 2024-03-15" << false;
    QTest::newRow("after the last stored day")
        << "GBP"
        << "USD" << day("2025-06-02") << 1.20 / 0.80 << day("2024-03-20") << "ECB"
        << "1 GBP = 1.5000 USD, ECB 2024-03-20" << false;
    // A day after today's table takes today's rate, not the last stored day's, and it counts as
    // that day's own rate, not a fallback.
    QTest::newRow("on or after today's table: today's, as that day's")
        << "GBP"
        << "USD" << day("2026-12-12") << 1.05 / 0.875 << day("2026-12-11") << "ECB"
        << "1 GBP = 1.2000 USD, ECB 2026-12-11" << false;
    // A day before the first stored one takes today's rate. Both the source and the note say so,
    // and fellBack turns true.
    QTest::newRow("before every stored day: today's")
        << "GBP"
        << "USD" << day("2024-03-14") << 1.05 / 0.875 << day("2026-12-11") << "ECB, today's rate"
        << "1 GBP = 1.2000 USD, today's rate (ECB 2026-12-11)" << true;
    // Into the euro the factor is just 1 / 0.85 = 1.1765.
    QTest::newRow("into the euro") << "GBP"
                                   << "EUR" << day("2024-03-18") << 1 / 0.85 << day("2024-03-15") << "ECB"
                                   << "1 GBP = 1.1765 EUR, ECB 2024-03-15" << false;
    // The factor is for pence, divided by 100, while the note still names the main unit GBP.
    QTest::newRow("pence in hundredths") << "GBp"
                                         << "USD" << day("2024-03-18") << 1.10 / 0.85 / 100 << day("2024-03-15")
                                         << "ECB"
                                         << "1 GBP = 1.2941 USD, ECB 2024-03-15" << false;
    // CHF was never stored, so even a day within the stored span falls back to today's 1.05 /
    // 0.94.
    QTest::newRow("a currency stored on no day: today's")
        << "CHF"
        << "USD" << day("2024-03-18") << 1.05 / 0.94 << day("2026-12-11") << "ECB, today's rate"
        << "1 CHF = 1.1170 USD, today's rate (ECB 2026-12-11)" << true;
}

void TestDayRates::rateOfADay()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDate, on);
    QFETCH(double, factor);
    QFETCH(QDate, used);
    QFETCH(QString, source);
    QFETCH(QString, note);
    QFETCH(bool, fellBack);

    // fellBack is false before any rate is asked, so only the lookups set it.
    const DayRates rates(m_store, kCurrencies, todays());
    QVERIFY(!rates.fellBack());
    const Conversion::Rate r = rates.rate(from, to, on);
    QVERIFY(r.found);
    // The factor is checked to within 1e-12, and all 17 digits are printed if it misses.
    QVERIFY2(std::abs(double(r.factor) - factor) < 1e-12, qPrintable(QString::number(double(r.factor), 'g', 17)));
    QCOMPARE(r.date, used);
    QCOMPARE(r.source, source);
    QCOMPARE(DayRates::noteOf(r), note);
    QCOMPARE(rates.fellBack(), fellBack);
}

void TestDayRates::convertsAtTheRateOfTheDay_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("note");

    // 721.40 GBP at 1.10 / 0.85 = 933.576..., at 1.5 = 1,082.10, at 1.2 = 865.68.
    QTest::newRow("pounds, between stored days")
        << 721.40 << "GBP"
        << "USD" << day("2024-03-18") << 933.58 << "1 GBP = 1.2941 USD, ECB 2024-03-15";
    // 72,140 pence are 721.40 GBP, so this row gives the same 933.58 as the row above.
    QTest::newRow("pence, same day") << 72140.0 << "GBp"
                                     << "USD" << day("2024-03-18") << 933.58 << "1 GBP = 1.2941 USD, ECB 2024-03-15";
    QTest::newRow("pence, a later day") << 72140.0 << "GBp"
                                        << "USD" << day("2024-04-02") << 1082.10
                                        << "1 GBP = 1.5000 USD, ECB 2024-03-20";
    // Before the first stored day today's 1.2000 applies: 721.40 × 1.2 = 865.68.
    QTest::newRow("pence, before the history")
        << 72140.0 << "GBp"
        << "USD" << day("2023-01-02") << 865.68 << "1 GBP = 1.2000 USD, today's rate (ECB 2026-12-11)";
    // The 21st uses the 20th: 1 USD = 0.80 / 1.20 = 0.6667 GBP, and 1,200 × 0.6667 = 800.00.
    QTest::newRow("dollars into pounds") << 1200.0 << "USD"
                                         << "GBP" << day("2024-03-21") << 800.0 << "1 USD = 0.6667 GBP, ECB 2024-03-20";
    // Pence to pounds is a fixed division by 100, and the note says so instead of naming a rate.
    QTest::newRow("pence into pounds: no rate") << 72140.0 << "GBp"
                                                << "GBP" << day("2024-03-18") << 721.40 << "100 GBp = 1 GBP";
}

void TestDayRates::convertsAtTheRateOfTheDay()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(QString, base);
    QFETCH(QDate, on);
    QFETCH(double, value);
    QFETCH(QString, note);

    const DayRates rates(m_store, kCurrencies, todays());
    const Conversion::Amount a = rates.convert(amount, currency, base, on);
    QVERIFY(a.converted);
    QVERIFY(!a.missing);
    // 933.58 is compared and not 933.576…, so convert returns the amount rounded to cents.
    QCOMPARE(a.value, value);
    QCOMPARE(a.note, note);
}

void TestDayRates::currencyWithoutAnyRateIsNamed_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("missing");

    QTest::newRow("the holding's") << "JPY"
                                   << "USD"
                                   << "JPY";
    // When the base has no rate, the base is what gets named, here JPY rather than GBp.
    QTest::newRow("the base's") << "GBp"
                                << "JPY"
                                << "JPY";
}

void TestDayRates::currencyWithoutAnyRateIsNamed()
{
    QFETCH(QString, currency);
    QFETCH(QString, base);
    QFETCH(QString, missing);

    const DayRates rates(m_store, kCurrencies, todays());
    const Conversion::Rate r = rates.rate(currency, base, day("2024-03-18"));
    QVERIFY(!r.found);
    QCOMPARE(r.missing, missing);

    const Conversion::Amount a = rates.convert(5000, currency, base, day("2024-03-18"));
    QVERIFY(a.missing);
    QVERIFY(!a.converted);
    QCOMPARE(a.value, 5000.0); // its own amount, never a 0
    QVERIFY2(a.note.contains(QStringLiteral("No %1 rate").arg(missing)), qPrintable(a.note));
    // The note names both the missing currency and the currency of the amount.
    QVERIFY2(a.note.contains(currency), qPrintable(a.note));
}

// An empty DayRates, a null store and a store never opened all report no stored span.
void TestDayRates::withoutHistoryTodaysTableServes()
{
    PriceHistory::Store closed;
    for (const DayRates &rates :
         {DayRates(), DayRates(nullptr, kCurrencies, todays()), DayRates(&closed, kCurrencies, todays())}) {
        QCOMPARE(rates.firstStored(), QDate());
        QCOMPARE(rates.lastStored(), QDate());
    }
    // Without history, today's table serves every day: 721.40 × 1.2 = 865.68, marked as a
    // fallback.
    const DayRates rates(&closed, kCurrencies, todays());
    const Conversion::Amount a = rates.convert(721.40, QStringLiteral("GBP"), QStringLiteral("USD"), day("2024-03-18"));
    QVERIFY(a.converted);
    QCOMPARE(a.value, 865.68);
    QCOMPARE(a.note, QStringLiteral("1 GBP = 1.2000 USD, today's rate (ECB 2026-12-11)"));
    QVERIFY(rates.fellBack());

    // With no table at all nothing is converted, and the missing rate is named.
    const Conversion::Amount none =
        DayRates().convert(10, QStringLiteral("GBP"), QStringLiteral("USD"), day("2024-03-18"));
    QVERIFY(none.missing);
    // With both currencies unknown, the holding's own GBP is the one named.
    QCOMPARE(none.rate.missing, QStringLiteral("GBP"));
}

void TestDayRates::storedSpanAndLoadedOnce()
{
    const DayRates rates(m_store, kCurrencies, todays());
    QCOMPARE(rates.firstStored(), day("2024-03-15"));
    QCOMPARE(rates.lastStored(), day("2024-03-20"));
    // Everything was read at construction: the file gone, the days still convert.
    m_store->close();
    // The 22nd still resolves to the 20th after the store is closed.
    QCOMPARE(rates.rate(QStringLiteral("GBP"), QStringLiteral("USD"), day("2024-03-22")).date, day("2024-03-20"));
    QVERIFY(!rates.fellBack());
}

// Nothing here needs widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestDayRates)
#include "tst_dayrates.moc"
