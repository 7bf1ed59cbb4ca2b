// SPDX-License-Identifier: GPL-3.0-or-later
// Get Quotes, the automatic timer, the two recalculations and the alert, driven through
// the main window against a quote service on a local port.
#include "quoteserver.h"
#include "support/windowfixture.h"

#include "quotes/quotefetcher.h"
#include "quotes/quoteretrieval.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QStatusTipEvent>
#include <QtTest>
#include <memory>

namespace {

using Rows = QList<QStringList>;

// Read into the grid, each Old Amt. becomes the Ext. Amt. of the last save; 17,684.00 in all.
const Rows kMain{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00"},
                 {"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"},
                 {"MSFT", "Microsoft Corp.", "310.00", "10", "322.40", "3,224.00", "3,100.00"}};

// Turns rows into the bytes of a list file: one WindowFixture::line per row, joined by
// WindowFixture::crlf. An empty Rows gives a file with no lines, which listWithoutHoldings uses as
// a list that has no holdings.
QByteArray listBytes(const Rows &rows)
{
    QList<QByteArray> lines;
    for (const QStringList &r : rows)
        lines << WindowFixture::line(r);
    return WindowFixture::crlf(lines);
}

// What a user sees of a cell: its text and its three colours.
QStringList rowState(const GridModel &grid, int row)
{
    QStringList out;
    // All nine columns are read: the seven columns of a saved row plus Difference (7) and Percent
    // (8). A before/after comparison of a row therefore also covers the cells that a retrieval or
    // a recalculation writes.
    for (int col = 0; col < 9; ++col) {
        const GridModel::Cell c = grid.cellData(col, row);
        // The three colours are printed in hex, so a changed colour shows up as a readable
        // difference when a QCOMPARE of two states fails.
        out << QStringLiteral("%1 [%2/%3/%4]")
                   .arg(c.text)
                   .arg(c.color, 0, 16)
                   .arg(c.colorTo, 0, 16)
                   .arg(c.fontColor, 0, 16);
    }
    return out;
}

// True only when the fill, the gradient end and the font colour all equal the gain colours in
// Globals(). A cell with just one of the three right counts as neither a gain nor a loss.
bool showsGain(const GridModel &grid, int col, int row)
{
    const TGlobals &g = Globals();
    return grid.cellColor(col, row) == g.GainColor && grid.cellColorTo(col, row) == g.GainColorTo
           && grid.cellFontColor(col, row) == g.GainTextColor;
}

// The counterpart of showsGain, checked against the three loss colours.
bool showsLoss(const GridModel &grid, int col, int row)
{
    const TGlobals &g = Globals();
    return grid.cellColor(col, row) == g.LossColor && grid.cellColorTo(col, row) == g.LossColorTo
           && grid.cellFontColor(col, row) == g.LossTextColor;
}

// The options file lines a test varies; the rest are the defaults.
struct Options {
    QString alertFile;
    bool autoTimer = false;
    bool ringAlarm = false;
    int timerInterval = 60;
};

// The status text is what every summary check below compares against, for example "Priced 3 of 3
// symbols.".
QString message(const TVantori1 &w)
{
    return w.statusText();
}

} // namespace

// Needed so that QuoteServer::Answer can be a column of a data-driven test;
// unpricedRowKeepsItsValues_data adds it with QTest::addColumn.
Q_DECLARE_METATYPE(QuoteServer::Answer)

class TestQuoteWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneRequestPerSymbol();
    void pricedRowsAreValued();
    void progressWhileRunning();
    void unpricedRowKeepsItsValues_data();
    void unpricedRowKeepsItsValues();
    void refusedServiceNamesEverySymbol();
    void listWithoutHoldings();
    void rowThatCannotBeValuedIsNamed_data();
    void rowThatCannotBeValuedIsNamed();
    void timerTickWhileRunningIsIgnored();
    void pricesAppearAsPagesArrive();
    void stopButtonStopsAndGetQuotesStartsAgain();
    void screenReaderReadsTotalsAndSummary();
    void windowStaysResponsive();
    void hugePriceIsNoPrice();
    void f5GetsQuotes();
    void lossesMarkHoldingsOfEveryList();
    void alert_data();
    void alert();
    void brokenSoundReportedOnce();
    void timerTick_data();
    void timerTick();
    void timerFromStartUp();
    void oldAmountMode();
    void costAmountMode();
    void recalculationPassesOverWhatItCannotCompute_data();
    void recalculationPassesOverWhatItCannotCompute();
    void lastSaveComparesEachSymbolWithItsOwnAmount();

private:
    // Writes the lists and an options file naming `startUpList` and the local service.
    TVantori1 &start(const QList<QPair<QString, Rows>> &lists, const QString &startUpList, const QString &service,
                     const Options &options = Options());
    // Starts on kMain as Main.Stk, served by this test's own QuoteServer.
    TVantori1 &startOnMain(const Options &options = Options());
    // Presses Get Quotes and waits for the retrieval to end.
    bool getQuotes();
    // True when the spy has seen exactly one finished signal, waiting up to 20 s for it.
    bool waitForRetrieval(QSignalSpy &finished);
    // Serves every row of kMain: ABC rises, XYZ falls, MSFT holds.
    void serveMain();

    // Both members are made fresh in init for each test function and each data row, and dropped in
    // cleanup.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QuoteServer> m_server;
};

void TestQuoteWindow::init()
{
    // The fixture resets the process-wide settings and points the settings store at its own folder.
    m_fixture = std::make_unique<WindowFixture>();
    // Each test gets its own server. Its service string goes into the options file, and the
    // QVERIFY fails the test at once if no port could be opened.
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
}

void TestQuoteWindow::cleanup()
{
    // The window may not exist, for example when a test failed before calling start.
    if (m_fixture->window) {
        m_fixture->window->setWindowModified(false); // what was left unsaved is not this test's matter
        m_fixture->window->close();
    }
    // Any prompt the fixture had no prepared answer for fails the test here. The check comes after
    // close, so prompts raised while closing are counted as well.
    QCOMPARE(m_fixture->prompts.unexpected, QStringList());
    // The fixture, and with it the window, goes before the server that the window talks to.
    m_fixture.reset();
    m_server.reset();
    // A test that stopped in the middle must not leave the next one with a busy cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TVantori1 &TestQuoteWindow::start(const QList<QPair<QString, Rows>> &lists, const QString &startUpList,
                                  const QString &service, const Options &options)
{
    WindowFixture &f = *m_fixture;
    // Every list is written into the fixture's lists folder under its own file name.
    for (const auto &list : lists)
        WindowFixture::write(f.listsFolder() + QLatin1Char('/') + list.first, listBytes(list.second));
    QStringList lines = WindowFixture::options(startUpList, f.listsFolder());
    lines[2] = options.alertFile;
    lines[11] = QString::number(options.timerInterval);
    lines[16] = options.autoTimer ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    lines[17] = options.ringAlarm ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // The quote service is appended as the last line of the options.
    lines << service;
    f.writeOptions(lines);
    // The window is created only after the lists and options are on disk, so it reads them while
    // starting.
    return f.start();
}

