// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/tipfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTipFile : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void loadKeepsEntriesBeyondTheFile();
    void longFileGrowsTheTable();
    void missingFileLoadsNothing();
};

// Each row pairs a tip, split into pieces at '|', with the lines layout should return. At start-up
// each piece takes one line and one blank line closes the list. In quick mode the two pieces come
// out as two blanks, a piece, two blanks, a piece, then three blanks.
void TestTipFile::layout_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QStringList>("lines");
    const QString e;
    QTest::newRow("two pieces, start-up")
        << "First step|Second step" << false << QStringList{"First step", "Second step", e};
    QTest::newRow("two pieces, quick") << "First step|Second step" << true
                                       << QStringList{e, e, "First step", e, e, "Second step", e, e, e};
    QTest::newRow("empty piece between") << "A||B" << false << QStringList{"A", e, "B", e};
    QTest::newRow("ends with a bar") << "Text|" << false << QStringList{"Text", e, e};
    QTest::newRow("no bar") << "Just one line" << false << QStringList{"Just one line", e};
    // An empty tip gives no lines at all in either mode, not even the closing blank.
    QTest::newRow("empty tip, start-up") << e << false << QStringList{};
    QTest::newRow("empty tip, quick") << e << true << QStringList{};
}

void TestTipFile::layout()
{
    QFETCH(QString, tip);
    QFETCH(bool, quick);
    QFETCH(QStringList, lines);
    QCOMPARE(TipFile::layout(tip, quick), lines);
}

static void write(const QString &path, const QByteArray &bytes)
{
    // The QFile closes when it leaves this scope, so the bytes are on disk before load reads the
    // path.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestTipFile::loadKeepsEntriesBeyondTheFile()
{
    QTemporaryDir dir;
    // The table starts with 71 entries, and load puts line n of the file at index n, so index 0
    // stays empty.
    QVector<QString> tips = TipFile::emptyTable();
    QCOMPARE(tips.size(), 71);
    write(dir.filePath("a.Txt"), "one\r\ntwo\r\nthree\r\n");
    QCOMPARE(TipFile::load(dir.filePath("a.Txt"), tips), 3);
    // LF line ends and a last line without an end are read too.
    write(dir.filePath("b.Txt"), "uno\n\ndos");
    // The blank middle line still counts as a line, so the count is 3 and "three" at index 3
    // becomes "dos".
    QCOMPARE(TipFile::load(dir.filePath("b.Txt"), tips), 3);
    QCOMPARE(tips.mid(0, 5), (QVector<QString>{QString(), "uno", QString(), "dos", QString()}));
    write(dir.filePath("c.Txt"), "only\r\n");
    // load returns the number of lines it read, not the size of the table.
    QCOMPARE(TipFile::load(dir.filePath("c.Txt"), tips), 1);
    QCOMPARE(tips[1], "only");
    QCOMPARE(tips[3], "dos"); // left from the longer file
}

void TestTipFile::longFileGrowsTheTable()
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 1; i <= 75; ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    write(dir.filePath("long.Txt"), bytes);
    QVector<QString> tips = TipFile::emptyTable();
    QCOMPARE(TipFile::load(dir.filePath("long.Txt"), tips), 75);
    // Seventy-five lines need indices 1 to 75, so the table grows past 71 to 76 entries.
    QCOMPARE(tips.size(), 76);
    QCOMPARE(tips[75], "tip 75");
}

void TestTipFile::missingFileLoadsNothing()
{
    QTemporaryDir dir;
    QVector<QString> tips = TipFile::emptyTable();
    tips[1] = "kept";
    // A file that does not exist reads 0 lines and leaves tips[1] as it was set.
    QCOMPARE(TipFile::load(dir.filePath("none.Txt"), tips), 0);
    QCOMPARE(tips[1], "kept");
}

QTEST_GUILESS_MAIN(TestTipFile)
#include "tst_tipfile.moc"
