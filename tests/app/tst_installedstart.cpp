// SPDX-License-Identifier: GPL-3.0-or-later
// The main window installed for everyone (settings and lists in the user's folders, the
// program's files left alone), and a stock list named on the command line.
#include "support/windowfixture.h"

#include "app/colorscheme.h"

#include <QDirIterator>
#include <QtTest>

// Each slot starts the main window through WindowFixture with chosen folders and checks the
// caption, tree, files and prompts.
class TestInstalledStart : public QObject {
    Q_OBJECT

private slots:
    void firstStartUsesTheUserFolders();
    void laterStartReadsTheUserSettings();
    void commandLineList_data();
    void commandLineList();
};

namespace {

// Only files are listed, so folders made along the way do not count.
QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

void TestInstalledStart::firstStartUsesTheUserFolders()
{
    WindowFixture f;
    QTemporaryDir config;
    // The installed default list and the user's copy of it, already edited.
    WindowFixture::write(f.programFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"OWN"}));
    // The user's copy holds different symbols from the installed one, so the symbols shown reveal
    // which file was opened.
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    const QByteArray installed = WindowFixture::read(f.programFolder() + QStringLiteral("/Stocks1.Stk"));

    // Settings go to config.path() and lists to the fixture's lists folder, with perUser set.
    TVantori1 &w = f.start(ProgramFolders{f.programFolder(), config.path(), f.listsFolder(), true});

    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.listsFolder() + QStringLiteral("/Stocks1.Stk"));
    QCOMPARE(f.symbols(), QStringList({"AAA", "BBB"}));
    QCOMPARE(f.nodeTexts().first(), QStringLiteral("Stocks1.Stk"));
    // Options.Ini is already written at start, with an empty start-up list name and the lists
    // folder.
    QCOMPARE(WindowFixture::read(config.path() + QStringLiteral("/Options.Ini")),
             WindowFixture::crlf(WindowFixture::options(QString(), f.listsFolder())));

    w.resize(800, 600);
    QVERIFY(w.close());
    // After closing, the file is split on CRLF: its second line holds the lists folder and its
    // seventh the width just set, 800.
    const QStringList options = QString::fromUtf8(WindowFixture::read(config.path() + QStringLiteral("/Options.Ini")))
                                    .split(QStringLiteral("\r\n"));
    QCOMPARE(options.value(1), f.listsFolder());
    QCOMPARE(options.value(6), QStringLiteral("800"));
    // Nothing is written beside the program's files.
    QCOMPARE(filesBelow(f.programFolder()), QStringList{"Stocks1.Stk"});
    QCOMPARE(WindowFixture::read(f.programFolder() + QStringLiteral("/Stocks1.Stk")), installed);
    // Closing writes only Options.Ini to the settings folder; no colours file is made there.
    QCOMPARE(filesBelow(config.path()), QStringList{"Options.Ini"});
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestInstalledStart::laterStartReadsTheUserSettings()
{
    WindowFixture f;
    QTemporaryDir config;
    WindowFixture::write(f.programFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"OWN"}));
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Stocks1.Stk"), WindowFixture::holdings({"AAA"}));
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Mine.Stk"), WindowFixture::holdings({"MMM"}));
    WindowFixture::write(config.path() + QStringLiteral("/Options.Ini"),
                         WindowFixture::crlf(WindowFixture::options(QStringLiteral("Mine.Stk"), f.listsFolder())));
    TGlobals colours;
    ColorScheme::setDefaults(colours);
    colours.MainColor = 0x123456;
    QVERIFY(ColorScheme::writeFile(config.path() + QStringLiteral("/Colors.Ini"), colours));
    // A colours file beside the program's files is not the user's.
    colours.MainColor = 0x654321;
    QVERIFY(ColorScheme::writeFile(f.programFolder() + QStringLiteral("/Colors.Ini"), colours));

    TVantori1 &w = f.start(ProgramFolders{f.programFolder(), config.path(), f.listsFolder(), true});

    // The colour comes from the settings folder's file, 0x123456, not the 0x654321 beside the
    // program's files.
    QCOMPARE(Globals().MainColor, ColorValue(0x123456));
    QCOMPARE(f.symbols(), QStringList{"MMM"});
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.listsFolder() + QStringLiteral("/Mine.Stk"));
    // Node 0 is the start-up list Mine.Stk and node 2 is Stocks1.Stk, each list node being
    // followed by its one holding.
    QCOMPARE(f.nodeTexts().value(0), QStringLiteral("Mine.Stk"));
    QCOMPARE(f.nodeTexts().value(2), QStringLiteral("Stocks1.Stk"));
    QCOMPARE(f.selectedNode(), 0);
}

