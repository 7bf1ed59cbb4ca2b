// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import and File > Export as the user meets them: the mapping window with a broker's
// file in it, its bad rows marked, the rows going into the ledger and the grid, and the
// shown list going out to a file and back.
#include "support/controls.h"
#include "support/files.h"
#include "support/windowfixture.h"

#include "costavg/averagecost.h"
#include "lists/gridtext.h"
#include "lists/listlock.h"
#include "transfer/exportwindow.h"
#include "transfer/importwindow.h"
#include "transfer/transferactions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// A German bank's export: semicolons, "1.234,56", dd.MM.yyyy, German headings, the
// type and the symbol under headings no guess knows. Lines 6 to 8 do not read.
const QByteArray kBank = "Ums\xC3\xA4tze Depot 0815\n"
                         "Datum;Spalte A;Bezeichnung;Spalte B;St\xC3\xBC"
                         "ck;Kurs;Betrag\n"
                         "03.03.2025;Kauf;Quillon Motoren;QLMN;1.200;18,25;-21.900,00\n"
                         "04.03.2025;Verkauf;Harbor Laterne;HBLN;40;1.234,56;49.382,40\n"
                         "05.03.2025;Kauf;Kavert;KVRT;12;9,11;109,32\n"
                         "05.03.2025;Kauf;Kavert;KVRT;zehn;9,11;\n"
                         "06.03.2025;Kauf;Kavert;;10;9,11;91,10\n"
                         "32.03.2025;Kauf;Kavert;KVRT;10;9,11;91,10\n";

// A ledger date as the Purchases window writes it.
QString date(int y, int m, int d)
{
    // Expected ledger lines take their date text from the same formatter as the code under test,
    // so they match whatever format it writes.
    return CostAverage::formatDate(QDate(y, m, d));
}

QString listPath(WindowFixture &f, const char *name)
{
    // Joins the lists folder and the bare file name with "/".
    return f.listsFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Depot.Stk holding AAA, and one purchase of it in its ledger: the ledger's bytes.
QByteArray writeDepotWithAPurchase(WindowFixture &f)
{
    // Writes one purchase of 1 AAA at 10.00 and returns its bytes. Tests compare against them to
    // check that Undo leaves the ledger exactly as it was before.
    f.writeList(QStringLiteral("Depot.Stk"), WindowFixture::holdings({"AAA"}));
    const QByteArray ledger = WindowFixture::crlf(
        QStringList{QStringLiteral("AAA|@|Purchase|@|%1|@|1|@|10.00|@|10.00").arg(date(2024, 1, 2))});
    WindowFixture::write(listPath(f, "Depot.Sdt"), ledger);
    return ledger;
}

} // namespace

// There is no init or cleanup here: each test builds its own WindowFixture and temporary folders,
// which go away when the function returns.
class TestTransferWindows : public QObject {
    Q_OBJECT

private slots:
    void brokerFileThroughASavedMapping();
    void holdingsAreOneUndoStep();
    void undoTakesTheRecordsOutOfTheLedger();
    void transactionsAloneAreOneUndoStep();
    // QtTest pairs each _data function with its test by name, so their order in this list does not
    // matter.
    void undoImportSaysSo_data();
    void readsAsShowsTheWholeReading_data();
    void readsAsShowsTheWholeReading();
    void undoImportSaysSo();
    void exportThenImportGivesTheSameList();
    void failedExportLeavesTheOldFileWhole();
    void exportCarriesAMergeNotYetSaved();
    void importWaitsForAnotherWriterOfTheList();
    void transactionsNeedASavedList();
    void unreadableFileIsRefused();

private:
    // Runs File > Import on `csv` and gives the window it shows.
    static TImportCsv1 *importWindowFor(WindowFixture &f, const QString &csv);
    // Gives the texts of one column from table row 1 down. Row 0 is not read. A missing item gives
    // an empty string, so the list always has rowCount() − 1 entries.
    static QStringList column(QTableWidget *table, int col);
};

TImportCsv1 *TestTransferWindows::importWindowFor(WindowFixture &f, const QString &csv)
{
    // The queued name answers the open dialog that Import1 shows.
    f.prompts.openAnswers.enqueue(csv);
    f.window->action(QStringLiteral("Import1"))->trigger();
    TImportCsv1 *w = f.window->transfer().importWindow();
    // A window that exists but is hidden means the file was refused, and callers get nullptr, as
    // they do when no window was made.
    if (w && !w->isVisible())
        return nullptr;
    return w;
}

