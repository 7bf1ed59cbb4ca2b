// SPDX-License-Identifier: GPL-3.0-or-later
// Save, Open and New of the main window, seen from the files they leave and what the
// window shows after them.
#include "support/windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

// Drives the main window through its QAction objects. Answers queued in f.prompts feed the file
// dialogs, while dialogs and messages are recorded and then checked with the files on disk, the
// grid, the caption and the tree.
class TestListCommands : public QObject {
    Q_OBJECT

private slots:
    void saveWritesTheGridAndShowsTheSavedList_data();
    void saveWritesTheGridAndShowsTheSavedList();
    void windows1252ListSavesBackAsUtf8();
    void duplicateSymbolsRefuseTheSave_data();
    void duplicateSymbolsRefuseTheSave();
    void cancelledSaveChangesNothing();
    void emptyRowsAreNoDuplicates();
    void failedSaveKeepsEveryFile();
    void open_data();
    void open();
    void hostileListNeverStopsStartUp_data();
    void hostileListNeverStopsStartUp();
    void openLargeLists_data();
    void openLargeLists();
    void saveManySymbols();
    void newDoesNothingBeforeStartUp();
    void newThenSaveUnderANewName();

private:
    // Alpha.Stk (AAA, ABB) and Beta.Stk (BBB) in the lists folder, Alpha shown.
    TVantori1 &startOnAlpha(WindowFixture &f);
    // Kept as bytes so tests can prove that lists they do not save stay byte-identical on disk.
    QByteArray m_alpha = WindowFixture::holdings({"AAA", "ABB"});
    QByteArray m_beta = WindowFixture::holdings({"BBB"});
};

// Both lists are written before start-up, so the tree holds both; the window opens on Alpha.
TVantori1 &TestListCommands::startOnAlpha(WindowFixture &f)
{
    f.writeList(QStringLiteral("Alpha.Stk"), m_alpha);
    f.writeList(QStringLiteral("Beta.Stk"), m_beta);
    return f.startOn(QStringLiteral("Alpha.Stk"));
}

void TestListCommands::saveWritesTheGridAndShowsTheSavedList_data()
{
    QTest::addColumn<QString>("command");
    // mid(1) keeps the slash, so "L/Gamma.Stk" becomes the lists folder plus "/Gamma.Stk".
    QTest::addColumn<QString>("target"); // "L/" the lists folder, "P/" the program folder
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<int>("selectedNode");

    // Expected tree texts: h1 is AAA after the name edit, while o1 is AAA as the unchanged
    // Alpha.Stk on disk still reads.
    const QString h1 = QStringLiteral("AAA - Edited Name - 10.50 x 100.00 = 100.00");
    const QString h2 = QStringLiteral("ABB - ABB Corp - 20.50 x 200.00 = 200.00");
    const QString b1 = QStringLiteral("BBB - BBB Corp - 10.50 x 100.00 = 100.00");
    const QString o1 = QStringLiteral("AAA - AAA Corp - 10.50 x 100.00 = 100.00");
    // Save writes the list over its own file at once; Save As asks for the file.
    QTest::newRow("over itself") << "TSaveBtn"
                                 << "L/Alpha.Stk" << QStringList{"Alpha.Stk", h1, h2, "Beta.Stk", b1} << 0;
    // The menu entry under this name must behave exactly like the Save button.
    QTest::newRow("over itself, from the menu")
        << "AddStocksorFundstoAccount1"
        << "L/Alpha.Stk" << QStringList{"Alpha.Stk", h1, h2, "Beta.Stk", b1} << 0;
    // Save As into the lists folder adds a Gamma node after Beta's. Alpha's node keeps the old
    // name because its file was not touched. Gamma is at index 5 and is selected.
    QTest::newRow("new name in the lists folder, Save As")
        << "SaveAs1"
        << "L/Gamma.Stk" << QStringList{"Alpha.Stk", o1, h2, "Beta.Stk", b1, "Gamma.Stk", h1, h2} << 5;
    // A list saved outside the lists folder gets no tree node, so no node is selected (-1).
    QTest::newRow("another folder, Save As")
        << "SaveAs1"
        << "P/Elsewhere.Stk" << QStringList{"Alpha.Stk", o1, h2, "Beta.Stk", b1} << -1;
}

