// SPDX-License-Identifier: GPL-3.0-or-later
// What the import window shows and decides, without the window: a broker's file in another
// language read through a mapping the user fixed and saved, the rows that will not read
// named before anything is written, and a second import that adds nothing.
#include "platform/gridmodel.h"
#include "support/files.h"
#include "transfer/importsession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed US English locale, so ledger texts come out as M/d/yyyy dates with comma grouping.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// A German bank's export: a title line, semicolons, "1.234,56", dd.MM.yyyy, German headings,
// and the type and the symbol under headings no guess knows. Lines 6 to 8 do not read.
const QByteArray kBank = "Ums\xC3\xA4tze Depot 0815\n"
                         "Datum;Spalte A;Bezeichnung;Spalte B;St\xC3\xBC"
                         "ck;Kurs;Betrag\n"
                         "03.03.2025;Kauf;Quillon Motoren;QLMN;1.200;18,25;-21.900,00\n"
                         "04.03.2025;Verkauf;Harbor Laterne;HBLN;40;1.234,56;49.382,40\n"
                         "05.03.2025;Kauf;Kavert;KVRT;12;9,11;109,32\n"
                         "05.03.2025;Kauf;Kavert;KVRT;zehn;9,11;\n"
                         "06.03.2025;Kauf;Kavert;;10;9,11;91,10\n"
                         "32.03.2025;Kauf;Kavert;KVRT;10;9,11;91,10\n";

QStringList statuses(const ImportSession &s)
{
    QStringList out;
    for (const ImportSession::TableRow &r : s.tableRows())
        out << QStringLiteral("%1%2 %3").arg(r.bad ? QStringLiteral("!") : QString()).arg(r.line).arg(r.status);
    return out;
}

} // namespace

class TestImportSession : public QObject {
    Q_OBJECT

private slots:
    void brokerFileThroughASavedMapping();
    void choicesChangeWhatTheRowsReadAs_data();
    void choicesChangeWhatTheRowsReadAs();
    void aRoleTakenByAnotherColumnMoves();
    void fileWithoutHeadingsIsMappedByHand();
    void badRowsAfterTheFirstRowsAreShownToo();
    void unreadableFileSaysWhy();
    void whatTheFileHoldsIsDetected_data();
    void whatTheFileHoldsIsDetected();
    void holdingsChosenLeaveDatesAndTypesAside();
    void eachFileIsDetectedAfresh();
    void rowsOfOneSymbolAreAddedUp();
    void savedMappingOfTheSameHeadingsIsPicked();
};

