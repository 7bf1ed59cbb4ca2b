// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the main window: what it does with the options file, which
// list it shows, where the window stands, and what closing leaves on disk.
#include "support/windowfixture.h"

#include "quotes/quotesource.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

// Qt Test runs each private slot below as one test; a slot ending in _data fills the table of rows
// that the slot of the same name without the suffix runs once per row, reading each row's columns
// with QFETCH.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesDefaultOptions();
    void firstStartShowsLastListWithoutSelection();
    void startUpList_data();
    void startUpList();
    void garbledOptionsFileIsRewritten_data();
    void garbledOptionsFileIsRewritten();
    void shortOptionsFileStillStarts();
    void damagedStartUpListIsReadWhole();
    void unreachableListsFolderFallsBack_data();
    void unreachableListsFolderFallsBack();
    void storedGeometryIsApplied_data();
    void storedGeometryIsApplied();
    void geometryIsStoredAtClose();
    void colourThatIsNoColourIsNamed();
    void sourceFilesAreReadAtStart();
    void closingWritesOnlyTheOptionsFile_data();
    void closingWritesOnlyTheOptionsFile();
};

namespace {

// Overwrites entries 3 to 6 of an options list with the four numbers in the order given, which is
// left, top, height, width as the file stores them; {12, 34, 0, 0} puts 12 at index 3, 34 at 4 and
// 0 at 5 and 6. The list needs at least seven entries and the geometry at least four.
QStringList withGeometry(QStringList lines, const QList<int> &geometry)
{
    for (int i = 0; i < 4; ++i)
        lines[3 + i] = QString::number(geometry[i]);
    return lines;
}

// The designed window, shrunk to a screen smaller than it.
QRect designedRect()
{
    // Example: with an available area of 1920 by 1040 the result is QRect(70, 70, 1024, 870); with
    // 800 by 600 it is QRect(70, 70, 800, 600). It is computed at run time because the screen is
    // only known then.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(70, 70, std::min(1024, avail.width()), std::min(870, avail.height()));
}

} // namespace

