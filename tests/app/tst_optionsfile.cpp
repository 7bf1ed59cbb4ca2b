// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "support/files.h"
#include "support/optionslines.h"

namespace {

// Everything the options file holds, in its line order, plus the service line.
struct Options {
    // Field order matters: capture fills this struct by position, in the order texts, main window
    // geometry, help window, timer interval, the seven flags, then the service.
    QString startUpList, listsPath, soundFile;
    qint32 left = 0, top = 0, height = 0, width = 0;
    qint32 helpLeft = 0, helpTop = 0, helpHeight = 0, helpWidth = 0, timerInterval = 0;
    bool bold = false, gridLines = false, horz = false, vert = false;
    bool autoTimer = false, ringAlarm = false, startTips = false;
    QString service;
};

// Collects the globals and the geometry into one Options so a whole state can be compared through
// describe. The braced list is positional, so a field added to Options must be added here at the
// same position, or later values shift into the wrong fields.
Options capture(const TGlobals &g, const WindowGeometry &geo)
{
    return Options{g.StartUpList,   g.StockListsPath, g.AlertSoundFile, geo.left,        geo.top,
                   geo.height,      geo.width,        g.HelpLeft,       g.HelpTop,       g.HelpHeight,
                   g.HelpWidth,     g.TimerInterval,  g.BoldText,       g.GridLines,     g.HorzGridLines,
                   g.VertGridLines, g.AutoTimer,      g.RingAlarm,      g.ShowStartTips, g.QuoteService};
}

// Does the reverse of capture: sets the globals and the geometry from an Options, which lets a
// test choose what memory holds before a read. StaleDays and BaseCurrency are left untouched.
void apply(const Options &o, TGlobals &g, WindowGeometry &geo)
{
    g.StartUpList = o.startUpList;
    g.StockListsPath = o.listsPath;
    g.AlertSoundFile = o.soundFile;
    // WindowGeometry is built in the order left, top, height, width, the same order capture reads
    // it back in.
    geo = WindowGeometry{o.left, o.top, o.height, o.width};
    g.HelpLeft = o.helpLeft;
    g.HelpTop = o.helpTop;
    g.HelpHeight = o.helpHeight;
    g.HelpWidth = o.helpWidth;
    g.TimerInterval = o.timerInterval;
    g.BoldText = o.bold;
    g.GridLines = o.gridLines;
    g.HorzGridLines = o.horz;
    g.VertGridLines = o.vert;
    g.AutoTimer = o.autoTimer;
    g.RingAlarm = o.ringAlarm;
    g.ShowStartTips = o.startTips;
    g.QuoteService = o.service;
}

// One readable line per value, so a failed comparison names the value.
QStringList describe(const Options &o)
{
    // Flags print as lower-case words only for the test message; this spelling has nothing to do
    // with how the file spells them.
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Fourteen entries. The first thirteen cover everything except the quote service, so mid(0,
    // 13) compares all nineteen file values while ignoring the service.
    return {
        QStringLiteral("StartUpList=[%1]").arg(o.startUpList),
        QStringLiteral("StockListsPath=[%1]").arg(o.listsPath),
        QStringLiteral("AlertSoundFile=[%1]").arg(o.soundFile),
        QStringLiteral("geometry=%1,%2,%3,%4").arg(o.left).arg(o.top).arg(o.height).arg(o.width),
        QStringLiteral("help=%1,%2,%3,%4").arg(o.helpLeft).arg(o.helpTop).arg(o.helpHeight).arg(o.helpWidth),
        QStringLiteral("TimerInterval=%1").arg(o.timerInterval),
        QStringLiteral("BoldText=") + flag(o.bold),
        QStringLiteral("GridLines=") + flag(o.gridLines),
        QStringLiteral("HorzGridLines=") + flag(o.horz),
        QStringLiteral("VertGridLines=") + flag(o.vert),
        QStringLiteral("AutoTimer=") + flag(o.autoTimer),
        QStringLiteral("RingAlarm=") + flag(o.ringAlarm),
        QStringLiteral("ShowStartTips=") + flag(o.startTips),
        QStringLiteral("QuoteService=[%1]").arg(o.service),
    };
}

// What memory holds before a read: every value different from what the files below say.
Options before()
{
    Options o;
    o.startUpList = QStringLiteral("Previous.Stk");
    o.listsPath = QStringLiteral("/previous/lists");
    o.soundFile = QStringLiteral("/previous/ding.wav");
    o.left = 7;
    o.top = 8;
    o.height = 870;
    o.width = 1024;
    o.helpLeft = 1500;
    o.helpTop = 100;
    o.helpHeight = 1400;
    o.helpWidth = 1000;
    o.timerInterval = 60;
    // Every flag starts true, so a read that clears a flag shows up as a difference. AutoTimer and
    // RingAlarm are set separately because the rows expect a read never to clear those two.
    o.bold = o.gridLines = o.horz = o.vert = o.startTips = true;
    o.autoTimer = o.ringAlarm = true;
    // A non-empty service shows that a nineteen-line read replaces it with an empty one: fromFile
    // leaves the service empty, and the "whole file" row expects exactly that.
    o.service = QStringLiteral("http://previous.example");
    return o;
}

// The values of kFile.
Options fromFile()
{
    Options o;
    o.startUpList = QStringLiteral("Stocks1.Stk");
    o.listsPath = QStringLiteral("/home/ann/Lists");
    o.soundFile = QStringLiteral("/home/ann/ring.wav");
    o.left = 40;
    o.top = 30;
    o.height = 700;
    o.width = 900;
    o.helpLeft = 200;
    o.helpTop = 150;
    o.helpHeight = 500;
    o.helpWidth = 600;
    o.timerInterval = 300;
    o.bold = true;
    o.gridLines = false;
    o.horz = true;
    o.vert = false;
    o.autoTimer = true;
    o.ringAlarm = true;
    // The service stays empty because kNineteenOptionLines has no twentieth line.
    o.startTips = false;
    return o;
}

// lineNumber counts from 1, like the file's own lines. The list is taken by value, so
// kNineteenOptionLines is never changed.
QStringList replaced(QStringList lines, int lineNumber, const QString &text)
{
    lines[lineNumber - 1] = text;
    return lines;
}

// The text becomes line beforeLine, counting from 1. That line and every line after it move down
// by one, so the file grows to twenty lines.
QStringList inserted(QStringList lines, int beforeLine, const QString &text)
{
    lines.insert(beforeLine - 1, text);
    return lines;
}

} // namespace

// QTest::addColumn and QFETCH can only carry types that are registered this way.
Q_DECLARE_METATYPE(Options)
Q_DECLARE_METATYPE(WindowGeometry)

class TestOptionsFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartFile_data();
    void firstStartFile();
    void read_data();
    void read();
    void readMissingFile();
    void roundTrip_data();
    void roundTrip();
    void failedWriteKeepsOldFile();
    void staleDaysAfterTheServiceLine_data();
    void staleDaysAfterTheServiceLine();
    void baseCurrencyAfterTheStaleDays_data();
    void baseCurrencyAfterTheStaleDays();
};

