// SPDX-License-Identifier: GPL-3.0-or-later
// A list shown in the window while a price update from the command line writes it: neither
// writes over the other, and nothing the user typed or the update wrote is lost unasked.
#include "quotes/quoteserver.h"
#include "support/files.h"
#include "support/windowfixture.h"

#include "costavg/averagecost.h"
#include "lists/listlock.h"
#include "platform/textfile.h"
#include "transfer/transferfiles.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two holdings rows, fields split by "|@|" and lines ended by CRLF. The grid addresses a cell as
// (field, row), with ORVT as row 1, so cell(4, 1) is ORVT's "41.60" and cell(1, 2) is the name of
// MLRV. ORVT's sixth field is 1,500 × 41.60 = 62,400.00.
const QByteArray kList = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|41.60|@|62,400.00|@|57,150.00|@|\r\n"
                         "MLRV|@|Mellow River|@|12.5|@|7|@|13.05|@|91.35|@|87.50|@|\r\n";
// The same list as an update that priced ORVT at 44.00 saves it.
const QByteArray kUpdated = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|44.00|@|66,000.00|@|62,400.00|@|\r\n"
                            "MLRV|@|Mellow River|@|12.5|@|7|@|13.05|@|91.35|@|91.35|@|\r\n";

} // namespace

// Each test starts from a fresh window fixture whose lists folder holds Mine.Stk with kList, and
// from a fresh local quote server. Only the first test also runs the program as a separate
// process.
class TestSharedList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveWhileAnUpdateHoldsTheListKeepsTheChanges();
    void unchangedListFollowsTheFile();
    void changedListAsksBeforeWritingOver_data();
    void changedListAsksBeforeWritingOver();
    void saveTakesInACommandLineImport();

private:
    // Points at the file that init writes through the fixture, so the tests read back exactly what
    // the window and the other writer left there.
    QString listPath() const { return m_f->listsFolder() + QStringLiteral("/Mine.Stk"); }
    // The program in a folder of its own, its options pointing at the window's lists folder
    // and at the stand-in for quotes.
    void prepareCommandLine();

    // Set up again by init before every test function, so no state from the window or its prompts
    // carries over between tests.
    std::unique_ptr<WindowFixture> m_f;
    std::unique_ptr<QuoteServer> m_server;
    // Stays null unless prepareCommandLine ran in this test.
    std::unique_ptr<QTemporaryDir> m_cli;
};

// QtTest runs this before each test function. The server must be listening before
// prepareCommandLine asks for its service() line, or the options file would point the update at
// nothing.
void TestSharedList::init()
{
    m_f = std::make_unique<WindowFixture>();
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_f->writeList(QStringLiteral("Mine.Stk"), kList);
}

// QtTest runs this after each test function, even after a failed check, so the window, the server
// and the copied program are gone before the next test begins.
void TestSharedList::cleanup()
{
    m_f.reset();
    m_server.reset();
    m_cli.reset();
}

// Needs init to have run, because it reads m_f's lists folder and m_server's service line. The
// copied program, Stocks1.Stk and Options.Ini share one temporary folder, which the process then
// runs from.
void TestSharedList::prepareCommandLine()
{
    m_cli = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(QStringLiteral(VANTORI_PROGRAM), m_cli->filePath(QStringLiteral("vantori"))));
    QVERIFY(
        QFile::copy(QStringLiteral(VANTORI_DATA_DIR "/Stocks1.Stk"), m_cli->filePath(QStringLiteral("Stocks1.Stk"))));
    QStringList options = WindowFixture::options(QStringLiteral("Mine.Stk"), m_f->listsFolder());
    options << m_server->service();
    WindowFixture::write(m_cli->filePath(QStringLiteral("Options.Ini")), WindowFixture::crlf(options));
}

