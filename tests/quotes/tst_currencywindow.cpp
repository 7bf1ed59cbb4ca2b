// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with a list held in two currencies: the once-asked question which
// currency to total in, and the totals line and grid that follow the answer.
#include "support/windowfixture.h"

#include "app/settingsevents.h"
#include "lists/gridtext.h"
#include "platform/gridview.h"
#include "platform/numbers.h"
#include "quotes/currency.h"
#include "quotes/eurorates.h"
#include "quotes/pricehistory.h"
#include "quotes/symbolfacts.h"

#include <QAction>
#include <QLabel>
#include <QWindow>
#include <QtTest>

class TestCurrencyWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void askedOnceWhichCurrencyToTotalIn_data();
    void askedOnceWhichCurrencyToTotalIn();
    void oneCurrencyListIsNotAsked();
    void baseChosenInOptionsValuesTheListAgain();
    void allListsCountOtherListsInTheBase();
    void costsAtTheRatesOfTheirPurchaseDays();

private:
    // AAPL in dollars and VOD.L in pounds known from an earlier run, with the rates of
    // 2026-12-11: 1 EUR = 1.10 USD = 0.85 GBP.
    void writeFacts()
    {
        SymbolFacts facts(m_fixture->programFolder() + QLatin1Char('/') + SymbolFacts::fileName());
        const auto reported = [](const char *currency) {
            return SymbolFacts::Reported{QLatin1String(currency), QString(), QString(), QStringLiteral("yahoo")};
        };
        QCOMPARE(facts.merge(QStringLiteral("AAPL"), reported("USD")), QString());
        QCOMPARE(facts.merge(QStringLiteral("MSFT"), reported("USD")), QString());
        QCOMPARE(facts.merge(QStringLiteral("VOD.L"), reported("GBP")), QString());
        QVERIFY(facts.save());
        EuroRates::Table rates;
        rates.date = QDate(2026, 12, 11);
        rates.source = QStringLiteral("ECB");
        rates.perEuro = {{QStringLiteral("USD"), 1.10}, {QStringLiteral("GBP"), 0.85}};
        QVERIFY(
            EuroRates::writeCache(m_fixture->programFolder() + QLatin1Char('/') + EuroRates::cacheFileName(), rates));
    }

    // World.Stk: 100 AAPL in dollars and 1,000 VOD.L in pounds, saved before currencies were
    // known, each amount in its own currency.
    void writeWorld()
    {
        m_fixture->writeList(
            QStringLiteral("World.Stk"),
            WindowFixture::crlf(QList<QByteArray>{
                WindowFixture::line({"AAPL", "Apple", "150.00", "100", "200.00", "20,000.00", "20,000.00"}),
                WindowFixture::line({"VOD.L", "Vodafone", "0.80", "1,000", "0.7214", "721.40", "700.00"})}));
    }

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCurrencyWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    writeFacts();
}

void TestCurrencyWindow::cleanup()
{
    m_fixture.reset();
}

void TestCurrencyWindow::askedOnceWhichCurrencyToTotalIn_data()
{
    QTest::addColumn<QString>("answer"); // empty: declined
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("vodAmount");
    QTest::addColumn<QString>("vodNote");

    QTest::newRow("dollars") << "USD"
                             << " Total: 20,933.58 USD"
                             << "933.58"
                             << "1 GBP = 1.2941 USD, ECB 2026-12-11";
    QTest::newRow("pounds") << "GBP"
                            << " Total: 16,175.95 GBP"
                            << "721.40"
                            << "";
    QTest::newRow("declined") << ""
                              << " Total: 721.40 GBP + 20,000.00 USD"
                              << "721.40"
                              << "";
}

