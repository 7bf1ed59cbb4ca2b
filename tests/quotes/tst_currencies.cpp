// SPDX-License-Identifier: GPL-3.0-or-later
// Holdings in several currencies priced by a retrieval: what the grid, the totals, the
// symbol facts and the cached rates hold afterwards, with a local service standing in for
// the quote source and for the euro rates.
#include "quoteserver.h"
#include "support/files.h"
#include "support/grids.h"

#include "app/globals.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "quotes/eurorates.h"
#include "quotes/listfigures.h"
#include "quotes/quoteretrieval.h"
#include "quotes/symbolfacts.h"
#include "quotes/valuation.h"
#include "transfer/quoteupdate.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Grid column of the extended amount. rowTexts(n).mid(4, 2) reads columns 4 and 5, the price and
// this amount, and column 7 holds the Difference.
constexpr int kExtAmt = 5;

// Builds the answer through page() and only changes its content type, so the status passed in
// still reaches the client.
QuoteServer::Answer json(const QByteArray &body, int status = 200)
{
    QuoteServer::Answer a = page(body, status);
    a.contentType = "application/json";
    return a;
}

// The single-symbol chart answer, which names the currency.
QuoteServer::Answer chart(const QByteArray &symbol, const QByteArray &price, const QByteArray &currency)
{
    // The market time is set ten minutes before now, in seconds since the epoch, so each chart
    // answer carries a recent time.
    const QByteArray secs = QByteArray::number(QDateTime::currentDateTime().addSecs(-600).toSecsSinceEpoch());
    return json("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"" + currency + "\",\"symbol\":\"" + symbol
                + "\",\"regularMarketTime\":" + secs + ",\"regularMarketPrice\":" + price + "}}],\"error\":null}}");
}

// Same as json() but typed as XML, which is what the rates answers use.
QuoteServer::Answer xml(const QByteArray &body, int status = 200)
{
    QuoteServer::Answer a = page(body, status);
    a.contentType = "text/xml";
    return a;
}

// Shaped as the ECB's daily file is, with the rates of one day.
QByteArray ecb(const QByteArray &rates, const QByteArray &date = "2026-12-11")
{
    // The Cube date given here is the date that later appears in every hint and in the rates
    // cache, as in "ECB 2026-12-11".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "\t<gesmes:subject>Reference rates</gesmes:subject>\n\t<Cube>\n\t\t<Cube time='"
           + date + "'>\n" + rates + "\t\t</Cube>\n\t</Cube>\n</gesmes:Envelope>\n";
}

QByteArray rate(const QByteArray &code, const QByteArray &value)
{
    // One line per currency, given per euro: rate("GBP", "0.85") means 1 EUR = 0.85 GBP.
    return "\t\t\t<Cube currency='" + code + "' rate='" + value + "'/>\n";
}

const QByteArray kRatesFile = "eurofxref-daily.xml"; // the last step of the rates' address
// 1 EUR = 1.10 USD = 0.85 GBP, so 1 GBP = 1.10 / 0.85 = 1.2941 USD and 1 EUR = 1.10 USD, the
// factors behind the converted amounts below.
const QByteArray kGoodRates = ecb(rate("USD", "1.10") + rate("GBP", "0.85"));

// Columns run symbol, name, cost price, shares, price, Ext. Amt. and Old Amt.; each starting Ext.
// Amt. equals its Old Amt., so any later Difference comes only from the new price or the rate.
const GridRows kThreeMarkets{{"AAPL", "Apple", "150.00", "100", "200.00", "20,000.00", "20,000.00"},
                             {"VOD.L", "Vodafone", "0.80", "1,000", "0.70", "700.00", "700.00"},
                             {"SAP.DE", "SAP", "200.00", "10", "240.00", "2,400.00", "2,400.00"}};

} // namespace

// Lets an Answer be a QTest data column and be read back with QFETCH in badInputIsNamedAndNotUsed.
Q_DECLARE_METATYPE(QuoteServer::Answer)

