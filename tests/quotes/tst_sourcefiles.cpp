// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in sources as files: the shipped files describe exactly the sources compiled
// into the program, a user's file of the same name wins, and a file that does not read is
// named while the next definition in line is used.
#include "support/files.h"

#include "quotes/quotesource.h"
#include "quotes/sourcefiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace QuoteSources;

// Tests how source definitions are read from "sources/<id>.json" files in a program folder and a
// settings folder, and checked against the sources compiled into the program. The helpers look up
// a compiled-in source by id and write a definition file into a temporary folder. Most tests then
// call readDefinitionFiles and compare its messages and sources with compiledIns, changing single
// entries. Two tests also call loadDefinitions, which changes what builtIns and builtIn return.
// cleanup resets that after every test, so no test sees definitions loaded by an earlier one.
class TestSourceFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void shippedFilesDescribeTheCompiledInSources();
    void definitionsRoundTrip();
    void userFileOverridesTheShippedOne();
    void brokenUserFileIsNamedAndTheShippedOneUsed_data();
    void brokenUserFileIsNamedAndTheShippedOneUsed();
    void brokenOrMissingShippedFileMeansTheBuiltInOne();
};

namespace {

// An unknown id gives a default-constructed Source, so a wrong id shows up as a failed comparison
// instead of a crash.
Source compiled(const QString &id)
{
    for (const Source &s : compiledIns())
        if (s.id == id)
            return s;
    return Source();
}

// A folder holding "sources/<id>.json" for each definition given.
bool writeDefinition(const QString &folder, const QString &id, const QByteArray &bytes)
{
    // The && stops the write when the sources folder cannot be made, and the test's QVERIFY then
    // fails.
    return QDir(folder).mkpath(definitionsFolder())
           && writeBytes(folder + QLatin1Char('/') + definitionsFolder() + QLatin1Char('/') + id
                             + QStringLiteral(".json"),
                         bytes);
}

// Yahoo with a new address, a JSON path rule and a 1500 ms gap. Both calls build equal values, so
// the value written to the file can be compared with the one expected back.
Source mendedYahoo()
{
    Source s = compiled(QStringLiteral("yahoo"));
    s.urlTemplate = QStringLiteral("https://query2.finance.yahoo.com/v8/finance/chart/{SYMBOL}");
    s.price = Rule{RuleKind::JsonPath, QStringLiteral("chart.result[0].meta[\"price now\"]")};
    s.minGapMs = 1500;
    return s;
}

} // namespace

void TestSourceFiles::cleanup()
{
    // Empty definitions are put in use after each test, because loadDefinitions in two tests
    // replaces the sources the program offers.
    useDefinitions({});
}

void TestSourceFiles::shippedFilesDescribeTheCompiledInSources()
{
    const QString data = QStringLiteral(VANTORI_DATA_DIR);
    // Each file is there and reads to its compiled-in twin, field for field.
    for (const Source &s : compiledIns()) {
        const QString path = data + QStringLiteral("/sources/") + s.id + QStringLiteral(".json");
        // classic and custom are compiled in but must have no shipped file; the test fails if such
        // a file appears.
        if (s.id == classicId() || s.id == customId()) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
            continue;
        }
        Source read;
        QString problem;
        QVERIFY2(fromDefinition(readBytes(path), &read, &problem), qPrintable(path + QStringLiteral(": ") + problem));
        QCOMPARE(read, s);
    }

    QTemporaryDir settings;
    // The settings folder is new and empty, so there are no user files, and the result must equal
    // compiledIns with no messages at all.
    const Definitions d = readDefinitionFiles(data, settings.path());
    QCOMPARE(d.messages, QStringList());
    QCOMPARE(d.sources, compiledIns());

    // Put in use, they are what the program offers, in the same order.
    QCOMPARE(loadDefinitions(data, settings.path()), QStringList());
    QStringList ids;
    for (const Source &s : builtIns())
        ids << s.id;
    // The ids are spelled out, so adding, removing or reordering a built-in source means changing
    // this list.
    QCOMPARE(ids, QStringList({QStringLiteral("classic"), QStringLiteral("yahoo"), QStringLiteral("alphavantage"),
                               QStringLiteral("finnhub"), QStringLiteral("twelvedata"), QStringLiteral("ecb"),
                               QStringLiteral("custom")}));
}

