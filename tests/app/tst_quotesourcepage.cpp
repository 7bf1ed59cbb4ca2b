// SPDX-License-Identifier: GPL-3.0-or-later
// The quote source on the options page, as a user works it: choosing a source, the key,
// a custom source, the Test button, and what a retrieval and a restart make of it.
#include "quotes/quoteserver.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/windowfixture.h"

#include "app/settingsdialog.h"
#include "quotes/quoteretrieval.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

// QuoteServer::Answer is used as a QTest data column, which needs it registered.
Q_DECLARE_METATYPE(QuoteServer::Answer)

class TestQuoteSourcePage : public QObject {
    Q_OBJECT

private slots:
    void classicIsTheDefault();
    void builtInSourcesShowTheirFields_data();
    void builtInSourcesShowTheirFields();
    void testButton_data();
    void testButton();
    void testButtonReadsQuotedPaths_data();
    void testButtonReadsQuotedPaths();
    void customSourcePricesAListAndSurvivesARestart();
    void unusableCustomSourceIsRefused();
    void newInstallPricesFromTheKeylessDefault();
    void orderOfSourcesIsKeptAndShown();
    void staleDaysKeptWithTheOptions();
    void screenshots();
};

namespace {

// Two holdings, ABC and XYZ, make up the list that each Session starts on.
const QByteArray kList = WindowFixture::crlf(
    QList<QByteArray>{WindowFixture::line({"ABC", "ABC Industries", "9.00", "10", "9.50", "95.00", "90.00"}),
                      WindowFixture::line({"XYZ", "XYZ Mining", "20.00", "2", "21.00", "42.00", "40.00"})});

// One window started on Main.Stk holding kList, with the options dialog it opens. The window is
// owned by the fixture `f`; `w` and `dialog` only point into it.
struct Session {
    WindowFixture f;
    TVantori1 *w = nullptr;
    TSetConf1 *dialog = nullptr;

    // An empty service starts the program with no quote service. Any other value is passed to
    // startOn as its only entry.
    explicit Session(const QString &service = QString())
    {
        f.writeList(QStringLiteral("Main.Stk"), kList);
        w = &f.startOn(QStringLiteral("Main.Stk"), {service});
    }
    // Opens the dialog through the SetOptions1 action and finds it among the window's children.
    // Every helper below uses `dialog`, so open must be called first.
    TSetConf1 *open()
    {
        w->action(QStringLiteral("SetOptions1"))->trigger();
        dialog = w->findChild<TSetConf1 *>();
        return dialog;
    }
    QComboBox *sourceBox() { return byName<QComboBox>(dialog, QStringLiteral("Quote Source")); }
    QLineEdit *edit(const QString &name) { return byName<QLineEdit>(dialog, name); }
    QComboBox *combo(const QString &name) { return byName<QComboBox>(dialog, name); }
    // If the box has no entry with that name, the check fails with the name as its message.
    void choose(const QString &sourceName)
    {
        const int i = sourceBox()->findText(sourceName);
        QVERIFY2(i >= 0, qPrintable(sourceName));
        sourceBox()->setCurrentIndex(i);
    }
    // Custom, started from a built-in source, pointed at `service`.
    void customFrom(const QString &sourceName, const QString &service)
    {
        // Choosing the built-in source first fills in the fields Custom starts from. Only the
        // shown address is then moved onto `service`, through a Source that holds just the address
        // template.
        choose(sourceName);
        choose(QStringLiteral("Custom"));
        QLineEdit *address = edit(QStringLiteral("Address"));
        QuoteSources::Source shown;
        shown.urlTemplate = address->text();
        address->setText(QuoteSources::withService(shown, service).urlTemplate);
    }
    // `done` may already hold the signal if the test ended during the click; otherwise the wait
    // lasts up to 20 s. "<no end>" makes every later check on the report fail with a readable
    // text.
    QString runTest(const QString &symbol)
    {
        edit(QStringLiteral("Test Symbol"))->setText(symbol);
        QSignalSpy done(dialog, &TSetConf1::testFinished);
        byName<QPushButton>(dialog, QStringLiteral("Test"))->click();
        if (done.isEmpty() && !done.wait(20000))
            return QStringLiteral("<no end>");
        return byName<QPlainTextEdit>(dialog, QStringLiteral("Test Result"))->toPlainText();
    }
    // Passes only if the finished signal came, either during the trigger or within 20 s, and no
    // retrieval is still running.
    bool getQuotes()
    {
        QSignalSpy finished(&w->quotes(), &QuoteRetrieval::finished);
        w->action(QStringLiteral("TRunBtn"))->trigger();
        return (finished.size() == 1 || finished.wait(20000)) && !w->quotes().retrieving();
    }
};

QuoteServer::Answer json(const QByteArray &body, int status = 200)
{
    // Sets the content type on the answer that page builds from the body and the status.
    QuoteServer::Answer a = page(body, status);
    a.contentType = "application/json";
    return a;
}

// The chart answer the keyless service gives, trimmed to what is read.
QuoteServer::Answer chart(const char *symbol, const char *price, const char *currency, const QDateTime &traded)
{
    // The trade time goes in as whole seconds since the epoch.
    return json(QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"") + currency + "\",\"symbol\":\""
                + symbol + "\",\"regularMarketTime\":" + QByteArray::number(traded.toSecsSinceEpoch())
                + ",\"regularMarketPrice\":" + price + "}}],\"error\":null}}");
}

