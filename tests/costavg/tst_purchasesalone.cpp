// SPDX-License-Identifier: GPL-3.0-or-later
// The purchases window on its own, without the main window: built from a holdings grid,
// the settings that name the lists folder, and scripted prompts. What it shows from the
// ledger, what it writes there, and the quantity and average cost it hands back.
#include "purchasesinput.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/grids.h"
#include "support/scriptedprompts.h"

#include "app/settings.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Main.Stk's holdings: ABC (quantity `abcQuantity`), then XYZ; its ledger Main.Sdt.
struct Setup {
    // The text placed in ABC's quantity cell, column 3 of holdings row 1.
    QString abcQuantity = QStringLiteral("100");
    QByteArray ledger; // none when empty
};

// One purchases window for a row of the holdings of Main.Stk, whose ledger lies in a
// lists folder of its own.
class Purchases {
public:
    // Points the lists folder at a temporary directory and fills holdings rows 1 and 2. It writes
    // Main.Sdt only for a non-empty ledger.
    explicit Purchases(const Setup &s = Setup())
    {
        Settings::SetDefaultColors(globals);
        globals.StockListsPath = m_lists.path();
        setRows(holdings, {{"ABC", "ABC Industries", "10.00", s.abcQuantity, "27.10", "2,710.00", "2,550.00"},
                           {"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"}});
        if (!s.ledger.isEmpty())
            QVERIFY(writeBytes(ledgerPath(), s.ledger));
    }

    QString ledgerPath() const { return m_lists.path() + QStringLiteral("/Main.Sdt"); }

    // Shows the window for holdings row `row`, built on the first call.
    TCostAve1 *show(int row)
    {
        // The window is built on the first call, and later calls show that same window again. The
        // last argument is a callable that gives the list's file name.
        if (!window)
            window = std::make_unique<TCostAve1>(prompts, holdings, globals, [] { return QStringLiteral("Main.Stk"); });
        window->showFor(row);
        return window.get();
    }

private:
    QTemporaryDir m_lists; // made before the window and removed after it

public:
    TGlobals globals;
    ScriptedPrompts prompts;
    GridModel holdings{9, 2};
    // Declared last, so the window is destroyed before the other members, including the lists
    // folder.
    std::unique_ptr<TCostAve1> window;
};

// A free function, so the tests can write ledgerPath(f) in the same way the events test does.
QString ledgerPath(const Purchases &f)
{
    return f.ledgerPath();
}

// The exact text of the save-changes prompt for ABC.
const QString kSaveQuestion = QStringLiteral("Do You want to Save the Dollar Cost Averaging For - ABC Industries?");
// %1 is the quantity in the holdings grid and %2 the quantity the rows come to.
const QString kQuantityQuestion = QStringLiteral("Do You want to Update the Stock List File Quantity - %1 with %2?");

} // namespace

class TestPurchasesAlone : public QObject {
    Q_OBJECT

private slots:
    // The US locale, so dates are month first and numbers use comma separators, as the ledger
    // fixtures are written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void ledgerRowsShown_data();
    void ledgerRowsShown();
    void savedPurchaseIsHandedBack_data();
    void savedPurchaseIsHandedBack();
    void declinedSaveWritesNothing_data();
    void declinedSaveWritesNothing();
    void badDateKeepsTheWindowOpen_data();
    void badDateKeepsTheWindowOpen();

    void firstPurchaseThroughTheEditors();
    void showsTheSymbolsRecordsOfEveryRun();
    void sellGetsItsMinus_data();
    void sellGetsItsMinus();
    void deleteRows();
    void cutCopiesTheRangeAndEmptiesTheCurrentCell();
    void pasteFillsRows();
    void saveKeepsRecordsAddedMeanwhile();
    void helpButtonNamesItsPage();
    void pasteAddsTheRowsItNeeds_data();
    void pasteAddsTheRowsItNeeds();
    void failedCalculateChangesNoRow();
    void unreadableDateIsNotSaved();
    void typedDates_data();
    void typedDates();
    void calendarPicksADate();
};

