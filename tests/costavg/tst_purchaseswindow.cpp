// SPDX-License-Identifier: GPL-3.0-or-later
// The purchases window of a holding, driven from the main window's "Purchases" button:
// its rows, the ledger it saves and the quantity and average cost it writes back.
#include "purchasesinput.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/purchasesbutton.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "app/settings.h"
#include "costavg/averagecost.h"
#include "costavg/purchaseswindow.h"
#include "lists/listlock.h"
#include "quotes/quoteretrieval.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTreeWidget>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

namespace {

// Main.Stk: ABC (quantity `abcQuantity`), then XYZ, shown at start-up.
struct Setup {
    // Written as ABC's quantity field in Main.Stk; the tests also pass an empty string or a symbol
    // here to see how the purchases window reads a quantity it cannot parse.
    QString abcQuantity = QStringLiteral("100");
    // The bytes of Main.Sdt exactly as the file should hold them. An empty array means start()
    // writes no ledger file at all.
    QByteArray ledger; // Main.Sdt; none when empty
};

} // namespace

// Each slot builds its own WindowFixture, so every test starts from freshly written files and an
// empty queue of scripted answers in f.prompts.
class TestCostAver : public QObject {
    Q_OBJECT

private slots:
    // A US English default locale makes numbers print and parse with comma thousands separators
    // and dates read as month/day/year, matching the expected strings such as "1,200" and
    // "3/15/2006".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void closeWritesBack_data();
    void closeWritesBack();
    void closeWorksTheCostOutOfQuantityAndPrice_data();
    void closeWorksTheCostOutOfQuantityAndPrice();
    void closeRightAfterAddingAsksToSave_data();
    void closeRightAfterAddingAsksToSave();
    void rowWithoutDateKeepsTheWindowOpen();
    void badInput_data();
    void badInput();
    void onlySalesChangeNothing();
    void listWithoutFileRefusesToSave();
    void keepsToItsHoldingWhenAnotherIsClicked();
    void holdingDeletedMeanwhileGetsNothing();
    void showingAgainOnlyRaises();
    void anotherHoldingsButtonOffersToSwitch_data();
    void anotherHoldingsButtonOffersToSwitch();
    void f1OpensThePurchasesHelp();
    void waysOutAskThePurchasesFirst_data();
    void waysOutAskThePurchasesFirst();
    void keysActInThePurchasesWindowOnly();
    void saveQuestionCanKeepTheWindowOpen_data();
    void saveQuestionCanKeepTheWindowOpen();
    void escInACellEndsOnlyTheEdit();
    void opensWholeOnTheScreen_data();
    void opensWholeOnTheScreen();
    void placedWholeOnASmallScreen_data();
    void placedWholeOnASmallScreen();
    void rowWithoutSymbolHasNoPurchases();
    void saleBeyondTheSharesHeldIsAsked_data();
    void saleBeyondTheSharesHeldIsAsked();
    void followsASchemeChange();
    void saveWaitsForAnotherWriterOfTheList();

private:
    // Writes the two-holding list and, when given, the ledger, then starts the main window on that
    // list. Row 1 of the main grid is ABC and row 2 is XYZ.
    TVantori1 &start(WindowFixture &f, const Setup &s = Setup());
    // The ledger sits in the same lists folder as Main.Stk and shares its base name.
    static QString ledgerPath(WindowFixture &f) { return f.listsFolder() + QStringLiteral("/Main.Sdt"); }
};

TVantori1 &TestCostAver::start(WindowFixture &f, const Setup &s)
{
    // Field order per holding: symbol, name, average cost, quantity, then three more values. The
    // tests read the average cost as grid cell (2, row) and the quantity as cell (3, row). Only
    // ABC's quantity varies between tests.
    const QByteArray list = WindowFixture::crlf(QList<QByteArray>{
        WindowFixture::line({"ABC", "ABC Industries", "10.00", s.abcQuantity, "27.10", "2,710.00", "2,550.00"}),
        WindowFixture::line({"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"})});
    f.writeList(QStringLiteral("Main.Stk"), list);
    // An empty ledger leaves no Main.Sdt behind, so the window opens with no records for ABC.
    if (!s.ledger.isEmpty())
        WindowFixture::write(ledgerPath(f), s.ledger);
    // Returns the fixture's main window already showing Main.Stk. The reference stays valid only
    // as long as f does.
    return f.startOn(QStringLiteral("Main.Stk"));
}

void TestCostAver::closeWritesBack_data()
{
    // This column is the text the test places in ABC's quantity cell before the window opens. The
    // other columns hold the yes/no answers queued for the questions, the questions expected in
    // order, and the quantity and average cost expected in ABC's row afterwards.
    QTest::addColumn<QString>("quantity"); // ABC's Quantity cell
    QTest::addColumn<QByteArray>("ledger");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("newQuantity");
    QTest::addColumn<QString>("aveCost");

    // Two ABC lots: 100 at 10.00 and 100 at 20.00. They give 200 shares costing 3,000.00, an
    // average of 15.
    const QByteArray twoLots = ledgerLines(
        {"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00", "ABC|@|Purchase|@|2/10/2006|@|100|@|20.00|@|2,000.00"});
    // A sale of 50 taken first in, first out comes from the 10.00 lot. That leaves 50 at 10 plus
    // 100 at 20, which is 2,500.00 over 150 shares, shown as 16.667.
    const QByteArray withSale = twoLots + "ABC|@|Sell|@|3/10/2006|@|-50|@|25.00|@|-1,250.00\r\n";
    // %1 is the quantity currently in ABC's row as the window reads it, and %2 is the quantity the
    // purchase rows add up to.
    const QString ask = QStringLiteral("Do You want to Update the Stock List File Quantity - %1 with %2?");

    QTest::newRow("quantity updated") << "100" << twoLots << QList<bool>{true} << QStringList{ask.arg("100", "200")}
                                      << "200"
                                      << "15";
    QTest::newRow("quantity kept, cost written")
        << "100" << twoLots << QList<bool>{false} << QStringList{ask.arg("100", "200")} << "100"
        << "15";
    // Starting from 200 and answering yes, the quantity becomes 150 and the cost 16.667, as worked
    // out for withSale above.
    QTest::newRow("first in, first out") << "200" << withSale << QList<bool>{true} << QStringList{ask.arg("200", "150")}
                                         << "150"
                                         << "16.667";
    // "1,200" in the list and 1200 in the ledger are the same number. No question is asked and the
    // cell keeps its comma form, while the average cost is still written as 10.
    QTest::newRow("1,200 is 1200") << "1,200" << ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|1200|@|10.00|@|12,000.00"})
                                   << QList<bool>{} << QStringList{} << "1,200"
                                   << "10";
    // A real difference is asked about with the list's text as shown ("1,200") and the rows' sum
    // unformatted ("1250"). Answering yes writes it back formatted as "1,250".
    QTest::newRow("1,200 becomes 1,250") << "1,200"
                                         << ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|1250|@|10.00|@|12,500.00"})
                                         << QList<bool>{true} << QStringList{ask.arg("1,200", "1250")} << "1,250"
                                         << "10";
    // An empty quantity is offered in the question as 0.00. Declining writes 0.00 into the cell
    // all the same, while the cost 15 is written regardless of the answer.
    QTest::newRow("empty quantity becomes 0.00")
        << "" << twoLots << QList<bool>{false} << QStringList{ask.arg("0.00", "200")} << "0.00"
        << "15";
    // A quantity that does not parse as a number, here the symbol itself, is likewise treated as
    // 0.00.
    QTest::newRow("quantity reading as the symbol")
        << "ABC" << twoLots << QList<bool>{true} << QStringList{ask.arg("0.00", "200")} << "200"
        << "15";
    // Selling all 200 shares leaves quantity 0. With no shares left there is no average to take,
    // and the cell keeps the list's 10.00.
    QTest::newRow("sold out: cost left as it was")
        << "100" << twoLots + "ABC|@|Sell|@|3/10/2006|@|-200|@|25.00|@|-5,000.00\r\n"
        << QList<bool>{true} << QStringList{ask.arg("100", "0")} << "0"
        << "10.00";
}