void TestCurrencyWindow::askedOnceWhichCurrencyToTotalIn()
{
    QFETCH(QString, answer);
    QFETCH(QString, totals);
    QFETCH(QString, vodAmount);
    QFETCH(QString, vodNote);

    writeWorld();
    m_fixture->prompts.itemAnswers << answer;
    // The question stands over the main window, not before it is on the screen.
    bool windowStood = false;
    m_fixture->prompts.whileChoiceShown = [&windowStood] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TVantori1 *>(top))
                windowStood = main->windowHandle() && main->windowHandle()->isExposed();
    };
    TVantori1 &w = m_fixture->startOn(QStringLiteral("World.Stk"));

    QTRY_COMPARE(m_fixture->prompts.itemOffers.size(), 1);
    QVERIFY(windowStood);
    QTRY_COMPARE(w.Label1->text(), totals);
    QStringList offered = m_fixture->prompts.itemOffers.first();
    const QString local = Currency::ofLocale(QLocale());
    if (!local.isEmpty())
        QCOMPARE(offered.takeFirst(), local);
    // The held currencies come next, in their main units, then the common ones, each once.
    QStringList held{"GBP", "USD"};
    held.removeAll(local);
    QCOMPARE(offered.mid(0, held.size()), held);
    QCOMPARE(QSet<QString>(offered.cbegin(), offered.cend()).size(), offered.size());
    QVERIFY(!offered.contains(QStringLiteral("GBp")));
    QCOMPARE(Globals().BaseCurrency, answer);
    if (!answer.isEmpty()) {
        // The answer is kept at once, so the next start does not ask again.
        QFile options(m_fixture->optionsPath());
        QVERIFY(options.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(options.readAll()).trimmed().split(QLatin1Char('\n')).last().trimmed(), answer);
    }
    QCOMPARE(w.grid().cell(5, 2), vodAmount);
    QCOMPARE(w.grid().cellData(5, 2).hint, vodNote);
    // Each price shows its own currency beside it, whichever the totals are in, and the
    // mark is no part of the text saved.
    QCOMPARE(w.StringGrid1->badge(GridText::kPrice, 1), QStringLiteral("USD"));
    QCOMPARE(w.StringGrid1->badge(GridText::kPrice, 2), QStringLiteral("GBP"));
    QCOMPARE(w.grid().cell(GridText::kPrice, 2), QStringLiteral("0.7214"));
    QVERIFY(w.StringGrid1->cellTextFits(GridText::kPrice, 2));

    // Not asked again in this run, whatever is totalled next.
    w.ShowTotals();
    QCOMPARE(w.Label1->text(), totals);
    QCOMPARE(m_fixture->prompts.itemOffers.size(), 1);
}

void TestCurrencyWindow::oneCurrencyListIsNotAsked()
{
    m_fixture->writeList(
        QStringLiteral("Home.Stk"),
        WindowFixture::crlf(QList<QByteArray>{
            WindowFixture::line({"AAPL", "Apple", "150.00", "100", "200.00", "20,000.00", "20,000.00"}),
            WindowFixture::line({"MSFT", "Microsoft", "300.00", "20", "400.00", "8,000.00", "8,000.00"})}));
    TVantori1 &w = m_fixture->startOn(QStringLiteral("Home.Stk"));
    QTRY_COMPARE(w.Label1->text(), QStringLiteral(" Total: 28,000.00"));
    QCOMPARE(m_fixture->prompts.itemOffers.size(), 0);
    QCOMPARE(w.grid().cellData(5, 1).hint, QString());
    QCOMPARE(w.StringGrid1->badge(GridText::kPrice, 1), QString());
    QCOMPARE(w.StringGrid1->badge(GridText::kPrice, 2), QString());
}

void TestCurrencyWindow::baseChosenInOptionsValuesTheListAgain()
{
    writeWorld();
    m_fixture->prompts.itemAnswers << QStringLiteral("USD");
    TVantori1 &w = m_fixture->startOn(QStringLiteral("World.Stk"));
    QTRY_COMPARE(w.Label1->text(), QStringLiteral(" Total: 20,933.58 USD"));

    // Set Options' OK says the settings changed; nothing is left in the dollars of before.
    Globals().BaseCurrency = QStringLiteral("GBP");
    emit settingsEvents().schemeChanged();
    QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 16,175.95 GBP"));
    QCOMPARE(w.grid().cell(GridText::kExtAmt, 1), QStringLiteral("15,454.55"));
    // The amounts of the last save count in pounds too: no Difference comes from the rate.
    QCOMPARE(w.grid().cell(GridText::kOldAmt, 1), QStringLiteral("15,454.55"));
    QCOMPARE(w.grid().cell(GridText::kDifference, 1), QStringLiteral("0.00"));
    QCOMPARE(w.grid().cell(GridText::kExtAmt, 2), QStringLiteral("721.40"));
    QCOMPARE(w.grid().cellData(GridText::kExtAmt, 2).hint, QString());

    // One step: Undo gives the dollar amounts back.
    QCOMPARE(w.action(QStringLiteral("Undo1"))->text(), QStringLiteral("&Undo Base Currency"));
    w.action(QStringLiteral("Undo1"))->trigger();
    QCOMPARE(w.grid().cell(GridText::kExtAmt, 2), QStringLiteral("933.58"));
}