void TestPurchasesAlone::ledgerRowsShown_data()
{
    QTest::addColumn<QByteArray>("ledger"); // none when empty
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<Rows>("rows");

    // With no ledger, the window shows the heading alone.
    QTest::newRow("no ledger yet") << QByteArray() << false << Rows{};
    // Records of other holdings are skipped, so ABC shows no rows.
    QTest::newRow("records of other holdings only") << kOther + "XYZ|@|Sell|@|2/1/2006|@|-5|@|3.00|@|-15.00\r\n"
                                                    << false << Rows{};
    // ABC's records are shown in ledger order, without the XYZ record that follows them.
    QTest::newRow("the holding's between others") << kOther
                                                         + "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n"
                                                           "ABC|@|Sell|@|2/10/2006|@|-40|@|12.00|@|-480.00\r\n"
                                                           "XYZ|@|Sell|@|2/1/2006|@|-5|@|3.00|@|-15.00\r\n"
                                                  << false
                                                  << Rows{{"Purchase", "1/10/2006", "100", "10.00", "1,000.00"},
                                                          {"Sell", "2/10/2006", "-40", "12.00", "-480.00"}};
    // A directory at the ledger's path makes the read fail.
    QTest::newRow("a folder where the ledger should be") << QByteArray() << true << Rows{};
}

void TestPurchasesAlone::ledgerRowsShown()
{
    QFETCH(QByteArray, ledger);
    QFETCH(bool, folderInTheWay);
    QFETCH(Rows, rows);

    Purchases f({QStringLiteral("100"), ledger});
    if (folderInTheWay)
        QVERIFY(QDir().mkpath(f.ledgerPath()));
    TCostAve1 *c = f.show(1);

    QVERIFY(c->isVisible());
    QCOMPARE(plainCaption(c), QStringLiteral("Cost Average Purchases/Sales for: ABC ABC Industries"));
    // Row 0 of the grid is the heading.
    QCOMPARE(c->grid().rowTexts(0), QStringList({"Trans. Type", "Date", "Quantity", "Price", "Extension"}));
    QCOMPARE(rowsOf(c->grid()), rows);
    QVERIFY(!c->isWindowModified());
    // The error quotes the ledger's path and then gives the reason the read failed.
    if (folderInTheWay) {
        QCOMPARE(f.prompts.errorTexts().size(), 1);
        const QString text = f.prompts.errorTexts().constFirst();
        QVERIFY2(text.startsWith(QStringLiteral("Cannot read \"%1\": ").arg(f.ledgerPath())), qPrintable(text));
    } else {
        // Showing only reads.
        QCOMPARE(f.prompts.messages.size(), 0);
        if (ledger.isEmpty())
            QVERIFY(!QFileInfo::exists(f.ledgerPath()));
        else
            QCOMPARE(readBytes(f.ledgerPath()), ledger);
    }
}

void TestPurchasesAlone::savedPurchaseIsHandedBack_data()
{
    QTest::addColumn<QString>("quantity"); // ABC's Quantity cell before
    QTest::addColumn<QByteArray>("ledger");
    QTest::addColumn<bool>("takeQuantity");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("newQuantity");
    QTest::addColumn<QString>("aveCost");

    const QByteArray lot = "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n";
    const QByteArray added = "ABC|@|Purchase|@|3/15/2006|@|100|@|30.00|@|3,000.00\r\n";
    // A quantity of 0 becomes 100, and the average is 3,000 / 100 = 30.
    QTest::newRow("first purchase, no ledger yet")
        << "0" << QByteArray() << true << added << kQuantityQuestion.arg("0", "100") << "100"
        << "30";
    // 1,000 + 3,000 over 200 shares gives 20.
    QTest::newRow("second lot, quantity taken")
        << "100" << kOther + lot << true << kOther + lot + added << kQuantityQuestion.arg("100", "200") << "200"
        << "20";
    // Declining the new quantity keeps 100, yet the average of 20 is still handed back.
    QTest::newRow("second lot, quantity kept")
        << "100" << kOther + lot << false << kOther + lot + added << kQuantityQuestion.arg("100", "200") << "100"
        << "20";
}