void TestStartup::firstStartWritesDefaultOptions()
{
    WindowFixture f;
    TVantori1 &w = f.start();

    QVERIFY(w.StartUpDone);
    // With no options file present, start-up writes one at once, before any close: empty start-up
    // list, program folder as lists folder, CRLF line ends.
    QCOMPARE(WindowFixture::read(f.optionsPath()),
             WindowFixture::crlf(WindowFixture::options(QString(), f.programFolder())));
    // Defaults for colours stay in memory; no colours file is created, neither at start nor at
    // close.
    QVERIFY(!QFileInfo::exists(f.programFolder() + QStringLiteral("/Colors.Ini")));
    // Nothing to show: the designed grid of three empty rows under the plain caption.
    QCOMPARE(w.caption(), QStringLiteral("Vantori"));
    QCOMPARE(f.symbols(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(w.library().nodeCount(), 0);
    QCOMPARE(w.geometry(), designedRect());

    w.close();
    const QRect r = designedRect();
    // Closing adds the geometry in the file's order, so height comes before width, the reverse of
    // QRect's width and height.
    QCOMPARE(WindowFixture::read(f.optionsPath()),
             WindowFixture::crlf(
                 WindowFixture::options(QString(), f.programFolder(), {r.x(), r.y(), r.height(), r.width()})));
    QVERIFY(!QFileInfo::exists(f.programFolder() + QStringLiteral("/Colors.Ini")));
    // A first start asks and reports nothing.
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestStartup::firstStartShowsLastListWithoutSelection()
{
    WindowFixture f;
    WindowFixture::write(f.programFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    WindowFixture::write(f.programFolder() + QStringLiteral("/Zeta.Stk"), WindowFixture::holdings({"ZZZ"}));
    TVantori1 &w = f.start();

    // With no start-up list named, the list shown is Zeta.Stk, the later of the two names.
    QCOMPARE(f.symbols(), QStringList({"ZZZ"}));
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.programFolder() + QStringLiteral("/Zeta.Stk"));
    QCOMPARE(w.CurrentListName, QString());
    // Five nodes: Stocks1.Stk with its two holdings and Zeta.Stk with its one.
    QCOMPARE(f.nodeTexts().size(), 5);
    // The list is shown but not picked, so CurrentListName stays empty and no node is selected,
    // and the options file keeps its defaults.
    QCOMPARE(f.selectedNode(), -1);
    QCOMPARE(WindowFixture::read(f.optionsPath()),
             WindowFixture::crlf(WindowFixture::options(QString(), f.programFolder())));
}

void TestStartup::startUpList_data()
{
    QTest::addColumn<QString>("startUpList");
    QTest::addColumn<QStringList>("listFiles");
    QTest::addColumn<QStringList>("shownSymbols");
    QTest::addColumn<QString>("captionList");
    QTest::addColumn<int>("selectedNode");

    // With no start-up list, with blanks only or with a missing one, Beta.Stk is shown unselected;
    // the last row has no files at all, so the grid holds one blank row while the caption still
    // names the list asked for.
    const QStringList two{"Alpha.Stk", "Beta.Stk"};
    // Alpha.Stk holds AAA and ABB, Beta.Stk holds BBB; nodes: Alpha 0, its rows 1-2, Beta 3.
    QTest::newRow("first list named") << "Alpha.Stk" << two << QStringList{"AAA", "ABB"} << "Alpha.Stk" << 0;
    // The match ignores letter case; the caption uses the file's own spelling, while
    // CurrentListName keeps the spelling of the options file.
    QTest::newRow("name in another letter case") << "alpha.stk" << two << QStringList{"AAA", "ABB"} << "Alpha.Stk" << 0;
    QTest::newRow("last list named") << "Beta.Stk" << two << QStringList{"BBB"} << "Beta.Stk" << 3;
    QTest::newRow("blank start-up list") << "" << two << QStringList{"BBB"} << "Beta.Stk" << -1;
    QTest::newRow("blanks only") << "   " << two << QStringList{"BBB"} << "Beta.Stk" << -1;
    QTest::newRow("missing list") << "Gone.Stk" << two << QStringList{"BBB"} << "Beta.Stk" << -1;
    QTest::newRow("missing list, empty folder") << "Gone.Stk" << QStringList() << QStringList{""} << "Gone.Stk" << -1;
}

void TestStartup::startUpList()
{
    QFETCH(QString, startUpList);
    QFETCH(QStringList, listFiles);
    QFETCH(QStringList, shownSymbols);
    QFETCH(QString, captionList);
    QFETCH(int, selectedNode);

    WindowFixture f;
    const QMap<QString, QStringList> contents{{"Alpha.Stk", {"AAA", "ABB"}}, {"Beta.Stk", {"BBB"}}};
    for (const QString &name : listFiles)
        WindowFixture::write(f.listsFolder() + QLatin1Char('/') + name, WindowFixture::holdings(contents[name]));
    // The program's own list must not be the one shown when the options name another folder.
    WindowFixture::write(f.programFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"OWN"}));
    // The options name the fixture's lists folder, so start-up must read lists from there and not
    // from the program folder.
    const QByteArray options = WindowFixture::crlf(WindowFixture::options(startUpList, f.listsFolder()));
    WindowFixture::write(f.optionsPath(), options);

    TVantori1 &w = f.start();

    QCOMPARE(f.symbols(), shownSymbols);
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.listsFolder() + QLatin1Char('/') + captionList);
    // CurrentListName holds the stored text exactly, blanks and wrong case included, even when no
    // list matched it.
    QCOMPARE(w.CurrentListName, startUpList);
    // The global lists path follows the options file once the folder can be read.
    QCOMPARE(Globals().StockListsPath, f.listsFolder());
    QCOMPARE(f.selectedNode(), selectedNode);
    // A matched list is selected, expanded and given focus through the tree; a fallback list gets
    // none of these.
    if (selectedNode >= 0) {
        QVERIFY(w.library().nodeAt(selectedNode)->isExpanded());
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.TreeView1));
    }
    QCOMPARE(w.TreeListName, QString());
    // A file that was read whole is left as it is.
    QCOMPARE(WindowFixture::read(f.optionsPath()), options);
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestStartup::garbledOptionsFileIsRewritten_data()
{
    QTest::addColumn<QByteArray>("file");
    // %P is replaced in both the file bytes and the expected lines once the fixture's folder is
    // known.
    QTest::addColumn<QStringList>("rewritten"); // %P stands for the program folder

    const QStringList defaults = WindowFixture::options(QString(), QStringLiteral("%P"));
    // The left and top of 12 and 34 are kept, but from the unreadable height on nothing is: the
    // width 800 is written back as 0 like the height, and the lines after it as options() writes
    // them by default.
    QTest::newRow("letters as the height")
        << QByteArray("Mine.Stk\r\n%P\r\n\r\n12\r\n34\r\nabc\r\n800\r\n1\r\n2\r\n3\r\n4\r\n30\r\nTRUE\r\n")
        << withGeometry(WindowFixture::options(QStringLiteral("Mine.Stk"), QStringLiteral("%P")), {12, 34, 0, 0});
    // The first geometry line cannot be read, so the rewritten file is the full default set.
    QTest::newRow("binary bytes as the left edge") << QByteArray("\r\n%P\r\n\r\n\x01\xff\xfe\x80\r\n") << defaults;
}

void TestStartup::garbledOptionsFileIsRewritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rewritten);

    WindowFixture f;
    // The placeholder is filled in before writing, so the start-up list in the file points into
    // the real program folder.
    WindowFixture::write(f.optionsPath(), file.replace("%P", f.programFolder().toUtf8()));
    WindowFixture::write(f.programFolder() + QStringLiteral("/Mine.Stk"), WindowFixture::holdings({"MMM"}));
    TVantori1 &w = f.start();

    QVERIFY(w.StartUpDone);
    rewritten.replaceInStrings(QStringLiteral("%P"), f.programFolder());
    QCOMPARE(WindowFixture::read(f.optionsPath()), WindowFixture::crlf(rewritten));
    // The lists of the folder are still there to pick from.
    QCOMPARE(f.nodeTexts().first(), QStringLiteral("Mine.Stk"));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestStartup::shortOptionsFileStillStarts()
{
    WindowFixture f;
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Mine.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    // Only three lines: start-up list, lists folder and one empty line; everything after them is
    // missing.
    const QByteArray options = WindowFixture::crlf(QStringList{"Mine.Stk", f.listsFolder(), QString()});
    WindowFixture::write(f.optionsPath(), options);
    TVantori1 &w = f.start();

    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
    // A short file is no reason to drop the start-up list: it is still found, selected, and the
    // window takes its designed place.
    QCOMPARE(f.selectedNode(), 0);
    QCOMPARE(w.geometry(), designedRect());
    // Read whole, so left alone until the program closes and writes all nineteen lines.
    QCOMPARE(WindowFixture::read(f.optionsPath()), options);
    w.close();
    QStringList written = WindowFixture::options(QStringLiteral("Mine.Stk"), f.listsFolder(),
                                                 {70, 70, designedRect().height(), designedRect().width()});
    // options() fills indices 7 to 11 with its own defaults, but the missing lines were read as
    // zero, and closing writes those zeros back.
    for (int i = 7; i <= 11; ++i)
        written[i] = QStringLiteral("0"); // help geometry and timer interval as read
    QCOMPARE(WindowFixture::read(f.optionsPath()), WindowFixture::crlf(written));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestStartup::damagedStartUpListIsReadWhole()
{
    WindowFixture f;
    // The middle line has "six" as its sixth field, which is not a number.
    const QByteArray list = WindowFixture::crlf(
        QList<QByteArray>{WindowFixture::line({"AAA", "Alpha", "1.00", "2", "3.00", "6.00", "5.00"}),
                          WindowFixture::line({"BAD", "Bad", "1.00", "2", "3.00", "six", "5.00"}),
                          WindowFixture::line({"CCC", "Gamma", "1.00", "2", "3.00", "6.00", "5.00"})});
    f.writeList(QStringLiteral("Mine.Stk"), list);
    TVantori1 &w = f.startOn(QStringLiteral("Mine.Stk"));

    // Every line is read; the one whose amount is not a number is shown as it stands,
    // left out of the total, and named once.
    QVERIFY(w.StartUpDone);
    QCOMPARE(f.symbols(), QStringList({"AAA", "BAD", "CCC"}));
    // The total of 12.00 is the two 6.00 values of AAA and CCC; the 5.00 of BAD is left out.
    QCOMPARE(f.nodeTexts(), QStringList({"Mine.Stk", "AAA - Alpha - 3.00 x 6.00 = 6.00",
                                         "BAD - Bad - 3.00 x six = 5.00", "CCC - Gamma - 3.00 x 6.00 = 6.00"}));
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 12.00"));
    // The error is shown after start-up through the event loop, so the check polls until it
    // arrives.
    QTRY_COMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(
        f.prompts.errorTexts().first().contains(QStringLiteral("Mine.Stk hold amounts that are not numbers: BAD.")),
        qPrintable(f.prompts.errorTexts().first()));
    // The values shown differ from the stored ones, yet reading alone does not mark the list as
    // changed.
    QVERIFY(!w.listModified());
    // Showing it never changes the file, and saving it writes every line back.
    const QString path = f.listsFolder() + QStringLiteral("/Mine.Stk");
    QCOMPARE(WindowFixture::read(path), list);
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // Saving writes 6.00 as the last field of the readable lines, where the file held 5.00, while
    // the unreadable line is written back exactly as it was read.
    QCOMPARE(WindowFixture::read(path),
             WindowFixture::crlf(
                 QList<QByteArray>{WindowFixture::line({"AAA", "Alpha", "1.00", "2", "3.00", "6.00", "6.00"}),
                                   WindowFixture::line({"BAD", "Bad", "1.00", "2", "3.00", "six", "5.00"}),
                                   WindowFixture::line({"CCC", "Gamma", "1.00", "2", "3.00", "6.00", "6.00"})}));
}

void TestStartup::unreachableListsFolderFallsBack_data()
{
    QTest::addColumn<QString>("folder"); // below the lists folder of the fixture

    QTest::newRow("folder that does not exist") << "gone";
    QTest::newRow("below a regular file") << "afile/lists";
}

void TestStartup::unreachableListsFolderFallsBack()
{
    QFETCH(QString, folder);

    WindowFixture f;
    // A regular file named afile, so the row "afile/lists" names a folder below a file, which
    // cannot be opened.
    WindowFixture::write(f.listsFolder() + QStringLiteral("/afile"), "not a folder");
    const QString missing = f.listsFolder() + QLatin1Char('/') + folder;
    WindowFixture::write(f.programFolder() + QStringLiteral("/Own.Stk"), WindowFixture::holdings({"OWN", "TWO"}));
    f.writeOptions(WindowFixture::options(QStringLiteral("Own.Stk"), missing));
    TVantori1 &w = f.start();

    QVERIFY(w.StartUpDone);
    // When the folder cannot be opened, the program folder is used, and the start-up list is
    // looked up there.
    QCOMPARE(Globals().StockListsPath, f.programFolder());
    QCOMPARE(f.symbols(), QStringList({"OWN", "TWO"}));
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.programFolder() + QStringLiteral("/Own.Stk"));
    QCOMPARE(f.selectedNode(), 0);

    // The message comes after start-up, so the check polls for it.
    QTRY_COMPARE(f.prompts.messages.size(), 1);
    const ScriptedPrompts::Message m = f.prompts.messages.first();
    QCOMPARE(m.kind, QStringLiteral("error"));
    QCOMPARE(m.caption, QStringLiteral("Error! "));
    QCOMPARE(m.text, QStringLiteral("The stock lists folder \"%1\" could not be opened. "
                                    "Vantori is using its own folder \"%2\" instead.")
                         .arg(missing, f.programFolder()));
    // Said once: events that come later bring no second message.
    QCoreApplication::processEvents();
    QCOMPARE(f.prompts.messages.size(), 1);

    // The folder may only be away for now (an unplugged drive): the setting survives.
    w.close();
    // Index 1 of the options file is the lists folder; it still holds the unreachable path and not
    // the fallback. value(1) gives an empty string on a shorter file, so the check fails there
    // without a crash.
    QCOMPARE(QString::fromUtf8(WindowFixture::read(f.optionsPath())).split(QStringLiteral("\r\n")).value(1), missing);
}

