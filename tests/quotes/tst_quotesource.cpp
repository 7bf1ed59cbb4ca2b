// SPDX-License-Identifier: GPL-3.0-or-later
// Quote sources apart from the network: what each rule finds in the answers the
// services give, how numbers and minor units are read, errors behind a good status,
// hostile answers, and the file that keeps the choice.
#include "support/files.h"

#include "quotes/markersearch.h"
#include "quotes/quotesource.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace QuoteSources;

// Each private slot is a Qt Test function, and a slot ending in _data fills a table that QtTest
// runs the slot of the same name against once per row. QFETCH reads that row's columns by name and
// type, so a column's addColumn type and its QFETCH type must match.
class TestQuoteSource : public QObject {
    Q_OBJECT

private slots:
    void builtInSamples_data();
    void builtInSamples();
    void ruleKinds_data();
    void ruleKinds();
    void quotedJsonPathSteps_data();
    void quotedJsonPathSteps();
    void markerSearch_data();
    void markerSearch();
    void numbers_data();
    void numbers();
    void jsonPriceAndTime_data();
    void jsonPriceAndTime();
    void minorUnitsDividedExactly_data();
    void minorUnitsDividedExactly();
    void previousClose_data();
    void previousClose();
    void hostileAnswers_data();
    void hostileAnswers();
    void addressesKeepTheKeyHidden();
    void checkSourceNamesTheFault_data();
    void checkSourceNamesTheFault();
    void sourcesInUse_data();
    void sourcesInUse();
    void orderWrittenAndReadBack();
    void choiceRoundTrip();
    void missingOrBrokenFileMeansClassic_data();
    void missingOrBrokenFileMeansClassic();
    void testReportShowsEachStep();
};

namespace {

// Reads a recorded answer by file name from the directory the build passes in as VANTORI_FIXTURES.
// builtInSamples asserts that the bytes are not empty before it interprets them, so a read that
// returns nothing fails that row instead of passing as an empty answer.
QByteArray fixture(const char *name)
{
    return readBytes(QStringLiteral(VANTORI_FIXTURES "/") + QLatin1String(name));
}

// Builds the expected time text from epoch seconds. The seconds are read as UTC, shifted to the
// zone of the machine running the tests and formatted as "yyyy-MM-dd HH:mm". Because of this, the
// expected value matches whatever zone the tests run in.
QString localTime(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

// Each row sends a recorded answer, with its HTTP status, through one built-in source for one
// symbol. An empty price means no price is expected, and then reason is a substring the answer's
// reason must contain. ruleMissed is compared only in those rows. It is true for the HTML page and
// for the currency the rates file lacks, and false for errors the service names, such as an
// unknown symbol or a reached limit.
void TestQuoteSource::builtInSamples_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("reason"); // part of the reason when there is no price
    QTest::addColumn<bool>("ruleMissed");

    // The expected time goes through localTime, so the source turns the answer's epoch seconds
    // into local time.
    QTest::newRow("yahoo") << "yahoo" << 200 << fixture("yahoo_aapl.json") << "AAPL"
                           << "220.69"
                           << "USD" << localTime(1726689602) << "" << false;
    // The expected 12.345 in GBP is what previousClose_data also expects for this recorded answer,
    // so the price is compared after any minor-unit handling.
    QTest::newRow("yahoo pence") << "yahoo" << 200 << fixture("yahoo_vod_gbp.json") << "VOD.L"
                                 << "12.345"
                                 << "GBP" << localTime(1726675200) << "" << false;
    // A 404 is reported as an unknown symbol. This differs from the 401 row below, where the
    // reason carries the status number.
    QTest::newRow("yahoo unknown") << "yahoo" << 404 << fixture("yahoo_404.json") << "XXXX"
                                   << ""
                                   << ""
                                   << ""
                                   << "unknown symbol" << false;
    // Status 200 with an HTML body: the price rule fails because the body is not JSON, and
    // ruleMissed records that a rule failed rather than a named error.
    QTest::newRow("yahoo human check") << "yahoo" << 200 << fixture("human_check.html") << "AAPL"
                                       << ""
                                       << ""
                                       << ""
                                       << "the answer is not JSON" << true;
    // This service's answer is read as CSV. No currency is expected, and the time is a plain date
    // that does not go through localTime.
    QTest::newRow("alpha") << "alphavantage" << 200 << fixture("alpha_ibm.csv") << "IBM"
                           << "119.70"
                           << ""
                           << "2020-07-02"
                           << "" << false;
    // An error behind a good status: the status is 200, yet the reason must name the daily limit,
    // so the body is checked for the service's error text.
    QTest::newRow("alpha limit") << "alphavantage" << 200 << fixture("alpha_limit.json") << "IBM"
                                 << ""
                                 << ""
                                 << ""
                                 << "the source's daily request limit is reached" << false;
    QTest::newRow("alpha unknown") << "alphavantage" << 200 << fixture("alpha_unknown.json") << "XXXX"
                                   << ""
                                   << ""
                                   << ""
                                   << "unknown symbol" << false;
    QTest::newRow("finnhub") << "finnhub" << 200 << fixture("finnhub_aapl.json") << "AAPL"
                             << "261.74"
                             << "" << localTime(1727467200) << "" << false;
    // The row name says every value in this answer is zero. Such an answer must count as an
    // unknown symbol, not as a price of zero.
    QTest::newRow("finnhub all zero") << "finnhub" << 200 << fixture("finnhub_unknown.json") << "XXXX"
                                      << ""
                                      << ""
                                      << ""
                                      << "unknown symbol" << false;
    // The body is given inline. The reason joins the HTTP status with the error text from the JSON
    // body.
    QTest::newRow("finnhub bad key") << "finnhub" << 401 << QByteArray("{\"error\":\"Invalid API key\"}") << "AAPL"
                                     << ""
                                     << ""
                                     << ""
                                     << "HTTP status 401: Invalid API key" << false;
    // This answer carries only a price, so both currency and time stay empty.
    QTest::newRow("twelve") << "twelvedata" << 200 << fixture("twelve_price.json") << "AAPL"
                            << "220.69"
                            << ""
                            << ""
                            << "" << false;
    QTest::newRow("twelve error") << "twelvedata" << 200 << fixture("twelve_error.json") << "XXXX"
                                  << ""
                                  << ""
                                  << ""
                                  << "unknown symbol" << false;
    // For this source the symbol is a currency code and the price is its rate. The three rows
    // below share one recorded file and pick different codes from it.
    QTest::newRow("ecb usd") << "ecb" << 200 << fixture("ecb_daily.xml") << "USD"
                             << "1.1367"
                             << ""
                             << "2026-09-24"
                             << "" << false;
    QTest::newRow("ecb gbp") << "ecb" << 200 << fixture("ecb_daily.xml") << "GBP"
                             << "0.85986"
                             << ""
                             << "2026-09-24"
                             << "" << false;
    // The symbol is put into the marker, and the failure quotes the marker with XYZ already in
    // place. ruleMissed is true because a rule found nothing.
    QTest::newRow("ecb unknown currency") << "ecb" << 200 << fixture("ecb_daily.xml") << "XYZ"
                                          << ""
                                          << ""
                                          << ""
                                          << "marker \"currency='XYZ' rate='\" not found" << true;
}

// priceText is compared in every row. When no price is expected, only the reason substring and
// ruleMissed are checked. Otherwise the reason must be empty, and currency and time must match
// exactly. QVERIFY2 prints the actual reason when a check fails.
void TestQuoteSource::builtInSamples()
{
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, symbol);
    QFETCH(QString, price);
    QFETCH(QString, currency);
    QFETCH(QString, time);
    QFETCH(QString, reason);
    QFETCH(bool, ruleMissed);
    QVERIFY(!body.isEmpty());

