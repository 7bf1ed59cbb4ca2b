// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into the holdings grid of the main window: a cell still being edited when a
// command runs, keys typed right after a click, clearing cells, and the right-click menus.
#include "quotes/quoteserver.h"
#include "support/controls.h"
#include "support/windowfixture.h"

#include "quotes/quoteretrieval.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QClipboard>
#include <QtTest>

class TestGridEditing : public QObject {
    Q_OBJECT

private slots:
    void commandsTakeTheCellBeingEdited_data();
    void commandsTakeTheCellBeingEdited();
    void totalFollowsRowsAndAmounts_data();
    void totalFollowsRowsAndAmounts();
    void keysTypedAfterAClickGoIn_data();
    void keysTypedAfterAClickGoIn();
    void deleteKeysClearTheSelection_data();
    void deleteKeysClearTheSelection();
    void deleteInTheTreeStillAsksForTheList();
    void gridMenu();
    void treeMenu_data();
    void treeMenu();
    void amountsFollowQuantityAndPrice_data();
    void amountsFollowQuantityAndPrice();

private:
    // Rows.Stk of the symbols given (see WindowFixture::holdings), shown and active.
    static TVantori1 &startWith(WindowFixture &f, const QStringList &symbols, const QString &service = QString());
    // Opens the editor on (col, row) with F2 and types `text` over what it holds.
    static QLineEdit *typeInto(TVantori1 &w, int col, int row, const QString &text);
    // Returns the popup that is active after a right click at pos, given in viewport coordinates,
    // or null when no popup opened.
    static QMenu *openContextMenu(QWidget *viewport, const QPoint &pos);
    // Lists the menu's items in order as the gridMenu and treeMenu checks expect them. A separator
    // becomes "-". Other items give their text without the & marker, followed by a tab and the
    // native shortcut text when there is one, e.g. "Undo\tCtrl+Z".
    static QStringList menuTexts(const QMenu *menu);
};

TVantori1 &TestGridEditing::startWith(WindowFixture &f, const QStringList &symbols, const QString &service)
{
    f.writeList(QStringLiteral("Rows.Stk"), WindowFixture::holdings(symbols));
    // The quote service is passed as an argument only when one is given; otherwise the window
    // starts with an empty argument list.
    TVantori1 &w = f.startOn(QStringLiteral("Rows.Stk"), service.isEmpty() ? QStringList() : QStringList{service});
    w.activateWindow();
    // Only warns, so the test goes on; a later check on focus or keys is then what fails.
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("the main window did not become active");
    return w;
}

QLineEdit *TestGridEditing::typeInto(TVantori1 &w, int col, int row, const QString &text)
{
    clickCell(w.StringGrid1, col, row);
    // F2 opens the cell editor, which then holds the focus; that is how it is found. A null return
    // means no line editor took the focus.
    QTest::keyClick(w.StringGrid1, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        return nullptr;
    // Selecting all first makes the typed text replace the cell's text instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

QMenu *TestGridEditing::openContextMenu(QWidget *viewport, const QPoint &pos)
{
    // A right click: the press picks the cell or node, then the menu is asked for.
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, pos);
    // The click alone is not relied on to raise the menu. A context menu event is sent with the
    // same point, mapped to the screen for its global position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList TestGridEditing::menuTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        QString text = a->text().remove(QLatin1Char('&'));
        if (!a->shortcut().isEmpty())
            text += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::NativeText);
        out << text;
    }
    return out;
}

void TestGridEditing::commandsTakeTheCellBeingEdited_data()
{
    QTest::addColumn<QString>("command"); // a key sequence, or the object name of a tool bar button

    QTest::newRow("F5") << "F5";
    QTest::newRow("Ctrl+S") << "Ctrl+S";
    QTest::newRow("Shift+F9") << "Shift+F9";
    // Starts with T, so the test clicks the tool button of that object name instead of sending
    // keys.
    QTest::newRow("tool bar Recalculate (Cost)") << "TCalcBtn2";
    QTest::newRow("Ctrl++") << "Ctrl++";
}

