// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked when a list holds amounts in several currencies, and how the answer
// is kept in the options file.
#include "support/files.h"
#include "support/optionslines.h"
#include "support/scriptedprompts.h"

#include "app/basecurrency.h"
#include "app/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is one test case run by QTest::qExec, which QTEST_MAIN calls. A slot ending in
// _data fills the table of rows that the slot of the same name, without the suffix, runs once per
// row.
class TestBaseCurrency : public QObject {
    Q_OBJECT

private slots:
    void question_data();
    void question();
    void cancelledQuestion();
    void rememberChangesOnlyItsLine_data();
    void rememberChangesOnlyItsLine();
    void rememberRefusesABadCode_data();
    void rememberRefusesABadCode();
    void rememberWithoutAReadableFile();
    void failedWriteKeepsTheOldFile();
};

namespace {

// The twelve codes in the order in which every offered list in question_data ends, after the
// locale's code and the held codes, with any code already offered skipped.
const QStringList kCommon{"USD", "EUR", "GBP", "JPY", "CHF", "CAD", "AUD", "SEK", "NOK", "DKK", "HKD", "SGD"};

} // namespace

// The locale column holds a currency code, not a locale name. In the first row, USD, GBp and EUR
// are named sorted as "EUR, GBP, USD", with pence counted as GBP. The offered list starts with the
// locale's EUR, then the other held codes (GBP, USD), then the common codes not yet offered.
void TestBaseCurrency::question_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("named"); // the currencies the question names
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("three markets, German desktop")
        << QStringList{"USD", "GBp", "EUR"} << "EUR"
        << "EUR, GBP, USD"
        << QStringList{"EUR", "GBP", "USD", "JPY", "CHF", "CAD", "AUD", "SEK", "NOK", "DKK", "HKD", "SGD"};
    // GBX, GBp, GBP and USD twice all reduce to two names, GBP and USD. SEK is offered first only
    // because it is the locale's code: it is not held, so it is not named.
    QTest::newRow("pence twice and pounds, Swedish desktop")
        << QStringList{"GBX", "GBp", "GBP", "USD", "USD"} << "SEK"
        << "GBP, USD"
        << QStringList{"SEK", "GBP", "USD", "EUR", "JPY", "CHF", "CAD", "AUD", "NOK", "DKK", "HKD", "SGD"};
    // None of these three held codes is a common code. They are still named and offered as their
    // main units, so the offered list grows to fifteen.
    QTest::newRow("held ones outside the common list")
        << QStringList{"ZAc", "ILA", "BRL"} << "USD"
        << "BRL, ILS, ZAR" << QStringList{"USD", "BRL", "ILS", "ZAR", "EUR", "GBP", "JPY", "CHF",
                                          "CAD", "AUD", "SEK", "NOK", "DKK", "HKD", "SGD"};
    // With an empty locale nothing is put in front of the held codes. The empty code and "dollars"
    // are left out of both the name list and the offered list.
    QTest::newRow("locale without a currency, junk held")
        << QStringList{"CAD", "", "dollars", "AUD"} << ""
        << "AUD, CAD"
        << QStringList{"AUD", "CAD", "USD", "EUR", "GBP", "JPY", "CHF", "SEK", "NOK", "DKK", "HKD", "SGD"};
}

// The test passes only if exactly one list is offered and one message is shown, with this exact
// text and caption. Any other prompt would land in prompts.unexpected.
void TestBaseCurrency::question()
{
    QFETCH(QStringList, held);
    QFETCH(QString, locale);
    QFETCH(QString, named);
    QFETCH(QStringList, offered);

    ScriptedPrompts prompts;
    // The second offered item is chosen rather than the first, so the returned value must be the
    // user's pick and not a default.
    prompts.itemAnswers.enqueue(offered.at(1));
    const std::optional<QString> answer = BaseCurrency::ask(prompts, held, locale);
    QCOMPARE(answer, std::optional<QString>(offered.at(1)));
    QCOMPARE(prompts.itemOffers, QList<QStringList>{offered});
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().text,
             QStringLiteral("This list holds amounts in several currencies (%1). Which currency should the totals "
                            "be in?")
                 .arg(named));
    QCOMPARE(prompts.messages.first().caption, QStringLiteral("Base Currency"));
    QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(QLatin1Char('\n'))));
}

// An empty answer from the list prompt counts as cancelling, and ask returns no value.
void TestBaseCurrency::cancelledQuestion()
{
    ScriptedPrompts prompts;
    prompts.itemAnswers.enqueue(QString());
    QCOMPARE(BaseCurrency::ask(prompts, {"USD", "EUR"}, "USD"), std::optional<QString>());
    QCOMPARE(prompts.itemOffers.size(), 1);
    // USD comes first because it is the locale's code, not because it is held first.
    QCOMPARE(prompts.itemOffers.first().first(), QStringLiteral("USD"));
}

// Each row pairs an options file before remember with the file expected after it. A file of
// nineteen lines gains an empty line and "4" ahead of the code. Two extra lines already present
// (the service line and "9") are kept as written. A code already in the twentieth-second place is
// replaced.
void TestBaseCurrency::rememberChangesOnlyItsLine_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QStringList old = kNineteenOptionLines;
    const QString service = QStringLiteral("http://127.0.0.1:8080");
    QTest::newRow("nineteen lines") << old
                                    << (QStringList(old) << ""
                                                         << "4"
                                                         << "CHF");
    QTest::newRow("service and days kept") << (QStringList(old) << service << "9")
                                           << (QStringList(old) << service << "9"
                                                                << "CHF");
    QTest::newRow("another code replaced") << (QStringList(old) << ""
                                                                << "0"
                                                                << "EUR")
                                           << (QStringList(old) << ""
                                                                << "0"
                                                                << "CHF");
}