void TestListCommands::saveWritesTheGridAndShowsTheSavedList()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QStringList, nodes);
    QFETCH(int, selectedNode);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString path = (target.startsWith(QLatin1String("L/")) ? f.listsFolder() : f.programFolder()) + target.mid(1);
    // Row 1 is the first holding; column 1 holds its name, so this edit is what h1 and the file
    // must show.
    w.grid().setCell(1, 1, QStringLiteral("Edited Name"));
    // Only Save As opens a file dialog. Plain Save writes at once, which the dialog count below
    // checks.
    const bool asks = command == QLatin1String("SaveAs1");
    if (asks)
        f.prompts.saveAnswers << path;
    QAction *save = w.action(command);
    QVERIFY(save);

    save->trigger();

    QCOMPARE(f.prompts.errorTexts(), QStringList());
    QCOMPARE(f.prompts.fileDialogs.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(f.prompts.fileDialogs[0].caption, QStringLiteral("Save Stock List As"));
        QCOMPARE(f.prompts.fileDialogs[0].folder, f.listsFolder());
        // The dialog opens in the lists folder and proposes the current list's own path.
        QCOMPARE(f.prompts.fileDialogs[0].fileName, f.listsFolder() + QStringLiteral("/Alpha.Stk"));
        QCOMPARE(f.prompts.fileDialogs[0].filter, QStringLiteral("Stock Files (*.Stk)"));
    }
    // Old Amt. holds the amount read, the extended amount of the last save.
    QCOMPARE(WindowFixture::read(path), QByteArray("AAA|@|Edited Name|@|10.00|@|1|@|10.50|@|100.00|@|100.00|@|\r\n"
                                                   "ABB|@|ABB Corp|@|20.00|@|2|@|20.50|@|200.00|@|200.00|@|\r\n"));
    // When the save went elsewhere, Alpha.Stk keeps its original bytes.
    if (!target.endsWith(QLatin1String("Alpha.Stk")))
        QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Alpha.Stk")), m_alpha);
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Beta.Stk")), m_beta);

    // The grid goes on showing the list just saved, whichever folder it went to.
    QCOMPARE(f.symbols(), QStringList({"AAA", "ABB"}));
    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("Edited Name"));
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + path);
    QCOMPARE(w.CurrentListPath, path);
    QCOMPARE(w.CurrentListName, QFileInfo(path).fileName());
    // Saving into the program folder must not move the lists folder setting.
    QCOMPARE(Globals().StockListsPath, f.listsFolder());
    QCOMPARE(f.nodeTexts(), nodes);
    QCOMPARE(f.selectedNode(), selectedNode);
    // The newly selected node is expanded, so its holdings are visible.
    if (selectedNode >= 0)
        QVERIFY(w.library().nodeAt(selectedNode)->isExpanded());
}

void TestListCommands::windows1252ListSavesBackAsUtf8()
{
    WindowFixture f;
    // The bytes are Windows-1252 text, not UTF-8. The grid and tree checks below give the
    // characters they must be read as. The last amount (4,920.00) differs from the extended amount
    // so the save can be seen replacing it.
    const QByteArray windows = "NESN|@|Nestl\xe9 S.A.|@|98.40|@|50|@|101.20|@|5,060.00|@|4,920.00|@|\r\n"
                               "OR|@|L\x92Or\xe9"
                               "al \x96 Cosm\xe9tiques|@|380.00|@|12|@|402.50|@|4,830.00|@|4,560.00|@|\r\n";
    const QString path = f.listsFolder() + QStringLiteral("/Europe.Stk");
    WindowFixture::write(path, windows);
    TVantori1 &w = f.startOn(QStringLiteral("Europe.Stk"));

    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("Nestl\u00e9 S.A."));
    QCOMPARE(w.grid().cell(1, 2), QStringLiteral("L\u2019Or\u00e9al \u2013 Cosm\u00e9tiques"));
    QCOMPARE(f.nodeTexts()[2],
             QStringLiteral("OR - L\u2019Or\u00e9al \u2013 Cosm\u00e9tiques - 402.50 x 4,830.00 = 4,830.00"));

    f.prompts.saveAnswers << path;
    w.action(QStringLiteral("TSaveBtn"))->trigger();

    QCOMPARE(f.prompts.errorTexts(), QStringList());
    // The file is rewritten as UTF-8, and each last field becomes that row's extended amount
    // (4,920.00 becomes 5,060.00).
    QCOMPARE(WindowFixture::read(path),
             QStringLiteral(
                 "NESN|@|Nestl\u00e9 S.A.|@|98.40|@|50|@|101.20|@|5,060.00|@|5,060.00|@|\r\n"
                 "OR|@|L\u2019Or\u00e9al \u2013 Cosm\u00e9tiques|@|380.00|@|12|@|402.50|@|4,830.00|@|4,830.00|@|\r\n")
                 .toUtf8());
    QCOMPARE(w.grid().cell(1, 2), QStringLiteral("L\u2019Or\u00e9al \u2013 Cosm\u00e9tiques"));
}

