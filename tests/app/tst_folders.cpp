// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's files and the user's files live: its own folder when it runs from a
// writable folder holding its data, the user's folders when it is installed.
#include "app/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Each slot builds its own layout in a temporary folder and checks what locate picks and what
// prepare makes there.
class TestFolders : public QObject {
    Q_OBJECT

private slots:
    void locate_data();
    void locate();
    void readOnlyProgramFolderUsesUserFolders();
    void optionsFileKeepsTheFolderPortable_data();
    void optionsFileKeepsTheFolderPortable();
    void ownFolderMakesNothing();
    void firstStartMakesFoldersWithTheDefaultList();
    void laterStartLeavesTheListsFolderAsItIs_data();
    void laterStartLeavesTheListsFolderAsItIs();
    void listsFolderThatCannotBeMade();
    void settingsFolderThatCannotBeMade();
    void neitherFolderCanBeMade();
};

namespace {

// One line in the stock list format. A folder holding it as Stocks1.Stk counts as holding the
// program's data, and its exact bytes show that a seeded list is a copy.
const QByteArray kDefaultList = "AAPL|@|Apple Inc.|@|1.00|@|2|@|3.00|@|6.00|@|6.00|@|\r\n";

// QVERIFY and QCOMPARE return only from this helper, so a failure here is recorded but the calling
// test carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray read(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file gives "<missing>", so a comparison with real contents fails
    // visibly rather than matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file and folder below `root`, relative to it.
QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // Sorting makes comparisons independent of iteration order; folders are listed too, e.g.
    // "share" and "share/vantori".
    out.sort();
    return out;
}

// An installed layout in a temporary folder: bin/ without data, share/vantori with the
// default list, and a home whose folders do not exist yet.
struct Installed {
    QTemporaryDir root;
    QString bin() const { return root.path() + QStringLiteral("/usr/bin"); }
    QString data() const { return root.path() + QStringLiteral("/usr/share/vantori"); }
    QString config() const { return root.path() + QStringLiteral("/home/.config/Vantori"); }
    QString lists() const { return root.path() + QStringLiteral("/home/Documents/Vantori"); }
    // Only the executable's folder and the data file are made; the settings and lists folders stay
    // absent, so each test sees a first start unless it makes them itself.
    Installed()
    {
        QDir().mkpath(bin());
        write(data() + QStringLiteral("/Stocks1.Stk"), kDefaultList);
    }
    ProgramFolders folders() const
    {
        // The candidate is reached through bin/.., so locate must clean it for the comparisons
        // with data() to hold.
        return Folders::locate(bin(), {bin() + QStringLiteral("/../share/vantori")}, config(), lists());
    }
};

} // namespace

void TestFolders::locate_data()
{
    QTest::addColumn<QStringList>("withData");   // folders (below the root) holding the default list
    QTest::addColumn<QString>("executable");     // the executable's folder
    QTest::addColumn<QStringList>("candidates"); // installed data folders, in order
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("perUser");

    // A writable executable folder holding the list wins over every candidate and keeps settings
    // and lists beside it.
    QTest::newRow("build folder") << QStringList{"build"} << "build" << QStringList{"share/vantori"} << "build"
                                  << false;
    QTest::newRow("installed") << QStringList{"share/vantori"} << "bin" << QStringList{"bin/../share/vantori"}
                               << "share/vantori" << true;
    // Candidates are tried in order; none/vantori is never made and is passed over.
    QTest::newRow("first data folder with the list")
        << QStringList{"local/vantori", "share/vantori"} << "bin"
        << QStringList{"none/vantori", "local/vantori", "share/vantori"} << "local/vantori" << true;
    // With no list anywhere, the executable's folder becomes the program folder, but settings and
    // lists still go to the user's folders.
    QTest::newRow("no data anywhere") << QStringList{} << "bin" << QStringList{"share/vantori"} << "bin" << true;
}