TVantori1 &TestQuoteWindow::startOnMain(const Options &options)
{
    return start({{QStringLiteral("Main.Stk"), kMain}}, QStringLiteral("Main.Stk"), m_server->service(), options);
}

bool TestQuoteWindow::waitForRetrieval(QSignalSpy &finished)
{
    // The first check covers a retrieval that already finished inside trigger() itself, such as
    // refused connections or an empty list, before wait() could catch the signal. A size other
    // than one fails, so a second finished signal is caught too.
    return finished.size() == 1 || (finished.wait(20000) && finished.size() == 1);
}

bool TestQuoteWindow::getQuotes()
{
    TVantori1 &w = *m_fixture->window;
    // The spy is made before the trigger so that a finish emitted during trigger() is still
    // counted.
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);
    w.action(QStringLiteral("TRunBtn"))->trigger();
    // Beyond the signal, the retrieval must also report that it is no longer running.
    return waitForRetrieval(finished) && !w.quotes().retrieving();
}

void TestQuoteWindow::serveMain()
{
    // Worked values: ABC 30.00 × 100 = 3,000.00 against the saved 2,710.00, a rise; XYZ 11.00 ×
    // 1,000 = 11,000.00 against 11,750.00, a fall; MSFT 322.40 × 10 = 3,224.00, equal to its saved
    // amount.
    m_server->setAnswer("ABC", page(quotePage("30.00")));
    m_server->setAnswer("XYZ", page(quotePage("11.00")));
    m_server->setAnswer("MSFT", page(quotePage("322.40")));
}

void TestQuoteWindow::oneRequestPerSymbol()
{
    // Row 2 is empty and row 3's symbol is only spaces; neither should cause a request. A leading
    // space, an inner space and "&" must be percent-encoded in the request path.
    const Rows rows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", ""},
                    {"", "", "", "", "", "", ""},
                    {"   ", "Blank Symbol", "1.00", "1", "1.00", "1.00", ""},
                    {" IBM", "IBM", "100.00", "2", "120.00", "240.00", ""},
                    {"BRK B", "Berkshire B", "200.00", "1", "300.00", "300.00", ""},
                    {"A&B", "A and B", "5.00", "10", "6.00", "60.00", ""}};
    TVantori1 &w = start({{QStringLiteral("Odd.Stk"), rows}}, QStringLiteral("Odd.Stk"), m_server->service());
    // Only the four real symbols get an answer; the blank rows are never asked for.
    for (const char *s : {"ABC", " IBM", "BRK B", "A&B"})
        m_server->setAnswer(s, page(quotePage("10.00")));

    QVERIFY(getQuotes());

    QStringList targets;
    // Every request must carry the user agent "WebData".
    for (const QuoteServer::Seen &seen : std::as_const(m_server->seen)) {
        targets << QString::fromLatin1(seen.target);
        QCOMPARE(seen.userAgent, QByteArray("WebData"));
    }
    // Both lists are sorted because requests go out several at a time, as
    // pricesAppearAsPagesArrive shows, so their order of arrival is not fixed.
    targets.sort();
    QStringList expected;
    // Expected encodings: a space becomes %20 and "&" becomes %26, after the kPath prefix.
    for (const char *q : {"ABC", "%20IBM", "BRK%20B", "A%26B"})
        expected << QString::fromLatin1(kPath + q);
    expected.sort();
    QCOMPARE(targets, expected);

    // Every row got its own symbol's answer; the blank ones only the "0" Old Amt.
    const GridModel &grid = w.grid();
    // Rows 1, 4, 5 and 6 are ABC, " IBM", "BRK B" and "A&B", the four that were served.
    for (int row : {1, 4, 5, 6})
        QCOMPARE(grid.cell(4, row), QStringLiteral("10.00"));
    // " IBM" holds 2 shares: 10.00 × 2 = 20.00.
    QCOMPARE(grid.cell(5, 4), QStringLiteral("20.00"));
    // The row whose symbol is only spaces keeps its own price of 1.00.
    QCOMPARE(grid.cell(4, 3), QStringLiteral("1.00"));
    QCOMPARE(grid.cell(6, 2), QStringLiteral("0"));
    // Only four symbols are counted; the blank rows are not part of the total.
    QCOMPARE(message(w), QStringLiteral("Priced 4 of 4 symbols."));
}

void TestQuoteWindow::pricedRowsAreValued()
{
    // Before any retrieval, the total is the sum of the saved Ext. Amt. column: 2,710.00 +
    // 11,750.00 + 3,224.00 = 17,684.00.
    TVantori1 &w = startOnMain();
    m_server->setAnswer("ABC", page(quotePage("30.00")));
    m_server->setAnswer("XYZ", page(quotePage("11.00")));
    // The price "1,322.40" contains a thousands separator, and it must still parse: 1,322.40 × 10
    // = 13,224.00.
    m_server->setAnswer("MSFT", page(quotePage("1,322.40")));
    const GridModel &grid = w.grid();
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,684.00"));
    // No change is shown until something has been priced or recalculated.
    QVERIFY(!w.changeShown());
    QVERIFY(getQuotes());

    struct Expected {
        const char *price, *ext, *old, *difference, *percent;
        bool loss;
    };
    // Percent comes with its Difference, in the same colours.
    const Expected expected[] = {{"30.00", "3,000.00", "2,710.00", "290.00", "10.70", false},
                                 {"11.00", "11,000.00", "11,750.00", "-750.00", "-6.38", true},
                                 {"1,322.40", "13,224.00", "3,224.00", "10,000.00", "310.17", false}};
    for (int row = 1; row <= 3; ++row) {
        const Expected &e = expected[row - 1];
        QCOMPARE(grid.cell(4, row), QString::fromLatin1(e.price));
        QCOMPARE(grid.cell(5, row), QString::fromLatin1(e.ext));
        QCOMPARE(grid.cell(6, row), QString::fromLatin1(e.old));
        QCOMPARE(grid.cell(7, row), QString::fromLatin1(e.difference));
        // The row's symbol is used as the failure text, so a failed colour check names its row.
        QVERIFY2(e.loss ? showsLoss(grid, 7, row) : showsGain(grid, 7, row), qPrintable(grid.cell(0, row)));
        QCOMPARE(grid.cell(8, row), QString::fromLatin1(e.percent));
        QVERIFY2(e.loss ? showsLoss(grid, 8, row) : showsGain(grid, 8, row), qPrintable(grid.cell(0, row)));
        // The price cell's tooltip records when the price arrived.
        QVERIFY2(grid.cellData(4, row).hint.startsWith(QStringLiteral("Price received at ")),
                 qPrintable(grid.cellData(4, row).hint));
    }
    // 3,000.00 + 11,000.00 + 13,224.00 = 27,224.00.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 27,224.00"));
    // The change is the sum of the Differences: 290 − 750 + 10,000 = 9,540.00.
    QCOMPARE(w.Label2->text(), QStringLiteral("9,540.00"));
    QVERIFY(w.changeShown());
    QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
    // A successful retrieval shows no message box.
    QCOMPARE(m_fixture->prompts.messages.size(), 0);
}

