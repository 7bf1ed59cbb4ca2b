// SPDX-License-Identifier: GPL-3.0-or-later
// "Colors.Ini" as a user's disk holds it, the colour table behind the dialog, the
// ready-made schemes, and what the options page makes of its texts.
#include "app/colorscheme.h"
#include "app/optionchoices.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// QtTest runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name without the suffix is then run once for, each row read back with QFETCH.
class TestColorsFile : public QObject {
    Q_OBJECT

private slots:
    void defaultsAreWrittenExactly();
    void defaultsRoundTrip();
    void reading_data();
    void reading();
    void missingFileChangesNothing();
    void failedWriteKeepsTheOldFile();
    void tableMatchesTheDialog();
    void presets();
    void timerInterval_data();
    void timerInterval();
    void timerItemForInterval();
    void trailingSlash_data();
    void trailingSlash();
    void splitPath_data();
    void splitPath();
};

namespace {

// Reads the colour fields through each entry's pointer to member, in the order entries() gives, so
// index i lines up with line i+1 of the file and with kDefaults[i].
QList<qint32> values(const TGlobals &g)
{
    QList<qint32> out;
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        out << g.*e.field;
    return out;
}

// Tests start from 7 in every field so that a field the code under test never assigned shows up as
// 7, not as 0 or a default.
TGlobals filled(qint32 v)
{
    TGlobals g;
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        g.*e.field = v;
    return g;
}

// The 23 values of the default scheme in file-line order; writeFile, the table's defaultValue and
// the first preset are all checked against this one list.
const QList<qint32> kDefaults{-16777213, -16777214, -16777208, -16777194, 8421504,  -16777208, 12632256,  0,
                              16777215,  8421504,   0,         16777215,  12632256, 0,         -16777211, 8421504,
                              -16777208, 32896,     8421504,   8388608,   32896,    8421504,   8388608};

// Each value in decimal followed by end, so linesOf({0, 255}) gives "0\r\n255\r\n"; CRLF is the
// default because that is what writeFile must produce byte for byte.
QByteArray linesOf(const QList<qint32> &v, const char *end = "\r\n")
{
    QByteArray out;
    for (qint32 x : v)
        out += QByteArray::number(x) + end;
    return out;
}

// Relative luminance and contrast as accessibility guidelines define them.
double luminance(ColorValue c)
{
    // Linearises one 8-bit channel: at or below 0.03928 the scaled value is divided by 12.92,
    // above it the power curve applies, so 0 gives 0 and 255 gives 1.
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The low byte is taken as red, the next as green, the third as blue; white 0xFFFFFF therefore
    // gives 0.2126 + 0.7152 + 0.0722 = 1.
    const quint32 u = quint32(c);
    return 0.2126 * channel(u & 0xFF) + 0.7152 * channel((u >> 8) & 0xFF) + 0.0722 * channel((u >> 16) & 0xFF);
}

double contrast(ColorValue a, ColorValue b)
{
    const double x = luminance(a), y = luminance(b);
    // The ratio does not depend on argument order and runs from 1 for equal luminances to 21 for
    // black against white, (1 + 0.05) / (0 + 0.05).
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

void TestColorsFile::defaultsAreWrittenExactly()
{
    QTemporaryDir dir;
    TGlobals g;
    ColorScheme::setDefaults(g);
    const QString path = dir.filePath(QStringLiteral("Colors.Ini"));
    QVERIFY(ColorScheme::writeFile(path, g));
    // Raw bytes are compared, so the line ends, the minus signs and every digit must match, not
    // just the parsed values.
    QCOMPARE(readBytes(path), linesOf(kDefaults));
}

void TestColorsFile::defaultsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Colors.Ini"));
    QVERIFY(writeBytes(path, linesOf(kDefaults)));
    // Because every field starts at 7, matching kDefaults afterwards shows that all 23 fields were
    // assigned; the rewrite over the same path must then give the same bytes back.
    TGlobals g = filled(7);
    QVERIFY(ColorScheme::readFile(path, g));
    QCOMPARE(values(g), kDefaults);
    QVERIFY(ColorScheme::writeFile(path, g));
    QCOMPARE(readBytes(path), linesOf(kDefaults));
}

void TestColorsFile::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<qint32>>("expected"); // every field held 7 before the reading

    // A short file succeeds; the three fields past its end are set to 0, not left at 7 and not set
    // to their defaults.
    QList<qint32> twenty = kDefaults.mid(0, 20);
    QTest::newRow("twenty lines: black buttons") << linesOf(twenty) << true << (twenty + QList<qint32>{0, 0, 0});