void TestFolders::locate()
{
    QFETCH(QStringList, withData);
    QFETCH(QString, executable);
    QFETCH(QStringList, candidates);
    QFETCH(QString, program);
    QFETCH(bool, perUser);

    QTemporaryDir root;
    const QString r = root.path() + QLatin1Char('/');
    QDir().mkpath(r + QStringLiteral("bin"));
    QDir().mkpath(r + QStringLiteral("build"));
    for (const QString &folder : withData)
        write(r + folder + QStringLiteral("/Stocks1.Stk"), kDefaultList);
    QStringList full;
    for (const QString &c : candidates)
        full << r + c;

    const ProgramFolders f = Folders::locate(r + executable, full, r + QStringLiteral("config/Vantori"),
                                             r + QStringLiteral("Documents/Vantori"));
    QCOMPARE(f.perUser, perUser);
    QCOMPARE(f.program, r + program);
    // Settings and lists both follow perUser: the given user folders when it is true, the program
    // folder when it is false.
    QCOMPARE(f.settings, perUser ? r + QStringLiteral("config/Vantori") : r + program);
    QCOMPARE(f.lists, perUser ? r + QStringLiteral("Documents/Vantori") : r + program);
    // Locating only looks: nothing is made.
    QVERIFY(!QFileInfo::exists(r + QStringLiteral("config")));
    QVERIFY(!QFileInfo::exists(r + QStringLiteral("Documents")));
}

void TestFolders::readOnlyProgramFolderUsesUserFolders()
{
    // A copy on a read-only medium: its data are read from it, the user's files go elsewhere.
    QTemporaryDir root;
    const QString own = root.path() + QStringLiteral("/cdrom");
    write(own + QStringLiteral("/Stocks1.Stk"), kDefaultList);
    QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    // Writability is sampled while the folder is read-only. Owner write is then restored before
    // any skip or check, so QTemporaryDir can still remove it.
    const bool writable = QFileInfo(own).isWritable();
    const ProgramFolders f =
        Folders::locate(own, {}, root.path() + QStringLiteral("/config"), root.path() + QStringLiteral("/lists"));
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        QSKIP("the folder stays writable for this user (root)");
    QVERIFY(f.perUser);
    QCOMPARE(f.program, own);
    QCOMPARE(f.settings, root.path() + QStringLiteral("/config"));
}

void TestFolders::optionsFileKeepsTheFolderPortable_data()
{
    QTest::addColumn<QStringList>("files"); // in the executable's folder
    QTest::addColumn<bool>("perUser");

    QTest::newRow("options file, sample list deleted") << QStringList{"Options.Ini"} << false;
    QTest::newRow("options file and sample list") << QStringList{"Options.Ini", "Stocks1.Stk"} << false;
    // A Colors.Ini alone, without Options.Ini or the list, does not keep the folder portable.
    QTest::newRow("another file only") << QStringList{"Colors.Ini"} << true;
}

void TestFolders::optionsFileKeepsTheFolderPortable()
{
    QFETCH(QStringList, files);
    QFETCH(bool, perUser);

    // The sample list is also installed elsewhere; the folder the program runs from wins.
    Installed inst;
    for (const QString &name : files)
        write(inst.bin() + QLatin1Char('/') + name, name == QLatin1String("Stocks1.Stk") ? kDefaultList : "x\r\n");
    ProgramFolders f = inst.folders();
    QCOMPARE(f.perUser, perUser);
    QCOMPARE(f.program, perUser ? inst.data() : inst.bin());
    QCOMPARE(f.settings, perUser ? inst.config() : inst.bin());
    QCOMPARE(f.lists, perUser ? inst.lists() : inst.bin());
    QVERIFY(Folders::prepare(f).isEmpty());
    // The lists folder is made only in the per-user case; a portable folder needs nothing made.
    QCOMPARE(QFileInfo::exists(inst.lists()), perUser);
    // Wherever a list is seeded, it is the shipped sample.
    if (perUser)
        QCOMPARE(read(inst.lists() + QStringLiteral("/Stocks1.Stk")), kDefaultList);
}

void TestFolders::ownFolderMakesNothing()
{
    QTemporaryDir root;
    write(root.path() + QStringLiteral("/Stocks1.Stk"), kDefaultList);
    ProgramFolders f = Folders::locate(root.path(), {}, root.path() + QStringLiteral("/config"),
                                       root.path() + QStringLiteral("/Documents/Vantori"));
    QVERIFY(Folders::prepare(f).isEmpty());
    // Only the list remains below the root: neither config nor Documents was created.
    QCOMPARE(tree(root.path()), QStringList{"Stocks1.Stk"});
    QCOMPARE(f.lists, root.path());
}