void TestQuoteWindow::progressWhileRunning()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // XYZ answers 1.5 s late, which holds the count at "2 of 3" long enough to be seen.
    m_server->setAnswer("XYZ", delayed("11.00", 1500));
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    w.action(QStringLiteral("TRunBtn"))->trigger();
    // The status is set to 0 of 3 during trigger() itself, before any answer arrives.
    QCOMPARE(message(w), QStringLiteral("Getting quotes 0 of 3"));
    QVERIFY(QApplication::overrideCursor());
    // A busy cursor is set while the retrieval runs and is removed once it finishes, as checked
    // further down.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QTRY_COMPARE_WITH_TIMEOUT(message(w), QStringLiteral("Getting quotes 2 of 3"), 10000);
    QVERIFY(w.quotes().retrieving());
    QCOMPARE(finished.size(), 0);

    QVERIFY(waitForRetrieval(finished));
    QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestQuoteWindow::unpricedRowKeepsItsValues_data()
{
    QTest::addColumn<QuoteServer::Answer>("answer");
    QTest::addColumn<QString>("reason"); // empty: priced

    // A silent answer makes the server never reply, so the fetcher's timeout ends that request.
    QuoteServer::Answer silent;
    silent.silent = true;
    const QByteArray span = "<span class=\"s1\">";
    const QString noPrice = QStringLiteral("the page holds no price where the quote page keeps it");

    // All of these rows except the last must leave XYZ unpriced, each with its own reason.
    QTest::newRow("page without markers") << page("<html>Service closed</html>") << noPrice;
    // A price span that comes only before the form does not count; the price must be where the
    // quote page keeps it.
    QTest::newRow("price span only before the form")
        << page(span + "9.99</span>" + formAction() + "</form>") << noPrice;
    QTest::newRow("NA") << page(quotePage("NA")) << "unknown symbol, the service answered NA";
    QTest::newRow("empty price") << page(quotePage("")) << noPrice;
    QTest::newRow("price with letters") << page(quotePage("12.3x")) << "'12.3x' is not a number";
    QTest::newRow("script in the price") << page(quotePage("<script>alert(1)</script>"))
                                         << "'<script>alert(1)</script>' is not a number";
    // Error statuses are named by their code and reason phrase.
    QTest::newRow("404") << page(quotePage("7.25"), 404) << "HTTP status 404 Not Found";
    QTest::newRow("503") << page(quotePage("7.25"), 503) << "HTTP status 503 Service Unavailable";
    QTest::newRow("no answer") << silent << "No answer for 1 s.";
    QTest::newRow("binary junk") << page(junk(64 * 1024, 3)) << noPrice;
    // The page exceeds QuoteFetcher::kMaxPageBytes by 1 KB, even though a valid price follows the
    // padding.
    QTest::newRow("page over the size limit")
        << page(QByteArray(QuoteFetcher::kMaxPageBytes + 1024, 'x') + quotePage("7.25"))
        << "The page is larger than 2 MB.";
    // An empty reason means the row is priced: a page with status 500 that still holds a price is
    // used.
    QTest::newRow("500 counts as a page") << page(quotePage("11.00"), 500) << "";
}

void TestQuoteWindow::unpricedRowKeepsItsValues()
{
    QFETCH(QuoteServer::Answer, answer);
    QFETCH(QString, reason);

    TVantori1 &w = startOnMain();
    // A 1000 ms timeout makes the silent case end after one second, with the reason "No answer for
    // 1 s.".
    w.quotes().WebData1->setTimeoutMs(1000);
    serveMain();
    m_server->setAnswer("XYZ", answer);
    const GridModel &grid = w.grid();
    // Text and colours of XYZ's row are saved before the retrieval, so the whole row can be
    // compared afterwards.
    const QStringList before = rowState(grid, 2);

    QVERIFY(getQuotes());

    // All three symbols are requested even when XYZ's answer fails.
    QCOMPARE(m_server->seen.size(), 3);
    QCOMPARE(grid.cell(4, 1), QStringLiteral("30.00"));
    QCOMPARE(grid.cell(5, 1), QStringLiteral("3,000.00"));
    QVERIFY(w.changeShown());
    if (reason.isEmpty()) {
        QCOMPARE(grid.cell(4, 2), QStringLiteral("11.00"));
        QCOMPARE(grid.cell(5, 2), QStringLiteral("11,000.00"));
        QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
        // 3,000.00 + 11,000.00 + 3,224.00 = 17,224.00.
        QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,224.00"));
        return;
    }
    // An unpriced row keeps every cell, colours included.
    QCOMPARE(rowState(grid, 2), before);
    const QString hint = grid.cellData(4, 2).hint;
    // The price cell's tooltip gives the reason and says that the values shown are older.
    QVERIFY2(hint.contains(QStringLiteral("brought no price: ") + reason) && hint.contains(QStringLiteral("older")),
             qPrintable(hint));
    const QString summary = QStringLiteral("Priced 2 of 3 symbols. No price for: XYZ (%1)").arg(reason);
    QCOMPARE(message(w), summary);
    // Passing the mouse over a button shows its hint; the summary is still there after.
    QStatusTipEvent hover(QStringLiteral("Open Stock List")), leave{QString()};
    QCoreApplication::sendEvent(&w, &hover);
    QCoreApplication::sendEvent(&w, &leave);
    QCOMPARE(message(w), summary);
    // XYZ keeps 11,750.00, so 3,000.00 + 11,750.00 + 3,224.00 = 17,974.00. The change is 290.00,
    // because XYZ adds nothing and MSFT's Difference is 0.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,974.00"));
    QCOMPARE(w.Label2->text(), QStringLiteral("290.00"));
    QCOMPARE(m_fixture->prompts.messages.size(), 0);
}