    const Answer a = interpret(builtIn(source), status, body, symbol);
    QCOMPARE(a.priceText, price);
    if (price.isEmpty()) {
        QVERIFY2(a.reason.contains(reason), qPrintable(a.reason));
        QCOMPARE(a.ruleMissed, ruleMissed);
    } else {
        QVERIFY2(a.reason.isEmpty(), qPrintable(a.reason));
        QCOMPARE(a.currency, currency);
        QCOMPARE(a.timeText, time);
    }
}

// Each row builds a Rule from a kind and up to three texts, a, b and c. ruleKinds always passes
// the symbol BRK.B, which lets the {SYMBOL} rows check both substitution and regex escaping. value
// is compared when the rule should find something, and failedStep is a substring of the failure
// otherwise.
void TestQuoteSource::ruleKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("value");      // when found
    QTest::addColumn<QString>("failedStep"); // when not

    // The kinds are stored as int because the column is int. ruleKinds turns them back with
    // RuleKind(kind).
    const int markers = int(RuleKind::Markers);
    const int classic = int(RuleKind::ClassicMarkers);
    const int regex = int(RuleKind::Regex);
    const int json = int(RuleKind::JsonPath);
    const int csv = int(RuleKind::CsvColumn);
    // The page has one <b> pair before the form and one inside it, so the two marker kinds must
    // give different values from the same text.
    const QString page = QStringLiteral("<b>x</b><form action=\"F\"><b>12.5</b></form>");

    // Classic markers first find a, then take the text between b and c that comes after it. This
    // skips the earlier <b>x</b> and gives 12.5.
    QTest::newRow("classic") << classic << "action=\"F\""
                             << "<b>"
                             << "</b>" << page << "12.5"
                             << "";
    // When the first marker is absent, the failure names that marker rather than the later ones.
    QTest::newRow("classic first missing") << classic << "action=\"G\""
                                           << "<b>"
                                           << "</b>" << page << ""
                                           << "marker \"action=\"G\"\" not found";
    // Plain markers take the first begin marker and the next end marker after it. On this page
    // that gives "x", not 12.5.
    QTest::newRow("markers take the first") << markers << "<b>"
                                            << "</b>"
                                            << "" << page << "x"
                                            << "";
    // {SYMBOL} becomes BRK.B, so the begin marker is "id=BRK.B>". The earlier "id=BRK>" does not
    // match, and the text up to the next "<" is 3.
    QTest::newRow("markers with symbol") << markers << "id={SYMBOL}>"
                                         << "<"
                                         << ""
                                         << "<i id=BRK>7<i id=BRK.B>3<"
                                         << "3"
                                         << "";
    // The only "]" comes before "[". The end search starts after the begin marker, so the end
    // marker is not found.
    QTest::newRow("end before begin") << markers << "["
                                      << "]"
                                      << ""
                                      << "] 5 ["
                                      << ""
                                      << "end marker \"]\" not found";
    // With a capture group, the value is group 1, not the whole match.
    QTest::newRow("regex group") << regex << "last: ([0-9.]+)"
                                 << ""
                                 << ""
                                 << "open: 1 last: 2.75 x"
                                 << "2.75"
                                 << "";
    // Without a group, the whole match is the value.
    QTest::newRow("regex whole match") << regex << "[0-9]+\\.[0-9]+"
                                       << ""
                                       << ""
                                       << "a 3.5 b"
                                       << "3.5"
                                       << "";
    // The symbol is inserted escaped, so its dot matches only a literal dot. "BRKxB 1" is skipped
    // and the value is 2.
    QTest::newRow("regex symbol escaped") << regex << "{SYMBOL} ([0-9.]+)"
                                          << ""
                                          << ""
                                          << "BRKxB 1 BRK.B 2"
                                          << "2"
                                          << "";
    // An unbalanced parenthesis is reported as an invalid expression, not as a failure to match.
    QTest::newRow("regex invalid") << regex << "([0-9"
                                   << ""
                                   << ""
                                   << "12"
                                   << ""
                                   << "the expression is not valid";
    QTest::newRow("regex no match") << regex << "price=(\\d+)"
                                    << ""
                                    << ""
                                    << "none"
                                    << ""
                                    << "does not match";
    // Dots separate keys and brackets index lists: a, then b, then item 1 of b, then c.
    QTest::newRow("json deep") << json << "a.b[1].c"
                               << ""
                               << ""
                               << "{\"a\":{\"b\":[{},{\"c\":\"9.5\"}]}}"
                               << "9.5"
                               << "";
    // A path may start with an index when the top level of the answer is a list.
    QTest::newRow("json top list") << json << "[0].p"
                                   << ""
                                   << ""
                                   << "[{\"p\":4}]"
                                   << "4"
                                   << "";
    // The failure names the missing key and the path of the object it was looked for in.
    QTest::newRow("json missing key") << json << "a.x"
                                      << ""
                                      << ""
                                      << "{\"a\":{\"b\":1}}"
                                      << ""
                                      << "no \"x\" in a";
    // An index past the end reports the list's length along with the index that was asked for.
    QTest::newRow("json index beyond") << json << "a[2]"
                                       << ""
                                       << ""
                                       << "{\"a\":[1]}"
                                       << ""
                                       << "a has 1 items, no [2]";
    QTest::newRow("json not a list") << json << "a[0]"
                                     << ""
                                     << ""
                                     << "{\"a\":3}"
                                     << ""
                                     << "a is not a list";
    // 4294967296 is 2 to the 32nd power. Cut to 32 bits it would become index 0 and find 7, so the
    // index must be kept whole and reported as written.
    QTest::newRow("json index past 32 bits") << json << "a[4294967296]"
                                             << ""
                                             << ""
                                             << "{\"a\":[7]}"
                                             << ""
                                             << "a has 1 items, no [4294967296]";
    // A very small number is given back in plain decimal digits, not in exponent form.
    QTest::newRow("json tiny number") << json << "p"
                                      << ""
                                      << ""
                                      << "{\"p\":0.0000001}"
                                      << "0.0000001"
                                      << "";
    // A large whole number is given back with all its digits, so a time in epoch seconds can still
    // be read as an integer.
    QTest::newRow("json epoch seconds") << json << "t"
                                        << ""
                                        << ""
                                        << "{\"t\":1700000000}"
                                        << "1700000000"
                                        << "";
    // A null value has its own failure, separate from a missing key.
    QTest::newRow("json null") << json << "a"
                               << ""
                               << ""
                               << "{\"a\":null}"
                               << ""
                               << "a is null";
    QTest::newRow("json object") << json << "a"
                                 << ""
                                 << ""
                                 << "{\"a\":{}}"
                                 << ""
                                 << "a is not a single value";
    // A body that does not parse fails before any step of the path is tried.
    QTest::newRow("json not json") << json << "a"
                                   << ""
                                   << ""
                                   << "<html>"
                                   << ""
                                   << "the answer is not JSON";
    // The quoted field keeps its comma and comes back as "1,234.5". Turning it into a number is
    // left to normaliseNumber. The line ends are CRLF here.
    QTest::newRow("csv column") << csv << "Close"
                                << ""
                                << ""
                                << "Date,Close\r\n2026-01-02,\"1,234.5\"\r\n"
                                << "1,234.5"
                                << "";
    // The heading is matched regardless of letter case.
    QTest::newRow("csv heading any case") << csv << "close"
                                          << ""
                                          << ""
                                          << "Date,CLOSE\n1,2\n"
                                          << "2"
                                          << "";
    QTest::newRow("csv no such column") << csv << "Close"
                                        << ""
                                        << ""
                                        << "Date,Open\n1,2\n"
                                        << ""
                                        << "no column \"Close\"";
    // A heading with no line after it has no value to give.
    QTest::newRow("csv heading only") << csv << "Close"
                                      << ""
                                      << ""
                                      << "Close\n"
                                      << ""
                                      << "no data line";
    // The data line holds one field while Close is the second heading, so the failure reports the
    // field count.
    QTest::newRow("csv short line") << csv << "Close"
                                    << ""
                                    << ""
                                    << "Date,Close\n1\n"
                                    << ""
                                    << "the data line has 1 fields";
}

