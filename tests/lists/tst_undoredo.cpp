// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo in the main window: every change to the holdings grid is a step that gives
// the grid back exactly, named in the Edit menu, and the unsaved mark follows the saved step.
#include "costavg/purchaseswindow.h"
#include "quotes/quoteretrieval.h"
#include "quotes/quoteserver.h"
#include "support/controls.h"
#include "support/purchasesbutton.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

using Command = std::function<void(WindowFixture &, TVantori1 &)>;

// The shown grid as a user sees it: every cell's text and colours, the rows and the current cell.
QString gridState(const GridModel &grid)
{
    // The first line records the row count and the current cell as column then row, so a command
    // that only moves the cursor still changes the state.
    QString out =
        QStringLiteral("%1 rows, current %2,%3\n").arg(grid.rowCount()).arg(grid.currentCol()).arg(grid.currentRow());
    // Rows start at 1, where the first holding sits (rowTexts(1) is ABC's row), so row 0 never
    // enters the comparison.
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.colCount(); ++col) {
            const GridModel::Cell c = grid.cellData(col, row);
            // Each cell adds its text and three colours, so a step that only recolours cells, such
            // as gain and loss shading, still shows up as a different state.
            out += QStringLiteral("%1 [%2 %3 %4]|").arg(c.text).arg(c.color).arg(c.colorTo).arg(c.fontColor);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// Runs the command of the menu item `name`; false when there is none or it is disabled.
[[nodiscard]] bool run(TVantori1 &w, const char *name)
{
    QAction *a = w.action(QString::fromLatin1(name));
    // Returning false instead of ignoring a missing or disabled item lets callers wrap this in
    // QVERIFY, so an Undo that is not offered fails the test.
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

// A missing action counts as disabled.
bool enabled(TVantori1 &w, const char *name)
{
    QAction *a = w.action(QString::fromLatin1(name));
    return a && a->isEnabled();
}

QString itemText(TVantori1 &w, const char *name)
{
    QAction *a = w.action(QString::fromLatin1(name));
    // Ampersands are removed so mnemonic markers do not affect comparisons: "&Undo Paste" compares
    // as "Undo Paste". A missing action yields "(no Undo1)", which fails any comparison with a
    // readable value.
    return a ? a->text().remove(QLatin1Char('&')) : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// Three holdings fill rows 1 to 3: ABC, XYZ and QRS. The tests read quantity from column 3 and
// price from column 4. The sixth field is quantity times price: for example, 100 × 27.10 =
// 2,710.00 and 1,000 × 11.75 = 11,750.00.
const QByteArray kMain = WindowFixture::crlf(QList<QByteArray>{
    WindowFixture::line({"ABC", "ABC Industries", "10.00", "100", "27.10", "2,710.00", "2,550.00"}),
    WindowFixture::line({"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"}),
    WindowFixture::line({"QRS", "QRS Partners", "5.00", "40", "6.00", "240.00", "200.00"})});

} // namespace

class TestUndoRedo : public QObject {
    Q_OBJECT

private slots:
    // A US English locale makes numbers format with comma grouping and a dot, matching kMain and
    // every expected string such as "2,710.00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void undoGivesBackTheGrid_data();
    void undoGivesBackTheGrid();
    void retrievalIsOneStep();
    void purchasesWriteBackIsOneStep();
    void savedStepClearsTheMark();
    void openingAnotherListForgetsTheSteps_data();
    void openingAnotherListForgetsTheSteps();
    void keysInTheGrid_data();
    void keysInTheGrid();
    void undoInACellBeingEdited();
    void menusOfferUndoAndRedo();

private:
    // Writes the three-holding list, opens the window on it and waits for it to become active. Key
    // clicks and focus checks need an active window. A failure only warns, so the checks that
    // follow report what went wrong.
    static TVantori1 &start(WindowFixture &f)
    {
        f.writeList(QStringLiteral("Main.Stk"), kMain);
        TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the main window did not become active");
        return w;
    }
};

void TestUndoRedo::undoGivesBackTheGrid_data()
{
    // The x coordinate is the column and y is the row, as passed to clickCell. A null point means
    // no click, and QPoint(0,0) is also null, so cell 0,0 cannot be chosen here.
    QTest::addColumn<QPoint>("cell"); // clicked before the command, when valid
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("step"); // as Undo and Redo name it

    // Two clipboard lines pasted at column 0 of row 3 (QRS). The second line is shorter than the
    // first.
    QTest::newRow("paste") << QPoint(0, 3) << Command([](WindowFixture &, TVantori1 &w) {
        QGuiApplication::clipboard()->setText(QStringLiteral("NEW\tNew Co\t1.00\t5\t2.00\nOLD\tOld Co\n"));
        QVERIFY(run(w, "Paste1"));
    }) << "Paste";
    // Row 2 holds XYZ.
    QTest::newRow("delete row") << QPoint(1, 2)
                                << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "DeleteRow1")); })
                                << "Delete Row";
    QTest::newRow("cut") << QPoint(3, 1) << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "Cut1")); })
                         << "Cut";
    QTest::newRow("clear") << QPoint(4, 2) << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "Clear1")); })
                           << "Clear";
    QTest::newRow("add row") << QPoint() << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "AddRow1")); })
                             << "Add Row";
    QTest::newRow("move down") << QPoint(0, 1)
                               << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "MoveDown1")); })
                               << "Move Down";
    // The second list is written to the program folder and its path is queued as the answer to the
    // next open prompt, which the merge command consumes.
    QTest::newRow("merge") << QPoint() << Command([](WindowFixture &f, TVantori1 &w) {
        const QString other = f.programFolder() + QStringLiteral("/Other.Stk");
        WindowFixture::write(other, WindowFixture::holdings({"MMM", "NNN"}));
        f.prompts.openAnswers << other;
        QVERIFY(run(w, "MergeStockLists1"));
    }) << "Merge";
    QTest::newRow("recalculation against cost")
        << QPoint() << Command([](WindowFixture &, TVantori1 &w) { QVERIFY(run(w, "RecalculateCost1")); })
        << "Recalculate";
    // F2 opens the cell editor, and selecting all makes the typed 2000 replace XYZ's quantity
    // rather than add to it.
    QTest::newRow("typing") << QPoint(3, 2) << Command([](WindowFixture &, TVantori1 &w) {
        QTest::keyClick(w.StringGrid1, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2000"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(w.grid().cell(3, 2), QStringLiteral("2000")); // entered a moment later
    }) << "Typing";
}

