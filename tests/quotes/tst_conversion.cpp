// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts in a holding's currency turned into the base currency through the euro rates,
// the note a converted cell carries, and the totals line made of them.
#include "quoteserver.h"

#include "platform/numbers.h"
#include "quotes/conversion.h"
#include "quotes/quotefetcher.h"
#include "quotes/symbolfacts.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Conversion;

// Lets QList<Holding> serve as a QTest data column in totals_data.
Q_DECLARE_METATYPE(QList<Conversion::Holding>)

class TestConversion : public QObject {
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void totals_data();
    void totals();
    void rateText_data();
    void rateText();
    void pricedListTotalsInTheBase_data();
    void pricedListTotalsInTheBase();
};

namespace {

// 1 EUR = 1.10 USD, 1 EUR = 0.85 GBP.
EuroRates::Table rates()
{
    // 1.10 dollars and 0.85 pounds per euro make one pound worth 1.10 / 0.85 = 1.2941 dollars, the
    // cross rate the pound notes below expect.
    return EuroRates::Table{QDate(2026, 12, 11), QStringLiteral("ECB"), {{"USD", 1.10}, {"GBP", 0.85}}};
}

EuroRates::Table withoutGbp()
{
    // Removing GBP from a copy of the full table exercises the missing-rate path while the dollar
    // rate stays the same.
    EuroRates::Table t = rates();
    t.perEuro.remove(QStringLiteral("GBP"));
    return t;
}

Holding holding(const char *symbol, double amount, const char *currency)
{
    return Holding{QLatin1String(symbol), amount, QLatin1String(currency)};
}

// AAPL 100 at 220.69 USD, VOD.L 1,000 at 72.14 GBp, SAP.DE 10 at 120.00 EUR.
QList<Holding> threeMarkets()
{
    // VOD.L's 721.40 is already in pounds, 1,000 at 72.14 pence, so these rows use GBP rather than
    // GBp.
    return {holding("AAPL", 22069.00, "USD"), holding("VOD.L", 721.40, "GBP"), holding("SAP.DE", 1200.00, "EUR")};
}

} // namespace

void TestConversion::convert_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("withGbp");
    QTest::addColumn<QString>("shown"); // the amount as a cell shows it
    QTest::addColumn<QString>("note");

    // 721.40 × 1.10 / 0.85 = 933.576..., shown as 933.58. The note gives the cross rate to four
    // places along with the rates' source and date.
    QTest::newRow("pounds into dollars") << 721.40 << "GBP"
                                         << "USD" << true << "933.58"
                                         << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    // Pence amounts are divided by 100 first, so 72,140 GBp converts like 721.40 GBP and the note
    // names GBP.
    QTest::newRow("pence into dollars") << 72140.0 << "GBp"
                                        << "USD" << true << "933.58"
                                        << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    QTest::newRow("pence, other spelling") << 72140.0 << "GBX"
                                           << "USD" << true << "933.58"
                                           << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    QTest::newRow("euros into dollars") << 1200.0 << "EUR"
                                        << "USD" << true << "1,320.00"
                                        << "1 EUR = 1.1000 USD, ECB 2026-12-11";
    // Going back uses 0.85 / 1.10 = 0.7727, and 933.58 × 0.85 / 1.10 comes out at 721.40 again.
    QTest::newRow("dollars into pounds") << 933.58 << "USD"
                                         << "GBP" << true << "721.40"
                                         << "1 USD = 0.7727 GBP, ECB 2026-12-11";
    QTest::newRow("dollars into euros") << 1320.0 << "USD"
                                        << "EUR" << true << "1,200.00"
                                        << "1 USD = 0.9091 EUR, ECB 2026-12-11";
    // Pence to pounds needs no rate, and loses no hundredth.
    QTest::newRow("pence into pounds") << 12345.0 << "GBp"
                                       << "GBP" << true << "123.45"
                                       << "100 GBp = 1 GBP";
    // 0.1 pence is 0.001 pounds, about 0.0013 dollars. It shows as 0.00 yet still carries the rate
    // note.
    QTest::newRow("a tenth of a penny") << 0.1 << "GBp"
                                        << "USD" << true << "0.00"
                                        << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    QTest::newRow("a negative amount") << -721.40 << "GBP"
                                       << "USD" << true << "-933.58"
                                       << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    // No conversion happens here, so the note is empty and the check expects converted to be
    // false.
    QTest::newRow("already in the base") << 22069.0 << "USD"
                                         << "USD" << true << "22,069.00"
                                         << "";
    QTest::newRow("no currency counts as the base") << 22069.0 << ""
                                                    << "USD" << true << "22,069.00"
                                                    << "";
    // An empty base turns conversion off entirely, passing the amount through with no note.
    QTest::newRow("no base: nothing converts") << 721.40 << "GBP"
                                               << "" << true << "721.40"
                                               << "";
    // A missing rate leaves the amount as priced, with a note beginning "No " that convert() reads
    // as the missing flag.
    QTest::newRow("no pound rate") << 721.40 << "GBP"
                                   << "USD" << false << "721.40"
                                   << "No GBP rate in the ECB rates of 2026-12-11: the amount is in GBP and left out "
                                      "of the total";
    // The currency reported missing is CHF, the base, even though the amount's own GBP rate is
    // present.
    QTest::newRow("no rate for the base") << 721.40 << "GBP"
                                          << "CHF" << true << "721.40"
                                          << "No CHF rate in the ECB rates of 2026-12-11: the amount is in GBP and "
                                             "left out of the total";
}