void TestCostAver::closeWritesBack()
{
    QFETCH(QString, quantity);
    QFETCH(QByteArray, ledger);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, newQuantity);
    QFETCH(QString, aveCost);

    WindowFixture f;
    TVantori1 &w = start(f, {quantity, ledger});
    // Opens the purchases window through row 1's Purchases button, which is ABC's row.
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // The scripted prompts answer yes/no questions from this queue in order. A question with no
    // queued answer would land in f.prompts.unexpected.
    for (bool a : answers)
        f.prompts.questionAnswers.enqueue(a);
    // Exit1 is the purchases window's own exit action. Closing through it runs the write-back that
    // the checks below look at.
    c->action(QStringLiteral("Exit1"))->trigger();

    QVERIFY(!c->isVisible());
    QStringList asked;
    // Every message box the close raised carries the program's caption. Their texts, in order,
    // must match the expected questions.
    for (const auto &m : std::as_const(f.prompts.messages)) {
        asked << m.text;
        QCOMPARE(m.caption, "Vantori");
    }
    QCOMPARE(asked, questions);
    QCOMPARE(w.grid().cell(3, 1), newQuantity);
    QCOMPARE(w.grid().cell(2, 1), aveCost);
    // XYZ's row is never touched by a window opened for ABC.
    QCOMPARE(w.grid().rowTexts(2).mid(0, 4), QStringList({"XYZ", "XYZ Growth Fund", "12.00", "1,000"}));
    // No row was edited, so nothing prompts a save and the ledger file stays byte for byte as
    // written.
    QCOMPARE(readBytes(ledgerPath(f)), ledger);
}

// A row changed without Calculate still carries its old extension; the cost comes from
// what the rows show, while the ledger, not saved, keeps its records.
void TestCostAver::closeWorksTheCostOutOfQuantityAndPrice_data()
{
    QTest::addColumn<QString>("quantity"); // ABC's Quantity cell
    QTest::addColumn<QByteArray>("ledger");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("aveCost");

    // 45 changed to 40 leaves the extension at 7,137.00. The cost is still 158.6 because it comes
    // from 40 × 158.60 over 40 shares, not from the stale extension.
    QTest::newRow("quantity 45 made 40") << "45" << ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|45|@|158.60|@|7,137.00"})
                                         << 1 << 2 << "40"
                                         << "158.6";
    // Raising the second lot's price to 30.00 gives 1,000 + 3,000 = 4,000 over 200 shares, an
    // average of 20.
    QTest::newRow("price of the second lot raised")
        << "200"
        << ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                        "ABC|@|Purchase|@|2/10/2006|@|100|@|20.00|@|2,000.00"})
        << 2 << 3 << "30.00"
        << "20";
    // With the second lot cut to 50, the first-in, first-out sale of 50 empties the 10.00 lot's
    // first half. That leaves 50 at 10 and 50 at 20, which is 1,500 over 100 shares, an average of
    // 15.
    QTest::newRow("lot left after a sale made smaller")
        << "150"
        << ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                        "ABC|@|Purchase|@|2/10/2006|@|100|@|20.00|@|2,000.00",
                        "ABC|@|Sell|@|3/10/2006|@|-50|@|25.00|@|-1,250.00"})
        << 2 << 2 << "50"
        << "15";
}

void TestCostAver::closeWorksTheCostOutOfQuantityAndPrice()
{
    QFETCH(QString, quantity);
    QFETCH(QByteArray, ledger);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, aveCost);

    WindowFixture f;
    TVantori1 &w = start(f, {quantity, ledger});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // setCell takes the column first, then the row. Grid row 1 is the first record under the
    // headings.
    c->grid().setCell(col, row, typed);
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard; // the rows not saved
    f.prompts.questionAnswers << false;                           // nor the quantity changed
    // close() returns whether the window really closed. The queued Discard answers the save
    // question and false answers the quantity question.
    QVERIFY(c->close());

    QCOMPARE(w.grid().cell(2, 1), aveCost);
    // The quantity question was declined, so the list keeps its original quantity even though the
    // rows sum differently.
    QCOMPARE(w.grid().cell(3, 1), quantity);
    QCOMPARE(readBytes(ledgerPath(f)), ledger);
}

void TestCostAver::closeRightAfterAddingAsksToSave_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save saves") << true;
    QTest::newRow("Discard writes nothing") << false;
}

void TestCostAver::closeRightAfterAddingAsksToSave()
{
    QFETCH(bool, save);
    WindowFixture f;
    // kOther holds ledger records that are not ABC's. It must survive untouched at the head of the
    // file, whether or not the new row is saved.
    TVantori1 &w = start(f, {QStringLiteral("100"), kOther});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // addRow fills in a new row's type, date, quantity and price without pressing Calculate.
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("150"), QStringLiteral("25.50"));
    // The extension column (4) stays empty until Calculate, yet the saved line below still carries
    // 150 × 25.50 = 3,825.00.
    QVERIFY(c->grid().cell(4, 1).isEmpty());
    f.prompts.saveChangesAnswers << (save ? Prompts::SaveChoice::Save : Prompts::SaveChoice::Discard);
    f.prompts.questionAnswers << true;
    QVERIFY(c->close());

    // Closing asks exactly two things, in this order: whether to save the rows, then whether to
    // update the quantity.
    QCOMPARE(f.prompts.messages.size(), 2);
    QCOMPARE(f.prompts.messages[0].kind, "save changes");
    QCOMPARE(f.prompts.messages[0].text, "Do You want to Save the Dollar Cost Averaging For - ABC Industries?");
    QCOMPARE(f.prompts.messages[0].caption, "Vantori");
    QCOMPARE(f.prompts.messages[1].text, "Do You want to Update the Stock List File Quantity - 100 with 150?");
    // A saved record is appended after kOther as one CR LF terminated line, with the date in
    // month/day/year form.
    QCOMPARE(readBytes(ledgerPath(f)),
             save ? kOther + "ABC|@|Purchase|@|3/15/2006|@|150|@|25.50|@|3,825.00\r\n" : kOther);
    // The unsaved row counts all the same.
    QCOMPARE(w.grid().cell(3, 1), "150");
    // The only ABC purchase is 150 at 25.50, so the average written back is 25.5, with or without
    // saving.
    QCOMPARE(w.grid().cell(2, 1), "25.5");
    QVERIFY(f.prompts.unexpected.isEmpty());
}