// Each row clicks its cell, records the grid, runs the command, then checks one Undo restores
// grid, totals and caption, and one Redo restores the changed state.
void TestUndoRedo::undoGivesBackTheGrid()
{
    QFETCH(QPoint, cell);
    QFETCH(Command, command);
    QFETCH(QString, step);

    WindowFixture f;
    TVantori1 &w = start(f);
    const QString caption = w.caption();
    const QString totalBefore = w.Label1->text();
    // The click happens before the "before" snapshot, so the selection change it causes is not
    // counted as the command's effect.
    if (!cell.isNull())
        clickCell(w.StringGrid1, cell.x(), cell.y());
    const QString before = gridState(w.grid());
    command(f, w);
    // A QVERIFY inside the command lambda only returns from the lambda, so the test must check for
    // failure here and stop itself.
    if (QTest::currentTestFailed())
        return;
    const QString after = gridState(w.grid());
    w.ShowTotals(); // what the totals come to a moment later
    const QString totalAfter = w.Label1->text();
    QVERIFY(after != before);
    // The unsaved mark is a '*' appended to the caption.
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));
    QCOMPARE(itemText(w, "Undo1"), QStringLiteral("Undo ") + step);

    QVERIFY(run(w, "Undo1"));
    QCOMPARE(gridState(w.grid()), before);
    QCOMPARE(w.Label1->text(), totalBefore);
    QCOMPARE(w.caption(), caption); // back where the file stands
    QCOMPARE(itemText(w, "Redo1"), QStringLiteral("Redo ") + step);
    // The command made the only step, so after undoing it nothing is left to undo.
    QVERIFY(!enabled(w, "Undo1"));

    QVERIFY(run(w, "Redo1"));
    QCOMPARE(gridState(w.grid()), after);
    QCOMPARE(w.Label1->text(), totalAfter);
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));
    // No error message was shown during the command, the Undo or the Redo.
    QVERIFY(f.prompts.errorTexts().isEmpty());
}