class TestCurrencies : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void threeMarketsTotalInTheBase();
    void missingRateLeavesTheHoldingOut();
    void badInputIsNamedAndNotUsed_data();
    void badInputIsNamedAndNotUsed();
    void factsOfAnotherRunStay();
    void oneCurrencyListSavesAsBefore_data();
    void oneCurrencyListSavesAsBefore();
    void updateLineNamesTheBase();
    void costAmountsConvertAtTodaysRate();

private:
    // The spy is attached before RetrieveQuotes, so a finished signal sent during the call is
    // still counted. The wait of up to 20 s happens only when nothing has arrived yet. Any count
    // other than exactly one returns a default Summary instead of reading a signal that never
    // came.
    Retrieval::Summary retrieve(QuoteRetrieval &quotes)
    {
        QSignalSpy finished(&quotes, &QuoteRetrieval::finished);
        quotes.RetrieveQuotes();
        if (finished.isEmpty())
            finished.wait(20000);
        if (finished.size() != 1)
            return Retrieval::Summary();
        return finished.last().at(0).value<Retrieval::Summary>();
    }
    QString folder() const { return m_folder->path(); }
    QString facts() const { return QDir(folder()).filePath(SymbolFacts::fileName()); }
    QString ratesCache() const { return QDir(folder()).filePath(EuroRates::cacheFileName()); }
    // Each call builds a new retrieval on the same grid, settings and folder, so a second one sees
    // the facts and rates the first left. Both the "yahoo" and the "ecb" service point at the one
    // local server, which tells the requests apart by their targets. Timer1 is stopped so that the
    // test starts each retrieval itself.
    std::unique_ptr<QuoteRetrieval> retrieval()
    {
        auto quotes = std::make_unique<QuoteRetrieval>(*m_grid, m_settings, nullptr);
        quotes->Timer1->stop();
        quotes->setServiceFor(QStringLiteral("yahoo"), m_server->service());
        quotes->setServiceFor(QStringLiteral("ecb"), m_server->service());
        quotes->setSettingsFolder(folder());
        return quotes;
    }
    // Counts the requests whose target ends in the rates file name; clearing m_server->seen starts
    // the count again.
    int ratesAsked() const
    {
        int n = 0;
        for (const QuoteServer::Seen &s : m_server->seen)
            n += s.target.endsWith(kRatesFile) ? 1 : 0;
        return n;
    }

    std::unique_ptr<QuoteServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<GridModel> m_grid;
    TGlobals m_settings;
};

// Every test starts from a new server, an empty folder and default settings with USD as the base.
// VOD.L is priced in GBp, so 72.14 arrives in pence.
void TestCurrencies::init()
{
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settings = TGlobals();
    m_settings.QuoteService.clear();
    m_settings.BaseCurrency = QStringLiteral("USD");
    m_grid = std::make_unique<GridModel>(9, 2);
    setRows(*m_grid, kThreeMarkets);
    m_server->setAnswer("AAPL", chart("AAPL", "220.69", "USD"));
    m_server->setAnswer("VOD.L", chart("VOD.L", "72.14", "GBp"));
    m_server->setAnswer("SAP.DE", chart("SAP.DE", "250.00", "EUR"));
    m_server->setAnswer(QString::fromLatin1(kRatesFile), xml(kGoodRates));
}

void TestCurrencies::cleanup()
{
    m_server.reset();
    m_grid.reset();
    m_folder.reset();
}