void TestStartup::storedGeometryIsApplied_data()
{
    QTest::addColumn<QList<int>>("stored"); // left, top, height, width as in the file
    QTest::addColumn<QRect>("expected");    // (0, 0, -1, -1): the size of the whole screen

    // The file stores height before width: {120, 90, 500, 700} becomes a window 700 wide and 500
    // high.
    QTest::newRow("on screen") << QList<int>{120, 90, 500, 700} << QRect(120, 90, 700, 500);
    // A place off screen moves to 70, 70 and keeps its size.
    QTest::newRow("off to the right and below") << QList<int>{5000, 4000, 400, 600} << QRect(70, 70, 600, 400);
    QTest::newRow("off to the left and above") << QList<int>{-3000, -2000, 400, 600} << QRect(70, 70, 600, 400);
    // QRect() is a null rectangle, which the test replaces with designedRect() at run time.
    QTest::newRow("no size stored") << QList<int>{0, 0, 0, 0} << QRect();
    // Sizes and places no screen holds come down to the screen; none may overflow.
    const int most = 2147483647, least = -2147483647 - 1;
    QTest::newRow("largest values") << QList<int>{most, most, most, most} << QRect(0, 0, -1, -1);
    QTest::newRow("largest size on screen") << QList<int>{120, 90, most, most} << QRect(0, 0, -1, -1);
    // A place this large must not overflow when added to the size; it is still moved to 70, 70.
    QTest::newRow("largest place, small size") << QList<int>{most, most, 400, 600} << QRect(70, 70, 600, 400);
    QTest::newRow("least place") << QList<int>{least, least, 400, 600} << QRect(70, 70, 600, 400);
    QTest::newRow("least place, largest size") << QList<int>{least, least, most, most} << QRect(0, 0, -1, -1);
}

