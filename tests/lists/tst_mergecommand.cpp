// SPDX-License-Identifier: GPL-3.0-or-later
// Merge Stock Lists: another list's rows join the grid, and its ledger joins the ledger
// of the file the merged list is saved as, when it is saved.
#include "support/controls.h"
#include "support/files.h"
#include "support/windowfixture.h"
#include "costavg/holdingevents.h"

#include "costavg/purchaseswindow.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

namespace {
// Ledger records are fields joined by "|@|" and ended by CRLF; the last three numbers multiply out
// (20 x 2.00 = 40.00), and each ledger uses a different symbol, so the order of concatenated
// ledgers can be checked byte for byte.
const QByteArray kLedgerA = "AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00\r\n";
const QByteArray kLedgerB = "CCC|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00\r\n";
const QByteArray kLedgerO = "OOO|@|Purchase|@|1/3/2006|@|30|@|3.00|@|90.00\r\n";
// Stands for "no file": start() writes no ledger when given it, and fileOrNone() returns it for a
// missing path, so one QCOMPARE checks both the content and whether a file exists.
const QByteArray kNone = "<none>";
} // namespace

// Each test drives the main window through its actions and the fixture's queued prompt answers,
// then checks the grid, the caption and the bytes of the .Stk, .Sdt and .Sde files in the lists
// folder.
class TestMergeCommand : public QObject {
    Q_OBJECT

private slots:
    void commandsAreThere();
    void mergeIntoTheShownList_data();
    void mergeIntoTheShownList();
    void cancelChangesNothing();
    void mergeIntoAListOpenedWithOpen();
    void mergeIntoANewListWritesNoLedger();
    void unreadableTargetIsReported();
    void purchasesShowTheMergedRecords();
    void discardedMergeLeavesNoRecords();
    void saveUnderANewNameTakesTheHistory();
    void undoneMergeTakesItsRecordsAlong();
    void dividendsFeesAndSplitsComeAlong();

private:
    // A.Stk (AAA, BBB) shown at start-up, B.Stk (CCC) beside it; ledgers as given.
    TVantori1 &start(WindowFixture &f, const QByteArray &ledgerA, const QByteArray &ledgerB);
    // Absolute path inside the fixture's lists folder; the expected dialog file name, caption and
    // error text are all built from it.
    static QString path(WindowFixture &f, const char *name)
    {
        return f.listsFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    static QByteArray fileOrNone(const QString &p) { return QFileInfo::exists(p) ? readBytes(p) : kNone; }
};

// All files are written before startOn(), so the window finds them when it starts; each ledger
// shares its list's base name, with .Sdt in place of .Stk.
TVantori1 &TestMergeCommand::start(WindowFixture &f, const QByteArray &ledgerA, const QByteArray &ledgerB)
{
    WindowFixture::write(path(f, "A.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    WindowFixture::write(path(f, "B.Stk"), WindowFixture::holdings({"CCC"}));
    if (ledgerA != kNone)
        WindowFixture::write(path(f, "A.Sdt"), ledgerA);
    if (ledgerB != kNone)
        WindowFixture::write(path(f, "B.Sdt"), ledgerB);
    return f.startOn(QStringLiteral("A.Stk"));
}

void TestMergeCommand::commandsAreThere()
{
    WindowFixture f;
    TVantori1 &w = start(f, kNone, kNone);
    QAction *menu = w.action(QStringLiteral("MergeStockLists1"));
    QAction *button = w.action(QStringLiteral("TMergeBtn"));
    QVERIFY(menu->isEnabled());
    QVERIFY(button->isEnabled());
    // The tool button's tooltip repeats the menu shortcut as text, so both are checked.
    QCOMPARE(menu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QCOMPARE(button->toolTip(), "Merge Stock Lists (Ctrl+M)");
}

void TestMergeCommand::mergeIntoTheShownList_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("ledgerA");
    QTest::addColumn<QByteArray>("ledgerB");
    QTest::addColumn<QByteArray>("mergedA");

    // mergedA is A.Sdt after the save: A's records first, then B's; with neither ledger present,
    // no A.Sdt is created at all.
    QTest::newRow("both ledgers") << "TMergeBtn" << kLedgerA << kLedgerB << kLedgerA + kLedgerB;
    QTest::newRow("menu item") << "MergeStockLists1" << kLedgerA << kLedgerB << kLedgerA + kLedgerB;
    QTest::newRow("merged-in list has no ledger") << "TMergeBtn" << kLedgerA << kNone << kLedgerA;
    QTest::newRow("shown list has no ledger yet") << "TMergeBtn" << kNone << kLedgerB << kLedgerB;
    QTest::newRow("neither has one") << "TMergeBtn" << kNone << kNone << kNone;
}

void TestMergeCommand::mergeIntoTheShownList()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, ledgerA);
    QFETCH(QByteArray, ledgerB);
    QFETCH(QByteArray, mergedA);

    WindowFixture f;
    TVantori1 &w = start(f, ledgerA, ledgerB);
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
    // The fixture answers file dialogs in queue order; this entry is taken by the merge dialog.
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(command)->trigger();

    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB", "CCC"}));
    // The merged rows are in no file yet: the list is marked unsaved, and stays A.
    QCOMPARE(w.caption(), "Vantori - " + path(f, "A.Stk") + "*");
    // Exactly one dialog, opening in the lists folder with the shown list's path filled in.
    QCOMPARE(f.prompts.fileDialogs.size(), 1);
    QCOMPARE(f.prompts.fileDialogs[0].caption, "Merge Stock List");
    QCOMPARE(f.prompts.fileDialogs[0].folder, f.listsFolder());
    QCOMPARE(f.prompts.fileDialogs[0].fileName, path(f, "A.Stk"));
    // No ledger changes before the list is saved.
    QCOMPARE(fileOrNone(path(f, "A.Sdt")), ledgerA);
    QCOMPARE(fileOrNone(path(f, "B.Sdt")), ledgerB);
    // The merge has finished, so the window has left merge mode even though the list is unsaved.
    QVERIFY(!w.MergeMode);

    // Save writes A over its own file, asking nothing; A's ledger then holds B's records too.
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // Still one dialog: saving a list that has a path writes over that file without asking for a
    // name.
    QCOMPARE(f.prompts.fileDialogs.size(), 1);
    const QList<QByteArray> saved = readBytes(path(f, "A.Stk")).split('\n');
    // Splitting three CRLF-ended lines on '\n' leaves a fourth, empty piece after the last ending.
    QCOMPARE(saved.size(), 4); // three lines, each ended
    QVERIFY(saved[2].startsWith("CCC|@|CCC Corp|@|"));
    QCOMPARE(fileOrNone(path(f, "A.Sdt")), mergedA);
    QCOMPARE(fileOrNone(path(f, "B.Sdt")), ledgerB);
    QCOMPARE(readBytes(path(f, "B.Stk")), WindowFixture::holdings({"CCC"}));
    QVERIFY(!QFileInfo::exists(path(f, "Sdt")));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestMergeCommand::cancelChangesNothing()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    const QString caption = w.caption();
    // An empty answer cancels the merge dialog; the grid, caption and both ledgers must stay as
    // they were.
    f.prompts.openAnswers << QString();
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
    QCOMPARE(w.caption(), caption);
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
    QCOMPARE(readBytes(path(f, "B.Sdt")), kLedgerB);
    QVERIFY(!w.MergeMode);

    // The next Open replaces the rows again.
    f.prompts.openAnswers << path(f, "B.Stk");
    // A plain Open after the cancelled merge replaces the rows, so no merge state is left over
    // from the cancel.
    w.action(QStringLiteral("TOpenBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"CCC"}));
}

void TestMergeCommand::mergeIntoAListOpenedWithOpen()
{
    WindowFixture f;
    WindowFixture::write(path(f, "O.Stk"), WindowFixture::holdings({"OOO"}));
    WindowFixture::write(path(f, "O.Sdt"), kLedgerO);
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    // Two answers queued at once: Open takes O.Stk, then Merge takes B.Stk.
    f.prompts.openAnswers << path(f, "O.Stk") << path(f, "B.Stk");
    w.action(QStringLiteral("TOpenBtn"))->trigger();
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"OOO", "CCC"}));
    f.prompts.saveAnswers << path(f, "O.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // The grid showed O: its ledger gets B's records, A's stays as it was.
    QCOMPARE(readBytes(path(f, "O.Sdt")), kLedgerO + kLedgerB);
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
}

void TestMergeCommand::mergeIntoANewListWritesNoLedger()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    w.action(QStringLiteral("TNewBtn"))->trigger();
    w.grid().setCell(0, 1, QStringLiteral("NEW"));
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"NEW", "CCC"}));
    // Nothing is written by the merge itself: the folder still holds only the four starting files.
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList({"A.Sdt", "A.Stk", "B.Sdt", "B.Stk"}));
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
    QVERIFY(f.prompts.messages.isEmpty());

    // Saved, the new list has the merged records as its history.
    QCOMPARE(w.CurrentListPath, QString());
    f.prompts.saveAnswers << path(f, "N.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // The new list had no ledger, so N.Sdt holds only B's records.
    QCOMPARE(fileOrNone(path(f, "N.Sdt")), kLedgerB);
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
}