void TestListCommands::duplicateSymbolsRefuseTheSave_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("row");

    // Symbols are compared ignoring case. The message names the row that comes first, with its own
    // spelling.
    QTest::newRow("letter case differs") << QStringList{"ABC", "abc"} << "ABC" << 1;
    // Row 2 is chosen: ABC first appears at row 2 and DEF at row 3, so ABC is the earliest symbol
    // that repeats (aBc at row 4), even though DEF's repeat also exists.
    QTest::newRow("first repeated symbol from the top") << QStringList{"XYZ", "ABC", "DEF", "aBc", "DEF"} << "ABC" << 2;
    // The two empty rows are not a duplicate of each other; only KEEP and keep clash, so row 1 is
    // named.
    QTest::newRow("two empty rows, then a repeat") << QStringList{"KEEP", "", "", "keep"} << "KEEP" << 1;
}

void TestListCommands::duplicateSymbolsRefuseTheSave()
{
    QFETCH(QStringList, symbols);
    QFETCH(QString, named);
    QFETCH(int, row);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString caption = w.caption();
    // One extra row for the header row 0; symbols go in column 0, rows 1 to n.
    w.grid().setRowCount(symbols.size() + 1);
    for (int r = 1; r <= symbols.size(); ++r)
        w.grid().setCell(0, r, symbols[r - 1]);
    // The focus is moved away from the duplicate first, so the checks below prove that the refusal
    // moves the cursor onto it.
    w.StringGrid1->focusCell(3, symbols.size());

    w.action(QStringLiteral("TSaveBtn"))->trigger();

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages[0].kind, QStringLiteral("error"));
    QCOMPARE(f.prompts.messages[0].text, QStringLiteral("You cannot have Duplicate Stock or Fund Symbols - ") + named
                                             + QStringLiteral(" Please Add Cells Together as one."));
    QCOMPARE(f.prompts.messages[0].caption, QStringLiteral("Error! "));
    QVERIFY(f.prompts.fileDialogs.isEmpty());
    QCOMPARE(w.grid().currentCol(), 0);
    QCOMPARE(w.grid().currentRow(), row);
    // The view's model has no header row, so grid row r is model row r - 1.
    QCOMPARE(w.StringGrid1->currentIndex(), w.StringGrid1->model()->index(row - 1, 0));
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Alpha.Stk")), m_alpha);
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList({"Alpha.Stk", "Beta.Stk"}));
    QCOMPARE(w.CurrentListName, QStringLiteral("Alpha.Stk"));
    // The cell edits marked the list as modified, and a refused save keeps that mark.
    QCOMPARE(w.caption(), caption + QLatin1Char('*')); // still unsaved
    QCOMPARE(f.symbols(), symbols);
}

void TestListCommands::emptyRowsAreNoDuplicates()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    // Two empty rows are added after the two holdings.
    w.action(QStringLiteral("TAddBtn"))->trigger();
    w.action(QStringLiteral("TAddBtn"))->trigger();
    const QString path = f.listsFolder() + QStringLiteral("/Alpha.Stk");
    f.prompts.saveAnswers << path;

    w.action(QStringLiteral("TSaveBtn"))->trigger();

    QCOMPARE(f.prompts.errorTexts(), QStringList());
    // Four lines are written: two holdings and the two empty rows, which are saved rather than
    // refused.
    QCOMPARE(WindowFixture::read(path).count("\r\n"), 4);
    QVERIFY(!w.listModified());
}

