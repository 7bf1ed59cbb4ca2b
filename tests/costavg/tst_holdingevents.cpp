// SPDX-License-Identifier: GPL-3.0-or-later
// Dividends, fees and splits in their own file beside the ledger: where it lives, what a
// save writes, what a damaged line gives, and that the ledger never changes for them.
#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using HoldingEvents::Event;
using HoldingEvents::Kind;
using Events = QList<Event>;

namespace {

// Builds a dividend whose tax and note default to none; the split ratio fields stay as a default
// Event has them.
Event dividend(const QString &symbol, const QDate &date, double amount, double tax = 0, const QString &note = {})
{
    Event e;
    e.symbol = symbol;
    e.kind = Kind::Dividend;
    e.date = date;
    e.amount = amount;
    e.taxWithheld = tax;
    e.note = note;
    return e;
}

// A fee sets only symbol, date and amount; savedLines shows that its tax, split and note columns
// then come out empty.
Event fee(const QString &symbol, const QDate &date, double amount)
{
    Event e;
    e.symbol = symbol;
    e.kind = Kind::Fee;
    e.date = date;
    e.amount = amount;
    return e;
}

// ratioNew comes first: split(..., 1, 10) is saved as "1:10", one new share for every ten old.
Event split(const QString &symbol, const QDate &date, double ratioNew, double ratioOld)
{
    Event e;
    e.symbol = symbol;
    e.kind = Kind::Split;
    e.date = date;
    e.ratioNew = ratioNew;
    e.ratioOld = ratioOld;
    return e;
}

const QByteArray kHeading = "# symbol\tkind\tdate\tamount\ttax withheld\tsplit (new:old)\tnote\r\n";

} // namespace

// Registers Event with Qt's meta-type system so problem_data can use it as a test column.
Q_DECLARE_METATYPE(Event)

class TestHoldingEvents : public QObject {
    Q_OBJECT

private slots:
    void eventsPath_data();
    void eventsPath();
    void savedLines();
    void roundTrip();
    void missingFileReadsEmpty();
    void damagedLineIsNamed_data();
    void damagedLineIsNamed();
    void emptyListLeavesNoFile();
    void writeForKeepsTheOtherSymbols();
    void writeForLeavesADamagedFileAlone();
    void failedWriteKeepsTheOldFile();
    void ledgerOfPurchasesAndSalesKeepsItsBytes();
    void problem_data();
    void problem();
};

// Whatever the list's extension, only the text after its last dot is replaced by Sde, so "A.b.Stk"
// keeps "A.b".
void TestHoldingEvents::eventsPath_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("path");
    QTest::newRow("stock list") << "Stocks1.Stk"
                                << "/lists/Stocks1.Sde";
    QTest::newRow("other extension") << "Mine.txt"
                                     << "/lists/Mine.Sde";
    QTest::newRow("beside the ledger") << "A.b.Stk"
                                       << "/lists/A.b.Sde";
}

void TestHoldingEvents::eventsPath()
{
    QFETCH(QString, list);
    QFETCH(QString, path);
    QCOMPARE(HoldingEvents::EventsPath(QStringLiteral("/lists"), list), path);
    // The ledger of the same list sits beside it, only the last letters differ.
    QCOMPARE(Ledger::LedgerPath(QStringLiteral("/lists"), list).chopped(3), path.chopped(3));
}

// Pins the exact bytes of a save: CRLF line ends, amounts in their shortest form (1234.5, 5), and
// each column a kind does not use left empty rather than written as 0.
void TestHoldingEvents::savedLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    QVERIFY(HoldingEvents::Write(path, {dividend("ABC", {2024, 3, 15}, 1234.5, 185.25, "Q1"),
                                        fee("ABC", {2024, 4, 2}, 5), split("XYZ", {2024, 6, 10}, 1, 10)}));
    // The fee's note is empty, so its line ends in a tab. The split has no amount and keeps its
    // ratio in the sixth column.
    QCOMPARE(readBytes(path), kHeading
                                  + "ABC\tDividend\t2024-03-15\t1234.5\t185.25\t\tQ1\r\n"
                                    "ABC\tFee\t2024-04-02\t5\t\t\t\r\n"
                                    "XYZ\tSplit\t2024-06-10\t\t\t1:10\t\r\n");
}

