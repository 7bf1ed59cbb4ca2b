// SPDX-License-Identifier: GPL-3.0-or-later
// Broker exports in the shapes brokers write them: what the preview finds in each row, the
// mapping saved by name and read back, and what an import puts into a list and its ledger.
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "support/files.h"
#include "transfer/csvimport.h"
#include "transfer/mappingstore.h"
#include "transfer/transferfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Preview renders numbers and dates in this locale whatever the file writes. German "1.500" and
// "41,025" come out as "1,500" and "41.025", and dates as M/d/yyyy.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// One line per row of the preview, as a user would read it.
QStringList rendered(const CsvImport::Preview &p)
{
    // "L" is the file line on which the row starts. Holdings show symbol, name, quantity, price,
    // cost and amount. Buys and sells show date, quantity, price and amount. Skipped and
    // unreadable rows show their reason.
    QStringList out;
    for (const CsvImport::Row &r : p.rows) {
        switch (r.kind) {
        case CsvImport::RowKind::Holding:
            // The multi-argument arg() fills %2 to %7 in one pass, so a "%" inside a symbol or
            // name is never taken for a placeholder by a later call.
            out << QStringLiteral("L%1 holding %2 (%3) q=%4 p=%5 c=%6 a=%7")
                       .arg(r.line)
                       .arg(r.symbol, r.name, r.quantity, r.price, r.cost, r.amount);
            break;
        case CsvImport::RowKind::Purchase:
        case CsvImport::RowKind::Sell:
            out << QStringLiteral("L%1 %2 %3 %4 %5 @ %6 = %7")
                       .arg(r.line)
                       .arg(r.kind == CsvImport::RowKind::Sell ? QStringLiteral("sell") : QStringLiteral("buy"),
                            r.symbol, r.date, r.quantity, r.price, r.amount);
            break;
        case CsvImport::RowKind::Skipped:
            out << QStringLiteral("L%1 skipped: %2").arg(r.line).arg(r.reason);
            break;
        case CsvImport::RowKind::Unreadable:
            out << QStringLiteral("L%1 unreadable: %2").arg(r.line).arg(r.reason);
            break;
        }
    }
    return out;
}

const QByteArray kFidelity =
    "\r\n"
    ",,,,,\r\n"
    "Run Date,Action,Symbol,Security Description,Security Type,Quantity,Price ($),Commission ($),Fees ($),"
    "Accrued Interest ($),Amount ($),Settlement Date\r\n"
    "05/12/2025, YOU BOUGHT ORVANE TECH CORP (ORVT) (Cash),ORVT, ORVANE TECH CORP,Cash,25,41.6,,,,-1040,05/13/2025\r\n"
    "05/09/2025, DIVIDEND RECEIVED MELLOW RIVER INC (MLRV) (Cash),MLRV, MELLOW RIVER INC,Cash,,,,,,7.35,\r\n"
    "04/30/2025, YOU SOLD TANDEM GRID CO (TNDG) (Cash),TNDG, TANDEM GRID CO,Cash,-60,12.05,,0.02,,722.98,05/01/2025\r\n"
    "\r\n"
    "\r\n"
    "\"The figures in this file are for your own use, and are not for distribution, copying or resale.\"\r\n"
    "\"Prices are as of the close, unless stated otherwise.\"\r\n"
    "Date downloaded 05/13/2025 10:02 am\r\n";

const QByteArray kSchwab =
    "\"Transactions  for account Brokerage ...784 as of 06/02/2025 04:10:55 PM ET\"\n"
    "\"Date\",\"Action\",\"Symbol\",\"Description\",\"Quantity\",\"Price\",\"Fees & Comm\",\"Amount\"\n"
    "\"05/28/2025\",\"Buy\",\"ORVT\",\"ORVANE TECH CORP\",\"1,500\",\"$41.0250\",\"$0.00\",\"-$61,537.50\"\n"
    "\"05/27/2025 as of 05/23/2025\",\"Cash Dividend\",\"MLRV\",\"MELLOW RIVER INC\",\"\",\"\",\"\",\"$7.35\"\n"
    "\"05/20/2025\",\"Sell\",\"TNDG\",\"TANDEM GRID CO\",\"60\",\"$12.1000\",\"$0.03\",\"$725.97\"\n"
    "\"05/19/2025\",\"Cancel Buy\",\"ORVT\",\"ORVANE TECH CORP\",\"10\",\"$40.00\",\"\",\"\"\n"
    "\"Transactions Total\",\"\",\"\",\"\",\"\",\"\",\"\",\"-$60,804.18\",\n";