void TestQuoteWindow::refusedServiceNamesEverySymbol()
{
    // Every request to this service is refused, so no row gets a price.
    TVantori1 &w = start({{QStringLiteral("Main.Stk"), kMain}}, QStringLiteral("Main.Stk"), closedPortService());
    const GridModel &grid = w.grid();
    QList<QStringList> before;
    for (int row = 1; row <= 3; ++row)
        before << rowState(grid, row);

    QVERIFY(getQuotes());

    for (int row = 1; row <= 3; ++row)
        QCOMPARE(rowState(grid, row), before[row - 1]);
    QCOMPARE(message(w), QStringLiteral("Priced 0 of 3 symbols. No price for: ABC (Connection refused), "
                                        "XYZ (Connection refused), MSFT (Connection refused)"));
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,684.00"));
    // Nothing was priced, so the change is 0.00, yet a change is still shown.
    QCOMPARE(w.Label2->text(), QStringLiteral("0.00"));
    QVERIFY(w.changeShown());
    QCOMPARE(m_fixture->prompts.messages.size(), 0);
    // The busy cursor is restored even when every request fails.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestQuoteWindow::listWithoutHoldings()
{
    const QString sound = m_fixture->programFolder() + QStringLiteral("/alert.wav");
    // The sound file exists; the fixture's sound records the paths it was asked to play.
    WindowFixture::write(sound, "RIFF");
    Options options;
    options.alertFile = sound;
    options.ringAlarm = true;
    TVantori1 &w =
        start({{QStringLiteral("Empty.Stk"), Rows()}}, QStringLiteral("Empty.Stk"), m_server->service(), options);

    QVERIFY(getQuotes());

    // No requests are made, yet the alert sound still plays once.
    QCOMPARE(m_server->seen.size(), 0);
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 0.00"));
    QVERIFY(w.changeShown());
    QCOMPARE(message(w), QStringLiteral("No symbols to price."));
    QCOMPARE(m_fixture->sound.played, QStringList{sound});
}

void TestQuoteWindow::rowThatCannotBeValuedIsNamed_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    // Column 3 is Quantity and column 6 is Old Amt. "1O0" contains a capital letter O, not a zero.
    QTest::newRow("quantity") << 3 << "1O0"
                              << "XYZ: Quantity '1O0' is not a number";
    QTest::newRow("old amount") << 6 << "old"
                                << "XYZ: Old Amt. 'old' is not a number";
    // 1e20 and −1e308 parse as numbers, but the row must be named as having an amount that is too
    // large.
    QTest::newRow("quantity too large") << 3 << "1e20"
                                        << "XYZ: Quantity '1e20' is too large";
    QTest::newRow("old amount too large") << 6 << "-1e308"
                                          << "XYZ: Old Amt. '-1e308' is too large";
}

void TestQuoteWindow::rowThatCannotBeValuedIsNamed()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, named);

    TVantori1 &w = startOnMain();
    // ABC falls: 20.00 × 100 = 2,000.00 is below 2,710.00.
    m_server->setAnswer("ABC", page(quotePage("20.00"))); // a loss the tree marks
    m_server->setAnswer("XYZ", page(quotePage("11.00")));
    m_server->setAnswer("MSFT", page(quotePage("400.00")));
    GridModel &grid = w.grid();
    // The bad text is written straight into XYZ's row, as if a user had typed it, and only then is
    // the row's state saved.
    grid.setCell(col, 2, text); // as typed into the grid
    const QStringList row2 = rowState(grid, 2);

    QVERIFY(getQuotes());

    // No message box (the timer may retrieve every minute): the row is named instead,
    // keeps every cell, and the rows after it are priced all the same.
    QCOMPARE(m_fixture->prompts.errorTexts(), QStringList());
    QCOMPARE(rowState(grid, 2), row2);
    // 2,000.00 = 20.00 × 100; below it, 4,000.00 = 400.00 × 10.
    QCOMPARE(grid.cell(5, 1), QStringLiteral("2,000.00"));
    QCOMPARE(grid.cell(5, 3), QStringLiteral("4,000.00"));
    // The reason for the unvalued row follows the count in the status text.
    QCOMPARE(message(w), QStringLiteral("Priced 2 of 3 symbols. ") + named);
    // XYZ keeps 11,750.00: 2,000.00 + 11,750.00 + 4,000.00 = 17,750.00.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,750.00"));
    // Node 1 is ABC under Main.Stk; its loss is marked even though a later row could not be
    // valued.
    QVERIFY(w.library().nodeShowsLoss(w.library().nodeAt(1)));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestQuoteWindow::timerTickWhileRunningIsIgnored()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // ABC answers 1.5 s late, which keeps the retrieval running while the timer ticks.
    m_server->setAnswer("ABC", delayed("30.00", 1500));
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    w.action(QStringLiteral("TRunBtn"))->trigger();
    // The test waits until all three requests have reached the server, so any extra request from
    // the tick would be counted.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->seen.size(), 3, 10000);
    QVERIFY(w.quotes().retrieving());
    // This is the "armed" state of timerTick_data, which starts a retrieval when nothing is
    // running.
    Globals().AutoTimer = true;
    Globals().TimerCount = 600000;
    w.quotes().Timer1Timer();

    QVERIFY(waitForRetrieval(finished));
    QVERIFY(!w.quotes().retrieving());
    // The tick asked for nothing more: still three requests.
    QCOMPARE(m_server->seen.size(), 3);
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("30.00"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestQuoteWindow::pricesAppearAsPagesArrive()
{
    // Twelve holdings that answer after 0.4 s and one whose server never answers.
    QStringList symbols;
    for (int i = 1; i <= 12; ++i)
        symbols << QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
    // HUNG goes in at index 3, which puts it in grid row 4.
    symbols.insert(3, QStringLiteral("HUNG"));
    Rows rows;
    for (const QString &s : std::as_const(symbols))
        rows << QStringList{s, s + QStringLiteral(" Corp."), "10.00", "10", "10.00", "100.00", "100.00"};
    TVantori1 &w = start({{QStringLiteral("Many.Stk"), rows}}, QStringLiteral("Many.Stk"), m_server->service());
    for (const QString &s : std::as_const(symbols))
        m_server->setAnswer(s, delayed("12.00", 400));
    QuoteServer::Answer silent;
    silent.silent = true;
    // This replaces the delayed answer set for HUNG in the loop above with one that never comes.
    m_server->setAnswer(QStringLiteral("HUNG"), silent);
    const GridModel &grid = w.grid();
    // Counts the rows priced at 12.00, starting at row 1 because row 0 holds the headings.
    const auto pricedRows = [&] {
        int n = 0;
        for (int row = 1; row < grid.rowCount(); ++row)
            n += grid.cell(4, row) == QLatin1String("12.00") ? 1 : 0;
        return n;
    };
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    w.action(QStringLiteral("TRunBtn"))->trigger();
    // While a retrieval runs, the Get Quotes button reads "Stop".
    QCOMPARE(w.action(QStringLiteral("TRunBtn"))->text(), QStringLiteral("Stop"));
    // All twelve answers must arrive within 5 s even though HUNG, fourth in the list, never
    // answers.
    QTRY_COMPARE_WITH_TIMEOUT(pricedRows(), 12, 5000);
    // Asked several at a time, not one after the other behind the hung one.
    QVERIFY2(m_server->maxInFlight > 1, qPrintable(QString::number(m_server->maxInFlight)));
    QVERIFY(w.quotes().retrieving());
    // The totals follow the rows already priced, before the retrieval ends.
    QTRY_COMPARE(w.Label1->text(), QStringLiteral(" Total: 1,540.00"));
    QCOMPARE(finished.size(), 0);

    // Escape stops it: the hung request is dropped, the priced rows stay priced.
    w.activateWindow();
    // The window has to be active for the key click to reach it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    // The test expects Escape to end the retrieval during the key click, with no waiting.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!w.quotes().retrieving());
    QCOMPARE(pricedRows(), 12);
    // Row 4, HUNG, keeps its price of 10.00.
    QCOMPARE(grid.cell(4, 4), QStringLiteral("10.00"));
    QCOMPARE(message(w), QStringLiteral("Stopped. Priced 12 of 13 symbols. No answer before the stop: HUNG"));
    QCOMPARE(w.action(QStringLiteral("TRunBtn"))->text(), QStringLiteral("Get Quotes"));
    // Once stopped, the Stop action is disabled again.
    QVERIFY(!w.action(QStringLiteral("StopQuotes1"))->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_fixture->sound.played, QStringList());
}

void TestQuoteWindow::stopButtonStopsAndGetQuotesStartsAgain()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // XYZ answers 3 s late, so the stop arrives while its request is still open.
    m_server->setAnswer("XYZ", delayed("11.00", 3000));
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    w.action(QStringLiteral("TRunBtn"))->trigger();
    // The test waits until ABC is priced, so a partly done retrieval is what gets stopped.
    QTRY_COMPARE_WITH_TIMEOUT(w.grid().cell(4, 1), QStringLiteral("30.00"), 5000);
    w.action(QStringLiteral("TRunBtn"))->trigger(); // the button reads "Stop" now
    // Stopping finishes the retrieval during trigger() itself.
    QCOMPARE(finished.size(), 1);
    // XYZ keeps its saved price of 11.75.
    QCOMPARE(w.grid().cell(4, 2), QStringLiteral("11.75"));
    QVERIFY(message(w).endsWith(QStringLiteral("No answer before the stop: XYZ")));

    // The same button then starts a new retrieval, which prices XYZ normally.
    m_server->setAnswer("XYZ", page(quotePage("11.00")));
    QVERIFY(getQuotes());
    QCOMPARE(w.grid().cell(4, 2), QStringLiteral("11.00"));
    QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
}