void TestPurchasesAlone::savedPurchaseIsHandedBack()
{
    QFETCH(QString, quantity);
    QFETCH(QByteArray, ledger);
    QFETCH(bool, takeQuantity);
    QFETCH(QByteArray, saved);
    QFETCH(QString, asked);
    QFETCH(QString, newQuantity);
    QFETCH(QString, aveCost);

    Purchases f({quantity, ledger});
    // Snapshot of XYZ's row, used to show that closing touches only ABC.
    const QStringList xyz = f.holdings.rowTexts(2);
    TCostAve1 *c = f.show(1);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("100"), QStringLiteral("30.00"));
    // The save appends the new lot to the ledger before the window closes.
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(readBytes(f.ledgerPath()), saved);
    QVERIFY(!c->isWindowModified());

    // The answer is queued before Exit, so the quantity question finds it waiting.
    f.prompts.questionAnswers << takeQuantity;
    c->action(QStringLiteral("Exit1"))->trigger();

    QVERIFY(!c->isVisible());
    QCOMPARE(f.prompts.textsOf(QStringLiteral("question")), QStringList{asked});
    QCOMPARE(f.prompts.errorTexts(), QStringList());
    QCOMPARE(f.holdings.cell(3, 1), newQuantity);
    QCOMPARE(f.holdings.cell(2, 1), aveCost);
    QCOMPARE(f.holdings.rowTexts(2), xyz);
    // Closing leaves the ledger as the save wrote it.
    QCOMPARE(readBytes(f.ledgerPath()), saved);
}

void TestPurchasesAlone::declinedSaveWritesNothing_data()
{
    QTest::addColumn<QByteArray>("ledger");
    QTest::addColumn<QString>("total"); // the quantity the rows come to
    QTest::addColumn<QString>("aveCost");

    // With no ledger, the only row is 5 at 2.00: the total is 5 and the average 10 / 5 = 2.
    QTest::newRow("no ledger yet") << QByteArray() << "5"
                                   << "2";
    // 1,000 + 10 over 105 shares ≈ 9.619.
    QTest::newRow("ledger with a lot") << kOther + "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n"
                                       << "105"
                                       << "9.619";
}

void TestPurchasesAlone::declinedSaveWritesNothing()
{
    QFETCH(QByteArray, ledger);
    QFETCH(QString, total);
    QFETCH(QString, aveCost);

    Purchases f({QStringLiteral("100"), ledger});
    TCostAve1 *c = f.show(1);
    const Rows before = rowsOf(c->grid());
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("5"), QStringLiteral("2.00"));
    QVERIFY(c->isWindowModified());

    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard; // no save
    f.prompts.questionAnswers << false;                           // no new quantity
    // close() returns true, so the window accepts being closed after both answers.
    QVERIFY(c->close());

    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")), QStringList{kSaveQuestion});
    QCOMPARE(f.prompts.textsOf(QStringLiteral("question")), QStringList{kQuantityQuestion.arg("100", total)});
    if (ledger.isEmpty())
        QVERIFY(!QFileInfo::exists(f.ledgerPath()));
    else
        QCOMPARE(readBytes(f.ledgerPath()), ledger);
    // The folder holds nothing but the ledger, if there is one, so the declined save left no other
    // file behind.
    QCOMPARE(QDir(QFileInfo(f.ledgerPath()).path()).entryList(QDir::Files),
             ledger.isEmpty() ? QStringList() : QStringList{"Main.Sdt"});
    // The declined question keeps quantity 100.
    QCOMPARE(f.holdings.cell(3, 1), "100");
    // The rows on screen counted all the same.
    QCOMPARE(f.holdings.cell(2, 1), aveCost);

    // Shown again, the window holds what the ledger holds.
    f.show(1);
    QCOMPARE(rowsOf(c->grid()), before);
    QVERIFY(!c->isWindowModified());
    QVERIFY(f.prompts.unexpected.isEmpty());
}

void TestPurchasesAlone::badDateKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("save"); // the answer to "save?"

    // Each of three bad dates is tried with both answers, which gives six rows. "15/01/2024" puts
    // the day first where the month comes first.
    for (const char *date : {"", "15/01/2024", "next Friday"})
        for (bool save : {true, false})
            QTest::addRow("'%s', %s", date, save ? "saved" : "not saved") << QString::fromLatin1(date) << save;
}

