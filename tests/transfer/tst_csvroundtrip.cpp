// SPDX-License-Identifier: GPL-3.0-or-later
// A stock list and its ledger exported to CSV and imported into an empty list: the same
// holdings and records come back, and the same file bytes.
#include "costavg/ledger.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "support/files.h"
#include "transfer/transferfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed US English locale handed to every TransferFiles call, so the expected texts are checked
// against one known locale rather than the test machine's.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Stock list in its stored form: fields joined by "|@|", each line ending in "|@|" and CRLF. The
// rows cover a name with a comma, a name with double quotes, a name with blanks around it, a
// quantity written ".5" with no leading zero, and a price of "12.5" with one decimal. All of these
// must come back byte for byte.
const QByteArray kList = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|41.60|@|62,400.00|@|57,150.00|@|\r\n"
                         "MLRV|@|Mellow \"River\" S\xC3\xA0rl|@|12.5|@|7|@|13.05|@|91.35|@|87.50|@|\r\n"
                         "TNDG|@| Tandem Grid |@|11.00|@|.5|@|12.00|@|6.00|@|5.50|@|\r\n";

// Ledger lines: symbol, type, M/d/yyyy date, quantity, price and amount, with no trailing "|@|".
// The sale carries a negative quantity and amount, and 2/29/2024 is a leap day.
const QByteArray kLedger = "ORVT|@|Purchase|@|1/15/2024|@|1,000|@|36.00|@|36,000.00\r\n"
                           "ORVT|@|Purchase|@|3/2/2024|@|600|@|42.00|@|25,200.00\r\n"
                           "ORVT|@|Sell|@|11/30/2024|@|-100|@|45.25|@|-4,525.00\r\n"
                           "MLRV|@|Purchase|@|12/31/2024|@|7|@|12.5|@|87.50\r\n"
                           "TNDG|@|Purchase|@|2/29/2024|@|.5|@|11.00|@|5.50\r\n";

} // namespace

class TestCsvRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void exportThenImport_data();
    void exportThenImport();
    void exportedText();
    void exportOfAMissingList();
};

// Four separator and decimal-mark pairs. With "comma, comma" a price such as "41,60" only
// round-trips if the export keeps it in one field.
void TestCsvRoundTrip::exportThenImport_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimalMark");
    QTest::newRow("comma, point") << ","
                                  << ".";
    QTest::newRow("semicolon, comma") << ";"
                                      << ",";
    QTest::newRow("comma, comma") << ","
                                  << ",";
    QTest::newRow("semicolon, point") << ";"
                                      << ".";
}

void TestCsvRoundTrip::exportThenImport()
{
    QFETCH(QString, separator);
    QFETCH(QString, decimalMark);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Mine.Stk")), ledger = dir.filePath(QStringLiteral("Mine.Sdt"));
    QVERIFY(writeBytes(list, kList));
    QVERIFY(writeBytes(ledger, kLedger));

    QByteArray csv;
    QString error;
    CsvExport::Options options;
    // Only the first character of each data string is used.
    options.separator = separator[0];
    options.decimalMark = decimalMark[0];
    QVERIFY2(TransferFiles::exportList(list, ledger, options, &csv, &error, kUs), qPrintable(error));

    const QString copy = dir.filePath(QStringLiteral("Copy.Stk")),
                  copyLedger = dir.filePath(QStringLiteral("Copy.Sdt"));
    // Both targets are fresh paths in the temporary directory, so every one of the 3 holdings and
    // 5 records must count as added.
    const TransferFiles::ImportResult r = TransferFiles::importInto(csv, copy, copyLedger, {}, false, kUs);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.preview.count(CsvImport::RowKind::Unreadable), 0);
    QCOMPARE(r.outcome.holdingsAdded, 3);
    QCOMPARE(r.outcome.recordsAdded, 5);

    // The values, as the program reads both lists.
    GridModel before, after;
    // The lists are compared as the program's own reader sees them, so a difference in formatting
    // alone would fail only the byte checks further down.
    StockListFile::readInto(before, list, false, kNoColor);
    StockListFile::readInto(after, copy, false, kNoColor);
    QCOMPARE(after.rowCount(), before.rowCount());
    for (int row = 1; row < before.rowCount(); ++row)
        QCOMPARE(after.rowTexts(row), before.rowTexts(row));
    // Each of the three symbols is read from both ledgers, and their rows must match.
    for (const QString &symbol : {QStringLiteral("ORVT"), QStringLiteral("MLRV"), QStringLiteral("TNDG")}) {
        Ledger::Contents was, is;
        QVERIFY(Ledger::ReadLedger(ledger, symbol, &was));
        QVERIFY(Ledger::ReadLedger(copyLedger, symbol, &is));
        QCOMPARE(is.rows, was.rows);
    }
    // And the files themselves.
    QCOMPARE(readBytes(copy), kList);
    // Together with the line above, this shows the import writes the exact spellings back. That
    // covers ".5", "12.5", the blanks kept around " Tandem Grid ", the quotes inside the name and
    // the CRLF line ends.
    QCOMPARE(readBytes(copyLedger), kLedger);
}