// The Rule is built from the row's kind and its three texts, and extraction runs with the symbol
// BRK.B. When a value is expected, the failure text is printed if nothing was found.
void TestQuoteSource::ruleKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QString, body);
    QFETCH(QString, value);
    QFETCH(QString, failedStep);
    const Extracted e = extract(Rule{RuleKind(kind), a, b, c}, body, QStringLiteral("BRK.B"));
    if (failedStep.isEmpty()) {
        QVERIFY2(e.found, qPrintable(e.failedStep));
        QCOMPARE(e.value, value);
    } else {
        QVERIFY(!e.found);
        QVERIFY2(e.failedStep.contains(failedStep), qPrintable(e.failedStep));
    }
}

// Bracketed, quoted keys let a step hold blanks, dots or quotes. A negative index counts from the
// end of a list. Parse errors give a 1-based character position: in "a..b" the second dot is
// character 3, where a key should have started. In "a." character 3 is one past the end.
void TestQuoteSource::quotedJsonPathSteps_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("value");      // when found
    QTest::addColumn<QString>("failedStep"); // when not

    // The keys hold blanks and dots, so the plain dotted form cannot address them. Only the quoted
    // bracket form can.
    const QByteArray quote = "{\"Global Quote\":{\"01. symbol\":\"IBM\",\"05. price\":\"119.7000\"}}";
    QTest::newRow("keys with blanks and dots") << "[\"Global Quote\"][\"05. price\"]" << quote << "119.7000"
                                               << "";
    QTest::newRow("quoted, then plain") << "[\"Global Quote\"].x" << QByteArray("{\"Global Quote\":{\"x\":1}}") << "1"
                                        << "";
    QTest::newRow("single quotes and an index") << "['a.b'][0]" << QByteArray("{\"a.b\":[5]}") << "5"
                                                << "";
    // After the C++ escaping is removed, the path is a["b \"c\""]. A backslash keeps the quote
    // inside the key, so the key is b "c".
    QTest::newRow("escaped quote inside") << "a[\"b \\\"c\\\"\"]" << QByteArray("{\"a\":{\"b \\\"c\\\"\":2}}") << "2"
                                          << "";
    QTest::newRow("plain path still works") << "a.b[1].c" << QByteArray("{\"a\":{\"b\":[{},{\"c\":3}]}}") << "3"
                                            << "";
    const QByteArray series = "{\"close\":[218.1,219.4,220.69]}";
    // The list has three items: -1 gives the last (220.69), -3 the first (218.1), and -4 falls
    // before the first.
    QTest::newRow("last item") << "close[-1]" << series << "220.69"
                               << "";
    QTest::newRow("counted from the end") << "close[-3]" << series << "218.1"
                                          << "";
    QTest::newRow("before the first") << "close[-4]" << series << ""
                                      << "close has 3 items, no [-4]";
    // Counting characters in close[-], the ']' after the minus is character 8, where digits were
    // expected.
    QTest::newRow("minus without a number") << "close[-]" << series << ""
                                            << "is not valid at character 8: a number or a quoted key expected";
    // The parent in the failure is written in the same quoted form as in the path.
    QTest::newRow("key missing under a quoted one")
        << "[\"Global Quote\"][\"05. price\"]" << QByteArray("{\"Global Quote\":{}}") << ""
        << "no \"05. price\" in [\"Global Quote\"]";
    // The opening quote is character 2. The error points there, and the whole message quotes the
    // path.
    QTest::newRow("unclosed quote") << "[\"Global Quote" << quote << ""
                                    << "the JSON path \"[\"Global Quote\" is not valid at character 2: the quoted "
                                       "key has no closing \"";
    // The path ends after the closing quote at character 15, so the "]" is missing at character
    // 16.
    QTest::newRow("unclosed bracket") << "[\"Global Quote\"" << quote << ""
                                      << "is not valid at character 16: \"]\" expected";
    QTest::newRow("empty step") << "a..b" << quote << ""
                                << "is not valid at character 3: a key expected";
    QTest::newRow("dot at the end") << "a." << quote << ""
                                    << "is not valid at character 3: a key expected";
    QTest::newRow("letters as an index") << "a[x]" << quote << ""
                                         << "is not valid at character 3: a number or a quoted key expected";
    // After "]" only "." or "[" may follow. The b at character 6 is refused.
    QTest::newRow("key straight after a bracket") << "[\"a\"]b" << quote << ""
                                                  << "is not valid at character 6: \".\" or \"[\" expected";
}