void TestListCommands::cancelledSaveChangesNothing()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    w.grid().setCell(0, 2, QStringLiteral("NEW"));
    const QString path = w.CurrentListPath;
    const QString caption = w.caption();
    const QStringList nodes = f.nodeTexts();
    // An empty answer makes the Save As dialog cancel.
    f.prompts.saveAnswers << QString();

    w.action(QStringLiteral("SaveAs1"))->trigger();

    QCOMPARE(f.prompts.fileDialogs.size(), 1);
    QVERIFY(f.prompts.messages.isEmpty());
    // Cancelling writes nothing, and the typed NEW stays in the grid under the old path, name and
    // caption.
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Alpha.Stk")), m_alpha);
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList({"Alpha.Stk", "Beta.Stk"}));
    QCOMPARE(f.symbols(), QStringList({"AAA", "NEW"}));
    QCOMPARE(w.CurrentListPath, path);
    QCOMPARE(w.CurrentListName, QStringLiteral("Alpha.Stk"));
    QCOMPARE(w.caption(), caption);
    QCOMPARE(f.nodeTexts(), nodes);
}

void TestListCommands::failedSaveKeepsEveryFile()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    // A folder that is a regular file cannot hold a list, whoever runs the test.
    const QByteArray notes = "not a folder\r\n";
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Notes.txt"), notes);
    // The chosen path lies under a regular file, so creating it fails.
    const QString path = f.listsFolder() + QStringLiteral("/Notes.txt/Alpha.Stk");
    w.grid().setCell(0, 2, QStringLiteral("NEW"));
    const QString caption = w.caption();
    const QStringList nodes = f.nodeTexts();
    f.prompts.saveAnswers << path;

    w.action(QStringLiteral("SaveAs1"))->trigger();

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages[0].caption, QStringLiteral("Error! "));
    // The message starts with the quoted path and a colon; the reason that follows is not fixed.
    QVERIFY2(f.prompts.messages[0].text.startsWith(QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ")),
             qPrintable(f.prompts.messages[0].text));
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Alpha.Stk")), m_alpha);
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Notes.txt")), notes);
    // QDir::Hidden counts hidden files too, so the folder must hold exactly these three files
    // after the failure.
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Alpha.Stk", "Beta.Stk", "Notes.txt"}));
    // What the user typed is still on the screen, under the list's old name.
    QCOMPARE(f.symbols(), QStringList({"AAA", "NEW"}));
    QCOMPARE(w.caption(), caption);
    QCOMPARE(w.CurrentListName, QStringLiteral("Alpha.Stk"));
    QCOMPARE(f.nodeTexts(), nodes);
}

void TestListCommands::open_data()
{
    QTest::addColumn<QString>("answer"); // "L/" the lists folder, "P/" the program folder, "" cancels
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("read");

    QTest::newRow("list of the folder") << "L/Beta.Stk" << QStringList{"BBB"} << true;
    QTest::newRow("list of another folder") << "P/Other.Stk" << QStringList{"OTH", "ER"} << true;
    QTest::newRow("cancel") << "" << QStringList{"AAA", "ABB"} << false;
}

void TestListCommands::open()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, read);

    WindowFixture f;
    // Other.Stk lives in the program folder, outside the folder the tree shows.
    WindowFixture::write(f.programFolder() + QStringLiteral("/Other.Stk"), WindowFixture::holdings({"OTH", "ER"}));
    TVantori1 &w = startOnAlpha(f);
    const QString before = w.caption();
    QString path;
    if (!answer.isEmpty())
        path = (answer.startsWith(QLatin1String("L/")) ? f.listsFolder() : f.programFolder()) + answer.mid(1);
    f.prompts.openAnswers << path;

    w.action(QStringLiteral("OpenStockList1"))->trigger();

    QCOMPARE(f.prompts.fileDialogs.size(), 1);
    QCOMPARE(f.prompts.fileDialogs[0].folder, f.listsFolder());
    QCOMPARE(f.prompts.fileDialogs[0].fileName, f.listsFolder() + QStringLiteral("/Alpha.Stk"));
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(f.symbols(), shown);
    QCOMPARE(w.caption(), read ? QStringLiteral("Vantori - ") + path : before);
    // The name, the caption and the tree's selection follow the list shown.
    QCOMPARE(w.CurrentListName, read ? QFileInfo(path).fileName() : QStringLiteral("Alpha.Stk"));
    // Cancel keeps Alpha's node (0). A list from the lists folder selects its own node, found by
    // its lower-cased name. A list from elsewhere leaves nothing selected.
    QCOMPARE(f.selectedNode(), !read ? 0
                               : answer.startsWith(QLatin1String("L/"))
                                   ? w.FindListNode(QFileInfo(path).fileName().toLower())
                                   : -1);
}