void TestQuoteWindow::screenReaderReadsTotalsAndSummary()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // Returns the accessible name, or an empty string when the widget has no accessible interface.
    const auto spoken = [](QWidget *widget) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString();
    };
    QCOMPARE(spoken(w.Label1), QStringLiteral(" Total: 17,684.00"));

    QVERIFY(getQuotes());

    QCOMPARE(spoken(w.Label1), QStringLiteral(" Total: 17,224.00"));
    // 290 − 750 + 0 = −460.00.
    QCOMPARE(spoken(w.Label2), QStringLiteral("-460.00"));
    QLabel *status = w.findChild<QLabel *>(QStringLiteral("StatusLabel"));
    QVERIFY(status);
    QCOMPARE(spoken(status), QStringLiteral("Priced 3 of 3 symbols."));
    // The total label also carries an accessible description.
    QVERIFY(!QAccessible::queryAccessibleInterface(w.Label1)->text(QAccessible::Description).isEmpty());
}

void TestQuoteWindow::windowStaysResponsive()
{
    TVantori1 &w = startOnMain();
    for (const char *s : {"ABC", "XYZ", "MSFT"})
        m_server->setAnswer(s, delayed("10.00", 1000));
    int ticksWhileRunning = 0;
    QTimer ticker;
    // The window is the context object; ticks are counted only while a retrieval is running.
    connect(&ticker, &QTimer::timeout, &w, [&] {
        if (w.quotes().retrieving())
            ++ticksWhileRunning;
    });
    ticker.start(20);

    QVERIFY(getQuotes());
    // A second of waiting at 20 ms a tick: far more than a blocked loop would give.
    QVERIFY2(ticksWhileRunning >= 10, qPrintable(QString::number(ticksWhileRunning)));
    QCOMPARE(w.grid().cell(4, 3), QStringLiteral("10.00"));
}

void TestQuoteWindow::hugePriceIsNoPrice()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // Just under the page limit: 1.9 MB of digits and a letter where the price goes.
    m_server->setAnswer("XYZ", page(quotePage(QByteArray(1900 * 1024, '7') + "x")));
    const QStringList xyz = rowState(w.grid(), 2);

    QVERIFY(getQuotes());

    // The oversized price leaves XYZ's row exactly as it was.
    QCOMPARE(rowState(w.grid(), 2), xyz);
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("30.00"));
    QCOMPARE(w.grid().cell(4, 3), QStringLiteral("322.40"));
    // The reason quotes only the first 40 characters of the price, followed by "...", so the
    // status stays short.
    QCOMPARE(message(w), QStringLiteral("Priced 2 of 3 symbols. No price for: XYZ ('%1...' is not a number)")
                             .arg(QString(40, QLatin1Char('7'))));
    QCOMPARE(m_fixture->prompts.errorTexts(), QStringList());
}

void TestQuoteWindow::f5GetsQuotes()
{
    TVantori1 &w = startOnMain();
    serveMain();
    // The window must be active for F5 to reach its shortcut.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    QTest::keyClick(&w, Qt::Key_F5);

    QVERIFY(waitForRetrieval(finished));
    QCOMPARE(m_server->seen.size(), 3);
    QCOMPARE(w.grid().cell(4, 2), QStringLiteral("11.00"));
}