// DEGIRO's shape in Dutch: decimal commas inside quotes, and unnamed columns after Mutatie and
// Saldo holding the currency. The Koop row's Order Id breaks across two lines, and the second line
// is empty but for its last cell. Kind, quantity and price come from texts such as "Koop 25 @
// 41,60 USD", and the symbol comes from the ISIN.
const QByteArray kDegiroNl =
    "Datum,Tijd,Valutadatum,Product,ISIN,Omschrijving,FX,Mutatie,,Saldo,,Order Id\n"
    "12-05-2025,15:31,12-05-2025,ORVANE TECH CORP,US00ORVT0001,DEGIRO Transactiekosten en/of kosten van derden,,EUR,"
    "\"-2,00\",EUR,\"96,10\",7a1b2c3d-0e0f-4a4b-8c8d-9e9f00112233\n"
    "12-05-2025,15:31,12-05-2025,ORVANE TECH CORP,US00ORVT0001,\"Koop 25 @ 41,60 USD\",,USD,\"-1040,00\",USD,"
    "\"-1040,00\",7a1b2c3d-0e0f-4a4b-8c8d-\n"
    ",,,,,,,,,,,9e9f00112233\n"
    "09-05-2025,07:12,08-05-2025,MELLOW RIVER INC,US00MLRV0002,Dividend,,USD,\"7,35\",USD,\"7,35\",\n"
    "30-04-2025,16:02,30-04-2025,TANDEM GRID CO,US00TNDG0003,\"Verkoop 60 @ 12,05 USD\",,USD,\"723,00\",USD,"
    "\"723,00\",5e6f7a8b-1c2d-4e3f-9a0b-c1d2e3f4a5b6\n";

const QByteArray kGerman = "Depotums\xC3\xA4tze Musterdepot 4711\n"
                           "Erstellt am 02.06.2025\n"
                           "\n"
                           "Datum;Typ;Wertpapier;Symbol;St\xC3\xBC"
                           "ck;Kurs;Betrag;W\xC3\xA4hrung\n"
                           "28.05.2025;Kauf;Orvane Tech;ORVT;1.500;41,025;-61.537,50;EUR\n"
                           "27.05.2025;Dividende;Mellow River;MLRV;;;7,35;EUR\n"
                           "20.05.2025;Verkauf;Tandem Grid;TNDG;60;12,10;726,00;EUR\n"
                           "19.05.2025;Kauf;Orvane Tech;ORVT;abc;41,00;;EUR\n"
                           "18.05.2025;Kauf;;;10;41,00;;EUR\n"
                           "31.02.2025;Kauf;Orvane Tech;ORVT;5;40,00;;EUR\n"
                           "Summe;;;;;;-60.804,15;\n";

// Purchases show a positive amount and sales a negative quantity and amount, whatever sign the
// file gives. The file's -61.537,50 becomes 61,537.50, and the sale's 726,00 becomes -726.00. The
// "Summe" line on 11 gives no row.
const QStringList kGermanRows = {
    QStringLiteral("L5 buy ORVT 5/28/2025 1,500 @ 41.025 = 61,537.50"),
    QStringLiteral("L6 skipped: \"Dividende\" is not a purchase or a sale: not imported"),
    QStringLiteral("L7 sell TNDG 5/20/2025 -60 @ 12.10 = -726.00"),
    QStringLiteral("L8 unreadable: Quantity \"abc\" is not a number"),
    QStringLiteral("L9 unreadable: no symbol"),
    QStringLiteral("L10 unreadable: Date \"31.02.2025\" is not a date (dd.MM.yyyy)"),
};

