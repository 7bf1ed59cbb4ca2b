// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard: menu items and keys of the commands, Return in the
// tree, and Tab out of the grid.
#include "support/controls.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

// Starts the main window on A.Stk, with B.Stk beside it, and works it from the keyboard. It checks
// each command's menu, text, shortcut, tool tip and tool button, and that no shortcut is bound
// twice. It checks that the row commands' keys change the list and the current row, that Return or
// Enter opens a list node in the tree, and where Tab and Shift+Tab leave the grid. It also checks
// that main-window keys do nothing while another of its windows is active. Each test begins with
// start and reads results back through f.symbols(), f.prompts and w.grid().
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void everyCommandHasAMenuItemAndAKey_data();
    void everyCommandHasAMenuItemAndAKey();
    void noKeyIsTakenTwice();
    void keysRunTheRowCommands_data();
    void keysRunTheRowCommands();
    void returnInTheTreeOpensTheList_data();
    void returnInTheTreeOpensTheList();
    void tabLeavesTheGridAtItsEnds_data();
    void tabLeavesTheGridAtItsEnds();
    void otherWindowsKeepTheMainWindowsKeys_data();
    void otherWindowsKeepTheMainWindowsKeys();

private:
    // Lists A.Stk (AAA, BBB, CCC) and B.Stk (XXX), A.Stk shown; the window is active.
    static TVantori1 &start(WindowFixture &f);
    // The top-level menu whose title, with & removed, equals title, or null.
    static QMenu *menuTitled(TVantori1 &w, const QString &title);
};

TVantori1 &TestKeyboard::start(WindowFixture &f)
{
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA", "BBB", "CCC"}));
    f.writeList(QStringLiteral("B.Stk"), WindowFixture::holdings({"XXX"}));
    TVantori1 &w = f.startOn(QStringLiteral("A.Stk"));
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("the main window did not become active");
    return w;
}

QMenu *TestKeyboard::menuTitled(TVantori1 &w, const QString &title)
{
    for (QAction *a : w.menuBar()->actions())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == title)
            return a->menu();
    return nullptr;
}

void TestKeyboard::everyCommandHasAMenuItemAndAKey_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("button"); // its tool bar button, if it has one
    QTest::addColumn<QString>("hint");   // that button's hint

    QTest::newRow("Open") << "File"
                          << "OpenStockList1"
                          << "Open Stock List"
                          << "Ctrl+O"
                          << "TOpenBtn"
                          << "Open Stock List";
    QTest::newRow("Save") << "File"
                          << "AddStocksorFundstoAccount1"
                          << "Save Stock List"
                          << "Ctrl+S"
                          << "TSaveBtn"
                          << "Save Stock List";
    QTest::newRow("Save As") << "File"
                             << "SaveAs1"
                             << "Save Stock List As..."
                             << "Ctrl+Shift+S"
                             << ""
                             << "";
    QTest::newRow("Undo") << "Edit"
                          << "Undo1"
                          << "Undo"
                          << "Ctrl+Z"
                          << ""
                          << "";
    QTest::newRow("Redo") << "Edit"
                          << "Redo1"
                          << "Redo"
                          << "Ctrl+Shift+Z"
                          << ""
                          << "";
    QTest::newRow("New") << "File"
                         << "CreateNewStockList1"
                         << "Create New Stock List"
                         << "Ctrl+N"
                         << "TNewBtn"
                         << "Create New Stock List";
    QTest::newRow("Clear") << "Edit"
                           << "Clear1"
                           << "Clear"
                           << "Del"
                           << ""
                           << "";
    QTest::newRow("Add Row") << "Edit"
                             << "AddRow1"
                             << "Add Row"
                             << "Ctrl++"
                             << "TAddBtn"
                             << "Add Row to Grid";
    QTest::newRow("Delete Row") << "Edit"
                                << "DeleteRow1"
                                << "Delete Row"
                                << "Ctrl+-"
                                << "TDeleteBtn"
                                << "Delete Row From Grid";
    QTest::newRow("Move Up") << "Edit"
                             << "MoveUp1"
                             << "Move Up"
                             << "Alt+Up"
                             << "TUpBtn"
                             << "Move Highlighted Stock Up one";
    QTest::newRow("Move Down") << "Edit"
                               << "MoveDown1"
                               << "Move Down"
                               << "Alt+Down"
                               << "TDownBtn"
                               << "Move Highlighted Stock Down one";
    // Refresh and Get Quotes have no hint, so their buttons fall back to their action's caption.
    QTest::newRow("Refresh") << "View"
                             << "Refresh1"
                             << "Refresh"
                             << "Ctrl+F5"
                             << "TRefreshBtn"
                             << "";
    QTest::newRow("Get Quotes") << "Quotes"
                                << "GetQuotes1"
                                << "Get Quotes"
                                << "F5"
                                << "TRunBtn"
                                << "";
    QTest::newRow("Stop") << "Quotes"
                          << "StopQuotes1"
                          << "Stop Getting Quotes"
                          << "Esc"
                          << ""
                          << "";
    QTest::newRow("Recalculate (Last Save)") << "Quotes"
                                             << "RecalculateLastSave1"
                                             << "Recalculate (Last Save)"
                                             << "F9"
                                             << "TCalcBtn"
                                             << "Recalculate Totals using  Last Save Difference";
    QTest::newRow("Recalculate (Cost)") << "Quotes"
                                        << "RecalculateCost1"
                                        << "Recalculate (Cost)"
                                        << "Shift+F9"
                                        << "TCalcBtn2"
                                        << "Recalculate Totals using Average Price Difference";
}