QStringList orderShown(TSetConf1 *dialog)
{
    QStringList out;
    // Gives the order list's texts top to bottom, numbers included, such as "1. Yahoo Finance (no
    // key)".
    for (int i = 0; i < dialog->QuoteOrderList->count(); ++i)
        out << dialog->QuoteOrderList->item(i)->text();
    return out;
}

QByteArray fixture(const char *name)
{
    // The path is built from VANTORI_FIXTURES, which the build must define.
    return readBytes(QStringLiteral(VANTORI_FIXTURES "/../../quotes/fixtures/") + QLatin1String(name));
}

} // namespace

void TestQuoteSourcePage::classicIsTheDefault()
{
    // When a quote service is given at start, the classic source is the one selected, and its
    // address is built from that service.
    Session s(QStringLiteral("http://127.0.0.1:9"));
    s.open();
    QCOMPARE(s.sourceBox()->currentText(), QStringLiteral("Classic quote page"));
    QCOMPARE(s.edit(QStringLiteral("Address"))->text(),
             QStringLiteral("http://127.0.0.1:9/scripts/webquote.dll?iPage=lqd&Symbol={SYMBOL}"));
    QVERIFY(s.edit(QStringLiteral("Address"))->isReadOnly());
    QVERIFY(!s.edit(QStringLiteral("Key"))->isEnabled());
    // The address follows the quote service box.
    s.edit(QStringLiteral("Quote Service"))->setText(QStringLiteral("http://q.example"));
    // QLineEdit::setText does not emit textEdited, so the signal is emitted here to act like a
    // user typing. The address must then follow the new service.
    emit s.edit(QStringLiteral("Quote Service"))->textEdited(QStringLiteral("http://q.example"));
    QCOMPARE(s.edit(QStringLiteral("Address"))->text(),
             QStringLiteral("http://q.example/scripts/webquote.dll?iPage=lqd&Symbol={SYMBOL}"));
    s.dialog->OKBtn1->click();
    // After OK the effective source is still the classic one, and no QuoteSource.Ini is written
    // for it.
    QCOMPARE(QuoteSources::effective(Globals().QuoteSourceChoice, Globals().QuoteService).id,
             QuoteSources::classicId());
    QVERIFY(!QFileInfo::exists(s.f.programFolder() + QStringLiteral("/QuoteSource.Ini")));
}

void TestQuoteSourcePage::builtInSourcesShowTheirFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QString>("priceRule");
    QTest::addColumn<QString>("priceText");

    QTest::newRow("yahoo") << "Yahoo Finance (no key)" << false << "JSON path"
                           << "chart.result[0].meta.regularMarketPrice";
    QTest::newRow("alpha") << "Alpha Vantage (free key)" << true << "CSV column"
                           << "price";
    QTest::newRow("finnhub") << "Finnhub (free key)" << true << "JSON path"
                             << "c";
    QTest::newRow("twelve") << "Twelve Data (free key)" << true << "JSON path"
                            << "price";
    QTest::newRow("ecb") << "ECB euro rates (no key)" << false << "Begin and end markers"
                         << "currency='{SYMBOL}' rate='";
}