// Ledger files are compared as records each ended by CRLF.
QByteArray ledgerBytes(const QStringList &records)
{
    QByteArray out;
    for (const QString &r : records)
        out += r.toUtf8() + "\r\n";
    return out;
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT

private slots:
    void brokerShapes_data();
    void brokerShapes();
    void continuationLineJoinsItsRow();
    void guessedColumns_data();
    void guessedColumns();
    void typeWords_data();
    void typeWords();
    void choicesOverDetection();
    void savedMappingReadsTheNextFile();
    void savedMappingNames_data();
    void savedMappingNames();
    void secondImportAddsNothing();
    void equalRowsOfOneFileAllGoIn();
    void holdingsGoIntoTheGrid();
    void updateHoldingsFromTheLedger();
    void holdingsImportKeepsOtherLinesOfTheList();
    void badFileLeavesListAndLedger_data();
    void badFileLeavesListAndLedger();
};

void TestCsvImport::brokerShapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimalMark");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<int>("headingLine");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("fidelity") << kFidelity << ","
                              << "."
                              << "MM/dd/yyyy" << 3
                              << QStringList{
                                     QStringLiteral("L4 buy ORVT 5/12/2025 25 @ 41.6 = 1,040.00"),
                                     QStringLiteral(
                                         "L5 skipped: \"DIVIDEND RECEIVED MELLOW RIVER INC (MLRV) (Cash)\" is "
                                         "not a purchase or a sale: not imported"),
                                     QStringLiteral("L6 sell TNDG 4/30/2025 -60 @ 12.05 = -723.00"),
                                 };
    QTest::newRow("schwab")
        << kSchwab << ","
        << "."
        << "MM/dd/yyyy" << 2
        << QStringList{
               QStringLiteral("L3 buy ORVT 5/28/2025 1,500 @ 41.0250 = 61,537.50"),
               QStringLiteral("L4 skipped: \"Cash Dividend\" is not a purchase or a sale: not imported"),
               QStringLiteral("L5 sell TNDG 5/20/2025 -60 @ 12.1000 = -726.00"),
               QStringLiteral("L6 skipped: \"Cancel Buy\" is not a purchase or a sale: not imported"),
           };
    QTest::newRow("degiro nl")
        << kDegiroNl << ","
        << ","
        << "dd-MM-yyyy" << 1
        << QStringList{
               QStringLiteral("L2 skipped: \"DEGIRO Transactiekosten en/of kosten van derden\" is "
                              "not a purchase or a sale: not imported"),
               QStringLiteral("L3 buy US00ORVT0001 5/12/2025 25 @ 41.60 = 1,040.00"),
               QStringLiteral("L5 skipped: \"Dividend\" is not a purchase or a sale: not imported"),
               QStringLiteral("L6 sell US00TNDG0003 4/30/2025 -60 @ 12.05 = -723.00"),
           };
    QTest::newRow("german semicolon") << kGerman << ";"
                                      << ","
                                      << "dd.MM.yyyy" << 4 << kGermanRows;
    // A byte order mark comes before the heading, and there is no Action or Date column, so rows
    // read as holdings. "Avg Cost" maps to the cost, and "$38.10" loses its dollar sign. The date
    // format reported is the default, since no date is read.
    QByteArray bom = "\xEF\xBB\xBF"
                     "Ticker,Name,Shares,Avg Cost,Price\n"
                     "ORVT,Orvane Tech,\"1,500\",\"$38.10\",41.6\n"
                     ",No Symbol,5,1,1\n";
    QTest::newRow("holdings with a byte order mark")
        << bom << ","
        << "."
        << "yyyy-MM-dd" << 1
        << QStringList{QStringLiteral("L2 holding ORVT (Orvane Tech) q=1,500 p=41.6 c=38.10 a="),
                       QStringLiteral("L3 unreadable: no symbol")};
}

void TestCsvImport::brokerShapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(QString, decimalMark);
    QFETCH(QString, dateFormat);
    QFETCH(int, headingLine);
    QFETCH(QStringList, rows);
    // Empty choices leave every setting to detection.
    const CsvImport::Preview p = CsvImport::preview(bytes, {}, kUs);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(QString(QLatin1Char(p.format.separator)), separator);
    QCOMPARE(QString(p.format.decimalMark), decimalMark);
    QCOMPARE(p.format.dateFormat, dateFormat);
    QCOMPARE(p.headingLine, headingLine);
    QCOMPARE(rendered(p), rows);
}