QStringList TestTransferWindows::column(QTableWidget *table, int col)
{
    QStringList out;
    for (int r = 1; r < table->rowCount(); ++r)
        out << (table->item(r, col) ? table->item(r, col)->text() : QString());
    return out;
}

void TestTransferWindows::brokerFileThroughASavedMapping()
{
    WindowFixture f;
    f.writeList(QStringLiteral("Depot.Stk"), WindowFixture::holdings({"QLMN"}));
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("umsaetze.csv"));
    QVERIFY(writeBytes(csv, kBank));

    // The first time, the user sets the columns of the type and the symbol and saves the mapping.
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    QCOMPARE(f.prompts.fileDialogs.last().caption, QStringLiteral("Import from a CSV File"));
    // Before the user touches anything, the window has guessed the separator, the decimal mark and
    // the date format from the file's own text.
    QCOMPARE(byName<QComboBox>(w, QStringLiteral("Separator"))->currentText(), QStringLiteral("Semicolon ( ; )"));
    QCOMPARE(byName<QComboBox>(w, QStringLiteral("Decimal mark"))->currentText(), QStringLiteral("Comma: 1.234,56"));
    QCOMPARE(byName<QComboBox>(w, QStringLiteral("Date format"))->currentText(), QStringLiteral("dd.MM.yyyy"));
    QComboBox *symbolColumn = byName<QComboBox>(w, QStringLiteral("Column 4 holds"));
    QVERIFY(symbolColumn);
    // Column 4 holds the symbols, but no guess claims it. Import stays disabled until some column
    // is set to Symbol.
    QCOMPARE(symbolColumn->currentText(), QStringLiteral("(not imported)"));
    QCOMPARE(byName<QComboBox>(w, QStringLiteral("Column 5 holds"))->currentText(), QStringLiteral("Quantity"));
    QVERIFY(!byName<QPushButton>(w, QStringLiteral("Import"))->isEnabled());
    symbolColumn->setCurrentIndex(symbolColumn->findText(QStringLiteral("Symbol")));
    QTRY_VERIFY(byName<QPushButton>(w, QStringLiteral("Import"))->isEnabled());
    QComboBox *typeColumn = byName<QComboBox>(w, QStringLiteral("Column 2 holds"));
    typeColumn->setCurrentIndex(typeColumn->findText(QStringLiteral("Type")));
    QTRY_COMPARE(byName<QComboBox>(w, QStringLiteral("Column 2 holds"))->currentText(), QStringLiteral("Type"));
    QTest::keyClicks(byName<QLineEdit>(w, QStringLiteral("Mapping name")), QStringLiteral("Hausbank"));
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Save Mapping")), Qt::LeftButton);
    // Saving a mapping and then cancelling imports nothing, so no ledger file appears.
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Cancel")), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QVERIFY(!QFileInfo::exists(listPath(f, "Depot.Sdt")));

    // Next time the file's headings pick the saved mapping, which reads it: the bad rows are
    // marked with their reasons.
    w = importWindowFor(f, csv);
    QVERIFY(w);
    QComboBox *saved = byName<QComboBox>(w, QStringLiteral("Saved mapping"));
    QCOMPARE(saved->currentText(), QStringLiteral("Hausbank"));
    QCOMPARE(byName<QLabel>(w, QStringLiteral("Mapping picked"))->text(),
             QStringLiteral("Mapping 'Hausbank' picked because the headings match."));
    // The saved mapping is chosen again explicitly, and the test then waits until its columns have
    // been applied to the combos.
    saved->setCurrentIndex(saved->findText(QStringLiteral("Hausbank")));
    QTRY_COMPARE(byName<QComboBox>(w, QStringLiteral("Column 4 holds"))->currentText(), QStringLiteral("Symbol"));
    QTableWidget *table = byName<QTableWidget>(w, QStringLiteral("Rows of the file"));
    // The file's type words are read through the Type column set above. The last three rows fail
    // on a quantity that is not a number, an empty symbol and a day 32.
    QCOMPARE(column(table, 0), (QStringList{
                                   QStringLiteral("Purchase"),
                                   QStringLiteral("Sell"),
                                   QStringLiteral("Purchase"),
                                   QStringLiteral("Will not read: Quantity \"zehn\" is not a number"),
                                   QStringLiteral("Will not read: no symbol"),
                                   QStringLiteral("Will not read: Date \"32.03.2025\" is not a date (dd.MM.yyyy)"),
                               }));
    QCOMPARE(table->verticalHeaderItem(4)->text(), QStringLiteral("6"));
    QVERIFY(table->item(4, 2)->background() != table->item(1, 2)->background());
    QCOMPARE(byName<QLabel>(w, QStringLiteral("What the import does"))->text(),
             QStringLiteral("0 holding(s) and 3 transaction(s) to import; 3 row(s) will not read and are skipped."));
    QVERIFY(!QFileInfo::exists(listPath(f, "Depot.Sdt"))); // nothing written before Import

    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
    const QByteArray ledger = readBytes(listPath(f, "Depot.Sdt"));
    // Numbers are written with "." decimals and "," thousands. A sale's quantity and amount are
    // negative, however the file signed them, and a purchase's are positive. For example, 40 ×
    // 1,234.56 = 49,382.40 is written as -49,382.40, and 1,200 × 18.25 gives 21,900.00.
    QCOMPARE(ledger, WindowFixture::crlf(QStringList{
                         QStringLiteral("QLMN|@|Purchase|@|%1|@|1,200|@|18.25|@|21,900.00").arg(date(2025, 3, 3)),
                         QStringLiteral("HBLN|@|Sell|@|%1|@|-40|@|1,234.56|@|-49,382.40").arg(date(2025, 3, 4)),
                         QStringLiteral("KVRT|@|Purchase|@|%1|@|12|@|9.11|@|109.32").arg(date(2025, 3, 5)),
                     }));
    QCOMPARE(main.statusText(), QStringLiteral("Imported: 0 holding(s) added, 0 updated; 3 transaction(s) added; "
                                               "3 row(s) that do not read skipped."));

    // The same file again adds nothing, and says so.
    w = importWindowFor(f, csv);
    QVERIFY(w);
    saved = byName<QComboBox>(w, QStringLiteral("Saved mapping"));
    saved->setCurrentIndex(saved->findText(QStringLiteral("Hausbank")));
    QTRY_VERIFY(byName<QPushButton>(w, QStringLiteral("Import"))->isEnabled());
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), ledger);
    QVERIFY2(main.statusText().startsWith(
                 QStringLiteral("Nothing new imported: all 3 transaction(s) of the file are in the ledger already.")),
             qPrintable(main.statusText()));
}