// Found values are checked as in ruleKinds. For paths that do not parse, the same path is also
// given to checkSource, whose problem must carry the same message with the price-rule prefix.
void TestQuoteSource::quotedJsonPathSteps()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    QFETCH(QString, failedStep);
    const Extracted e = extract(Rule{RuleKind::JsonPath, path}, QString::fromUtf8(body), QStringLiteral("IBM"));
    if (failedStep.isEmpty()) {
        QVERIFY2(e.found, qPrintable(e.failedStep));
        QCOMPARE(e.value, value);
        return;
    }
    QVERIFY(!e.found);
    QVERIFY2(e.failedStep.contains(failedStep), qPrintable(e.failedStep));

    // A path that does not read is named before anything is asked.
    if (failedStep.contains(QStringLiteral("is not valid"))) {
        // Only the price rule of the custom source is replaced, so the problem checkSource reports
        // comes from the path.
        Source custom = builtIn(customId());
        custom.price = Rule{RuleKind::JsonPath, path};
        QString problem;
        QVERIFY(!checkSource(custom, &problem));
        QVERIFY2(problem.startsWith(QStringLiteral("the price rule: the JSON path")), qPrintable(problem));
        QVERIFY2(problem.contains(failedStep), qPrintable(problem));
    }
}

// Each row gives a text, a marker and a start position. The rows cover the start at or past the
// end, an empty marker, a marker longer than the text, partial matches the real match overlaps,
// long near-misses, and characters outside the 16-bit range.
void TestQuoteSource::markerSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("from");

    QTest::newRow("at the start") << "<b>12</b>"
                                  << "<b>" << 0;
    QTest::newRow("at the end") << "xx</span"
                                << "</span" << 0;
    QTest::newRow("after from") << "<b>1<b>2"
                                << "<b>" << 1;
    QTest::newRow("from at the end") << "<b>"
                                     << "<b>" << 3;
    // Whatever indexOf answers for an empty marker starting past the end, find must answer the
    // same.
    QTest::newRow("from past the end") << "<b>"
                                       << "" << 9;
    QTest::newRow("empty marker") << "abc"
                                  << "" << 1;
    QTest::newRow("not there") << "abcabd"
                               << "abcabe" << 0;
    // The attempt at 0 matches "aabaa" and then fails, while the real match starts at 3, inside
    // that attempt. A search that restarted after the failed stretch would miss it.
    QTest::newRow("overlapping start") << "aabaabaaab"
                                       << "aabaaab" << 0;
    QTest::newRow("repeated pattern") << "abababababc"
                                      << "ababc" << 0;
    QTest::newRow("longer than the text") << "ab"
                                          << "abc" << 0;
    // Every start before 400 agrees with the marker for up to 100 characters and then fails. The
    // only match is at 400.
    QTest::newRow("almost there many times")
        << QString(500, QLatin1Char('a')) + QLatin1Char('b') << QString(100, QLatin1Char('a')) + QLatin1Char('b') << 0;
    // The marker starts with b and the text has no b, so the answer must be -1.
    QTest::newRow("never there") << QString(500, QLatin1Char('a')) << QLatin1Char('b') + QString(99, QLatin1Char('a'))
                                 << 0;
    // Each of these characters takes two UTF-16 units in a QString. The match is at unit 4, and
    // find must count positions in units the way indexOf does.
    QTest::newRow("beyond the 16-bit range")
        << QStringLiteral("x\U0001F600y\U0001F600z") << QStringLiteral("\U0001F600z") << 0;
}

void TestQuoteSource::markerSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(int, from);
    // The text's own search is the reference for where the marker is.
    QCOMPARE(MarkerSearch::find(text, marker, from), text.indexOf(marker, from));
}