    QList<qint32> swapped = kDefaults;
    // Values are placed by line position alone, so swapping two lines swaps the two fields.
    swapped.swapItemsAt(1, 2);
    QTest::newRow("lines 2 and 3 swapped") << linesOf(swapped) << true << swapped;

    QByteArray bad = linesOf(kDefaults.mid(0, 4)) + "abc\r\n" + linesOf(kDefaults.mid(5));
    QList<qint32> stopped = kDefaults.mid(0, 4);
    while (stopped.size() < 23)
        stopped << 7;
    QTest::newRow("letters on line 5 stop the reading") << bad << false << stopped;

    // A hexadecimal line fails just like letters, with the same partial result.
    QByteArray hex = linesOf(kDefaults.mid(0, 4)) + "0x808080\r\n" + linesOf(kDefaults.mid(5));
    QTest::newRow("hexadecimal is not decimal") << hex << false << stopped;

    // 4294967296 is 2^32, which no 32-bit field can hold, so this line fails too.
    QByteArray huge = linesOf(kDefaults.mid(0, 4)) + "4294967296\r\n" + linesOf(kDefaults.mid(5));
    QTest::newRow("beyond 32 bits") << huge << false << stopped;

    // LF-only line ends read the same as CRLF.
    QTest::newRow("LF line ends") << linesOf(kDefaults, "\n") << true << kDefaults;

    QList<qint32> first{255, 12, 8421504};
    // Leading blanks and tabs are skipped and anything after the number on its line is ignored.
    // Empty or blank-only lines fill no field, and a last line without a line end still counts, so
    // three values fill fields 1 to 3 and the other 20 become 0.
    QTest::newRow("blanks, empty lines and rest of line skipped")
        << QByteArray("  255   and more\r\n\r\n   \r\n\t12\r\n8421504") << true << (first + QList<qint32>(20, 0));

    QList<qint32> edges{0, 0xFFFFFF, -16777216, -16777186}; // black, white, desktop colours 0 and 30
    // These four values are accepted; the loop below tries 0x1000000 and -16777185, each one step
    // beyond them, among others.
    QTest::newRow("colours at the edges") << linesOf(edges) << true << (edges + QList<qint32>(19, 0));

    // A value that is no colour stops the reading like a token that is no number: the
    // loss colour must never equal what a cell without colours reports.
    for (const qint32 v : {536870911, 0x1000000, -1, 2147483647, -2147483647 - 1, -16777185}) {
        QList<qint32> file = kDefaults;
        file[14] = v;
        QList<qint32> kept = kDefaults.mid(0, 14);
        while (kept.size() < 23)
            kept << 7;
        // addRow formats the value into the row name, so a failure names the value that caused it.
        QTest::addRow("no colour: %d", v) << linesOf(file) << false << kept;
    }

    // An empty file reads successfully and sets all 23 fields to 0, unlike a missing file, which
    // fails and changes nothing.
    QTest::newRow("empty file: all black") << QByteArray() << true << QList<qint32>(23, 0);
}

void TestColorsFile::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, result);
    QFETCH(QList<qint32>, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Colors.Ini"));
    QVERIFY(writeBytes(path, file));
    TGlobals g = filled(7);
    QString error;
    // Both the returned flag and the fields are checked, because a failed read keeps the fields it
    // assigned before the bad line.
    QCOMPARE(ColorScheme::readFile(path, g, &error), result);
    QCOMPARE(values(g), expected);
    // A file that stops the reading is named, with its line; a whole one says nothing.
    if (result)
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("line ")), qPrintable(error));
    // Reading never touches the file.
    QCOMPARE(readBytes(path), file);
}

void TestColorsFile::missingFileChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Colors.Ini"));
    TGlobals g = filled(7);
    // A missing file fails without changing any field and without creating the file.
    QVERIFY(!ColorScheme::readFile(path, g));
    QCOMPARE(values(g), QList<qint32>(23, 7));
    QVERIFY(!QFileInfo::exists(path));
}

void TestColorsFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Colors.Ini"));
    QVERIFY(writeBytes(path, linesOf(kDefaults)));
    TGlobals g = filled(123456789);
    QString error;
    {
        // The braces end the limit's lifetime before the error text and the file are checked.
        FileSizeLimit full(40);
        QVERIFY(full.ok());
        QVERIFY(!ColorScheme::writeFile(path, g, &error));
    }
    QVERIFY(!error.isEmpty());
    // The old contents must come back byte for byte, so a failed write must not have truncated or
    // partly overwritten the file.
    QCOMPARE(readBytes(path), linesOf(kDefaults));
}