void TestCsvImport::continuationLineJoinsItsRow()
{
    const CsvImport::Preview p = CsvImport::preview(kDegiroNl, {}, kUs);
    QCOMPARE(p.rows.size(), 4);
    QCOMPARE(p.rows[1].cells.value(11), QStringLiteral("7a1b2c3d-0e0f-4a4b-8c8d-9e9f00112233"));
}

// The expected list follows role order (Symbol, Name, Type, Date, Quantity, Price, Cost, Amount,
// Currency), not heading order. Roles with no heading are left out, for example Symbol in
// "german", where "Stück" is the quantity.
void TestCsvImport::guessedColumns_data()
{
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("expected"); // role=heading for each role found

    QTest::newRow("english") << QStringList{"Ticker", "Description", "Shares", "Cost",
                                            "Price",  "Date",        "Action", "Amount"}
                             << QStringList{"Symbol=Ticker",   "Name=Description", "Type=Action", "Date=Date",
                                            "Quantity=Shares", "Price=Price",      "Cost=Cost",   "Amount=Amount"};
    QTest::newRow("trading app")
        << QStringList{"Action",        "Time",
                       "ISIN",          "Ticker",
                       "Name",          "No. of shares",
                       "Price / share", "Currency (Price / share)",
                       "Total",         "Currency (Total)"}
        << QStringList{
               "Symbol=Ticker",          "Name=Name",           "Type=Action",  "Date=Time",
               "Quantity=No. of shares", "Price=Price / share", "Amount=Total", "Currency=Currency (Price / share)"};
    QTest::newRow("german") << QStringList{"Datum", "Typ", "Wertpapier", "Stück", "Kurs", "Betrag", "Währung"}
                            << QStringList{"Name=Wertpapier", "Type=Typ",      "Date=Datum",      "Quantity=Stück",
                                           "Price=Kurs",      "Amount=Betrag", "Currency=Währung"};
    QTest::newRow("dutch") << QStringList{"Datum", "Product", "ISIN", "Omschrijving", "Aantal", "Koers"}
                           << QStringList{"Symbol=ISIN", "Name=Product",    "Type=Omschrijving",
                                          "Date=Datum",  "Quantity=Aantal", "Price=Koers"};
    QTest::newRow("french and spanish") << QStringList{"Symbole", "Nom", "Quantité", "Prix", "Fecha", "Importe"}
                                        << QStringList{"Symbol=Symbole",    "Name=Nom",   "Date=Fecha",
                                                       "Quantity=Quantité", "Price=Prix", "Amount=Importe"};
    QTest::newRow("german broker") << QStringList{"Schlusstag", "Vorgang", "Handelskürzel",
                                                  "Stückzahl",  "Kurs",    "Gesamt"}
                                   << QStringList{"Symbol=Handelskürzel", "Type=Vorgang", "Date=Schlusstag",
                                                  "Quantity=Stückzahl",   "Price=Kurs",   "Amount=Gesamt"};
    QTest::newRow("french broker") << QStringList{"Date d'opération", "Sens",  "Code",
                                                  "Nombre de titres", "Cours", "Montant net"}
                                   << QStringList{"Symbol=Code",           "Type=Sens",
                                                  "Date=Date d'opération", "Quantity=Nombre de titres",
                                                  "Price=Cours",           "Amount=Montant net"};
    QTest::newRow("dutch broker") << QStringList{"Datum",  "Transactietype", "Symbool",
                                                 "Aantal", "Koers",          "Waarde (netto)"}
                                  << QStringList{"Symbol=Symbool",  "Type=Transactietype", "Date=Datum",
                                                 "Quantity=Aantal", "Price=Koers",         "Amount=Waarde (netto)"};
    QTest::newRow("with dollar marks") << QStringList{"Run Date", "Symbol", "Quantity", "Price ($)", "Amount ($)"}
                                       << QStringList{"Symbol=Symbol", "Date=Run Date", "Quantity=Quantity",
                                                      "Price=Price ($)", "Amount=Amount ($)"};
}