void TestCurrencies::threeMarketsTotalInTheBase()
{
    auto quotes = retrieval();
    const Retrieval::Summary summary = retrieve(*quotes);
    QCOMPARE(summary.priced.size(), 3);
    QCOMPARE(Retrieval::summaryText(summary), QStringLiteral("Priced 3 of 3 symbols."));

    // Prices stay in their own currencies (pence arrive as pounds), amounts are in dollars.
    QCOMPARE(m_grid->rowTexts(1).mid(4, 2), (QStringList{"220.69", "22,069.00"}));
    // 72.14 pence become 0.7214 GBP; 1,000 × 0.7214 = 721.40 GBP × 1.2941 = 933.576…, shown as
    // 933.58 USD.
    QCOMPARE(m_grid->rowTexts(2).mid(4, 2), (QStringList{"0.7214", "933.58"}));
    // 10 × 250.00 = 2,500.00 EUR × 1.10 = 2,750.00 USD.
    QCOMPARE(m_grid->rowTexts(3).mid(4, 2), (QStringList{"250.00", "2,750.00"}));
    // A holding already in the base currency gets no rate note.
    QCOMPARE(m_grid->cellData(kExtAmt, 1).hint, QString());
    QCOMPARE(m_grid->cellData(kExtAmt, 2).hint, QStringLiteral("1 GBP = 1.2941 USD, ECB 2026-12-11"));
    QCOMPARE(m_grid->cellData(kExtAmt, 3).hint, QStringLiteral("1 EUR = 1.1000 USD, ECB 2026-12-11"));
    // Difference against the Old Amt., both in dollars.
    QCOMPARE(m_grid->cell(7, 2), QStringLiteral("233.58"));

    const Valuation::Totals totals = Valuation::ShowTotals(*m_grid, 0, &quotes->money());
    // 22,069.00 + 933.58 + 2,750.00 = 25,752.58, labelled with the base currency.
    QCOMPARE(totals.label1, QStringLiteral(" Total: 25,752.58 USD"));
    QCOMPARE(totals.leftOut, QString());
    // The gain against the cost in dollars too: costs of 15,000.00 USD, 800.00 GBP
    // (1,035.29 USD) and 2,000.00 EUR (2,200.00 USD).
    const ListFigures::Figure gain = ListFigures::gainAgainstCost(*m_grid, &quotes->money());
    // The value is 25,752.58 and the cost is 15,000.00 + 1,035.29 + 2,200.00 = 18,235.29, so the
    // gain is 7,517.29, and 7,517.29 / 18,235.29 = 41.22 %.
    QCOMPARE(ListFigures::gainText(gain), QStringLiteral("Gain: +7,517.29 (+41.22 %)"));
    QCOMPARE(gain.leftOut, QStringList());

    // The rates were asked once, the currencies are known for the next run.
    QCOMPARE(ratesAsked(), 1);
    // The facts are read back through a separate object from the file on disk, and VOD.L is kept
    // under the main unit GBP, not GBp.
    SymbolFacts kept(facts());
    QVERIFY(kept.load());
    QCOMPARE(kept.currency(QStringLiteral("AAPL")), QStringLiteral("USD"));
    QCOMPARE(kept.currency(QStringLiteral("VOD.L")), QStringLiteral("GBP"));
    QCOMPARE(kept.currency(QStringLiteral("SAP.DE")), QStringLiteral("EUR"));
    // The cache keeps the table's own date and the per-euro figures as they were sent.
    const EuroRates::Read cached = EuroRates::readCache(ratesCache());
    QCOMPARE(cached.failure, QString());
    QCOMPARE(cached.table.date, QDate(2026, 12, 11));
    QCOMPARE(cached.table.rate(QStringLiteral("GBP")), std::optional<double>(0.85));

    // Known now, they go together to the address that takes several (which names no
    // currency); the rates are asked once again.
    m_server->seen.clear();
    // Only targets that start with the spark address are routed here, with AAPL and SAP.DE in one
    // answer. Everything else gets status 0; VOD.L's chart request still brings a price, as the
    // targets checked below show.
    const QByteArray secs = QByteArray::number(QDateTime::currentDateTime().addSecs(-600).toSecsSinceEpoch());
    m_server->route = [secs](const QuoteServer::Seen &seen) {
        QuoteServer::Answer notRouted;
        notRouted.status = 0;
        if (!seen.target.startsWith("/v8/finance/spark"))
            return notRouted;
        return json("{\"AAPL\":{\"close\":[220.69],\"timestamp\":[" + secs
                    + "]},\"SAP.DE\":{\"close\":[250.0],"
                      "\"timestamp\":["
                    + secs + "]}}");
    };
    QCOMPARE(retrieve(*quotes).priced.size(), 3);
    // The log was cleared above, so this count of 1 is the second run's own request for the rates.
    QCOMPARE(ratesAsked(), 1);
    QStringList asked;
    // The query strings are cut off and the list is sorted, so the check depends neither on
    // parameters nor on the order of the requests.
    for (const QuoteServer::Seen &seen : std::as_const(m_server->seen))
        asked << QString::fromLatin1(seen.target.split('?').first());
    asked.sort();
    QCOMPARE(asked,
             (QStringList{"/stats/eurofxref/eurofxref-daily.xml", "/v8/finance/chart/VOD.L", "/v8/finance/spark"}));
    // With the price still from the chart and the same rate, VOD.L's amount is unchanged.
    QCOMPARE(m_grid->cell(kExtAmt, 2), QStringLiteral("933.58"));
}