void TestPurchasesAlone::badDateKeepsTheWindowOpen()
{
    QFETCH(QString, date);
    QFETCH(bool, save);

    // kOther alone means ABC starts with no rows.
    Purchases f({QStringLiteral("100"), kOther});
    const QStringList abc = f.holdings.rowTexts(1);
    TCostAve1 *c = f.show(1);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("10"), QStringLiteral("2.00"));
    // Overwrites the date in column 1 of row 1 after addRow has filled it.
    c->grid().setCell(1, 1, date);

    f.prompts.saveChangesAnswers << (save ? Prompts::SaveChoice::Save : Prompts::SaveChoice::Discard);
    // The date is checked whether the answer is Save or Discard, and either way close() is
    // refused.
    QVERIFY(!c->close());

    QVERIFY(c->isVisible());
    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")), QStringList{kSaveQuestion});
    QCOMPARE(f.prompts.errorTexts(), QStringList{QStringLiteral("Row 1, Date: '%1' is not a valid date").arg(date)});
    QCOMPARE(readBytes(f.ledgerPath()), kOther);
    QCOMPARE(f.holdings.rowTexts(1), abc);
    // The row keeps what was typed, and its extension stays empty.
    QCOMPARE(c->grid().rowTexts(1), QStringList({"Purchase", date, "10", "2.00", ""}));
}

void TestPurchasesAlone::firstPurchaseThroughTheEditors()
{
    Purchases f({QStringLiteral("100"), kOther});
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    QVERIFY(c->isVisible());
    QCOMPARE(plainCaption(c), "Cost Average Purchases/Sales for: ABC ABC Industries");
    QCOMPARE(c->grid().rowCount(), 1);
    QCOMPARE(c->grid().rowTexts(0), QStringList({"Trans. Type", "Date", "Quantity", "Price", "Extension"}));

    // Add appends a row, puts the current cell on its first column and marks the window modified.
    c->action(QStringLiteral("TAddBtn"))->trigger();
    QCOMPARE(c->grid().rowCount(), 2);
    QCOMPARE(c->grid().currentRow(), 1);
    QCOMPARE(c->grid().currentCol(), 0);
    QVERIFY(c->isWindowModified());
    enterRow(c, 1, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("100"), QStringLiteral("25.50"));
    // Calculate fills the extension, 100 × 25.50 = 2,550.00, but writes nothing to the ledger.
    c->action(QStringLiteral("TCalcBtn"))->trigger();
    QCOMPARE(rowsOf(c->grid()), Rows({{"Purchase", "3/15/2006", "100", "25.50", "2,550.00"}}));
    QCOMPARE(readBytes(ledgerPath(f)), kOther);

    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(readBytes(ledgerPath(f)), kOther + "ABC|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00\r\n");
    QVERIFY(!c->isWindowModified());
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestPurchasesAlone::showsTheSymbolsRecordsOfEveryRun()
{
    // The first record spells the symbol "abc" in lowercase.
    Purchases f({QStringLiteral("100"), ledgerLines({"abc|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                                                     "XYZ|@|Purchase|@|1/11/2006|@|5|@|2.00|@|10.00",
                                                     "ABC|@|Sell|@|2/10/2006|@|-40|@|12.00|@|-480.00"})});
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    // Both "abc" and "ABC" records are shown, so symbols are matched regardless of case.
    QCOMPARE(rowsOf(c->grid()), Rows({{"Purchase", "1/10/2006", "100", "10.00", "1,000.00"},
                                      {"Sell", "2/10/2006", "-40", "12.00", "-480.00"}}));
    QVERIFY(!c->isWindowModified());

    // Saved back as one run under the holding's spelling, the other symbol's record kept.
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // ABC's records are written first, together, under "ABC", and XYZ's record follows them.
    QCOMPARE(readBytes(ledgerPath(f)), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                                                    "ABC|@|Sell|@|2/10/2006|@|-40|@|12.00|@|-480.00",
                                                    "XYZ|@|Purchase|@|1/11/2006|@|5|@|2.00|@|10.00"}));
}

void TestPurchasesAlone::sellGetsItsMinus_data()
{
    QTest::addColumn<QString>("command");
    // Both Calculate and Save must negate a sell.
    QTest::newRow("Calculate") << "TCalcBtn";
    QTest::newRow("Save") << "TSaveBtn";
}