void TestImportSession::brokerFileThroughASavedMapping()
{
    QTemporaryDir settings;
    // First time: the columns are guessed from the German headings, all but the type and the
    // symbol; until the type is set, the sale reads as a purchase.
    ImportSession first(settings.path(), kUs);
    // setBytes detects the separator, decimal mark and date format from the bytes, and finds the
    // heading row below the title line.
    first.setBytes(kBank);
    QCOMPARE(first.format().separator, ';');
    QCOMPARE(first.format().decimalMark, QLatin1Char(','));
    QCOMPARE(first.format().dateFormat, QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(first.roleOf(0), CsvImport::Role::Date);
    QCOMPARE(first.roleOf(4), CsvImport::Role::Quantity);
    // "Spalte A" and "Spalte B" match no known heading, so columns 1 and 3 stay unmapped.
    QCOMPARE(first.roleOf(1), std::nullopt);
    QCOMPARE(first.roleOf(3), std::nullopt);
    QVERIFY(!first.canImport()); // every row lacks its symbol
    first.setRole(3, CsvImport::Role::Symbol);
    QCOMPARE(statuses(first).mid(0, 2), (QStringList{"3 Purchase", "4 Purchase"}));
    first.setRole(1, CsvImport::Role::Type);
    QString error;
    // The mapping is stored under the settings directory, and a later session on the same path
    // finds it by name.
    QVERIFY2(first.saveAs(QStringLiteral("Hausbank"), &error), qPrintable(error));

    // Next time: the saved mapping reads the file, and the preview names the bad rows.
    ImportSession next(settings.path(), kUs);
    next.setBytes(kBank);
    QCOMPARE(next.savedNames(), QStringList{QStringLiteral("Hausbank")});
    QVERIFY2(next.useSaved(QStringLiteral("Hausbank"), &error), qPrintable(error));
    QCOMPARE(next.roleOf(1), CsvImport::Role::Type);
    QCOMPARE(next.roleOf(3), CsvImport::Role::Symbol);
    QCOMPARE(statuses(next), (QStringList{
                                 QStringLiteral("3 Purchase"),
                                 QStringLiteral("4 Sell"),
                                 QStringLiteral("5 Purchase"),
                                 QStringLiteral("!6 Will not read: Quantity \"zehn\" is not a number"),
                                 QStringLiteral("!7 Will not read: no symbol"),
                                 QStringLiteral("!8 Will not read: Date \"32.03.2025\" is not a date (dd.MM.yyyy)"),
                             }));
    QCOMPARE(next.summary(),
             QStringLiteral("0 holding(s) and 3 transaction(s) to import; 3 row(s) will not read and are skipped."));
    QCOMPARE(next.problems().size(), 3);
    QCOMPARE(next.savedName(), QStringLiteral("Hausbank"));
    QVERIFY(next.problems().first().startsWith(QStringLiteral("Line 6: ")));

    GridModel grid(9, 2);
    QStringList ledger;
    // Ledger lines use the stored form: symbol, type, M/d/yyyy date, quantity, price and amount.
    // The sign follows the type, not the file. The purchase's "-21.900,00" becomes 21,900.00,
    // while the sale's "40" and "49.382,40" become -40 and -49,382.40. "03.03.2025" is written as
    // 3/3/2025.
    const CsvImport::Outcome once = next.apply(grid, ledger);
    QCOMPARE(ledger, (QStringList{
                         QStringLiteral("QLMN|@|Purchase|@|3/3/2025|@|1,200|@|18.25|@|21,900.00"),
                         QStringLiteral("HBLN|@|Sell|@|3/4/2025|@|-40|@|1,234.56|@|-49,382.40"),
                         QStringLiteral("KVRT|@|Purchase|@|3/5/2025|@|12|@|9.11|@|109.32"),
                     }));
    QCOMPARE(ImportSession::report(once),
             QStringLiteral("Imported: 0 holding(s) added, 0 updated; 3 transaction(s) added; 3 row(s) that do "
                            "not read skipped."));

    const QStringList after = ledger;
    // Applying the same rows to the same ledger again adds nothing, so records already in the
    // ledger are recognized and not duplicated.
    const CsvImport::Outcome twice = next.apply(grid, ledger);
    QCOMPARE(ledger, after);
    QCOMPARE(twice.recordsAdded, 0);
    QVERIFY2(ImportSession::report(twice).startsWith(
                 QStringLiteral("Nothing new imported: all 3 transaction(s) of the file are in the ledger already.")),
             qPrintable(ImportSession::report(twice)));

    // "(as detected)" leaves the mapping: the columns are guessed again.
    next.detectAgain();
    // Column 3 loses the Symbol role the mapping gave it, and no saved name stays attached.
    QCOMPARE(next.roleOf(3), std::nullopt);
    QCOMPARE(next.savedName(), QString());
}

void TestImportSession::choicesChangeWhatTheRowsReadAs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("rows");

    const QByteArray mixed = "Type,Symbol,Name,Date,Quantity,Price\n"
                             "Holding,AAA,Aaa Corp,,10,5.00\n"
                             "Purchase,AAA,Aaa Corp,2025-03-01,10,4.00\n";
    QTest::newRow("both kinds") << mixed << "" << QStringList{"2 Holding", "3 Purchase"};
    QTest::newRow("holdings only") << mixed << "holdings"
                                   << QStringList{"2 Holding", "3 Skipped: a transaction: not imported as holdings"};
    QTest::newRow("transactions only") << mixed << "transactions"
                                       << QStringList{"2 Skipped: a holding: not imported as transactions",
                                                      "3 Purchase"};
    const QByteArray dmy = "Date,Symbol,Quantity,Price\n"
                           "03/04/2025,AAA,1,2.50\n"
                           "13/04/2025,AAA,1,2.50\n";
    QTest::newRow("day first, as detected") << dmy << "" << QStringList{"2 Purchase", "3 Purchase"};
    QTest::newRow("month first, as chosen")
        << dmy << "date MM/dd/yyyy"
        << QStringList{"2 Purchase", "!3 Will not read: Date \"13/04/2025\" is not a date (MM/dd/yyyy)"};
    const QByteArray commas = "Symbol;Quantity;Price\nAAA;1;2,50\n";
    QTest::newRow("decimal point chosen for a comma file") << commas << "point" << QStringList{"2 Holding"};
    QTest::newRow("comma separator chosen for a semicolon file") << commas << "comma" << QStringList{};
}