void TestQuoteWindow::lossesMarkHoldingsOfEveryList()
{
    // "xyz" in Other.Stk is written in lower case; the expected marks below show it is still
    // marked when XYZ falls.
    const Rows other{{"xyz", "XYZ Growth Fund", "9.00", "10", "11.75", "117.50", ""},
                     {"QQQ", "Nasdaq Trust", "300.00", "2", "350.00", "700.00", ""}};
    TVantori1 &w = start({{QStringLiteral("Main.Stk"), kMain}, {QStringLiteral("Other.Stk"), other}},
                         QStringLiteral("Main.Stk"), m_server->service());
    serveMain();
    // Main.Stk 0: ABC 1, XYZ 2, MSFT 3; Other.Stk 4: xyz 5, QQQ 6.
    QCOMPARE(w.library().nodeCount(), 7);
    // Node 4 is the second list's own node.
    QCOMPARE(w.library().nodeAt(4)->text(0), QStringLiteral("Other.Stk"));
    // The start-up list starts expanded. Other.Stk is expanded here so that the test can check
    // that the retrieval collapses it again.
    QVERIFY(w.library().nodeAt(0)->isExpanded());
    w.library().nodeAt(4)->setExpanded(true);
    for (int i = 0; i < 7; ++i)
        QVERIFY(!w.library().nodeShowsLoss(w.library().nodeAt(i)));

    QVERIFY(getQuotes());

    QList<bool> loss;
    for (int i = 0; i < 7; ++i)
        loss << w.library().nodeShowsLoss(w.library().nodeAt(i));
    // Only XYZ (node 2) and Other.Stk's xyz (node 5) are marked as losses.
    QCOMPARE(loss, QList<bool>({false, false, true, false, false, true, false}));
    QVERIFY(w.library().nodeAt(0)->isExpanded());
    // After the retrieval the start-up list stays expanded and Other.Stk is collapsed.
    QVERIFY(!w.library().nodeAt(4)->isExpanded());
    const QIcon lossIcon = w.library().nodeAt(2)->icon(0);
    // The loss icon differs from ABC's normal icon, and both losses use the same icon.
    QVERIFY(lossIcon.pixmap(16, 16).toImage() != w.library().nodeAt(1)->icon(0).pixmap(16, 16).toImage());
    QCOMPARE(w.library().nodeAt(5)->icon(0).pixmap(16, 16).toImage(), lossIcon.pixmap(16, 16).toImage());

    // A later retrieval where XYZ rises again takes no mark away.
    m_server->setAnswer("XYZ", page(quotePage("12.00")));
    QVERIFY(getQuotes());
    // 12.00 × 1,000 = 12,000.00 is above both the 11,000.00 of the first retrieval and the saved
    // 11,750.00, so the Difference shows a gain.
    QVERIFY(showsGain(w.grid(), 7, 2));
    QVERIFY(w.library().nodeShowsLoss(w.library().nodeAt(2)));
    QVERIFY(w.library().nodeShowsLoss(w.library().nodeAt(5)));
}

void TestQuoteWindow::alert_data()
{
    QTest::addColumn<bool>("ringAlarm");
    // "missing" names a file that is never written; "none" leaves the options line empty.
    QTest::addColumn<QString>("file"); // "present", "missing" or "none"
    QTest::addColumn<bool>("plays");

    // The sound plays only when ringing is on and the named file exists.
    QTest::newRow("ring, file present") << true << "present" << true;
    QTest::newRow("ring, file missing") << true << "missing" << false;
    QTest::newRow("ring, no file named") << true << "none" << false;
    QTest::newRow("no ring, file present") << false << "present" << false;
}

void TestQuoteWindow::alert()
{
    QFETCH(bool, ringAlarm);
    QFETCH(QString, file);
    QFETCH(bool, plays);

    const QString sound = m_fixture->programFolder() + QStringLiteral("/alert.wav");
    if (file == QLatin1String("present"))
        WindowFixture::write(sound, "RIFF");
    Options options;
    options.alertFile = file == QLatin1String("none") ? QString() : sound;
    options.ringAlarm = ringAlarm;
    TVantori1 &w = startOnMain(options);
    serveMain();

    QVERIFY(getQuotes());

    QCOMPARE(m_fixture->sound.played, plays ? QStringList{sound} : QStringList());
    QCOMPARE(m_fixture->prompts.messages.size(), 0);
    // The alert never changes the totals: 3,000.00 + 11,000.00 + 3,224.00.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,224.00"));
}

void TestQuoteWindow::brokenSoundReportedOnce()
{
    const QString sound = m_fixture->programFolder() + QStringLiteral("/alert.wav");
    // The file exists but holds no wave data, and the fixture's sound is told that playing it
    // fails.
    WindowFixture::write(sound, "not a wave");
    m_fixture->sound.broken << sound;
    Options options;
    options.alertFile = sound;
    options.ringAlarm = true;
    TVantori1 &w = startOnMain(options);
    serveMain();

    QVERIFY(getQuotes());
    // The failure is shown once, in a message that names the file.
    QCOMPARE(m_fixture->prompts.errorTexts(),
             QStringList{QStringLiteral("The sound file \"%1\" cannot be played.").arg(sound)});
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,224.00"));
    QVERIFY(w.library().nodeShowsLoss(w.library().nodeAt(2))); // XYZ fell

    // On the second retrieval ABC falls: 20.00 × 100 = 2,000.00, below 2,710.00.
    m_server->setAnswer("ABC", page(quotePage("20.00")));
    QVERIFY(getQuotes());
    // Playing is tried on each retrieval, but the failure is not reported a second time.
    QCOMPARE(m_fixture->sound.played, QStringList({sound, sound}));
    QCOMPARE(m_fixture->prompts.errorTexts().size(), 1);
    // 2,000.00 + 11,000.00 + 3,224.00 = 16,224.00.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 16,224.00"));
    QVERIFY(w.library().nodeShowsLoss(w.library().nodeAt(1))); // ABC fell this time
    QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
}

void TestQuoteWindow::timerTick_data()
{
    // The first three columns give the state before a single tick (TimerInterval in seconds); the
    // rest give what must follow: whether a retrieval starts, the timer's period in ms, whether it
    // still runs, and TimerCount.
    QTest::addColumn<bool>("autoTimer");
    QTest::addColumn<int>("timerCount");
    QTest::addColumn<int>("timerInterval");
    QTest::addColumn<bool>("retrieves");
    QTest::addColumn<int>("periodAfter");
    QTest::addColumn<bool>("tickingAfter");
    QTest::addColumn<int>("countAfter");

    // With AutoTimer off, a tick changes nothing and the timer keeps ticking every 1000 ms.
    QTest::newRow("off, to re-arm") << false << 0 << 30 << false << 1000 << true << 0;
    QTest::newRow("off, armed") << false << 30000 << 30 << false << 1000 << true << 30000;
    // A count of 1 or −1 is left alone, and no retrieval starts.
    QTest::newRow("start-up hold") << true << 1 << 30 << false << 1000 << true << 1;
    QTest::newRow("below zero") << true << -1 << 30 << false << 1000 << true << -1;
    // Count 0 re-arms: 30 s becomes 30,000 ms, used both as the timer period and as the new count.
    QTest::newRow("re-arm") << true << 0 << 30 << false << 30000 << true << 30000;
    // With an interval of 0, the timer stops instead of being re-armed.
    QTest::newRow("re-arm to no interval") << true << 0 << 0 << false << 1000 << false << 0;
    // An armed count starts a retrieval at once; the period and the count are left as they were.
    QTest::newRow("armed") << true << 600000 << 600 << true << 1000 << true << 600000;
}

