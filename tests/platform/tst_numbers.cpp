// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers.h"

#include "platform/apperror.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <QTest>

using namespace GridText;

// Each private slot runs as one test function, and each name ending in _data fills the table of
// rows that the slot of the same name then runs once per row.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void format2n_data();
    void format2n();
    void stripCommas_data();
    void stripCommas();
    void strToFloatAccepts_data();
    void strToFloatAccepts();
    void strToFloatRejects_data();
    void strToFloatRejects();
    void strToFloatTooLarge_data();
    void strToFloatTooLarge();
    void longTexts_data();
    void longTexts();
    void formOfANumber();
    void longDigitsRoundCorrectly();
};

// QTest calls this once, before any other slot, so every data row below runs under the German
// default, where ',' groups thousands and '.' ends them.
void TestNumbers::initTestCase()
{
    // A locale with other separators must not change the amounts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestNumbers::cleanupTestCase()
{
    // Puts the default locale back after the last slot, so nothing that runs after these tests
    // inherits the German separators.
    QLocale::setDefault(QLocale::c());
}

void TestNumbers::format2n_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("one decimal") << 12.5 << "12.50";
    QTest::newRow("negative rounded") << -3.456 << "-3.46";
    QTest::newRow("thousands") << 1200.5 << "1,200.50";
    QTest::newRow("millions") << 2000000.0 << "2,000,000.00";
    QTest::newRow("exactly one thousand") << 1000.0 << "1,000.00";
    QTest::newRow("below one thousand") << 999.0 << "999.00";
    // 999.999 rounds to 1000.00, so the grouping comma has to be placed after rounding; grouping
    // the unrounded 999 would give "1000.00".
    QTest::newRow("rounds up into a new group") << 999.999 << "1,000.00";
    QTest::newRow("rounds down") << 2.344 << "2.34";
    QTest::newRow("negative thousands") << -1234567.891 << "-1,234,567.89";
    // -0.001 rounds to zero, and the expected "0.00" carries no sign, so a minus is shown only
    // when the rounded amount is not zero.
    QTest::newRow("tiny negative is zero") << -0.001 << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("large") << 123456789012.0 << "123,456,789,012.00";
    // Fifteen nines is the largest whole amount shown; "1e15" is refused as too large in
    // strToFloatTooLarge.
    QTest::newRow("largest shown") << 999999999999999.0 << "999,999,999,999,999.00";
    // What is no amount never passes for a plausible one.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-inf";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestNumbers::format2n()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(GridText::format2n(value), text);
}

void TestNumbers::stripCommas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");

    // Each row pairs a text with what StripCommas leaves of it; commas are dropped or, after a
    // leading zero group, turned into a point.
    QTest::newRow("amount") << "1,250.00"
                            << "1250.00";
    QTest::newRow("millions") << "-2,000,000.00"
                              << "-2000000.00";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two commas") << ",,"
                                << "";
    // Only commas change here: blanks, the dollar sign and letters all stay, because "1,2" has no
    // leading zero group.
    QTest::newRow("nothing else changed") << " $1,2 a, "
                                          << " $12 a ";
    // A leading "0," group cannot be thousands: the comma is the decimal point.
    QTest::newRow("zero, comma, decimals") << "0,123"
                                           << "0.123";
    // With nothing before it, the comma counts as a decimal point, so ",123" becomes ".123".
    QTest::newRow("comma first") << ",123"
                                 << ".123";
    // Blanks and a sign in front of the "0" group still leave it a zero group, so this comma also
    // becomes a point.
    QTest::newRow("signed zero group") << " -0,5"
                                       << " -0.5";
    QTest::newRow("thousands after a nonzero group") << "10,123"
                                                     << "10123";
    QTest::newRow("comma alone") << ","
                                 << "";
    // A comma that ends the text after a zero group is dropped rather than turned into a point:
    // "0," gives "0".
    QTest::newRow("zero and comma") << "0,"
                                    << "0";
}

void TestNumbers::stripCommas()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(StripCommas(text), stripped);
}

