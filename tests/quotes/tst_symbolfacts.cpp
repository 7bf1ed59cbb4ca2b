// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user file of symbol facts: the bytes it is written with, what a source report
// and the user's own currency do to a symbol, and files that do not read.
#include "support/files.h"

#include "quotes/currency.h"
#include "quotes/symbolfacts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>

// Each test makes its own QTemporaryDir and hands SymbolFacts the full file path at construction.
class TestSymbolFacts : public QObject {
    Q_OBJECT

private slots:
    void savedBytesReadBackAlike();
    void userCurrencyWins_data();
    void userCurrencyWins();
    void badReportedCurrencyIsNamedAndNotKept_data();
    void badReportedCurrencyIsNamedAndNotKept();
    void badFileIsNamedAndKeptAside_data();
    void badFileIsNamedAndKeptAside();
    void unreadFileThatCannotBeKeptAsideIsNotWrittenOver();
    void failedSaveNamesTheFile();
    void currencyCodes_data();
    void currencyCodes();
    void localeCurrency_data();
    void localeCurrency();
};

namespace {

// Six tab-separated column names ending in CRLF; every expected file and every well-formed bad
// file in these tests starts with it.
const QByteArray kHeading = "Symbol\tCurrency\tUser currency\tName\tExchange\tSource\r\n";

// The facts file as named by SymbolFacts::fileName(), placed inside the temporary directory.
QString factsPath(const QTemporaryDir &dir)
{
    return dir.filePath(SymbolFacts::fileName());
}

// File permissions checked as an ordinary user while it lives, even for root.
class OrdinaryUser {
public:
    // setfsuid returns the previous filesystem uid, kept in m_old so the destructor can put it
    // back when the object leaves scope.
    OrdinaryUser() : m_old(int(::setfsuid(65534))) {}
    ~OrdinaryUser() { ::setfsuid(uid_t(m_old)); }
    // Copying is refused so the old uid is restored exactly once.
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    int m_old;
};

} // namespace

// The directory is new, so load finds no file and still returns true; merge and setUserCurrency
// return an empty text when they accept a change.
void TestSymbolFacts::savedBytesReadBackAlike()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SymbolFacts facts(factsPath(dir));
    QVERIFY(facts.load());
    QVERIFY(facts
                .merge(QStringLiteral("VOD.L"), {QStringLiteral("GBP"), QStringLiteral("Vodafone Group Plc"),
                                                 QStringLiteral("LSE"), QStringLiteral("yahoo")})
                .isEmpty());
    // The tab inside the name is written as a space (see the expected bytes) so it cannot split
    // the line's fields.
    QVERIFY(facts
                .merge(QStringLiteral("AAPL"), {QStringLiteral("USD"), QStringLiteral("Apple Inc.\tClass A"),
                                                QStringLiteral("NMS"), QStringLiteral("yahoo")})
                .isEmpty());
    // A source without currencies; the user says what it is.
    QVERIFY(facts.merge(QStringLiteral("SAP.DE"), {{}, {}, {}, QStringLiteral("alphavantage")}).isEmpty());
    // The lower-case symbol reaches the SAP.DE fact, so symbols are matched regardless of case,
    // and the file keeps the spelling first merged.
    QVERIFY(facts.setUserCurrency(QStringLiteral("sap.de"), QStringLiteral("EUR")).isEmpty());
    QVERIFY(facts.isChanged());
    QString error;
    QVERIFY2(facts.save(&error), qPrintable(error));
    QVERIFY(!facts.isChanged());

    // Rows are written sorted by symbol, not in merge order. A user's currency fills the third
    // column and leaves the reported one empty.
    const QByteArray expected = kHeading
                                + "AAPL\tUSD\t\tApple Inc. Class A\tNMS\tyahoo\r\n"
                                  "SAP.DE\t\tEUR\t\t\talphavantage\r\n"
                                  "VOD.L\tGBP\t\tVodafone Group Plc\tLSE\tyahoo\r\n";
    QCOMPARE(readBytes(factsPath(dir)), expected);

    // Loading the saved file and saving it again must give the same bytes, so reading and writing
    // agree field for field.
    SymbolFacts again(factsPath(dir));
    QVERIFY(again.load());
    QCOMPARE(again.symbols(), (QStringList{"AAPL", "SAP.DE", "VOD.L"}));
    QCOMPARE(again.currency(QStringLiteral("vod.l")), QStringLiteral("GBP"));
    // With no reported currency, currency() returns the one the user set.
    QCOMPARE(again.currency(QStringLiteral("SAP.DE")), QStringLiteral("EUR"));
    QCOMPARE(again.fact(QStringLiteral("AAPL")).name, QStringLiteral("Apple Inc. Class A"));
    QVERIFY(again.save(&error));
    QCOMPARE(readBytes(factsPath(dir)), expected);
    // A file that read without trouble is not copied aside, so unreadCopy stays empty.
    QVERIFY(again.unreadCopy().isEmpty());
}