void TestImportSession::choicesChangeWhatTheRowsReadAs()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, choice);
    QFETCH(QStringList, rows);
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes(file);
    // At most one choice is made, after setBytes, so it overrides what was detected.
    if (choice == QLatin1String("holdings"))
        s.setContents(ImportSession::Contents::Holdings);
    else if (choice == QLatin1String("transactions"))
        s.setContents(ImportSession::Contents::Transactions);
    else if (choice.startsWith(QLatin1String("date ")))
        s.setDateFormat(choice.mid(5));
    else if (choice == QLatin1String("point"))
        s.setDecimalMark(QLatin1Char('.'));
    else if (choice == QLatin1String("comma"))
        s.setSeparator(',');
    if (rows.isEmpty()) {
        // Every line is one field now: no heading names the columns, the rows show as read.
        QVERIFY(!s.canImport());
        QVERIFY2(s.summary().startsWith(QStringLiteral("No heading row")), qPrintable(s.summary()));
        // The two table rows are the heading line itself and the data line, each shown as a single
        // cell.
        QCOMPARE(s.tableRows().size(), 2);
        QCOMPARE(s.tableRows().first().cells, QStringList{QStringLiteral("Symbol;Quantity;Price")});
        return;
    }
    QCOMPARE(statuses(s), rows);
}

void TestImportSession::aRoleTakenByAnotherColumnMoves()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes("Symbol,Ticker,Quantity,Price\nAAA Corp,AAA,10,5.00\n");
    QCOMPARE(s.roleOf(0), CsvImport::Role::Symbol);
    // A role is held by one column at a time: giving Symbol to "Ticker" takes it from column 0.
    s.setRole(1, CsvImport::Role::Symbol);
    QCOMPARE(s.roleOf(0), std::nullopt);
    QCOMPARE(s.roleOf(1), CsvImport::Role::Symbol);
    s.setRole(0, CsvImport::Role::Name);
    GridModel grid(9, 2);
    QStringList ledger;
    s.apply(grid, ledger);
    // cell(0, 1) and cell(1, 1) are the symbol and name of grid row 1. The symbol comes from the
    // "Ticker" column and the name from the "Symbol" column.
    QCOMPARE(grid.cell(0, 1), QStringLiteral("AAA"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("AAA Corp"));
    // A column set to nothing is not read.
    s.setRole(3, std::nullopt);
    QCOMPARE(s.roleOf(3), std::nullopt);
    // Clearing a role leaves the headings as they are in the file.
    QCOMPARE(s.headings(), (QStringList{"Symbol", "Ticker", "Quantity", "Price"}));
}

void TestImportSession::fileWithoutHeadingsIsMappedByHand()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    // No line looks like a heading, so both lines are data. They are numbered 1 and 2, and the
    // headings are generated as "Column N".
    s.setBytes("AAA;12;3,50\nBBB;x;1,00\n");
    QVERIFY(!s.canImport());
    QCOMPARE(s.headings(), (QStringList{"Column 1", "Column 2", "Column 3"}));
    QCOMPARE(s.tableRows().size(), 2);
    s.setRole(0, CsvImport::Role::Symbol);
    s.setRole(1, CsvImport::Role::Quantity);
    s.setRole(2, CsvImport::Role::Price);
    QCOMPARE(statuses(s), (QStringList{"1 Holding", "!2 Will not read: Quantity \"x\" is not a number"}));
    // One good row is enough to import, even with a bad row beside it.
    QVERIFY(s.canImport());
}

void TestImportSession::badRowsAfterTheFirstRowsAreShownToo()
{
    QByteArray file = "Date,Symbol,Quantity,Price\n";
    for (int i = 0; i < 600; ++i)
        file += "2025-03-01,AAA," + QByteArray::number(i + 1) + ",2.00\n";
    file += "2025-03-01,,1,2.00\n";
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes(file);
    const QList<ImportSession::TableRow> rows = s.tableRows();
    // Only the first kFirstRows rows are listed, plus the bad row found after them, so problems
    // far down the file still show.
    QCOMPARE(rows.size(), ImportSession::kFirstRows + 1);
    QVERIFY(rows.last().bad);
    QCOMPARE(rows.last().line, 602);
    QCOMPARE(s.summary(),
             QStringLiteral("0 holding(s) and 600 transaction(s) to import; 1 row(s) will not read and are skipped."));

    // A wrong date format makes every row bad: the table stays of a size to show.
    s.setDateFormat(QStringLiteral("dd.MM.yyyy"));
    // The table is capped at kFirstRows plus kMoreBadRows rows, while problems() and the summary
    // still count all 601 bad rows.
    QCOMPARE(s.tableRows().size(), ImportSession::kFirstRows + ImportSession::kMoreBadRows);
    QCOMPARE(s.problems().size(), 601);
    QVERIFY2(s.summary().endsWith(QStringLiteral("601 row(s) will not read and are skipped.")),
             qPrintable(s.summary()));
}