void TestQuoteSourcePage::builtInSourcesShowTheirFields()
{
    QFETCH(QString, name);
    QFETCH(bool, key);
    QFETCH(QString, priceRule);
    QFETCH(QString, priceText);
    Session s;
    s.open();
    s.choose(name);
    // The key box is enabled only for sources that need a key, but it is always masked.
    QCOMPARE(s.edit(QStringLiteral("Key"))->isEnabled(), key);
    QCOMPARE(s.edit(QStringLiteral("Key"))->echoMode(), QLineEdit::Password);
    QCOMPARE(s.combo(QStringLiteral("Price Rule"))->currentText(), priceRule);
    QCOMPARE(s.edit(QStringLiteral("Price Rule Text 1"))->text(), priceText);
    QVERIFY(s.edit(QStringLiteral("Price Rule Text 1"))->isReadOnly());
    s.edit(QStringLiteral("Key"))->setText(QStringLiteral("my-key"));
    s.dialog->OKBtn1->click();
    // The saved id must be a built-in one whose name is the name chosen in the box.
    QCOMPARE(Globals().QuoteSourceChoice.id, QuoteSources::builtIn(Globals().QuoteSourceChoice.id).id);
    QCOMPARE(QuoteSources::builtIn(Globals().QuoteSourceChoice.id).name, name);
    QCOMPARE(Globals().QuoteSourceChoice.key, QStringLiteral("my-key"));
    const QString path = s.f.programFolder() + QStringLiteral("/QuoteSource.Ini");
    QVERIFY(readBytes(path).contains("Key=my-key"));
    // The file holding the key must not be readable by the group or by others.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TestQuoteSourcePage::testButton_data()
{
    QTest::addColumn<QString>("from"); // the built-in source Custom starts from
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QuoteServer::Answer>("answer");
    QTest::addColumn<QString>("pricePath"); // empty: as the source has it
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("shows");

    // A good answer reports the price and currency found by each rule, then the whole answer,
    // whose size is shown as first 579 of 579 bytes.
    QTest::newRow("good answer") << "Yahoo Finance (no key)"
                                 << "AAPL" << json(fixture("yahoo_aapl.json")) << "" << false << "Status: HTTP 200"
                                 << QStringList{"Price (JSON path): 220.69", "Currency (JSON path): USD",
                                                "Price: 220.69 USD at ", "Answer (first 579 of 579 bytes):",
                                                "{\"chart\":{\"result\":[{\"meta\""};
    QTest::newRow("404") << "Yahoo Finance (no key)"
                         << "ZZZZ" << json(fixture("yahoo_404.json"), 404) << "" << false << "Status: HTTP 404"
                         << QStringList{"Not read: unknown symbol (the source answered: No data found, symbol may "
                                        "be delisted)"};
    QTest::newRow("limit notice behind 200")
        << "Alpha Vantage (free key)"
        << "IBM" << json(fixture("alpha_limit.json")) << "" << false << "Status: HTTP 200"
        << QStringList{"Not read: the source's daily request limit is reached (the source answered: Thank you for "
                       "using our service!",
                       "No price: the source's daily request limit is reached"};
    // The server repeats the key in its message. The report must show "(key hidden)" in its place,
    // both in the read error and in the raw answer.
    QTest::newRow("key repeated in the answer")
        << "Twelve Data (free key)"
        << "XXXX" << json("{\"code\":401,\"message\":\"apikey SECRETKEY42 is not valid\",\"status\":\"error\"}", 401)
        << "" << false << "Status: HTTP 401"
        << QStringList{"Not read: HTTP status 401: apikey (key hidden) is not valid",
                       "\"message\":\"apikey (key hidden) is"};
    // A price path the user typed replaces the one the source came with, and a path that does not
    // match is reported as such.
    QTest::newRow("JSON path that does not match")
        << "Finnhub (free key)"
        << "AAPL" << json(fixture("finnhub_aapl.json")) << "quote.c" << false << "Status: HTTP 200"
        << QStringList{"Price (JSON path): failed, no \"quote\" in the answer", "No price: no \"quote\" in the answer"};
    // An empty Answer is enough here, because the request goes to a port nothing listens on and
    // the server is never reached.
    QTest::newRow("refused connection") << "Alpha Vantage (free key)"
                                        << "IBM" << QuoteServer::Answer{} << "" << true << "Status: no answer"
                                        << QStringList{"Failed: Connection refused"};
}

void TestQuoteSourcePage::testButton()
{
    QFETCH(QString, from);
    QFETCH(QString, symbol);
    QFETCH(QuoteServer::Answer, answer);
    QFETCH(QString, pricePath);
    QFETCH(bool, refused);
    QFETCH(QString, status);
    QFETCH(QStringList, shows);

    QuoteServer server;
    server.setAnswer(symbol, answer);
    // Rows marked refused use a service address where no connection can be made.
    const QString service = refused ? closedPortService() : server.service();
    Session s;
    s.open();
    s.customFrom(from, service);
    if (!pricePath.isEmpty())
        s.edit(QStringLiteral("Price Rule Text 1"))->setText(pricePath);
    s.edit(QStringLiteral("Key"))->setText(QStringLiteral("SECRETKEY42"));

    const QString report = s.runTest(symbol);
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Expected first line of the report: the chosen source's address moved onto `service`, filled
    // with the symbol and key. builtIns() is indexed by the combo position of `from`, so the combo
    // must list the built-ins in builtIns() order from the top.
    const QString sent = QuoteSources::requestUrl(
        QuoteSources::withService(QuoteSources::builtIn(QuoteSources::builtIns()[s.sourceBox()->findText(from)].id),
                                  service),
        symbol, QStringLiteral("SECRETKEY42"), true);
    QCOMPARE(lines.value(0), QStringLiteral("Address sent: ") + sent);
    QCOMPARE(lines.value(1), status);
    for (const QString &line : shows)
        QVERIFY2(report.contains(line), qPrintable(line + QStringLiteral("\n---\n") + report));
    // The key must show neither in the report nor in the window's status text.
    QVERIFY(!report.contains(QStringLiteral("SECRETKEY42")));
    QVERIFY(!s.w->statusText().contains(QStringLiteral("SECRETKEY42")));
    QCOMPARE(server.seen.size(), refused ? 0 : 1);
    // When the shown address hides the key, the request that reached the server must still carry
    // the real key.
    if (!refused && sent.contains(QStringLiteral("(key hidden)")))
        QVERIFY(server.seen.value(0).target.contains("SECRETKEY42"));
    // The button's text is back to "Test" once the run has finished.
    QCOMPARE(byName<QPushButton>(s.dialog, QStringLiteral("Test"))->text(), QStringLiteral("Test"));
}

void TestQuoteSourcePage::testButtonReadsQuotedPaths_data()
{
    QTest::addColumn<QString>("pricePath");
    QTest::addColumn<int>("asked"); // requests the server saw
    QTest::addColumn<QString>("shows");

    QTest::newRow("keys with blanks and dots")
        << "[\"Global Quote\"][\"05. price\"]" << 1 << "Price (JSON path): 119.7000";
    // An unclosed quote is caught when the price rule is checked, before any request, so the
    // server sees nothing.
    QTest::newRow("unclosed quote")
        << "[\"Global Quote\"][\"05. price]" << 0
        << "Not tested: the price rule: the JSON path \"[\"Global Quote\"][\"05. price]\" is "
           "not valid at character 18: the quoted key has no closing \"";
}

void TestQuoteSourcePage::testButtonReadsQuotedPaths()
{
    QFETCH(QString, pricePath);
    QFETCH(int, asked);
    QFETCH(QString, shows);

    QuoteServer server;
    // The keys contain blanks and dots, so only a path with quoted keys can reach the price.
    server.setAnswer(QStringLiteral("IBM"),
                     json("{\"Global Quote\":{\"01. symbol\":\"IBM\",\"05. price\":\"119.7000\"}}"));
    Session s;
    s.open();
    s.customFrom(QStringLiteral("Finnhub (free key)"), server.service());
    s.edit(QStringLiteral("Price Rule Text 1"))->setText(pricePath);
    s.edit(QStringLiteral("Key"))->setText(QStringLiteral("k"));

    const QString report = s.runTest(QStringLiteral("IBM"));
    QVERIFY2(report.contains(shows), qPrintable(report));
    QCOMPARE(server.seen.size(), asked);
}

void TestQuoteSourcePage::customSourcePricesAListAndSurvivesARestart()
{
    QuoteServer server;
    QuoteServer::Answer csv = page(fixture("custom_close.csv"));
    csv.contentType = "text/csv";
    server.setAnswer(QStringLiteral("ABC"), csv);
    server.setAnswer(QStringLiteral("XYZ"), csv);
    const QString service = server.service();

    QByteArray optionsBefore;
    {
        // The program starts with a service given, so the options file has a twentieth line to
        // check later.
        Session s(QStringLiteral("http://127.0.0.1:9"));
        optionsBefore = readBytes(s.f.optionsPath());
        s.open();
        s.choose(QStringLiteral("Yahoo Finance (no key)"));
        s.choose(QStringLiteral("Custom"));
        // {SYMBOL} and {KEY} are filled in for each request; the first request seen is
        // /daily/ABC?k=K1.
        s.edit(QStringLiteral("Address"))->setText(service + QStringLiteral("/daily/{SYMBOL}?k={KEY}"));
        QComboBox *price = s.combo(QStringLiteral("Price Rule"));
        price->setCurrentIndex(price->findText(QStringLiteral("CSV column")));
        s.edit(QStringLiteral("Price Rule Text 1"))->setText(QStringLiteral("Close"));
        QComboBox *time = s.combo(QStringLiteral("Time Rule"));
        time->setCurrentIndex(time->findText(QStringLiteral("CSV column")));
        s.edit(QStringLiteral("Time Rule Text 1"))->setText(QStringLiteral("Date"));
        // Currency and name are set to "Not given", so only the price and time columns are read
        // from the CSV.
        for (const char *rule : {"Currency Rule", "Name Rule"}) {
            QComboBox *none = s.combo(QLatin1String(rule));
            none->setCurrentIndex(none->findText(QStringLiteral("Not given")));
        }
        s.edit(QStringLiteral("Key"))->setText(QStringLiteral("K1"));
        s.dialog->OKBtn1->click();
        QVERIFY(!s.dialog->isVisible());
        // OK closed the dialog without any prompt.
        QVERIFY(s.f.prompts.messages.isEmpty());

        QVERIFY(s.getQuotes());
        // Both rows show the CSV close, because the same answer is served for both symbols.
        QCOMPARE(s.w->grid().cell(4, 1), QStringLiteral("10.55"));
        QCOMPARE(s.w->grid().cell(4, 2), QStringLiteral("10.55"));
        // The cell hint carries the date the CSV gave, and the status counts both prices as stale.
        QVERIFY(s.w->grid().cellData(4, 1).hint.contains(QStringLiteral("the source quoted it at 2026-09-24")));
        QCOMPARE(s.w->statusText(), QStringLiteral("Priced 2 of 2 symbols. 2 prices are stale."));
        QCOMPARE(server.seen.value(0).target, QByteArray("/daily/ABC?k=K1"));

        // The options file keeps its lines as they were, the classic address on line 20.
        s.f.prompts.saveChangesAnswers.enqueue(Prompts::SaveChoice::Discard);
        s.w->close();
        const QList<QByteArray> lines = readBytes(s.f.optionsPath()).split('\n');
        // The options file keeps the classic service on its twentieth line and the same line
        // count. The custom address is not in it, and the key is not in the list file.
        QCOMPARE(lines.value(19), QByteArray("http://127.0.0.1:9\r"));
        QCOMPARE(lines.size(), optionsBefore.split('\n').size());
        QVERIFY(!readBytes(s.f.optionsPath()).contains("daily"));
        QVERIFY(!readBytes(s.f.listsFolder() + QStringLiteral("/Main.Stk")).contains("K1"));

        // A restart on the same folders.
        s.f.window.reset();
        Globals() = TGlobals{};
        s.w = &s.f.start();
        QCOMPARE(Globals().QuoteSourceChoice.id, QuoteSources::customId());
        s.open();
        QCOMPARE(s.sourceBox()->currentText(), QStringLiteral("Custom"));
        QCOMPARE(s.edit(QStringLiteral("Price Rule Text 1"))->text(), QStringLiteral("Close"));
        QCOMPARE(s.edit(QStringLiteral("Key"))->text(), QStringLiteral("K1"));
        s.dialog->CancelBtn->click();
        // Cleared so the count covers only the second retrieval, one request per symbol.
        server.seen.clear();
        QVERIFY(s.getQuotes());
        QCOMPARE(server.seen.size(), 2);
        QCOMPARE(s.w->statusText(), QStringLiteral("Priced 2 of 2 symbols. 2 prices are stale."));
    }
}

void TestQuoteSourcePage::unusableCustomSourceIsRefused()
{
    Session s;
    s.open();
    s.choose(QStringLiteral("Custom"));
    // An address using the file scheme cannot be used as a quote source.
    s.edit(QStringLiteral("Address"))->setText(QStringLiteral("file:///etc/passwd"));
    s.dialog->OKBtn1->click();
    QCOMPARE(s.f.prompts.errorTexts().size(), 1);
    QVERIFY2(s.f.prompts.errorTexts().first().startsWith(QStringLiteral("The custom quote source cannot be used: ")),
             qPrintable(s.f.prompts.errorTexts().first()));
    // The refusal leaves the dialog open, and the effective source stays the keyless default.
    QVERIFY(s.dialog->isVisible());
    QCOMPARE(QuoteSources::effective(Globals().QuoteSourceChoice, Globals().QuoteService).id,
             QuoteSources::keylessId());
    // The Test button refuses the same address without sending a request.
    QVERIFY(s.runTest(QStringLiteral("X")).startsWith(QStringLiteral("Not tested: the address")));
}

void TestQuoteSourcePage::newInstallPricesFromTheKeylessDefault()
{
    QuoteServer keyless;
    // Traded five minutes ago, so none of these prices is stale.
    const QDateTime traded = QDateTime::currentDateTime().addSecs(-300);
    keyless.setAnswer(QStringLiteral("AAPL"), chart("AAPL", "220.69", "USD", traded));
    keyless.setAnswer(QStringLiteral("VOD.L"), chart("VOD.L", "260.4", "GBp", traded));
    keyless.setAnswer(QStringLiteral("TINY.L"), chart("TINY.L", "0.42", "GBp", traded));
    WindowFixture f;
    f.writeList(QStringLiteral("Main.Stk"),
                WindowFixture::crlf(QList<QByteArray>{
                    WindowFixture::line({"AAPL", "Apple", "200.00", "10", "210.00", "2,100.00", "2,000.00"}),
                    WindowFixture::line({"VOD.L", "Vodafone", "2.50", "100", "2.55", "255.00", "250.00"}),
                    WindowFixture::line({"TINY.L", "Tiny", "0.01", "10,000", "0.01", "100.00", "100.00"})}));
    // The nineteen lines a first start writes, no quote service line, no quote source file.
    TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));
    QVERIFY(!QFileInfo::exists(f.programFolder() + QStringLiteral("/QuoteSource.Ini")));
    QCOMPARE(w.grid().cell(0, 2), QStringLiteral("VOD.L"));
    // Sends the "yahoo" source's requests to the local server instead.
    w.quotes().setServiceFor(QStringLiteral("yahoo"), keyless.service());
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    w.action(QStringLiteral("TRunBtn"))->trigger();
    QVERIFY(finished.size() == 1 || finished.wait(20000));

    // Worked numbers: 220.69 USD × 10 gives 2,206.90. Prices in GBp are divided by 100: 260.4
    // gives 2.604, × 100 gives 260.40; 0.42 gives 0.0042, × 10,000 gives 42.00.
    QCOMPARE(w.grid().rowTexts(1).mid(4, 2), (QStringList{"220.69", "2,206.90"}));
    QCOMPARE(w.grid().rowTexts(2).mid(4, 2), (QStringList{"2.604", "260.40"}));
    QCOMPARE(w.grid().rowTexts(3).mid(4, 2), (QStringList{"0.0042", "42.00"}));
    // The hint names the source, and its currency ends as GBP even though the answer said GBp.
    QVERIFY2(w.grid().cellData(4, 2).hint.contains(QStringLiteral(" from Yahoo Finance;"))
                 && w.grid().cellData(4, 2).hint.endsWith(QStringLiteral("(GBP)")),
             qPrintable(w.grid().cellData(4, 2).hint));
    QCOMPARE(w.statusText(), QStringLiteral("Priced 3 of 3 symbols."));
    QCOMPARE(keyless.seen.size(), 3);
    QVERIFY(keyless.seen.value(0).target.startsWith("/v8/finance/chart/"));
}