void TestCostAver::rowWithoutDateKeepsTheWindowOpen()
{
    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), kOther});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // A null QDate leaves the date cell empty, which the close then refuses.
    addRow(c, QStringLiteral("Purchase"), QDate(), QStringLiteral("100"), QStringLiteral("25.50"));
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    // Discard does not get past the check on the rows. The window stays open and reports the
    // invalid date, naming its row and column.
    QVERIFY(!c->close());
    QVERIFY(c->isVisible());
    QCOMPARE(f.prompts.errorTexts(), QStringList{"Row 1, Date: '' is not a valid date"});
    QCOMPARE(readBytes(ledgerPath(f)), kOther);
    // A failed close writes nothing back, so ABC still shows the list's own average cost.
    QCOMPARE(w.grid().cell(2, 1), "10.00");

    // Leaving the program from the main window: the purchases window comes to the front
    // to ask, and stays there, open, for the row to be mended.
    w.activateWindow();
    // QTRY_COMPARE waits, because window activation is delivered asynchronously by the window
    // system.
    QTRY_COMPARE(QApplication::activeWindow(), &w);
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    // The main window's close is refused too. Its path first asks the purchases window, which
    // raises itself and fails on the same row, adding a second error.
    QVERIFY(!w.close());
    QVERIFY(c->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), c);
    QCOMPARE(f.prompts.errorTexts().size(), 2);

    // Once the row is gone the window closes.
    c->grid().setCurrentCell(0, 1);
    c->action(QStringLiteral("TDeleteBtn"))->trigger();
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    QVERIFY(c->close());
    QVERIFY(!c->isVisible());
    // With no rows left the window closes and leaves both of ABC's numbers as the list had them.
    QCOMPARE(w.grid().cell(2, 1), "10.00");
    QCOMPARE(w.grid().cell(3, 1), "100");
}

void TestCostAver::badInput_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");

    // "1O0" has a letter O in place of a zero. The check runs on Calculate and on Save alike.
    QTest::newRow("letters in the quantity, Calculate") << "1O0"
                                                        << "25.50"
                                                        << "TCalcBtn"
                                                        << "Row 1, Quantity: '1O0' is not a valid floating point value";
    QTest::newRow("letters in the quantity, Save") << "1O0"
                                                   << "25.50"
                                                   << "TSaveBtn"
                                                   << "Row 1, Quantity: '1O0' is not a valid floating point value";
    // The comma sits two digits from the decimal point, so it is not a thousands separator and the
    // value is refused.
    QTest::newRow("comma that separates no thousands, Save")
        << "100"
        << "1,02.50"
        << "TSaveBtn"
        << "Row 1, Price: '1,02.50' is not a valid floating point value";
    QTest::newRow("comma that separates no thousands, closing")
        << "100"
        << "1,02.50"
        << "Exit1"
        << "Row 1, Price: '1,02.50' is not a valid floating point value";
}

void TestCostAver::badInput()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, command);
    QFETCH(QString, message);

    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), kOther});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), quantity, price);
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard; // closing: do not save
    // Each command validates the rows first. On failure it shows one error with the "Error! "
    // caption, keeps the window open and writes nothing.
    c->action(command)->trigger();

    QCOMPARE(f.prompts.errorTexts(), QStringList{message});
    QCOMPARE(f.prompts.messages.last().caption, "Error! ");
    QVERIFY(c->isVisible());
    QCOMPARE(readBytes(ledgerPath(f)), kOther);
    // ABC's average cost and quantity in the main grid (columns 2 and 3) stay as the list had
    // them.
    QCOMPARE(w.grid().rowTexts(1).mid(2, 2), QStringList({"10.00", "100"}));
}

void TestCostAver::onlySalesChangeNothing()
{
    WindowFixture f;
    // A ledger holding only a sale for ABC. The window opens on it, but no purchase means no cost
    // or quantity is derived.
    TVantori1 &w = start(f, {QStringLiteral("100"), ledgerLines({"ABC|@|Sell|@|1/10/2006|@|-10|@|10.00|@|-100.00"})});
    const QStringList before = w.grid().rowTexts(1);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    QVERIFY(c->close());
    QCOMPARE(w.grid().rowTexts(1), before);
    // Not one question or error is raised when only sales are present and nothing was edited.
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestCostAver::listWithoutFileRefusesToSave()
{
    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), kOther});
    // TNewBtn replaces the shown list with a new one that has no file yet. The typed cells give
    // its first holding a symbol, name and quantity 5.
    w.action(QStringLiteral("TNewBtn"))->trigger();
    w.grid().setCell(0, 1, QStringLiteral("NEW"));
    w.grid().setCell(1, 1, QStringLiteral("New Holding"));
    w.grid().setCell(3, 1, QStringLiteral("5"));
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // A list without a file has no ledger to pair with, so ledgerPath() comes back empty.
    QVERIFY(c->ledgerPath().isEmpty());
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("5"), QStringLiteral("2.00"));
    c->action(QStringLiteral("TSaveBtn"))->trigger();

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages[0].text,
             "You must Save the New Stock List with a New Name before Dollar Cost Averaging.");
    QCOMPARE(f.prompts.messages[0].caption, "Error! ");
    // Refusing the save leaves the folder with just the two files start() wrote. No ledger is
    // created for the unnamed list.
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList({"Main.Sdt", "Main.Stk"}));
    QCOMPARE(readBytes(ledgerPath(f)), kOther);
    QVERIFY(c->isVisible());
}