void TestColorsFile::tableMatchesTheDialog()
{
    const auto &entries = ColorScheme::entries();
    QSet<int> numbers;
    QSet<QString> names;
    for (int i = 0; i < int(entries.size()); ++i) {
        const ColorScheme::Entry &e = entries[i];
        // fileLine counts from 1 and equals the entry's position, so the table's order is the
        // file's line order.
        QCOMPARE(e.fileLine, i + 1);
        QCOMPARE(e.defaultValue, kDefaults[i]);
        numbers << e.swatchNumber;
        names << QLatin1String(e.name);
        // BText1..8 are 1..8, EText1..7 are 9..15, TText1..8 are 16..23.
        const QString swatch = QLatin1String(e.swatch);
        // mid(5) drops the five-letter prefix: "EText3" gives n = 3 and an expected 8 + 3 = 11,
        // and "TText1" gives 15 + 1 = 16.
        const int n = swatch.mid(5).toInt();
        const int expected = swatch.startsWith(QLatin1String("BText"))   ? n
                             : swatch.startsWith(QLatin1String("EText")) ? 8 + n
                                                                         : 15 + n;
        QCOMPARE(e.swatchNumber, expected);
        // The lookup must return the address of that very table entry, not an equal copy.
        QCOMPARE(ColorScheme::entryForSwatch(e.swatchNumber), &e);
        const char *prefix = e.column == ColorScheme::Column::Start ? "BText"
                             : e.column == ColorScheme::Column::End ? "EText"
                                                                    : "TText";
        QVERIFY(swatch.startsWith(QLatin1String(prefix)));
    }
    // Both sets reaching 23 means no two entries share a swatch number or a name.
    QCOMPARE(numbers.size(), 23);
    QCOMPARE(names.size(), 23);
    // Swatch numbers run from 1 to 23; the neighbours on either side give null.
    QCOMPARE(ColorScheme::entryForSwatch(0), nullptr);
    QCOMPARE(ColorScheme::entryForSwatch(24), nullptr);
    // The tree row is the one without an end colour.
    for (const ColorScheme::Entry &e : entries)
        if (e.column == ColorScheme::Column::End)
            QVERIFY(e.group != 2);
    QCOMPARE(QLatin1String(ColorScheme::groups()[2].label),
             QLatin1String("Set Tree List Box Background and Text Color:"));
}

void TestColorsFile::presets()
{
    const QList<ColorScheme::Preset> presets = ColorScheme::presets();
    QCOMPARE(presets.size(), 2);
    QCOMPARE(QLatin1String(presets[0].name), QLatin1String("Default"));
    // The first preset carries exactly the default values, in table order.
    QCOMPARE(QList<qint32>(presets[0].values.begin(), presets[0].values.end()), kDefaults);

    QCOMPARE(QLatin1String(presets[1].name), QLatin1String("Green and red"));
    TGlobals g = filled(7);
    // Applying to an all-7 globals makes the closing loop show that fields outside groups 4 and 5
    // are set to their defaults, not just left alone.
    ColorScheme::applyPreset(presets[1], g);
    TGlobals defaults;
    ColorScheme::setDefaults(defaults);
    // Channels are read as in luminance; green means the middle byte beats both others, e.g.
    // 0x00C000 has green 0xC0 against red 0 and blue 0.
    const auto green = [](ColorValue c) { return ((c >> 8) & 0xFF) > (c & 0xFF) && ((c >> 8) & 0xFF) > (c >> 16); };
    const auto red = [](ColorValue c) { return (c & 0xFF) > ((c >> 8) & 0xFF) && (c & 0xFF) > (c >> 16); };
    for (ColorValue c : {g.GainColor, g.GainColorTo, g.GainTextColor})
        QVERIFY(green(c));
    for (ColorValue c : {g.LossColor, g.LossColorTo, g.LossTextColor})
        QVERIFY(red(c));
    for (ColorValue back : {g.GainColor, g.GainColorTo})
        QVERIFY2(contrast(g.GainTextColor, back) >= 4.5, qPrintable(QString::number(contrast(g.GainTextColor, back))));
    for (ColorValue back : {g.LossColor, g.LossColorTo})
        QVERIFY2(contrast(g.LossTextColor, back) >= 4.5, qPrintable(QString::number(contrast(g.LossTextColor, back))));
    // Everything else stays the default scheme.
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        if (e.group != 4 && e.group != 5)
            QCOMPARE(g.*e.field, defaults.*e.field);
}