// The in-memory options are changed on purpose so that they differ from the file. The file must
// match "after" exactly, so remember writes no option other than the base currency.
void TestBaseCurrency::rememberChangesOnlyItsLine()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, optionsBytes(before)));
    // What the program holds now differs from the file: only the base currency goes there.
    TGlobals g;
    Settings::SetDefaultOptions(g, dir.path());
    g.StartUpList = QStringLiteral("Changed.Stk");
    g.BoldText = false;
    g.StaleDays = 12;

    QString error;
    // remember is handed the folder, not the file path; the checks below show it writes
    // Options.Ini inside that folder.
    QVERIFY2(BaseCurrency::remember(g, QStringLiteral("CHF"), dir.path(), &error), qPrintable(error));
    QCOMPARE(g.BaseCurrency, QStringLiteral("CHF"));
    QCOMPARE(g.StartUpList, QStringLiteral("Changed.Stk"));
    QCOMPARE(readBytes(path), optionsBytes(after));
    // The folder must hold only Options.Ini afterwards, so no temporary or backup file may be left
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Options.Ini"});

    // The next start reads it back.
    TGlobals next;
    Settings::SetDefaultOptions(next, dir.path());
    WindowGeometry geometry;
    // ReadOptionsFile returns the path it read, so this confirms that the written file is the one
    // read back.
    QCOMPARE(Settings::ReadOptionsFile(path, next, geometry), path);
    QCOMPARE(next.BaseCurrency, QStringLiteral("CHF"));
}

void TestBaseCurrency::rememberRefusesABadCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("small letters") << "usd"
                                   << "'usd' is not a currency code: type three capital letters, such as USD or "
                                      "EUR, or choose (none).";
    QTest::newRow("empty") << ""
                           << "'' is not a currency code: type three capital letters, such as USD or EUR, or "
                              "choose (none).";
    // A pence code is refused with its own message naming the main unit, rather than the message
    // for a malformed code.
    QTest::newRow("pence") << "GBX"
                           << "GBX is a hundredth of GBP: totals are kept in GBP, the main unit.";
}

// A refused code must change neither the base currency in memory nor a single byte of the file.
void TestBaseCurrency::rememberRefusesABadCode()
{
    QFETCH(QString, code);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, optionsBytes(kNineteenOptionLines)));
    TGlobals g;
    g.BaseCurrency = QStringLiteral("EUR");
    QString said;
    QVERIFY(!BaseCurrency::remember(g, code, dir.path(), &said));
    QCOMPARE(said, error);
    QCOMPARE(g.BaseCurrency, QStringLiteral("EUR"));
    QCOMPARE(readBytes(path), optionsBytes(kNineteenOptionLines));
}

void TestBaseCurrency::rememberWithoutAReadableFile()
{
    // A file that stops at a bad line, then no file at all: the options in use are written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QStringList broken = kNineteenOptionLines;
    // The fourth line is given a non-number, so the file cannot be read past that point.
    broken[3] = QStringLiteral("forty");
    // The first pass writes the broken file. The second pass deletes the file the first pass
    // wrote; QFile::remove succeeds only if that file exists.
    for (const bool present : {true, false}) {
        if (present)
            QVERIFY(writeBytes(path, optionsBytes(broken)));
        else
            QVERIFY(QFile::remove(path));
        TGlobals g;
        Settings::SetDefaultOptions(g, QStringLiteral("/home/bo/Lists"));
        g.StartUpList = QStringLiteral("Mine.Stk");
        // No error pointer is passed, so this also covers calling remember without one.
        QVERIFY(BaseCurrency::remember(g, QStringLiteral("NOK"), dir.path()));
        const QStringList lines = QString::fromUtf8(readBytes(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("Mine.Stk"));
        QCOMPARE(lines.value(1), QStringLiteral("/home/bo/Lists"));
        // Splitting on CRLF leaves a final empty entry, so the file must end with a line break
        // after NOK. The code sits at index 21, behind an empty line and "4".
        QCOMPARE(lines.mid(19), (QStringList{"", "4", "NOK", ""}));
    }
}

void TestBaseCurrency::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, optionsBytes(kNineteenOptionLines)));
    TGlobals g;
    QString error;
    // Starting at true means the later check passes only if remember really returned false.
    bool written = true;
    {
        // remember runs while the FileSizeLimit of 20 is in force; the braces end that limit
        // before the file is read back below.
        FileSizeLimit full(20);
        QVERIFY(full.ok());
        written = BaseCurrency::remember(g, QStringLiteral("DKK"), dir.path(), &error);
    }
    QVERIFY(!written);
    // The error text must name the file it failed to write.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), optionsBytes(kNineteenOptionLines));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Options.Ini"});
    // In use for the rest of the run, so the question is not asked again.
    QCOMPARE(g.BaseCurrency, QStringLiteral("DKK"));
}

QTEST_MAIN(TestBaseCurrency)
#include "tst_basecurrency.moc"