void TestMergeCommand::unreadableTargetIsReported()
{
    WindowFixture f;
    // A folder named A.Sdt cannot be read as the target ledger, so the save has to report that
    // path, and B's ledger stays untouched.
    QVERIFY(QDir(f.listsFolder()).mkdir(QStringLiteral("A.Sdt")));
    TVantori1 &w = start(f, kNone, kLedgerB);
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB", "CCC"}));
    f.prompts.saveAnswers << path(f, "A.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts()[0].startsWith(
                 QStringLiteral("The purchases and sales of the merged list were not added: Cannot read \"%1\"")
                     .arg(path(f, "A.Sdt"))),
             qPrintable(f.prompts.errorTexts()[0]));
    QCOMPARE(readBytes(path(f, "B.Sdt")), kLedgerB);
}

void TestMergeCommand::purchasesShowTheMergedRecords()
{
    // B's ledger also holds records of AAA: after the merge they are AAA's second run.
    WindowFixture f;
    // A's ledger already holds the CCC purchase; B's holds only a sale of AAA, which the save adds
    // to A.Sdt after A's own records.
    TVantori1 &w = start(f, kLedgerA + kLedgerB, "AAA|@|Sell|@|2/1/2006|@|-4|@|2.00|@|-8.00\r\n");
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    f.prompts.saveAnswers << path(f, "A.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();

    // Selecting the cell puts a holder widget in it; its push button opens the cost-average window
    // for that row's holding.
    clickCell(w.StringGrid1, 2, 1);
    QWidget *holder = w.StringGrid1->indexWidget(w.StringGrid1->model()->index(0, 2));
    QVERIFY(holder);
    QTest::mouseClick(holder->findChild<QPushButton *>(), Qt::LeftButton);
    TCostAve1 *c = w.costAverage().costAverageWindow();
    QVERIFY(c && c->isVisible());
    QCOMPARE(c->ledgerPath(), path(f, "A.Sdt"));
    // The sale merged from B shows up in the row at index 2, read from A.Sdt.
    QCOMPARE(c->grid().rowCount(), 3);
    QCOMPARE(c->grid().rowTexts(2), QStringList({"Sell", "2/1/2006", "-4", "2.00", "-8.00"}));
}

void TestMergeCommand::discardedMergeLeavesNoRecords()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    // The first merge is thrown away and the second kept; B's records must still reach A.Sdt only
    // once, so discarded pending records do not pile up.
    for (int round = 0; round < 2; ++round) {
        f.prompts.openAnswers << path(f, "B.Stk");
        w.action(QStringLiteral("TMergeBtn"))->trigger();
        QCOMPARE(f.symbols(), QStringList({"AAA", "BBB", "CCC"}));
        if (round == 0) {
            // Discarded: A is opened again from the tree without saving.
            w.TreeView1->setCurrentItem(w.library().findListItem(QStringLiteral("a.stk")));
            // Reopening A with unsaved rows asks whether to save; this answer throws the merged
            // rows away.
            f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
            w.TreeView1DblClick();
            QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
            QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
        }
    }
    const int dialogs = f.prompts.fileDialogs.size();
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // The file dialog count is unchanged, so this save went to A's own path without a prompt.
    QCOMPARE(f.prompts.fileDialogs.size(), dialogs); // A is saved over its own file
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA + kLedgerB);
    QCOMPARE(readBytes(path(f, "B.Sdt")), kLedgerB);
    // A second save adds nothing.
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // The records waiting to be added are used up by the first save; saving again must not append
    // them a second time.
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA + kLedgerB);
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