void TestGridEditing::commandsTakeTheCellBeingEdited()
{
    QFETCH(QString, command);

    // A local quote server lets F5 fetch quotes, and its seen list records which symbols were
    // asked for.
    QuoteServer server;
    QVERIFY(server.isListening());
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC"}, server.service());
    // Ctrl+S writes the list over its own file, asking nothing.
    const QString saved = f.listsFolder() + QStringLiteral("/Rows.Stk");
    // The spy is set up before any command so that the end of an F5 retrieval is not missed.
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);

    // BBB: cost 20.00, now 7 shares at 20.50; typed, not yet entered. The symbol of AAA
    // is typed over too, for the quotes.
    QVERIFY(typeInto(w, 0, 1, QStringLiteral("NEWX")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(w.grid().cell(0, 1), QStringLiteral("NEWX")); // Return enters the text a moment later
    // QPointer turns null if the editor is deleted, so the check after the command works whether
    // the editor is deleted or only hidden.
    QPointer<QLineEdit> editor = typeInto(w, 3, 2, QStringLiteral("7"));
    QVERIFY(editor);
    // The grid still holds BBB's old quantity 2 while the 7 sits unentered in the editor.
    QCOMPARE(w.grid().cell(3, 2), QStringLiteral("2"));

    if (command.startsWith(QLatin1Char('T'))) {
        auto *button = w.findChild<QToolButton *>(command);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        const QKeySequence key = QKeySequence::fromString(command);
        // The keys go to the editor, so each command must work while the editor has the keyboard.
        QTest::keySequence(editor, key);
    }

    // Whatever the command, the typed 7 must reach the grid before the command acts.
    QCOMPARE(w.grid().cell(3, 2), QStringLiteral("7"));
    QVERIFY(!editor || !editor->isVisible()); // the edit is over
    if (command == QLatin1String("F5")) {
        // F5 ends when the retrieval's finished signal comes, within 20 seconds. The sorted
        // symbols asked for must be NEWX, BBB and CCC, without AAA, whose symbol was typed over.
        QVERIFY(finished.wait(20000));
        QStringList asked;
        for (const QuoteServer::Seen &s : std::as_const(server.seen))
            asked << s.symbol;
        asked.sort();
        QCOMPARE(asked, QStringList({"BBB", "CCC", "NEWX"}));
    } else if (command == QLatin1String("Ctrl+S")) {
        const QList<QByteArray> lines = WindowFixture::read(saved).split('\n');
        // The file's second line is BBB's row, and its fields, joined by |@|, must carry the
        // entered 7 after the cost 20.00.
        QVERIFY2(lines.value(1).startsWith("BBB|@|BBB Corp|@|20.00|@|7|@|"), lines.value(1).constData());
    } else if (command == QLatin1String("Ctrl++")) {
        // Add Row ran: the heading and three holdings made four rows, now five.
        QCOMPARE(w.grid().rowCount(), 5);
    } else {
        // Shift+F9 and the Cost button recalculate with the 7. Old Amt. is 7 × 20.00 = 140.00 and
        // Ext. Amt. is 7 × 20.50 = 143.50.
        QCOMPARE(w.grid().cell(6, 2), QStringLiteral("140.00"));
        QCOMPARE(w.grid().cell(5, 2), QStringLiteral("143.50"));
    }
    // No prompt of any kind may appear; on failure the error texts shown become the message.
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
}

void TestGridEditing::keysTypedAfterAClickGoIn_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("col");

    // With one click, (3,2) is reached from another cell. With two, the second click lands on the
    // cell that is already current, in the quantity column or in the symbol column.
    QTest::newRow("a click on another cell") << 1 << 3;
    QTest::newRow("the current cell clicked again") << 2 << 3;
    QTest::newRow("the current symbol clicked again") << 2 << 0;
}