void TestTransferWindows::holdingsAreOneUndoStep()
{
    WindowFixture f;
    f.writeList(QStringLiteral("Depot.Stk"), WindowFixture::holdings({"AAA"}));
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    const QStringList before = f.symbols();
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("positions.csv"));
    // There is no date or action column, so each row reads as a holding. The "1,000" is quoted
    // because it holds the separator. CCC's empty price still reads.
    QVERIFY(writeBytes(csv, "Symbol,Name,Shares,Price\r\nAAA,Aaa Corp,25,11.00\r\nBBB,Bbb Inc,\"1,000\",2.50\r\n"
                            "CCC,Ccc Ltd,7,\r\n"));
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    QCOMPARE(column(byName<QTableWidget>(w, QStringLiteral("Rows of the file")), 0),
             (QStringList{"Holding", "Holding", "Holding"}));
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QVERIFY(main.listModified());
    // AAA was already in the list and is updated, while BBB and CCC are added, hence "2 added, 1
    // updated".
    QCOMPARE(f.symbols().mid(0, 3), (QStringList{"AAA", "BBB", "CCC"}));
    // Field 3 is the quantity, so AAA's goes from 1 to 25.
    QCOMPARE(main.grid().cell(3, 1), QStringLiteral("25"));
    QCOMPARE(main.grid().cell(3, 2), QStringLiteral("1,000"));
    QCOMPARE(main.statusText(), QStringLiteral("Imported: 2 holding(s) added, 1 updated; 0 transaction(s) added."));
    QVERIFY(!QFileInfo::exists(listPath(f, "Depot.Sdt"))); // holdings are not transactions

    QAction *undo = main.action(QStringLiteral("Undo1"));
    // The "&" marks the menu mnemonic. The undo step is named after the import.
    QCOMPARE(undo->text(), QStringLiteral("&Undo Import"));
    // A single Undo takes back both the additions and the update.
    undo->trigger();
    QCOMPARE(f.symbols(), before);
    QCOMPARE(main.grid().cell(3, 1), QStringLiteral("1"));
}

