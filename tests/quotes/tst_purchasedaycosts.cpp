// SPDX-License-Identifier: GPL-3.0-or-later
// Cost recalculation of holdings bought in another currency than the base: each lot still
// held counts at the rate of its own purchase day, as the price history stores it, and the
// heading's note says so; without lots or history the grid and the saved bytes stay as before.
#include "support/grids.h"

#include "costavg/holdingevents.h"
#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "quotes/pricehistory.h"
#include "quotes/purchasecosts.h"
#include "quotes/valuation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Column index of Old Amt. in the holdings grid. Rows hold symbol, name, Ave. Cost, quantity,
// price and amount, so Old Amt. sits at 6, where the recalculation writes each row's cost in the
// base currency.
constexpr int kOldAmt = 6;

const QDate kToday(2026, 12, 13);
const QDate kFirstDay(2024, 3, 15);
const QDate kSecondDay(2025, 6, 2);

// Units per euro: today's table, and the two purchase days as the history stores them.
const QMap<QString, double> kTodayRates{{"USD", 1.10}, {"GBP", 0.85}, {"EUR", 1}};
// Only USD and GBP are stored for each purchase day. EUR has no entry, so usdPer falls back to 1
// for it.
const QMap<QString, double> kFirstDayRates{{"USD", 1.09}, {"GBP", 0.855}};
const QMap<QString, double> kSecondDayRates{{"USD", 1.14}, {"GBP", 0.84}};

double usdPer(const QMap<QString, double> &perEuro, const QString &currency)
{
    // Dollars per unit of a currency, from two per-euro rates. A currency missing from the table
    // counts as 1 per euro, which is how EUR gets its rate: 1.10 / 1 = 1.10 today. Example: 1.09 /
    // 0.855 ≈ 1.2749 USD per pound on the first day, and 1.10 / 0.85 ≈ 1.2941 today.
    return perEuro.value(QStringLiteral("USD")) / perEuro.value(currency, 1);
}

// A ledger record as the Purchases window writes it.
QString record(const char *symbol, const char *type, const QDate &day, const char *quantity, const char *price,
               const char *extension)
{
    // Six fields joined by "|@|", with the day in ISO form. An invalid QDate gives no date text,
    // which is what the "a date that does not read" row depends on.
    return QStringList{QLatin1String(symbol),   QLatin1String(type),  day.toString(Qt::ISODate),
                       QLatin1String(quantity), QLatin1String(price), QLatin1String(extension)}
        .join(QStringLiteral("|@|"));
}

// VOD.L bought twice in pounds, on days with different rates: 480.00 GBP, then 380.00 GBP.
const QStringList kVodLots{record("VOD.L", "Purchase", kFirstDay, "600", "0.80", "480.00"),
                           record("VOD.L", "Purchase", kSecondDay, "400", "0.95", "380.00")};
// 10 shares at 200.00 euros, bought on the second day.
const QString kSapLot = record("SAP.DE", "Purchase", kSecondDay, "10", "200.00", "2000.00");

// One line per cell with its column, row, text, hint, both colors, font color and mark, so a
// failing comparison shows exactly which cell and which property differ.
QStringList dump(const GridModel &grid)
{
    QStringList out;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int col = 0; col < grid.colCount(); ++col) {
            const GridModel::Cell &c = grid.cellData(col, row);
            out << QStringLiteral("%1,%2 %3 [%4] %5/%6/%7 %8")
                       .arg(col)
                       .arg(row)
                       .arg(c.text, c.hint)
                       .arg(c.color)
                       .arg(c.colorTo)
                       .arg(c.fontColor)
                       .arg(c.marked);
        }
    return out;
}

} // namespace

// Each test builds a ledger, optional split events and a price history in a temporary folder. It
// then runs PurchaseCosts::fromHistory and lets Valuation::costAmountMode write the costs into the
// grid.
class TestPurchaseDayCosts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lotsCountAtTheRatesOfTheirDays_data();
    void lotsCountAtTheRatesOfTheirDays();
    void withoutLotsOrHistoryNothingChanges_data();
    void withoutLotsOrHistoryNothingChanges();