void TestNumbers::strToFloatAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("blanks around") << " 12.5 " << 12.5;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus sign") << "+4.25" << 4.25;
    // These rows go through StripCommas first, because StrToFloat itself refuses commas (the
    // "thousands separator" row in strToFloatRejects).
    QTest::newRow("commas stripped first") << StripCommas("1,234") << 1234.0;
    QTest::newRow("zero group and decimals") << StripCommas("0,123") << 0.123;
    QTest::newRow("comma before decimals") << StripCommas(",25") << 0.25;
    QTest::newRow("two decimals") << "2710.00" << 2710.0;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("signed exponent") << "2.5e-1" << 0.25;
    QTest::newRow("exponent with plus") << "-1.5E+2" << -150.0;
    QTest::newRow("blanks and plus") << "  +0.5e1  " << 5.0;
    QTest::newRow("largest amount") << "999999999999999" << 999999999999999.0;
    // A fraction of .5 on fifteen nines is still accepted, while ".99" on the same digits is
    // refused in strToFloatTooLarge, so the limit falls between the two.
    QTest::newRow("largest negative amount") << "-999999999999999.5" << -999999999999999.5;
    // Too small for a double: no amount can show it, so it reads as nothing.
    QTest::newRow("underflow") << "1e-400" << 0.0;
    QTest::newRow("negative underflow") << "-1e-400" << 0.0;
    // Here the value underflows through four hundred zeros of fraction rather than through the
    // exponent, and it still reads as 0.
    QTest::newRow("underflow by long fraction") << "0." + QString(400, '0') + "1e-10" << 0.0;
    // The exponent has more digits than any integer type holds, and the expected result is still
    // 0, not a failure.
    QTest::newRow("exponent past any limit") << "1e-99999999999999999999999" << 0.0;
    // A zero mantissa stays 0 under any exponent, so this is not reported as too large.
    QTest::newRow("zero to a huge power") << "0e99999999999999999999999" << 0.0;
    // 1e-320 lies below the smallest normal double but can still be held as a subnormal one, so it
    // is kept rather than read as 0.
    QTest::newRow("denormal") << "1e-320" << 1e-320;
    // Five thousand leading zeros add nothing to the size of the amount, so the text reads as
    // 12.5.
    QTest::newRow("many leading zeros") << QString(5000, '0') + "12.5" << 12.5;
}

void TestNumbers::strToFloatAccepts()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // The throwing StrToFloat and the boolean tryStrToFloat have to agree on every accepted row.
    QCOMPARE(StrToFloat(text), value);
    double tried = 0;
    QVERIFY(tryStrToFloat(text, &tried));
    QCOMPARE(tried, value);
}

void TestNumbers::strToFloatRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    // Commas are refused unless StripCommas has removed them first.
    QTest::newRow("thousands separator") << "1,234";
    QTest::newRow("currency sign") << "$12";
    QTest::newRow("letters after") << "12abc";
    QTest::newRow("letters") << "n/a";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("point alone") << ".";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("blank inside") << "12 34";
    QTest::newRow("blank after sign") << "- 3";
    QTest::newRow("two signs") << "+-3";
    QTest::newRow("hexadecimal") << "0x10";
    // "inf" and "nan" are refused as input, although format2n prints them for values that are not
    // amounts.
    QTest::newRow("infinity") << "inf";
    QTest::newRow("infinity spelled out") << "-Infinity";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("not a number capitals") << "NaN";
    QTest::newRow("decimal comma") << "12,5";
    QTest::newRow("exponent sign without digits") << "1e+";
    QTest::newRow("exponent alone") << "e5";
    QTest::newRow("point before exponent alone") << ".e5";
    // Only spaces count as blanks around a number; a tab makes the text invalid.
    QTest::newRow("tab around") << "\t12";
    // Digits from other scripts are refused, so only the ASCII digits 0 to 9 make a number.
    QTest::newRow("arabic-indic digits") << "\u0661\u0662";
    QTest::newRow("fullwidth digits") << "\uFF11\uFF12";
    // Three thousand digits would be too large on their own, but the final letter makes this row
    // "not valid" rather than "too large".
    QTest::newRow("digits then a letter") << QString(3000, '9') + "x";
}