// normaliseNumber turns a written number into plain dotted decimal, or refuses it with a reason.
// When both separators appear, the later one is the decimal point. A lone comma is read as a
// decimal before two digits ("12,5") and as a thousands separator before three ("1,234").
void TestQuoteSource::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number"); // empty: refused

    QTest::newRow("plain") << "220.69"
                           << "220.69";
    QTest::newRow("thousands comma") << "1,234.5"
                                     << "1234.5";
    QTest::newRow("decimal comma") << "1.234,5"
                                   << "1234.5";
    QTest::newRow("blank thousands") << "1 234,56"
                                     << "1234.56";
    QTest::newRow("no-break blank") << QStringLiteral("12\u00A0345,6") << "12345.6";
    QTest::newRow("comma decimals only") << "12,5"
                                         << "12.5";
    QTest::newRow("comma thousands only") << "1,234"
                                          << "1234";
    QTest::newRow("two comma groups") << "1,234,567"
                                      << "1234567";
    // A number in exponent form is accepted and given back as written.
    QTest::newRow("exponent") << "1.5e2"
                              << "1.5e2";
    QTest::newRow("NaN") << "NaN"
                         << "";
    // 1e308 parses as a double but is refused. hostileAnswers shows the reason given for it inside
    // a price.
    QTest::newRow("huge") << "1e308"
                          << "";
    QTest::newRow("words") << "n/a"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

// A reason must be set exactly when no number comes back. Comparing the two booleans checks both
// directions.
void TestQuoteSource::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QString reason;
    QCOMPARE(normaliseNumber(text, &reason), number);
    QCOMPARE(reason.isEmpty(), !number.isEmpty());
}

// A JSON number used as a price gets at least two decimals (12 becomes 12.00, 1.25e5 becomes
// 125000.00). A very small price keeps as many digits as it needs, written out in decimal even
// when the answer used an exponent. The time may be an epoch-seconds number or a string holding
// one.
void TestQuoteSource::jsonPriceAndTime_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("time");

    // This is the same formula as localTime, giving the local time for 1700000000 seconds.
    const QString epoch =
        QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    QTest::newRow("ordinary") << QByteArray("{\"p\":220.69,\"t\":1700000000}") << "220.69" << epoch;
    QTest::newRow("whole number") << QByteArray("{\"p\":12}") << "12.00"
                                  << "";
    QTest::newRow("tiny") << QByteArray("{\"p\":0.0000001}") << "0.0000001"
                          << "";
    QTest::newRow("tiny written with an exponent") << QByteArray("{\"p\":1.5e-7}") << "0.00000015"
                                                   << "";
    QTest::newRow("tiny as text") << QByteArray("{\"p\":\"2.5E-8\"}") << "0.000000025"
                                  << "";
    QTest::newRow("large with an exponent") << QByteArray("{\"p\":1.25e5}") << "125000.00"
                                            << "";
    // A time given as a string is read like a number. The price 1 still becomes 1.00.
    QTest::newRow("time as text") << QByteArray("{\"p\":1,\"t\":\"1700000000\"}") << "1.00" << epoch;
}

// The twelvedata source is only a starting point. Its price and time rules are replaced by the
// top-level keys "p" and "t", so every row tests number and time handling rather than that
// service's layout.
void TestQuoteSource::jsonPriceAndTime()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, price);
    QFETCH(QString, time);
    Source s = builtIn(QStringLiteral("twelvedata"));
    s.price = Rule{RuleKind::JsonPath, QStringLiteral("p")};
    s.time = Rule{RuleKind::JsonPath, QStringLiteral("t")};
    const Answer a = interpret(s, 200, body, QStringLiteral("X"));
    QVERIFY2(a.reason.isEmpty(), qPrintable(a.reason));
    QCOMPARE(a.priceText, price);
    QCOMPARE(a.timeText, time);
}

void TestQuoteSource::minorUnitsDividedExactly_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QByteArray>("price"); // as the answer writes it
    QTest::addColumn<QString>("shown");    // empty: no price
    QTest::addColumn<QString>("mainUnit");

    QTest::newRow("pence with a tenth") << "GBp" << QByteArray("260.4") << "2.604"
                                        << "GBP";
    QTest::newRow("under a penny") << "GBp" << QByteArray("0.42") << "0.0042"
                                   << "GBP";
    QTest::newRow("whole pence") << "GBX" << QByteArray("1234") << "12.34"
                                 << "GBP";
    QTest::newRow("pence as text") << "GBp" << QByteArray("\"305.3\"") << "3.053"
                                   << "GBP";
    // 1.5e-3 divided by 100 is 0.000015, written out in decimal.
    QTest::newRow("pence with an exponent") << "GBp" << QByteArray("1.5e-3") << "0.000015"
                                            << "GBP";
    QTest::newRow("rand cents") << "ZAc" << QByteArray("5.5") << "0.055"
                                << "ZAR";
    QTest::newRow("agorot") << "ILA" << QByteArray("1000") << "10.00"
                            << "ILS";
    // A code that is already the main unit is left as it is.
    QTest::newRow("pounds stay") << "GBP" << QByteArray("2.604") << "2.604"
                                 << "GBP";
    // A price of zero gives no price, only a reason.
    QTest::newRow("zero pence") << "GBp" << QByteArray("0") << ""
                                << "";
    // Dividing 1e-11 by 100 leaves 1e-13, which is refused. hostileAnswers shows the "too small"
    // reason for such prices.
    QTest::newRow("too small once divided") << "GBp" << QByteArray("1e-11") << ""
                                            << "";
}

void TestQuoteSource::minorUnitsDividedExactly()
{
    QFETCH(QString, currency);
    QFETCH(QByteArray, price);
    QFETCH(QString, shown);
    QFETCH(QString, mainUnit);
    // This is a minimal chart answer. The price bytes are inserted raw, so "\"305.3\"" becomes a
    // JSON string and the other rows become JSON numbers.
    const QByteArray body = "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"" + currency.toLatin1()
                            + "\",\"regularMarketPrice\":" + price + "}}]}}";
    const Answer a = interpret(builtIn(QStringLiteral("yahoo")), 200, body, QStringLiteral("X.L"));
    QCOMPARE(a.priceText, shown);
    if (shown.isEmpty()) {
        QVERIFY2(!a.reason.isEmpty(), "a missing price is named with its reason");
        return;
    }
    QVERIFY2(a.reason.isEmpty(), qPrintable(a.reason));
    QCOMPARE(a.currency, mainUnit);
}