void TestOptionsFile::firstStartFile_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<WindowGeometry>("geometry");

    QTest::newRow("designed size") << QStringLiteral("Vantori") << WindowGeometry{120, 80, 870, 1024};
    // A default-constructed geometry and a folder name with a blank: both must come through the
    // write and the read exactly.
    QTest::newRow("folder with blanks, no geometry yet") << QStringLiteral("My Portfolio") << WindowGeometry{};
}

void TestOptionsFile::firstStartFile()
{
    QFETCH(QString, folderName);
    QFETCH(WindowGeometry, geometry);

    // Each row gets its own temporary folder, so the options file never exists before the first
    // read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(folderName));
    const QString programFolder = dir.filePath(folderName);
    const QString path = programFolder + QStringLiteral("/Options.Ini");

    TGlobals g;
    Settings::SetDefaultColors(g);
    Settings::SetDefaultOptions(g, programFolder);
    // The read gets a copy, so the row's own geometry stays the value that is written and
    // expected, whatever the read does to `read`.
    WindowGeometry read = geometry;
    // With no file yet, the read returns an empty string instead of the path.
    QCOMPARE(Settings::ReadOptionsFile(path, g, read), QString());
    QVERIFY(Settings::WriteOptionsFile(path, g, geometry));

    // After SetDefaultOptions the file holds: an empty start-up list, the program folder as the
    // lists path, an empty sound file, the row's geometry, the default help window and interval,
    // and seven FALSE flags. No service line is written for the empty service.
    const QByteArray expected = QByteArray("\r\n") + programFolder.toUtf8() + "\r\n\r\n"
                                + QByteArray::number(geometry.left) + "\r\n" + QByteArray::number(geometry.top) + "\r\n"
                                + QByteArray::number(geometry.height) + "\r\n" + QByteArray::number(geometry.width)
                                + "\r\n"
                                  "1500\r\n100\r\n1400\r\n1000\r\n60\r\n"
                                  "FALSE\r\nFALSE\r\nFALSE\r\nFALSE\r\nFALSE\r\nFALSE\r\nFALSE\r\n";
    const QByteArray bytes = readBytes(path);
    QCOMPARE(bytes, expected);
    // Nineteen CRLF pairs and nineteen line feeds mean every line ends in CRLF, the last one
    // included, and no bare line feed appears.
    QCOMPARE(bytes.count("\r\n"), 19);
    QCOMPARE(bytes.count('\n'), 19);

    // The next start reads back what the first one wrote.
    TGlobals next;
    // Seeded with ones, so any geometry value the read fails to set would show up.
    WindowGeometry nextGeometry{1, 1, 1, 1};
    // A successful read returns the path it read.
    QCOMPARE(Settings::ReadOptionsFile(path, next, nextGeometry), path);
    QCOMPARE(describe(capture(next, nextGeometry)), describe(capture(g, geometry)));
}

void TestOptionsFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Options>("prior");
    // True when the read is expected to return the path, false when it should return an empty
    // string because it stopped early.
    QTest::addColumn<bool>("whole");
    QTest::addColumn<Options>("expected");

    const Options prior = before();
    Options e;

    QTest::newRow("whole file") << optionsBytes(kNineteenOptionLines) << prior << true << fromFile();

    QByteArray lf = optionsBytes(kNineteenOptionLines);
    // Line feeds alone are accepted and give the same values as CRLF.
    lf.replace("\r\n", "\n");
    QTest::newRow("lf line ends") << lf << prior << true << fromFile();

    // Only three lines are present. The read still counts as whole: missing numbers become 0 and
    // missing flags false, but AutoTimer and RingAlarm keep their prior true.
    e = Options{};
    e.startUpList = QStringLiteral("Stocks1.Stk");
    e.listsPath = QStringLiteral("/home/ann/Lists");
    e.soundFile = QStringLiteral("/home/ann/ring.wav");
    e.autoTimer = e.ringAlarm = true; // never cleared before the flags are read
    QTest::newRow("three lines") << optionsBytes(kNineteenOptionLines.mid(0, 3)) << prior << true << e;

    e = Options{};
    e.autoTimer = e.ringAlarm = true;
    // An empty file follows the same rule as the three-line file: empty texts, zero numbers,
    // cleared flags except AutoTimer and RingAlarm, and the path returned.
    QTest::newRow("empty file") << QByteArray() << prior << true << e;

    // An empty line placed before the first geometry number is passed over, so every value still
    // lands in its own field.
    QTest::newRow("empty line before line 4")
        << optionsBytes(inserted(kNineteenOptionLines, 4, QString())) << prior << true << fromFile();

    // Each flag reads the line written for the one before it; ShowStartTips's line
    // lands on line 20, which is no service address and so means the default.
    e = fromFile();
    // Traced with the inserted line: BoldText reads "" and so is false. GridLines reads TRUE,
    // HorzGridLines reads FALSE, VertGridLines reads TRUE, AutoTimer reads FALSE and stays true,
    // RingAlarm reads TRUE, and ShowStartTips reads the TRUE written for RingAlarm.
    e.bold = false;
    e.gridLines = true;
    e.horz = false;
    e.vert = true;
    e.autoTimer = true; // reads "FALSE", which does not clear it
    e.ringAlarm = true;
    e.startTips = true;
    QTest::newRow("empty line before line 13")
        << optionsBytes(inserted(kNineteenOptionLines, 13, QString())) << prior << true << e;

    // "12 34" gives Left = 12. The second number is ignored and every other value is read
    // normally.
    e = fromFile();
    e.left = 12;
    QTest::newRow("two numbers on line 4")
        << optionsBytes(replaced(kNineteenOptionLines, 4, QStringLiteral("12 34"))) << prior << true << e;

    // A minus sign is accepted, and so are blanks and a tab around a number: "-4" gives -4 and "
    // \t 640 " gives 640.
    e = fromFile();
    e.left = -4;
    e.top = 640;
    QTest::newRow("negative, blanks before a number") << optionsBytes(
        replaced(replaced(kNineteenOptionLines, 4, QStringLiteral("-4")), 5, QStringLiteral(" \t 640 ")))
                                                      << prior << true << e;

    // Letters where the height should be stop the read. The three texts, left and top are already
    // taken, everything from the height on keeps its prior value, and the read returns an empty
    // string.
    e = prior;
    e.startUpList = QStringLiteral("Stocks1.Stk");
    e.listsPath = QStringLiteral("/home/ann/Lists");
    e.soundFile = QStringLiteral("/home/ann/ring.wav");
    e.left = 40;
    e.top = 30;
    QTest::newRow("letters for the height")
        << optionsBytes(replaced(kNineteenOptionLines, 6, QStringLiteral("abc"))) << prior << false << e;

    // "30s" is refused even though it starts with digits, unlike "12 34". Everything before the
    // interval is taken; the interval and all flags keep their prior values.
    e = prior;
    e.startUpList = QStringLiteral("Stocks1.Stk");
    e.listsPath = QStringLiteral("/home/ann/Lists");
    e.soundFile = QStringLiteral("/home/ann/ring.wav");
    e.left = 40;
    e.top = 30;
    e.height = 700;
    e.width = 900;
    e.helpLeft = 200;
    e.helpTop = 150;
    e.helpHeight = 500;
    e.helpWidth = 600;
    QTest::newRow("digits then letters for the interval")
        << optionsBytes(replaced(kNineteenOptionLines, 12, QStringLiteral("30s"))) << prior << false << e;

    QStringList flags = kNineteenOptionLines.mid(0, 12);
    // Trace: "true" sets BoldText and "True" sets GridLines, since the word is matched in any
    // case. "yes" and "1" leave HorzGridLines and VertGridLines false. "FALSE" and "no" leave
    // AutoTimer and RingAlarm at their prior true. "tRuE" sets ShowStartTips.
    flags << "true"
          << "True"
          << "yes"
          << "1"
          << "FALSE"
          << "no"
          << "tRuE";
    e = fromFile();
    e.bold = e.gridLines = true;
    e.horz = e.vert = false;
    e.autoTimer = e.ringAlarm = true;
    e.startTips = true;
    QTest::newRow("flags in any case") << optionsBytes(flags) << prior << true << e;

    // AutoTimer and RingAlarm start false here, so any flag that ends up true can only come from
    // the file.
    Options cleared = prior;
    cleared.autoTimer = cleared.ringAlarm = false;
    flags = kNineteenOptionLines.mid(0, 12);
    // Trace: "" gives false, " TRUE" and "TRUE " with a blank give false, and "T" gives false.
    // Only the exact "TRUE" on the AutoTimer line sets it; "yes" and "1" leave RingAlarm and
    // ShowStartTips false.
    flags << ""
          << " TRUE"
          << "TRUE "
          << "T"
          << "TRUE"
          << "yes"
          << "1";
    e = fromFile();
    e.bold = e.gridLines = e.horz = e.vert = false;
    e.autoTimer = true;
    e.ringAlarm = e.startTips = false;
    QTest::newRow("flags not set by near misses") << optionsBytes(flags) << cleared << true << e;

    // Texts are not trimmed: leading and trailing blanks are kept as written, and an empty
    // sound-file line gives an empty path.
    QStringList blanks = kNineteenOptionLines;
    blanks[0] = QStringLiteral("  Stocks1.Stk");
    blanks[1] = QStringLiteral("  /home/ann/My Lists ");
    blanks[2] = QString();
    e = fromFile();
    e.startUpList = blanks[0];
    e.listsPath = blanks[1];
    e.soundFile = QString();
    QTest::newRow("blanks around texts kept") << optionsBytes(blanks) << prior << true << e;

    // The twentieth line is trimmed before it becomes the service.
    e = fromFile();
    e.service = QStringLiteral("http://127.0.0.1:8080");
    QTest::newRow("service on line 20") << optionsBytes(QStringList(kNineteenOptionLines)
                                                        << QStringLiteral(" http://127.0.0.1:8080 "))
                                        << prior << true << e;

    // "TRUE" on the twentieth line is not taken as an address. The service becomes empty, as in
    // fromFile, rather than keeping the prior one.
    QTest::newRow("line 20 not an address")
        << optionsBytes(QStringList(kNineteenOptionLines) << QStringLiteral("TRUE")) << prior << true << fromFile();

    // A byte that is not valid UTF-8 is read as windows-1252, as the row name says. The file stops
    // after three lines, so the missing-line rule from "three lines" applies.
    QTest::newRow("windows-1252 texts") << QByteArray("Actions fran\xE7"
                                                      "aises.Stk\r\n/home/ann/Fran\xE7ois\r\n\r\n")
                                        << prior << true << [] {
                                               Options o;
                                               o.startUpList = QStringLiteral("Actions françaises.Stk");
                                               o.listsPath = QStringLiteral("/home/ann/François");
                                               o.autoTimer = o.ringAlarm = true;
                                               return o;
                                           }();
}

void TestOptionsFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Options, prior);
    QFETCH(bool, whole);
    QFETCH(Options, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, bytes));

    TGlobals g;
    WindowGeometry geometry;
    // Prior values go in first, so the expected Options shows which fields the read overwrote and
    // which it left alone.
    apply(prior, g, geometry);
    const QString loaded = Settings::ReadOptionsFile(path, g, geometry);
    // An empty string marks a read that stopped early. The values it took before stopping stay
    // applied either way.
    QCOMPARE(loaded, whole ? path : QString());
    QCOMPARE(describe(capture(g, geometry)), describe(expected));
    QCOMPARE(readBytes(path), bytes); // reading never changes the file
}

void TestOptionsFile::readMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TGlobals g;
    WindowGeometry geometry;
    apply(before(), g, geometry);

    QCOMPARE(Settings::ReadOptionsFile(dir.filePath(QStringLiteral("Options.Ini")), g, geometry), QString());

    // Of all the prior values, only the start-up list is expected to change.
    Options e = before();
    e.startUpList.clear(); // cleared even without a file
    QCOMPARE(describe(capture(g, geometry)), describe(e));
    // A failed read does not create the file.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Options.Ini"))));
}

void TestOptionsFile::roundTrip_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QStringList>("lines");

    Options o = fromFile();
    o.left = -4;
    // Negative numbers are written as plain "-4" and "-1200" and read back unchanged.
    o.top = -1200;
    QTest::newRow("negative geometry") << o << replaced(replaced(kNineteenOptionLines, 4, "-4"), 5, "-1200");

    o = fromFile();
    o.startUpList = QStringLiteral("  Two blanks.Stk");
    // Blanks at both ends and characters outside ASCII must be written byte for byte as held and
    // read back the same.
    o.listsPath = QStringLiteral("  /home/ann/Listes d’actions  ");
    o.soundFile = QStringLiteral("/home/ann/Sons/Clo\u00E7he.wav");
    QStringList lines = kNineteenOptionLines;
    lines[0] = o.startUpList;
    lines[1] = o.listsPath;
    lines[2] = o.soundFile;
    QTest::newRow("texts exactly as held") << o << lines;

    o = fromFile();
    o.bold = o.gridLines = o.horz = o.vert = o.autoTimer = o.ringAlarm = o.startTips = true;
    lines = kNineteenOptionLines;
    for (int i = 12; i < 19; ++i)
        lines[i] = QStringLiteral("TRUE");
    QTest::newRow("every flag set") << o << lines;

    o = fromFile();
    o.service = QStringLiteral("http://127.0.0.1:8080");
    // A non-empty service adds a twentieth line holding exactly the address.
    QTest::newRow("quote service on line 20") << o << (QStringList(kNineteenOptionLines) << "http://127.0.0.1:8080");
}