void TestNumbers::strToFloatRejects()
{
    QFETCH(QString, text);
    const QString message = QStringLiteral("'") + text + QStringLiteral("' is not a valid floating point value");
    // invalidFloatMessage must build the very text that the exception carries.
    QCOMPARE(invalidFloatMessage(text), message);
    try {
        // A rejected text has to throw AppError; reaching QFAIL means a value came back instead.
        const double v = StrToFloat(text);
        QFAIL(qPrintable(QStringLiteral("converted to %1").arg(v)));
    } catch (const AppError &e) {
        QCOMPARE(e.message(), message);
        // what() gives the same message as UTF-8 bytes, so callers using either get the same
        // words.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    double untouched = 42;
    // A failed tryStrToFloat leaves its output alone: the 42 put there beforehand has to survive.
    QVERIFY(!tryStrToFloat(text, &untouched));
    QCOMPARE(untouched, 42.0);
}

void TestNumbers::strToFloatTooLarge_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("largest double's size") << "1e308";
    QTest::newRow("negative") << "-1e308";
    QTest::newRow("beyond a double") << "1e999";
    QTest::newRow("beyond a double, negative") << "-1E+999";
    // The first whole amount refused: one more than the fifteen nines accepted in
    // strToFloatAccepts.
    QTest::newRow("first amount too large") << "1e15";
    QTest::newRow("rounds up to it") << "999999999999999.99";
    QTest::newRow("long run of digits") << QString(400, '7');
    // Blanks are trimmed before the size is judged, yet the message quotes the text with its
    // blanks.
    QTest::newRow("huge exponent") << " 1.5e99999999999999999999 ";
}

void TestNumbers::strToFloatTooLarge()
{
    QFETCH(QString, text);
    try {
        const double v = StrToFloat(text);
        QFAIL(qPrintable(QStringLiteral("converted to %1").arg(v)));
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("'") + text + QStringLiteral("' is too large"));
    }
    double untouched = 42;
    QVERIFY(!tryStrToFloat(text, &untouched));
    QCOMPARE(untouched, 42.0);
    // readNumber reports size separately from form, so "too large" is kept apart from "not a
    // number".
    QCOMPARE(readNumber(text, &untouched), NumberText::TooLarge);
}

void TestNumbers::longTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("value");

    // Megabytes of digits are checked in one pass; the benchmark times it.
    const QString digits(1 << 20, QLatin1Char('3'));
    // The result column holds an int, so the enum values are stored as ints.
    const int valid = int(NumberText::Valid);
    // A single letter after a megabyte of digits still makes the text no number, so the whole text
    // is scanned before any size verdict is given.
    QTest::newRow("digits and a letter") << digits + "x" << int(NumberText::NotANumber) << 0.0;
    QTest::newRow("digits, point and a letter") << digits + ".5x" << int(NumberText::NotANumber) << 0.0;
    QTest::newRow("fraction and a letter") << "0." + digits + "x" << int(NumberText::NotANumber) << 0.0;
    QTest::newRow("exponent digits and a letter") << "1e" + digits + "x" << int(NumberText::NotANumber) << 0.0;
    // A megabyte of digits is a well-formed number but too large; its value column is never
    // checked.
    QTest::newRow("digits") << digits << int(NumberText::TooLarge) << 0.0;
    // A million threes after the point must round to the same double as 1.0 / 3.
    QTest::newRow("long fraction") << "0." + digits << valid << 1.0 / 3;
    // An exponent of minus a million-digit number underflows to 0 instead of being refused.
    QTest::newRow("long exponent below") << "1e-" + digits << valid << 0.0;
    QTest::newRow("blanks") << QString(1 << 20, ' ') + "4" + QString(1 << 20, ' ') << valid << 4.0;
}

void TestNumbers::longTexts()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(double, value);
    // The value is compared only for Valid rows; for the others, read may hold anything.
    double read = -1;
    QCOMPARE(int(readNumber(text, &read)), result);
    if (result == int(NumberText::Valid))
        QCOMPARE(read, value);
}

