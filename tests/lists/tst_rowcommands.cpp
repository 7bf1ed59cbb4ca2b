// SPDX-License-Identifier: GPL-3.0-or-later
// Row commands, clipboard and column widths of the holdings grid in the main window,
// and the calculator of its Tools menu.
#include "support/controls.h"
#include "support/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QtTest>

// Each slot starts a fresh WindowFixture and window, so no test depends on the state another left
// behind.
class TestRowCommands : public QObject {
    Q_OBJECT

private slots:
    void addRow_data();
    void addRow();
    void deleteRow_data();
    void deleteRow();
    void deleteTheOnlyRowThenAdd();
    void moveRows_data();
    void moveRows();
    void cutCopiesAndEmptiesTheWholeRange();
    void copyThenPaste();
    void pasteAddsRowsForLinesBelowTheGrid();
    void clipboardKeysWorkFromTheTree();
    void columnWidthsComeBack();
    void calculator_data();
    void calculator();

private:
    // A list of the given symbols, shown at start-up; Difference and Percent of row r
    // hold "d<r>" and "p<r>" so that whole rows can be followed.
    TVantori1 &startWith(WindowFixture &f, const QStringList &symbols);
    // Grid row 0 is the heading, so data rows start at 1; the view shows grid row r as its row r -
    // 1, which is why the view indexes below subtract one.
    static QStringList rowOf(TVantori1 &w, int row) { return w.grid().rowTexts(row); }
};

// The loop starts at 1 to leave the heading alone. It gives every row unique texts in columns 7
// and 8, so a whole-row comparison fails if any cell ends up in the wrong row.
TVantori1 &TestRowCommands::startWith(WindowFixture &f, const QStringList &symbols)
{
    f.writeList(QStringLiteral("Rows.Stk"), WindowFixture::holdings(symbols));
    TVantori1 &w = f.startOn(QStringLiteral("Rows.Stk"));
    for (int r = 1; r < w.grid().rowCount(); ++r) {
        w.grid().setCell(7, r, QStringLiteral("d%1").arg(r));
        w.grid().setCell(8, r, QStringLiteral("p%1").arg(r));
    }
    return w;
}

void TestRowCommands::addRow_data()
{
    QTest::addColumn<QStringList>("symbols");

    // Both cases click row 1 before adding, so the new row goes at the end whether the current row
    // is the last one or not.
    QTest::newRow("list of three") << QStringList{"AAA", "BBB", "CCC"};
    QTest::newRow("list of one") << QStringList{"AAA"};
}

void TestRowCommands::addRow()
{
    QFETCH(QStringList, symbols);

    WindowFixture f;
    TVantori1 &w = startWith(f, symbols);
    clickCell(w.StringGrid1, 3, 1);

    w.action(QStringLiteral("TAddBtn"))->trigger();

    // Three symbols give data rows 1 to 3, so the new row is 4 and rowCount is 5 with the heading.
    // The new row holds nine empty texts, so nothing is copied from the current row.
    const int last = symbols.size() + 1;
    QCOMPARE(w.grid().rowCount(), last + 1);
    QCOMPARE(rowOf(w, last), QStringList(9, QString()));
    QCOMPARE(f.symbols().mid(0, symbols.size()), symbols);
    QCOMPARE(w.grid().currentCol(), 0);
    QCOMPARE(w.grid().currentRow(), last);
    // The current cell moves to column 0 of the new row; with no view row for the heading, grid
    // row 4 is view row 3.
    QCOMPARE(w.StringGrid1->currentIndex(), w.StringGrid1->model()->index(last - 1, 0));
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.StringGrid1));
}

void TestRowCommands::deleteRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("second of four") << 2 << QStringList{"AAA", "CCC", "DDD"};
    QTest::newRow("first") << 1 << QStringList{"BBB", "CCC", "DDD"};
    QTest::newRow("last") << 4 << QStringList{"AAA", "BBB", "CCC"};
}

void TestRowCommands::deleteRow()
{
    QFETCH(int, current);
    QFETCH(QStringList, left);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC", "DDD"});
    // The whole rows are keyed by symbol before the delete, so each remaining row can be checked
    // complete, Difference and Percent included.
    QMap<QString, QStringList> rows;
    for (int r = 1; r <= 4; ++r)
        rows[w.grid().cell(0, r)] = rowOf(w, r);
    // The file bytes are taken now so that the last check can show that deleting a row does not
    // save the list.
    const QByteArray file = WindowFixture::read(f.listsFolder() + QStringLiteral("/Rows.Stk"));
    const ColorValue marked = Globals().LossColor;
    // Only row 3's Difference cell is coloured, to show that colours stay with the grid position
    // while the texts move up.
    w.grid().setCellColors(7, 3, marked, marked, marked);
    clickCell(w.StringGrid1, 2, current);

    w.action(QStringLiteral("TDeleteBtn"))->trigger();

    // Four data rows less one, plus the heading, leaves 4.
    QCOMPARE(w.grid().rowCount(), 4);
    // In "second of four", BBB goes away and row 2 holds CCC's whole former row, including "d3"
    // and "p3".
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(rowOf(w, r), rows[left[r - 1]]);
    // The texts move up, the colours stay where they were.
    QCOMPARE(w.grid().cellColor(7, 3), marked);
    QVERIFY(w.grid().cellColor(7, 2) != marked);
    // The delete asks no question and shows no message.
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Rows.Stk")), file);
}