void TestCostAver::keepsToItsHoldingWhenAnotherIsClicked()
{
    WindowFixture f;
    TVantori1 &w =
        start(f, {QStringLiteral("100"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|12.34|@|1,234.00"})});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // Clicking XYZ's average cost cell moves the Purchases button to row 2. ButtonRow follows the
    // clicked row.
    clickCell(w.StringGrid1, 2, 2); // XYZ's Ave. Cost now carries the button
    QCOMPARE(w.ButtonRow, 2);
    // TUpBtn moves the current row, XYZ, above ABC, so ABC's holding is now row 2.
    w.action(QStringLiteral("TUpBtn"))->trigger(); // and XYZ moves above ABC
    QCOMPARE(w.grid().cell(0, 2), "ABC");
    // The window follows its holding rather than a row number. ABC's numbers land on row 2, where
    // ABC now stands: the 100 at 12.34 give cost 12.34, and the quantity is unchanged, so there is
    // no question.
    QVERIFY(c->close());
    QCOMPARE(w.grid().rowTexts(2).mid(0, 4), QStringList({"ABC", "ABC Industries", "12.34", "100"}));
    QCOMPARE(w.grid().rowTexts(1).mid(0, 4), QStringList({"XYZ", "XYZ Growth Fund", "12.00", "1,000"}));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestCostAver::holdingDeletedMeanwhileGetsNothing()
{
    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), kOther});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("20"), QStringLiteral("30.00"));

    // The holding's row is deleted from the list while the window is open.
    w.StringGrid1->focusCell(0, 1);
    w.action(QStringLiteral("TDeleteBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList{"XYZ"});

    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Save; // the new row
    // The close still saves the new row to the list's ledger. It then finds no ABC to write back
    // to and reports it, rather than writing onto XYZ, which now sits in row 1.
    QVERIFY(c->close());
    // The records went to the list's ledger; no other holding took the numbers.
    QCOMPARE(readBytes(ledgerPath(f)), kOther + "ABC|@|Purchase|@|3/15/2006|@|20|@|30.00|@|600.00\r\n");
    QCOMPARE(w.grid().rowTexts(1).mid(0, 4), QStringList({"XYZ", "XYZ Growth Fund", "12.00", "1,000"}));
    QCOMPARE(f.prompts.errorTexts(),
             QStringList{"The stock list shown no longer holds ABC from the list the purchases were opened for: "
                         "its quantity and average cost were left as they were."});
}

void TestCostAver::showingAgainOnlyRaises()
{
    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|1|@|1.00|@|1.00"})});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // An unsaved edit, 7 in row 1's quantity, marks the window as changed.
    c->grid().setCell(2, 1, QStringLiteral("7"));
    // Asking for row 2's purchases while ABC's are open returns the same window object. It still
    // shows ABC and keeps the unsaved 7.
    QCOMPARE(openPurchases(w, 2), c);
    QCOMPARE(plainCaption(c), "Cost Average Purchases/Sales for: ABC ABC Industries");
    QCOMPARE(c->grid().cell(2, 1), "7");

    // Closed and shown again, it reads the ledger afresh.
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    f.prompts.questionAnswers << false;
    QVERIFY(c->close());
    // Reopened after a close that discarded the edit, the window reads the ledger again and shows
    // the saved 1, no longer marked modified.
    QCOMPARE(openPurchases(w, 1), c);
    QCOMPARE(c->grid().cell(2, 1), "1");
    QVERIFY(!c->isWindowModified());
}

// The Purchases button of another holding while one holding's purchases are open: the
// user chooses, and a switch goes as closing and opening again would.
void TestCostAver::anotherHoldingsButtonOffersToSwitch_data()
{
    QTest::addColumn<bool>("changed"); // a row of ABC changed on screen, not saved
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("caption");
    // Column 2 of the window's first row: 1 for ABC's saved lot, 7 for the edit, 1000 for XYZ's
    // lot.
    QTest::addColumn<QString>("shown");       // the first row's quantity in the window
    QTest::addColumn<QString>("abcQuantity"); // in the main grid afterwards
    QTest::addColumn<int>("choice");          // Prompts::SaveChoice, when the change is asked about

    const QString offer = QStringLiteral("The purchases of ABC ABC Industries are open. Close them and show the "
                                         "purchases of XYZ XYZ Growth Fund?");
    const QString save = QStringLiteral("Do You want to Save the Dollar Cost Averaging For - ABC Industries?");
    const QString update = QStringLiteral("Do You want to Update the Stock List File Quantity - 1 with 7?");
    const QString abc = QStringLiteral("Cost Average Purchases/Sales for: ABC ABC Industries");
    const QString xyz = QStringLiteral("Cost Average Purchases/Sales for: XYZ XYZ Growth Fund");
    const int discard = int(Prompts::SaveChoice::Discard);
    // Declining the offer keeps ABC's window as it was. No save or quantity question follows, and
    // the main grid keeps quantity 1.
    QTest::newRow("stay") << false << QList<bool>{false} << QStringList{offer} << abc << "1"
                          << "1" << discard;
    QTest::newRow("stay with a change") << true << QList<bool>{false} << QStringList{offer} << abc << "7"
                                        << "1" << discard;
    QTest::newRow("switch") << false << QList<bool>{true} << QStringList{offer} << xyz << "1000"
                            << "1" << discard;
    // Switching with an edit runs ABC's close first. Discard skips writing the row, but the update
    // question accepted writes the edited 7 into ABC's quantity, and then XYZ's 1000 is shown.
    QTest::newRow("switch with a change, quantity taken")
        << true << QList<bool>{true, true} << QStringList{offer, save, update} << xyz << "1000"
        << "7" << discard;
    // Cancel on the save question stops the switch. ABC stays shown with its edit and the quantity
    // is left at 1.
    QTest::newRow("switch with a change, cancelled")
        << true << QList<bool>{true} << QStringList{offer, save} << abc << "7"
        << "1" << int(Prompts::SaveChoice::Cancel);
}

void TestCostAver::anotherHoldingsButtonOffersToSwitch()
{
    QFETCH(bool, changed);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, abcQuantity);
    QFETCH(int, choice);

    WindowFixture f;
    const QByteArray ledger = ledgerLines(
        {"ABC|@|Purchase|@|1/10/2006|@|1|@|1.00|@|1.00", "XYZ|@|Purchase|@|1/10/2006|@|1000|@|12.00|@|12,000.00"});
    TVantori1 &w = start(f, {QStringLiteral("1"), ledger});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    if (changed)
        c->grid().setCell(2, 1, QStringLiteral("7"));
    f.prompts.questionAnswers << answers;
    // The save question comes only after a switch is accepted with rows changed, so only then is a
    // save choice queued.
    if (changed && answers.first())
        f.prompts.saveChangesAnswers << Prompts::SaveChoice(choice);
    // The same window object is returned whether it switched or stayed.
    QCOMPARE(openPurchases(w, 2), c);

    QStringList asked;
    for (const auto &m : std::as_const(f.prompts.messages))
        asked << m.text;
    QCOMPARE(asked, questions);
    QVERIFY(f.prompts.unexpected.isEmpty());
    QVERIFY(c->isVisible());
    QCOMPARE(plainCaption(c), caption);
    QCOMPARE(c->grid().cell(2, 1), shown);
    QCOMPARE(w.grid().cell(3, 1), abcQuantity);
    // In every case here the save was discarded, cancelled or never asked, so the ledger keeps its
    // bytes.
    QCOMPARE(readBytes(ledgerPath(f)), ledger); // nothing saved
}

void TestCostAver::f1OpensThePurchasesHelp()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    c->activateWindow();
    // The F1 key goes to the grid only once the purchases window is really active.
    QVERIFY(QTest::qWaitForWindowActive(c));
    QTest::keyClick(c->StringGrid1, Qt::Key_F1);
    // F1 in the purchases window points HelpPage at this window's page inside the program's Help
    // folder, not at the main window's page.
    QCOMPARE(Globals().HelpPage, f.programFolder() + QStringLiteral("/Help/") + TCostAve1::helpPage());
}