void TestStartup::storedGeometryIsApplied()
{
    QFETCH(QList<int>, stored);
    QFETCH(QRect, expected);
    if (expected.isNull())
        expected = designedRect();

    WindowFixture f;
    f.writeOptions(WindowFixture::options(QString(), f.programFolder(), stored));
    TVantori1 &w = f.start();

    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Sentinel row: the window must be exactly as large as the available area.
    if (expected == QRect(0, 0, -1, -1)) {
        // As large as the screen and on it; where its frame goes is up to the desktop.
        const QRect inside = w.geometry();
        // The frame's extra width and height are the most the window may reach past the available
        // area's right and bottom edges.
        const QSize frame = w.frameGeometry().size() - inside.size();
        QCOMPARE(inside.size(), avail.size());
        QVERIFY(avail.contains(inside.topLeft()));
        QVERIFY(inside.right() <= avail.right() + frame.width() && inside.bottom() <= avail.bottom() + frame.height());
        return;
    }
    QCOMPARE(w.geometry(), expected);
    // Any other result has its whole frame, not only its inside, within the available area.
    QVERIFY(avail.contains(w.frameGeometry()));
}

// The loss colour of a hand-edited file equal to the mark of a cell without colours would
// paint every unpriced holding as a loss: it is refused, said, and the default stays.
void TestStartup::colourThatIsNoColourIsNamed()
{
    WindowFixture f;
    QByteArray colours;
    for (int line = 1; line <= 23; ++line)
        colours += (line == 15 ? QByteArray("536870911") : QByteArray("8421504")) + "\r\n";
    WindowFixture::write(f.programFolder() + QStringLiteral("/Colors.Ini"), colours);
    TVantori1 &w = f.start();
    // The window is only needed to run start-up; the checks read the prompts and the global
    // colours.
    Q_UNUSED(w);
    QTRY_COMPARE(f.prompts.messages.size(), 1);
    const QString text = f.prompts.messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("Colors.Ini")) && text.contains(QStringLiteral("line 15"))
                 && text.contains(QStringLiteral("536870911")),
             qPrintable(text));
    // The other lines are taken as read, while the loss colour stays at its default.
    QCOMPARE(Globals().GainColor, ColorValue(8421504));
    QCOMPARE(Globals().LossColor, systemColor(5));
}

void TestStartup::sourceFilesAreReadAtStart()
{
    // A mended Finnhub file is used; a broken Yahoo file is named once the window is up and
    // the one built in takes its place.
    WindowFixture f;
    // The definitions are read from a sources folder below the program folder, which the fixture
    // does not create.
    QDir(f.programFolder()).mkpath(QStringLiteral("sources"));
    // Cut off after the first field, so the file is not valid JSON.
    WindowFixture::write(f.programFolder() + QStringLiteral("/sources/yahoo.json"), "{\"id\":\"yahoo\",");
    WindowFixture::write(f.programFolder() + QStringLiteral("/sources/finnhub.json"),
                         "{\"id\":\"finnhub\",\"name\":\"Finnhub mended\",\"needsKey\":true,"
                         "\"address\":\"https://finnhub.io/api/v2/quote?symbol={SYMBOL}&token={KEY}\","
                         "\"price\":{\"jsonPath\":\"quote.c\"}}");
    TVantori1 &w = f.start();
    Q_UNUSED(w);
    QTRY_COMPARE(f.prompts.errorTexts().size(), 1);
    const QString text = f.prompts.errorTexts().first();
    // The folder in the message uses the platform's native separators, so the expected text is
    // built the same way.
    QVERIFY2(text.contains(QStringLiteral("sources/yahoo.json in %1 does not read: it is not JSON")
                               .arg(QDir::toNativeSeparators(f.programFolder())))
                 && text.endsWith(QStringLiteral("the built-in definition is used.")),
             qPrintable(text));
    // After the failure, the source with that id equals the compiled-in entry at index 1.
    QCOMPARE(QuoteSources::builtIn(QStringLiteral("yahoo")), QuoteSources::compiledIns().at(1));
    const QuoteSources::Source finnhub = QuoteSources::builtIn(QStringLiteral("finnhub"));
    QCOMPARE(finnhub.name, QStringLiteral("Finnhub mended"));
    // requestUrl fills {SYMBOL} and {KEY} in the address from the file: symbol IBM and key k give
    // the address shown.
    QCOMPARE(QuoteSources::requestUrl(finnhub, QStringLiteral("IBM"), QStringLiteral("k")),
             QStringLiteral("https://finnhub.io/api/v2/quote?symbol=IBM&token=k"));
}