void TestSymbolFacts::userCurrencyWins_data()
{
    QTest::addColumn<QStringList>("steps"); // "source:CODE", "user:CODE", "user:" clears
    QTest::addColumn<QString>("currency");

    QTest::newRow("reported only") << QStringList{"source:USD"} << "USD";
    QTest::newRow("user over reported") << QStringList{"source:USD", "user:CAD"} << "CAD";
    // A later report does not replace a currency the user set earlier.
    QTest::newRow("reported later does not undo the user's") << QStringList{"user:CAD", "source:USD"} << "CAD";
    QTest::newRow("user's cleared gives the reported back") << QStringList{"source:GBP", "user:EUR", "user:"} << "GBP";
    // An empty reported currency leaves the earlier one in place instead of clearing it.
    QTest::newRow("a source reporting none keeps the earlier") << QStringList{"source:GBP", "source:"} << "GBP";
    QTest::newRow("nobody said") << QStringList{"source:"} << "";
    // The minor-unit code GBp is kept as reported, not turned into its main unit.
    QTest::newRow("minor unit kept as reported") << QStringList{"source:GBp"} << "GBp";
}

void TestSymbolFacts::userCurrencyWins()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, currency);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SymbolFacts facts(factsPath(dir));
    for (const QString &step : steps) {
        // section(':', 1) is the text after the first colon, so "user:" gives an empty code that
        // clears the user's currency, and "source:" a report with no currency.
        const QString code = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("user:")))
            QVERIFY(facts.setUserCurrency(QStringLiteral("RY.TO"), code).isEmpty());
        else
            QVERIFY(facts.merge(QStringLiteral("RY.TO"), {code, {}, {}, QStringLiteral("yahoo")}).isEmpty());
    }
    // The result is checked, then saved and read back, so the choice between user and reported
    // currency survives the file.
    QCOMPARE(facts.currency(QStringLiteral("RY.TO")), currency);
    QVERIFY(facts.save());
    SymbolFacts read(factsPath(dir));
    QVERIFY(read.load());
    QCOMPARE(read.currency(QStringLiteral("RY.TO")), currency);
}

void TestSymbolFacts::badReportedCurrencyIsNamedAndNotKept_data()
{
    QTest::addColumn<QString>("reported");

    QTest::newRow("lower case") << "usd";
    QTest::newRow("sign") << "US$";
    QTest::newRow("digit") << "XX1";
    QTest::newRow("four letters") << "EURO";
    QTest::newRow("control character") << "G\tP";
}

void TestSymbolFacts::badReportedCurrencyIsNamedAndNotKept()
{
    QFETCH(QString, reported);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SymbolFacts facts(factsPath(dir));
    // The symbol is given a good currency and saved first, so before holds the bytes the refused
    // changes must not alter.
    QVERIFY(facts.merge(QStringLiteral("VOD.L"), {QStringLiteral("GBP"), {}, {}, QStringLiteral("yahoo")}).isEmpty());
    QVERIFY(facts.save());
    const QByteArray before = readBytes(factsPath(dir));

    // A refused currency returns a message naming both the symbol and the reason; the old currency
    // stays and the facts are not marked changed.
    const QString problem = facts.merge(QStringLiteral("VOD.L"), {reported, {}, {}, QStringLiteral("yahoo")});
    QVERIFY2(problem.contains(QStringLiteral("VOD.L")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("not a currency code")), qPrintable(problem));
    QCOMPARE(facts.currency(QStringLiteral("VOD.L")), QStringLiteral("GBP"));
    QVERIFY(!facts.isChanged());

    // Set by hand, it is refused the same way.
    QVERIFY(!facts.setUserCurrency(QStringLiteral("VOD.L"), reported).isEmpty());
    // Save writes exactly the earlier bytes: neither refusal reached the file.
    QVERIFY(facts.save());
    QCOMPARE(readBytes(factsPath(dir)), before);
}