// Every way out of the shown list: the purchases window's questions first, what the user
// agrees to reaches the grid, then the main window's own question covers it. Cancel in the
// purchases window keeps it open with its rows, and the list stays shown.
void TestCostAver::waysOutAskThePurchasesFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("choice");         // Prompts::SaveChoice for "Save changes?"
    QTest::addColumn<bool>("purchasesKept"); // Cancel on the purchases window's question

    // Five ways out of the shown list: closing the main window, its Exit, New, Open, and a double
    // click on another list in the library tree. Each is run with the list saved, with the list's
    // save cancelled, and with the purchases question cancelled.
    const QStringList ways{"close", "Exit", "New", "Open", "tree"};
    for (const QString &way : ways) {
        QTest::addRow("%s, saved", qPrintable(way)) << way << int(Prompts::SaveChoice::Save) << false;
        QTest::addRow("%s, cancelled", qPrintable(way)) << way << int(Prompts::SaveChoice::Cancel) << false;
        QTest::addRow("%s, purchases kept open", qPrintable(way)) << way << int(Prompts::SaveChoice::Save) << true;
    }
}

void TestCostAver::waysOutAskThePurchasesFirst()
{
    QFETCH(QString, way);
    QFETCH(int, choice);
    QFETCH(bool, purchasesKept);
    const auto saveChoice = Prompts::SaveChoice(choice);

    WindowFixture f;
    const QString otherPath = f.listsFolder() + QStringLiteral("/Other.Stk");
    // A second list holding only OTH, for the Open and tree ways to switch to.
    WindowFixture::write(otherPath, WindowFixture::holdings({"OTH"}));
    // ABC holds 8 at 10.00. Adding 2 at 25.00 makes 10 shares costing 130.00, an average of 13.
    const QByteArray lot = "ABC|@|Purchase|@|1/10/2006|@|8|@|10.00|@|80.00\r\n";
    TVantori1 &w = start(f, {QStringLiteral("8"), lot});
    const QString mainPath = f.listsFolder() + QStringLiteral("/Main.Stk");
    const QByteArray listBefore = readBytes(mainPath);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("2"), QStringLiteral("25.00"));

    // The rows as typed, kept to show that a cancel leaves them exactly as they were.
    const Rows typed = rowsOf(c->grid());
    if (purchasesKept) {
        f.prompts.saveChangesAnswers << Prompts::SaveChoice::Cancel;
    } else {
        // The queued answers run in the order asked: save the purchases, accept the new quantity,
        // then the main window's own save question about the list.
        f.prompts.saveChangesAnswers << Prompts::SaveChoice::Save; // the purchases
        f.prompts.questionAnswers << true;                         // update the quantity
        f.prompts.saveChangesAnswers << saveChoice;                // the list
        if (saveChoice == Prompts::SaveChoice::Save)
            f.prompts.saveAnswers << mainPath;
    }
    if (way == QLatin1String("Open"))
        f.prompts.openAnswers << otherPath;

    if (way == QLatin1String("close")) {
        w.close();
    } else if (way == QLatin1String("Exit")) {
        w.action(QStringLiteral("Exit1"))->trigger();
    } else if (way == QLatin1String("New")) {
        w.action(QStringLiteral("TNewBtn"))->trigger();
    } else if (way == QLatin1String("Open")) {
        w.action(QStringLiteral("TOpenBtn"))->trigger();
    } else {
        // The library tree names the list in lower case. A click selects the node and the double
        // click opens it in place of the shown list.
        QTreeWidgetItem *node = w.library().findListItem(QStringLiteral("other.stk"));
        QVERIFY(node);
        w.TreeView1->setCurrentItem(node);
        const QPoint at = w.TreeView1->visualItemRect(node).center();
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w.TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QStringList asked;
    for (const auto &m : std::as_const(f.prompts.messages))
        asked << m.kind + QStringLiteral(": ") + m.text;
    // Every question raised had a queued answer.
    QVERIFY(f.prompts.unexpected.isEmpty());
    if (purchasesKept) {
        // Nothing went anywhere: the rows wait in the open window over the list still shown.
        QCOMPARE(asked, QStringList({"save changes: Do You want to Save the Dollar Cost Averaging For - ABC "
                                     "Industries?"}));
        QVERIFY(c->isVisible());
        QCOMPARE(rowsOf(c->grid()), typed);
        QVERIFY(w.isVisible());
        // After the purchases cancel, the list stays shown with ABC and XYZ, unmodified and
        // unchanged on disk.
        QCOMPARE(f.symbols(), QStringList({"ABC", "XYZ"}));
        QCOMPARE(w.grid().rowTexts(1).mid(0, 4), QStringList({"ABC", "ABC Industries", "10.00", "8"}));
        QCOMPARE(readBytes(ledgerPath(f)), lot);
        QCOMPARE(readBytes(mainPath), listBefore);
        QVERIFY(!w.listModified());
        return;
    }
    QCOMPARE(asked, QStringList({"save changes: Do You want to Save the Dollar Cost Averaging For - ABC Industries?",
                                 "question: Do You want to Update the Stock List File Quantity - 8 with 10?",
                                 "save changes: Save changes to Main.Stk?"}));
    QVERIFY(!c->isVisible());
    // The purchases save always happens before the list's question, so the new lot reaches the
    // ledger even when the list's save is then cancelled.
    QCOMPARE(readBytes(ledgerPath(f)), lot + "ABC|@|Purchase|@|3/15/2006|@|2|@|25.00|@|50.00\r\n");

    if (saveChoice == Prompts::SaveChoice::Save) {
        // The list on disk holds what the purchases window wrote back.
        const QByteArray abc = readBytes(mainPath).split('\r').value(0);
        QVERIFY2(abc.startsWith("ABC|@|ABC Industries|@|13|@|10|@|"), abc.constData());
        if (way == QLatin1String("close") || way == QLatin1String("Exit"))
            QVERIFY(!w.isVisible());
        else if (way == QLatin1String("New"))
            QVERIFY(f.symbols().join(QString()).isEmpty());
        else
            QCOMPARE(f.symbols(), QStringList({"OTH"}));
    } else {
        // Cancelled: nothing is lost, the list stays shown with the written-back numbers.
        QVERIFY(w.isVisible());
        QCOMPARE(readBytes(mainPath), listBefore);
        QCOMPARE(w.grid().rowTexts(1).mid(0, 4), QStringList({"ABC", "ABC Industries", "13", "10"}));
        // The written-back numbers are in the grid but not on disk, so the list counts as
        // modified.
        QVERIFY(w.listModified());
    }
}