void TestConversion::convert()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(QString, base);
    QFETCH(bool, withGbp);
    QFETCH(QString, shown);
    QFETCH(QString, note);

    const Amount a = Conversion::convert(amount, currency, base, withGbp ? rates() : withoutGbp());
    QCOMPARE(GridText::format2n(a.value), shown);
    QCOMPARE(a.note, note);
    // converted holds only for a non-empty note that is not a missing-rate note, so same-currency
    // and no-base rows are neither converted nor missing.
    const bool missing = note.startsWith(QLatin1String("No "));
    QCOMPARE(a.missing, missing);
    QCOMPARE(a.converted, !note.isEmpty() && !missing);
}

void TestConversion::totals_data()
{
    QTest::addColumn<QList<Holding>>("holdings");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("withGbp");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("leftOut");

    // 22,069.00 + 933.58 + 1,320.00 = 24,322.58 USD.
    QTest::newRow("three markets in dollars") << threeMarkets() << "USD" << true << " Total: 24,322.58 USD"
                                              << "";
    // Leaving out the pound holding gives 22,069.00 + 1,320.00 = 23,389.00. The line counts the
    // holdings left out and leftOut names them.
    QTest::newRow("no pound rate") << threeMarkets() << "USD" << false
                                   << " Total: 23,389.00 USD (1 holding without a GBP rate)"
                                   << "Left out of the total: VOD.L (no GBP rate)";
    // 22,069 / 1.10 = 20,062.73 and 721.40 / 0.85 = 848.71, so with 1,200.00 the sum is 22,111.44
    // EUR.
    QTest::newRow("three markets in euros") << threeMarkets() << "EUR" << true << " Total: 22,111.44 EUR"
                                            << "";
    // Both missing currencies are named in one line joined by "or", and leftOut lists each holding
    // with its reason in holding order.
    QTest::newRow("two without rates") << QList<Holding>{holding("AAPL", 22069.00, "USD"),
                                                         holding("VOD.L", 721.40, "GBP"),
                                                         holding("7203.T", 250000, "JPY")}
                                       << "USD" << false
                                       << " Total: 22,069.00 USD (2 holdings without a GBP or JPY rate)"
                                       << "Left out of the total: VOD.L (no GBP rate), 7203.T (no JPY rate)";
    // Nothing foreign: the line is the one it always was.
    QTest::newRow("all in the base") << QList<Holding>{holding("AAPL", 22069.00, "USD"), holding("IBM", 1197.00, "USD"),
                                                       holding("OLD", 10.00, "")}
                                     << "USD" << true << " Total: 23,276.00"
                                     << "";
    QTest::newRow("no base, one currency")
        << QList<Holding>{holding("VOD.L", 721.40, "GBP"), holding("BARC.L", 2000.00, "GBP")} << "" << true
        << " Total: 2,721.40"
        << "";
    // TSCO.L's 31,000 pence join VOD.L's 721.40 as 1,031.40 GBP. Each currency is summed on its
    // own, and the parts are listed in code order.
    QTest::newRow("no base, several currencies") << (threeMarkets() << holding("TSCO.L", 31000.00, "GBp")) << "" << true
                                                 << " Total: 1,200.00 EUR + 1,031.40 GBP + 22,069.00 USD"
                                                 << "";
    // An empty list gives a zero line with no currency code, even with a base set.
    QTest::newRow("no holdings") << QList<Holding>() << "USD" << true << " Total: 0.00"
                                 << "";
}