void TestCsvImport::guessedColumns()
{
    QFETCH(QStringList, headings);
    QFETCH(QStringList, expected);
    // columns is indexed by role and holds a negative value for a role no heading names.
    const CsvImport::Mapping m = CsvImport::guessMapping(headings);
    QStringList found;
    for (int k = 0; k < CsvImport::kRoleCount; ++k)
        if (m.columns[size_t(k)] >= 0)
            found << CsvImport::roleName(CsvImport::Role(k)) + QLatin1Char('=') + headings[m.columns[size_t(k)]];
    QCOMPARE(found, expected);
}

// The words brokers write for a purchase or a sale, in the languages whose headings are
// guessed, under a German heading row.
void TestCsvImport::typeWords_data()
{
    // Each word goes in the Vorgang column of a German file. Words with more around them, such as
    // "Achat au comptant" or "Limit sell", still read as buy or sell. "Storno Kauf" holds the word
    // Kauf but must read as skipped.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reads");

    const char *const buys[] = {"Kauf", "Wertpapierkauf", "Kaufen", "Achat",  "Achat au comptant", "Aankoop",
                                "Koop", "Gekocht",        "Buy",    "Bought", "Market buy"};
    const char *const sells[] = {"Verkauf",  "Verkaufen", "Verkauft", "Vente",     "Verkoop",
                                 "Verkocht", "Sell",      "Sold",     "Limit sell"};
    for (const char *b : buys)
        QTest::newRow(b) << QString::fromUtf8(b) << "buy";
    for (const char *s : sells)
        QTest::newRow(s) << QString::fromUtf8(s) << "sell";
    QTest::newRow("Dividende") << "Dividende"
                               << "skipped";
    QTest::newRow("Kaufstorno") << "Storno Kauf"
                                << "skipped";
}

void TestCsvImport::typeWords()
{
    QFETCH(QString, type);
    QFETCH(QString, reads);
    const QByteArray csv = "Datum;Vorgang;Handelsk\xC3\xBCrzel;St\xC3\xBC"
                           "ck;Kurs\n01.03.2025;"
                           + type.toUtf8() + ";QLMN;2;3,00\n";
    const CsvImport::Preview p = CsvImport::preview(csv, {}, kUs);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.rows.size(), 1);
    const CsvImport::Row &r = p.rows.first();
    // An unreadable row carries its reason, so a failed comparison shows why the row did not read.
    const QString kind = r.kind == CsvImport::RowKind::Purchase  ? QStringLiteral("buy")
                         : r.kind == CsvImport::RowKind::Sell    ? QStringLiteral("sell")
                         : r.kind == CsvImport::RowKind::Skipped ? QStringLiteral("skipped")
                                                                 : QStringLiteral("unreadable: ") + r.reason;
    QCOMPARE(kind, reads);
    // A sale turns the file's quantity 2 into -2.
    if (reads == QLatin1String("sell"))
        QCOMPARE(r.quantity, QStringLiteral("-2"));
}

void TestCsvImport::choicesOverDetection()
{
    // Read as day first, the US dates of the file are other days; the 30th is none.
    CsvImport::Choices c;
    // Chosen day first, "05/12/2025" reads as 5 December and renders 12/5/2025. "04/30/2025" has
    // no month 30, so its row is unreadable, and the message names the chosen format.
    c.dateFormat = QStringLiteral("dd/MM/yyyy");
    const CsvImport::Preview p = CsvImport::preview(kFidelity, c, kUs);
    QCOMPARE(rendered(p).value(0), QStringLiteral("L4 buy ORVT 12/5/2025 25 @ 41.6 = 1,040.00"));
    QCOMPARE(rendered(p).value(2), QStringLiteral("L6 unreadable: Date \"04/30/2025\" is not a date (dd/MM/yyyy)"));

    // A separator that does not split the file finds no heading, and says so.
    CsvImport::Choices semicolon;
    // With ';' every line of this comma file is one cell, so no heading is found. The preview
    // reports an error and gives no rows.
    semicolon.separator = ';';
    const CsvImport::Preview none = CsvImport::preview(kFidelity, semicolon, kUs);
    QCOMPARE(none.error, QStringLiteral("No heading row names the columns (Symbol, Quantity, Price, Date, ...): "
                                        "choose the columns by hand."));
    QVERIFY(none.rows.isEmpty());
}