void TestHoldingEvents::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    // Each value tests a conversion. 0.1 + 0.2 is not exactly 0.3, so amounts must be written with
    // enough digits to read back equal. The note holds a real tab, a line break, a backslash and
    // the text \t, all of which must be escaped and restored. The symbols cover non-ASCII letters
    // and lower case, and one date is a leap day.
    const Events events{dividend("ABC", {2024, 3, 15}, 0.1 + 0.2, 0.03, "tab\there\nnew line \\ back\\t"),
                        dividend("ABC", {2024, 9, 15}, 12345678.91), fee("abc", {2024, 4, 2}, 4.99),
                        split("ÄÖ.DE", {2020, 2, 29}, 3, 2), split("X", {1999, 12, 31}, 1, 10)};
    QString error;
    QVERIFY2(HoldingEvents::Write(path, events, &error), qPrintable(error));
    Events read;
    QVERIFY2(HoldingEvents::Read(path, &read, &error), qPrintable(error));
    // The comparison is exact: no rounding, trimming or change of case may happen between Write
    // and Read.
    QCOMPARE(read, events);
    // One event a line: the note's line end and tab do not split it.
    QCOMPARE(readBytes(path).count("\r\n"), events.size() + 1);
}

void TestHoldingEvents::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    // The list starts with a stale event, so this proves Read clears it even when there is no file
    // to read.
    Events read{fee("A", {2024, 1, 1}, 1)};
    QString error;
    QVERIFY(HoldingEvents::Read(dir.filePath(QStringLiteral("None.Sde")), &read, &error));
    QVERIFY(read.isEmpty());
    QVERIFY(error.isEmpty());
}

void TestHoldingEvents::damagedLineIsNamed_data()
{
    // Each row gives one damaged line and the reason that must end the error message.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown kind") << QByteArray("ABC\tBonus\t2024-01-02\t5\t\t\t")
                                  << "'Bonus' is no kind of event (Dividend, Fee or Split)";
    QTest::newRow("date not iso") << QByteArray("ABC\tFee\t1/2/2024\t5\t\t\t")
                                  << "'1/2/2024' is not a date (yyyy-mm-dd)";
    QTest::newRow("grouped amount") << QByteArray("ABC\tDividend\t2024-01-02\t1,234.50\t0\t\t")
                                    << "the amount '1,234.50' is not a number";
    QTest::newRow("amount with a comma for a point")
        << QByteArray("ABC\tFee\t2024-01-02\t4,99\t\t\t") << "the amount '4,99' is not a number";
    QTest::newRow("split without its colon")
        << QByteArray("ABC\tSplit\t2024-01-02\t\t\t2\t") << "the split '2' is not new:old";
    // Fields are counted by tabs: this line has four, against the seven of the heading.
    QTest::newRow("too few fields") << QByteArray("ABC\tFee\t2024-01-02\t5") << "4 fields instead of 7";
    QTest::newRow("no symbol") << QByteArray("\tFee\t2024-01-02\t5\t\t\t") << "no symbol";
    // The note ends in backslash-q, which is not one of the escapes Write produces.
    QTest::newRow("broken escape") << QByteArray("ABC\tFee\t2024-01-02\t5\t\t\tx\\q")
                                   << "a backslash that starts no known escape";
}

void TestHoldingEvents::damagedLineIsNamed()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    // Heading, a good line, a blank line, then the damaged one: line 4.
    QVERIFY(writeBytes(path, kHeading + "ABC\tFee\t2024-01-01\t1\t\t\t\r\n\r\n" + line + "\r\n"));
    Events read{fee("old", {2020, 1, 1}, 1)};
    QString error;
    QVERIFY(!HoldingEvents::Read(path, &read, &error));
    // The error has the quoted path, then the line counted from 1 with the heading and the skipped
    // blank line included, then the reason.
    QCOMPARE(error, QStringLiteral("\"%1\", line 4: %2").arg(path, why));
    QVERIFY(read.isEmpty()); // nothing half-read
}

