// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger step of a merge: the merged-in list's records follow the target's.
#include "lists/ledgermerge.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using LedgerMerge::Outcome;
// Registers Outcome with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(LedgerMerge::Outcome)

namespace {
// One record is one CRLF-terminated line whose fields are separated by "|@|"; the merge is checked
// on whole lines.
const QByteArray kA = "AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00\r\n";
// Two records of the same symbol, so rows can hold a line pair and show how repeats are counted.
const QByteArray kB = "BBB|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00\r\n"
                      "BBB|@|Sell|@|1/3/2006|@|-5|@|3.00|@|-15.00\r\n";
// Marks "no file" in the target and source columns. In the result column it means the target must
// not exist after the merge.
const QByteArray kNone = "<none>";
} // namespace

class TestLedgerMerge : public QObject {
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void sameFileStaysAsItWas();
    void failedWriteKeepsTheTarget();
};

void TestLedgerMerge::merge_data()
{
    QTest::addColumn<QByteArray>("target"); // "<none>": no such file
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("appended") << kA << kB << Outcome::Appended << kA + kB;
    QTest::newRow("no source ledger") << kA << kNone << Outcome::NoSource << kA;
    QTest::newRow("no target ledger: created") << kNone << kB << Outcome::Appended << kB;
    QTest::newRow("neither") << kNone << kNone << Outcome::NoSource << kNone;
    // chopped(2) drops the final CRLF, yet the expected result is kA + kB, so a line end must be
    // supplied before the appended records.
    QTest::newRow("target without a last line end") << kA.chopped(2) << kB << Outcome::Appended << kA + kB;
    // The blank line at the end of the target and the one at the start of the source both
    // disappear from the result.
    QTest::newRow("blank lines left out") << kA + "\r\n"
                                          << "\r\n" + kB << Outcome::Appended << kA + kB;
    // A source file that exists but is empty still reports Appended, and the target keeps its
    // bytes.
    QTest::newRow("empty source") << kA << QByteArray() << Outcome::Appended << kA;
    // Records are matched against the target's lines, so a source whose records are all present
    // adds nothing.
    QTest::newRow("records already there are not added again") << kA + kB << kB << Outcome::Appended << kA + kB;
    // Repeats are counted, not just checked for presence. The target holds each kB line once and
    // the source twice, so one more copy of each is appended: kB + kA + kB.
    QTest::newRow("a record twice in the source, once in the target")
        << kB + kA << kB + kB << Outcome::Appended << kB + kA + kB;
}

void TestLedgerMerge::merge()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, source);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, result);

    // Two separate temporary folders keep target and source distinct files; both are removed when
    // the test ends.
    QTemporaryDir lists, other;
    const QString targetPath = lists.filePath(QStringLiteral("Mine.Sdt"));
    const QString sourcePath = other.filePath(QStringLiteral("Theirs.Sdt"));
    if (target != kNone)
        QVERIFY(writeBytes(targetPath, target));
    if (source != kNone)
        QVERIFY(writeBytes(sourcePath, source));

    QString error;
    // No row reports an error text, including the rows where one or both files are missing.
    QCOMPARE(LedgerMerge::MergeLedgers(targetPath, sourcePath, &error), outcome);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A missing target reads as kNone, so the "neither" row also proves that no file was created.
    QCOMPARE(QFileInfo::exists(targetPath) ? readBytes(targetPath) : kNone, result);
    // The source is only read: its bytes must be unchanged after every row.
    if (source != kNone)
        QCOMPARE(readBytes(sourcePath), source);
}

void TestLedgerMerge::sameFileStaysAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mine.Sdt"));
    QVERIFY(writeBytes(path, kA));
    // The "/./" spelling differs as text but names the same file, so the merge must recognise it
    // by location. It returns SameFile instead of appending the file to itself.
    QCOMPARE(LedgerMerge::MergeLedgers(path, dir.path() + QStringLiteral("/./Mine.Sdt")), Outcome::SameFile);
    QCOMPARE(readBytes(path), kA);
}

void TestLedgerMerge::failedWriteKeepsTheTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Mine.Sdt"));
    const QString source = dir.filePath(QStringLiteral("Theirs.Sdt"));
    QVERIFY(writeBytes(target, kA));
    // Fifty copies of kB give far more data to append than the ten spare bytes allowed below.
    QVERIFY(writeBytes(source, kB.repeated(50)));
    QString error;
    Outcome outcome = Outcome::Appended;
    {
        // The size is the target's current size plus 10. The block ends the limit before the files
        // are read back for checking.
        FileSizeLimit full(kA.size() + 10);
        QVERIFY(full.ok());
        outcome = LedgerMerge::MergeLedgers(target, source, &error);
    }
    // A failed merge must name the target in its error and leave the target byte-for-byte as
    // before, with no partial append.
    QCOMPARE(outcome, Outcome::Failed);
    QVERIFY2(error.contains(target), qPrintable(error));
    QCOMPARE(readBytes(target), kA);
}

QTEST_GUILESS_MAIN(TestLedgerMerge)
#include "tst_ledgermerge.moc"