// With the box ticked, the holding's quantity and average cost come from all its records, as
// the Purchases window works them out; Undo Import takes the records out again, Redo puts
// them back.
void TestTransferWindows::undoTakesTheRecordsOutOfTheLedger()
{
    WindowFixture f;
    const QByteArray old = writeDepotWithAPurchase(f);
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("trades.csv"));
    QVERIFY(writeBytes(csv, "Date,Symbol,Action,Quantity,Price\n2025-03-01,AAA,Buy,3,14.00\n"
                            "2025-03-02,AAA,Sell,2,20.00\n"));
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    QCheckBox *update = byName<QCheckBox>(w, QStringLiteral("Update holdings"));
    // Ticks the box with a mouse click, as a user would. The check after it confirms the click
    // landed.
    QTest::mouseClick(update, Qt::LeftButton, {}, QPoint(8, update->height() / 2));
    QVERIFY(update->isChecked());
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    // The two new records follow the existing one in file order. The sale is written as -2 and -2
    // × 20.00 = -40.00, and the purchase as 3 × 14.00 = 42.00.
    const QByteArray after = old
                             + WindowFixture::crlf(QStringList{
                                 QStringLiteral("AAA|@|Purchase|@|%1|@|3|@|14.00|@|42.00").arg(date(2025, 3, 1)),
                                 QStringLiteral("AAA|@|Sell|@|%1|@|-2|@|20.00|@|-40.00").arg(date(2025, 3, 2)),
                             });
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), after);
    // Two shares left, both of the lot bought at 14.
    QCOMPARE(main.grid().cell(GridText::kQuantity, 1), QStringLiteral("2"));
    QCOMPARE(main.grid().cell(GridText::kAveCost, 1), QStringLiteral("14"));

    main.action(QStringLiteral("Undo1"))->trigger();
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), old);
    QCOMPARE(main.grid().cell(GridText::kQuantity, 1), QStringLiteral("1"));
    // Undo puts back the cell text as it was, "10.00", not a figure worked out again from the
    // ledger.
    QCOMPARE(main.grid().cell(GridText::kAveCost, 1), QStringLiteral("10.00"));
    main.action(QStringLiteral("Redo1"))->trigger();
    // Redo writes the same two records again, so the ledger is byte for byte as it was after the
    // import.
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), after);
    QCOMPARE(main.grid().cell(GridText::kQuantity, 1), QStringLiteral("2"));
    QVERIFY(f.prompts.errorTexts().isEmpty());
}

// Purchases and sales that leave the grid as it was are a step too, and a new import ends
// what an older one could redo.
void TestTransferWindows::transactionsAloneAreOneUndoStep()
{
    WindowFixture f;
    const QByteArray old = writeDepotWithAPurchase(f);
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString holdings = files.filePath(QStringLiteral("positions.csv"));
    QVERIFY(writeBytes(holdings, "Symbol,Shares,Price\nBBB,5,2.50\n"));
    const QString trades = files.filePath(QStringLiteral("trades.csv"));
    QVERIFY(writeBytes(trades, "Date,Symbol,Action,Quantity,Price\n2025-03-01,AAA,Buy,3,14.00\n"));
    QAction *undo = main.action(QStringLiteral("Undo1"));
    QAction *redo = main.action(QStringLiteral("Redo1"));

    // A holdings import taken back can be made again ...
    TImportCsv1 *w = importWindowFor(f, holdings);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    // Undoing the holdings import leaves a redo step, so Redo is enabled and named after the
    // import.
    undo->trigger();
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Import"));

    // ... until transactions are imported: they are the step Undo now takes back.
    w = importWindowFor(f, trades);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
    const QByteArray after = old
                             + WindowFixture::crlf(QStringList{
                                 QStringLiteral("AAA|@|Purchase|@|%1|@|3|@|14.00|@|42.00").arg(date(2025, 3, 1))});
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), after);
    // Importing the trades replaced that redo step, so Redo is disabled.
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo Import"));
    undo->trigger();
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), old);
    // The BBB holding was undone before and stays out. The trades import did not touch the grid,
    // because Update holdings was not ticked, so AAA's quantity stays 1.
    QCOMPARE(f.symbols().first(), QStringLiteral("AAA"));
    QCOMPARE(main.grid().cell(GridText::kQuantity, 1), QStringLiteral("1"));
    redo->trigger();
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), after);
}