void TestKeyboard::everyCommandHasAMenuItemAndAKey()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, button);
    QFETCH(QString, hint);

    WindowFixture f;
    TVantori1 &w = start(f);

    QMenu *m = menuTitled(w, menu);
    QVERIFY2(m, qPrintable(menu));
    QAction *a = w.action(item);
    QVERIFY(a);
    QVERIFY(m->actions().contains(a));
    QCOMPARE(a->text().remove(QLatin1Char('&')), text);
    QCOMPARE(a->shortcut().toString(QKeySequence::NativeText), key);
    // The tool tip is the text, then the native key text in brackets, e.g. Open Stock List
    // (Ctrl+O).
    QCOMPARE(a->toolTip(), QStringLiteral("%1 (%2)").arg(text, key));
    if (button.isEmpty())
        return;

    // The tool bar button keeps its caption and hint and tells the key of its menu item.
    auto *b = w.findChild<QToolButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->defaultAction()->statusTip(), hint);
    const QString caption = b->defaultAction()->text();
    // A button without a hint shows its action's caption instead, in the tool tip and in the
    // accessible name alike.
    QCOMPARE(b->toolTip(), QStringLiteral("%1 (%2)").arg(hint.isEmpty() ? caption : hint, key));
    QCOMPARE(b->accessibleName(), hint.isEmpty() ? caption : hint);
}

void TestKeyboard::noKeyIsTakenTwice()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    // A key bound twice in one window runs neither command.
    QMap<QString, QString> owner;
    for (QAction *a : w.findChildren<QAction *>()) {
        // Only window-wide and application-wide shortcuts can collide across the window, so
        // shortcuts bound to a single widget are skipped.
        if (a->shortcutContext() != Qt::WindowShortcut && a->shortcutContext() != Qt::ApplicationShortcut)
            continue;
        for (const QKeySequence &k : a->shortcuts()) {
            const QString key = k.toString();
            // The failure message names the key and both actions.
            QVERIFY2(!owner.contains(key), qPrintable(key + QStringLiteral(": ") + owner.value(key)
                                                      + QStringLiteral(" and ") + a->objectName()));
            owner.insert(key, a->objectName());
        }
    }
    // Proves the loop saw the window's shortcuts at all.
    QVERIFY(owner.contains(QStringLiteral("F5")));
}

void TestKeyboard::keysRunTheRowCommands_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<int>("current");

    // From BBB in row 2, the new row goes at the end and becomes current as row 4.
    QTest::newRow("Ctrl++ adds a row") << "Ctrl++" << QStringList{"AAA", "BBB", "CCC", ""} << 4;
    // BBB is deleted, and CCC, now in row 2, is current.
    QTest::newRow("Ctrl+- deletes the row") << "Ctrl+-" << QStringList{"AAA", "CCC"} << 2;
    // The moved row stays current wherever it goes.
    QTest::newRow("Alt+Up moves it up") << "Alt+Up" << QStringList{"BBB", "AAA", "CCC"} << 1;
    QTest::newRow("Alt+Down moves it down") << "Alt+Down" << QStringList{"AAA", "CCC", "BBB"} << 3;
}

void TestKeyboard::keysRunTheRowCommands()
{
    QFETCH(QString, key);
    QFETCH(QStringList, symbols);
    QFETCH(int, current);

    WindowFixture f;
    TVantori1 &w = start(f);
    // BBB's row becomes current, and the grid gets the keyboard.
    clickCell(w.StringGrid1, 1, 2);

    QTest::keySequence(QApplication::focusWidget(), QKeySequence::fromString(key));

    QCOMPARE(f.symbols(), symbols);
    QCOMPARE(w.grid().currentRow(), current);
}