void TestOptionsFile::roundTrip()
{
    QFETCH(Options, options);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));

    TGlobals g;
    WindowGeometry geometry;
    apply(options, g, geometry);
    QString error;
    // The error text is reported only when the write fails; it is passed in here so a failure
    // message explains itself.
    QVERIFY2(Settings::WriteOptionsFile(path, g, geometry, &error), qPrintable(error));
    QCOMPARE(readBytes(path), optionsBytes(lines));

    TGlobals back;
    WindowGeometry backGeometry;
    // The state read back into is seeded with before(), whose values all differ from the rows, so
    // every matching value must come from the file.
    apply(before(), back, backGeometry);
    QCOMPARE(Settings::ReadOptionsFile(path, back, backGeometry), path);
    QCOMPARE(describe(capture(back, backGeometry)), describe(options));
}

void TestOptionsFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    const QByteArray old = optionsBytes(kNineteenOptionLines);
    QVERIFY(writeBytes(path, old));

    TGlobals g;
    WindowGeometry geometry;
    apply(before(), g, geometry);

    QString error;
    bool written = true;
    {
        // While this object lives, writes beyond its limit fail. The block ends the limit before
        // the checks and before the second write.
        FileSizeLimit full(20);
        QVERIFY(full.ok());
        written = Settings::WriteOptionsFile(path, g, geometry, &error);
    }
    QVERIFY(!written);
    // The error text names the file that could not be written.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), old);
    // Only Options.Ini remains in the folder: the failed write leaves no partial or temporary file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Options.Ini"});

    // A folder that is not there cannot take the file either.
    const QString nowhere = dir.filePath(QStringLiteral("gone/Options.Ini"));
    // A write into a folder that does not exist fails and creates nothing. The error pointer is
    // left out, which the call allows.
    QVERIFY(!Settings::WriteOptionsFile(nowhere, g, geometry));
    QVERIFY(!QFile::exists(nowhere));
}