void TestCsvRoundTrip::exportedText()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Mine.Stk")), ledger = dir.filePath(QStringLiteral("Mine.Sdt"));
    QVERIFY(writeBytes(list, kList));
    QVERIFY(writeBytes(ledger, kLedger));
    QByteArray csv;
    QString error;
    CsvExport::Options options;
    options.separator = QLatin1Char(';');
    options.decimalMark = QLatin1Char(',');
    QVERIFY(TransferFiles::exportList(list, ledger, options, &csv, &error, kUs));
    // Splitting on '\n' alone leaves the '\r' of each CRLF at the end of every piece.
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 10); // heading, 3 holdings, 5 records, nothing after the last line end
    QCOMPARE(lines[0],
             QByteArray("Type;Symbol;Name;Date;Quantity;Price;Amount;Ave. Cost;Old Amt.;Difference;Percent\r"));
    // With ',' as the decimal mark, grouping turns to '.', so "1,500" becomes "1.500" and
    // "62,400.00" becomes "62.400,00". The list's order of ave. cost, quantity, price, amount and
    // old amount is rearranged into the heading's order. A holding row leaves Date and Difference
    // empty and writes Percent as 0,00.
    QCOMPARE(lines[1], QByteArray("Holding;ORVT;Orvane Tech, Inc.;;1.500;41,60;62.400,00;38,10;57.150,00;;0,00\r"));
    // A name holding double quotes is wrapped in quotes, and each inner quote is doubled.
    QCOMPARE(lines[2],
             QByteArray("Holding;MLRV;\"Mellow \"\"River\"\" S\xC3\xA0rl\";;7;13,05;91,35;12,5;87,50;;0,00\r"));
    // Blanks around the name also cause quoting, so they survive an import. ".5" keeps its missing
    // leading zero and becomes ",5".
    QCOMPARE(lines[3], QByteArray("Holding;TNDG;\" Tandem Grid \";;,5;12,00;6,00;11,00;5,50;;0,00\r"));
    // Ledger dates are rewritten as yyyy-MM-dd, so 11/30/2024 becomes 2024-11-30. A record row
    // leaves Name and the four holding-only columns empty.
    QCOMPARE(lines[6], QByteArray("Sell;ORVT;;2024-11-30;-100;45,25;-4.525,00;;;;\r"));
    QCOMPARE(lines[8], QByteArray("Purchase;TNDG;;2024-02-29;,5;11,00;5,50;;;;\r"));
}

void TestCsvRoundTrip::exportOfAMissingList()
{
    QTemporaryDir dir;
    QByteArray csv;
    QString error;
    const QString list = dir.filePath(QStringLiteral("None.Stk"));
    // Default options are passed. The export must fail before reading the missing ledger, with an
    // error naming the list path in quotes.
    QVERIFY(!TransferFiles::exportList(list, dir.filePath(QStringLiteral("None.Sdt")), {}, &csv, &error, kUs));
    QCOMPARE(error, QStringLiteral("There is no stock list \"%1\".").arg(list));
}

QTEST_GUILESS_MAIN(TestCsvRoundTrip)
#include "tst_csvroundtrip.moc"