void TestHoldingEvents::emptyListLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    // An empty list creates no file, so a list without events leaves nothing beside the ledger.
    QVERIFY(HoldingEvents::Write(path, {}));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(HoldingEvents::Write(path, {fee("A", {2024, 1, 1}, 1)}));
    QVERIFY(QFileInfo::exists(path));
    // WriteFor matches "a" to the fee of "A" regardless of case. Removing that only event empties
    // the list, and the file is deleted.
    QVERIFY(HoldingEvents::WriteFor(path, QStringLiteral("a"), {}));
    QVERIFY(!QFileInfo::exists(path));
}

void TestHoldingEvents::writeForKeepsTheOtherSymbols()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    QVERIFY(HoldingEvents::Write(path, {fee("AAA", {2024, 1, 1}, 1), dividend("abc", {2024, 2, 1}, 10),
                                        fee("ZZZ", {2024, 3, 1}, 3), split("ABC", {2024, 4, 1}, 2, 1)}));
    // abc and ABC are one symbol, as in the ledger; its events take the symbol as given.
    QVERIFY(HoldingEvents::WriteFor(path, QStringLiteral("ABC"), {dividend("", {2024, 5, 1}, 7)}));
    Events read;
    QVERIFY(HoldingEvents::Read(path, &read));
    // Both old events of the symbol are gone and the other symbols keep their order. The new event
    // comes last, with its empty symbol replaced by "ABC".
    QCOMPARE(read,
             Events({fee("AAA", {2024, 1, 1}, 1), fee("ZZZ", {2024, 3, 1}, 3), dividend("ABC", {2024, 5, 1}, 7)}));
    // eventsOf filters by symbol regardless of case, so "Abc" finds the event saved as "ABC".
    QCOMPARE(HoldingEvents::eventsOf(read, QStringLiteral("Abc")), Events({dividend("ABC", {2024, 5, 1}, 7)}));
}

void TestHoldingEvents::writeForLeavesADamagedFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.Sde"));
    const QByteArray damaged = kHeading + "AAA\tFee\t2024-01-01\t1\t\t\t\r\nBBB\tFee\tsoon\t1\t\t\t\r\n";
    QVERIFY(writeBytes(path, damaged));
    QString error;
    // WriteFor has to read the file to keep the other symbols. When that read fails, it returns
    // false, names the damaged line and writes nothing, so no stored event is lost.
    QVERIFY(!HoldingEvents::WriteFor(path, QStringLiteral("CCC"), {fee("CCC", {2024, 1, 1}, 2)}, &error));
    QVERIFY2(error.contains(QStringLiteral("line 3")), qPrintable(error));
    QCOMPARE(readBytes(path), damaged);
}

void TestHoldingEvents::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Full.Sde"));
    QVERIFY(HoldingEvents::Write(path, {fee("AAA", {2024, 1, 1}, 1)}));
    const QByteArray old = readBytes(path);
    Events many;
    // Two hundred dividend lines make the file far longer than the 64-byte limit below.
    for (int i = 0; i < 200; ++i)
        many << dividend(QStringLiteral("ABC"), QDate(2024, 1, 1).addDays(i), i);
    QString error;
    bool written = true;
    {
        FileSizeLimit full(64);
        QVERIFY(full.ok());
        written = HoldingEvents::Write(path, many, &error);
    }
    QVERIFY(!written);
    // The error names the file that could not be written.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), old);
    // The old bytes survive, and no other file is left in the folder after the failed write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Full.Sde"});
}

