// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger file: where it lives, how its lines split, which records belong to a symbol,
// and the bytes a save writes.
#include "costavg/ledger.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Records = QList<QStringList>;

// Encodes each line as UTF-8 and ends every one with CRLF, the form a save writes. It builds both
// input files and expected bytes.
QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// Records written as the lines a user would read in the file.
QStringList lines(const Records &records)
{
    // Joins each record's fields with the ledger separator. Rows carry no symbol field, so their
    // lines start with the kind.
    QStringList out;
    for (const QStringList &r : records)
        out << r.join(QStringLiteral("|@|"));
    return out;
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    void ledgerPath_data();
    void ledgerPath();
    void splitRecord_data();
    void splitRecord();
    void readLedger_data();
    void readLedger();
    void missingLedgerReadsEmpty();
    void unreadableLedger();
    void writeLedger_data();
    void writeLedger();
    void saveWithOneRowAdded();
    void unchangedSaveKeepsEveryRecord_data();
    void unchangedSaveKeepsEveryRecord();
    void firstSaveCreatesTheLedger();
    void failedWriteKeepsTheOldLedger();
    void rowsAddedSince_data();
    void rowsAddedSince();
};

// The list's last extension, in either case, becomes Sdt; earlier dots stay part of the name.
void TestLedger::ledgerPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("path");

    QTest::newRow("list") << "/home/ann/Stocks"
                          << "Growth.Stk"
                          << "/home/ann/Stocks/Growth.Sdt";
    QTest::newRow("lower case extension") << "/lists"
                                          << "a.stk"
                                          << "/lists/a.Sdt";
    QTest::newRow("dots in the name") << "/lists"
                                      << "My.Funds.Stk"
                                      << "/lists/My.Funds.Sdt";
}

void TestLedger::ledgerPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, list);
    QFETCH(QString, path);
    QCOMPARE(Ledger::LedgerPath(folder, list), path);
}

// splitRecord cuts on the three-character separator |@| and always returns six fields. Extra
// fields are dropped, missing ones are filled with empty strings, and blanks are kept as written.
void TestLedger::splitRecord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("six fields") << "ABC|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00"
                                << QStringList{"ABC", "Purchase", "3/15/2006", "100", "25.50", "2,550.00"};
    QTest::newRow("seven fields keep six") << "ABC|@|Sell|@|3/16/2006|@|-5|@|26|@|-130.00|@|extra|@|more"
                                           << QStringList{"ABC", "Sell", "3/16/2006", "-5", "26", "-130.00"};
    QTest::newRow("four fields") << "ABC|@|Purchase|@|3/15/2006|@|100"
                                 << QStringList{"ABC", "Purchase", "3/15/2006", "100", "", ""};
    QTest::newRow("no separator") << "ABC" << QStringList{"ABC", "", "", "", "", ""};
    QTest::newRow("blanks kept") << " ABC |@||@| 1/2/2006" << QStringList{" ABC ", "", " 1/2/2006", "", "", ""};
    // A lone bar or at sign is plain text; only the full |@| separates fields.
    QTest::newRow("single bars are text") << "A|B|@|x@y" << QStringList{"A|B", "x@y", "", "", "", ""};
}

void TestLedger::splitRecord()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(Ledger::splitRecord(line), fields);
}