void TestInstalledStart::commandLineList_data()
{
    QTest::addColumn<QString>("given"); // {L} the lists folder, {P} another
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("message");

    // The tree: Other.Stk, its holding, Stocks1.Stk, its holding.
    QTest::newRow("in the lists folder") << "{L}/Other.Stk" << QStringList{"OTH"} << "Vantori - {L}/Other.Stk" << 0
                                         << QString();
    // A list outside the lists folder opens but has no tree node, so nothing is selected (-1); the
    // lower-case .stk suffix is accepted.
    QTest::newRow("elsewhere") << "{P}/Away.stk" << QStringList{"AWY"} << "Vantori - {P}/Away.stk" << -1 << QString();
    // A refused path reports one error and leaves the start-up list open, with Stocks1.Stk
    // selected at node 2.
    QTest::newRow("not a stock list") << "{P}/notes.txt" << QStringList{"STK"} << "Vantori - {L}/Stocks1.Stk" << 2
                                      << "\"{P}/notes.txt\" is not a stock list: stock lists are files whose names "
                                         "end in \".Stk\".";
    QTest::newRow("missing") << "{L}/Gone.Stk" << QStringList{"STK"} << "Vantori - {L}/Stocks1.Stk" << 2
                             << "The stock list \"{L}/Gone.Stk\" cannot be opened: the file is not there (moved, "
                                "renamed or deleted?).";
    QTest::newRow("a folder") << "{L}/Folder.Stk" << QStringList{"STK"} << "Vantori - {L}/Stocks1.Stk" << 2
                              << "The stock list \"{L}/Folder.Stk\" cannot be opened: it is not a file.";
}

void TestInstalledStart::commandLineList()
{
    QFETCH(QString, given);
    QFETCH(QStringList, symbols);
    QFETCH(QString, caption);
    QFETCH(int, selected);
    QFETCH(QString, message);

    WindowFixture f;
    // Replaces the placeholders with the fixture's real folders; path is taken by value, so the
    // row's own text stays unchanged.
    const auto full = [&f](QString path) {
        return path.replace(QLatin1String("{L}"), f.listsFolder()).replace(QLatin1String("{P}"), f.programFolder());
    };
    WindowFixture::write(full(QStringLiteral("{L}/Stocks1.Stk")), WindowFixture::holdings({"STK"}));
    WindowFixture::write(full(QStringLiteral("{L}/Other.Stk")), WindowFixture::holdings({"OTH"}));
    WindowFixture::write(full(QStringLiteral("{P}/Away.stk")), WindowFixture::holdings({"AWY"}));
    WindowFixture::write(full(QStringLiteral("{P}/notes.txt")), WindowFixture::holdings({"TXT"}));
    QVERIFY(QDir().mkpath(full(QStringLiteral("{L}/Folder.Stk"))));
    f.writeOptions(WindowFixture::options(QStringLiteral("Stocks1.Stk"), f.listsFolder()));
    const QByteArray options = WindowFixture::read(f.optionsPath());

    TVantori1 &w = f.create();
    // openAtStart is called before show; QTRY_COMPARE keeps processing events until the error
    // texts and symbols match or it times out.
    w.openAtStart(full(given));
    w.show();

    // The list opens once the window is up.
    QTRY_COMPARE(f.prompts.errorTexts(), message.isEmpty() ? QStringList() : QStringList{full(message)});
    QTRY_COMPARE(f.symbols(), symbols);
    QCOMPARE(w.caption(), full(caption));
    QCOMPARE(f.selectedNode(), selected);
    // Besides the expected error, no other prompt may have appeared.
    QVERIFY(f.prompts.unexpected.isEmpty());
    // The list opened is not the start-up list from now on.
    QCOMPARE(WindowFixture::read(f.optionsPath()), options);
}

QTEST_MAIN(TestInstalledStart)
#include "tst_installedstart.moc"
