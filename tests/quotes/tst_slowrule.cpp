// SPDX-License-Identifier: GPL-3.0-or-later
// A quote source whose rule would take minutes on an answer: the window goes on
// answering, the rule is given up for that symbol and named, and Stop ends the retrieval.
#include "quoteserver.h"
#include "support/windowfixture.h"

#include "quotes/quotesource.h"
#include "quotes/quoteretrieval.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// Cheap on a page that holds "price=", but on a long run of one letter every start
// position walks to the end and back: minutes for 300 KB.
const QString kSlowRule = QStringLiteral("price=(\\d+\\.\\d+)|(?=(a+))a*b\\2");

QuoteServer::Answer slowAnswer()
{
    return page(QByteArray(300 * 1024, 'a'));
}

} // namespace

class TestSlowRule : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void slowRuleIsGivenUpAndNamed();
    void stopEndsARetrievalWhileARuleRuns();

private:
    TVantori1 &start(const QStringList &symbols);

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QuoteServer> m_server;
};

void TestSlowRule::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
}

void TestSlowRule::cleanup()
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

TVantori1 &TestSlowRule::start(const QStringList &symbols)
{
    WindowFixture &f = *m_fixture;
    f.writeList(QStringLiteral("Main.Stk"), WindowFixture::holdings(symbols));
    TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));

    QuoteSources::Choice choice;
    choice.id = QuoteSources::customId();
    choice.custom = QuoteSources::builtIn(QuoteSources::customId());
    choice.custom.urlTemplate = m_server->service() + QStringLiteral("/quote?symbol={SYMBOL}");
    choice.custom.price = QuoteSources::Rule{QuoteSources::RuleKind::Regex, kSlowRule};
    choice.custom.maxConcurrent = 1; // one symbol after the other, so the order is known
    choice.custom.minGapMs = 0;
    Globals().QuoteSourceChoice = choice;
    return w;
}

void TestSlowRule::slowRuleIsGivenUpAndNamed()
{
    TVantori1 &w = start({QStringLiteral("ABC"), QStringLiteral("SLOW"), QStringLiteral("MSFT")});
    m_server->setAnswer(QStringLiteral("ABC"), page("price=30.00"));
    m_server->setAnswer(QStringLiteral("SLOW"), slowAnswer());
    m_server->setAnswer(QStringLiteral("MSFT"), page("price=322.40"));
    const QString slowPrice = w.grid().cell(4, 2);

    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);
    w.action(QStringLiteral("TRunBtn"))->trigger();
    QVERIFY(finished.wait(20000));

    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("30.00"));
    QCOMPARE(w.grid().cell(4, 2), slowPrice);
    QCOMPARE(w.grid().cell(4, 3), QStringLiteral("322.40"));
    QCOMPARE(w.statusText(), QStringLiteral("Priced 2 of 3 symbols. No price for: SLOW (the rule took too long)"));
    QVERIFY2(w.grid().cellData(4, 2).hint.contains(QStringLiteral("the rule took too long")),
             qPrintable(w.grid().cellData(4, 2).hint));
}

void TestSlowRule::stopEndsARetrievalWhileARuleRuns()
{
    TVantori1 &w = start({QStringLiteral("SLOW"), QStringLiteral("ABC")});
    m_server->setAnswer(QStringLiteral("SLOW"), slowAnswer());
    m_server->setAnswer(QStringLiteral("ABC"), page("price=30.00"));

    QSignalSpy finished(&w.quotes(), &QuoteRetrieval::finished);
    w.action(QStringLiteral("TRunBtn"))->trigger();
    // The slow answer is out and ABC not yet asked for: the rule is at work.
    QTRY_VERIFY(m_server->answered.contains(QStringLiteral("SLOW")));
    QVERIFY(w.quotes().retrieving());
    QCOMPARE(m_server->seen.size(), 1);

    w.action(QStringLiteral("TRunBtn"))->trigger(); // it reads "Stop"
    QCOMPARE(finished.size(), 1);
    QVERIFY(!w.quotes().retrieving());
    QCOMPARE(w.statusText(), QStringLiteral("Stopped. Priced 0 of 2 symbols. No answer before the stop: SLOW, ABC"));
    QCOMPARE(w.action(QStringLiteral("TRunBtn"))->text(), QStringLiteral("Get Quotes"));

    // The rule given up holds nothing back: the next retrieval runs as usual.
    m_server->setAnswer(QStringLiteral("SLOW"), page("price=7.50"));
    w.action(QStringLiteral("TRunBtn"))->trigger();
    QVERIFY(finished.wait(20000));
    QCOMPARE(w.statusText(), QStringLiteral("Priced 2 of 2 symbols."));
    QCOMPARE(w.grid().cell(4, 1), QStringLiteral("7.50"));
}

QTEST_MAIN(TestSlowRule)
#include "tst_slowrule.moc"