void TestQuoteSourcePage::orderOfSourcesIsKeptAndShown()
{
    {
        Session s;
        s.open();
        // With nothing chosen yet, the order holds the keyless default alone, and it cannot be
        // removed.
        QCOMPARE(s.dialog->QuoteInUseLabel->text(), QStringLiteral("Prices come from: Yahoo Finance"));
        QCOMPARE(orderShown(s.dialog), QStringList{"1. Yahoo Finance (no key)"});
        QVERIFY(!s.dialog->QuoteRemoveBtn->isEnabled());

        // Add appends an entry to the order and makes it current, so choose sets that new entry's
        // source and the key box edits its key.
        s.dialog->QuoteAddBtn->click();
        s.choose(QStringLiteral("Finnhub (free key)"));
        s.edit(QStringLiteral("Key"))->setText(QStringLiteral("fh-key"));
        s.dialog->QuoteAddBtn->click();
        s.choose(QStringLiteral("Alpha Vantage (free key)"));
        s.edit(QStringLiteral("Key"))->setText(QStringLiteral("av-key"));
        QCOMPARE(s.dialog->QuoteInUseLabel->text(),
                 QStringLiteral("Prices come from: Yahoo Finance, then Finnhub, then Alpha Vantage"));
        // Finnhub first, Yahoo after it, Alpha Vantage no more.
        s.dialog->QuoteOrderList->setCurrentRow(1);
        // Selecting a row shows that entry's own key in the key box.
        QCOMPARE(s.edit(QStringLiteral("Key"))->text(), QStringLiteral("fh-key"));
        // Up moves Finnhub ahead of Yahoo. Alpha Vantage is still the third row and is removed
        // next.
        s.dialog->QuoteUpBtn->click();
        s.dialog->QuoteOrderList->setCurrentRow(2);
        s.dialog->QuoteRemoveBtn->click();
        QCOMPARE(orderShown(s.dialog), (QStringList{"1. Finnhub (free key)", "2. Yahoo Finance (no key)"}));
        QCOMPARE(s.dialog->QuoteInUseLabel->text(), QStringLiteral("Prices come from: Finnhub, then Yahoo Finance"));
        s.dialog->OKBtn1->click();
        QVERIFY(s.f.prompts.errorTexts().isEmpty());

        const QuoteSources::Choice &c = Globals().QuoteSourceChoice;
        QCOMPARE(c.id, QStringLiteral("finnhub"));
        QCOMPARE(c.key, QStringLiteral("fh-key"));
        // The first entry is stored as the choice itself, and the rest as fallbacks; the keyless
        // fallback has an empty key.
        QVERIFY(c.fallbacks == (QList<QuoteSources::Choice::Next>{{QStringLiteral("yahoo"), QString()}}));

        // The same source twice is refused with a message.
        s.open();
        s.dialog->QuoteAddBtn->click();
        s.choose(QStringLiteral("Finnhub (free key)"));
        s.dialog->OKBtn1->click();
        // A source entered twice is refused with exactly one message naming it.
        QCOMPARE(s.f.prompts.errorTexts(),
                 QStringList{"\"Finnhub (free key)\" is in the order of quote sources twice: remove one of them."});
        // The refused OK leaves the stored fallbacks as they were.
        QVERIFY(Globals().QuoteSourceChoice.fallbacks.size() == 1);
        s.dialog->CancelBtn->click();

        // A restart on the same folders shows the order kept.
        s.f.prompts.saveChangesAnswers.enqueue(Prompts::SaveChoice::Discard);
        s.w->close();
        s.f.window.reset();
        Globals() = TGlobals{};
        s.w = &s.f.start();
        s.open();
        QCOMPARE(orderShown(s.dialog), (QStringList{"1. Finnhub (free key)", "2. Yahoo Finance (no key)"}));
        QCOMPARE(s.edit(QStringLiteral("Key"))->text(), QStringLiteral("fh-key"));
        QCOMPARE(s.dialog->QuoteInUseLabel->text(), QStringLiteral("Prices come from: Finnhub, then Yahoo Finance"));
    }
}