void TestImportSession::unreadableFileSaysWhy()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    const QString path = settings.filePath(QStringLiteral("broken.csv"));
    QVERIFY(writeBytes(path, QByteArray("Symbol,Quantity\n\"AAA,1\n")));
    QString error;
    // The unclosed quote does not make open fail. The file is opened but marked unreadable, and
    // the summary names the quote.
    QVERIFY(s.open(path, &error));
    QVERIFY(!s.canImport());
    QVERIFY(!s.readable());
    QVERIFY2(s.summary().contains(QStringLiteral("quote")), qPrintable(s.summary()));
    // A path that does not exist makes open fail with an error, and nothing can be imported.
    QVERIFY(!s.open(settings.filePath(QStringLiteral("gone.csv")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!s.canImport());
}

// A date column means transactions, with or without a type column, and "Buy" reads as Purchase.
// Neither a date nor a type means holdings. An "Ave. Cost" column beside a date makes it holdings.
// A Type column whose values include both Holding and Purchase means both.
void TestImportSession::whatTheFileHoldsIsDetected_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("contents");
    QTest::addColumn<QStringList>("rows");

    using C = ImportSession::Contents;
    QTest::newRow("a date and a type: transactions")
        << QByteArray("Date,Action,Symbol,Quantity,Price\n2025-03-01,Buy,AAA,2,3.00\n2025-03-02,Sell,AAA,1,4.00\n")
        << int(C::Transactions) << QStringList{"2 Purchase", "3 Sell"};
    QTest::newRow("a date alone: transactions") << QByteArray("Date,Symbol,Quantity,Price\n2025-03-01,AAA,2,3.00\n")
                                                << int(C::Transactions) << QStringList{"2 Purchase"};
    QTest::newRow("neither date nor type: holdings")
        << QByteArray("Symbol,Quantity,Price\nAAA,2,3.00\n") << int(C::Holdings) << QStringList{"2 Holding"};
    QTest::newRow("an average cost beside an as-of date: holdings")
        << QByteArray("Date,Symbol,Quantity,Ave. Cost,Price\n2025-03-01,AAA,2,2.50,3.00\n") << int(C::Holdings)
        << QStringList{"2 Holding"};
    QTest::newRow("holdings and purchases named by type: both")
        << QByteArray("Type,Symbol,Date,Quantity,Price\nHolding,AAA,,10,5.00\nPurchase,AAA,2025-03-01,10,4.00\n")
        << int(C::Both) << QStringList{"2 Holding", "3 Purchase"};
}

void TestImportSession::whatTheFileHoldsIsDetected()
{
    QFETCH(QByteArray, file);
    QFETCH(int, contents);
    QFETCH(QStringList, rows);
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes(file);
    // Contents are compared as int because the data column is int.
    QCOMPARE(int(s.contents()), contents);
    QCOMPARE(statuses(s), rows);
}

// A broker's trades read as holdings once the user says the file holds holdings: the date
// and type columns stay mapped but are not read, and the sale's quantity counts as held.
void TestImportSession::holdingsChosenLeaveDatesAndTypesAside()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes("Date,Action,Symbol,Shares,Price\n2025-03-01,Buy,AAA,2,3.00\n2025-03-02,Sell,BBB,1,4.00\n");
    QCOMPARE(s.contents(), ImportSession::Contents::Transactions);
    s.setContents(ImportSession::Contents::Holdings);
    // Changing the contents keeps the Date and Type roles assigned.
    QCOMPARE(s.roleOf(0), CsvImport::Role::Date);
    QCOMPARE(s.roleOf(1), CsvImport::Role::Type);
    QCOMPARE(statuses(s), (QStringList{"2 Holding", "3 Holding"}));
    QCOMPARE(s.summary(), QStringLiteral("2 holding(s) and 0 transaction(s) to import."));
    GridModel grid(9, 2);
    QStringList ledger;
    s.apply(grid, ledger);
    // The columns are symbol, name, ave. cost, quantity and price. Ave. cost stays empty because
    // no column maps to it, and BBB's quantity is 1 even though it came from a Sell row.
    QCOMPARE(grid.rowTexts(1).mid(0, 5), (QStringList{"AAA", "", "", "2", "3.00"}));
    QCOMPARE(grid.rowTexts(2).mid(0, 5), (QStringList{"BBB", "", "", "1", "4.00"}));
    // No ledger line is written from these rows.
    QVERIFY(ledger.isEmpty());
}