// The status line follows Undo Import and Redo Import: what the import did shows only while
// it stands.
void TestTransferWindows::undoImportSaysSo_data()
{
    QTest::addColumn<QByteArray>("csv");
    // When true, a sale is appended to the ledger between the import and its Undo.
    QTest::addColumn<bool>("ledgerChangedMeanwhile"); // as the Purchases window writes it
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("undone");

    const QString taken = QStringLiteral("Import taken back: the grid and the ledger are as they were before it.");
    QTest::newRow("holdings") << QByteArray("Symbol,Shares,Price\nBBB,5,2.50\n") << false
                              << "Imported: 1 holding(s) added, 0 updated; 0 transaction(s) added." << taken;
    QTest::newRow("transactions") << QByteArray("Date,Symbol,Action,Quantity,Price\n2025-03-01,AAA,Buy,3,14.00\n")
                                  << false << "Imported: 0 holding(s) added, 0 updated; 1 transaction(s) added."
                                  << taken;
    // Once the ledger has changed since the import, Undo takes back only the grid's side and
    // leaves the file as it now is.
    QTest::newRow("ledger changed meanwhile")
        << QByteArray("Date,Symbol,Action,Quantity,Price\n2025-03-01,AAA,Buy,3,14.00\n") << true
        << "Imported: 0 holding(s) added, 0 updated; 1 transaction(s) added."
        << "Import taken back in the grid. The ledger was changed since, so the imported records stay in it.";
}

void TestTransferWindows::undoImportSaysSo()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, ledgerChangedMeanwhile);
    QFETCH(QString, imported);
    QFETCH(QString, undone);

    WindowFixture f;
    const QByteArray old = writeDepotWithAPurchase(f);
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("import.csv"));
    QVERIFY(writeBytes(file, csv));
    TImportCsv1 *w = importWindowFor(f, file);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QCOMPARE(main.statusText(), imported);
    QByteArray ledger = readBytes(listPath(f, "Depot.Sdt"));
    if (ledgerChangedMeanwhile) {
        // Appends a sale of 1 AAA at 12.00, bypassing the window, in the same record form the
        // window writes.
        ledger += WindowFixture::crlf(
            QStringList{QStringLiteral("AAA|@|Sell|@|%1|@|-1|@|12.00|@|-12.00").arg(date(2025, 4, 1))});
        WindowFixture::write(listPath(f, "Depot.Sdt"), ledger);
    }

    main.action(QStringLiteral("Undo1"))->trigger();
    QCOMPARE(main.statusText(), undone);
    // Without the outside change, Undo restores the ledger bytes from before the import. With it,
    // the imported record and the added sale both stay.
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), ledgerChangedMeanwhile ? ledger : old);
    main.action(QStringLiteral("Redo1"))->trigger();
    // Redo brings back the import's own status text in all three cases.
    QCOMPARE(main.statusText(), imported);
    QVERIFY(f.prompts.errorTexts().isEmpty());
}

// Each row's reading shows whole where the window has room for it; where it has not, it is
// cut with an ellipsis and its tooltip holds it whole.
void TestTransferWindows::readsAsShowsTheWholeReading_data()
{
    QTest::addColumn<int>("width"); // of the import window
    // Whether the reading column is expected to be wide enough for the longest reading at this
    // window width.
    QTest::addColumn<bool>("room");
    QTest::newRow("wide window") << 1200 << true;
    QTest::newRow("narrowest window") << 640 << false;
}