void TestStartup::geometryIsStoredAtClose()
{
    WindowFixture f;
    {
        TVantori1 &w = f.start();
        w.setGeometry(130, 110, 720, 540);
        w.close();
    }
    QCOMPARE(WindowFixture::read(f.optionsPath()),
             WindowFixture::crlf(WindowFixture::options(QString(), f.programFolder(), {130, 110, 540, 720})));

    // The next run of the program finds it there.
    f.window.reset();
    // Resetting the shared globals makes the next start read everything from disk, like a new run
    // of the program.
    Globals() = TGlobals{};
    TVantori1 &again = f.start();
    QCOMPARE(again.geometry(), QRect(130, 110, 720, 540));
    QVERIFY(!again.isMaximized());

    // Closed maximised, it comes back maximised, and unmaximises to where it was.
    again.showMaximized();
    // Maximising is done by the window system and takes effect later, so the check polls.
    QTRY_VERIFY(again.isMaximized());
    again.close();
    // Closing while maximised stores the normal geometry, not the maximised one.
    QCOMPARE(WindowFixture::read(f.optionsPath()),
             WindowFixture::crlf(WindowFixture::options(QString(), f.programFolder(), {130, 110, 540, 720})));
    f.window.reset();
    Globals() = TGlobals{};
    TVantori1 &third = f.start();
    QTRY_VERIFY(third.isMaximized());
    third.showNormal();
    // The stored normal geometry is what unmaximising restores.
    QTRY_COMPARE(third.geometry(), QRect(130, 110, 720, 540));
}

void TestStartup::closingWritesOnlyTheOptionsFile_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("F12") << "F12";
    QTest::newRow("Exit menu item") << "Exit1";
    QTest::newRow("close box") << "close";
}

void TestStartup::closingWritesOnlyTheOptionsFile()
{
    QFETCH(QString, how);

    WindowFixture f;
    const QByteArray list = WindowFixture::holdings({"AAA", "BBB"});
    f.writeList(QStringLiteral("Mine.Stk"), list);
    TVantori1 &w = f.startOn(QStringLiteral("Mine.Stk"));
    w.setGeometry(100, 80, 640, 480);
    // Edits to the grid make the list one that closing must ask about.
    w.grid().setCell(0, 1, QStringLiteral("EDITED"));
    w.grid().setCell(3, 2, QStringLiteral("999"));
    // The answer queued for the save question, so closing can go on without a person.
    f.prompts.saveChangesAnswers << Prompts::SaveChoice::Discard;

    if (how == QLatin1String("F12")) {
        // A key reaches the window's shortcuts only while it is active, so the test waits for
        // activation before pressing F12.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F12);
    } else if (how == QLatin1String("Exit1")) {
        w.action(QStringLiteral("Exit1"))->trigger();
    } else {
        w.close();
    }

    // Closing may finish only after the save question is answered, so the check polls.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(
        WindowFixture::read(f.optionsPath()),
        WindowFixture::crlf(WindowFixture::options(QStringLiteral("Mine.Stk"), f.listsFolder(), {100, 80, 480, 640})));
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Mine.Stk")), list);
    // Discarding leaves the list file as it was and adds no other file to the folder.
    QCOMPARE(QDir(f.listsFolder()).entryList(QDir::Files), QStringList({"Mine.Stk"}));
    // The edits were offered for saving and discarded: nothing else was said.
    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")), QStringList{"Save changes to Mine.Stk?"});
    // The save question is the only message.
    QCOMPARE(f.prompts.messages.size(), 1);
}

// QTEST_MAIN creates the application and runs every test slot; the moc file is included because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