void TestListCommands::hostileListNeverStopsStartUp_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("symbol");

    // Each row puts text that is not a number among the amounts of an otherwise complete line.
    QTest::newRow("letters where the totals look") << QByteArray("XYZ|@|Xyz|@|1|@|1|@|1|@|abc|@|1|@|1|@|") << "XYZ";
    QTest::newRow("amount too large by itself")
        << QByteArray("BIG|@|Big|@|1|@|1|@|1|@|9,999,999,999,999,999.00|@|0|@|") << "BIG";
    QTest::newRow("amount too large") << QByteArray("BIG|@|Big|@|1|@|1|@|1|@|1e308|@|0|@|") << "BIG";
    // A single line of 200,000 fields; its first field, "x", is taken as the symbol.
    QTest::newRow("200,000 fields") << QByteArray("x|@|").repeated(200000) << "x";
}

void TestListCommands::hostileListNeverStopsStartUp()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, symbol);

    WindowFixture f;
    // The bad line sits between two copies of Alpha's holdings, so reading has to go on past it.
    f.writeList(QStringLiteral("Alpha.Stk"), m_alpha + line + "\r\n" + m_alpha);
    f.writeList(QStringLiteral("Beta.Stk"), m_beta);
    TVantori1 &w = f.startOn(QStringLiteral("Alpha.Stk"));

    // Start-up must finish despite the bad line.
    QVERIFY(w.StartUpDone);
    // Read whole, the line that does not read kept and named, the total of the rest shown.
    QCOMPARE(f.symbols(), QStringList({"AAA", "ABB", symbol, "AAA", "ABB"}));
    // 600.00 = 2 × (100.00 + 200.00) from the two copies of AAA and ABB; the bad line adds
    // nothing.
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 600.00"));
    // Alpha, its five rows, Beta and BBB make 8 nodes, with Beta at index 6.
    QCOMPARE(f.nodeTexts().size(), 8);
    QCOMPARE(f.nodeTexts().at(6), QStringLiteral("Beta.Stk"));
    // QTRY_COMPARE keeps processing events until the error appears, so a message shown after
    // start-up is still counted.
    QTRY_COMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY(f.prompts.errorTexts().first().contains(QStringLiteral("not numbers: ") + symbol + QLatin1Char('.')));
}

void TestListCommands::openLargeLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QString>("total");

    // Each good line's extended amount is 20.00, so two of them give the 40.00 total in the rows
    // below.
    const QByteArray good = WindowFixture::line({"AAA", "A Corp", "1.00", "10", "2.00", "20.00", "10.00"}) + "\r\n";
    QTest::newRow("one 800 KB line of 200,000 fields") << good + QByteArray("x|@|").repeated(200000) + "\r\n" + good
                                                       << QStringList{"AAA", "x", "AAA"} << " Total: 40.00";
    // 200,000 nines followed by the letter x make an amount that is both too long and not a
    // number.
    QTest::newRow("200,000-digit amount and a letter")
        << good + "BIG|@|Big|@|1|@|1|@|1|@|" + QByteArray(200000, '9') + "x|@|1|@|\r\n" + good
        << QStringList{"AAA", "BIG", "AAA"} << " Total: 40.00";
    QByteArray many;
    QStringList symbols;
    for (int i = 1; i <= 50000; ++i) {
        symbols << QStringLiteral("S%1").arg(i);
        many += WindowFixture::line({symbols.last(), "Holding", "1.00", "10", "2.00", "20.00", "10.00"}) + "\r\n";
    }
    // 50,000 rows × 20.00 = 1,000,000.00, and no line is damaged.
    QTest::newRow("50,000 rows") << many << symbols << " Total: 1,000,000.00";
}