void TestSourceFiles::definitionsRoundTrip()
{
    // Every field a file can hold comes back as it went out.
    Source s;
    s.id = QStringLiteral("x");
    // The embedded quotes check that the name is escaped when written and unescaped when read.
    s.name = QStringLiteral("X \"quoted\"");
    s.urlTemplate = QStringLiteral("http://example.org/q?s={SYMBOL}&k={KEY}");
    s.userAgent = QStringLiteral("Agent/1");
    s.needsKey = true;
    s.price = Rule{RuleKind::ClassicMarkers, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    s.time = Rule{RuleKind::Regex, QStringLiteral("t=(\\d+)")};
    s.currency = Rule{RuleKind::Markers, QStringLiteral("<c>"), QStringLiteral("</c>")};
    s.name_ = Rule{RuleKind::CsvColumn, QStringLiteral("name")};
    // 16 is the top of the allowed range named in the "atOnce" message of the data rows, and 0 is
    // the lowest gap.
    s.maxConcurrent = 16;
    s.minGapMs = 0;
    s.unknownSymbol = {Sign{404, QStringLiteral("e"), QString()}};
    // A status of 0 and texts that look like JSON check that sign texts are stored as plain
    // strings and not parsed.
    s.limited = {Sign{0, QStringLiteral("[\"a b\"]"), QStringLiteral("{}")}};
    s.dayLimit = {Sign{429, QStringLiteral("n"), QStringLiteral("day")}};
    s.limitPerMinute = true;
    s.currencyBySuffix = {{QStringLiteral(".L"), QStringLiteral("GBp")}, {QStringLiteral(".J"), QStringLiteral("ZAc")}};
    Source back;
    QString problem;
    QVERIFY2(fromDefinition(toDefinition(s), &back, &problem), qPrintable(problem));
    QCOMPARE(back, s);
}

void TestSourceFiles::userFileOverridesTheShippedOne()
{
    QTemporaryDir settings;
    QVERIFY(writeDefinition(settings.path(), QStringLiteral("yahoo"), toDefinition(mendedYahoo())));

    const Definitions d = readDefinitionFiles(QStringLiteral(VANTORI_DATA_DIR), settings.path());
    QCOMPARE(d.messages, QStringList());
    QList<Source> expected = compiledIns();
    // Yahoo is at index 1 of compiledIns, after classic, so only that entry is replaced.
    expected[1] = mendedYahoo();
    QCOMPARE(d.sources, expected);

    // The messages returned are not checked here, because readDefinitionFiles above has already
    // shown there are none.
    loadDefinitions(QStringLiteral(VANTORI_DATA_DIR), settings.path());
    // The request goes to the mended address and the mended rule reads the answer.
    QCOMPARE(requestUrl(builtIn(QStringLiteral("yahoo")), QStringLiteral("VOD.L"), QString()),
             QStringLiteral("https://query2.finance.yahoo.com/v8/finance/chart/VOD.L"));
    const QByteArray answer = R"({"chart":{"result":[{"meta":{"currency":"USD","price now":12.5}}]}})";
    // The price 12.5 read through the quoted key comes out as "12.50", with two decimals.
    QCOMPARE(interpret(builtIn(QStringLiteral("yahoo")), 200, answer, QStringLiteral("X")).priceText,
             QStringLiteral("12.50"));
}

void TestSourceFiles::brokenUserFileIsNamedAndTheShippedOneUsed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");

    QByteArray good = toDefinition(compiled(QStringLiteral("yahoo")));
    // Each row edits a copy of good, so the rows don't affect one another. If the text is not
    // found, replace leaves the copy unchanged and the row gets a valid file.
    const auto with = [&good](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
    // The file is cut after 40 bytes, inside a string, so the parser reports the unterminated
    // string at byte 41.
    QTest::newRow("not JSON") << good.left(40) << QStringLiteral("it is not JSON (unterminated string at byte 41)");
    QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("it is not a JSON object");
    QTest::newRow("misspelt field") << with("\"address\":", "\"adress\":")
                                    << QStringLiteral("it has an unknown field \"adress\"");
    // The key is removed through QJsonObject, not by text replacement, so the rest of the file
    // stays valid JSON and only the missing address is reported.
    QJsonObject noAddress = QJsonDocument::fromJson(good).object();
    noAddress.remove(QStringLiteral("address"));
    QTest::newRow("no address") << QJsonDocument(noAddress).toJson() << QStringLiteral("it has no \"address\"");
    QTest::newRow("wrong type") << with("\"atOnce\":2", "\"atOnce\":\"two\"")
                                << QStringLiteral("\"atOnce\" should be a whole number from 1 to 16");
    QTest::newRow("rule of no kind") << with("{\"jsonPath\":\"chart.result[0].meta.regularMarketPrice\"}",
                                             "{\"xpath\":\"//price\"}")
                                     << QStringLiteral("\"price\" should be one of jsonPath, csvColumn, regex (with a "
                                                       "text), markers (two texts) or threeMarkers (three texts)");
    // "\\\\d" in C++ becomes "\\d" in the JSON, which decodes to the regex \d. The pattern's
    // opening parenthesis is never closed.
    QTest::newRow("invalid expression") << with("{\"jsonPath\":\"chart.result[0].meta.regularMarketPrice\"}",
                                                "{\"regex\":\"price=(\\\\d+\"}")
                                        << QStringLiteral(
                                               "the price expression is not valid: missing closing parenthesis");
    // The path is 40 characters long and ends with "[", so character 41 is just past the end,
    // where a number or a quoted key is needed.
    QTest::newRow("broken path") << with("regularMarketPrice\"", "regularMarketPrice[\"")
                                 << QStringLiteral(
                                        "the price rule: the JSON path \"chart.result[0].meta.regularMarketPrice[\" "
                                        "is not valid at character 41: a number or a quoted key expected");
    // The content is well formed, but the id inside it does not match the file name, so the file
    // is rejected.
    QTest::newRow("other source's id") << with("\"id\":\"yahoo\"", "\"id\":\"finnhub\"")
                                       << QStringLiteral("its id \"finnhub\" is not the file's name \"yahoo\"");
}

void TestSourceFiles::brokenUserFileIsNamedAndTheShippedOneUsed()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    QTemporaryDir program, settings;
    Source shipped = compiled(QStringLiteral("yahoo"));
    // The name is changed so the shipped file can be told apart from the compiled-in source when
    // d.sources is checked.
    shipped.name = QStringLiteral("Yahoo as shipped");
    QVERIFY(writeDefinition(program.path(), QStringLiteral("yahoo"), toDefinition(shipped)));
    QVERIFY(writeDefinition(settings.path(), QStringLiteral("yahoo"), file));

    const Definitions d = readDefinitionFiles(program.path(), settings.path());
    // The message gives the settings folder with native separators, the problem from the data row,
    // and says the shipped definition is used.
    QCOMPARE(d.messages, QStringList(QStringLiteral("sources/yahoo.json in %1 does not read: %2; the shipped "
                                                    "definition is used.")
                                         .arg(QDir::toNativeSeparators(settings.path()), problem)));
    QCOMPARE(d.sources.at(1), shipped);
}