// ReadLedger splits the file around one symbol. before holds the records ahead of its first
// record, rows holds its records without the symbol field, and after holds the other symbols'
// records that follow.
void TestLedger::readLedger_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("after");

    const QString a1 = "AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00";
    const QString b1 = "BBB|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00";
    const QString b2 = "BBB|@|Sell|@|1/3/2006|@|-5|@|3.00|@|-15.00";
    const QString c1 = "CCC|@|Purchase|@|1/4/2006|@|30|@|3.00|@|90.00";
    const QString b3 = "BBB|@|Purchase|@|1/5/2006|@|7|@|4.00|@|28.00";

    // Reading for BBB puts a1 in before and c1 in after, while b1 and b2 lose their symbol in
    // rows.
    QTest::newRow("runs A, B, C read for B")
        << crlf({a1, b1, b2, c1}) << "BBB" << QStringList{a1}
        << QStringList{"Purchase|@|1/2/2006|@|20|@|2.00|@|40.00", "Sell|@|1/3/2006|@|-5|@|3.00|@|-15.00"}
        << QStringList{c1};
    // When the symbol has no record, every record counts as before.
    QTest::newRow("symbol without records")
        << crlf({a1, b1, c1}) << "ZZZ" << QStringList{a1, b1, c1} << QStringList{} << QStringList{};
    QTest::newRow("first run") << crlf({b1, a1}) << "BBB" << QStringList{}
                               << QStringList{"Purchase|@|1/2/2006|@|20|@|2.00|@|40.00"} << QStringList{a1};
    // Symbols match regardless of case, so "bbb" is read for "BbB".
    QTest::newRow("letters folded") << crlf({a1, "bbb|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00"}) << "BbB"
                                    << QStringList{a1} << QStringList{"Purchase|@|1/2/2006|@|20|@|2.00|@|40.00"}
                                    << QStringList{};
    // Apart from case, the match is exact: the leading blank is not trimmed, so " BBB" stays in
    // before.
    QTest::newRow("a leading blank is another symbol")
        << crlf({" BBB|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00"}) << "BBB"
        << QStringList{" BBB|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00"} << QStringList{} << QStringList{};
    // A merge appends a second run; its records are the symbol's too.
    QTest::newRow("second run gathered") << crlf({a1, b1, c1, b3}) << "BBB" << QStringList{a1}
                                         << QStringList{"Purchase|@|1/2/2006|@|20|@|2.00|@|40.00",
                                                        "Purchase|@|1/5/2006|@|7|@|4.00|@|28.00"}
                                         << QStringList{c1};
    // LF line ends are accepted, and lines that are empty or only spaces are skipped rather than
    // kept as records.
    QTest::newRow("blank lines skipped, LF line ends")
        << (a1 + "\n\n   \n" + b1 + "\n").toUtf8() << "AAA" << QStringList{}
        << QStringList{"Purchase|@|1/1/2006|@|10|@|1.00|@|10.00"} << QStringList{b1};
    // A four-field line is padded, so its row ends in two empty fields.
    QTest::newRow("short line") << crlf({"BBB|@|Purchase|@|1/2/2006|@|20"}) << "BBB" << QStringList{}
                                << QStringList{"Purchase|@|1/2/2006|@|20|@||@|"} << QStringList{};
    // A trailing end-of-file mark after the last line is ignored rather than read as a record.
    QTest::newRow("end-of-file mark") << (crlf({a1}) + "\x1A") << "AAA" << QStringList{}
                                      << QStringList{"Purchase|@|1/1/2006|@|10|@|1.00|@|10.00"} << QStringList{};
    // A name that is not valid UTF-8 is read as Windows-1252, which gives the É of the expected
    // text.
    QTest::newRow("windows-1252 name") << QByteArray("N\xC9S|@|Purchase|@|1/1/2006|@|1|@|1.00|@|1.00\r\n") << "AAA"
                                       << QStringList{QStringLiteral("NÉS|@|Purchase|@|1/1/2006|@|1|@|1.00|@|1.00")}
                                       << QStringList{} << QStringList{};
}

void TestLedger::readLedger()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, symbol);
    QFETCH(QStringList, before);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.Sdt"));
    QVERIFY(writeBytes(path, file));
    Ledger::Contents c;
    QVERIFY(Ledger::ReadLedger(path, symbol, &c));
    // Records are compared as joined lines, so a failing comparison shows readable text.
    QCOMPARE(lines(c.before), before);
    QCOMPARE(lines(c.rows), rows);
    QCOMPARE(lines(c.after), after);
}

void TestLedger::missingLedgerReadsEmpty()
{
    QTemporaryDir dir;
    Ledger::Contents c;
    // The stale content proves ReadLedger empties all three lists when the file is missing.
    c.before << QStringList{"stale"};
    QString error;
    QVERIFY(Ledger::ReadLedger(dir.filePath(QStringLiteral("None.Sdt")), QStringLiteral("ABC"), &c, &error));
    QVERIFY(c.before.isEmpty() && c.rows.isEmpty() && c.after.isEmpty());
    QVERIFY(error.isEmpty());
}

void TestLedger::unreadableLedger()
{
    // A folder where the ledger should be: there, but not readable as a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Odd.Sdt"));
    QVERIFY(QDir().mkdir(path));
    Ledger::Contents c;
    QString error;
    QVERIFY(!Ledger::ReadLedger(path, QStringLiteral("ABC"), &c, &error));
    // Only the start of the error is fixed: "Cannot read" and the quoted path.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read \"%1\"").arg(path)), qPrintable(error));
}