void TestHoldingEvents::ledgerOfPurchasesAndSalesKeepsItsBytes()
{
    QTemporaryDir dir;
    // Both paths come from the same list name, so the two files sit side by side in one folder.
    const QString ledger = Ledger::LedgerPath(dir.path(), QStringLiteral("Stocks1.Stk"));
    const QString events = HoldingEvents::EventsPath(dir.path(), QStringLiteral("Stocks1.Stk"));
    // Ledger records keep month/day/year dates and grouped amounts as text; a save must give back
    // these bytes exactly.
    const QByteArray bytes = "AAA|@|Purchase|@|1/10/2006|@|100|@|10.00|@|1,000.00\r\n"
                             "ABC|@|Purchase|@|3/15/2006|@|100|@|25.50|@|2,550.00\r\n"
                             "ABC|@|Sell|@|4/1/2006|@|-40|@|30.00|@|-1,200.00\r\n";
    QVERIFY(writeBytes(ledger, bytes));
    Ledger::Contents contents;
    // Reading one symbol and writing it back unchanged must reproduce the ledger byte for byte.
    QVERIFY(Ledger::ReadLedger(ledger, QStringLiteral("ABC"), &contents));
    QVERIFY(Ledger::WriteLedger(ledger, QStringLiteral("ABC"), contents));
    // A list without events saves no events file.
    QVERIFY(HoldingEvents::WriteFor(events, QStringLiteral("ABC"), {}));
    QCOMPARE(readBytes(ledger), bytes);
    // Only the ledger exists; no empty events file was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Stocks1.Sdt"});

    // Events of the holding go to their own file; the ledger keeps every byte.
    QVERIFY(HoldingEvents::WriteFor(events, QStringLiteral("ABC"),
                                    {dividend("ABC", {2006, 6, 1}, 12), split("ABC", {2006, 7, 1}, 2, 1)}));
    QVERIFY(Ledger::ReadLedger(ledger, QStringLiteral("ABC"), &contents));
    QVERIFY(Ledger::WriteLedger(ledger, QStringLiteral("ABC"), contents));
    QCOMPARE(readBytes(ledger), bytes);
    // The events file now exists beside the ledger, listed in name order.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"Stocks1.Sde", "Stocks1.Sdt"}));
}

// problem gives an empty string for an acceptable event and otherwise the sentence that explains
// the rejection. firstPurchase is an invalid date when there is no purchase.
void TestHoldingEvents::problem_data()
{
    QTest::addColumn<Event>("event");
    QTest::addColumn<QDate>("firstPurchase");
    QTest::addColumn<QString>("why");
    const QDate bought(2024, 3, 1);
    QTest::newRow("split 2 for 1") << split("A", {2024, 5, 1}, 2, 1) << bought << "";
    QTest::newRow("split 1 for 10") << split("A", {2024, 5, 1}, 1, 10) << bought << "";
    // Both sides of a split must be above 0: 0 for 1, 2 for 0 and -2 for 1 all fail with the same
    // message.
    QTest::newRow("split 0 for 1") << split("A", {2024, 5, 1}, 0, 1) << bought << "A split ratio must be above 0";
    QTest::newRow("split 2 for 0") << split("A", {2024, 5, 1}, 2, 0) << bought << "A split ratio must be above 0";
    QTest::newRow("negative split") << split("A", {2024, 5, 1}, -2, 1) << bought << "A split ratio must be above 0";
    QTest::newRow("dividend after the first purchase") << dividend("A", {2024, 3, 2}, 5) << bought << "";
    // The day of the first purchase is allowed; the day before it is not.
    QTest::newRow("dividend on the day of the first purchase") << dividend("A", bought, 5) << bought << "";
    QTest::newRow("dividend before the first purchase")
        << dividend("A", {2024, 2, 29}, 5) << bought << "A dividend dated before the first purchase";
    QTest::newRow("dividend without any purchase")
        << dividend("A", {2024, 5, 1}, 5) << QDate() << "A dividend dated before the first purchase";
    QTest::newRow("negative dividend") << dividend("A", {2024, 5, 1}, -5) << bought << "A dividend cannot be negative";
    QTest::newRow("tax above the dividend")
        << dividend("A", {2024, 5, 1}, 5, 6) << bought << "The tax withheld must lie between 0 and the dividend";
    // Fees, unlike dividends, are not checked against the first purchase.
    QTest::newRow("fee before any purchase") << fee("A", {2020, 1, 1}, 5) << bought << "";
    QTest::newRow("negative fee") << fee("A", {2024, 5, 1}, -5) << bought << "A fee is entered as a positive amount";
    // An event with an invalid date is rejected; here the event is a fee.
    QTest::newRow("no date") << fee("A", QDate(), 5) << bought << "An event needs a date";
}

void TestHoldingEvents::problem()
{
    QFETCH(Event, event);
    QFETCH(QDate, firstPurchase);
    QFETCH(QString, why);
    QCOMPARE(HoldingEvents::problem(event, firstPurchase), why);
}

QTEST_GUILESS_MAIN(TestHoldingEvents)
#include "tst_holdingevents.moc"
