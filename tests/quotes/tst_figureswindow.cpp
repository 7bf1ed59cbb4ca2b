// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows beside the total: today's change after a retrieval, the gain
// against the cost, and the value of all lists together as lists are saved, added and removed.
#include "quoteserver.h"
#include "support/windowfixture.h"

#include "quotes/quoteretrieval.h"
#include "quotes/quotesource.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A chart answer as the service gives it; no previous close when `previousClose` is empty.
QuoteServer::Answer chart(const char *price, const char *previousClose = nullptr)
{
    QByteArray meta = QByteArray("\"currency\":\"USD\",\"regularMarketPrice\":") + price;
    if (previousClose)
        meta += QByteArray(",\"chartPreviousClose\":") + previousClose;
    QuoteServer::Answer a = page("{\"chart\":{\"result\":[{\"meta\":{" + meta + "}}],\"error\":null}}");
    a.contentType = "application/json";
    return a;
}

QByteArray listOf(const QList<QStringList> &rows)
{
    QList<QByteArray> lines;
    for (const QStringList &r : rows)
        lines << WindowFixture::line(r);
    return WindowFixture::crlf(lines);
}

} // namespace

class TestFiguresWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dayChangeAndGainAfterRetrieval();
    void allListsFollowSavesNewAndRemovedLists();

private:
    QLabel *label(const char *name) const { return m_fixture->window->findChild<QLabel *>(QLatin1String(name)); }
    bool getQuotes();

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QuoteServer> m_server;
};

void TestFiguresWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
}

void TestFiguresWindow::cleanup()
{
    if (m_fixture->window) {
        m_fixture->window->setWindowModified(false);
        m_fixture->window->close();
    }
    QCOMPARE(m_fixture->prompts.unexpected, QStringList());
    m_fixture.reset();
    m_server.reset();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TestFiguresWindow::getQuotes()
{
    TVantori1 &w = *m_fixture->window;
    // The chart service's rules, asked at the local server.
    QuoteSources::Choice choice;
    choice.id = QuoteSources::customId();
    choice.custom = QuoteSources::withService(QuoteSources::builtIn(QStringLiteral("yahoo")), m_server->service());
    choice.custom.minGapMs = 0;
    Globals().QuoteSourceChoice = choice;
    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);
    w.action(QStringLiteral("TRunBtn"))->trigger();
    return (finished.size() == 1 || finished.wait(20000)) && !w.quotes().retrieving();
}

void TestFiguresWindow::dayChangeAndGainAfterRetrieval()
{
    WindowFixture &f = *m_fixture;
    f.writeList(QStringLiteral("Main.Stk"),
                listOf({{"AAA", "AAA Corp", "25.50", "100", "27.00", "2,700.00", "2,600.00"},
                        {"CCC", "CCC Corp", "310.00", "10", "320.00", "3,200.00", "3,200.00"},
                        {"EEE", "EEE Corp", "", "40", "5.00", "200.00", "200.00"}}));
    f.writeList(QStringLiteral("Other.Stk"), listOf({{"CCC", "CCC Corp", "310.00", "1", "320.00", "320.00", ""}}));
    TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));
    QLabel *today = label("TodayLabel");
    QLabel *gain = label("GainLabel");
    QVERIFY(today && gain);

    // Before any retrieval there is no change today to show, not a change of 0. The gain:
    // 2,700 - 2,550 and 3,200 - 3,100 against a cost of 5,650.
    QTRY_COMPARE(gain->text(), QStringLiteral("Gain: +250.00 (+4.42 %)"));
    QVERIFY(gain->isVisible());
    QVERIFY(gain->toolTip().contains(QStringLiteral("Left out: EEE (no cost)")));
    QVERIFY(!today->isVisible());

    m_server->setAnswer(QStringLiteral("AAA"), chart("27.1", "26.5"));
    m_server->setAnswer(QStringLiteral("CCC"), chart("322.4", "320"));
    m_server->setAnswer(QStringLiteral("EEE"), chart("5"));
    QVERIFY(getQuotes());
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("27.10"));

    // 100 x 0.60 + 10 x 2.40 against 2,650 + 3,200; EEE's answer had no previous close.
    QTRY_COMPARE(today->text(), QStringLiteral("Today: +84.00 (+1.44 %)"));
    QVERIFY(today->isVisible());
    QVERIFY(today->toolTip().contains(QStringLiteral("Left out: EEE (no previous close)")));
    QTRY_COMPARE(gain->text(), QStringLiteral("Gain: +284.00 (+5.03 %)"));

    // The file keeps its seven fields a line: the previous closes stay in memory. (Read in,
    // each Old Amt. became the Ext. Amt. of the file.)
    w.action(QStringLiteral("AddStocksorFundstoAccount1"))->trigger();
    QCOMPARE(WindowFixture::read(f.listsFolder() + QStringLiteral("/Main.Stk")),
             listOf({{"AAA", "AAA Corp", "25.50", "100", "27.10", "2,710.00", "2,700.00"},
                     {"CCC", "CCC Corp", "310.00", "10", "322.40", "3,224.00", "3,200.00"},
                     {"EEE", "EEE Corp", "", "40", "5.00", "200.00", "200.00"}}));
    // Saved, the list is still the one priced today.
    QCOMPARE(w.quotes().previousCloses().value(QStringLiteral("aaa")), QStringLiteral("26.50"));
    QTRY_COMPARE(today->text(), QStringLiteral("Today: +84.00 (+1.44 %)"));

    // Another list has had no retrieval: no change today, although it holds CCC too.
    w.TreeView1->setCurrentItem(w.library().findListItem(QStringLiteral("other.stk")));
    w.action(QStringLiteral("OpenList1"))->trigger();
    QCOMPARE(w.grid().cell(0, 1), QStringLiteral("CCC"));
    QTRY_VERIFY(!today->isVisible());
    QTRY_COMPARE(gain->text(), QStringLiteral("Gain: +10.00 (+3.23 %)"));
}