void TestListCommands::openLargeLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, symbols);
    QFETCH(QString, total);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString path = f.programFolder() + QStringLiteral("/Large.Stk");
    WindowFixture::write(path, bytes);
    f.prompts.openAnswers << path;

    w.action(QStringLiteral("TOpenBtn"))->trigger();
    // Only the three-symbol rows contain a damaged line, so only they expect exactly one error.
    QTRY_COMPARE(f.prompts.errorTexts().size(), symbols.size() == 3 ? 1 : 0); // the damaged line is named
    QCOMPARE(f.symbols(), symbols);
    QCOMPARE(w.Label1->text(), total);
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + path);
}

void TestListCommands::saveManySymbols()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    QByteArray many;
    for (int i = 1; i <= 40000; ++i)
        many += WindowFixture::line({QStringLiteral("S%1").arg(i), "Holding", "1.00", "10", "2.00", "20.00", "10.00"})
                + "\r\n";
    const QString path = f.programFolder() + QStringLiteral("/Many.Stk");
    WindowFixture::write(path, many);
    f.prompts.openAnswers << path;
    w.action(QStringLiteral("TOpenBtn"))->trigger();
    // 40,000 holdings plus the header row.
    QCOMPARE(w.grid().rowCount(), 40001);
    f.prompts.saveAnswers << path;
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts(), QStringList());
    // Saved as read, Old Amt. now the Ext. Amt. of the save.
    QCOMPARE(WindowFixture::read(path), QByteArray(many).replace("|@|10.00|@|", "|@|20.00|@|"));
    QCOMPARE(w.grid().rowCount(), 40001);
}

// The window is created but start-up is not run.
void TestListCommands::newDoesNothingBeforeStartUp()
{
    WindowFixture f;
    TVantori1 &w = f.create();
    w.grid().setCell(0, 1, QStringLiteral("TYPED"));

    w.action(QStringLiteral("TNewBtn"))->trigger();

    // Before start-up, New is ignored: the typed cell and the two empty rows remain, and no
    // message is shown.
    QCOMPARE(f.symbols(), QStringList({"TYPED", "", ""}));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestListCommands::newThenSaveUnderANewName()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString caption = w.caption();
    const QString total = w.Label1->text();

    // New replaces the list with one empty row and forgets the current path and name.
    w.action(QStringLiteral("CreateNewStockList1"))->trigger();

    QCOMPARE(f.symbols(), QStringList({""}));
    // The remaining row's nine cells are all empty.
    QCOMPARE(w.grid().rowTexts(1), QStringList(9, QString()));
    QCOMPARE(w.CurrentListPath, QString());
    QCOMPARE(w.CurrentListName, QString());
    // The caption, totals and tree describe the empty list now shown.
    QVERIFY(w.caption() != caption);
    QCOMPARE(w.caption(), QStringLiteral("Vantori - New Stock List"));
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 0.00"));
    QVERIFY(total != w.Label1->text());
    QVERIFY(w.TreeView1->selectedItems().isEmpty());

    w.grid().setCell(0, 1, QStringLiteral("NEW"));
    // The amount is set as text with a thousands separator; the total below must parse it as
    // 1,234.50.
    w.grid().setCell(5, 1, QStringLiteral("1,234.50"));
    const QString path = f.listsFolder() + QStringLiteral("/Fresh.Stk");
    f.prompts.saveAnswers << path;
    w.action(QStringLiteral("TSaveBtn"))->trigger();

    // The new list has no path yet, so the Save dialog proposes no file name.
    QCOMPARE(f.prompts.fileDialogs.last().fileName, QString());
    QCOMPARE(WindowFixture::read(path), QByteArray("NEW|@||@||@||@||@|1,234.50|@||@|\r\n"));
    QCOMPARE(f.symbols(), QStringList({"NEW"}));
    QCOMPARE(w.grid().cell(6, 1), QStringLiteral("1,234.50"));
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 1,234.50"));
    QCOMPARE(w.CurrentListName, QStringLiteral("Fresh.Stk"));
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + path);
    QCOMPARE(Globals().StockListsPath, f.listsFolder());
    // Fresh.Stk's node follows Alpha (0), AAA, ABB, Beta (3) and BBB, so it is at index 5; its
    // holding is at 6.
    QCOMPARE(f.selectedNode(), 5);
    QCOMPARE(f.nodeTexts()[5], QStringLiteral("Fresh.Stk"));
    // The empty name and price leave their separators standing next to each other in the node
    // text.
    QCOMPARE(f.nodeTexts()[6], QStringLiteral("NEW -  -  x 1,234.50 = 1,234.50"));
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