void TestGridEditing::keysTypedAfterAClickGoIn()
{
    QFETCH(int, clicks);
    QFETCH(int, col);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    // Row 1's text in the same column, kept to prove the keys went only to row 2.
    const QString other = w.grid().cell(col, 1);

    for (int i = 0; i < clicks; ++i)
        clickCell(w.StringGrid1, col, 2);
    // Each key goes where the keyboard is at that moment, as a typist's keys do.
    for (QChar c : QStringLiteral("4321"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Return enters what was typed. The grid is updated a moment later, hence QTRY_COMPARE.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QTRY_COMPARE(w.grid().cell(col, 2), QStringLiteral("4321"));
    QCOMPARE(w.grid().cell(col, 1), other);
}

void TestGridEditing::deleteKeysClearTheSelection_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Delete") << int(Qt::Key_Delete);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
}

void TestGridEditing::deleteKeysClearTheSelection()
{
    QFETCH(int, key);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC"});
    const QStringList third = w.grid().rowTexts(3);
    clickCell(w.StringGrid1, 1, 1);
    // Shift+click extends the selection from (1,1) to (3,2), which covers columns 1 to 3 of rows 1
    // and 2.
    clickCell(w.StringGrid1, 3, 2, Qt::ShiftModifier);

    QTest::keyClick(w.StringGrid1, Qt::Key(key));

    // Symbols in column 0 and prices in column 4 lie outside the selection and stay. Only the
    // first five columns are compared.
    QCOMPARE(w.grid().rowTexts(1).mid(0, 5), QStringList({"AAA", "", "", "", "10.50"}));
    QCOMPARE(w.grid().rowTexts(2).mid(0, 5), QStringList({"BBB", "", "", "", "20.50"}));
    QCOMPARE(w.grid().rowTexts(3), third);
    QVERIFY(f.prompts.messages.isEmpty());

    // While a cell is edited the key edits its text, and nothing else is cleared.
    QLineEdit *editor = typeInto(w, 0, 3, QStringLiteral("CCCX"));
    QVERIFY(editor);
    // The caret stands after the typed CCCX. Backspace removes the X and gives CCC, while Delete
    // has nothing after the caret and leaves CCCX.
    QTest::keyClick(editor, Qt::Key(key));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(w.grid().cell(0, 3), key == Qt::Key_Backspace ? QStringLiteral("CCC") : QStringLiteral("CCCX"));
    // Every column but the symbol keeps row 3's texts from before.
    QCOMPARE(w.grid().rowTexts(3).mid(1), third.mid(1));
}

void TestGridEditing::deleteInTheTreeStillAsksForTheList()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    clickCell(w.StringGrid1, 0, 1);
    // The grid has had a click, so its Clear command on Del is in play. The tree then takes the
    // current item and the focus, and Delete there must reach the tree's own command.
    w.TreeView1->setCurrentItem(w.library().nodeAt(0));
    w.TreeView1->setFocus();
    // Answers no to the one question expected, so nothing is deleted.
    f.prompts.questionAnswers.enqueue(false);

    QTest::keyClick(w.TreeView1, Qt::Key_Delete);

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages[0].kind, QStringLiteral("question"));
    // The question names Rows.Stk, the list it would delete.
    QVERIFY(f.prompts.messages[0].text.contains(QStringLiteral("Rows.Stk")));
    QCOMPARE(w.grid().cell(0, 1), QStringLiteral("AAA"));
    QVERIFY(QFile::exists(f.listsFolder() + QStringLiteral("/Rows.Stk")));
}

void TestGridEditing::gridMenu()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC"});
    // Model row 1 is BBB, which the grid counts as row 2, as the check on currentRow below shows.
    const QModelIndex second = w.StringGrid1->model()->index(1, 0);

    QMenu *menu = openContextMenu(w.StringGrid1->viewport(), w.StringGrid1->visualRect(second).center());

    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), QStringList({"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z", "-", "Cut\tCtrl+X", "Copy\tCtrl+C",
                                           "Paste\tCtrl+V", "Clear\tDel", "-", "Add Row\tCtrl++", "Delete Row\tCtrl+-",
                                           "Move Up\tAlt+Up", "Move Down\tAlt+Down"}));
    // Its commands act on the cell the menu was opened on.
    QAction *up = menu->actions().at(10);
    // The menu is closed before its action is triggered. The right click has already made row 2
    // current, and Move Up acts on that row.
    menu->close();
    QCOMPARE(w.grid().currentRow(), 2);
    up->trigger();
    QCOMPARE(f.symbols(), QStringList({"BBB", "AAA", "CCC"}));

    menu = openContextMenu(w.StringGrid1->viewport(), w.StringGrid1->visualRect(second).center());
    QVERIFY(menu);
    // Index 3 is Cut in the list checked above. After the move, row 2 holds AAA, and triggering
    // the action must leave that row's symbol empty.
    QAction *clear = menu->actions().at(3);
    menu->close();
    clear->trigger();
    QCOMPARE(w.grid().cell(0, 2), QString());
}

