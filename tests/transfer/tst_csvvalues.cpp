// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers and dates as broker exports write them, read into the program's texts.
#include "transfer/csvvalues.h"

#include <QTest>

class TestCsvValues : public QObject {
    Q_OBJECT

private slots:
    void readNumber_data();
    void readNumber();
    void writeNumber_data();
    void writeNumber();
    void detectDecimalMark_data();
    void detectDecimalMark();
    void readDate_data();
    void readDate();
    void detectDateFormat_data();
    void detectDateFormat();
};

// Each row gives an input text, the file's decimal mark, the program's text for the number and its
// value. The program's text always uses ',' for grouping and '.' for the decimal, whatever the
// input mark. The digits are kept as written, so "40.0000000000" keeps every zero.
void TestCsvValues::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("expected"); // empty: no number
    QTest::addColumn<double>("value");

    QTest::newRow("grouped point") << "1,234.56"
                                   << "."
                                   << "1,234.56" << 1234.56;
    QTest::newRow("grouped comma") << "1.234,56"
                                   << ","
                                   << "1,234.56" << 1234.56;
    // A blank, like a no-break blank in the next row, is accepted as grouping when the mark is
    // ','.
    QTest::newRow("grouped blank") << "1 234,56"
                                   << ","
                                   << "1,234.56" << 1234.56;
    QTest::newRow("grouped no-break blank") << QStringLiteral("12\u00A0345,5") << ","
                                            << "12,345.5" << 12345.5;
    // Brackets mean negative, as do a leading minus before or after a currency sign and, further
    // down, a trailing minus.
    QTest::newRow("brackets negative") << "(12.50)"
                                       << "."
                                       << "-12.50" << -12.5;
    QTest::newRow("dollar then minus") << "$-0.88"
                                       << "."
                                       << "-0.88" << -0.88;
    QTest::newRow("minus then dollar") << "-$3320.05"
                                       << "."
                                       << "-3320.05" << -3320.05;
    QTest::newRow("dollar grouped") << "$10,937.86"
                                    << "."
                                    << "10,937.86" << 10937.86;
    // Currency signs and three-letter codes are dropped, whether they come before or after the
    // number, with or without a blank.
    QTest::newRow("euro after") << QStringLiteral("18,25 \u20AC") << ","
                                << "18.25" << 18.25;
    QTest::newRow("code before") << "USD -22.57"
                                 << "."
                                 << "-22.57" << -22.57;
    QTest::newRow("code after") << "730,00 EUR"
                                << ","
                                << "730.00" << 730.0;
    // With ',' as the mark, "-97.93" still reads as -97.93. The next row's "1.234" reads as 1234
    // instead, so there the point is taken as grouping.
    QTest::newRow("point among commas") << "-97.93"
                                        << ","
                                        << "-97.93" << -97.93;
    QTest::newRow("thousands point among commas") << "1.234"
                                                  << ","
                                                  << "1,234" << 1234.0;
    QTest::newRow("plain integer") << "40"
                                   << "."
                                   << "40" << 40.0;
    // Extra decimals are not rounded away in the text.
    QTest::newRow("many decimals") << "40.0000000000"
                                   << "."
                                   << "40.0000000000" << 40.0;
    QTest::newRow("blanks around") << "  12.5 "
                                   << "."
                                   << "12.5" << 12.5;
    QTest::newRow("trailing minus") << "12.50-"
                                    << "."
                                    << "-12.50" << -12.5;
    // From here on the rows expect no number. That covers words, an empty cell, a group of two
    // digits ("12,34.5"), two decimal marks, a comma decimal in a point file, two signs of
    // negative at once, and a date.
    QTest::newRow("words") << "Not available"
                           << "."
                           << "" << 0.0;
    QTest::newRow("empty") << ""
                           << "."
                           << "" << 0.0;
    QTest::newRow("wrong grouping") << "12,34.5"
                                    << "."
                                    << "" << 0.0;
    QTest::newRow("two decimal marks") << "1,2,5"
                                       << ","
                                       << "" << 0.0;
    QTest::newRow("comma decimal in a point file") << "1.234,56"
                                                   << "."
                                                   << "" << 0.0;
    QTest::newRow("two minus signs") << "(-5)"
                                     << "."
                                     << "" << 0.0;
    QTest::newRow("date") << "03/04/2025"
                          << "."
                          << "" << 0.0;
}

void TestCsvValues::readNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(QString, expected);
    QFETCH(double, value);
    const std::optional<CsvValues::Number> n = CsvValues::readNumber(text, mark[0]);
    if (expected.isEmpty()) {
        // The message prints the text a wrongly accepted cell produced. n->text is only reached
        // when n holds a value.
        QVERIFY2(!n, qPrintable(n ? n->text : QString()));
        return;
    }
    QVERIFY(n);
    QCOMPARE(n->text, expected);
    // The value must match the parsed double as well as the text, for example 12345.5 for "12
    // 345,5".
    QCOMPARE(n->value, value);
}

// The input is the program's text, and the output is how a file with the given mark writes it.
// With ',' the grouping and decimal characters swap: "1,234.56" becomes "1.234,56".
void TestCsvValues::writeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("expected");
    QTest::newRow("point stays") << "1,234.56"
                                 << "."
                                 << "1,234.56";
    QTest::newRow("comma swaps") << "1,234.56"
                                 << ","
                                 << "1.234,56";
    QTest::newRow("negative") << "-0.5"
                              << ","
                              << "-0,5";
}