void TestMergeCommand::saveUnderANewNameTakesTheHistory()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    f.prompts.saveAnswers << path(f, "C.Stk");
    // Save As writes A's and B's records into C.Sdt, while A.Sdt and B.Sdt stay as they were.
    w.action(QStringLiteral("SaveAs1"))->trigger();
    QCOMPARE(fileOrNone(path(f, "C.Sdt")), kLedgerA + kLedgerB);
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);
    QCOMPARE(readBytes(path(f, "B.Sdt")), kLedgerB);
    QCOMPARE(readBytes(path(f, "B.Stk")), WindowFixture::holdings({"CCC"}));
}

void TestMergeCommand::undoneMergeTakesItsRecordsAlong()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLedgerA, kLedgerB);
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    QAction *undo = w.action(QStringLiteral("Undo1"));
    QVERIFY(undo);
    // Undone before the save, the merge takes its pending records with it, so the next save leaves
    // A.Sdt as it was.
    undo->trigger();
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA);

    // Made again, the merged rows bring their records back to wait for the next save.
    w.action(QStringLiteral("Redo1"))->trigger();
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB", "CCC"}));
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA + kLedgerB);
    // Taken back after that save, they are in the ledger for good: a save is not undone.
    undo->trigger();
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(readBytes(path(f, "A.Sdt")), kLedgerA + kLedgerB);
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