void TestCsvImport::savedMappingReadsTheNextFile()
{
    QTemporaryDir settings;
    const CsvImport::Preview first = CsvImport::preview(kGerman, {}, kUs);
    QString error;
    // The format and mapping detected on the first file are stored under a name in the settings
    // folder.
    QVERIFY2(MappingStore::save(settings.path(), QStringLiteral("Hausbank"), {first.format, first.mapping}, &error),
             qPrintable(error));
    QCOMPARE(MappingStore::names(settings.path()), QStringList{QStringLiteral("Hausbank")});

    // The next export has its columns in another order and one more: the headings find them.
    const QByteArray next = "Datum;Symbol;Typ;Kurs;St\xC3\xBC"
                            "ck;Geb\xC3\xBChr;Wertpapier\n"
                            "03.06.2025;ORVT;Kauf;42,50;2;1,00;Orvane Tech\n";
    MappingStore::Saved saved;
    QVERIFY2(MappingStore::load(settings.path(), QStringLiteral("Hausbank"), &saved, &error), qPrintable(error));
    const CsvImport::Preview p = CsvImport::preview(next, MappingStore::choicesOf(saved), kUs);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(rendered(p), QStringList{QStringLiteral("L2 buy ORVT 6/3/2025 2 @ 42.50 = 85.00")});

    // The file the mapping came from reads as before through it.
    QCOMPARE(rendered(CsvImport::preview(kGerman, MappingStore::choicesOf(saved), kUs)), kGermanRows);

    MappingStore::Saved none;
    // Loading a name never saved fails, and the message lists the names that are saved.
    QVERIFY(!MappingStore::load(settings.path(), QStringLiteral("Other"), &none, &error));
    QCOMPARE(error, QStringLiteral("There is no saved mapping \"Other\" (saved: Hausbank)."));
}

void TestCsvImport::savedMappingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // An empty message means the name is accepted and save succeeds.
    QTest::newRow("fine") << "Broker One"
                          << "";
    QTest::newRow("empty") << ""
                           << "A mapping needs a name.";
    QTest::newRow("folder") << "../x"
                            << "A mapping's name does not begin with a point or a blank, nor end with a blank.";
    QTest::newRow("slash") << "a/b"
                           << "A mapping's name holds no / \\ : or control characters.";
}

void TestCsvImport::savedMappingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir settings;
    QString error;
    // save returns true exactly when no message is expected. A refused name writes nothing, and
    // Hidden in the listing also catches a file whose name starts with a point.
    QCOMPARE(MappingStore::save(settings.path(), name, {}, &error), message.isEmpty());
    QCOMPARE(error, message);
    QCOMPARE(QDir(settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
             !message.isEmpty());
}

void TestCsvImport::secondImportAddsNothing()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Depot.Stk")), ledger = dir.filePath(QStringLiteral("Depot.Sdt"));
    // A ledger record is symbol, kind, date, quantity, price and amount joined by "|@|".
    const QStringList before{QStringLiteral("ORVT|@|Purchase|@|1/2/2025|@|10|@|30.00|@|300.00")};
    QVERIFY(writeBytes(ledger, ledgerBytes(before)));

    const TransferFiles::ImportResult first = TransferFiles::importInto(kGerman, list, ledger, {}, false, kUs);
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    QCOMPARE(first.outcome.summary(), QStringLiteral("0 holding(s) added, 0 updated; 2 transaction(s) added; "
                                                     "1 row(s) of other kinds skipped; 3 row(s) that do not read "
                                                     "skipped."));
    const QByteArray once = readBytes(ledger);
    QCOMPARE(once, ledgerBytes(before
                               + QStringList{
                                   QStringLiteral("ORVT|@|Purchase|@|5/28/2025|@|1,500|@|41.025|@|61,537.50"),
                                   QStringLiteral("TNDG|@|Sell|@|5/20/2025|@|-60|@|12.10|@|-726.00"),
                               }));
    // No row was a holding, so the list file is not made.
    QVERIFY(!QFileInfo::exists(list)); // no holdings: the list is not made

    // The same file again matches the two records already added: nothing is added, and the ledger
    // bytes stay as they were.
    const TransferFiles::ImportResult second = TransferFiles::importInto(kGerman, list, ledger, {}, false, kUs);
    QVERIFY(second.error.isEmpty());
    QCOMPARE(second.outcome.recordsAdded, 0);
    QVERIFY2(second.outcome.summary().contains(QStringLiteral("2 already in the ledger and not added again")),
             qPrintable(second.outcome.summary()));
    QCOMPARE(readBytes(ledger), once);
}