void TestNumbers::formOfANumber()
{
    // The form a number may take, as a pattern: fine for short texts, and the check
    // must call exactly these texts numbers (of whatever size).
    const QRegularExpression form(QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)? *$"));
    // The alphabet mixes characters a number may hold with 'x', tab and comma, which it may not.
    const QString alphabet = QStringLiteral(" +-.eE0123456789x\t,");
    // A fixed seed gives the same 50000 texts every run, so any failure can be reproduced.
    QRandomGenerator random(15);
    int numbers = 0;
    for (int i = 0; i < 50000; ++i) {
        QString text;
        // bounded(13) yields lengths 0 to 12, so the empty text is among those tried.
        const int size = random.bounded(13);
        for (int k = 0; k < size; ++k)
            text += alphabet.at(random.bounded(alphabet.size()));
        const bool hasForm = form.match(text).hasMatch();
        numbers += hasForm;
        // A null output pointer asks readNumber only for its verdict, without a value.
        QVERIFY2((readNumber(text, nullptr) != NumberText::NotANumber) == hasForm, qPrintable(text));
    }
    QVERIFY(numbers > 1000); // the texts tried were numbers often enough to tell
}

void TestNumbers::longDigitsRoundCorrectly()
{
    // Exactly halfway between 1 and the next double: ties go to the even one, and any
    // nonzero digit after it, however far out, rounds up.
    const QString half = QStringLiteral("1.00000000000000011102230246251565404236316680908203125");
    const double next = std::nextafter(1.0, 2.0);
    double v = 0;
    // The exact halfway text ties to the even neighbour, which is 1.0.
    QVERIFY(tryStrToFloat(half, &v) && v == 1.0);
    // One nonzero digit 5000 places past the halfway point tips the result up to the next double.
    QVERIFY(tryStrToFloat(half + QString(5000, QLatin1Char('0')) + QLatin1Char('1'), &v) && v == next);
    // Trailing zeros leave the value exactly at the tie, so it stays 1.0.
    QVERIFY(tryStrToFloat(half + QString(5000, QLatin1Char('0')), &v) && v == 1.0);
    // The same digits written with leading zeros and an exponent.
    const QString digits = QString(half).remove(QLatin1Char('.'));
    // "0.0000" plus digits is the halfway value times 10^-5, and e5 scales it back, so the tie
    // again goes to 1.0.
    QVERIFY(tryStrToFloat(QStringLiteral("0.0000") + digits + QStringLiteral("e5"), &v) && v == 1.0);
    QVERIFY(tryStrToFloat(QStringLiteral("0.0000") + digits + QStringLiteral("1e5"), &v) && v == next);
    // Three leading zeros, 900 zeros past the halfway digits, then a 7: the value sits just above
    // the tie, so it reads as next.
    QVERIFY(tryStrToFloat(QStringLiteral("000") + digits.left(1) + QLatin1Char('.') + digits.mid(1)
                              + QString(900, QLatin1Char('0')) + QStringLiteral("7E+0"),
                          &v)
            && v == next);

    // Long random digits give the double the standard conversion gives for the whole text.
    QRandomGenerator random(6);
    for (int i = 0; i < 300; ++i) {
        QByteArray digits;
        // Each text has 1 to 2000 digits.
        const int size = 1 + random.bounded(2000);
        for (int k = 0; k < size; ++k)
            digits += char('0' + random.bounded(10));
        // The point goes in at a position from 0 to min(size, 16), so the integer part has at most
        // 16 digits.
        digits.insert(random.bounded(qMin(size, 16) + 1), '.');
        // bounded(-330, 0) yields exponents from -330 to -1, some deep enough to underflow.
        digits += 'e' + QByteArray::number(random.bounded(-330, 0));
        double expected = -1;
        // std::from_chars gives the correctly rounded double for the whole text, so it serves as
        // the reference.
        const auto [ptr, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), expected);
        // On result_out_of_range, from_chars leaves expected unchanged at -1, so it is set here to
        // the 0 that tryStrToFloat returns.
        if (ec != std::errc())
            expected = 0; // below the smallest double
        double read = -1;
        QVERIFY2(tryStrToFloat(QString::fromLatin1(digits), &read), digits.constData());
        QVERIFY2(read == expected, digits.constData());
    }
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