void TestRowCommands::deleteTheOnlyRowThenAdd()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA"});
    clickCell(w.StringGrid1, 0, 1);

    // After the only holding is deleted, only the heading row is left.
    w.action(QStringLiteral("TDeleteBtn"))->trigger();
    QCOMPARE(w.grid().rowCount(), 1);
    QCOMPARE(w.grid().cell(0, 0), QStringLiteral("Symbol"));

    // Nothing left to delete, and the heading row stays.
    w.action(QStringLiteral("TDeleteBtn"))->trigger();
    QCOMPARE(w.grid().rowCount(), 1);
    QCOMPARE(w.grid().cell(0, 0), QStringLiteral("Symbol"));

    w.action(QStringLiteral("TAddBtn"))->trigger();
    // Adding to a list with no data rows gives row 1, and it comes up empty.
    QCOMPARE(w.grid().rowCount(), 2);
    QCOMPARE(rowOf(w, 1), QStringList(9, QString()));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestRowCommands::moveRows_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("moves"); // U up, D down
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("current");

    // Expected order for moves that change nothing.
    const QStringList same{"AAA", "BBB", "CCC", "DDD"};
    // BBB starts in row 2 and one move down swaps it with CCC, so it ends in row 3.
    QTest::newRow("down once") << 2 << "D" << QStringList{"AAA", "CCC", "BBB", "DDD"} << 3;
    QTest::newRow("down twice") << 2 << "DD" << QStringList{"AAA", "CCC", "DDD", "BBB"} << 4;
    // The third move starts from the last row, does nothing, and leaves the same result as two
    // moves.
    QTest::newRow("down three times") << 2 << "DDD" << QStringList{"AAA", "CCC", "DDD", "BBB"} << 4;
    QTest::newRow("up from the first") << 1 << "U" << same << 1;
    // DDD goes from row 4 to 3 and then to 2, passing CCC and then BBB.
    QTest::newRow("up twice from the last") << 4 << "UU" << QStringList{"AAA", "DDD", "BBB", "CCC"} << 2;
    QTest::newRow("down from the last") << 4 << "D" << same << 4;
    // Up and then down brings the row back to where it started.
    QTest::newRow("up then down") << 3 << "UD" << same << 3;
}

void TestRowCommands::moveRows()
{
    QFETCH(int, start);
    QFETCH(QString, moves);
    QFETCH(QStringList, order);
    QFETCH(int, current);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC", "DDD"});
    QMap<QString, QStringList> rows;
    for (int r = 1; r <= 4; ++r)
        rows[w.grid().cell(0, r)] = rowOf(w, r);
    // The symbol is taken before the moves so that the current row can be shown to follow that
    // holding.
    const QString moved = w.grid().cell(0, start);
    const ColorValue marked = Globals().LossColor;
    // Unlike the delete test, the colour is set on the row being moved; the check at the end
    // expects the colour to travel with it.
    w.grid().setCellColors(7, start, marked, marked, marked);
    clickCell(w.StringGrid1, 1, start);

    // Each character of the moves string triggers one action: 'U' runs TUpBtn and anything else
    // runs TDownBtn.
    for (QChar m : moves)
        w.action(m == QLatin1Char('U') ? QStringLiteral("TUpBtn") : QStringLiteral("TDownBtn"))->trigger();

    QCOMPARE(f.symbols(), order);
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(rowOf(w, r), rows[order[r - 1]]);
    QCOMPARE(w.grid().cell(0, 0), QStringLiteral("Symbol"));
    // The moved holding stays selected and takes its colours along.
    QCOMPARE(w.grid().currentRow(), current);
    QCOMPARE(w.grid().cell(0, current), moved);
    // The view's current index stays in column 1, the column that was clicked, on the row the
    // holding moved to.
    QCOMPARE(w.StringGrid1->currentIndex(), w.StringGrid1->model()->index(current - 1, 1));
    QCOMPARE(w.grid().cellColor(7, current), marked);
}