void TestGridEditing::treeMenu_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("onList");

    // Tree: A.Stk 0, its AAA 1, B.Stk 2, its BBB 3.
    QTest::newRow("list") << 2 << true;
    QTest::newRow("holding") << 3 << false;
}

void TestGridEditing::treeMenu()
{
    QFETCH(int, node);
    QFETCH(bool, onList);

    WindowFixture f;
    f.writeList(QStringLiteral("A.Stk"), WindowFixture::holdings({"AAA"}));
    f.writeList(QStringLiteral("B.Stk"), WindowFixture::holdings({"BBB"}));
    TVantori1 &w = f.startOn(QStringLiteral("A.Stk"));
    QCOMPARE(f.nodeTexts().size(), 4);
    // B.Stk's node is expanded so that its BBB node, node 3, has a visible rect to click.
    w.library().nodeAt(2)->setExpanded(true);
    QCOMPARE(f.symbols(), QStringList({"AAA"}));

    const QRect at = w.TreeView1->visualItemRect(w.library().nodeAt(node));
    QMenu *menu = openContextMenu(w.TreeView1->viewport(), at.center());

    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), QStringList({"Open\tReturn", "Delete\tDel", "-", "Refresh\tCtrl+F5"}));
    QCOMPARE(w.TreeView1->currentItem(), w.library().nodeAt(node));
    // Open and Delete are enabled only on a list node, while Refresh, after the separator, is
    // enabled on both.
    QCOMPARE(menu->actions().at(0)->isEnabled(), onList);
    QCOMPARE(menu->actions().at(1)->isEnabled(), onList);
    QVERIFY(menu->actions().at(3)->isEnabled());
    if (onList) {
        // Open on B.Stk replaces the shown list, which becomes BBB alone.
        menu->actions().at(0)->trigger();
        menu->close();
        QCOMPARE(f.symbols(), QStringList({"BBB"}));
    } else {
        menu->close();
        QCOMPARE(f.symbols(), QStringList({"AAA"}));
    }
    // Closed, the menu leaves Return free to open lists.
    QVERIFY(w.action(QStringLiteral("OpenList1"))->isEnabled());
}

void TestGridEditing::amountsFollowQuantityAndPrice_data()
{
    QTest::addColumn<QString>("how"); // typed, pasted, or written into the grid as the Purchases window does
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("amounts"); // Ext. Amt., Difference, Percent
    QTest::addColumn<QString>("total");       // the tool bar's, with BBB's 200.00

    // AAA: 1 share at 10.50, saved at 100.00, so its Old Amt. reads 100.00.
    QTest::newRow("quantity typed") << "typed" << 3 << "3" << QStringList{"31.50", "-68.50", "-68.50"} << "231.50";
    // 1 × 40 = 40.00, and 40.00 − 100.00 = −60.00.
    QTest::newRow("price typed") << "typed" << 4 << "40" << QStringList{"40.00", "-60.00", "-60.00"} << "240.00";
    // Read with its thousands separator: 1,000 × 10.50 = 10,500.00. Less 100.00 this gives
    // 10,400.00, which is 10,400.00 percent of 100.00.
    QTest::newRow("quantity pasted") << "pasted" << 3 << "1,000" << QStringList{"10,500.00", "10,400.00", "10,400.00"}
                                     << "10,700.00";
    // 12.5 × 10.50 = 131.25, which is 31.25 over the 100.00.
    QTest::newRow("quantity written back")
        << "written" << 3 << "12.5" << QStringList{"131.25", "31.25", "31.25"} << "331.25";
}