// Keys pressed in the purchases window act there, never on the holdings behind it.
void TestCostAver::keysActInThePurchasesWindowOnly()
{
    // Any "Ambiguous shortcut" warning fails the test. Such a warning would mean a key is claimed
    // both by this window and by the main window behind it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
    WindowFixture f;
    TVantori1 &w =
        start(f, {QStringLiteral("100"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00",
                                                      "ABC|@|Purchase|@|2/10/2006|@|50|@|20.00|@|1,000.00"})});
    const QString mainPath = f.listsFolder() + QStringLiteral("/Main.Stk");
    const QByteArray listBefore = readBytes(mainPath);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    c->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), c);
    Rows holdings = rowsOf(w.grid());

    // Clipboard text in the tab-separated form the grid pastes: one line with type, date, quantity
    // and price.
    QGuiApplication::clipboard()->setText(QStringLiteral("Purchase\t3/1/2006\t10\t2.00\n"));
    QTest::keyClick(c->StringGrid1, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(c->StringGrid1, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+Plus and Ctrl+S pressed in the purchases grid leave the main grid's rows unchanged.
    QCOMPARE(rowsOf(w.grid()), holdings);

    // Alt+E opens this window's Edit menu; P pastes into its grid.
    c->StringGrid1->focusCell(0, 2);
    QTest::keyClick(c->StringGrid1, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    // The menu that pops up belongs to the purchases window, either as its descendant or as a menu
    // of its menu bar.
    QVERIFY(c->isAncestorOf(QApplication::activePopupWidget())
            || QApplication::activePopupWidget()->parentWidget() == c->menuBar());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The paste overwrites row 2's first four cells. The extension keeps row 2's earlier 1,000.00
    // (50 × 20.00) until Calculate.
    QCOMPARE(c->grid().rowTexts(2), QStringList({"Purchase", "3/1/2006", "10", "2.00", "1,000.00"}));
    QCOMPARE(rowsOf(w.grid()), holdings);

    // Copy and paste by their keys, within the purchases grid.
    c->StringGrid1->focusCell(2, 1);
    QTest::keyClick(c->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    // Copying one cell puts its text on the clipboard followed by a newline: row 1's quantity,
    // 100.
    QCOMPARE(QGuiApplication::clipboard()->text(), "100\n");
    c->StringGrid1->focusCell(2, 2);
    QTest::keyClick(c->StringGrid1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c->grid().cell(2, 2), "100");

    // F5 here does not start a quote retrieval for the main window's list, and the list stays
    // untouched in memory and on disk.
    QTest::keyClick(c->StringGrid1, Qt::Key_F5);
    QVERIFY(!w.quotes().retrieving());
    QCOMPARE(rowsOf(w.grid()), holdings);
    QCOMPARE(readBytes(mainPath), listBefore);
    QVERIFY(!w.listModified());
    QVERIFY(f.prompts.fileDialogs.isEmpty());
    QVERIFY(f.prompts.unexpected.isEmpty());
}

// Every way out of the window itself asks about unsaved rows: Save writes them and closes,
// Discard closes without writing, Cancel keeps the window open with the rows as typed.
void TestCostAver::saveQuestionCanKeepTheWindowOpen_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("choice"); // Prompts::SaveChoice

    // Three ways to close the window itself, each answered with Save, Discard and Cancel.
    for (const char *way : {"close button", "Esc", "Exit"}) {
        QTest::addRow("%s, Save", way) << QString::fromLatin1(way) << int(Prompts::SaveChoice::Save);
        QTest::addRow("%s, Discard", way) << QString::fromLatin1(way) << int(Prompts::SaveChoice::Discard);
        QTest::addRow("%s, Cancel", way) << QString::fromLatin1(way) << int(Prompts::SaveChoice::Cancel);
    }
}

void TestCostAver::saveQuestionCanKeepTheWindowOpen()
{
    QFETCH(QString, way);
    QFETCH(int, choice);
    const auto saveChoice = Prompts::SaveChoice(choice);

    WindowFixture f;
    // ABC's lot, 100 at 10.00, follows kOther. Adding 50 at 25.50 gives 150 shares costing
    // 2,275.00.
    const QByteArray ledger = kOther + "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n";
    TVantori1 &w = start(f, {QStringLiteral("100"), ledger});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    c->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), c);
    addRow(c, QStringLiteral("Purchase"), QDate(2006, 3, 15), QStringLiteral("50"), QStringLiteral("25.50"));
    const Rows typed = rowsOf(c->grid());

    f.prompts.saveChangesAnswers << saveChoice;
    // Cancel ends the close before the quantity question, so that answer is queued only for Save
    // and Discard.
    if (saveChoice != Prompts::SaveChoice::Cancel)
        f.prompts.questionAnswers << true; // the quantity the rows give
    if (way == QLatin1String("close button"))
        c->close();
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(c->StringGrid1, Qt::Key_Escape);
    else
        c->action(QStringLiteral("Exit1"))->trigger();

    QStringList asked;
    for (const auto &m : std::as_const(f.prompts.messages))
        asked << m.kind + QStringLiteral(": ") + m.text;
    const QString save =
        QStringLiteral("save changes: Do You want to Save the Dollar Cost Averaging For - ABC Industries?");
    const QString update =
        QStringLiteral("question: Do You want to Update the Stock List File Quantity - 100 with 150?");
    QVERIFY(f.prompts.unexpected.isEmpty());
    if (saveChoice == Prompts::SaveChoice::Cancel) {
        QCOMPARE(asked, QStringList{save});
        QVERIFY(c->isVisible());
        // Cancel keeps the unsaved state: the window is still marked modified and the ledger and
        // main grid are as before.
        QVERIFY(c->isWindowModified());
        QCOMPARE(rowsOf(c->grid()), typed);
        QCOMPARE(readBytes(ledgerPath(f)), ledger);
        QCOMPARE(w.grid().rowTexts(1).mid(2, 2), QStringList({"10.00", "100"}));

        // The row kept is still there to be saved the next time.
        f.prompts.saveChangesAnswers << Prompts::SaveChoice::Save;
        f.prompts.questionAnswers << true;
        QVERIFY(c->close());
        QCOMPARE(readBytes(ledgerPath(f)), ledger + "ABC|@|Purchase|@|3/15/2006|@|50|@|25.50|@|1,275.00\r\n");
        QCOMPARE(w.grid().cell(3, 1), "150");
        return;
    }
    QCOMPARE(asked, (QStringList{save, update}));
    QVERIFY(!c->isVisible());
    // Save appends the 50 at 25.50 line with its 1,275.00 extension. Discard leaves the file as it
    // was.
    QCOMPARE(readBytes(ledgerPath(f)), saveChoice == Prompts::SaveChoice::Save
                                           ? ledger + "ABC|@|Purchase|@|3/15/2006|@|50|@|25.50|@|1,275.00\r\n"
                                           : ledger);
    // A row not saved counts all the same, as it always has.
    QCOMPARE(w.grid().cell(3, 1), "150");
    // 2,275.00 over 150 shares is 15.1667, written rounded to three decimals.
    QCOMPARE(w.grid().cell(2, 1), "15.167"); // 2,275.00 for 150 shares
}