void TestRowCommands::cutCopiesAndEmptiesTheWholeRange()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC"});
    // The clipboard is emptied first so that leftover text cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    clickCell(w.StringGrid1, 0, 1);
    clickCell(w.StringGrid1, 1, 2, Qt::ShiftModifier); // the range (0,1)-(1,2); (1,2) is current

    w.action(QStringLiteral("Cut1"))->trigger();

    // Columns 0 and 1 of rows 1 and 2 come out with a tab between cells and a newline after every
    // row, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AAA\tAAA Corp\nBBB\tBBB Corp\n"));
    // Only the range is emptied; column 2 of each row, the "10.00" and "20.00" of the fixture's
    // holdings, stays.
    QCOMPARE(rowOf(w, 1).mid(0, 3), QStringList({"", "", "10.00"}));
    QCOMPARE(rowOf(w, 2).mid(0, 3), QStringList({"", "", "20.00"}));
    QCOMPARE(rowOf(w, 3).mid(0, 2), QStringList({"CCC", "CCC Corp"}));

    // What was cut goes back in with Paste.
    w.action(QStringLiteral("Paste1"))->trigger();
    // The two lines land back in columns 0 and 1 of rows 1 and 2, the cut range, and not at the
    // current cell (1,2).
    QCOMPARE(rowOf(w, 1).mid(0, 2), QStringList({"AAA", "AAA Corp"}));
    QCOMPARE(rowOf(w, 2).mid(0, 2), QStringList({"BBB", "BBB Corp"}));
}

void TestRowCommands::copyThenPaste()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB", "CCC", "DDD"});
    clickCell(w.StringGrid1, 2, 1);
    clickCell(w.StringGrid1, 3, 2, Qt::ShiftModifier);
    // Each row is joined with '|' so that a whole row can be compared as one string.
    const QStringList before{rowOf(w, 1).join(QLatin1Char('|')), rowOf(w, 2).join(QLatin1Char('|'))};

    w.action(QStringLiteral("Copy1"))->trigger();

    // The range covers columns 2 and 3 of rows 1 and 2, so the clipboard holds each row's two
    // values.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10.00\t1\n20.00\t2\n"));
    QCOMPARE(QStringList({rowOf(w, 1).join(QLatin1Char('|')), rowOf(w, 2).join(QLatin1Char('|'))}), before);

    // A single click makes (2,3) both the only cell selected and the point where the paste starts.
    clickCell(w.StringGrid1, 2, 3);
    w.action(QStringLiteral("Paste1"))->trigger();

    // The two lines fill columns 2 and 3 of rows 3 and 4; column 4 keeps its own texts ("30.50"
    // and "40.50").
    QCOMPARE(rowOf(w, 3).mid(0, 5), QStringList({"CCC", "CCC Corp", "10.00", "1", "30.50"}));
    QCOMPARE(rowOf(w, 4).mid(0, 5), QStringList({"DDD", "DDD Corp", "20.00", "2", "40.50"}));
    // Afterwards the selection covers the pasted area, from column 2 of row 3 to column 3 of row
    // 4, as a QRect of (column, row) points.
    QCOMPARE(w.grid().selection(), QRect(QPoint(2, 3), QPoint(3, 4)));
    // Rows 3 and 4 already existed, so the paste adds no row.
    QCOMPARE(w.grid().rowCount(), 5);
}

void TestRowCommands::pasteAddsRowsForLinesBelowTheGrid()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    // Texts once written below the grid must not come back with the new rows.
    QCOMPARE(w.grid().rowCount(), 3);
    // With rowCount 3 the rows are 0 to 2, so (5,3) lies just below the last row shown.
    w.grid().setCell(5, 3, QStringLiteral("stale"));
    // Text from another program, with Windows line ends.
    QGuiApplication::clipboard()->setText(QStringLiteral("x1\ty1\tz1\r\nx2\ty2\tz2\r\nx3\ty3\tz3\r\n"));
    // The paste starts at the last data row, so two of the three lines have no row to go to yet.
    clickCell(w.StringGrid1, 7, 2);

    w.action(QStringLiteral("Paste1"))->trigger();

    // Three lines from row 2 need rows 2, 3 and 4, so rowCount becomes 5. The trailing CRLF adds
    // no fourth row.
    QCOMPARE(w.grid().rowCount(), 5);
    // The column count stays at 9, so only two of each line's three fields fit from column 7.
    QCOMPARE(w.grid().colCount(), 9);
    QCOMPARE(rowOf(w, 1)[7], QStringLiteral("d1"));
    QCOMPARE(rowOf(w, 2).mid(7), QStringList({"x1", "y1"}));
    QStringList added(9, QString());
    added[7] = QStringLiteral("x2");
    added[8] = QStringLiteral("y2");
    // Row 3 has an empty column 5, so the "stale" text written before the paste did not come back.
    QCOMPARE(rowOf(w, 3), added);
    added[7] = QStringLiteral("x3");
    added[8] = QStringLiteral("y3");
    QCOMPARE(rowOf(w, 4), added);
    QCOMPARE(w.grid().selection(), QRect(QPoint(7, 2), QPoint(8, 4)));
    // The third column of the text had no column to go to.
    QCOMPARE(w.grid().cell(9, 2), QString());
    // A row added after the paste is empty as well.
    w.action(QStringLiteral("TAddBtn"))->trigger();
    QCOMPARE(rowOf(w, 5), QStringList(9, QString()));
}