void TestFiguresWindow::allListsFollowSavesNewAndRemovedLists()
{
    WindowFixture &f = *m_fixture;
    f.writeList(QStringLiteral("One.Stk"), listOf({{"AAA", "AAA Corp", "25.50", "100", "27.10", "2,710.00", ""},
                                                   {"BBB", "BBB Corp", "12.00", "1,000", "11.75", "11,750.00", ""}}));
    f.writeList(QStringLiteral("Two.Stk"), listOf({{"CCC", "CCC Corp", "310.00", "10", "322.40", "3,224.00", ""}}));
    f.writeList(QStringLiteral("Three.Stk"), listOf({{"DDD", "DDD Corp", "6.00", "500", "8.00", "4,000.00", ""}}));
    TVantori1 &w = f.startOn(QStringLiteral("Two.Stk"));
    QLabel *all = label("AllListsLabel");
    QVERIFY(all);
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 21,684.00")); // 14,460 + 3,224 + 4,000
    QVERIFY(all->isVisible());
    QCOMPARE(all->toolTip(),
             QStringLiteral("All lists together: the shown list as it stands, the other 2 as last saved."));

    // The shown list counts as it stands, before it is saved.
    w.grid().setCell(4, 1, QStringLiteral("330.00"));
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 21,760.00"));
    w.action(QStringLiteral("AddStocksorFundstoAccount1"))->trigger();
    QCOMPARE(w.caption().endsWith(QLatin1Char('*')), false);
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 21,760.00"));

    // Saved under a new name: a fourth list holding the same 3,300.00.
    f.prompts.saveAnswers << f.listsFolder() + QStringLiteral("/Four.Stk");
    w.action(QStringLiteral("SaveAs1"))->trigger();
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 25,060.00"));
    QCOMPARE(all->toolTip(),
             QStringLiteral("All lists together: the shown list as it stands, the other 3 as last saved."));

    // A list removed from the folder no longer counts.
    w.TreeView1->setCurrentItem(w.library().findListItem(QStringLiteral("one.stk")));
    f.prompts.questionAnswers << true;
    w.action(QStringLiteral("DeleteList1"))->trigger();
    QVERIFY(!QFile::exists(f.listsFolder() + QStringLiteral("/One.Stk")));
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 10,600.00"));

    // A new, empty list adds nothing to the lists as saved.
    w.action(QStringLiteral("CreateNewStockList1"))->trigger();
    QTRY_COMPARE(all->toolTip(),
                 QStringLiteral("All lists together: the shown list as it stands, the other 3 as last saved."));
    QCOMPARE(all->text(), QStringLiteral("All lists: 10,600.00"));
}

QTEST_MAIN(TestFiguresWindow)
#include "tst_figureswindow.moc"