void TestCurrencies::missingRateLeavesTheHoldingOut()
{
    // This table has USD but no GBP, so EUR still converts while GBP cannot.
    m_server->setAnswer(QString::fromLatin1(kRatesFile), xml(ecb(rate("USD", "1.10") + rate("JPY", "160.0"))));
    QCOMPARE(retrieve(*retrieval()).priced.size(), 3);
    auto again = retrieval(); // the same folder: facts and rates as left
    const Valuation::Totals totals = Valuation::ShowTotals(*m_grid, 0, &again->money());

    // VOD.L keeps its amount in pounds, says so, and is named as left out.
    QCOMPARE(m_grid->cell(kExtAmt, 2), QStringLiteral("721.40"));
    QVERIFY2(m_grid->cellData(kExtAmt, 2).hint.startsWith(QStringLiteral("No GBP rate")),
             qPrintable(m_grid->cellData(kExtAmt, 2).hint));
    // Only the dollar and euro holdings count: 22,069.00 + 2,750.00 = 24,819.00.
    QCOMPARE(totals.label1, QStringLiteral(" Total: 24,819.00 USD (1 holding without a GBP rate)"));
    QCOMPARE(totals.leftOut, QStringLiteral("Left out of the total: VOD.L (no GBP rate)"));
    QCOMPARE(ListFigures::gainAgainstCost(*m_grid, &again->money()).leftOut, QStringList{"VOD.L (no GBP rate)"});
    // Even without the money object, the list total leaves VOD.L's 721.40 out.
    QCOMPARE(ListFigures::listTotal(*m_grid), 24819.0);
}

void TestCurrencies::badInputIsNamedAndNotUsed_data()
{
    // Each row varies the rates answer and VOD.L's reported currency, then checks the word the
    // summary names and the amount VOD.L ends with.
    QTest::addColumn<QuoteServer::Answer>("rates");
    QTest::addColumn<QByteArray>("vodCurrency");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("vodAmount"); // Ext. Amt. of 1,000 VOD.L at 0.7214
    QTest::addColumn<bool>("cacheKept");    // the rates file as it was before

    // The rates kept from an earlier day: 1 EUR = 1.00 USD = 0.80 GBP, so 1 GBP = 1.25 USD.
    QTest::newRow("rates not XML") << xml("<html><body>Service unavailable") << QByteArray("GBp")
                                   << "The exchange rates were not updated"
                                   << "901.75" << true;
    // With the same earlier cache as the row above, a 503 also leaves VOD.L at 721.40 × 1.00 /
    // 0.80 = 901.75.
    QTest::newRow("rates refused") << xml("busy", 503) << QByteArray("GBp") << "The exchange rates were not updated"
                                   << "901.75" << true;
    // A zero rate, like the negative one below, is not used. VOD.L then stays at 721.40 in pounds
    // and the summary names GBP. A false cacheKept only skips the cache comparison; it does not
    // require a change.
    QTest::newRow("rate of 0") << xml(ecb(rate("USD", "1.10") + rate("GBP", "0"))) << QByteArray("GBp") << "GBP"
                               << "721.40" << false;
    QTest::newRow("negative rate") << xml(ecb(rate("USD", "1.10") + rate("GBP", "-0.85"))) << QByteArray("GBp") << "GBP"
                                   << "721.40" << false;
    // An unknown code is not taken: the price stays as sent (no pence made pounds), and
    // VOD.L, with no currency, counts as the base.
    QTest::newRow("unknown currency") << xml(kGoodRates) << QByteArray("G$P") << "G$P"
                                      << "72,140.00" << false;
}