void TestCsvImport::equalRowsOfOneFileAllGoIn()
{
    // Two partial fills of one order look alike; both are shares bought.
    const QByteArray fills = "Date,Symbol,Action,Quantity,Price\n"
                             "2025-05-02,ORVT,Buy,5,40.00\n"
                             "2025-05-02,ORVT,Buy,5,40.00\n";
    GridModel grid;
    QStringList ledger{QStringLiteral("ORVT|@|Purchase|@|5/2/2025|@|5|@|40.00|@|200.00")};
    // One record equal to the fills is in the ledger already (5 × 40.00 = 200.00). The first fill
    // is matched by it and the second is added, so equal rows of one file are not folded together.
    const CsvImport::Outcome out = CsvImport::apply(CsvImport::preview(fills, {}, kUs), grid, ledger, false, kUs);
    QCOMPARE(out.alreadyThere, 1);
    QCOMPARE(out.recordsAdded, 1);
    QCOMPARE(ledger.size(), 2);
}

void TestCsvImport::holdingsGoIntoTheGrid()
{
    GridModel grid;
    // setCell takes column, then row. Columns 0 to 6 are symbol, name, cost, quantity, price,
    // amount and old amount, as in kept and owned. Rows 1 and 2 are filled.
    grid.setRowCount(3);
    const QStringList kept{"TNDG", "Tandem Grid", "11.00", "60", "12.00", "720.00", "660.00"};
    const QStringList owned{"ORVT", "Orvane", "30.00", "5", "40.00", "200.00", "150.00"};
    for (int c = 0; c < 7; ++c) {
        grid.setCell(c, 1, kept[c]);
        grid.setCell(c, 2, owned[c]);
    }
    // "orvt" in lower case finds the ORVT row. Its name, cost and quantity are replaced, while
    // price, amount and old amount stay. MLRV is new and goes on an added row 3 with those three
    // cells empty. The German number forms are written in US form.
    const QByteArray csv = "Symbol;Name;Quantity;Ave. Cost\n"
                           "orvt;Orvane Tech;1.500;38,10\n"
                           "MLRV;Mellow River;7;12,5\n";
    QStringList ledger;
    const CsvImport::Outcome out = CsvImport::apply(CsvImport::preview(csv, {}, kUs), grid, ledger, false, kUs);
    QCOMPARE(out.holdingsAdded, 1);
    QCOMPARE(out.holdingsUpdated, 1);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.rowTexts(1).mid(0, 7), kept);
    QCOMPARE(grid.rowTexts(2).mid(0, 7),
             (QStringList{"ORVT", "Orvane Tech", "38.10", "1,500", "40.00", "200.00", "150.00"}));
    QCOMPARE(grid.rowTexts(3).mid(0, 7), (QStringList{"MLRV", "Mellow River", "12.5", "7", "", "", ""}));
    QVERIFY(ledger.isEmpty());
}