// All three prices come back from a local quote server, and QRS's answer is delayed so the prices
// arrive apart. They must still form a single undo step.
void TestUndoRedo::retrievalIsOneStep()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer(QStringLiteral("ABC"), page(quotePage("30.00")));
    server.setAnswer(QStringLiteral("XYZ"), page(quotePage("11.00")));
    server.setAnswer(QStringLiteral("QRS"), delayed("6.50", 100));
    WindowFixture f;
    TVantori1 &w = start(f);
    // The global quote service is pointed at the local server only after the window has started.
    Globals().QuoteService = server.service();
    const QString before = gridState(w.grid());
    const QString total = w.Label1->text();
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    QVERIFY(run(w, "GetQuotes1"));
    // Waits up to 20 seconds for retrieval to finish.
    QVERIFY(finished.wait(20000));
    const QString after = gridState(w.grid());
    QCOMPARE(w.grid().cell(4, 3), QStringLiteral("6.50"));
    // ABC's new 30.00 lies above its 10.00 in column 2, and XYZ's 11.00 below its 12.00.
    QVERIFY(w.grid().cellColor(7, 1) != w.grid().cellColor(7, 2)); // a gain and a loss
    QCOMPARE(itemText(w, "Undo1"), QStringLiteral("Undo Get Quotes"));

    QVERIFY(run(w, "Undo1"));
    QCOMPARE(gridState(w.grid()), before);
    QCOMPARE(w.Label1->text(), total);
    QVERIFY(!enabled(w, "Undo1")); // three prices, one step
    QVERIFY(run(w, "Redo1"));
    QCOMPARE(gridState(w.grid()), after);
}

// A Purchases window edited and closed writes quantity and cost back to the grid as one undo step,
// and undo does not touch the ledger file.
void TestUndoRedo::purchasesWriteBackIsOneStep()
{
    WindowFixture f;
    const QByteArray ledger = "ABC|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n"
                              "ABC|@|Purchase|@|2/10/2006|@|100|@|20.00|@|2,000.00\r\n";
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Main.Sdt"), ledger);
    TVantori1 &w = start(f);
    // Opens the Purchases window for row 1 (ABC), which reads its two purchases from Main.Sdt.
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    const QString opened = gridState(w.grid()); // the click's own looks are no step
    f.prompts.questionAnswers << true;          // update the quantity
    // Closing the Purchases window triggers the write-back, answered by the queued question above.
    QVERIFY(c->close());
    // The quantity becomes 100 + 100 = 200.
    QCOMPARE(w.grid().cell(3, 1), QStringLiteral("200"));
    // The cost becomes (1,000.00 + 2,000.00) / 200 = 15.
    QCOMPARE(w.grid().cell(2, 1), QStringLiteral("15"));
    const QString after = gridState(w.grid());
    QCOMPARE(itemText(w, "Undo1"), QStringLiteral("Undo Purchases"));

    QVERIFY(run(w, "Undo1"));
    QCOMPARE(gridState(w.grid()), opened);
    // The expected row is the grid as shown after opening, whose seventh field reads 2,710.00
    // rather than the file's 2,550.00.
    QCOMPARE(w.grid().rowTexts(1),
             QStringList({"ABC", "ABC Industries", "10.00", "100", "27.10", "2,710.00", "2,710.00", "", "0.00"}));
    // The ledger is the Purchases window's own file: undo leaves it as it was written.
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Main.Sdt")), ledger);
    QVERIFY(run(w, "Redo1"));
    QCOMPARE(gridState(w.grid()), after);
}

// The mark follows whichever step was last saved, including when Undo goes back past the save or
// Redo returns to it.
void TestUndoRedo::savedStepClearsTheMark()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    const QString caption = w.caption();
    const QString path = f.listsFolder() + QStringLiteral("/Main.Stk");
    clickCell(w.StringGrid1, 1, 1);
    const QString opened = gridState(w.grid());
    QGuiApplication::clipboard()->setText(QStringLiteral("Renamed\n"));
    // Pastes "Renamed" over ABC's name in cell 1,1.
    QVERIFY(run(w, "Paste1"));
    // This command saves the list, as the cleared mark and the file contents checked next show.
    QVERIFY(run(w, "AddStocksorFundstoAccount1"));
    QCOMPARE(w.caption(), caption);
    const QString saved = gridState(w.grid());
    const QByteArray savedFile = WindowFixture::read(path);
    QVERIFY(savedFile.startsWith("ABC|@|Renamed|@|"));

    clickCell(w.StringGrid1, 0, 3);
    const QString savedThere = gridState(w.grid());
    QVERIFY(run(w, "DeleteRow1"));
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));
    QVERIFY(run(w, "Undo1"));
    // Undoing the only step after the save returns to the saved state, so the mark goes.
    QCOMPARE(w.caption(), caption);
    QCOMPARE(gridState(w.grid()), savedThere);
    QVERIFY(run(w, "Redo1"));
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));

    // Back past the save: the grid as opened, which the file no longer holds.
    QVERIFY(run(w, "Undo1"));
    // The second Undo takes back the paste, which came before the save, so the grid no longer
    // matches the file and the mark comes back.
    QVERIFY(run(w, "Undo1"));
    QCOMPARE(itemText(w, "Redo1"), QStringLiteral("Redo Paste"));
    QCOMPARE(gridState(w.grid()), opened);
    QCOMPARE(w.caption(), caption + QLatin1Char('*'));
    QVERIFY(run(w, "Redo1"));
    QCOMPARE(gridState(w.grid()), saved);
    QCOMPARE(w.caption(), caption);
    // Files are not taken back.
    QCOMPARE(WindowFixture::read(path), savedFile);
}