void TestOptionsFile::staleDaysAfterTheServiceLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("service");
    // The lines expected after writing back what was read, showing which trailing lines the writer
    // keeps.
    QTest::addColumn<QStringList>("written"); // the file written back from what was read

    const QStringList old = kNineteenOptionLines;
    // A nineteen-line file gives 4 days. With an empty service and 4 days, writing back produces
    // the same nineteen lines.
    QTest::newRow("older file: the default") << old << 4 << "" << old;
    QTest::newRow("older file with a service")
        << (QStringList(old) << "http://127.0.0.1:8080") << 4 << "http://127.0.0.1:8080"
        << (QStringList(old) << "http://127.0.0.1:8080");
    // An empty service line holds the twentieth place so the days can follow on the twenty-first.
    QTest::newRow("days after an empty service line") << (QStringList(old) << ""
                                                                           << "7")
                                                      << 7 << ""
                                                      << (QStringList(old) << ""
                                                                           << "7");
    QTest::newRow("days after a service") << (QStringList(old) << "http://127.0.0.1:8080"
                                                               << "10")
                                          << 10 << "http://127.0.0.1:8080"
                                          << (QStringList(old) << "http://127.0.0.1:8080"
                                                               << "10");
    // Zero days is accepted, kept and written back.
    QTest::newRow("never") << (QStringList(old) << ""
                                                << "0")
                           << 0 << ""
                           << (QStringList(old) << ""
                                                << "0");
    // Days that are not a number fall back to 4. With an empty service and 4 days, the write-back
    // drops both extra lines.
    QTest::newRow("not a number") << (QStringList(old) << ""
                                                       << "abc")
                                  << 4 << "" << old;
    // Negative days are refused in the same way as letters.
    QTest::newRow("below zero") << (QStringList(old) << ""
                                                     << "-3")
                                << 4 << "" << old;
}