void TestRowCommands::clipboardKeysWorkFromTheTree()
{
    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA", "BBB"});
    QGuiApplication::clipboard()->clear();
    clickCell(w.StringGrid1, 1, 2);
    // The window is activated and awaited because Qt delivers a window's shortcuts only while that
    // window is active.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.windowHandle()));
    // Focus goes to the tree so that the key presses reach the window's commands without the grid
    // having focus.
    w.TreeView1->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.TreeView1));

    QTest::keyClick(w.TreeView1, Qt::Key_X, Qt::ControlModifier);

    // Cutting the single current cell (1,2) copies its text with a newline and empties the cell.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("BBB Corp\n"));
    QCOMPARE(w.grid().cell(1, 2), QString());

    // The click moves the current cell to (1,1) and the focus is then given back to the tree
    // before Ctrl+V.
    clickCell(w.StringGrid1, 1, 1);
    w.TreeView1->setFocus();
    QTest::keyClick(w.TreeView1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("BBB Corp"));
}

void TestRowCommands::columnWidthsComeBack()
{
    WindowFixture f;
    TVantori1 &first = startWith(f, {"AAA"});
    QHeaderView *header = first.StringGrid1->horizontalHeader();
    // Stock Name takes what the others leave, so its width is not the user's to keep.
    const QList<int> kept{0, 2, 3, 4, 5, 6, 7, 8};
    QList<int> widths;
    for (int c : kept) {
        // Each width is 110 + 9 * c, so column 0 gets 110 and column 8 gets 182. No two are equal,
        // so swapped columns would show.
        header->resizeSection(c, 110 + 9 * c);
        widths << 110 + 9 * c;
    }
    // The window is destroyed here, and the checks that follow expect the widths to have been
    // written to the store by then.
    f.window.reset();

    // Kept in the store the test pointed the settings at, not in the user's home.
    QSettings store(f.settingsFolder() + QStringLiteral("/Vantori Column Size.ini"), QSettings::IniFormat);
    // All the keys sit in a group named "ColSize.ini", one per column as "Col<n>".
    store.beginGroup(QStringLiteral("ColSize.ini"));
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(store.value(QStringLiteral("Col%1").arg(kept[i])).toInt(), widths[i]);
    // Column 1 still has a key in the store, even though its value is not compared.
    QVERIFY(store.contains(QStringLiteral("Col1")));

    // The globals are reset so that the widths the new window shows can only come from the store.
    Globals() = TGlobals{};
    TVantori1 &again = f.start();
    QList<int> restored;
    for (int c : kept)
        restored << again.StringGrid1->columnWidth(c);
    QCOMPARE(restored, widths);
}

void TestRowCommands::calculator_data()
{
    QTest::addColumn<bool>("installed");

    QTest::newRow("installed") << true;
    QTest::newRow("missing") << false;
}

void TestRowCommands::calculator()
{
    QFETCH(bool, installed);

    WindowFixture f;
    TVantori1 &w = startWith(f, {"AAA"});
    // The fixture's shell is told whether a calculator exists before the menu command runs.
    f.shell.calculatorAvailable = installed;
    // The desktop's own calculator, whatever the system.
    QCOMPARE(w.action(QStringLiteral("WindowsCalculator1"))->text(), QStringLiteral("Calculator"));

    w.action(QStringLiteral("WindowsCalculator1"))->trigger();

    // The window tries to start the calculator exactly once, whether or not it is installed.
    QCOMPARE(f.shell.calculatorStarts, 1);
    // No override cursor is left set after either outcome.
    QVERIFY(!QApplication::overrideCursor());
    if (installed) {
        QVERIFY(f.prompts.messages.isEmpty());
    } else {
        QCOMPARE(f.prompts.messages.size(), 1);
        // The caption has a trailing blank.
        QCOMPARE(f.prompts.messages[0].caption, QStringLiteral("Error! "));
        QVERIFY2(f.prompts.messages[0].text.startsWith(QStringLiteral("No calculator program was found.")),
                 qPrintable(f.prompts.messages[0].text));
    }
}

QTEST_MAIN(TestRowCommands)
#include "tst_rowcommands.moc"