private:
    // Every file lives in the temporary folder made anew in init, so nothing carries over from one
    // data row to the next.
    QString path(const char *name) const { return QDir(m_folder->path()).filePath(QLatin1String(name)); }
    QString ledger() const { return path("World.Sdt"); }
    QString events() const { return path("World.Sde"); }
    QString history() const { return path("PriceHistory.sqlite"); }
    // Each record ends in CRLF. A failing QVERIFY here returns from this helper only, though the
    // failure is still recorded for the test.
    void writeLedger(const QStringList &records)
    {
        QFile f(ledger());
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (const QString &r : records)
            f.write(r.toUtf8() + "\r\n");
    }
    // Any day other than kFirstDay gets the second day's rates, so passing only kSecondDay leaves
    // the first purchase day missing from the history.
    void storeRates(const QList<QDate> &days)
    {
        PriceHistory::Store store;
        QVERIFY(store.open(history()));
        for (const QDate &day : days)
            QVERIFY(store.storeRates(day, day == kFirstDay ? kFirstDayRates : kSecondDayRates));
    }
    // The holdings grid: AAPL in dollars, VOD.L in pounds, SAP.DE in euros.
    void setGrid(const QString &vodQuantity, const QString &vodAveCost)
    {
        // Only VOD.L's quantity and Ave. Cost vary per row. AAPL is already in the base currency,
        // and SAP.DE is in euros.
        setRows(*m_grid, {{"AAPL", "Apple", "150.00", "100", "200.00", "20,000.00", "20,000.00"},
                          {"VOD.L", "Vodafone", vodAveCost, vodQuantity, "0.70", "700.00", "700.00"},
                          {"SAP.DE", "SAP", "200.00", "10", "240.00", "2,400.00", "2,400.00"}});
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<GridModel> m_grid;
    // Base currency, today's rates and each symbol's currency. It is rebuilt in init, so a data
    // row's changes never reach the next.
    Valuation::Money m_money;
};

void TestPurchaseDayCosts::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Nine columns and a header row. setGrid puts the three holdings at rows 1 to 3.
    m_grid = std::make_unique<GridModel>(9, 2);
    for (int c = 0; c < 9; ++c)
        m_grid->setCell(c, 0, QStringLiteral("H%1").arg(c));
    m_money = Valuation::Money();
    m_money.base = QStringLiteral("USD");
    // The table's own date and source are what the note quotes when a cost falls back to today's
    // rate. That date is not kToday.
    m_money.rates.date = QDate(2026, 12, 11);
    m_money.rates.source = QStringLiteral("ECB");
    // These match kTodayRates, so the expected today's-rate costs in the data rows equal what the
    // recalculation uses.
    m_money.rates.perEuro = {{QStringLiteral("USD"), 1.10}, {QStringLiteral("GBP"), 0.85}};
    m_money.setCurrency(QStringLiteral("AAPL"), QStringLiteral("USD"));
    m_money.setCurrency(QStringLiteral("VOD.L"), QStringLiteral("GBP"));
    m_money.setCurrency(QStringLiteral("SAP.DE"), QStringLiteral("EUR"));
}

void TestPurchaseDayCosts::cleanup()
{
    m_grid.reset();
    m_folder.reset();
}