void TestOptionsFile::staleDaysAfterTheServiceLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, days);
    QFETCH(QString, service);
    QFETCH(QStringList, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, optionsBytes(lines)));
    TGlobals g;
    // Defaults are set before the read, as they are at a program start.
    Settings::SetDefaultOptions(g, dir.path());
    WindowGeometry geometry;
    QCOMPARE(Settings::ReadOptionsFile(path, g, geometry), path);
    QCOMPARE(g.StaleDays, days);
    QCOMPARE(g.QuoteService, service);
    // Whatever the extra lines hold, the nineteen original values still read as in fromFile.
    QCOMPARE(describe(capture(g, geometry)).mid(0, 13), describe(fromFile()).mid(0, 13));

    QVERIFY(Settings::WriteOptionsFile(path, g, geometry));
    QCOMPARE(readBytes(path), optionsBytes(written));
}

void TestOptionsFile::baseCurrencyAfterTheStaleDays_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("base"); // empty: none chosen
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("written"); // the file written back from what was read

    const QStringList old = kNineteenOptionLines;
    const QString service = QStringLiteral("http://127.0.0.1:8080");
    // Appends extra lines after the nineteen lines; `old` is captured by reference and copied for
    // each row.
    const auto with = [&old](const QStringList &more) { return QStringList(old) + more; };
    QTest::newRow("never chosen") << old << "" << 4 << old;
    QTest::newRow("never chosen, a service and days") << with({service, "10"}) << "" << 10 << with({service, "10"});
    // The currency is the third extra line, so an empty service line and the days must come before
    // it even when both are defaults.
    QTest::newRow("chosen, the rest default") << with({"", "4", "EUR"}) << "EUR" << 4 << with({"", "4", "EUR"});
    QTest::newRow("chosen after a service and days")
        << with({service, "10", "GBP"}) << "GBP" << 10 << with({service, "10", "GBP"});
    // Blanks around the code are trimmed on reading, and the code is written back without them.
    QTest::newRow("blanks around the code") << with({"", "4", " CHF "}) << "CHF" << 4 << with({"", "4", "CHF"});
    // An empty currency line means none. The days of 7 are still written because they are not the
    // default; the empty currency line is dropped.
    QTest::newRow("empty line") << with({"", "7", ""}) << "" << 7 << with({"", "7"});
    // Lower-case letters are refused, so no code is chosen.
    QTest::newRow("small letters") << with({"", "7", "eur"}) << "" << 7 << with({"", "7"});
    // A code with four letters, digits or "GBX" is refused. With no code, an empty service and 4
    // days, the write-back shrinks to nineteen lines.
    QTest::newRow("four letters") << with({"", "4", "EURO"}) << "" << 4 << old;
    QTest::newRow("digits") << with({"", "4", "978"}) << "" << 4 << old;
    QTest::newRow("pence") << with({"", "4", "GBX"}) << "" << 4 << old;
    // Days that are not a number become 4, but "4" is still written because the good code after it
    // needs the line before it.
    QTest::newRow("days not a number, code good") << with({"", "x", "JPY"}) << "JPY" << 4 << with({"", "4", "JPY"});
}

void TestOptionsFile::baseCurrencyAfterTheStaleDays()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, base);
    QFETCH(int, days);
    QFETCH(QStringList, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(writeBytes(path, optionsBytes(lines)));
    TGlobals g;
    g.BaseCurrency = QStringLiteral("SEK"); // from an earlier read: the defaults clear it
    Settings::SetDefaultOptions(g, dir.path());
    WindowGeometry geometry;
    QCOMPARE(Settings::ReadOptionsFile(path, g, geometry), path);
    // An empty result means the read cleared the "SEK" set above and took no code from the file.
    QCOMPARE(g.BaseCurrency, base);
    QCOMPARE(g.StaleDays, days);
    // A bad code costs nothing else the file holds.
    QCOMPARE(describe(capture(g, geometry)).mid(0, 13), describe(fromFile()).mid(0, 13));

    // Writing back shows that a refused code leaves no line behind, while a kept code keeps the
    // service and days lines before it.
    QVERIFY(Settings::WriteOptionsFile(path, g, geometry));
    QCOMPARE(readBytes(path), optionsBytes(written));
}

QTEST_GUILESS_MAIN(TestOptionsFile)
#include "tst_optionsfile.moc"