void TestTransferWindows::readsAsShowsTheWholeReading()
{
    QFETCH(int, width);
    QFETCH(bool, room);

    WindowFixture f;
    f.writeList(QStringLiteral("Depot.Stk"), WindowFixture::holdings({"QLMN"}));
    f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("trades.csv"));
    // One good row, then a row with day 32 and a row with a quantity that is not a number. The
    // day-32 reading is the longest of the three texts.
    QVERIFY(writeBytes(csv, "Date;Symbol;Action;Quantity;Price\n03.03.2025;QLMN;Buy;12;9,11\n"
                            "32.03.2025;QLMN;Buy;10;9,11\n04.03.2025;QLMN;Buy;zehn;9,11\n"));
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    w->resize(width, w->height());
    // Waits for the window to be shown at its new size, so the column widths have been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *table = byName<QTableWidget>(w, QStringLiteral("Rows of the file"));
    QCOMPARE(column(table, 0), (QStringList{"Purchase", "Will not read: Date \"32.03.2025\" is not a date (dd.MM.yyyy)",
                                            "Will not read: Quantity \"zehn\" is not a number"}));
    // Table row 2 holds the second data line, whose reading is the longest one.
    const QModelIndex longest = table->model()->index(2, 0);
    // QTRY allows for the layout still settling after the resize.
    QTRY_COMPARE(table->columnWidth(0) >= table->sizeHintForIndex(longest).width(), room);
    for (int r = 1; r < table->rowCount(); ++r) {
        QTableWidgetItem *item = table->item(r, 0);
        // Any reading cut short must carry its whole text in the tooltip.
        if (table->columnWidth(0) < table->sizeHintForIndex(table->model()->index(r, 0)).width())
            QCOMPARE(item->toolTip(), item->text());
    }
    if (!room) {
        QCOMPARE(table->textElideMode(), Qt::ElideRight);
        QVERIFY(!table->wordWrap());
        // The file's own columns keep most of the width.
        QVERIFY(table->columnWidth(0) <= table->viewport()->width() * 3 / 5);
    }
}

void TestTransferWindows::exportThenImportGivesTheSameList()
{
    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA", "BBB", "CCC"}));
    // Five records across three symbols. They include a thousands separator (1,234.50), a sale
    // with negative quantity and amount, and a three-decimal price (30.125).
    const QStringList records{
        QStringLiteral("AAA|@|Purchase|@|%1|@|10|@|1.00|@|10.00").arg(date(2024, 1, 2)),
        QStringLiteral("AAA|@|Purchase|@|%1|@|5|@|1,234.50|@|6,172.50").arg(date(2024, 2, 3)),
        QStringLiteral("BBB|@|Purchase|@|%1|@|2|@|20.00|@|40.00").arg(date(2024, 3, 4)),
        QStringLiteral("BBB|@|Sell|@|%1|@|-1|@|25.00|@|-25.00").arg(date(2024, 4, 5)),
        QStringLiteral("CCC|@|Purchase|@|%1|@|3|@|30.125|@|90.38").arg(date(2024, 5, 6)),
    };
    WindowFixture::write(listPath(f, "A.Sdt"), WindowFixture::crlf(records));
    // An empty list for the import to fill, so it can then be compared byte for byte with A.
    WindowFixture::write(listPath(f, "B.Stk"), QByteArray());
    TVantori1 &main = f.startOn(QStringLiteral("A.Stk"));
    // Action 650 does the same for B, so both pairs of files compared at the end have passed
    // through the same writer.
    main.action(QStringLiteral("AddStocksorFundstoAccount1"))->trigger(); // A as the window writes it

    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("A.csv"));
    f.prompts.saveAnswers.enqueue(csv);
    main.action(QStringLiteral("Export1"))->trigger();
    TExportCsv1 *e = main.transfer().exportWindow();
    QVERIFY(e && e->isVisible());
    QComboBox *separator = byName<QComboBox>(e, QStringLiteral("Separator"));
    separator->setCurrentIndex(separator->findText(QStringLiteral("Semicolon ( ; )")));
    // Once the semicolon separator is chosen, the decimal mark reads as comma.
    QCOMPARE(byName<QComboBox>(e, QStringLiteral("Decimal mark"))->currentText(), QStringLiteral("Comma: 1.234,56"));
    QTest::mouseClick(byName<QPushButton>(e, QStringLiteral("Export...")), Qt::LeftButton);
    QVERIFY(!e->isVisible());
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
    const QByteArray exported = readBytes(csv);
    QVERIFY2(exported.startsWith("Type;Symbol;Name;Date;Quantity;Price;"), exported.constData());
    // The exported row for AAA's second purchase: 5 × 1.234,50 = 6.172,50. The date is written as
    // yyyy-MM-dd, the name field is empty, and four empty fields end the row.
    QVERIFY2(exported.contains("\r\nPurchase;AAA;;2024-02-03;5;1.234,50;6.172,50;;;;\r\n"), exported.constData());

    f.prompts.openAnswers.enqueue(listPath(f, "B.Stk"));
    main.action(QStringLiteral("OpenStockList1"))->trigger();
    // After B.Stk is opened, the grid's first row has no symbol.
    QCOMPARE(main.grid().cell(0, 1), QString());
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    QCOMPARE(byName<QLabel>(w, QStringLiteral("What the import does"))->text(),
             QStringLiteral("3 holding(s) and 5 transaction(s) to import."));
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
    main.action(QStringLiteral("AddStocksorFundstoAccount1"))->trigger();
    // The round trip is complete only if both B files match A's byte for byte.
    QCOMPARE(readBytes(listPath(f, "B.Sdt")), readBytes(listPath(f, "A.Sdt")));
    QCOMPARE(readBytes(listPath(f, "B.Stk")), readBytes(listPath(f, "A.Stk")));
}