void TestColorsFile::timerInterval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: refused
    QTest::addColumn<QString>("error");

    const QString notInteger = QStringLiteral("'%1' is not a valid integer value");
    QTest::newRow("30 seconds") << "30 seconds" << 30 << QString();
    QTest::newRow("1 minute") << "1 minute" << 60 << QString();
    QTest::newRow("2 minutes") << "2 minutes" << 120 << QString();
    QTest::newRow("10 minutes") << "10 minutes" << 600 << QString();
    QTest::newRow("30 minutes") << "30 minutes" << 1800 << QString();
    // A bare typed number is taken as minutes: 45 gives 45 × 60 = 2700 seconds, and "30" alone
    // gives 1800, not the 30 of the "30 seconds" item.
    QTest::newRow("typed 45") << "45" << 2700 << QString();
    QTest::newRow("typed 30 is minutes") << "30" << 1800 << QString();
    // A leading blank is accepted: " 7" gives 7 × 60 = 420.
    QTest::newRow("typed 7 with a blank") << " 7" << 420 << QString();
    QTest::newRow("typed ab") << "ab" << -1 << notInteger.arg(QStringLiteral("ab"));
    // The error quotes only the first two characters: "abc" reports 'ab' and "1.5" reports '1.'.
    QTest::newRow("typed abc: first two") << "abc" << -1 << notInteger.arg(QStringLiteral("ab"));
    QTest::newRow("decimal point") << "1.5" << -1 << notInteger.arg(QStringLiteral("1."));
    QTest::newRow("empty") << "" << -1 << notInteger.arg(QString());
    // 0 and negative numbers parse as integers but fall outside 1 to 99, so they get the second
    // message, not the integer one.
    QTest::newRow("zero would stop the timer")
        << "0" << -1
        << "'0' is not a valid time: choose one from the list or type a whole number of minutes from 1 to 99.";
    QTest::newRow("negative")
        << "-5" << -1
        << "'-5' is not a valid time: choose one from the list or type a whole number of minutes from 1 to 99.";
}

void TestColorsFile::timerInterval()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(QString, error);

    const OptionChoices::TimerChoice choice = OptionChoices::timerInterval(text);
    if (seconds < 0) {
        // seconds is tested for presence and dereferenced; a refused text leaves it empty, and
        // only then is the error text compared.
        QVERIFY(!choice.seconds);
        QCOMPARE(choice.error, error);
    } else {
        QVERIFY(choice.seconds);
        QCOMPARE(*choice.seconds, seconds);
    }
}

void TestColorsFile::timerItemForInterval()
{
    const QList<int> intervals{30, 60, 120, 300, 600, 900, 1200, 1800};
    for (int i = 0; i < intervals.size(); ++i) {
        // timerItemFor maps each interval back to its list index; a valid typed interval that is
        // not in the list, such as 45, gives -1, as does 0.
        QCOMPARE(OptionChoices::timerItemFor(intervals[i]), i);
        // Each item's text gives back its own interval.
        QCOMPARE(*OptionChoices::timerInterval(QLatin1String(OptionChoices::timerItems()[i].text)).seconds,
                 intervals[i]);
    }
    QCOMPARE(OptionChoices::timerItemFor(45), -1);
    QCOMPARE(OptionChoices::timerItemFor(0), -1);
}

void TestColorsFile::trailingSlash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Only one trailing slash is dropped per call: "Lists//" keeps one, and an empty text stays
    // empty.
    QTest::newRow("one slash dropped") << "/home/me/Lists/"
                                       << "/home/me/Lists";
    QTest::newRow("two slashes keep one") << "/home/me/Lists//"
                                          << "/home/me/Lists/";
    QTest::newRow("none") << "/home/me/Lists"
                          << "/home/me/Lists";
    QTest::newRow("empty") << ""
                           << "";
}

void TestColorsFile::trailingSlash()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(OptionChoices::withoutTrailingSlash(typed), stored);
}

void TestColorsFile::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("list in a folder") << "/D/Lists/Growth.Stk"
                                      << "/D/Lists"
                                      << "Growth.Stk";
    // A file at the root gives an empty folder, the same as a bare name; the leading slash is not
    // kept as a folder.
    QTest::newRow("at the root") << "/Growth.Stk"
                                 << ""
                                 << "Growth.Stk";
    QTest::newRow("bare name") << "Growth.Stk"
                               << ""
                               << "Growth.Stk";
}

void TestColorsFile::splitPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const OptionChoices::SplitPath split = OptionChoices::splitPath(path);
    QCOMPARE(split.folder, folder);
    QCOMPARE(split.name, name);
}

QTEST_GUILESS_MAIN(TestColorsFile)
#include "tst_colorsfile.moc"