void TestSharedList::saveWhileAnUpdateHoldsTheListKeepsTheChanges()
{
    TVantori1 &w = m_f->startOn(QStringLiteral("Mine.Stk"));
    prepareCommandLine();
    // The update holds the list until its last answer, which does not come.
    QuoteServer::Answer never;
    never.silent = true;
    // ORVT gets a page priced 44.00 at once. MLRV's answer is never sent, so the update stays
    // waiting while it still holds the list.
    m_server->setAnswer(QStringLiteral("ORVT"), page(quotePage("44.00")));
    m_server->setAnswer(QStringLiteral("MLRV"), never);
    QProcess update;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DISPLAY removed, the process runs with no display to open a window on. HOME points into
    // the temporary folder, so any files it keeps under home stay there.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("HOME"), m_cli->filePath(QStringLiteral("home")));
    update.setProcessEnvironment(env);
    update.start(m_cli->filePath(QStringLiteral("vantori")),
                 {QStringLiteral("--update-quotes"), QStringLiteral("Mine")});
    // The server has seen both symbols requested, so the update is in mid-run and holding the
    // list. The timeout allows up to 30 s for the process to start and reach that point.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->seen.size(), 2, 30000);

    // Puts the name typed into ORVT's name field, then saves while the update still holds the
    // list.
    w.grid().setCell(1, 1, QStringLiteral("Typed Name"));
    w.action(QStringLiteral("TSaveBtn"))->trigger();

    // Exactly one error is shown, and it names the update's process id. The file keeps kList byte
    // for byte, while the grid stays modified and keeps the typed name.
    QCOMPARE(m_f->prompts.errorTexts(),
             QStringList{QStringLiteral("Mine.Stk is being written by a price update run from the command line "
                                        "(process %1). Nothing was saved; your changes stay in the grid. Save again "
                                        "when it is done.")
                             .arg(update.processId())});
    QCOMPARE(readBytes(listPath()), kList);
    QVERIFY(w.listModified());
    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("Typed Name"));

    // The update ends without writing (killed): its lock is left behind, and taken over.
    update.kill();
    QVERIFY(update.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(ListLock::lockPathOf(listPath())));
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    // The count is still 1, so the second Save raised no new error. It wrote the file, cleared the
    // modified flag and removed the lock file.
    QCOMPARE(m_f->prompts.errorTexts().size(), 1);
    QVERIFY(!w.listModified());
    // The typed name lands in ORVT's name field, and the 38.10 in the field after it is left as it
    // was.
    QVERIFY(readBytes(listPath()).startsWith("ORVT|@|Typed Name|@|38.10|@|"));
    QVERIFY(!QFileInfo::exists(ListLock::lockPathOf(listPath())));
}

// With no unsaved edits, a replacement written behind the window's back is simply shown. QTRY
// waits for the window to notice the change and read it again.
void TestSharedList::unchangedListFollowsTheFile()
{
    TVantori1 &w = m_f->startOn(QStringLiteral("Mine.Stk"));
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("41.60"));
    const QString caption = w.caption();

    QVERIFY(TextFile::writeAtomic(listPath(), kUpdated));

    QTRY_COMPARE(w.grid().cell(4, 1), QStringLiteral("44.00"));
    QCOMPARE(w.caption(), caption);
    // The value field follows the new price: 1,500 × 44.00 = 66,000.00. The window takes it from
    // the file rather than working it out from the old row.
    QCOMPARE(w.grid().cell(5, 1), QStringLiteral("66,000.00"));
    QCOMPARE(w.statusText(), QStringLiteral("Mine.Stk was changed by another program and is shown as it is now."));
    QVERIFY(!w.listModified());
    // No message box was shown; the change is reported only on the status line.
    QVERIFY(m_f->prompts.messages.isEmpty());
}

void TestSharedList::changedListAsksBeforeWritingOver_data()
{
    // The answer queued for the Save question: false keeps the file as the other program wrote it,
    // true merges and writes.
    QTest::addColumn<bool>("writeOver");
    QTest::newRow("keep the file") << false;
    QTest::newRow("write over it") << true;
}