void TestTransferWindows::exportCarriesAMergeNotYetSaved()
{
    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA"}));
    const QByteArray ledgerA =
        WindowFixture::crlf({QStringLiteral("AAA|@|Purchase|@|%1|@|10|@|1.00|@|10.00").arg(date(2024, 1, 2))});
    WindowFixture::write(listPath(f, "A.Sdt"), ledgerA);
    WindowFixture::write(listPath(f, "B.Stk"), WindowFixture::holdings({"CCC"}));
    WindowFixture::write(
        listPath(f, "B.Sdt"),
        WindowFixture::crlf({QStringLiteral("CCC|@|Purchase|@|%1|@|3|@|30.00|@|90.00").arg(date(2024, 5, 6))}));
    TVantori1 &main = f.startOn(QStringLiteral("A.Stk"));
    f.prompts.openAnswers.enqueue(listPath(f, "B.Stk"));
    main.action(QStringLiteral("MergeStockLists1"))->trigger();
    // The merge shows CCC in the grid, but nothing has been saved yet.
    QCOMPARE(f.symbols(), QStringList({"AAA", "CCC"}));

    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("A.csv"));
    f.prompts.saveAnswers.enqueue(csv);
    main.action(QStringLiteral("Export1"))->trigger();
    TExportCsv1 *e = main.transfer().exportWindow();
    QVERIFY(e && e->isVisible());
    // No separator is chosen, so the export uses commas and "." decimals, as the expected rows
    // show.
    QTest::mouseClick(byName<QPushButton>(e, QStringLiteral("Export...")), Qt::LeftButton);
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
    // The merged holding goes out with its purchase, though the ledger gets it only at the save.
    const QByteArray exported = readBytes(csv);
    QVERIFY2(exported.contains("\r\nPurchase,AAA,"), exported.constData());
    QVERIFY2(exported.contains("\r\nPurchase,CCC,,2024-05-06,3,30.00,90.00"), exported.constData());
    // A's ledger is still unchanged: the exported CCC purchase came from the merge kept in memory.
    QCOMPARE(readBytes(listPath(f, "A.Sdt")), ledgerA);
}