void TestSymbolFacts::badFileIsNamedAndKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // named is a fragment the single problem must contain; symbols lists the facts that still
    // loaded from the good lines.
    QTest::addColumn<QString>("named");       // in the problem
    QTest::addColumn<QStringList>("symbols"); // what still read

    // Pipe-separated fields with no heading line are rejected as a whole, so nothing is read.
    QTest::newRow("not a facts file") << QByteArray("AAPL|@|Apple|@|1|@|2|@|3|@|4|@|5|@|\r\n")
                                      << "is not a symbol facts file" << QStringList();
    // The length 12 is given explicitly so the QByteArray keeps the embedded zero bytes instead of
    // ending at the first one.
    QTest::newRow("binary") << QByteArray("\x7F"
                                          "ELF\x02\x01\x01\0\0\0\xFF\xFE",
                                          12)
                            << "is not a symbol facts file" << QStringList();
    QTest::newRow("a field too few") << kHeading + "AAPL\tUSD\t\tApple Inc.\tyahoo\r\nVOD.L\tGBP\t\t\t\tyahoo\r\n"
                                     << "Line 2 of" << QStringList{"VOD.L"};
    QTest::newRow("a currency that is no code")
        << kHeading + "AAPL\tUSD\t\tApple\tNMS\tyahoo\r\nVOD.L\tpounds\t\t\t\tyahoo\r\n"
        << "Line 3 of" << QStringList{"AAPL"};
    // aapl repeats AAPL in another case; the first is kept and the second is named.
    QTest::newRow("a symbol twice") << kHeading + "AAPL\tUSD\t\t\t\tyahoo\r\naapl\tCAD\t\t\t\tyahoo\r\n"
                                    << "aapl is named again" << QStringList{"AAPL"};
    QTest::newRow("no symbol") << kHeading + "\tUSD\t\t\t\tyahoo\r\n"
                               << "a fact needs a symbol" << QStringList();
}

void TestSymbolFacts::badFileIsNamedAndKeptAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    QFETCH(QStringList, symbols);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = factsPath(dir);
    QVERIFY(writeBytes(path, bytes));

    SymbolFacts facts(path);
    // load returns false, yet the facts it could read stay available, with one problem naming the
    // reason and the file's path.
    QVERIFY(!facts.load());
    QCOMPARE(facts.problems().size(), 1);
    QVERIFY2(facts.problems().first().contains(named), qPrintable(facts.problems().first()));
    QVERIFY2(facts.problems().first().contains(path), qPrintable(facts.problems().first()));
    QCOMPARE(facts.symbols(), symbols);

    // Before the new file is written, save copies the unreadable one aside as path plus ".unread",
    // byte for byte.
    QVERIFY(facts.merge(QStringLiteral("SAP.DE"), {QStringLiteral("EUR"), {}, {}, QStringLiteral("yahoo")}).isEmpty());
    QString error;
    QVERIFY2(facts.save(&error), qPrintable(error));
    QCOMPARE(facts.unreadCopy(), path + QStringLiteral(".unread"));
    QCOMPARE(readBytes(facts.unreadCopy()), bytes);

    // The file save wrote reads cleanly, with the good old symbols plus SAP.DE in sorted order.
    SymbolFacts read(path);
    QVERIFY2(read.load(), qPrintable(read.problems().join(QLatin1Char('\n'))));
    QStringList all = symbols + QStringList{"SAP.DE"};
    all.sort();
    QCOMPARE(read.symbols(), all);

    // A second unread file does not replace the first copy.
    QVERIFY(writeBytes(path, "junk\r\n"));
    QVERIFY(!read.load());
    QVERIFY(read.save(&error));
    QCOMPARE(read.unreadCopy(), path + QStringLiteral(".unread2"));
    QCOMPARE(readBytes(path + QStringLiteral(".unread")), bytes);
}