void TestQuoteSourcePage::staleDaysKeptWithTheOptions()
{
    Session s;
    s.open();
    // The days box starts at the default of 4.
    QCOMPARE(s.dialog->StaleDaysBox->value(), 4);
    s.dialog->StaleDaysBox->setValue(7);
    s.dialog->OKBtn1->click();
    QCOMPARE(Globals().StaleDays, 7);
    s.f.prompts.saveChangesAnswers.enqueue(Prompts::SaveChoice::Discard);
    s.w->close();
    // After the nineteen lines: an empty quote service line, then the days.
    const QList<QByteArray> lines = readBytes(s.f.optionsPath()).split('\n');
    // The pieces after the nineteen lines: an empty service line ("\r"), the days ("7\r"), and the
    // empty piece after the final CRLF.
    QCOMPARE(lines.mid(19), (QList<QByteArray>{"\r", "7\r", ""}));

    s.f.window.reset();
    Globals() = TGlobals{};
    s.w = &s.f.start();
    QCOMPARE(Globals().StaleDays, 7);
    // After the restart the days are 7, and the empty service line does not select the classic
    // source.
    QCOMPARE(QuoteSources::effective(Globals().QuoteSourceChoice, Globals().QuoteService).id,
             QuoteSources::keylessId());
    s.open();
    QCOMPARE(s.dialog->StaleDaysBox->value(), 7);
}