void TestPurchasesAlone::sellGetsItsMinus()
{
    QFETCH(QString, command);
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    addRow(c, QStringLiteral("Sell"), QDate(2006, 4, 1), QStringLiteral("40"), QStringLiteral("12.50"));
    c->action(command)->trigger();
    // 40 becomes -40, and the extension is -40 × 12.50 = -500.00.
    QCOMPARE(rowsOf(c->grid()), Rows({{"Sell", "4/1/2006", "-40", "12.50", "-500.00"}}));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestPurchasesAlone::deleteRows()
{
    Purchases f({QStringLiteral("100"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|1|@|1.00|@|1.00",
                                                     "ABC|@|Purchase|@|1/11/2006|@|2|@|2.00|@|4.00",
                                                     "ABC|@|Purchase|@|1/12/2006|@|3|@|3.00|@|9.00"})});
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    QAction *del = c->action(QStringLiteral("TDeleteBtn"));
    // Column 2, row 2 selects the second record, which the first delete removes.
    c->StringGrid1->focusCell(2, 2);
    del->trigger();
    QCOMPARE(rowsOf(c->grid()),
             Rows({{"Purchase", "1/10/2006", "1", "1.00", "1.00"}, {"Purchase", "1/12/2006", "3", "3.00", "9.00"}}));
    // Two more deletes remove the remaining rows and leave the heading alone.
    del->trigger();
    del->trigger();
    QCOMPARE(c->grid().rowCount(), 1);
    del->trigger(); // nothing left: nothing happens
    QCOMPARE(c->grid().rowCount(), 1);
    QCOMPARE(c->grid().rowTexts(0), QStringList({"Trans. Type", "Date", "Quantity", "Price", "Extension"}));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestPurchasesAlone::cutCopiesTheRangeAndEmptiesTheCurrentCell()
{
    Purchases f({QStringLiteral("100"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|1|@|1.00|@|1.00",
                                                     "ABC|@|Purchase|@|1/11/2006|@|2|@|2.00|@|4.00"})});
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    // Row 1's quantity cell, then a shift-click on row 2's price, selects a two-by-two range.
    clickCell(c->StringGrid1, 2, 1);
    clickCell(c->StringGrid1, 3, 2, Qt::ShiftModifier);
    QGuiApplication::clipboard()->clear();
    c->action(QStringLiteral("Cut1"))->trigger();
    // Cells are separated by tabs and each row ends in a newline.
    QCOMPARE(QGuiApplication::clipboard()->text(), "1\t1.00\n2\t2.00\n");
    // The clicked corner is the current cell.
    QCOMPARE(rowsOf(c->grid()),
             Rows({{"Purchase", "1/10/2006", "1", "1.00", "1.00"}, {"Purchase", "1/11/2006", "2", "", "4.00"}}));
}

void TestPurchasesAlone::pasteFillsRows()
{
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    c->action(QStringLiteral("TAddBtn"))->trigger();
    c->action(QStringLiteral("TAddBtn"))->trigger();
    // The paste begins at column 0 of row 1, the first of the two empty rows.
    c->StringGrid1->focusCell(0, 1);
    // Tab-separated cells and CRLF line ends, one line per row.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Purchase\t3/1/2006\t10\t2.00\r\nSell\t3/2/2006\t4\t3.00\r\n"));
    c->action(QStringLiteral("Paste1"))->trigger();
    // Calculate negates the sell and fills both extensions: 10 × 2.00 and -4 × 3.00.
    c->action(QStringLiteral("TCalcBtn"))->trigger();
    QCOMPARE(rowsOf(c->grid()),
             Rows({{"Purchase", "3/1/2006", "10", "2.00", "20.00"}, {"Sell", "3/2/2006", "-4", "3.00", "-12.00"}}));
}