void TestSourceFiles::brokenOrMissingShippedFileMeansTheBuiltInOne()
{
    QTemporaryDir program, settings;
    // Only an id is given, and the first field reported missing is the name.
    QVERIFY(writeDefinition(program.path(), QStringLiteral("finnhub"), "{\"id\":\"finnhub\"}"));
    // No other file: the built-in ones, without a word about them.
    Definitions d = readDefinitionFiles(program.path(), settings.path());
    // A broken shipped file falls back to the compiled-in source, so the message says "built-in",
    // not "shipped".
    QCOMPARE(d.messages, QStringList(QStringLiteral("sources/finnhub.json in %1 does not read: it has no \"name\"; "
                                                    "the built-in definition is used.")
                                         .arg(QDir::toNativeSeparators(program.path()))));
    QCOMPARE(d.sources, compiledIns());

    // A user's file still wins over a broken shipped one; a broken user's file falls back past both.
    Source own = compiled(QStringLiteral("finnhub"));
    own.minGapMs = 3000;
    QVERIFY(writeDefinition(settings.path(), QStringLiteral("finnhub"), toDefinition(own)));
    d = readDefinitionFiles(program.path(), settings.path());
    // The shipped file is still broken and reported, while the valid user file replaces finnhub at
    // index 3.
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.sources.at(3), own);
    QVERIFY(writeDefinition(settings.path(), QStringLiteral("finnhub"), "nonsense"));
    d = readDefinitionFiles(program.path(), settings.path());
    // With both files broken there are two messages. The second says the built-in definition is
    // used, because the shipped file cannot serve as the fallback.
    QCOMPARE(d.messages.size(), 2);
    QVERIFY2(d.messages.at(1).endsWith(QStringLiteral("; the built-in definition is used.")),
             qPrintable(d.messages.at(1)));
    QCOMPARE(d.sources, compiledIns());
}

// The tests need no graphical application, only the event loop QtTest provides.
QTEST_GUILESS_MAIN(TestSourceFiles)
#include "tst_sourcefiles.moc"