// A command-line import or price update holds the list: the window's import writes nothing
// beside it, says why, and goes through once it is done.
void TestTransferWindows::importWaitsForAnotherWriterOfTheList()
{
    WindowFixture f;
    const QByteArray old = writeDepotWithAPurchase(f);
    TVantori1 &main = f.startOn(QStringLiteral("Depot.Stk"));
    QTemporaryDir files;
    const QString trades = files.filePath(QStringLiteral("trades.csv"));
    QVERIFY(writeBytes(trades, "Date,Symbol,Action,Quantity,Price\n2025-03-01,AAA,Buy,3,14.00\n"));

    // Takes the list's lock from outside the window, as a command-line run holding the list would.
    auto held = std::make_unique<ListLock>(listPath(f, "Depot.Stk"));
    QVERIFY(held->tryLock(0));
    TImportCsv1 *w = importWindowFor(f, trades);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().constFirst().endsWith(
                 QStringLiteral(". Nothing was imported. Import again when it is done.")),
             qPrintable(f.prompts.errorTexts().constFirst()));
    // The refused import leaves the ledger and the grid exactly as they were.
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")), old);
    QCOMPARE(main.grid().cell(GridText::kQuantity, 1), QStringLiteral("1"));

    // Destroying the ListLock gives up the list.
    held.reset();
    w = importWindowFor(f, trades);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    // Still one error, so the second import went through without a new message.
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QCOMPARE(readBytes(listPath(f, "Depot.Sdt")),
             old
                 + WindowFixture::crlf(
                     QStringList{QStringLiteral("AAA|@|Purchase|@|%1|@|3|@|14.00|@|42.00").arg(date(2025, 3, 1))}));
    // After importing, the window leaves no lock file beside the list.
    QVERIFY(!QFileInfo::exists(ListLock::lockPathOf(listPath(f, "Depot.Stk"))));
}

void TestTransferWindows::failedExportLeavesTheOldFileWhole()
{
    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA", "BBB", "CCC"}));
    TVantori1 &main = f.startOn(QStringLiteral("A.Stk"));
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("old.csv"));
    QVERIFY(writeBytes(csv, "what was there\r\n"));
    f.prompts.saveAnswers.enqueue(csv);
    main.action(QStringLiteral("Export1"))->trigger();
    {
        // The size limit applies only inside this block, so only the Export click runs with a full
        // disk.
        FileSizeLimit full(40); // the disk fills up half way through the file
        QTest::mouseClick(byName<QPushButton>(main.transfer().exportWindow(), QStringLiteral("Export...")),
                          Qt::LeftButton);
    }
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().first().startsWith(QStringLiteral("The export was not written. Cannot write")),
             qPrintable(f.prompts.errorTexts().first()));
    QCOMPARE(readBytes(csv), QByteArray("what was there\r\n"));
    // Hidden files are listed too: the failed export left nothing beside old.csv in the folder.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.csv")});
    QVERIFY(main.transfer().exportWindow()->isVisible()); // to try again elsewhere
}

void TestTransferWindows::transactionsNeedASavedList()
{
    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA"}));
    TVantori1 &main = f.startOn(QStringLiteral("A.Stk"));
    // A new, empty list that has never been saved. Records for a ledger have no file next to which
    // the ledger could be written.
    main.action(QStringLiteral("CreateNewStockList1"))->trigger();
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("t.csv"));
    // There is a date column and no action column, so the rows read as transactions, not holdings.
    QVERIFY(writeBytes(csv, "Date,Symbol,Quantity,Price\n2025-03-01,AAA,1,2.00\n"));
    TImportCsv1 *w = importWindowFor(f, csv);
    QVERIFY(w);
    QTest::mouseClick(byName<QPushButton>(w, QStringLiteral("Import")), Qt::LeftButton);
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().first().startsWith(QStringLiteral("Save the stock list before importing")),
             qPrintable(f.prompts.errorTexts().first()));
    QVERIFY(w->isVisible());
    QVERIFY(!main.listModified());
    // The refused import wrote no ledger and no other file into the lists folder.
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList{QStringLiteral("A.Stk")});
}

void TestTransferWindows::unreadableFileIsRefused()
{
    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA"}));
    f.startOn(QStringLiteral("A.Stk"));
    QTemporaryDir files;
    const QString csv = files.filePath(QStringLiteral("nul.csv"));
    // The explicit size keeps the NUL byte and the bytes after it. A QByteArray built from the
    // bare literal would stop at the NUL.
    QVERIFY(writeBytes(csv, QByteArray("Symbol,Quantity\nAAA,1\0\n", 24)));
    // A null return means the file was refused before any mapping window was shown.
    QVERIFY(!importWindowFor(f, csv));
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().first().contains(QStringLiteral("NUL")),
             qPrintable(f.prompts.errorTexts().first()));
}

// As in the other test file, the included moc output is needed because Q_OBJECT is declared in
// this .cpp.
QTEST_MAIN(TestTransferWindows)
#include "tst_transferwindows.moc"