void TestCsvImport::updateHoldingsFromTheLedger()
{
    GridModel grid;
    // ORVT is on row 1 with quantity 10 (column 3) at cost 20.00 (column 2), matching the one
    // ledger record.
    grid.setCell(0, 1, QStringLiteral("ORVT"));
    grid.setCell(3, 1, QStringLiteral("10"));
    grid.setCell(2, 1, QStringLiteral("20.00"));
    QStringList ledger{QStringLiteral("ORVT|@|Purchase|@|1/2/2025|@|10|@|20.00|@|200.00")};
    const QByteArray csv = "Date,Symbol,Action,Quantity,Price\n"
                           "2025-03-02,ORVT,Buy,10,30.00\n"
                           "2025-04-02,ORVT,Sell,5,50.00\n"
                           "2025-04-03,MLRV,Buy,4,12.50\n";
    // true recomputes the holdings of the symbols this import touched from the whole ledger.
    // updatedSymbols lists them in the order the file first names them.
    const CsvImport::Outcome out = CsvImport::apply(CsvImport::preview(csv, {}, kUs), grid, ledger, true, kUs);
    QCOMPARE(out.updatedSymbols, (QStringList{"ORVT", "MLRV"}));
    // First in, first out: the sale takes 5 of the lot at 20; 5 at 20 and 10 at 30 are left.
    QCOMPARE(grid.cell(3, 1), QStringLiteral("15"));
    // Lots 10 at 20 and 10 at 30, less 5 sold from the first, leave 5 × 20 + 10 × 30 = 400 over 15
    // shares: 26.6667, written as 26.667. MLRV, not yet in the grid, gets row 2 with 4 at 12.5.
    QCOMPARE(grid.cell(2, 1), QStringLiteral("26.667"));
    QCOMPARE(grid.cell(0, 2), QStringLiteral("MLRV"));
    QCOMPARE(grid.cell(3, 2), QStringLiteral("4"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("12.5"));
}

void TestCsvImport::holdingsImportKeepsOtherLinesOfTheList()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Depot.Stk")), ledger = dir.filePath(QStringLiteral("Depot.Sdt"));
    // Old Amt. is the amount at the last save, not the amount now.
    const QByteArray before = "ORVT|@|Orvane|@|30.00|@|5|@|40.00|@|200.00|@|150.00|@|\r\n"
                              "TNDG|@|Tandem Grid|@|11.00|@|60|@|12.00|@|720.00|@|660.00|@|\r\n";
    QVERIFY(writeBytes(list, before));
    const QByteArray csv = "Symbol,Name,Quantity,Price\nMLRV,Mellow River,7,13.05\n";
    const TransferFiles::ImportResult r = TransferFiles::importInto(csv, list, ledger, {}, false, kUs);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // The old lines come back byte for byte, and MLRV is appended with only quantity and price.
    // With no transactions, no ledger file is made.
    QCOMPARE(readBytes(list), before + "MLRV|@|Mellow River|@||@|7|@|13.05|@||@||@|\r\n");
    QVERIFY(!QFileInfo::exists(ledger));
}

void TestCsvImport::badFileLeavesListAndLedger_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed quote") << QByteArray("Date,Symbol,Action,Quantity,Price\n2025-05-02,\"ORVT,Buy,5,40\n")
                                    << "Line 2 opens a quote that is never closed.";
    QTest::newRow("nul bytes") << QByteArray("Date,Symbol,Action,Quantity,Price\n2025-05-02,OR\0VT,Buy,5,40\n", 57)
                               << "Line 2 holds a NUL byte: this is not a text file.";
    QTest::newRow("invalid utf-8") << QByteArray("Date,Symbol,Name,Action,Quantity,Price\n"
                                                 "2025-05-02,ORVT,\xA3 shares,Buy,5,40\n")
                                   << "Line 2 is not UTF-8 text: save the file as UTF-8 and import it again.";
    QByteArray huge = "Date,Symbol,Action,Quantity,Price\n2025-05-02,ORVT,Buy,5,40\n2025-05-03,";
    huge += QByteArray(50 << 20, 'Z') + ",Buy,5,40\n";
    QTest::newRow("50 MB line") << huge << "Line 3 is longer than 1 MB: this is no export to import.";
}

void TestCsvImport::badFileLeavesListAndLedger()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("Depot.Stk")), ledger = dir.filePath(QStringLiteral("Depot.Sdt"));
    const QByteArray listBytes = "ORVT|@|Orvane|@|30.00|@|5|@|40.00|@|200.00|@|150.00|@|\r\n";
    const QByteArray ledgerBefore = "ORVT|@|Purchase|@|1/2/2025|@|5|@|30.00|@|150.00\r\n";
    QVERIFY(writeBytes(list, listBytes));
    QVERIFY(writeBytes(ledger, ledgerBefore));
    // true also asks for a holdings update. The file is refused before either the list or the
    // ledger is written, and the error is the parse message unchanged.
    const TransferFiles::ImportResult r = TransferFiles::importInto(bytes, list, ledger, {}, true, kUs);
    QCOMPARE(r.error, message);
    QCOMPARE(readBytes(list), listBytes);
    QCOMPARE(readBytes(ledger), ledgerBefore);
    // Only the list and the ledger remain in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