void TestPurchaseDayCosts::lotsCountAtTheRatesOfTheirDays_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("split"); // 2 for 1 between the two purchases
    QTest::addColumn<QList<QDate>>("stored");
    QTest::addColumn<QString>("vodQuantity");
    QTest::addColumn<QString>("vodAveCost");
    QTest::addColumn<double>("vodCost"); // in dollars
    QTest::addColumn<double>("sapCost");
    QTest::addColumn<QString>("note");

    // The worked rates are gbp1 ≈ 1.2749, gbp2 = 1.14 / 0.84 ≈ 1.3571, gbpToday ≈ 1.2941, eur2 =
    // 1.14 and eurToday = 1.10.
    const double gbp1 = usdPer(kFirstDayRates, QStringLiteral("GBP"));
    const double gbp2 = usdPer(kSecondDayRates, QStringLiteral("GBP"));
    const double gbpToday = usdPer(kTodayRates, QStringLiteral("GBP"));
    const double eur2 = usdPer(kSecondDayRates, QStringLiteral("EUR"));
    const double eurToday = usdPer(kTodayRates, QStringLiteral("EUR"));
    const QString eachDay =
        QStringLiteral("Costs in other currencies converted at the rate of each purchase day (ECB)");

    // Each lot uses its own day: 480 × 1.2749 + 380 × 1.3571 ≈ 1,127.64 dollars, against 860 ×
    // 1.2941 ≈ 1,112.94 at today's rate. SAP.DE is 2000 × 1.14 = 2,280. Ave. Cost 0.86 is the
    // ledger's 860 pounds over 1,000 shares.
    QTest::newRow("both days stored") << (kVodLots + QStringList{kSapLot}) << false
                                      << QList<QDate>{kFirstDay, kSecondDay} << "1,000"
                                      << "0.86" << 480 * gbp1 + 380 * gbp2 << 2000 * eur2 << eachDay;
    // With the first day missing from the history, that lot falls back to today's rate: 480 ×
    // 1.2941 + 380 × 1.3571 ≈ 1,136.89. The note then names the symbol and the rate used.
    QTest::newRow("first day before the history")
        << (kVodLots + QStringList{kSapLot}) << false << QList<QDate>{kSecondDay} << "1,000"
        << "0.86" << 480 * gbpToday + 380 * gbp2 << 2000 * eur2
        << eachDay + QStringLiteral("; VOD.L partly at today's rate: 1 GBP = 1.2941 USD, ECB 2026-12-11");
    // SAP.DE has no lot, so its whole cost goes at today's 1.10, giving 2,200, while VOD.L still
    // uses the rates of its days.
    QTest::newRow("no records of SAP.DE")
        << kVodLots << false << QList<QDate>{kFirstDay, kSecondDay} << "1,000"
        << "0.86" << 480 * gbp1 + 380 * gbp2 << 2000 * eurToday
        << eachDay + QStringLiteral("; SAP.DE at today's rate: 1 EUR = 1.1000 USD, ECB 2026-12-11");
    // 600 become 1,200 at 0.40; the sale takes 200 of them, oldest first: 1,000 at 0.40 are
    // left of the first lot, all 400 of the second.
    QTest::newRow("a split and a sale")
        << (kVodLots + QStringList{record("VOD.L", "Sell", QDate(2025, 8, 1), "-200", "0.90", "-180.00"), kSapLot})
        << true << QList<QDate>{kFirstDay, kSecondDay} << "1,400"
        << "0.557" << 400 * gbp1 + 380 * gbp2 << 2000 * eur2 << eachDay;
}

void TestPurchaseDayCosts::lotsCountAtTheRatesOfTheirDays()
{
    QFETCH(QStringList, records);
    QFETCH(bool, split);
    QFETCH(QList<QDate>, stored);
    QFETCH(QString, vodQuantity);
    QFETCH(QString, vodAveCost);
    QFETCH(double, vodCost);
    QFETCH(double, sapCost);
    QFETCH(QString, note);

    writeLedger(records);
    // A 2-for-1 split dated between the two purchases, so only the first lot's 600 shares double.
    if (split) {
        HoldingEvents::Event e;
        e.symbol = QStringLiteral("VOD.L");
        e.kind = HoldingEvents::Kind::Split;
        e.date = QDate(2025, 1, 10);
        e.ratioNew = 2;
        QVERIFY(HoldingEvents::Write(events(), {e}));
    }
    storeRates(stored);
    setGrid(vodQuantity, vodAveCost);

    // The costs must be set in m_money before costAmountMode runs, since the recalculation reads
    // them from the money it is given.
    m_money.costsInBase = PurchaseCosts::fromHistory(*m_grid, m_money, ledger(), events(), history(), kToday);
    double reference = 0;
    const Valuation::Recalculation r = Valuation::costAmountMode(*m_grid, Valuation::Colors(), reference, &m_money);
    QCOMPARE(r.problems, QStringList());
    // AAPL needs no conversion: 150.00 × 100 = 15,000.00 in every row.
    QCOMPARE(m_grid->cell(kOldAmt, 1), QStringLiteral("15,000.00"));
    QCOMPARE(m_grid->cell(kOldAmt, 2), GridText::format2n(vodCost));
    QCOMPARE(m_grid->cell(kOldAmt, 3), GridText::format2n(sapCost));
    // The note is carried in the hint of the Old Amt. header cell.
    QCOMPARE(m_grid->cellData(kOldAmt, 0).hint, note);
}