void TestPurchasesAlone::saveKeepsRecordsAddedMeanwhile()
{
    Purchases f({QStringLiteral("100"), ledgerLines({"AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00",
                                                     "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00"})});
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    // A merge appends another list's ledger while the window is open.
    QFile ledger(ledgerPath(f));
    QVERIFY(ledger.open(QIODevice::Append));
    ledger.write("QQQ|@|Purchase|@|1/5/2006|@|3|@|4.00|@|12.00\r\n"
                 "ABC|@|Purchase|@|1/20/2006|@|50|@|20.00|@|1,000.00\r\n");
    ledger.close();

    addRow(c, QStringLiteral("Sell"), QDate(2006, 2, 1), QStringLiteral("30"), QStringLiteral("15.00"));
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // The ABC run keeps its order with the new sell after it. The ABC lot appended meanwhile
    // follows that run, and QQQ's record comes after them all.
    QCOMPARE(readBytes(ledgerPath(f)), ledgerLines({"AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00",
                                                    "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                                                    "ABC|@|Sell|@|2/1/2006|@|-30|@|15.00|@|-450.00",
                                                    "ABC|@|Purchase|@|1/20/2006|@|50|@|20.00|@|1,000.00",
                                                    "QQQ|@|Purchase|@|1/5/2006|@|3|@|4.00|@|12.00"}));
    // The heading plus three ABC rows, so the lot added meanwhile is now shown.
    QCOMPARE(c->grid().rowCount(), 4);
    // Saving again adds nothing twice.
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // A second save leaves three ABC rows, without doubling the lot added meanwhile.
    QCOMPARE(c->grid().rowCount(), 4);
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestPurchasesAlone::helpButtonNamesItsPage()
{
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    QAction *help = c->action(QStringLiteral("THelpBtn"));
    QVERIFY(help->isEnabled());
    // The page name arrives as the first argument of helpRequested.
    QSignalSpy asked(c, &TCostAve1::helpRequested);
    help->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toString(), "enter_and_maintain_cost averaging.htm");
}

void TestPurchasesAlone::pasteAddsTheRowsItNeeds_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("pasteAt");
    QTest::addColumn<int>("rowsAfter");

    // An empty window gets all four rows added.
    QTest::newRow("four rows into an empty window") << 0 << 1 << 4;
    // With one row, pasting from row 1 adds three.
    QTest::newRow("four rows onto the only row") << 1 << 1 << 4;
    // Rows 2 to 5 take the four lines, so no row is added.
    QTest::newRow("four rows from the second of five") << 5 << 2 << 5;
}

void TestPurchasesAlone::pasteAddsTheRowsItNeeds()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, pasteAt);
    QFETCH(int, rowsAfter);

    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    for (int i = 0; i < rowsBefore; ++i)
        c->action(QStringLiteral("TAddBtn"))->trigger();
    // With no rows there is no cell to focus, and the paste starts at row 1.
    if (rowsBefore > 0)
        c->StringGrid1->focusCell(0, pasteAt);
    const QStringList lines{"Purchase\t3/1/2006\t10\t2.00", "Purchase\t3/2/2006\t20\t3.00", "Sell\t3/3/2006\t5\t4.00",
                            "Purchase\t3/4/2006\t1\t5.00"};
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    c->action(QStringLiteral("Paste1"))->trigger();

    // rowCount includes the heading.
    QCOMPARE(c->grid().rowCount(), rowsAfter + 1);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(c->grid().rowTexts(pasteAt + i).mid(0, 4), lines[i].split(QLatin1Char('\t')));
}