// Esc in a cell being edited takes the typing back and leaves the window open; the next Esc
// closes it.
void TestCostAver::escInACellEndsOnlyTheEdit()
{
    WindowFixture f;
    TVantori1 &w =
        start(f, {QStringLiteral("100"), kOther + "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n"});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    c->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), c);
    GridView *view = c->StringGrid1;
    // Model row 0 is the grid's row 1, because the grid counts its heading row as 0. Index (0, 2)
    // is the quantity cell that the test reads as cell (2, 1).
    const QModelIndex quantity = view->model()->index(0, 2);
    view->setCurrentIndex(quantity);
    // Opening the editor puts a QLineEdit on the cell. Typing 7 over the selection changes only
    // the editor, not the model.
    view->edit(quantity);
    auto *line = qobject_cast<QLineEdit *>(view->indexWidget(quantity));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("7"));
    QTest::keyClick(line, Qt::Key_Escape);
    // Esc in the editor closes it without committing. The window stays open and the cell still
    // reads 100.
    QTRY_VERIFY(!view->indexWidget(quantity));
    QVERIFY(c->isVisible());
    QCOMPARE(c->grid().cell(2, 1), "100");
    QVERIFY(f.prompts.messages.isEmpty());

    // With no editor open, Esc goes to the grid and closes the window. No row changed, so no
    // question is asked.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!c->isVisible());
    QVERIFY(f.prompts.messages.isEmpty()); // nothing changed, nothing to ask
    // Even with no question, closing writes the average cost back: 100 at 10.00 becomes "10" in
    // place of the list's "10.00". The quantity stays 100.
    QCOMPARE(w.grid().rowTexts(1).mid(2, 2), QStringList({"10", "100"}));
}

// Wherever the main window stands, the purchases window opens whole on the screen, title bar
// included; with room beside the main window it stands where it always has.
void TestCostAver::opensWholeOnTheScreen_data()
{
    QTest::addColumn<QRect>("main"); // the main window, from the top left of the screen's free part
    QTest::addColumn<bool>("room");  // the window fits where it has always stood

    // A null QRect stands for the main window filling the available area, with no room beside it.
    QTest::newRow("main window over the whole screen") << QRect() << false;
    QTest::newRow("main window at the right edge") << QRect(300, 100, 480, 400) << false;
    QTest::newRow("main window off to the left") << QRect(-700, 40, 900, 500) << false;
    QTest::newRow("room beside it") << QRect(0, 60, 600, 400) << true;
}

void TestCostAver::opensWholeOnTheScreen()
{
    QFETCH(QRect, main);
    QFETCH(bool, room);

    WindowFixture f;
    TVantori1 &w = start(f);
    QScreen *screen = w.screen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    // Offsets are taken from the top left of the available area, so the main window's rectangle is
    // the same on any screen layout.
    if (main.isNull())
        w.setGeometry(available);
    else
        w.setGeometry(main.translated(available.topLeft()));
    QTRY_VERIFY(w.isVisible());
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    QVERIFY(QTest::qWaitForWindowExposed(c));
    const QRect frame = c->frameGeometry();
    // The whole frame, title bar included, must lie inside the available area. The message prints
    // both rectangles when it does not.
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5,%6 %7x%8")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.x())
                                                       .arg(available.y())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    if (room) {
        // Within the main window's border: this platform reports it at one moment, not at another.
        const int border = w.frameGeometry().width() - w.width();
        // With room, the frame's left edge stands 495 pixels left of the main window's frame right
        // edge, and its top 10 pixels below the top of the available area.
        QVERIFY(qAbs(frame.left() - (w.frameGeometry().x() + w.frameGeometry().width() - 495)) <= border);
        QCOMPARE(frame.top(), available.top() + 10);
    }
}

// Where the frame goes on screens smaller than the designer's, a panel at their top, or
// beside another screen.
void TestCostAver::placedWholeOnASmallScreen_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");

    // The purchases frame's size, 568 by 500, is used in every row.
    const QSize frame(568, 500);
    // The main window's right edge is 900, and 900 − 495 gives x 405. Top is 0 + 10, and the frame
    // fits as it is.
    QTest::newRow("room beside") << QRect(0, 0, 900, 700) << frame << QRect(0, 0, 1280, 1024)
                                 << QRect(405, 10, 568, 500);
    // 1024 − 495 = 529 would overrun 1024 by 73, so x is pulled back to 1024 − 568 = 456. The top
    // is the panel's 24 plus 10, which is 34.
    QTest::newRow("panel at the top") << QRect(0, 24, 1024, 744) << frame << QRect(0, 24, 1024, 744)
                                      << QRect(456, 34, 568, 500);
    // x is pulled back to 640 − 568 = 72. The height is cut to the 480 available, and the top goes
    // to 0 so the frame still fits.
    QTest::newRow("lower than the window")
        << QRect(0, 0, 640, 480) << frame << QRect(0, 0, 640, 480) << QRect(72, 0, 568, 480);
    // The width is cut to the 500 available and x set to 0. Height 500 fits under the top offset
    // of 10.
    QTest::newRow("narrower than the window")
        << QRect(0, 0, 500, 600) << frame << QRect(0, 0, 500, 600) << QRect(0, 10, 500, 500);
    // -900 + 1000 − 495 = -395 lies off the screen, so x is clamped to the available left edge, 0.
    QTest::newRow("main window off to the left")
        << QRect(-900, 50, 1000, 700) << frame << QRect(0, 0, 1280, 1024) << QRect(0, 10, 568, 500);
    // 1300 + 800 − 495 = 1605, which lies on the second screen's available area. The top is that
    // area's 0 plus 10.
    QTest::newRow("second screen") << QRect(1300, 100, 800, 600) << frame << QRect(1280, 0, 1920, 1050)
                                   << QRect(1605, 10, 568, 500);
}

void TestCostAver::placedWholeOnASmallScreen()
{
    QFETCH(QRect, main);
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    // placeBeside is a pure function of the three rectangles, so these rows test it without any
    // window shown.
    QCOMPARE(TCostAve1::placeBeside(main, frame, available), placed);
}