void TestGridEditing::amountsFollowQuantityAndPrice()
{
    QFETCH(QString, how);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    // Before any edit, row 1's Old Amt. reads 100.00 and the tool bar total reads 300.00.
    QCOMPARE(w.grid().cell(6, 1), QStringLiteral("100.00"));
    QCOMPARE(w.Label1->text().section(u':', 1).trimmed(), QStringLiteral("300.00"));
    if (how == QLatin1String("typed")) {
        QVERIFY(typeInto(w, col, 1, text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(w.grid().cell(col, 1), text);
    } else if (how == QLatin1String("pasted")) {
        clickCell(w.StringGrid1, col, 1);
        QGuiApplication::clipboard()->setText(text);
        w.action(QStringLiteral("Paste1"))->trigger();
        QCOMPARE(w.grid().cell(col, 1), text);
    } else {
        // Set straight into the model, with no editor or paste, and the amounts must still follow.
        w.grid().setCell(col, 1, text);
    }
    QCOMPARE(QStringList({w.grid().cell(5, 1), w.grid().cell(7, 1), w.grid().cell(8, 1)}), amounts);
    // The Difference cell takes LossColor when it is negative and GainColor otherwise.
    QCOMPARE(w.grid().cellColor(7, 1), amounts[1].startsWith(u'-') ? Globals().LossColor : Globals().GainColor);
    // The other row is left alone, and the total follows without waiting for a command.
    QCOMPARE(w.grid().cell(5, 2), QStringLiteral("200.00"));
    QTRY_COMPARE(w.Label1->text().section(u':', 1).trimmed(), total);

    const QString saved = f.listsFolder() + QStringLiteral("/Rows.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // Fields are joined by |@|, so splitting on | puts a lone @ between each two fields. Field n,
    // counted from 1, lands at index 2(n−1), so the sixth lands at 10.
    const QList<QByteArray> fields = WindowFixture::read(saved).split('\n').value(0).split('|');
    QCOMPARE(QString::fromUtf8(fields.value(10)), amounts[0]); // the sixth field
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(QLatin1Char('\n'))));
}

void TestGridEditing::totalFollowsRowsAndAmounts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("filtered"); // with the filter box showing only AAA
    QTest::addColumn<QString>("total"); // the tool bar's; AAA's 100.00 and BBB's 200.00 before

    // Deleting AAA leaves only BBB's 200.00.
    QTest::newRow("row deleted") << "delete" << false << "200.00";
    // The filter shows only AAA; with AAA deleted, the hidden BBB still counts toward the total.
    QTest::newRow("row deleted while filtered") << "delete" << true << "200.00";
    // 441.30 pasted into AAA's Ext. Amt., plus BBB's 200.00, gives 641.30.
    QTest::newRow("amount pasted") << "paste" << false << "641.30";
    // An empty new row adds nothing.
    QTest::newRow("row added") << "add" << false << "300.00";
    // Undo brings AAA's 100.00 back.
    QTest::newRow("deletion undone") << "undo" << false << "300.00";
}

void TestGridEditing::totalFollowsRowsAndAmounts()
{
    QFETCH(QString, command);
    QFETCH(bool, filtered);
    QFETCH(QString, total);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    QCOMPARE(w.Label1->text().section(u':', 1).trimmed(), QStringLiteral("300.00"));
    if (filtered) {
        // The filter box is looked up only after Filter1 has been triggered.
        w.action(QStringLiteral("Filter1"))->trigger();
        auto *box = w.findChild<QLineEdit *>(QStringLiteral("FilterBox"));
        QVERIFY(box);
        box->setText(QStringLiteral("AAA"));
    }
    // The paste goes into column 5, Ext. Amt., of AAA's row; the other commands act on AAA's row
    // from its symbol cell.
    clickCell(w.StringGrid1, command == QLatin1String("paste") ? 5 : 0, 1);
    if (command == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("441.30"));
        w.action(QStringLiteral("Paste1"))->trigger();
    } else if (command == QLatin1String("add")) {
        w.action(QStringLiteral("AddRow1"))->trigger();
    } else {
        w.action(QStringLiteral("DeleteRow1"))->trigger();
        // With AAA deleted, BBB moves up to row 1, with or without the filter.
        QCOMPARE(w.grid().cell(0, 1), QStringLiteral("BBB"));
        if (command == QLatin1String("undo"))
            w.action(QStringLiteral("Undo1"))->trigger();
    }
    // Only the first word after the colon is compared, so whatever follows the amount on the label
    // is ignored.
    QTRY_COMPARE(w.Label1->text().section(u':', 1).trimmed().section(u' ', 0, 0), total);
}

QTEST_MAIN(TestGridEditing)
#include "tst_gridediting.moc"