void TestCurrencies::badInputIsNamedAndNotUsed()
{
    QFETCH(QuoteServer::Answer, rates);
    QFETCH(QByteArray, vodCurrency);
    QFETCH(QString, named);
    QFETCH(QString, vodAmount);
    QFETCH(bool, cacheKept);

    // The cache is written before the retrieval with an older date and its own rates, so a
    // fallback to it can be told from the served rates by the amount it gives.
    EuroRates::Table earlier;
    earlier.date = QDate(2026, 12, 1);
    earlier.source = QStringLiteral("ECB");
    earlier.perEuro = {{QStringLiteral("USD"), 1.0}, {QStringLiteral("GBP"), 0.8}};
    QVERIFY(EuroRates::writeCache(ratesCache(), earlier));
    const QByteArray cacheBefore = readBytes(ratesCache());
    m_server->setAnswer(QString::fromLatin1(kRatesFile), rates);
    // Only VOD.L's currency changes per row; the price stays 72.14.
    m_server->setAnswer("VOD.L", chart("VOD.L", "72.14", vodCurrency));

    auto quotes = retrieval();
    const Retrieval::Summary summary = retrieve(*quotes);
    QCOMPARE(summary.priced.size(), 3);
    QVERIFY2(Retrieval::summaryText(summary).contains(named), qPrintable(Retrieval::summaryText(summary)));
    QCOMPARE(m_grid->cell(kExtAmt, 2), vodAmount);
    if (cacheKept)
        QCOMPARE(readBytes(ratesCache()), cacheBefore);
    SymbolFacts kept(facts());
    QVERIFY(kept.load());
    // VOD.L is kept either under GBP or with no currency, and the unknown code is never written to
    // the facts file, as the next check confirms.
    QVERIFY(kept.currency(QStringLiteral("VOD.L")) == QLatin1String("GBP")
            || kept.currency(QStringLiteral("VOD.L")).isEmpty());
    QCOMPARE(readBytes(facts()).contains("G$P"), false);
}

void TestCurrencies::factsOfAnotherRunStay()
{
    // Another run wrote a fact while this one was pricing: the save keeps both.
    auto quotes = retrieval();
    // A second object on the same file merges and saves after the retrieval object exists but
    // before it prices. The save at the end of the retrieval must then keep that entry next to its
    // own. An empty string from merge means no conflict.
    SymbolFacts other(facts());
    QCOMPARE(other.merge(QStringLiteral("7203.T"), {QStringLiteral("JPY"), QString(), QString(), QStringLiteral("x")}),
             QString());
    QVERIFY(other.save());
    QCOMPARE(retrieve(*quotes).priced.size(), 3);
    SymbolFacts kept(facts());
    QVERIFY(kept.load());
    QCOMPARE(kept.currency(QStringLiteral("7203.T")), QStringLiteral("JPY"));
    QCOMPARE(kept.currency(QStringLiteral("SAP.DE")), QStringLiteral("EUR"));
}

// Both an empty base and a USD base must give the same saved file for a list held only in dollars.
void TestCurrencies::oneCurrencyListSavesAsBefore_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("no base") << QString();
    QTest::newRow("base USD") << QStringLiteral("USD");
}