void TestSharedList::changedListAsksBeforeWritingOver()
{
    QFETCH(bool, writeOver);
    TVantori1 &w = m_f->startOn(QStringLiteral("Mine.Stk"));
    // An unsaved edit to MLRV's name made before the outside write. This edit is why the window
    // does not simply read the file again, as it does in unchangedListFollowsTheFile.
    w.grid().setCell(1, 2, QStringLiteral("Typed Name"));

    QVERIFY(TextFile::writeAtomic(listPath(), kUpdated));

    QTRY_COMPARE(w.statusText(), QStringLiteral("Mine.Stk was changed by another program. The grid keeps your "
                                                "unsaved changes; Save asks before writing over that program's."));
    QCOMPARE(w.grid().cell(1, 2), QStringLiteral("Typed Name"));
    // ORVT's price is still the grid's 41.60, not kUpdated's 44.00: the grid is left as it was
    // until Save.
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("41.60"));

    m_f->prompts.questionAnswers << writeOver;
    w.action(QStringLiteral("TSaveBtn"))->trigger();

    // Exactly one question is asked, whichever answer is given.
    QCOMPARE(m_f->prompts.textsOf(QStringLiteral("question")),
             QStringList{QStringLiteral(
                 "Mine.Stk was changed by another program (a price update or an import run from the command line?) "
                 "since the grid read it. Save it with that program's changes taken in? Cells you did not change "
                 "take its values, holdings it added are added, and holdings whose purchases and sales changed get "
                 "their quantity and average cost from the ledger; your own changes stay as they are.\n\nNo keeps "
                 "the file as it is; your changes stay in the grid.")});
    // Answering No leaves the list modified with the typed name still in the grid. Answering Yes
    // writes a merge and clears the flag.
    QCOMPARE(w.listModified(), !writeOver);
    QCOMPARE(w.grid().cell(1, 2), QStringLiteral("Typed Name"));
    if (writeOver) {
        // The name typed and the price the update wrote: neither is lost.
        QVERIFY(readBytes(listPath()).contains("\r\nMLRV|@|Typed Name|@|12.5|@|7|@|13.05|@|"));
        QVERIFY(readBytes(listPath()).startsWith("ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|44.00|@|66,000.00|@|"));
    } else
        QCOMPARE(readBytes(listPath()), kUpdated);
    QVERIFY(m_f->prompts.unexpected.isEmpty());
}

// An import run from the command line while the window shows the list with a change not
// saved: Save keeps what both wrote, and the list agrees with the ledger again.
void TestSharedList::saveTakesInACommandLineImport()
{
    // The ledger starts with one purchase of 1,500 at 38.10, which matches ORVT's row in kList.
    const QString ledger = m_f->listsFolder() + QStringLiteral("/Mine.Sdt");
    const QByteArray first = WindowFixture::crlf({QStringLiteral("ORVT|@|Purchase|@|%1|@|1,500|@|38.10|@|57,150.00")
                                                      .arg(CostAverage::formatDate(QDate(2025, 1, 6)))});
    WindowFixture::write(ledger, first);
    TVantori1 &w = m_f->startOn(QStringLiteral("Mine.Stk"));
    w.grid().setCell(1, 2, QStringLiteral("Typed Name"));

    // What `--import-csv` does: 500 more ORVT into the ledger only, then a new holding.
    TransferFiles::ImportResult r = TransferFiles::importInto(
        "Date,Symbol,Action,Quantity,Price\n2025-03-03,ORVT,Buy,500,50.00\n", listPath(), ledger, {}, false);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    r = TransferFiles::importInto("Symbol,Name,Quantity,Ave. Cost\nNEWC,New Co,3,9.00\n", listPath(), ledger, {},
                                  false);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // The ledger as the two imports left it. The later comparison shows that Save merges the list
    // and does not write the ledger again.
    const QByteArray ledgerNow = readBytes(ledger);
    QVERIFY(ledgerNow.size() > first.size());
    // Waits until the window has noticed the outside change, so that Save goes through the merge
    // question.
    QTRY_VERIFY(w.statusText().startsWith(QStringLiteral("Mine.Stk was changed by another program.")));

    m_f->prompts.questionAnswers << true;
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(m_f->prompts.textsOf(QStringLiteral("question")).size(), 1);
    QVERIFY(m_f->prompts.errorTexts().isEmpty());
    const QByteArray saved = readBytes(listPath());
    // 1,500 at 38.10 and 500 at 50.00: 2,000 at 41.075.
    QVERIFY2(saved.startsWith("ORVT|@|Orvane Tech, Inc.|@|41.075|@|2,000|@|"), saved.constData());
    QVERIFY2(saved.contains("\r\nMLRV|@|Typed Name|@|12.5|@|7|@|"), saved.constData());
    // The NEWC holding added by the second import is kept as well, after ORVT and MLRV.
    QVERIFY2(saved.contains("\r\nNEWC|@|New Co|@|9.00|@|3|@|"), saved.constData());
    QCOMPARE(readBytes(ledger), ledgerNow);
    QVERIFY(!w.listModified());
    QCOMPARE(w.grid().cell(1, 2), QStringLiteral("Typed Name"));
}

// Q_OBJECT is declared in this .cpp, so the generated moc file has to be included at the end.
QTEST_MAIN(TestSharedList)
#include "tst_sharedlist.moc"