// The previous close must be in the same unit as the price, so 1220.25 pence becomes 12.2025 after
// the division by 100. A close of 0, or one that is not a number, gives no previous close, while
// the price is still read.
void TestQuoteSource::previousClose_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("previousClose"); // empty: none given

    QTest::newRow("yahoo") << "yahoo" << fixture("yahoo_aapl.json") << "220.69"
                           << "216.79";
    QTest::newRow("yahoo pence") << "yahoo"
                                 << QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"GBp\","
                                               "\"regularMarketPrice\":1234.5,\"chartPreviousClose\":1220.25}}]}}")
                                 << "12.345"
                                 << "12.2025";
    QTest::newRow("yahoo without one") << "yahoo" << fixture("yahoo_vod_gbp.json") << "12.345"
                                       << "";
    QTest::newRow("yahoo close of 0") << "yahoo"
                                      << QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":5,"
                                                    "\"chartPreviousClose\":0}}]}}")
                                      << "5.00"
                                      << "";
    QTest::newRow("yahoo close not a number")
        << "yahoo"
        << QByteArray("{\"chart\":{\"result\":[{\"meta\":{"
                      "\"regularMarketPrice\":5,\"chartPreviousClose\":\"n/a\"}}]}}")
        << "5.00"
        << "";
    // Here the previous close comes from a column of the same CSV answer as the price.
    QTest::newRow("alpha") << "alphavantage" << fixture("alpha_ibm.csv") << "119.70"
                           << "118.54";
    QTest::newRow("finnhub") << "finnhub" << fixture("finnhub_aapl.json") << "261.74"
                             << "261.30";
    // The price address of this service answers the price alone.
    QTest::newRow("twelve") << "twelvedata" << fixture("twelve_price.json") << "220.69"
                            << "";
}

// Status 200 and symbol X are the same for every row, so only the body and the source decide the
// result.
void TestQuoteSource::previousClose()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, body);
    QFETCH(QString, price);
    QFETCH(QString, previousClose);
    const Answer a = interpret(builtIn(source), 200, body, QStringLiteral("X"));
    QCOMPARE(a.priceText, price);
    QCOMPARE(a.previousCloseText, previousClose);
}

// These bodies strain the reader: 100000 unclosed levels of nesting, 4096 bytes of binary data,
// and 2 MiB of '['. Each must end as a refusal with a reason, never as a price.
void TestQuoteSource::hostileAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");

    QByteArray nested;
    for (int i = 0; i < 100000; ++i)
        nested += "{\"a\":";
    QByteArray binary(4096, '\0');
    // The bytes are worked out from their index, so every run sees the same data, and byte 0 is a
    // zero byte.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) & 0xff);
    QTest::newRow("deeply nested") << nested << "not JSON";
    QTest::newRow("binary") << binary << "not JSON";
    QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, '[') << "not JSON";
    // A price given as the string "NaN" gets past JSON parsing and is refused when the number is
    // read. The reason quotes that text.
    QTest::newRow("NaN") << QByteArray("{\"p\":\"NaN\"}") << "'NaN' is not a number";
    QTest::newRow("1e308") << QByteArray("{\"p\":1e308}") << "too large for a price";
    // A negative price is refused, and the reason quotes its value.
    QTest::newRow("-5") << QByteArray("{\"p\":-5}") << "negative price (-5)";
    QTest::newRow("1e-300") << QByteArray("{\"p\":1e-300}") << "too small for a price";
    // An empty body does not parse. An empty list parses but is not an object.
    QTest::newRow("empty") << QByteArray() << "not JSON";
    QTest::newRow("empty list") << QByteArray("[]") << "not an object";
}

// Only the price rule is replaced, with "p". Every row must give an empty price and a reason that
// contains the expected text.
void TestQuoteSource::hostileAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    Source s = builtIn(QStringLiteral("twelvedata"));
    s.price = Rule{RuleKind::JsonPath, QStringLiteral("p")};
    const Answer a = interpret(s, 200, body, QStringLiteral("X"));
    QVERIFY(a.priceText.isEmpty());
    QVERIFY2(a.reason.contains(reason), qPrintable(a.reason));
}

// The symbol and key are percent-encoded (blank to %20, '&' to %26), so neither can add query
// parameters. Passing true as the fourth argument puts "(key hidden)" in place of the key. hideKey
// replaces the encoded key inside any message. withService changes only the scheme, host and port
// of the source, and '^' is encoded as %5E.
void TestQuoteSource::addressesKeepTheKeyHidden()
{
    const Source alpha = builtIn(QStringLiteral("alphavantage"));
    const QString key = QStringLiteral("S3CR&T");
    QCOMPARE(requestUrl(alpha, QStringLiteral("BRK B&x"), key),
             QStringLiteral("https://www.alphavantage.co/query?function=GLOBAL_QUOTE&symbol=BRK%20B%26x"
                            "&apikey=S3CR%26T&datatype=csv"));
    const QString shown = requestUrl(alpha, QStringLiteral("IBM"), key, true);
    QVERIFY(!shown.contains(QStringLiteral("S3CR")));
    QVERIFY(shown.contains(QStringLiteral("apikey=(key hidden)")));
    QCOMPARE(hideKey(QStringLiteral("Error fetching ...apikey=S3CR%26T - refused"), key),
             QStringLiteral("Error fetching ...apikey=(key hidden) - refused"));
    QCOMPARE(requestUrl(withService(builtIn(QStringLiteral("yahoo")), QStringLiteral("http://127.0.0.1:9")),
                        QStringLiteral("^GSPC"), QString()),
             QStringLiteral("http://127.0.0.1:9/v8/finance/chart/%5EGSPC?range=1d&interval=1d"));
}