void TestCurrencies::oneCurrencyListSavesAsBefore()
{
    QFETCH(QString, base);
    m_settings.BaseCurrency = base;
    // Two dollar holdings replace the three markets, so no rate is ever needed.
    setRows(*m_grid, {kThreeMarkets.at(0), {"MSFT", "Microsoft", "300.00", "20", "400.00", "8,000.00", "8,000.00"}});
    m_server->setAnswer("MSFT", chart("MSFT", "410.50", "USD"));
    const QString path = QDir(folder()).filePath(QStringLiteral("Mine.Stk"));

    auto quotes = retrieval();
    QCOMPARE(retrieve(*quotes).priced.size(), 2);
    QString error;
    QVERIFY2(StockListFile::write(path, *m_grid, &error), qPrintable(error));
    // As the program saved such a list before it knew currencies.
    QCOMPARE(readBytes(path), QByteArray("AAPL|@|Apple|@|150.00|@|100|@|220.69|@|22,069.00|@|20,000.00|@|\r\n"
                                         "MSFT|@|Microsoft|@|300.00|@|20|@|410.50|@|8,210.00|@|8,000.00|@|\r\n"));
    // With every holding in the base or no base at all, the rates are never asked.
    QCOMPARE(ratesAsked(), 0);
    QCOMPARE(m_grid->cellData(kExtAmt, 1).hint, QString());
    // 22,069.00 + 8,210.00 = 30,279.00, with no currency suffix for a one-currency list. With
    // 28000 passed in, label2 shows 30,279.00 − 28,000.00 = 2,279.00.
    QCOMPARE(Valuation::ShowTotals(*m_grid, 28000, &quotes->money()).label1, QStringLiteral(" Total: 30,279.00"));
    QCOMPARE(Valuation::ShowTotals(*m_grid, 28000, &quotes->money()).label2, QStringLiteral("2,279.00"));
}

void TestCurrencies::updateLineNamesTheBase()
{
    const QString path = QDir(folder()).filePath(QStringLiteral("World.Stk"));
    QVERIFY(writeBytes(path, "AAPL|@|Apple|@|150.00|@|100|@|200.00|@|20,000.00|@|20,000.00|@|\r\n"
                             "VOD.L|@|Vodafone|@|0.80|@|1,000|@|0.70|@|700.00|@|700.00|@|\r\n"));
    // Maps both service names to the local server for updateList, which builds its own retrieval
    // with no window.
    const QHash<QString, QString> standIns{{QStringLiteral("yahoo"), m_server->service()},
                                           {QStringLiteral("ecb"), m_server->service()}};
    const QuoteUpdate::ListResult r = QuoteUpdate::updateList(path, m_settings, 0, {}, folder(), standIns);
    QCOMPARE(r.problems, QStringList());
    // 22,069.00 + 933.58 = 23,002.58 USD, named with the list file's base name.
    QCOMPARE(r.summary, QStringLiteral("World: 2 priced, 0 failed, total 23,002.58 USD"));
    // The saved file carries VOD.L's amount converted to dollars.
    QVERIFY(readBytes(path).contains("|@|933.58|@|"));
    SymbolFacts kept(facts());
    QVERIFY(kept.load());
    QCOMPARE(kept.currency(QStringLiteral("VOD.L")), QStringLiteral("GBP"));
}

void TestCurrencies::costAmountsConvertAtTodaysRate()
{
    auto quotes = retrieval();
    QCOMPARE(retrieve(*quotes).priced.size(), 3);
    // Passed to costAmountMode as the reference for the recalculated totals.
    double reference = 0;
    const Valuation::Recalculation r = Valuation::costAmountMode(*m_grid, m_settings, reference, &quotes->money());
    QCOMPARE(r.problems, QStringList());
    // 1,000 x 0.80 GBP = 800.00 GBP = 1,035.29 USD; 10 x 200.00 EUR = 2,200.00 USD.
    QCOMPARE(m_grid->cell(6, 1), QStringLiteral("15,000.00"));
    QCOMPARE(m_grid->cell(6, 2), QStringLiteral("1,035.29"));
    QCOMPARE(m_grid->cell(6, 3), QStringLiteral("2,200.00"));
    // Recalculating the costs leaves the extended amounts as the retrieval set them.
    QCOMPARE(m_grid->cell(kExtAmt, 2), QStringLiteral("933.58"));
    // The note sits on the column heading in row 0 and names today's rate used.
    const QString note = m_grid->cellData(6, 0).hint;
    QVERIFY2(note.contains(QStringLiteral("today's rates")) && note.contains(QStringLiteral("1 GBP = 1.2941 USD")),
             qPrintable(note));
    // The totals come out the same as after the retrieval, because the extended amounts did not
    // change.
    QCOMPARE(r.totals.label1, QStringLiteral(" Total: 25,752.58 USD"));
}

// The tests use no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestCurrencies)
#include "tst_currencies.moc"