void TestConversion::totals()
{
    QFETCH(QList<Holding>, holdings);
    QFETCH(QString, base);
    QFETCH(bool, withGbp);
    QFETCH(QString, line);
    QFETCH(QString, leftOut);

    const Total t = total(holdings, base, withGbp ? rates() : withoutGbp());
    QCOMPARE(totalsText(t), line);
    QCOMPARE(leftOutText(t), leftOut);

    // The total is the sum of the converted cells as they are shown.
    if (!base.isEmpty()) {
        double shown = 0;
        for (const Holding &h : holdings) {
            const Amount a = Conversion::convert(h.amount, h.currency, base, withGbp ? rates() : withoutGbp());
            if (!a.missing)
                shown += GridText::StrToFloat(GridText::StripCommas(GridText::format2n(a.value)));
        }
        QCOMPARE(GridText::format2n(t.amount), GridText::format2n(shown));
    }
}

void TestConversion::rateText_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");

    // Rates at or above about one are expected to four decimal places, as with 1.2941 and
    // 164.2914.
    QTest::newRow("about one") << 1.10 / 0.85 << "1.2941";
    QTest::newRow("below one") << 0.85 / 1.10 << "0.7727";
    QTest::newRow("many units") << 186.75 / 1.1367 << "164.2914";
    // Smaller rates keep four significant digits instead, as with 0.006087 and 0.00005763, so a
    // small unit never prints as 0.0000.
    QTest::newRow("a small unit") << 1.1367 / 186.75 << "0.006087";
    QTest::newRow("a very small unit") << 1.0 / 17352.34 << "0.00005763";
}

void TestConversion::rateText()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(Conversion::rateText(rate), text);
}

namespace {

QuoteServer::Answer chart(const char *symbol, const char *currency, const char *price)
{
    // Builds a one-result chart body naming the currency, symbol, a fixed market time and the
    // price, served as JSON.
    QuoteServer::Answer a =
        page(QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"") + currency + "\",\"symbol\":\"" + symbol
             + "\",\"regularMarketTime\":1765468800,\"regularMarketPrice\":" + price + "}}],\"error\":null}}");
    a.contentType = "application/json";
    return a;
}

} // namespace

void TestConversion::pricedListTotalsInTheBase_data()
{
    QTest::addColumn<QByteArray>("ratesLines");
    QTest::addColumn<QStringList>("cells"); // Ext. Amt. in USD, or as priced when no rate
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("line");

    const QString note = QStringLiteral("1 GBP = 1.2941 USD, ECB 2026-12-11");
    QTest::newRow("every rate") << QByteArray("<Cube currency='USD' rate='1.10'/><Cube currency='GBP' rate='0.85'/>")
                                << QStringList{"22,069.00", "933.58", "1,320.00"}
                                << QStringList{"", note, "1 EUR = 1.1000 USD, ECB 2026-12-11"}
                                << " Total: 24,322.58 USD";
    // A rate of 0 in the file must act as no GBP rate, giving the same note and total as a missing
    // entry.
    QTest::newRow("no pound rate") << QByteArray("<Cube currency='USD' rate='1.10'/><Cube currency='GBP' rate='0'/>")
                                   << QStringList{"22,069.00", "721.40", "1,320.00"}
                                   << QStringList{"",
                                                  "No GBP rate in the ECB rates of 2026-12-11: the amount is in GBP "
                                                  "and left out of the total",
                                                  "1 EUR = 1.1000 USD, ECB 2026-12-11"}
                                   << " Total: 23,389.00 USD (1 holding without a GBP rate)";
}