// A custom source is usable only with an http or https address that has a host, and a price rule
// that has a kind and text. A regex rule's expression must also be valid. An empty problem marks a
// row as usable.
void TestQuoteSource::checkSourceNamesTheFault_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // empty: usable

    QTest::newRow("good") << "http://q.example/{SYMBOL}" << int(RuleKind::JsonPath) << "p"
                          << "";
    QTest::newRow("file address") << "file:///etc/{SYMBOL}" << int(RuleKind::JsonPath) << "p"
                                  << "is not an http or https address";
    QTest::newRow("no host") << "http:///x" << int(RuleKind::JsonPath) << "p"
                             << "is not an http or https address";
    QTest::newRow("no price rule") << "http://q.example/" << int(RuleKind::None) << ""
                                   << "no rule for the price";
    QTest::newRow("empty path") << "http://q.example/" << int(RuleKind::JsonPath) << ""
                                << "price rule needs text 1";
    QTest::newRow("bad expression") << "http://q.example/" << int(RuleKind::Regex) << "("
                                    << "expression is not valid";
}

// The address and price rule replace those of the custom built-in. An empty problem is contained
// in any text, so for usable rows only checkSource's return value is really checked.
void TestQuoteSource::checkSourceNamesTheFault()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    Source s = builtIn(customId());
    s.urlTemplate = address;
    s.price = Rule{RuleKind(kind), text};
    QString why;
    QCOMPARE(checkSource(s, &why), problem.isEmpty());
    QVERIFY2(why.contains(problem), qPrintable(why));
}

// A custom choice whose texts hold quotes, semicolons, equals signs, commas, percent signs and
// braces must read back equal to what was written. The file written must also be closed to group
// and others.
void TestQuoteSource::choiceRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    Choice c;
    c.id = customId();
    // The key mixes '=', ';', a blank and quotes, so it must be quoted or escaped in the file to
    // read back whole.
    c.key = QStringLiteral("k=1;2 \"x\"");
    // The custom source starts as a copy of a built-in, and its id and chosen fields are then
    // overwritten. The equality check therefore also covers fields not set here.
    c.custom = builtIn(QStringLiteral("ecb"));
    c.custom.id = customId();
    c.custom.name = QStringLiteral("Custom");
    c.custom.urlTemplate = QStringLiteral("http://q.example/csv?s={SYMBOL}&k={KEY}");
    c.custom.needsKey = true;
    c.custom.price =
        Rule{RuleKind::ClassicMarkers, QStringLiteral("a=\"b\""), QStringLiteral("[,]"), QStringLiteral("%;")};
    c.custom.name_ = Rule{RuleKind::Regex, QStringLiteral("name: (\\w+)")};
    c.custom.previousClose = Rule{RuleKind::CsvColumn, QStringLiteral("prev close")};
    QString error;
    QVERIFY2(writeChoice(path, c, &error), qPrintable(error));
    // Masking with the group and other bits must leave no bit set, so only the owner may read or
    // write the key.
    QCOMPARE(
        QFileInfo(path).permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    const Choice back = readChoice(path);
    QCOMPARE(back.id, c.id);
    QCOMPARE(back.key, c.key);
    QVERIFY(back.custom == c.custom);
    // When the chosen id is the custom one, effective gives the custom source even with an empty
    // service.
    QCOMPARE(effective(back, QString()).urlTemplate, c.custom.urlTemplate);

    // A built-in choice keeps the custom source for later.
    c.id = QStringLiteral("finnhub");
    QVERIFY(writeChoice(path, c, &error));
    const Choice finnhub = readChoice(path);
    // Choosing a built-in makes effective use that built-in's address, while the custom source
    // stays stored in the file.
    QCOMPARE(effective(finnhub, QString()).urlTemplate, builtIn(QStringLiteral("finnhub")).urlTemplate);
    QCOMPARE(finnhub.custom.urlTemplate, c.custom.urlTemplate);
}

// Each row must make readChoice give a choice that falls back to the classic source. The last
// row's address has a blank in its host name, so the custom source is not usable.
void TestQuoteSource::missingOrBrokenFileMeansClassic_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown id") << QByteArray("[Source]\nId=elsewhere\nKey=x\n");
    // The length is given because the literal begins with a zero byte, which would otherwise end
    // it.
    QTest::newRow("binary") << QByteArray("\x00\xff[\x01=\n\x02", 7);
    QTest::newRow("custom without address")
        << QByteArray("[Source]\nId=custom\n[Custom]\nAddress=\"http://bad host/\"\n");
}

// No file is written when the row holds "-". Both inUse and effective must give the classic
// source, and its request address is built on the service passed in, with the symbol in the query.
void TestQuoteSource::missingOrBrokenFileMeansClassic()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    if (bytes != "-")
        QVERIFY(writeBytes(path, bytes));
    const Choice c = readChoice(path);
    QCOMPARE(inUse(c, QStringLiteral("http://127.0.0.1:8")).id, classicId());
    const Source s = effective(c, QStringLiteral("http://127.0.0.1:8"));
    QCOMPARE(s.id, classicId());
    QCOMPARE(requestUrl(s, QStringLiteral("MSFT"), QString()),
             QStringLiteral("http://127.0.0.1:8/scripts/webquote.dll?iPage=lqd&Symbol=MSFT"));
}