void TestUndoRedo::openingAnotherListForgetsTheSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("open") << "OpenStockList1";
    QTest::newRow("new") << "CreateNewStockList1";
}

// After opening or creating another list, the earlier Delete Row can no longer be undone, from
// either the menu or Ctrl+Z.
void TestUndoRedo::openingAnotherListForgetsTheSteps()
{
    QFETCH(QString, command);
    WindowFixture f;
    f.writeList(QStringLiteral("Other.Stk"), WindowFixture::holdings({"OOO"}));
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 0, 2);
    QVERIFY(run(w, "DeleteRow1"));
    // The deletion left unsaved changes, so the prompt to save them is answered with Discard.
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;
    // A path is queued for the open prompt, should the command ask for one.
    f.prompts.openAnswers << f.listsFolder() + QStringLiteral("/Other.Stk");
    QVERIFY(run(w, command.toLatin1().constData()));
    const QString shown = gridState(w.grid());

    QVERIFY(!enabled(w, "Undo1"));
    // With nothing to undo, the item carries no step name.
    QCOMPARE(itemText(w, "Undo1"), QStringLiteral("Undo"));
    QTest::keyClick(w.StringGrid1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(gridState(w.grid()), shown);
    QVERIFY(!w.caption().endsWith(QLatin1Char('*')));
}

void TestUndoRedo::keysInTheGrid_data()
{
    QTest::addColumn<QKeySequence>("redoKey");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void TestUndoRedo::keysInTheGrid()
{
    QFETCH(QKeySequence, redoKey);
    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 0, 2);
    const QString before = gridState(w.grid());
    // Ctrl+Minus deletes the current row, row 2 (XYZ), as the symbol check shows.
    QTest::keySequence(w.StringGrid1, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    const QString after = gridState(w.grid());
    QCOMPARE(f.symbols(), QStringList({"ABC", "QRS"}));
    // Focus must stay on the grid so the following key sequences reach it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.StringGrid1));

    QTest::keySequence(w.StringGrid1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(gridState(w.grid()), before);
    QTest::keySequence(w.StringGrid1, redoKey);
    QCOMPARE(gridState(w.grid()), after);
}

void TestUndoRedo::undoInACellBeingEdited()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 0, 3);
    QVERIFY(run(w, "DeleteRow1"));
    clickCell(w.StringGrid1, 1, 1);
    const QString deleted = gridState(w.grid());
    QTest::keyClick(w.StringGrid1, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" Ltd"));
    QCOMPARE(editor->text(), QStringLiteral("ABC Industries Ltd"));

    // The first Ctrl+Z takes back the typing in the cell; the grid is untouched.
    QTest::keySequence(editor, QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The editor's own undo removes " Ltd", and the grid and focus are unchanged.
    QCOMPARE(editor->text(), QStringLiteral("ABC Industries"));
    QCOMPARE(gridState(w.grid()), deleted);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));

    // With nothing typed left to take back, Ctrl+Z undoes the last step of the grid.
    QTest::keySequence(editor, QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The second Ctrl+Z reaches the grid and restores the deleted QRS row in its place.
    QCOMPARE(f.symbols(), QStringList({"ABC", "XYZ", "QRS"}));
    // The uncommitted " Ltd" never reached the grid.
    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("ABC Industries"));
    QCOMPARE(itemText(w, "Redo1"), QStringLiteral("Redo Delete Row"));
}

void TestUndoRedo::menusOfferUndoAndRedo()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    // Two moves of ABC followed by one Undo leave a step to undo and a step to redo, both named
    // Move Down.
    clickCell(w.StringGrid1, 0, 1);
    QVERIFY(run(w, "MoveDown1"));
    QVERIFY(run(w, "MoveDown1"));
    QVERIFY(run(w, "Undo1"));
    for (QMenu *menu :
         {w.menuBar()->actions().at(1)->menu(), w.StringGrid1->findChild<QMenu *>(QStringLiteral("GridMenu"))}) {
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text().remove(QLatin1Char('&'));
        QCOMPARE(texts.mid(0, 2), QStringList({"Undo Move Down", "Redo Move Down"}));
    }
    // The tooltip adds the shortcut to the step name.
    QCOMPARE(w.action(QStringLiteral("Undo1"))->toolTip(), QStringLiteral("Undo Move Down (Ctrl+Z)"));
}

// QTEST_MAIN creates the application object that the widgets and clipboard need, then runs every
// private slot in order.
QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