void TestImportSession::eachFileIsDetectedAfresh()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes("Date,Symbol,Quantity,Price\n2025-03-01,AAA,2,3.00\n");
    s.setContents(ImportSession::Contents::Holdings);
    QCOMPARE(statuses(s), QStringList{"2 Holding"});
    // A new file drops the earlier Holdings choice and is detected again, so its dated row reads
    // as a purchase.
    s.setBytes("Date,Symbol,Quantity,Price\n2025-04-01,BBB,5,6.00\n");
    QCOMPARE(s.contents(), ImportSession::Contents::Transactions);
    QCOMPARE(statuses(s), QStringList{"2 Purchase"});
}

// One holding in several rows (several accounts, several lots): the quantities add up and
// the average cost is that of all the shares.
void TestImportSession::rowsOfOneSymbolAreAddedUp()
{
    QTemporaryDir settings;
    ImportSession s(settings.path(), kUs);
    s.setBytes("Symbol,Name,Quantity,Ave. Cost,Price,Ext. Amt.\n"
               "VOD.L,Vodafone,100,1.10,1.50,150.00\n"
               "AAA,Aaa Corp,1,2.00,2.50,2.50\n"
               "VOD.L,Vodafone,\"1,300\",2.20,1.50,\"1,950.00\"\n"
               "vod.l,Vodafone,100,3.35,1.60,160.00\n");
    // Symbols are matched without regard to case, so "vod.l" joins "VOD.L". Each of the three rows
    // says so. A quoted "1,300" is one field.
    QCOMPARE(statuses(s), (QStringList{
                              "2 Holding: 3 rows for VOD.L are added up",
                              "3 Holding",
                              "4 Holding: 3 rows for VOD.L are added up",
                              "5 Holding: 3 rows for VOD.L are added up",
                          }));
    QCOMPARE(s.summary(), QStringLiteral("2 holding(s) and 0 transaction(s) to import."));
    GridModel grid(9, 2);
    QStringList ledger;
    const CsvImport::Outcome out = s.apply(grid, ledger);
    QCOMPARE(out.holdingsAdded, 2);
    QCOMPARE(out.holdingsUpdated, 0);
    // (100 x 1.10 + 1,300 x 2.20 + 100 x 3.35) / 1,500 = 2.2033
    QCOMPARE(grid.rowTexts(1).mid(0, 7), (QStringList{"VOD.L", "Vodafone", "2.203", "1,500", "1.60", "2,260.00", ""}));
    QCOMPARE(grid.rowTexts(2).mid(0, 4), (QStringList{"AAA", "Aaa Corp", "2.00", "1"}));
    QCOMPARE(grid.rowCount(), 3);
}

void TestImportSession::savedMappingOfTheSameHeadingsIsPicked()
{
    QTemporaryDir settings;
    QString error;
    {
        ImportSession other(settings.path(), kUs);
        other.setBytes("Ticker;Shares;Kurs\nAAA;1;2,00\n");
        // Two mappings share one settings directory. "Another" was saved for different headings,
        // so only "MyBroker" matches kBank.
        QVERIFY2(other.saveAs(QStringLiteral("Another"), &error), qPrintable(error));
        ImportSession mine(settings.path(), kUs);
        mine.setBytes(kBank);
        mine.setRole(3, CsvImport::Role::Symbol);
        mine.setRole(1, CsvImport::Role::Type);
        QVERIFY2(mine.saveAs(QStringLiteral("MyBroker"), &error), qPrintable(error));
    }
    ImportSession s(settings.path(), kUs);
    s.setBytes(kBank);
    // With no call to useSaved, a saved mapping whose headings match is applied on setBytes, and a
    // note says why.
    QCOMPARE(s.savedName(), QStringLiteral("MyBroker"));
    QCOMPARE(s.pickedNote(), QStringLiteral("Mapping 'MyBroker' picked because the headings match."));
    QCOMPARE(statuses(s).mid(0, 2), (QStringList{"3 Purchase", "4 Sell"}));
    // The user picks another: the note goes.
    QVERIFY2(s.useSaved(QStringLiteral("Another"), &error), qPrintable(error));
    QCOMPARE(s.pickedNote(), QString());
    // A file of other headings is read as detected.
    s.setBytes("Date,Symbol,Quantity,Price\n2025-03-01,AAA,2,3.00\n");
    QCOMPARE(s.savedName(), QString());
    QCOMPARE(s.pickedNote(), QString());
    QCOMPARE(statuses(s), QStringList{"2 Purchase"});
}

QTEST_GUILESS_MAIN(TestImportSession)
#include "tst_importsession.moc"