// Each row lacks one thing the day rates need. The grid, totals and saved bytes must then match a
// run that never looked at the ledger.
void TestPurchaseDayCosts::withoutLotsOrHistoryNothingChanges_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<bool>("oneCurrency"); // VOD.L and SAP.DE counted in dollars too
    QTest::addColumn<QString>("vodAveCost");

    // No records, so no ledger file is written at all.
    QTest::newRow("no ledger") << QStringList() << true << false << "0.86";
    QTest::newRow("no history") << kVodLots << false << false << "0.86";
    // VOD.L is in dollars and SAP.DE has no currency, so no row needs converting.
    QTest::newRow("one currency") << kVodLots << true << true << "0.86";
    // 0.90 differs from the ledger's 860 / 1,000 = 0.86, so the typed Ave. Cost is not the
    // ledger's, and the costs must stay as before.
    QTest::newRow("Ave. Cost typed since") << kVodLots << true << false << "0.90";
    // The second lot's day is an invalid QDate. The whole symbol is then expected to stay as
    // before, not just that one lot.
    QTest::newRow("a date that does not read")
        << QStringList{kVodLots[0], record("VOD.L", "Purchase", QDate(), "400", "0.95", "380.00")} << true << false
        << "0.86";
}

void TestPurchaseDayCosts::withoutLotsOrHistoryNothingChanges()
{
    QFETCH(QStringList, records);
    QFETCH(bool, withHistory);
    QFETCH(bool, oneCurrency);
    QFETCH(QString, vodAveCost);

    // An empty list writes nothing, so fromHistory gets a ledger path that does not exist.
    if (!records.isEmpty())
        writeLedger(records);
    if (withHistory)
        storeRates({kFirstDay, kSecondDay});
    if (oneCurrency) {
        m_money.setCurrency(QStringLiteral("VOD.L"), QStringLiteral("USD"));
        m_money.setCurrency(QStringLiteral("SAP.DE"), QString());
    }
    setGrid(QStringLiteral("1,000"), vodAveCost);
    // before gets the same header and rows as plain texts only, so it never carries any lot costs.
    GridModel before(9, 2);
    for (int c = 0; c < 9; ++c)
        before.setCell(c, 0, m_grid->cell(c, 0));
    setRows(before, {m_grid->rowTexts(1), m_grid->rowTexts(2), m_grid->rowTexts(3)});

    // As the recalculation converted before the ledger's lots were looked at.
    double reference = 0;
    // Computed with m_money, whose costsInBase is still unset, which is the conversion at today's
    // rate alone.
    const Valuation::Recalculation expected =
        Valuation::costAmountMode(before, Valuation::Colors(), reference, &m_money);

    // Working on a copy leaves m_money's unset costsInBase as the reference.
    Valuation::Money money = m_money;
    money.costsInBase = PurchaseCosts::fromHistory(*m_grid, money, ledger(), events(), history(), kToday);
    const Valuation::Recalculation r = Valuation::costAmountMode(*m_grid, Valuation::Colors(), reference, &money);
    // Texts, hints, colors, font colors and marks must all match.
    QCOMPARE(dump(*m_grid), dump(before));
    QCOMPARE(r.totals.label1, expected.totals.label1);
    QCOMPARE(r.totals.label2, expected.totals.label2);
    // The bytes the list file would save must match too.
    QCOMPARE(StockListFile::toBytes(*m_grid), StockListFile::toBytes(before));
    // The history is a cache this never makes.
    QCOMPARE(QFileInfo::exists(history()), withHistory);
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPurchaseDayCosts)
#include "tst_purchasedaycosts.moc"