void TestKeyboard::returnInTheTreeOpensTheList_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("symbols");

    // Tree: A.Stk 0, AAA 1, BBB 2, CCC 3, B.Stk 4, XXX 5.
    QTest::newRow("Return on a list") << 4 << int(Qt::Key_Return) << QStringList{"XXX"};
    QTest::newRow("Enter on a list") << 4 << int(Qt::Key_Enter) << QStringList{"XXX"};
    // A holding node of B.Stk opens nothing, so A.Stk stays shown.
    QTest::newRow("Return on a holding") << 5 << int(Qt::Key_Return) << QStringList{"AAA", "BBB", "CCC"};
}

void TestKeyboard::returnInTheTreeOpensTheList()
{
    QFETCH(int, node);
    QFETCH(int, key);
    QFETCH(QStringList, symbols);

    WindowFixture f;
    TVantori1 &w = start(f);
    QCOMPARE(f.nodeTexts().size(), 6);
    w.TreeView1->setFocus();
    w.TreeView1->setCurrentItem(w.library().nodeAt(node));

    // Enter is the keypad key, so it carries the keypad modifier.
    QTest::keyClick(w.TreeView1, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(f.symbols(), symbols);
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestKeyboard::tabLeavesTheGridAtItsEnds_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QPoint>("next"); // the current cell after, when the grid keeps the keyboard

    // The grid has columns 0 to 8 and holdings in rows 1 to 3. Tab leaves only past the last cell
    // and Shift+Tab only before the first; elsewhere they wrap to the next or previous row.
    QTest::newRow("Tab at the last cell") << 8 << 3 << false << false << true << QPoint();
    QTest::newRow("Shift+Tab at the first cell") << 0 << 1 << true << false << true << QPoint();
    QTest::newRow("Tab at the end of a row") << 8 << 2 << false << false << false << QPoint(0, 3);
    QTest::newRow("Shift+Tab at the start of a row") << 0 << 2 << true << false << false << QPoint(8, 1);
    QTest::newRow("Tab while editing the last cell") << 8 << 3 << false << true << true << QPoint();
    QTest::newRow("Shift+Tab while editing the first cell") << 0 << 1 << true << true << true << QPoint();
    // Tab while editing enters the text and moves one cell right.
    QTest::newRow("Tab while editing a middle cell") << 3 << 2 << false << true << false << QPoint(4, 2);
}

void TestKeyboard::tabLeavesTheGridAtItsEnds()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, back);
    QFETCH(bool, editing);
    QFETCH(bool, leaves);
    QFETCH(QPoint, next);

    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, col, row);
    QWidget *keys = QApplication::focusWidget();
    // The click gives the keyboard to the grid itself.
    QCOMPARE(keys, static_cast<QWidget *>(w.StringGrid1));
    if (editing) {
        QTest::keyClick(keys, Qt::Key_F2);
        keys = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(keys));
        qobject_cast<QLineEdit *>(keys)->setText(QStringLiteral("typed"));
    }

    // Shift+Tab arrives as Backtab with Shift held, so it is sent that way.
    QTest::keyClick(keys, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);

    // Leaving the editor by Tab enters its text rather than dropping it.
    if (editing)
        QCOMPARE(w.grid().cell(col, row), QStringLiteral("typed"));
    QWidget *now = QApplication::focusWidget();
    QVERIFY(now);
    // The editor is a child of the grid, so focus in it still counts as being in the grid.
    const bool inGrid = now == w.StringGrid1 || w.StringGrid1->isAncestorOf(now);
    QCOMPARE(!inGrid, leaves);
    if (!leaves)
        QCOMPARE(QPoint(w.grid().currentCol(), w.grid().currentRow()), next);
}

void TestKeyboard::otherWindowsKeepTheMainWindowsKeys_data()
{
    QTest::addColumn<QString>("command"); // the main window's command that shows the window

    for (const char *command :
         {"PieChartDistribution1", "ProfitLossHistogram1", "PrintcurrentStockList1", "PrintDollarCostAverages1",
          "Performance1", "HelpTableofContents1", "SetOptions1", "QuickTips1"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestKeyboard::otherWindowsKeepTheMainWindowsKeys()
{
    QFETCH(QString, command);
    WindowFixture f;
    TVantori1 &w = start(f);
    const QStringList symbols = f.symbols();
    w.action(command)->trigger();
    QWidget *other = nullptr;
    // The window just shown is a visible top-level one that is neither the main window nor a popup
    // menu; the last one found is used.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && !top->inherits("QMenu"))
            other = top;
    QVERIFY(other);
    other->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), other);

    // The main window's Add Row, Delete Row and Exit keys do nothing there.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Minus, QKeyCombination(Qt::Key_F12)})
        QTest::keyClick(other, key.key(), key.keyboardModifiers());
    // Neither Add Row nor Delete Row ran, the main window is still open, and the list is not
    // marked changed.
    QCOMPARE(f.symbols(), symbols);
    QVERIFY(w.isVisible());
    QVERIFY(!w.listModified());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