// WriteLedger writes before, then rows with the symbol put in front, then after, ending each line
// with CRLF. As the rows below show, some records are left out.
void TestLedger::writeLedger_data()
{
    QTest::addColumn<Records>("before");
    QTest::addColumn<Records>("rows");
    QTest::addColumn<Records>("after");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("before, rows with the symbol, after")
        << Records{{"AAA", "Purchase", "1/1/2006", "10", "1.00", "10.00"}}
        << Records{{"Purchase", "3/15/2006", "100", "25.50", "2,550.00"},
                   {"Sell", "3/16/2006", "-40", "26", "-1,040.00"}}
        << Records{{"CCC", "Purchase", "1/4/2006", "30", "3.00", "90.00"}}
        << QByteArray("AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00\r\n"
                      "ABC|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00\r\n"
                      "ABC|@|Sell|@|3/16/2006|@|-40|@|26|@|-1,040.00\r\n"
                      "CCC|@|Purchase|@|1/4/2006|@|30|@|3.00|@|90.00\r\n");
    // Records of other symbols whose price field is blank or only whitespace are dropped,
    // including CCC in after. BBB has a price but no amount and is kept.
    QTest::newRow("blank price of another symbol dropped")
        << Records{{"AAA", "Purchase", "1/1/2006", "10", " \t", "10.00"}, {"BBB", "Purchase", "1/1/2006", "1", "2", ""}}
        << Records{} << Records{{"CCC", "Purchase", "1/4/2006", "30", "", "90.00"}}
        << QByteArray("BBB|@|Purchase|@|1/1/2006|@|1|@|2|@|\r\n");
    // Among the symbol's own rows, one whose last field (the extension) is empty is dropped.
    QTest::newRow("row with a blank extension dropped")
        << Records{}
        << Records{{"Purchase", "3/15/2006", "100", "25.50", ""}, {"Sell", "3/16/2006", "-1", "2", "-2.00"}}
        << Records{} << QByteArray("ABC|@|Sell|@|3/16/2006|@|-1|@|2|@|-2.00\r\n");
    // Empty contents give an empty file, not an error.
    QTest::newRow("nothing at all") << Records{} << Records{} << Records{} << QByteArray();
}

void TestLedger::writeLedger()
{
    QFETCH(Records, before);
    QFETCH(Records, rows);
    QFETCH(Records, after);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.Sdt"));
    // The symbol "ABC" is put in front of every row.
    QVERIFY(Ledger::WriteLedger(path, QStringLiteral("ABC"), {before, rows, after}));
    QCOMPARE(readBytes(path), bytes);
}

// Any line end (CRLF, LF or lone CR, with or without a final one) reads the same way, and a save
// writes CRLF throughout.
void TestLedger::unchangedSaveKeepsEveryRecord_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows"); // records of BBB
    QTest::addColumn<QByteArray>("saved");

    const QByteArray a("AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00");
    const QByteArray b1("BBB|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00");
    const QByteArray b2("BBB|@|Sell|@|3/16/2006|@|-40|@|26|@|-1,040.00");
    const QByteArray c("CCC|@|Purchase|@|1/4/2006|@|30|@|3.00|@|90.00");
    const QByteArray all = a + "\r\n" + b1 + "\r\n" + b2 + "\r\n" + c + "\r\n";
    QTest::newRow("cr lf") << all << 2 << all;
    QTest::newRow("lf") << (a + "\n" + b1 + "\n" + b2 + "\n" + c + "\n") << 2 << all;
    QTest::newRow("lone cr") << (a + "\r" + b1 + "\r" + b2 + "\r" + c + "\r") << 2 << all;
    QTest::newRow("lone cr, no final line end") << (a + "\r" + b1 + "\r" + b2 + "\r" + c) << 2 << all;

    // One Windows-1252 byte in another symbol's record leaves every UTF-8 name as it was.
    const QByteArray utf8("SOCI\xC3\x89T\xC3\x89|@|Purchase|@|1/2/2006|@|5|@|2.00|@|10.00");
    const QByteArray cp1252("Z\xDCRICH|@|Purchase|@|1/3/2006|@|1|@|4.00|@|4.00");
    // Decoding is decided per record. The UTF-8 names on either side of the Windows-1252 record
    // stay as they were, and only that record is saved with its letter re-encoded as UTF-8. Only
    // b1 belongs to BBB, hence the count of 1.
    QTest::newRow("utf-8 names and one windows-1252 byte")
        << (utf8 + "\r\n" + b1 + "\r\n" + cp1252 + "\r\n" + utf8 + "\r\n") << 1
        << (utf8 + "\r\n" + b1 + "\r\n" + "Z\xC3\x9CRICH|@|Purchase|@|1/3/2006|@|1|@|4.00|@|4.00\r\n" + utf8 + "\r\n");
}