void TestCsvValues::writeNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(QString, expected);
    const QString written = CsvValues::writeNumber(text, mark[0]);
    QCOMPARE(written, expected);
    // What is written reads back to the same text.
    QCOMPARE(CsvValues::readNumber(written, mark[0])->text, text);
}

// Each row is the cells of one column and the mark detected for it. Empty cells do not decide the
// mark. A majority decides, so two comma cells outweigh one "-97.93". Quotes and dollar signs
// around cells are tolerated. When nothing decides, as with "40" and the ambiguous "1,200", the
// point is returned.
void TestCsvValues::detectDecimalMark_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected");
    QTest::newRow("points") << QStringList{"18.25", "-730", "9.11", ""} << ".";
    QTest::newRow("commas") << QStringList{"-2,00", "118,40", "-730,00", "12,60"} << ",";
    QTest::newRow("grouped commas") << QStringList{"1.234,56", "16,81"} << ",";
    QTest::newRow("grouped points") << QStringList{"\"$1,259.59\"", "$73.4049"} << ".";
    QTest::newRow("mostly commas with a point") << QStringList{"-0,07", "-97.93", "12,60"} << ",";
    QTest::newRow("nothing to go by") << QStringList{"40", "1,200", ""} << ".";
}

void TestCsvValues::detectDecimalMark()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);
    QCOMPARE(CsvValues::detectDecimalMark(cells), expected[0]);
}

// Formats use Qt date patterns, and an invalid QDate means no date is expected. Text after the
// date is accepted when set off by a blank or 'T', but not "x" straight after it. "MM/dd" accepts
// one-digit parts, as in "3/4/2025". Impossible days, month 13, two-digit years and text of
// another format all fail.
void TestCsvValues::readDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("expected"); // invalid: no date
    QTest::newRow("iso") << "2025-03-04"
                         << "yyyy-MM-dd" << QDate(2025, 3, 4);
    QTest::newRow("iso with time") << "2025-03-04 14:31:07.112"
                                   << "yyyy-MM-dd" << QDate(2025, 3, 4);
    QTest::newRow("iso timestamp") << "2025-03-04T14:31:07.412Z"
                                   << "yyyy-MM-dd" << QDate(2025, 3, 4);
    QTest::newRow("us") << "03/04/2025"
                        << "MM/dd/yyyy" << QDate(2025, 3, 4);
    QTest::newRow("us short") << "3/4/2025"
                              << "MM/dd/yyyy" << QDate(2025, 3, 4);
    QTest::newRow("us as of") << "03/03/2025 as of 02/28/2025"
                              << "MM/dd/yyyy" << QDate(2025, 3, 3);
    QTest::newRow("european") << "04/03/2025"
                              << "dd/MM/yyyy" << QDate(2025, 3, 4);
    QTest::newRow("german") << "04.03.2025"
                            << "dd.MM.yyyy" << QDate(2025, 3, 4);
    QTest::newRow("dutch") << "28-02-2025"
                           << "dd-MM-yyyy" << QDate(2025, 2, 28);
    QTest::newRow("compact") << "20250304"
                             << "yyyyMMdd" << QDate(2025, 3, 4);
    QTest::newRow("no such day") << "02/30/2025"
                                 << "MM/dd/yyyy" << QDate();
    QTest::newRow("month 13") << "13/04/2025"
                              << "MM/dd/yyyy" << QDate();
    QTest::newRow("other format") << "2025-03-04"
                                  << "dd.MM.yyyy" << QDate();
    QTest::newRow("two-digit year") << "04.03.25"
                                    << "dd.MM.yyyy" << QDate();
    QTest::newRow("words after") << "2025-03-04x"
                                 << "yyyy-MM-dd" << QDate();
    QTest::newRow("empty") << ""
                           << "yyyy-MM-dd" << QDate();
}

void TestCsvValues::readDate()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDate, expected);
    const std::optional<QDate> d = CsvValues::readDate(text, format);
    // value_or(QDate()) turns "no date" into an invalid date, so one QCOMPARE covers both kinds of
    // rows.
    QCOMPARE(d.value_or(QDate()), expected);
}

// A cell whose first part is over 12 ("28/02/2025") makes '/' dates day-first. When every '/' cell
// reads both ways, month-first wins. Dot dates are day-first, and dash dates with a two-digit
// first part are dd-MM-yyyy even when both ways read. Times, empty cells and an "as of" trailer do
// not change the result.
void TestCsvValues::detectDateFormat_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected");
    QTest::newRow("us") << QStringList{"03/04/2025", "02/28/2025", ""} << "MM/dd/yyyy";
    QTest::newRow("day first once past 12") << QStringList{"04/03/2025", "28/02/2025"} << "dd/MM/yyyy";
    QTest::newRow("us when both read") << QStringList{"04/03/2025", "05/03/2025"} << "MM/dd/yyyy";
    QTest::newRow("german") << QStringList{"04.03.2025", "28.02.2025"} << "dd.MM.yyyy";
    QTest::newRow("dutch") << QStringList{"04-03-2025", "03-03-2025"} << "dd-MM-yyyy";
    QTest::newRow("timestamps") << QStringList{"2025-03-04 14:31:07", "2025-02-28 11:05:19"} << "yyyy-MM-dd";
    QTest::newRow("schwab as of") << QStringList{"03/05/2025", "03/03/2025 as of 02/28/2025"} << "MM/dd/yyyy";
}

void TestCsvValues::detectDateFormat()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);
    QCOMPARE(CsvValues::detectDateFormat(cells), expected);
}

QTEST_GUILESS_MAIN(TestCsvValues)
#include "tst_csvvalues.moc"