void TestCurrencyWindow::allListsCountOtherListsInTheBase()
{
    // Saved before currencies were known: VOD.L's amount in pounds.
    m_fixture->writeList(QStringLiteral("Other.Stk"),
                         WindowFixture::crlf(QList<QByteArray>{WindowFixture::line(
                             {"VOD.L", "Vodafone", "0.80", "1,000", "0.7214", "721.40", "700.00"})}));
    writeWorld();
    m_fixture->prompts.itemAnswers << QStringLiteral("USD");
    TVantori1 &w = m_fixture->startOn(QStringLiteral("World.Stk"));
    QTRY_COMPARE(w.Label1->text(), QStringLiteral(" Total: 20,933.58 USD"));
    auto *all = w.findChild<QLabel *>(QStringLiteral("AllListsLabel"));
    QVERIFY(all);
    // 20,933.58 shown and 933.58 in the other list, both in dollars.
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 21,867.16"));

    Globals().BaseCurrency = QStringLiteral("GBP");
    emit settingsEvents().schemeChanged();
    // 16,175.95 shown and 721.40 in the other list, both in pounds.
    QTRY_COMPARE(all->text(), QStringLiteral("All lists: 16,897.35"));
}

void TestCurrencyWindow::costsAtTheRatesOfTheirPurchaseDays()
{
    m_fixture->writeList(
        QStringLiteral("World.Stk"),
        WindowFixture::crlf(QList<QByteArray>{
            WindowFixture::line({"AAPL", "Apple", "150.00", "100", "200.00", "20,000.00", "20,000.00"}),
            WindowFixture::line({"VOD.L", "Vodafone", "0.86", "1,000", "0.7214", "721.40", "700.00"})}));
    // Bought in two lots, 480.00 GBP and 380.00 GBP, on days whose rates the history keeps.
    const QDate first(2024, 3, 15), second(2025, 6, 2);
    m_fixture->writeList(
        QStringLiteral("World.Sdt"),
        WindowFixture::crlf(QStringList{
            QStringLiteral("VOD.L|@|Purchase|@|%1|@|600|@|0.80|@|480.00").arg(first.toString(Qt::ISODate)),
            QStringLiteral("VOD.L|@|Purchase|@|%1|@|400|@|0.95|@|380.00").arg(second.toString(Qt::ISODate))}));
    const QMap<QString, double> firstRates{{"USD", 1.09}, {"GBP", 0.855}};
    const QMap<QString, double> secondRates{{"USD", 1.14}, {"GBP", 0.84}};
    {
        PriceHistory::Store store;
        QVERIFY(store.open(m_fixture->programFolder() + QLatin1Char('/') + PriceHistory::fileName()));
        QVERIFY(store.storeRates(first, firstRates));
        QVERIFY(store.storeRates(second, secondRates));
    }
    m_fixture->prompts.itemAnswers << QStringLiteral("USD");
    TVantori1 &w = m_fixture->startOn(QStringLiteral("World.Stk"));
    QTRY_COMPARE(w.Label1->text(), QStringLiteral(" Total: 20,933.58 USD"));

    w.action(QStringLiteral("RecalculateCost1"))->trigger();
    const double dollars = 480 * firstRates.value("USD") / firstRates.value("GBP")
                           + 380 * secondRates.value("USD") / secondRates.value("GBP");
    QCOMPARE(w.grid().cell(GridText::kOldAmt, 2), GridText::format2n(dollars));
    QCOMPARE(w.grid().cell(GridText::kOldAmt, 0), QStringLiteral("Cost Amount"));
    QCOMPARE(w.grid().cellData(GridText::kOldAmt, 0).hint,
             QStringLiteral("Costs in other currencies converted at the rate of each purchase day (ECB)"));
    // The note is what the pointer over the heading shows.
    QCOMPARE(w.StringGrid1->model()->headerData(GridText::kOldAmt, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Costs in other currencies converted at the rate of each purchase day (ECB)"));
}

QTEST_MAIN(TestCurrencyWindow)
#include "tst_currencywindow.moc"