// From a source's answers and the ECB's file, both from a local stand-in, to the totals line:
// AAPL in dollars, VOD.L in pence, SAP.DE in euros, totalled in dollars.
void TestConversion::pricedListTotalsInTheBase()
{
    QFETCH(QByteArray, ratesLines);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, notes);
    QFETCH(QString, line);

    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer(QStringLiteral("AAPL"), chart("AAPL", "USD", "220.69"));
    server.setAnswer(QStringLiteral("VOD.L"), chart("VOD.L", "GBp", "72.14"));
    server.setAnswer(QStringLiteral("SAP.DE"), chart("SAP.DE", "EUR", "120.00"));
    // The same server answers the rates file request, wrapping the row's Cube lines in one dated
    // Cube.
    server.setAnswer(QStringLiteral("eurofxref-daily.xml"),
                     page("<?xml version='1.0' encoding='UTF-8'?><gesmes:Envelope "
                          "xmlns:gesmes='http://www.gesmes.org/xml/2002-08-01' "
                          "xmlns='http://www.ecb.int/vocabulary/2002-08-01/eurofxref'><Cube><Cube time='2026-12-11'>"
                          + ratesLines + "</Cube></Cube></gesmes:Envelope>"));
    // The rates cache and the symbol facts file both live in this fresh directory, so the test
    // starts with neither.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QuoteFetcher quotes;
    QuoteSources::Source yahoo =
        QuoteSources::withService(QuoteSources::builtIn(QStringLiteral("yahoo")), server.service());
    // With no gap between requests, the three single-symbol fetches run without waiting.
    yahoo.minGapMs = 0;
    yahoo.batch = QuoteSources::Batch(); // the one-symbol answer names each symbol's currency
    quotes.setSource(yahoo);
    const QStringList symbols{"AAPL", "VOD.L", "SAP.DE"};
    const QStringList quantities{"100", "1,000", "10"};
    QSignalSpy priced(&quotes, &QuoteFetcher::finished);
    QVERIFY(quotes.start(symbols));
    // The 20-second wait is only a ceiling; the finished signal normally arrives well before it.
    QVERIFY(priced.wait(20000));

    EuroRatesFetch rates;
    rates.setAddress(server.service() + QStringLiteral("/stats/eurofxref/eurofxref-daily.xml"));
    rates.setCacheFile(dir.filePath(EuroRates::cacheFileName()));
    QSignalSpy fetched(&rates, &EuroRatesFetch::finished);
    QVERIFY(rates.start());
    QVERIFY(fetched.wait(20000));

    SymbolFacts facts(dir.filePath(SymbolFacts::fileName()));
    QVERIFY(facts.load());
    QList<Holding> holdings;
    for (int i = 0; i < symbols.size(); ++i) {
        const QuoteSources::Answer &answer = quotes.results().at(i).answer;
        QVERIFY2(!answer.priceText.isEmpty(), qPrintable(quotes.results().at(i).failure));
        // merge records the answer's currency for each symbol, and this test requires it to return
        // empty text.
        QCOMPARE(facts.merge(symbols[i], {answer.currency, answer.name, {}, yahoo.id}), QString());
        // The extended amount is price times quantity, rounded to the cent through its shown text
        // as a grid cell holds it.
        const double extended = GridText::StrToFloat(GridText::StripCommas(GridText::format2n(
            GridText::StrToFloat(answer.priceText) * GridText::StrToFloat(GridText::StripCommas(quantities[i])))));
        holdings << Holding{symbols[i], extended, facts.currency(symbols[i])};
    }
    // The 72.14 pence quote must yield 721.40 for 1,000 shares, so the amount reaching conversion
    // is in pounds, not 72,140.
    QCOMPARE(holdings[1].amount, 721.40); // 1,000 at 72.14 GBp, in pounds

    QStringList shownCells, shownNotes;
    for (const Holding &h : std::as_const(holdings)) {
        // Each holding is converted with the table just fetched, so the expected notes carry that
        // file's date.
        const Amount a = Conversion::convert(h.amount, h.currency, QStringLiteral("USD"), rates.table());
        shownCells << GridText::format2n(a.value);
        shownNotes << a.note;
    }
    QCOMPARE(shownCells, cells);
    QCOMPARE(shownNotes, notes);
    // The total from the same fetched table must match the row's line, including the left-out
    // count when the pound rate is 0.
    QCOMPARE(totalsText(total(holdings, QStringLiteral("USD"), rates.table())), line);
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