// The file's first source comes before the options file's service line. With neither, the default
// is yahoo. With only a service line, it is classic. Fallbacks are read from a settings array
// (N\Id, N\Key, size). Unknown ids and repeats are dropped, including a repeat of the first
// source.
void TestQuoteSource::sourcesInUse_data()
{
    QTest::addColumn<QByteArray>("file");   // QuoteSource.Ini; "-" for none
    QTest::addColumn<QString>("service");   // the options file's quote service line
    QTest::addColumn<QStringList>("order"); // source ids, each with ":key" where it has one
    QTest::addColumn<QString>("shown");

    QTest::newRow("new install") << QByteArray("-") << "" << QStringList{"yahoo"} << "Prices come from: Yahoo Finance";
    QTest::newRow("options name a classic service") << QByteArray("-") << "http://quotes.example.com"
                                                    << QStringList{"classic"} << "Prices come from: Classic quote page";
    QTest::newRow("file without a source line")
        << QByteArray("[Custom]\nAgent=x\n") << "" << QStringList{"yahoo"} << "Prices come from: Yahoo Finance";
    QTest::newRow("older file: one source, chosen over the service")
        << QByteArray("[Source]\nId=finnhub\nKey=k1\n") << "http://quotes.example.com" << QStringList{"finnhub:k1"}
        << "Prices come from: Finnhub";
    QTest::newRow("older file: classic chosen") << QByteArray("[Source]\nId=classic\nKey=\n") << ""
                                                << QStringList{"classic"} << "Prices come from: Classic quote page";
    QTest::newRow("file with an order") << QByteArray(
        "[Source]\nId=finnhub\nKey=k1\n[Fallback]\n1\\Id=yahoo\n1\\Key=\n2\\Id=alphavantage\n"
        "2\\Key=k2\nsize=2\n") << "" << QStringList{"finnhub:k1", "yahoo", "alphavantage:k2"}
                                        << "Prices come from: Finnhub, then Yahoo Finance, then Alpha Vantage";
    // nowhere is unknown, yahoo repeats the first source, and ecb appears twice. Only one ecb is
    // left after yahoo.
    QTest::newRow("unknown and repeated sources in the order are dropped")
        << QByteArray("[Source]\nId=yahoo\n[Fallback]\n1\\Id=nowhere\n2\\Id=yahoo\n3\\Id=ecb\n4\\Id=ecb\nsize=4\n")
        << "" << QStringList{"yahoo", "ecb"} << "Prices come from: Yahoo Finance, then ECB euro rates";
    // An unknown first source falls back to the default, yahoo, even though the file names a
    // source.
    QTest::newRow("unknown first source")
        << QByteArray("[Source]\nId=elsewhere\n") << "" << QStringList{"yahoo"} << "Prices come from: Yahoo Finance";
}

// Each source asked is written as id, or id:key when it has a key, and compared with the expected
// order. effective must be the first source in that order, and inUseText joins the source names
// with ", then ".
void TestQuoteSource::sourcesInUse()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, service);
    QFETCH(QStringList, order);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    if (file != "-")
        QVERIFY(writeBytes(path, file));

    const Choice c = readChoice(path);
    QStringList asked;
    for (const Asked &a : sourcesInOrder(c, service))
        asked << (a.key.isEmpty() ? a.source.id : a.source.id + QLatin1Char(':') + a.key);
    QCOMPARE(asked, order);
    QCOMPARE(effective(c, service).id, order.first().section(QLatin1Char(':'), 0, 0));
    QCOMPARE(inUseText(c, service), shown);
}

// A choice with two fallbacks, one of them with a key that holds '=', is written and read back.
// Writing it again with no fallbacks must remove them from the file.
void TestQuoteSource::orderWrittenAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    Choice c;
    c.id = QStringLiteral("twelvedata");
    c.key = QStringLiteral("t-key");
    c.fallbacks = {{QStringLiteral("yahoo"), QString()}, {QStringLiteral("finnhub"), QStringLiteral("f=key")}};
    QString error;
    QVERIFY2(writeChoice(path, c, &error), qPrintable(error));
    // Older copies read the first source where they always did.
    const QByteArray bytes = readBytes(path);
    // The first source is written as a [Source] section holding Id and Key lines in this order,
    // with the key written as is, before any fallback section.
    QVERIFY2(bytes.contains("[Source]\nId=twelvedata\nKey=t-key\n"), bytes.constData());

    const Choice back = readChoice(path);
    QCOMPARE(back.id, c.id);
    QCOMPARE(back.key, c.key);
    QVERIFY(back.fallbacks == c.fallbacks);

    // Back to one source: the order goes with it.
    c.fallbacks.clear();
    QVERIFY(writeChoice(path, c, &error));
    QVERIFY(readChoice(path).fallbacks.isEmpty());
}

// The report gives the address and the status, then one line per rule with its kind and the raw
// text it found, then the assembled price line, then the start of the answer. The time rule line
// shows the raw epoch seconds, while the price line shows local time.
void TestQuoteSource::testReportShowsEachStep()
{
    const QByteArray body = fixture("yahoo_aapl.json");
    const Answer a = interpret(builtIn(QStringLiteral("yahoo")), 200, body, QStringLiteral("AAPL"));
    const QStringList lines =
        testReport(QStringLiteral("http://x/AAPL"), 200, QString(), body, a).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Address sent: http://x/AAPL"));
    QCOMPARE(lines.value(1), QStringLiteral("Status: HTTP 200"));
    QCOMPARE(lines.value(2), QStringLiteral("Price (JSON path): 220.69"));
    QCOMPARE(lines.value(3), QStringLiteral("Time (JSON path): 1726689602"));
    QCOMPARE(lines.value(4), QStringLiteral("Currency (JSON path): USD"));
    QCOMPARE(lines.value(5), QStringLiteral("Name (JSON path): Apple Inc."));
    QCOMPARE(lines.value(6), QStringLiteral("Previous close (JSON path): 216.79"));
    QCOMPARE(lines.value(7), QStringLiteral("Price: 220.69 USD at ") + localTime(1726689602));
    // When the whole body is shown, the header gives the body's size as both the shown count and
    // the total.
    QCOMPARE(lines.value(8), QStringLiteral("Answer (first %1 of %1 bytes):").arg(body.size()));

    // Only the first 2 KB of a long answer, control bytes shown as dots.
    const QByteArray longBody = QByteArray("\x01") + QByteArray(5000, 'z');
    const QString report = testReport(QStringLiteral("u"), 200, QString(), longBody, Answer{});
    // The report ends with the header and then the first 2048 bytes: the control byte 0x01 shown
    // as '.', followed by 2047 'z' characters.
    QVERIFY(report.endsWith(QStringLiteral("Answer (first 2048 of 5001 bytes):\n.") + QString(2047, QLatin1Char('z'))));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI. The moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQuoteSource)
#include "tst_quotesource.moc"