void TestPurchasesAlone::failedCalculateChangesNoRow()
{
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    // The price "1,400.00" carries a thousands separator.
    addRow(c, QStringLiteral("Sell"), QDate(2006, 4, 1), QStringLiteral("40"), QStringLiteral("1,400.00"));
    // The quantity holds the letter O in place of a zero.
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 4, 2), QStringLiteral("1O0"), QStringLiteral("12.50"));
    c->action(QStringLiteral("TCalcBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts(), QStringList{"Row 2, Quantity: '1O0' is not a valid floating point value"});
    // Row 1 is valid but unchanged: it is not negated and has no extension, so a failed Calculate
    // changes no row.
    QCOMPARE(rowsOf(c->grid()),
             Rows({{"Sell", "4/1/2006", "40", "1,400.00", ""}, {"Purchase", "4/2/2006", "1O0", "12.50", ""}}));

    // Mended, the whole calculation goes through, the separated amount read as it reads.
    c->grid().setCell(2, 2, QStringLiteral("100"));
    c->action(QStringLiteral("TCalcBtn"))->trigger();
    // -40 × 1,400.00 = -56,000.00. The separator is read as the US locale reads it.
    QCOMPARE(rowsOf(c->grid()), Rows({{"Sell", "4/1/2006", "-40", "1,400.00", "-56,000.00"},
                                      {"Purchase", "4/2/2006", "100", "12.50", "1,250.00"}}));
    // The mended Calculate adds no error.
    QCOMPARE(f.prompts.errorTexts().size(), 1);
}

void TestPurchasesAlone::unreadableDateIsNotSaved()
{
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("100"), QStringLiteral("25.50"));
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 4, 1), QStringLiteral("10"), QStringLiteral("26.00"));
    c->grid().setCell(1, 2, QStringLiteral("15/01/2024")); // day first, where months come first
    // Named as soon as the rows are calculated, and again when they are to be saved.
    c->action(QStringLiteral("TCalcBtn"))->trigger();
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // The same error appears twice, once from Calculate and once from Save.
    QCOMPARE(f.prompts.errorTexts(), QStringList(2, "Row 2, Date: '15/01/2024' is not a valid date"));
    // No ledger file is created.
    QVERIFY(!QFileInfo::exists(ledgerPath(f)));
    QVERIFY(c->isWindowModified());

    c->grid().setCell(1, 2, QStringLiteral("1/15/2024"));
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // Calculate never succeeded, yet both extensions are filled, so Save works them out itself: 10
    // × 26.00 = 260.00.
    QCOMPARE(readBytes(ledgerPath(f)), QByteArray("ABC|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00\r\n"
                                                  "ABC|@|Purchase|@|1/15/2024|@|10|@|26.00|@|260.00\r\n"));
    QVERIFY(!c->isWindowModified());
}

void TestPurchasesAlone::typedDates_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // In each locale, the cell keeps the date exactly as it was typed.
    QTest::newRow("month first") << us << "4/15/2006"
                                 << "4/15/2006";
    QTest::newRow("two-digit month") << us << "12/1/2006"
                                     << "12/1/2006";
    QTest::newRow("day first, points") << de << "15.04.2006"
                                       << "15.04.2006";
}

void TestPurchasesAlone::typedDates()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, cell);

    QLocale::setDefault(locale);
    // Restores the US locale when the function returns, even when a check fails.
    auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    // The window must be active for the typed keys to reach the editor.
    c->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c));
    c->action(QStringLiteral("TAddBtn"))->trigger();
    GridView *view = c->StringGrid1;
    // Model row 0 is grid row 1, just added; column 1 is its date.
    const QModelIndex date = view->model()->index(0, 1);
    view->setCurrentIndex(date);
    view->edit(date);
    QWidget *editor = view->indexWidget(date);
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view->indexWidget(date));
    QCOMPARE(c->grid().cell(1, 1), cell);
}

void TestPurchasesAlone::calendarPicksADate()
{
    Purchases f;
    TCostAve1 *c = f.show(1);
    QVERIFY(c);
    c->action(QStringLiteral("TAddBtn"))->trigger();
    GridView *view = c->StringGrid1;
    const QModelIndex date = view->model()->index(0, 1);
    view->setCurrentIndex(date);
    view->edit(date);
    QWidget *editor = view->indexWidget(date);
    QVERIFY(editor);
    // The editor's PickDate action opens a calendar named DateCalendar.
    editor->findChild<QAction *>(QStringLiteral("PickDate"))->trigger();
    auto *calendar = editor->findChild<QCalendarWidget *>(QStringLiteral("DateCalendar"));
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    // Opening the calendar keeps the cell's editor open.
    QVERIFY(view->indexWidget(date)); // the editor stays open while the calendar is up
    calendar->setSelectedDate(QDate(2006, 5, 9));
    // Return goes to the calendar's focus widget, or to the calendar itself when it has none.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QTRY_VERIFY(!view->indexWidget(date));
    // The picked date is written month first, without leading zeros.
    QCOMPARE(c->grid().cell(1, 1), "5/9/2006");
}

QTEST_MAIN(TestPurchasesAlone)
#include "tst_purchasesalone.moc"