void TestMergeCommand::dividendsFeesAndSplitsComeAlong()
{
    WindowFixture f;
    // Builds one event in June 2024 on the given day; ratioNew is 2 only for the split, 1 for the
    // others.
    const auto event = [](const char *symbol, HoldingEvents::Kind kind, int day, double amount, double ratioNew) {
        HoldingEvents::Event e;
        e.symbol = QLatin1String(symbol);
        e.kind = kind;
        e.date = QDate(2024, 6, day);
        e.amount = amount;
        e.ratioNew = ratioNew;
        return e;
    };
    const QList<HoldingEvents::Event> eventsA{event("AAA", HoldingEvents::Kind::Dividend, 3, 40, 1)};
    const QList<HoldingEvents::Event> eventsB{event("CCC", HoldingEvents::Kind::Split, 3, 0, 2),
                                              event("CCC", HoldingEvents::Kind::Fee, 4, 5, 1)};
    // Event files (.Sde) are written through HoldingEvents before start-up, beside the ledgers, so
    // the window finds them when it starts.
    QVERIFY(HoldingEvents::Write(path(f, "A.Sde"), eventsA));
    QVERIFY(HoldingEvents::Write(path(f, "B.Sde"), eventsB));
    // Kept so the end of the test can show that the merged-in list's event file is never
    // rewritten.
    const QByteArray bytesB = readBytes(path(f, "B.Sde"));
    TVantori1 &w = start(f, kLedgerA, kLedgerB);

    // A merge taken back before the save takes its events along.
    f.prompts.openAnswers << path(f, "B.Stk");
    w.action(QStringLiteral("TMergeBtn"))->trigger();
    w.action(QStringLiteral("Undo1"))->trigger();
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QList<HoldingEvents::Event> saved;
    QVERIFY(HoldingEvents::Read(path(f, "A.Sde"), &saved));
    QCOMPARE(saved, eventsA);

    // Made again and saved, the list has both lists' events, once however often it is saved.
    w.action(QStringLiteral("Redo1"))->trigger();
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // Two saves in a row: the events must still come out once, A's followed by B's.
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
    QVERIFY(HoldingEvents::Read(path(f, "A.Sde"), &saved));
    QCOMPARE(saved, eventsA + eventsB);
    QCOMPARE(readBytes(path(f, "B.Sde")), bytesB);

    // Saved under a new name, the list takes its events along.
    f.prompts.saveAnswers << path(f, "C.Stk");
    // Save As carries the combined events into C.Sde as well.
    w.action(QStringLiteral("SaveAs1"))->trigger();
    QVERIFY(HoldingEvents::Read(path(f, "C.Sde"), &saved));
    QCOMPARE(saved, eventsA + eventsB);
}

// TestMergeCommand is declared with Q_OBJECT inside this .cpp, so the generated moc file has to be
// included here.
QTEST_MAIN(TestMergeCommand)
#include "tst_mergecommand.moc"