void TestSymbolFacts::unreadFileThatCannotBeKeptAsideIsNotWrittenOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = factsPath(dir);
    const QByteArray bytes = "written by something else\r\n";
    QVERIFY(writeBytes(path, bytes));
    SymbolFacts facts(path);
    QVERIFY(!facts.load());
    // The merge's return is not checked; it only marks the facts as changed, so save has something
    // to write.
    facts.merge(QStringLiteral("AAPL"), {QStringLiteral("USD"), {}, {}, QStringLiteral("yahoo")});

    // The folder takes no new file, so no copy can be made beside it.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QString error;
    bool saved = true;
    {
        // Scoped so the filesystem uid is restored before permissions are changed back and before
        // any check can return early.
        OrdinaryUser user;
        saved = facts.save(&error);
    }
    // Write permission is given back before the checks, so a failing QVERIFY does not leave a
    // directory QTemporaryDir cannot remove.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("not written over")), qPrintable(error));
    QCOMPARE(readBytes(path), bytes);
    // Only the original file remains: no copy and no half-written file were left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{SymbolFacts::fileName()});
}

void TestSymbolFacts::failedSaveNamesTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "gone" does not exist, so load finds no file and succeeds, but save has nowhere
    // to write.
    const QString path = dir.filePath(QStringLiteral("gone/") + SymbolFacts::fileName());
    SymbolFacts facts(path);
    QVERIFY(facts.load());
    facts.merge(QStringLiteral("AAPL"), {QStringLiteral("USD"), {}, {}, QStringLiteral("yahoo")});
    QString error;
    QVERIFY(!facts.save(&error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // After a failed save the facts stay marked changed, so a later save will try again.
    QVERIFY(facts.isChanged());
}

void TestSymbolFacts::currencyCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("main");
    QTest::addColumn<int>("divisor");

    // divisor is how many of the code's units make one main unit; GBp maps to GBP with 100, so
    // 1,250 GBp is 12.50 GBP.
    QTest::newRow("dollar") << "USD" << true << "USD" << 1;
    QTest::newRow("pence") << "GBp" << true << "GBP" << 100;
    QTest::newRow("pence, other spelling") << "GBX" << true << "GBP" << 100;
    QTest::newRow("South African cents") << "ZAc" << true << "ZAR" << 100;
    QTest::newRow("agorot") << "ILA" << true << "ILS" << 100;
    // Unknown codes come back unchanged with divisor 1.
    QTest::newRow("lower case") << "gbp" << false << "gbp" << 1;
    QTest::newRow("two letters") << "US" << false << "US" << 1;
    QTest::newRow("empty") << "" << false << "" << 1;
}

void TestSymbolFacts::currencyCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, known);
    QFETCH(QString, main);
    QFETCH(int, divisor);

    QCOMPARE(Currency::isKnown(code), known);
    QCOMPARE(Currency::problem(code).isEmpty(), known);
    // d starts at 0, so the check also shows mainUnit writes the divisor for unknown codes.
    int d = 0;
    QCOMPARE(Currency::mainUnit(code, &d), main);
    QCOMPARE(d, divisor);
}

void TestSymbolFacts::localeCurrency_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("currency");

    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "EUR";
    QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "GBP";
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << "USD";
    QTest::newRow("Switzerland, French") << QLocale(QLocale::French, QLocale::Switzerland) << "CHF";
    // The C locale has no country, so no currency is found and the result is empty.
    QTest::newRow("no country") << QLocale::c() << "";
}

void TestSymbolFacts::localeCurrency()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, currency);
    QCOMPARE(Currency::ofLocale(locale), currency);
}

QTEST_GUILESS_MAIN(TestSymbolFacts)
#include "tst_symbolfacts.moc"