// Pictures of the page for a person to look at; written only when asked for.
void TestQuoteSourcePage::screenshots()
{
    const QString folder = qEnvironmentVariable("VANTORI_SHOTS");
    if (folder.isEmpty())
        QSKIP("Set VANTORI_SHOTS to a folder to write the pictures.");
    QuoteServer server;
    server.setAnswer(QStringLiteral("AAPL"), json(fixture("yahoo_aapl.json")));
    Session s;
    s.open();
    // One picture for each built-in source.
    for (const QuoteSources::Source &source : QuoteSources::builtIns()) {
        s.choose(source.name);
        QVERIFY(s.dialog->grab().save(folder + QStringLiteral("/source-%1.png").arg(source.id)));
    }
    s.choose(QStringLiteral("Yahoo Finance (no key)"));
    s.dialog->QuoteAddBtn->click();
    s.choose(QStringLiteral("Finnhub (free key)"));
    QVERIFY(s.dialog->grab().save(folder + QStringLiteral("/source-order.png")));
    // The added entry is removed again, so Custom below starts from a single-entry order.
    s.dialog->QuoteRemoveBtn->click();
    s.customFrom(QStringLiteral("Yahoo Finance (no key)"), server.service());
    s.runTest(QStringLiteral("AAPL"));
    QVERIFY(s.dialog->grab().save(folder + QStringLiteral("/test-result.png")));
    s.dialog->CancelBtn->click();

    // A week-old price marked in the grid.
    const QDateTime now = QDateTime::currentDateTime();
    // ABC's price is a week old so its cell shows the stale mark; XYZ's price is a minute old.
    server.setAnswer(QStringLiteral("ABC"), chart("ABC", "9.75", "USD", now.addDays(-7)));
    server.setAnswer(QStringLiteral("XYZ"), chart("XYZ", "20.50", "USD", now.addSecs(-60)));
    s.w->quotes().setServiceFor(QStringLiteral("yahoo"), server.service());
    QVERIFY(s.getQuotes());
    QVERIFY(s.w->grab().save(folder + QStringLiteral("/stale-mark.png")));
}

QTEST_MAIN(TestQuoteSourcePage)
#include "tst_quotesourcepage.moc"