void TestQuoteWindow::timerTick()
{
    QFETCH(bool, autoTimer);
    QFETCH(int, timerCount);
    QFETCH(int, timerInterval);
    QFETCH(bool, retrieves);
    QFETCH(int, periodAfter);
    QFETCH(bool, tickingAfter);
    QFETCH(int, countAfter);

    TVantori1 &w = startOnMain();
    serveMain();
    // Right after start-up, Timer1 runs with a period of 1000 ms.
    QCOMPARE(w.quotes().Timer1->interval(), 1000);
    QVERIFY(w.quotes().Timer1->isActive());
    TGlobals &g = Globals();
    g.AutoTimer = autoTimer;
    g.TimerCount = timerCount;
    g.TimerInterval = timerInterval;
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    // The handler is called directly, so no real timer has to expire.
    w.quotes().Timer1Timer();

    // A retrieval starts at once or not at all.
    QCOMPARE(w.quotes().retrieving(), retrieves);
    QCOMPARE(w.quotes().Timer1->isActive(), tickingAfter);
    // The period is checked only while the timer is running.
    if (tickingAfter)
        QCOMPARE(w.quotes().Timer1->interval(), periodAfter);
    QCOMPARE(g.TimerCount, countAfter);
    if (!retrieves)
        return;
    QVERIFY(waitForRetrieval(finished));
    QCOMPARE(m_server->seen.size(), 3);
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("30.00"));
    QCOMPARE(message(w), QStringLiteral("Priced 3 of 3 symbols."));
}

void TestQuoteWindow::timerFromStartUp()
{
    Options options;
    options.autoTimer = true;
    options.timerInterval = 600;
    TVantori1 &w = startOnMain(options);
    serveMain();
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    // Shown, the window leaves the timer to re-arm: the first tick retrieves nothing.
    QCOMPARE(Globals().TimerCount, 0);
    w.quotes().Timer1Timer();
    QVERIFY(!w.quotes().retrieving());
    // The first tick re-arms: 600 s becomes 600,000 ms.
    QCOMPARE(w.quotes().Timer1->interval(), 600000);
    QVERIFY(w.quotes().Timer1->isActive());

    // The second tick finds the timer armed and starts a retrieval.
    w.quotes().Timer1Timer();
    QVERIFY(w.quotes().retrieving());
    QVERIFY(waitForRetrieval(finished));
    QCOMPARE(w.grid().cell(4, 2), QStringLiteral("11.00"));
    QCOMPARE(w.quotes().Timer1->interval(), 600000);
}

void TestQuoteWindow::oldAmountMode()
{
    TVantori1 &w = startOnMain();
    GridModel &grid = w.grid();
    // ABC is set to 30.00 and XYZ to 11.00; MSFT keeps 322.40.
    grid.setCell(4, 1, QStringLiteral("30.00"));
    grid.setCell(4, 2, QStringLiteral("11.00"));
    // The amounts of the last save come back from the tree, whatever the column holds.
    for (int row = 1; row <= 3; ++row)
        grid.setCell(6, row, QStringLiteral("1.00"));

    // The recalculation compares against the amounts of the last save.
    w.action(QStringLiteral("TCalcBtn"))->trigger();

    QCOMPARE(m_fixture->prompts.messages.size(), 0);
    QCOMPARE(grid.cell(6, 0), QStringLiteral("Old Amount"));
    const QStringList ext{"3,000.00", "11,000.00", "3,224.00"};
    const QStringList old{"2,710.00", "11,750.00", "3,224.00"};
    // MSFT: 3,224.00 − 3,224.00 = 0.00.
    const QStringList difference{"290.00", "-750.00", "0.00"};
    const QStringList percent{"10.70", "-6.38", "0.00"};
    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(grid.cell(5, row), ext[row - 1]);
        QCOMPARE(grid.cell(6, row), old[row - 1]);
        QCOMPARE(grid.cell(7, row), difference[row - 1]);
        QCOMPARE(grid.cell(8, row), percent[row - 1]);
        for (int col : {7, 8})
            QVERIFY(row == 2 ? showsLoss(grid, col, row) : showsGain(grid, col, row));
    }
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,224.00"));
    // 290 − 750 + 0 = −460.00.
    QCOMPARE(w.Label2->text(), QStringLiteral("-460.00"));
    QVERIFY(w.changeShown());
}

void TestQuoteWindow::costAmountMode()
{
    TVantori1 &w = startOnMain();
    GridModel &grid = w.grid();

    // This recalculation compares against the cost, meaning column 2 × Quantity.
    w.action(QStringLiteral("TCalcBtn2"))->trigger();

    QCOMPARE(m_fixture->prompts.messages.size(), 0);
    QCOMPARE(grid.cell(6, 0), QStringLiteral("Cost Amount"));
    // 25.50 × 100 = 2,550.00, 12.00 × 1,000 = 12,000.00, and 310.00 × 10 = 3,100.00.
    const QStringList old{"2,550.00", "12,000.00", "3,100.00"};
    const QStringList ext{"2,710.00", "11,750.00", "3,224.00"};
    const QStringList difference{"160.00", "-250.00", "124.00"};
    // 160 / 2,550 = 6.27 %, −250 / 12,000 = −2.08 %, and 124 / 3,100 = 4.00 %.
    const QStringList percent{"6.27", "-2.08", "4.00"};
    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(grid.cell(6, row), old[row - 1]);
        QCOMPARE(grid.cell(5, row), ext[row - 1]);
        QCOMPARE(grid.cell(7, row), difference[row - 1]);
        QCOMPARE(grid.cell(8, row), percent[row - 1]);
        for (int col : {7, 8})
            QVERIFY(row == 2 ? showsLoss(grid, col, row) : showsGain(grid, col, row));
    }
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,684.00"));
    // 160 − 250 + 124 = 34.00.
    QCOMPARE(w.Label2->text(), QStringLiteral("34.00"));
    QVERIFY(w.changeShown());

    // A retrieval afterwards measures the change against the cost.
    serveMain();
    QVERIFY(getQuotes());
    QCOMPARE(grid.cell(6, 0), QStringLiteral("Cost Amount"));
    // The retrieval keeps the cost heading and its amounts: 3,000.00 − 2,550.00 = 450.00.
    QCOMPARE(grid.cell(7, 1), QStringLiteral("450.00"));
    // 450 − 1,000 + 124 = −426.00.
    QCOMPARE(w.Label2->text(), QStringLiteral("-426.00"));
}