// Saving one symbol's records as read writes every record of the ledger back, each under
// the same name.
void TestLedger::unchangedSaveKeepsEveryRecord()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    // Without a valid temporary folder, every later step would fail for a reason unrelated to the
    // ledger.
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Growth.Sdt"));
    QVERIFY(writeBytes(path, file));
    Ledger::Contents c;
    QVERIFY(Ledger::ReadLedger(path, QStringLiteral("BBB"), &c));
    // The count proves the symbol's records landed in rows, not in before or after.
    QCOMPARE(c.rows.size(), rows);
    QString error;
    QVERIFY2(Ledger::WriteLedger(path, QStringLiteral("BBB"), c, &error), qPrintable(error));
    QCOMPARE(readBytes(path), saved);
}

void TestLedger::saveWithOneRowAdded()
{
    // Read for abc as stored, saved under the holding's own spelling with one row more.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.Sdt"));
    QVERIFY(writeBytes(
        path, crlf({"AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00", "abc|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00",
                    "CCC|@|Purchase|@|1/4/2006|@|30|@|3.00|@|90.00"})));
    Ledger::Contents c;
    QVERIFY(Ledger::ReadLedger(path, QStringLiteral("ABC"), &c));
    // New rows carry no symbol field; WriteLedger supplies it.
    c.rows << QStringList{"Sell", "2/1/2006", "-5", "3.00", "-15.00"};
    QVERIFY(Ledger::WriteLedger(path, QStringLiteral("ABC"), c));
    // The stored "abc" is rewritten as "ABC", and the added row follows it directly, before CCC.
    QCOMPARE(readBytes(path),
             crlf({"AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00", "ABC|@|Purchase|@|1/2/2006|@|20|@|2.00|@|40.00",
                   "ABC|@|Sell|@|2/1/2006|@|-5|@|3.00|@|-15.00", "CCC|@|Purchase|@|1/4/2006|@|30|@|3.00|@|90.00"}));
}

void TestLedger::firstSaveCreatesTheLedger()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("New.Sdt"));
    // Unlike the events file, the ledger is still created when there is nothing to save, as an
    // empty file.
    QVERIFY(Ledger::WriteLedger(path, QStringLiteral("ABC"), {}));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(readBytes(path), QByteArray());
}

void TestLedger::failedWriteKeepsTheOldLedger()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Full.Sdt"));
    const QByteArray old = crlf({"AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00"});
    QVERIFY(writeBytes(path, old));
    Records rows;
    // Two hundred records far exceed the 64-byte limit below.
    for (int i = 0; i < 200; ++i)
        rows << QStringList{"Purchase", "1/2/2006", "20", "2.00", "40.00"};
    QString error;
    bool written = true;
    {
        FileSizeLimit full(64);
        QVERIFY(full.ok());
        written = Ledger::WriteLedger(path, QStringLiteral("ABC"), {{}, rows, {}}, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), old);
    // No other file is left in the folder after the failed write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Full.Sdt"});
}

// Each row gives the symbol's rows then and now, and the records rowsAddedSince must report as
// added.
void TestLedger::rowsAddedSince_data()
{
    QTest::addColumn<Records>("then");
    QTest::addColumn<Records>("now");
    QTest::addColumn<Records>("added");

    const QStringList p{"Purchase", "1/2/2006", "20", "2.00", "40.00"};
    const QStringList s{"Sell", "1/3/2006", "-5", "3.00", "-15.00"};
    QTest::newRow("nothing new") << Records{p, s} << Records{p, s} << Records{};
    QTest::newRow("one appended") << Records{p} << Records{p, s} << Records{s};
    // then has one p and now has two, so the second p counts as added, after s.
    QTest::newRow("same record twice") << Records{p} << Records{p, s, p} << Records{s, p};
    // A record missing from now is not reported; only additions are.
    QTest::newRow("record gone") << Records{p, s} << Records{s} << Records{};
}

void TestLedger::rowsAddedSince()
{
    QFETCH(Records, then);
    QFETCH(Records, now);
    QFETCH(Records, added);
    QCOMPARE(Ledger::rowsAddedSince(then, now), added);
}

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