void TestCostAver::rowWithoutSymbolHasNoPurchases()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    // The new list's row 1 has no symbol, and creating it leaves the list unmodified.
    w.action(QStringLiteral("TNewBtn"))->trigger();
    QVERIFY(!w.listModified());
    // Without a symbol no window opens. openPurchases returns null after one error, and the empty
    // row and the list's unmodified state survive the attempt.
    QCOMPARE(openPurchases(w, 1), nullptr);
    QCOMPARE(f.prompts.errorTexts(),
             QStringList{"Type the holding's symbol in row 1 before entering its purchases and sales."});
    QVERIFY(w.grid().rowTexts(1).join(QString()).isEmpty());
    QVERIFY(!w.listModified());
}

void TestCostAver::saleBeyondTheSharesHeldIsAsked_data()
{
    QTest::addColumn<bool>("closeAnyway");
    QTest::newRow("closed, holding left as it was") << true;
    QTest::newRow("kept open to mend") << false;
}

void TestCostAver::saleBeyondTheSharesHeldIsAsked()
{
    QFETCH(bool, closeAnyway);
    WindowFixture f;
    // Purchases of 20 and 5 make 25 shares. Sales of 20 and 10 make 30, so the second sale, in row
    // 4, is where the sales pass the shares held.
    TVantori1 &w = start(f, {QStringLiteral("25"), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|20|@|10.00|@|200.00",
                                                                "ABC|@|Purchase|@|2/10/2006|@|5|@|12.00|@|60.00",
                                                                "ABC|@|Sell|@|3/10/2006|@|-20|@|15.00|@|-300.00",
                                                                "ABC|@|Sell|@|4/10/2006|@|-10|@|15.00|@|-150.00"})});
    const QStringList before = w.grid().rowTexts(1);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    f.prompts.questionAnswers << closeAnyway;
    // The single question decides the close. Yes closes, no keeps the window open, and either way
    // ABC's row in the main grid is left exactly as it was.
    QCOMPARE(c->close(), closeAnyway);
    QCOMPARE(f.prompts.textsOf(QStringLiteral("question")),
             QStringList{"The sales of ABC come to 30 shares, more than the 25 purchased: the sale in row 4 "
                         "(-10.00 on 4/10/2006) goes beyond the shares held.\n\nClose all the same and leave "
                         "the quantity and the average cost of ABC in the stock list as they are?"});
    QCOMPARE(c->isVisible(), !closeAnyway);
    QCOMPARE(w.grid().rowTexts(1), before);
    QVERIFY(f.prompts.unexpected.isEmpty());
}

// Open on its own, without the main window, when the scheme turns dark: the tool bar, its
// buttons, the rows and their headings take the new colours.
void TestCostAver::followsASchemeChange()
{
    // Fresh globals with the default colours, so the dark scheme change below starts from a known
    // state.
    Globals() = TGlobals{};
    Settings::SetDefaultColors(Globals());
    ScriptedPrompts prompts;
    GridModel holdings(9, 2);
    holdings.setCell(0, 1, QStringLiteral("ABC")); // the symbol
    // A purchases window built on its own, from scripted prompts, a holdings model of 9 columns by
    // 2 rows with only ABC's symbol filled in, the globals, and a function returning an empty
    // QString.
    TCostAve1 c(prompts, holdings, Globals(), [] { return QString(); });
    // Shows the window for holdings row 1, ABC.
    c.showFor(1);
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // One added row with a quantity, so the grid has a cell to draw for the colour check.
    c.action(QStringLiteral("TAddBtn"))->trigger();
    c.grid().setCell(2, 1, QStringLiteral("100"));
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    // Captures the window's pixels after the switch to the dark scheme. differences() returns an
    // empty string when the region shows only the expected colours, with kAny accepting any colour
    // in that role.
    const SchemeChange::Shot shot(&c);
    using SchemeChange::kAny;
    QToolBar *bar = c.findChild<QToolBar *>(QStringLiteral("AdvToolBar1"));
    // The last 12 pixels of the tool bar, past its buttons, must show only the tool bar's gradient
    // colours.
    const QRect barEnd(bar->width() - 12, 0, 12, bar->height()); // past the last button
    QCOMPARE(SchemeChange::differences(shot.of(bar, barEnd), g.ToolbarColor, g.ToolbarColorTo), QString());
    auto *add = c.findChild<QToolButton *>(QStringLiteral("TAddBtn"));
    // The part of TAddBtn right of its icon, plus 6 pixels of margin, must show the button colours
    // and the button text colour.
    const QRect caption(add->iconSize().width() + 6, 0, add->width() - add->iconSize().width() - 6, add->height());
    QCOMPARE(SchemeChange::differences(shot.of(add, caption), g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor),
             QString());
    GridView *view = c.StringGrid1;
    // The quantity cell of the first record must show the grid colour and the grid text colour.
    QCOMPARE(SchemeChange::differences(shot.of(view->viewport(), view->visualRect(view->model()->index(0, 2))),
                                       g.GridColor, kAny, g.GridTextColor),
             QString());
    QHeaderView *header = view->horizontalHeader();
    // The first heading section is checked for the grid text colour only. Its background may be
    // any colour.
    const QRect heading(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QCOMPARE(SchemeChange::differences(shot.of(header, heading), kAny, kAny, g.GridTextColor), QString());
}

// Generates the main() that creates the application object and runs every slot of TestCostAver.
QTEST_MAIN(TestCostAver)
// A command-line import or price update holds the list: the window's save writes nothing
// beside it, says why and keeps the rows as typed; once it is done, the save goes through.
void TestCostAver::saveWaitsForAnotherWriterOfTheList()
{
    const QByteArray ledger = ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00"});
    WindowFixture f;
    TVantori1 &w = start(f, {QStringLiteral("100"), ledger});
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // Changes row 1's price to 12.00, column 3, so a save has something to write.
    c->grid().setCell(3, 1, QStringLiteral("12.00"));

    auto held = std::make_unique<ListLock>(f.listsFolder() + QStringLiteral("/Main.Stk"));
    // tryLock(0) takes the list's lock without waiting, standing in for another program writing
    // the list.
    QVERIFY(held->tryLock(0));
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    // The save finds the lock held and reports it once. Nothing is written, and the typed 12.00
    // stays in the window.
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().constFirst().endsWith(
                 QStringLiteral(". Nothing was saved; your rows stay in the window. Save again when it is done.")),
             qPrintable(f.prompts.errorTexts().constFirst()));
    QCOMPARE(readBytes(ledgerPath(f)), ledger);
    QVERIFY(c->isVisible());
    QCOMPARE(c->grid().cell(3, 1), QStringLiteral("12.00"));

    // Releasing the lock lets the same save command go through without raising a second error.
    held.reset();
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    // The saved record is recalculated: 100 × 12.00 gives the extension 1,200.00.
    QCOMPARE(readBytes(ledgerPath(f)), ledgerLines({"ABC|@|Purchase|@|1/10/2006|@|100|@|12.00|@|1,200.00"}));
    // The save leaves no lock file behind for the list.
    QVERIFY(!QFileInfo::exists(ListLock::lockPathOf(f.listsFolder() + QStringLiteral("/Main.Stk"))));
}

#include "tst_purchaseswindow.moc"