void TestFolders::firstStartMakesFoldersWithTheDefaultList()
{
    Installed inst;
    ProgramFolders f = inst.folders();
    QCOMPARE(f.program, inst.data());

    // On a first start, prepare makes the settings and lists folders and copies the list from the
    // program folder, reporting nothing.
    QCOMPARE(Folders::prepare(f), QStringList());
    QCOMPARE(f.lists, inst.lists());
    QVERIFY(QFileInfo(inst.config()).isDir());
    QCOMPARE(read(inst.lists() + QStringLiteral("/Stocks1.Stk")), kDefaultList);
    // The seeded copy is checked to be writable.
    QVERIFY(QFileInfo(inst.lists() + QStringLiteral("/Stocks1.Stk")).isWritable());
    // The installed files stay as they were.
    QCOMPARE(tree(inst.root.path() + QStringLiteral("/usr")),
             QStringList({"bin", "share", "share/vantori", "share/vantori/Stocks1.Stk"}));
}

void TestFolders::laterStartLeavesTheListsFolderAsItIs_data()
{
    QTest::addColumn<QStringList>("files"); // the lists folder before the start
    QTest::newRow("the default list edited") << QStringList{"Stocks1.Stk"};
    QTest::newRow("the default list deleted") << QStringList{"Mine.Stk"};
    QTest::newRow("empty") << QStringList{};
}

void TestFolders::laterStartLeavesTheListsFolderAsItIs()
{
    QFETCH(QStringList, files);
    Installed inst;
    QVERIFY(QDir().mkpath(inst.lists()));
    for (const QString &name : files)
        write(inst.lists() + QLatin1Char('/') + name, "MINE|@|Edited|@|\r\n");

    ProgramFolders f = inst.folders();
    // An existing lists folder is not reseeded: an edited list keeps its text, a deleted default
    // list is not brought back, and an empty folder stays empty.
    QCOMPARE(Folders::prepare(f), QStringList());
    QCOMPARE(tree(inst.lists()), files);
    for (const QString &name : files)
        QCOMPARE(read(inst.lists() + QLatin1Char('/') + name), QByteArray("MINE|@|Edited|@|\r\n"));
}

void TestFolders::listsFolderThatCannotBeMade()
{
    Installed inst;
    // A file stands where the documents folder belongs.
    const QString documents = QFileInfo(inst.lists()).absolutePath();
    // A plain file standing at the Documents path makes creating the lists folder below it fail.
    write(documents, "not a folder");

    ProgramFolders f = inst.folders();
    const QStringList messages = Folders::prepare(f);
    QCOMPARE(messages, QStringList{QStringLiteral("The stock lists folder \"%1\" could not be created. Vantori "
                                                  "keeps its stock lists in \"%2\" instead; Tools > Set Options "
                                                  "chooses another folder.")
                                       .arg(inst.lists(), inst.config())});
    // The lists fall back to the settings folder, which gets its own copy of the default list; the
    // message names both paths, and the blocking file is left as it was.
    QCOMPARE(f.lists, inst.config());
    QCOMPARE(read(inst.config() + QStringLiteral("/Stocks1.Stk")), kDefaultList);
    QCOMPARE(read(documents), QByteArray("not a folder"));
}

void TestFolders::settingsFolderThatCannotBeMade()
{
    Installed inst;
    const QString configRoot = QFileInfo(inst.config()).absolutePath();
    // Here the settings folder fails, but the lists folder is still made and seeded.
    write(configRoot, "not a folder");

    ProgramFolders f = inst.folders();
    const QStringList messages = Folders::prepare(f);
    QCOMPARE(messages, QStringList{QStringLiteral("Vantori cannot write its settings folder \"%1\". It starts "
                                                  "with the settings found there, or the defaults, and changes "
                                                  "to the options and colours will not be kept.")
                                       .arg(inst.config())});
    // The lists do not depend on it.
    QCOMPARE(f.lists, inst.lists());
    QCOMPARE(read(inst.lists() + QStringLiteral("/Stocks1.Stk")), kDefaultList);
    QCOMPARE(read(configRoot), QByteArray("not a folder"));
}

void TestFolders::neitherFolderCanBeMade()
{
    Installed inst;
    write(QFileInfo(inst.config()).absolutePath(), "x");
    write(QFileInfo(inst.lists()).absolutePath(), "x");

    ProgramFolders f = inst.folders();
    const QStringList messages = Folders::prepare(f);
    // Each failure gives one message, the lists message last. With both user folders blocked, the
    // lists are read in place from the program's data folder and nothing is copied there.
    QCOMPARE(messages.size(), 2);
    // The default list is still shown, from the program's own folder.
    QVERIFY(messages.last().contains(QStringLiteral("keeps its stock lists in \"%1\"").arg(inst.data())));
    QCOMPARE(f.lists, inst.data());
    QCOMPARE(tree(inst.data()), QStringList{"Stocks1.Stk"});
}

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