void TestQuoteWindow::recalculationPassesOverWhatItCannotCompute_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("zeroOld"); // else an empty row added at the end
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("percents"); // rows 1 to 3; "was" where left as it was
    QTest::addColumn<QString>("status");

    // This note is appended to either mode's status line when XYZ's amount is 0.
    const QString named = QStringLiteral(" Left as they were: XYZ: Old Amt. is 0, no difference in percent");
    const QString lastSave = QStringLiteral("Recalculated against the amounts of the last save.");
    const QString cost = QStringLiteral("Recalculated against the cost of each holding.");
    // "was" marks a percent left as it was, because Old Amt. is 0.
    QTest::newRow("old amount, zero old amount")
        << "TCalcBtn" << true << "Old Amount" << QStringList{"10.70", "was", "0.00"} << lastSave + named;
    QTest::newRow("old amount, empty row")
        << "TCalcBtn" << false << "Old Amount" << QStringList{"10.70", "-6.38", "0.00"} << lastSave;
    QTest::newRow("cost amount, zero old amount")
        << "TCalcBtn2" << true << "Cost Amount" << QStringList{"17.65", "was", "4.00"} << cost + named;
    QTest::newRow("cost amount, empty row")
        << "TCalcBtn2" << false << "Cost Amount" << QStringList{"17.65", "-8.33", "4.00"} << cost;
}

void TestQuoteWindow::recalculationPassesOverWhatItCannotCompute()
{
    QFETCH(QString, button);
    QFETCH(bool, zeroOld);
    QFETCH(QString, heading);
    QFETCH(QStringList, percents);
    QFETCH(QString, status);

    Rows rows = kMain;
    if (zeroOld) {
        // Saved with no amount and no cost: either mode would compare XYZ against 0.
        rows[1][2] = QStringLiteral("0");
        rows[1][5] = QStringLiteral("0.00");
    }
    TVantori1 &w = start({{QStringLiteral("Main.Stk"), rows}}, QStringLiteral("Main.Stk"), m_server->service());
    GridModel &grid = w.grid();
    if (!zeroOld)
        w.action(QStringLiteral("TAddBtn"))->trigger();
    grid.setCell(4, 1, QStringLiteral("30.00"));
    grid.setCell(4, 2, QStringLiteral("11.00"));
    for (int row = 1; row <= 3; ++row)
        grid.setCell(8, row, QStringLiteral("was"));
    const QStringList row2 = rowState(grid, 2);

    w.action(button)->trigger();

    // No message box: the rows it could compute are computed, the others named.
    QCOMPARE(m_fixture->prompts.messages.size(), 0);
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(grid.cell(8, row), percents[row - 1]);
    if (zeroOld)
        QCOMPARE(rowState(grid, 2), row2);
    QCOMPARE(message(w), status);
    QCOMPARE(grid.cell(6, 0), heading);
    // The totals are those of what the columns now hold.
    double ext = 0, old = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        // Sums what the columns hold after the recalculation, commas removed, over all rows
        // including an added empty one.
        ext += grid.cell(5, row).remove(QLatin1Char(',')).toDouble();
        old += grid.cell(6, row).remove(QLatin1Char(',')).toDouble();
    }
    // mid(8) drops the " Total: " prefix.
    QCOMPARE(w.Label1->text().mid(8).remove(QLatin1Char(',')).toDouble(), ext);
    QCOMPARE(w.Label2->text().remove(QLatin1Char(',')).toDouble(), ext - old);
    QVERIFY(w.changeShown());
    // A recalculation also marks the list as modified.
    QVERIFY(w.listModified());
}

void TestQuoteWindow::lastSaveComparesEachSymbolWithItsOwnAmount()
{
    TVantori1 &w = startOnMain();
    GridModel &grid = w.grid();
    // MSFT moved to the top, and a holding typed in that was never saved.
    w.StringGrid1->focusCell(0, 3);
    w.action(QStringLiteral("TUpBtn"))->trigger();
    w.action(QStringLiteral("TUpBtn"))->trigger();
    QCOMPARE(grid.cell(0, 1), QStringLiteral("MSFT"));
    w.action(QStringLiteral("TAddBtn"))->trigger();
    // Ext. Amt. for NEW is 6.00 × 10 = 60.00.
    const QStringList typed{"NEW", "New Holding", "5.00", "10", "6.00", "60.00", "50.00"};
    for (int col = 0; col < typed.size(); ++col)
        grid.setCell(col, 4, typed[col]);

    // Against the cost first: the new holding then has a cost amount in Old Amt.
    w.action(QStringLiteral("TCalcBtn2"))->trigger();
    // After the cost recalculation, NEW's Old Amt. is 5.00 × 10 = 50.00, which the last-save mode
    // must then clear.
    QCOMPARE(grid.cell(6, 4), QStringLiteral("50.00"));
    w.action(QStringLiteral("TCalcBtn"))->trigger();

    // Unchanged holdings show no difference at all, whatever their place.
    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(grid.cell(7, row), QStringLiteral("0.00"));
        QCOMPARE(grid.cell(8, row), QStringLiteral("0.00"));
    }
    // MSFT, now in row 1, is compared with its own saved 3,224.00 and not with ABC's 2,710.00
    // saved in that row.
    QCOMPARE(grid.cell(6, 1), QStringLiteral("3,224.00"));
    // Not in the saved file: nothing to compare with, so no cost amount under "Old Amount",
    // no difference, and not counted in the change; the note of the change names it.
    QCOMPARE(grid.cell(6, 0), QStringLiteral("Old Amount"));
    QCOMPARE(QStringList({grid.cell(6, 4), grid.cell(7, 4), grid.cell(8, 4)}), QStringList({"", "", ""}));
    // 17,684.00 + NEW's 60.00 = 17,744.00.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,744.00"));
    QCOMPARE(w.Label2->text(), QStringLiteral("0.00"));
    QVERIFY2(w.Label2->toolTip().contains(QLatin1String("NEW")), qPrintable(w.Label2->toolTip()));
    QCOMPARE(message(w), QStringLiteral("Recalculated against the amounts of the last save."));

    // After Open of another file, the amounts are that file's own.
    const QString other = m_fixture->programFolder() + QStringLiteral("/Other.Stk");
    WindowFixture::write(other, listBytes({{"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "500.00", ""}}));
    // The list is modified, so the save question is answered Discard before the open dialog gets
    // the file.
    m_fixture->prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    m_fixture->prompts.openAnswers << other;
    w.action(QStringLiteral("TOpenBtn"))->trigger();
    grid.setCell(4, 1, QStringLiteral("1.00"));
    w.action(QStringLiteral("TCalcBtn"))->trigger();
    // Other.Stk saved XYZ at 500.00; the price 1.00 × 1,000 = 1,000.00 gives a Difference of
    // 500.00.
    QCOMPARE(grid.cell(6, 1), QStringLiteral("500.00"));
    QCOMPARE(grid.cell(7, 1), QStringLiteral("500.00"));
}

QTEST_MAIN(TestQuoteWindow)
#include "tst_quotewindow.moc"
