// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "support/grids.h"
#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "quotes/valuation.h"

#include <QtTest>
#include <memory>
#include "support/looks.h"

namespace {

// Column indexes in grid order, used as the first argument of cell(col, row).
enum Col { Symbol, Name, AveCost, Quantity, Price, ExtAmt, OldAmt, Difference, Percent };

// makeGrid writes these into row 0, so data rows start at row 1.
const QStringList kHeadings{"Symbol",   "Stock Name          ", "Ave. Cost", "Quantity", "Price", "Ext. Amt.",
                            "Old Amt.", "Difference",           "Percent"};

// One data row per list: Symbol, Name, Ave. Cost, Quantity, Price, Ext. Amt., Old Amt.,
// Difference, Percent. Difference and Percent start with the plain grid look.
std::unique_ptr<GridModel> makeGrid(const QList<QStringList> &rows, const TGlobals &g)
{
    auto grid = gridOf(9, rows);
    for (int col = 0; col < 9; ++col)
        grid->setCell(col, 0, kHeadings[col]);
    for (int r = 0; r < rows.size(); ++r) {
        // Difference and Percent get the grid's plain colours, so lookOf reads "plain" until
        // valuation colours them. The tests use that to tell a cell left alone from one rewritten.
        for (int col : {int(Difference), int(Percent)})
            grid->setCellColors(col, r + 1, g.GridColor, g.GridColorTo, g.GridTextColor);
    }
    return grid;
}

// The exact AppError text expected for a cell that does not parse, quoting the text as it stood.
QString badNumber(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

const QString kDivByZero = QStringLiteral("Floating point division by zero");

} // namespace

class TestValuation : public QObject {
    Q_OBJECT

private slots:
    void init();

    void defaultColorsDiffer();

    void valueRowAfterQuote_data();
    void valueRowAfterQuote();
    void valueRowAfterQuoteErrors_data();
    void valueRowAfterQuoteErrors();

    void recalculateRows_data();
    void recalculateRows();
    void recalculateRowsStops_data();
    void recalculateRowsStops();

    void showTotals_data();
    void showTotals();
    void showTotalsBadAmount();
    void showTotalsTooLarge_data();
    void showTotalsTooLarge();

    void oldAmountMode();
    void recalculationNamesWhatItCannotCompute_data();
    void recalculationNamesWhatItCannotCompute();

    void costAmountMode();

    void restoreOldAmountsByPosition();

private:
    // Rebuilt by init before every test, so colours changed by one test do not reach the next.
    TGlobals g;
};

void TestValuation::init()
{
    g = TGlobals();
    // The checks compare looks against these default colours, so the defaults must be set before
    // each test.
    Settings::SetDefaultColors(g);
}

void TestValuation::defaultColorsDiffer()
{
    // The colour checks below tell gain, loss and plain apart only if the triples differ.
    GridModel grid(9, 2);
    // A difference of exactly 0.0 takes the gain look, as the "unchanged amount" and "equal" rows
    // also expect.
    Valuation::colorGainLoss(grid, Difference, 1, 0.0, g);
    QCOMPARE(lookOf(grid, Difference, 1, g), QString("gain"));
    Valuation::colorGainLoss(grid, Difference, 1, -0.01, g);
    QCOMPARE(lookOf(grid, Difference, 1, g), QString("loss"));
    QCOMPARE(grid.cellColor(Difference, 1), systemColor(5));
    QCOMPARE(grid.cellFontColor(Difference, 1), systemColor(8));
    // A positive difference gets these fixed colours, checked value by value, so any change to the
    // gain look shows up here.
    Valuation::colorGainLoss(grid, Difference, 1, 0.01, g);
    QCOMPARE(grid.cellColor(Difference, 1), ColorValue(0xFFFFFF));
    QCOMPARE(grid.cellColorTo(Difference, 1), ColorValue(0xC0C0C0));
    QCOMPARE(grid.cellFontColor(Difference, 1), ColorValue(0x000000));
}

void TestValuation::valueRowAfterQuote_data()
{
    QTest::addColumn<QString>("aveCost");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("extAmt");
    QTest::addColumn<QString>("oldAmt");
    QTest::addColumn<QString>("wantExtAmt");
    QTest::addColumn<QString>("wantDifference");
    QTest::addColumn<QString>("wantLook");
    // A wantPercent of "3.00" means the pass left Percent as it was.
    QTest::addColumn<QString>("wantPercent"); // "3.00" plain: left as it was (no Old Amt. to divide by)

    // 1,000 × 12.5 = 12,500.00; less 10,000.00 gives 2,500.00, which is 25.00% of the Old Amt.
    QTest::newRow("thousands quantity") << "11.00"
                                        << "1,000"
                                        << "12.5"
                                        << ""
                                        << "10,000.00"
                                        << "12,500.00"
                                        << "2,500.00"
                                        << "gain"
                                        << "25.00";
    // 100 × 18.25 = 1,825.00; 1,825 − 2,000 = −175.00, which is −8.75% of 2,000.
    QTest::newRow("price fall") << "20.00"
                                << "100"
                                << "18.25"
                                << "2,000.00"
                                << "2,000.00"
                                << "1,825.00"
                                << "-175.00"
                                << "loss"
                                << "-8.75";
    QTest::newRow("unchanged amount") << "5.00"
                                      << "10"
                                      << "5"
                                      << ""
                                      << "50.00"
                                      << "50.00"
                                      << "0.00"
                                      << "gain"
                                      << "0.00";
    // With no quantity the Ext. Amt. is kept; 300 − 250 = 50.00, and 50 / 250 gives 20.00.
    QTest::newRow("empty quantity keeps ext") << "10.00"
                                              << ""
                                              << "5"
                                              << "300.00"
                                              << "250.00"
                                              << "300.00"
                                              << "50.00"
                                              << "gain"
                                              << "20.00";
    // With no quantity and no Ext. Amt. the cell becomes "0", without decimals; 0 − 100 gives
    // −100.00 and −100.00%.
    QTest::newRow("empty quantity, empty ext") << "10.00"
                                               << ""
                                               << "5"
                                               << ""
                                               << "100.00"
                                               << "0"
                                               << "-100.00"
                                               << "loss"
                                               << "-100.00";
    // A negative Ext. Amt. with no quantity is replaced by "0". With Old Amt. 0.00 the Difference
    // is 0.00, and Percent keeps "3.00" because nothing can be divided by zero.
    QTest::newRow("empty quantity, negative ext") << "10.00"
                                                  << ""
                                                  << "5"
                                                  << "-500.00"
                                                  << "0.00"
                                                  << "0"
                                                  << "0.00"
                                                  << "gain"
                                                  << "3.00";
    // This Ext. Amt. is also replaced by "0", giving 0 − 1 = −1.00 and −100.00%.
    QTest::newRow("empty quantity, ext beyond nines") << "10.00"
                                                      << ""
                                                      << "5"
                                                      << "9999999999.00"
                                                      << "1.00"
                                                      << "0"
                                                      << "-1.00"
                                                      << "loss"
                                                      << "-100.00";
    QTest::newRow("empty quantity, ext with letters") << "10.00"
                                                      << ""
                                                      << "5"
                                                      << "abc"
                                                      << "1.00"
                                                      << "0"
                                                      << "-1.00"
                                                      << "loss"
                                                      << "-100.00";
    // −5 × 12 = −60.00; −60 − 50 = −110.00, which is −220.00% of 50.
    QTest::newRow("negative quantity") << "10.00"
                                       << "-5"
                                       << "12"
                                       << "60.00"
                                       << "50.00"
                                       << "-60.00"
                                       << "-110.00"
                                       << "loss"
                                       << "-220.00";
    // The leading blank is accepted: 5 × 2 = 10.00, 10 − 4 = 6.00, and 6 / 4 gives 150.00%.
    QTest::newRow("quantity with leading blank") << "10.00"
                                                 << " 5"
                                                 << "2"
                                                 << ""
                                                 << "4.00"
                                                 << "10.00"
                                                 << "6.00"
                                                 << "gain"
                                                 << "150.00";
    // Ten nines times 1 fits; with Old Amt. "0", Percent is left as "3.00".
    QTest::newRow("ten nines") << "1.00"
                               << "9999999999"
                               << "1"
                               << ""
                               << "0"
                               << "9,999,999,999.00"
                               << "9,999,999,999.00"
                               << "gain"
                               << "3.00";
    // 999,999,999 × 0.01 = 9,999,999.99, inside the range an amount can hold.
    QTest::newRow("nine nines is in range") << "1.00"
                                            << "999999999"
                                            << "0.01"
                                            << ""
                                            << "0"
                                            << "9,999,999.99"
                                            << "9,999,999.99"
                                            << "gain"
                                            << "3.00";
}

void TestValuation::valueRowAfterQuote()
{
    QFETCH(QString, aveCost);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, extAmt);
    QFETCH(QString, oldAmt);
    QFETCH(QString, wantLook);
    QFETCH(QString, wantPercent);

    // The earlier texts "old diff" and "3.00" show whether the pass rewrote Difference and
    // Percent.
    auto grid = makeGrid({{"XYZ", "Xyz Corp", aveCost, quantity, price, extAmt, oldAmt, "old diff", "3.00"}}, g);
    Valuation::valueRowAfterQuote(*grid, 1, g);

    // The cost the user typed is never touched by a retrieval.
    QCOMPARE(grid->cell(AveCost, 1), aveCost);
    QTEST(grid->cell(ExtAmt, 1), "wantExtAmt");
    QTEST(grid->cell(Difference, 1), "wantDifference");
    QCOMPARE(lookOf(*grid, Difference, 1, g), wantLook);
    QCOMPARE(grid->cell(Quantity, 1), quantity);
    QCOMPARE(grid->cell(Price, 1), price);
    QCOMPARE(grid->cell(OldAmt, 1), oldAmt);
    QCOMPARE(grid->cell(Percent, 1), wantPercent);
    // Percent keeps the plain look when left alone, and otherwise takes the same look as
    // Difference.
    QCOMPARE(lookOf(*grid, Percent, 1, g), wantPercent == QLatin1String("3.00") ? QString("plain") : wantLook);
}

void TestValuation::valueRowAfterQuoteErrors_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("extAmt");
    QTest::addColumn<QString>("oldAmt");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("wantAveCost");
    QTest::addColumn<QString>("wantExtAmt");

    // The whole text must be a number; the message quotes it as typed, letter included.
    QTest::newRow("nine nines and a letter") << "999999999x"
                                             << "1"
                                             << "5.00"
                                             << "5.00" << badNumber("999999999x") << "7.00"
                                             << "5.00";
    QTest::newRow("letters in quantity") << "abc"
                                         << "1"
                                         << "5.00"
                                         << "5.00" << badNumber("abc") << "7.00"
                                         << "5.00";
    QTest::newRow("no price") << "10"
                              << ""
                              << "5.00"
                              << "5.00" << badNumber("") << "7.00"
                              << "5.00";
    QTest::newRow("price not a number") << "10"
                                        << "N/A"
                                        << "5.00"
                                        << "5.00" << badNumber("N/A") << "7.00"
                                        << "5.00";
    // A bad Ext. Amt. with no quantity stops the row and is left as typed.
    QTest::newRow("ext not a number, no quantity") << ""
                                                   << "1"
                                                   << "12a"
                                                   << "5.00" << badNumber("12a") << "7.00"
                                                   << "12a";
    // Ext. Amt. 2 × 3 = 6.00 is already written when the empty Old Amt. stops the row, so the
    // product is stored before Old Amt. is read.
    QTest::newRow("empty old amount") << "2"
                                      << "3"
                                      << ""
                                      << "" << badNumber("") << "7.00"
                                      << "6.00";
    QTest::newRow("old amount with letters") << "2"
                                             << "3"
                                             << ""
                                             << "1O0.00" << badNumber("1O0.00") << "7.00"
                                             << "6.00";
    // Sizes no amount can show stop the row by name, never as 0.00.
    QTest::newRow("price too large") << "10"
                                     << "1e308"
                                     << "5.00"
                                     << "5.00"
                                     << "XYZ: Price '1e308' is too large"
                                     << "7.00"
                                     << "5.00";
    // A negative price too large is named the same way, sign included in the quoted text.
    QTest::newRow("negative price too large") << "10"
                                              << "-1e308"
                                              << "5.00"
                                              << "5.00"
                                              << "XYZ: Price '-1e308' is too large"
                                              << "7.00"
                                              << "5.00";
    // inf and NaN are named as no number at all, not as too large.
    QTest::newRow("price infinite") << "10"
                                    << "inf"
                                    << "5.00"
                                    << "5.00" << badNumber("inf") << "7.00"
                                    << "5.00";
    QTest::newRow("price not a number") << "10"
                                        << "NaN"
                                        << "5.00"
                                        << "5.00" << badNumber("NaN") << "7.00"
                                        << "5.00";
    // 1,000,000,000 × 10,000,000 = 1e16 is too large; no cell holds that product, so the message
    // quotes no text and Ext. Amt. keeps 5.00.
    QTest::newRow("product too large") << "1,000,000,000"
                                       << "10,000,000"
                                       << "5.00"
                                       << "5.00"
                                       << "XYZ: Ext. Amt. is too large"
                                       << "7.00"
                                       << "5.00";
    // With no quantity, a too-large Ext. Amt. is named with its own text and left in the cell.
    QTest::newRow("ext amount too large, no quantity") << ""
                                                       << "1"
                                                       << "1e20"
                                                       << "5.00"
                                                       << "XYZ: Ext. Amt. '1e20' is too large"
                                                       << "7.00"
                                                       << "1e20";
    // As with an empty Old Amt., the 6.00 product is already written when the too-large Old Amt.
    // stops the row.
    QTest::newRow("old amount too large") << "2"
                                          << "3"
                                          << ""
                                          << "-1E+300"
                                          << "XYZ: Old Amt. '-1E+300' is too large"
                                          << "7.00"
                                          << "6.00";
}

void TestValuation::valueRowAfterQuoteErrors()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, extAmt);
    QFETCH(QString, oldAmt);
    QFETCH(QString, message);

    auto grid = makeGrid({{"XYZ", "Xyz Corp", "7.00", quantity, price, extAmt, oldAmt, "old diff", "3.00"}}, g);
    QString thrown;
    try {
        Valuation::valueRowAfterQuote(*grid, 1, g);
    } catch (const AppError &e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, message);
    QTEST(grid->cell(AveCost, 1), "wantAveCost");
    QTEST(grid->cell(ExtAmt, 1), "wantExtAmt");
    QCOMPARE(grid->cell(Quantity, 1), quantity);
    // A stopped row keeps its earlier Difference text and plain look.
    QCOMPARE(grid->cell(Difference, 1), QString("old diff"));
    QCOMPARE(lookOf(*grid, Difference, 1, g), QString("plain"));
}

void TestValuation::recalculateRows_data()
{
    QTest::addColumn<QString>("extAmt");
    QTest::addColumn<QString>("oldAmt");
    QTest::addColumn<QString>("wantDifference");
    QTest::addColumn<QString>("wantPercent");
    QTest::addColumn<QString>("wantLook");
    // wantReferenceAdded is the row's Old Amt., which RecalculateRows adds to the reference it is
    // given.
    QTest::addColumn<double>("wantReferenceAdded");

    QTest::newRow("gain") << "110.00"
                          << "100.00"
                          << "10.00"
                          << "10.00"
                          << "gain" << 100.0;
    QTest::newRow("loss") << "90.00"
                          << "100.00"
                          << "-10.00"
                          << "-10.00"
                          << "loss" << 100.0;
    QTest::newRow("equal") << "100.00"
                           << "100.00"
                           << "0.00"
                           << "0.00"
                           << "gain" << 100.0;
    QTest::newRow("thousands") << "1,100.00"
                               << "1,000.00"
                               << "100.00"
                               << "10.00"
                               << "gain" << 1000.0;
    // An Ext. Amt. of "0" gives −250.00, and −250 / 250 is −100.00%.
    QTest::newRow("nothing left") << "0"
                                  << "250.00"
                                  << "-250.00"
                                  << "-100.00"
                                  << "loss" << 250.0;
    // 1 / 3 is shown rounded to two decimals, 33.33.
    QTest::newRow("third of a gain") << "4.00"
                                     << "3.00"
                                     << "1.00"
                                     << "33.33"
                                     << "gain" << 3.0;
    // 50 / −100 gives −50.00%, so Percent divides by the signed Old Amt. The Percent look still
    // follows Difference's sign, gain, as the shared wantLook shows.
    QTest::newRow("negative old amount") << "-50.00"
                                         << "-100.00"
                                         << "50.00"
                                         << "-50.00"
                                         << "gain" << -100.0;
}

void TestValuation::recalculateRows()
{
    QFETCH(QString, extAmt);
    QFETCH(QString, oldAmt);
    QFETCH(double, wantReferenceAdded);

    auto grid = makeGrid({{"XYZ", "Xyz Corp", "1.00", "10", "11", extAmt, oldAmt, "", ""}}, g);
    // Starting at 500 shows the pass adds to the reference rather than replacing it.
    double reference = 500.0;
    Valuation::RecalculateRows(*grid, g, reference);

    QTEST(grid->cell(Difference, 1), "wantDifference");
    QTEST(grid->cell(Percent, 1), "wantPercent");
    QTEST(lookOf(*grid, Difference, 1, g), "wantLook");
    QTEST(lookOf(*grid, Percent, 1, g), "wantLook");
    QCOMPARE(reference, 500.0 + wantReferenceAdded);
    // The row pass never recomputes the amounts it compares.
    QCOMPARE(grid->cell(ExtAmt, 1), extAmt);
    QCOMPARE(grid->cell(OldAmt, 1), oldAmt);
}

void TestValuation::recalculateRowsStops_data()
{
    QTest::addColumn<QString>("extAmt");
    QTest::addColumn<QString>("oldAmt");
    QTest::addColumn<QString>("message");
    // wantDifference is what BBB's Difference holds when the pass stops; "old diff" means it
    // stopped before writing it.
    QTest::addColumn<QString>("wantDifference");

    // Difference 50.00 is written before the percent divides by the zero Old Amt.
    QTest::newRow("zero old amount") << "50.00"
                                     << "0.00" << kDivByZero << "50.00";
    QTest::newRow("zero over zero") << "0"
                                    << "0" << kDivByZero << "0.00";
    QTest::newRow("empty row") << ""
                               << "" << badNumber("") << "old diff";
    QTest::newRow("old amount not a number") << "50.00"
                                             << "n/a" << badNumber("n/a") << "old diff";
    // 1,000 / 1e-320 does not fit, so BBB's Percent is too large, while its Difference of 1,000.00
    // was already written.
    QTest::newRow("percent too large") << "1,000.00"
                                       << "1e-320"
                                       << "BBB: Percent is too large"
                                       << "1,000.00";
    // 1e-400 is read as 0, so this becomes a division by zero instead of a too-small value.
    QTest::newRow("old amount too small to hold") << "1,000.00"
                                                  << "1e-400" << kDivByZero << "1,000.00";
    QTest::newRow("old amount too large") << "1.00"
                                          << "-1e308"
                                          << "BBB: Old Amt. '-1e308' is too large"
                                          << "old diff";
    // 9e14 − (−9e14) = 1.8e15 is too large, and the row stops before writing any Difference.
    QTest::newRow("difference too large") << "900,000,000,000,000.00"
                                          << "-900,000,000,000,000.00"
                                          << "BBB: Difference is too large"
                                          << "old diff";
}

void TestValuation::recalculateRowsStops()
{
    QFETCH(QString, extAmt);
    QFETCH(QString, oldAmt);
    QFETCH(QString, message);

    auto grid = makeGrid({{"AAA", "Alpha", "1.00", "10", "12", "120.00", "100.00", "", ""},
                          {"BBB", "Beta", "1.00", "10", "5", extAmt, oldAmt, "old diff", "old pct"},
                          {"CCC", "Gamma", "1.00", "10", "5", "80.00", "100.00", "keep", "keep"}},
                         g);
    double reference = 0;
    QString thrown;
    try {
        Valuation::RecalculateRows(*grid, g, reference);
    } catch (const AppError &e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, message);

    // AAA, before the failing row, is finished: 120 − 100 = 20.00, which is 20.00%.
    QCOMPARE(grid->cell(Difference, 1), QString("20.00"));
    QCOMPARE(grid->cell(Percent, 1), QString("20.00"));
    QCOMPARE(lookOf(*grid, Percent, 1, g), QString("gain"));

    QTEST(grid->cell(Difference, 2), "wantDifference");
    QCOMPARE(grid->cell(Percent, 2), QString("old pct"));
    QCOMPARE(lookOf(*grid, Difference, 2, g), QString("plain"));
    QCOMPARE(lookOf(*grid, Percent, 2, g), QString("plain"));

    // CCC comes after BBB and is left untouched: the pass stops at the first row it cannot
    // compute.
    QCOMPARE(grid->cell(Difference, 3), QString("keep"));
    QCOMPARE(grid->cell(Percent, 3), QString("keep"));
    QCOMPARE(lookOf(*grid, Difference, 3, g), QString("plain"));

    // Only AAA's Old Amt. of 100 is added; BBB's is not, even in the rows where its Difference was
    // written.
    QCOMPARE(reference, 100.0); // only the row it finished
}

void TestValuation::showTotals_data()
{
    QTest::addColumn<QStringList>("extAmounts");
    QTest::addColumn<double>("reference");
    // label1 is " Total: " and the Ext. Amt. sum; label2 is that sum less the reference.
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");

    // No rows give a total of 0.00, and 0 − 250 = −250.00.
    QTest::newRow("no data rows") << QStringList() << 250.0 << " Total: 0.00"
                                  << "-250.00";
    QTest::newRow("thousands, one decimal") << QStringList{"1,234.5"} << 0.0 << " Total: 1,234.50"
                                            << "1,234.50";
    // 1,000 − 200.50 = 799.50, and 799.50 − 500 = 299.50; the empty and zero texts add nothing.
    QTest::newRow("empty and zero texts skipped")
        << QStringList{"1,000.00", "", "0", "0.00", "-200.50"} << 500.0 << " Total: 799.50"
        << "299.50";
    // 3,500,000.75 − 3,500,000 leaves 0.75, so the cents survive millions.
    QTest::newRow("millions") << QStringList{"1,000,000.25", "2,500,000.50"} << 3500000.0 << " Total: 3,500,000.75"
                              << "0.75";
    QTest::newRow("below reference") << QStringList{"10.00"} << 1010.0 << " Total: 10.00"
                                     << "-1,000.00";
}

void TestValuation::showTotals()
{
    QFETCH(QStringList, extAmounts);
    QFETCH(double, reference);

    QList<QStringList> rows;
    for (const QString &ext : extAmounts)
        rows.append({"S", "N", "", "", "", ext, "", "", ""});
    auto grid = makeGrid(rows, g);
    const auto totals = Valuation::ShowTotals(*grid, reference);
    QTEST(totals.label1, "label1");
    QTEST(totals.label2, "label2");
}

void TestValuation::showTotalsBadAmount()
{
    // Texts that are no amount are left out of the total (their rows are named where they
    // were read or computed); they never stop it.
    auto grid = makeGrid({{"A", "a", "", "", "", "100.00", "", "", ""},
                          {"B", "b", "", "", "", " ", "", "", ""},
                          {"C", "c", "", "", "", "n/a", "", "", ""},
                          {"D", "d", "", "", "", "1e308", "", "", ""},
                          {"E", "e", "", "", "", "2.50", "", "", ""}},
                         g);
    // Only 100.00 and 2.50 count, giving 102.50 and a change of 100.00; the 1e308 text is left out
    // instead of stopping the total.
    const Valuation::Totals t = Valuation::ShowTotals(*grid, 2.5);
    QCOMPARE(t.label1, QString(" Total: 102.50"));
    QCOMPARE(t.label2, QString("100.00"));
}

void TestValuation::showTotalsTooLarge_data()
{
    QTest::addColumn<QStringList>("extAmounts");
    QTest::addColumn<double>("reference");
    QTest::addColumn<QString>("message");

    // 1.8e15 is too large for the sum, and 10 + 999,999,999,999,999 is too large for the change,
    // even though each input alone fits.
    QTest::newRow("the sum") << QStringList{"900,000,000,000,000.00", "900,000,000,000,000.00"} << 0.0
                             << "The list total is too large";
    QTest::newRow("the change") << QStringList{"10.00"} << -999999999999999.0
                                << "The change of the list total is too large";
}

void TestValuation::showTotalsTooLarge()
{
    QFETCH(QStringList, extAmounts);
    QFETCH(double, reference);
    QFETCH(QString, message);

    QList<QStringList> rows;
    for (const QString &ext : extAmounts)
        rows.append({QStringLiteral("S%1").arg(rows.size() + 1), "N", "", "", "", ext, "", "", ""});
    auto grid = makeGrid(rows, g);
    try {
        const auto totals = Valuation::ShowTotals(*grid, reference);
        // Reaching this line means nothing was thrown; the labels are printed to show what was
        // computed.
        QFAIL(qPrintable(totals.label1 + QLatin1Char('/') + totals.label2));
    } catch (const AppError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestValuation::oldAmountMode()
{
    // CCC was moved above BBB since the save, and aaa is typed in another case.
    auto grid = makeGrid({{"aaa", "Alpha", "9.00", "100", "12.50", "1,000.00", "900.00", "", ""},
                          {"CCC", "Gamma", "2.00", "1,000", "", "1,800.00", "1.00", "", ""},
                          {"BBB", "Beta", "", "", "4.00", "300.00", "", "", ""},
                          {"NEW", "Not saved yet", "1.00", "10", "2.00", "", "10.00", "", ""}},
                         g);
    double reference = 777.0;
    QHash<QString, QString> saved;
    // Keys are folded with foldSymbol, so "aaa" in the grid finds "AAA". GONE has no row and is
    // ignored.
    for (const auto &[symbol, amount] :
         {std::pair{"AAA", "1,100.00"}, {"BBB", "400.00"}, {"CCC", "2,000.00"}, {"GONE", "5.00"}})
        saved.insert(GridText::foldSymbol(QString::fromLatin1(symbol)), QString::fromLatin1(amount));
    const Valuation::Recalculation r = Valuation::oldAmountMode(*grid, g, reference, saved);

    QCOMPARE(r.problems.join(QLatin1Char('|')), QString());
    // aaa: 100 × 12.50 = 1,250.00; its Old Amt. becomes the saved 1,100.00, replacing 900.00; 150
    // / 1,100 gives 13.64%.
    QCOMPARE(grid->cell(ExtAmt, 1), QString("1,250.00"));
    QCOMPARE(grid->cell(ExtAmt, 2), QString("1,800.00")); // no price: kept
    QCOMPARE(grid->cell(ExtAmt, 3), QString("300.00"));   // no quantity: kept
    QCOMPARE(grid->cell(OldAmt, 1), QString("1,100.00"));
    // CCC's saved amount is found by symbol although the row moved: 1,800 − 2,000 = −200.00, which
    // is −10.00%.
    QCOMPARE(grid->cell(OldAmt, 2), QString("2,000.00"));
    // 300 − 400 = −100.00, which is −25.00% of 400.
    QCOMPARE(grid->cell(OldAmt, 3), QString("400.00"));
    // Not in the saved file: nothing to compare with, so no amounts beside it, and named.
    QCOMPARE(grid->cell(ExtAmt, 4), QString("20.00"));
    QCOMPARE(grid->cell(OldAmt, 4), QString());
    QCOMPARE(r.notCompared, QStringList{"NEW"});
    QCOMPARE(grid->cell(Difference, 1), QString("150.00"));
    QCOMPARE(grid->cell(Percent, 1), QString("13.64"));
    QCOMPARE(grid->cell(Difference, 2), QString("-200.00"));
    QCOMPARE(grid->cell(Percent, 2), QString("-10.00"));
    QCOMPARE(grid->cell(Difference, 3), QString("-100.00"));
    QCOMPARE(grid->cell(Percent, 3), QString("-25.00"));
    QCOMPARE(grid->cell(Difference, 4), QString());
    QCOMPARE(grid->cell(Percent, 4), QString());
    QCOMPARE(lookOf(*grid, Percent, 1, g), QString("gain"));
    QCOMPARE(lookOf(*grid, Percent, 3, g), QString("loss"));
    QCOMPARE(lookOf(*grid, Difference, 2, g), QString("loss"));

    // The change is that of the three holdings compared: 150 - 200 - 100.
    QCOMPARE(reference, 3520.0);
    QCOMPARE(r.totals.label1, QString(" Total: 3,370.00"));
    QCOMPARE(r.totals.label2, QString("-150.00"));
    // The heading row is rewritten so the column names its contents in this mode.
    QCOMPARE(grid->cell(OldAmt, 0), QString("Old Amount"));
}

void TestValuation::recalculationNamesWhatItCannotCompute_data()
{
    // costMode chooses costAmountMode, where Old Amt. is Ave. Cost × Quantity, over oldAmountMode,
    // which takes the saved amounts.
    QTest::addColumn<bool>("costMode");
    QTest::addColumn<QStringList>("bad");
    QTest::addColumn<QString>("named");

    // The saved amount for BBB is "0", so the row is named instead of dividing by zero.
    QTest::newRow("last save, zero old amount")
        << false << QStringList{"BBB", "Beta", "1.00", "10", "5", "", "0", "old diff", "old pct"}
        << "BBB: Old Amt. is 0, no difference in percent";
    QTest::newRow("last save, quantity not a number")
        << false << QStringList{"BBB", "Beta", "1.00", "ten", "5", "", "45.00", "old diff", "old pct"}
        << "BBB: Quantity 'ten' is not a number";
    QTest::newRow("cost, ave cost not a number")
        << true << QStringList{"BBB", "Beta", "1.2.3", "10", "5", "", "", "old diff", "old pct"}
        << "BBB: Ave. Cost '1.2.3' is not a number";
    // Ave. Cost 0 makes a cost amount of 0, named the same way as a zero Old Amt.
    QTest::newRow("cost, zero ave cost") << true
                                         << QStringList{"BBB", "Beta", "0", "10", "5", "", "", "old diff", "old pct"}
                                         << "BBB: Old Amt. is 0, no difference in percent";
    // Without Ave. Cost the Old Amt. cell is used as it stands, and here it is empty.
    QTest::newRow("cost, no ave cost and no old amount")
        << true << QStringList{"BBB", "Beta", "", "10", "5", "50.00", "", "old diff", "old pct"}
        << "BBB: Old Amt. is empty";
    QTest::newRow("cost, price too large")
        << true << QStringList{"BBB", "Beta", "1.00", "10", "1e308", "", "", "old diff", "old pct"}
        << "BBB: Price '1e308' is too large";
    // 100,000,000,000 × 100,000 = 1e16 is too large for the cost amount.
    QTest::newRow("cost, cost amount too large")
        << true << QStringList{"BBB", "Beta", "100,000,000,000", "100,000", "1", "", "", "old diff", "old pct"}
        << "BBB: Old Amt. is too large";
    QTest::newRow("last save, price too large")
        << false << QStringList{"BBB", "Beta", "1.00", "10", "-1e308", "", "45.00", "old diff", "old pct"}
        << "BBB: Price '-1e308' is too large";
}

void TestValuation::recalculationNamesWhatItCannotCompute()
{
    QFETCH(bool, costMode);
    QFETCH(QStringList, bad);
    QFETCH(QString, named);

    // An empty row (one just added) between them is passed over, never named.
    auto grid = makeGrid({{"AAA", "Alpha", "10.00", "100", "12", "", "1,000.00", "", ""},
                          {"", "", "", "", "", "", "", "", ""},
                          bad,
                          {"CCC", "Gamma", "1.00", "10", "8", "70.00", "75.00", "keep", "keep"}},
                         g);
    // Taken before the pass, to show the named row keeps every cell as it was.
    const QStringList badBefore = grid->rowTexts(3);
    double reference = 1234.0;
    const QHash<QString, QString> saved{{GridText::foldSymbol("AAA"), "1,000.00"},
                                        {GridText::foldSymbol("BBB"), "0"},
                                        {GridText::foldSymbol("CCC"), "75.00"}};
    const Valuation::Recalculation r = costMode ? Valuation::costAmountMode(*grid, g, reference)
                                                : Valuation::oldAmountMode(*grid, g, reference, saved);

    QCOMPARE(r.problems, QStringList{named});
    QCOMPARE(grid->rowTexts(3), badBefore);
    QCOMPARE(lookOf(*grid, Difference, 3, g), QString("plain"));
    QCOMPARE(grid->rowTexts(2), QStringList(9, QString()));
    // The rows on both sides are computed, and the heading names what the column holds.
    QCOMPARE(grid->cell(Difference, 1), QString("200.00"));
    // CCC in cost mode: Old Amt. 1 × 10 = 10 against Ext. Amt. 80 gives 700.00%. From the last
    // save it is 80 − 75 = 5, and 5 / 75 gives 6.67%.
    QCOMPARE(grid->cell(Percent, 4), costMode ? QString("700.00") : QString("6.67"));
    QCOMPARE(grid->cell(OldAmt, 0), costMode ? QString("Cost Amount") : QString("Old Amount"));
    // Totals are the sums of what the columns hold.
    double ext = 0, old = 0, v = 0;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (GridText::tryStrToFloat(GridText::StripCommas(grid->cell(ExtAmt, row)), &v))
            ext += v;
        if (GridText::tryStrToFloat(GridText::StripCommas(grid->cell(OldAmt, row)), &v))
            old += v;
    }
    QCOMPARE(reference, old);
    QCOMPARE(r.totals.label1, " Total: " + GridText::format2n(ext));
    QCOMPARE(r.totals.label2, GridText::format2n(ext - old));
}

void TestValuation::costAmountMode()
{
    auto grid = makeGrid({{"AAA", "Alpha", "10.00", "100", "12", "", "", "", ""},
                          {"BBB", "Beta", "", "10", "99", "450.00", "500.00", "", ""},
                          {"CCC", "Gamma", "2.5", "1,000", "2.25", "9.00", "9.00", "", ""}},
                         g);
    double reference = 42.0;
    const auto totals = Valuation::costAmountMode(*grid, g, reference);

    // AAA: cost 10.00 × 100 = 1,000.00; value 100 × 12 = 1,200.00; 200 / 1,000 is 20.00%.
    QCOMPARE(grid->cell(OldAmt, 1), QString("1,000.00"));
    QCOMPARE(grid->cell(ExtAmt, 1), QString("1,200.00"));
    QCOMPARE(grid->cell(Difference, 1), QString("200.00"));
    QCOMPARE(grid->cell(Percent, 1), QString("20.00"));
    QCOMPARE(lookOf(*grid, Difference, 1, g), QString("gain"));

    // Without Ave. Cost the amounts stay, but Difference and Percent follow the cells.
    QCOMPARE(grid->cell(OldAmt, 2), QString("500.00"));
    // 10 × 99 would give 990.00, but the 450.00 typed is kept, so without Ave. Cost Ext. Amt. is
    // not recomputed either.
    QCOMPARE(grid->cell(ExtAmt, 2), QString("450.00"));
    QCOMPARE(grid->cell(Difference, 2), QString("-50.00"));
    QCOMPARE(grid->cell(Percent, 2), QString("-10.00"));
    QCOMPARE(lookOf(*grid, Percent, 2, g), QString("loss"));

    // 2.5 × 1,000 = 2,500.00 and 1,000 × 2.25 = 2,250.00; −250 / 2,500 is −10.00%.
    QCOMPARE(grid->cell(OldAmt, 3), QString("2,500.00"));
    QCOMPARE(grid->cell(ExtAmt, 3), QString("2,250.00"));
    QCOMPARE(grid->cell(Percent, 3), QString("-10.00"));

    // The 42 is replaced by 1,000 + 500 + 2,500 = 4,000; total 1,200 + 450 + 2,250 = 3,900, a
    // change of −100.00.
    QCOMPARE(reference, 4000.0);
    QCOMPARE(totals.problems, QStringList());
    QCOMPARE(totals.totals.label1, QString(" Total: 3,900.00"));
    QCOMPARE(totals.totals.label2, QString("-100.00"));
    QCOMPARE(grid->cell(OldAmt, 0), QString("Cost Amount"));
}

void TestValuation::restoreOldAmountsByPosition()
{
    auto grid = makeGrid({{"NEW", "Inserted", "", "", "", "", "5.00", "", ""},
                          {"AAA", "Alpha", "", "", "", "", "6.00", "", ""},
                          {"B=C", "Beta", "", "", "", "", "7.00", "", ""},
                          {"DDD", "Delta", "", "", "", "", "8.00", "", ""}},
                         g);
    // Saved before NEW was inserted above AAA: amounts go by position, not by symbol.
    const QStringList nodes{"AAA - Alpha - 1.00 x 10.00 = 1,100.00", "B=C - Net = Gross - 2.00 x 20.00 = 2,200.00",
                            " -  -  x  = "};
    // Node n goes to data row n. The amount is the text after the final "= ", so the "=" inside
    // B=C and inside "Net = Gross" do not confuse it, and the last node's empty amount clears row
    // 3.
    Valuation::RestoreOldAmounts(*grid, nodes);

    QCOMPARE(grid->cell(OldAmt, 1), QString("1,100.00"));
    QCOMPARE(grid->cell(OldAmt, 2), QString("2,200.00"));
    QCOMPARE(grid->cell(OldAmt, 3), QString(""));
    // DDD has no node and keeps its own 8.00.
    QCOMPARE(grid->cell(OldAmt, 4), QString("8.00"));
    QCOMPARE(grid->cell(Symbol, 1), QString("NEW"));
    // Restoring adds no rows: the heading and four data rows remain.
    QCOMPARE(grid->rowCount(), 5);

    // More recorded holdings than rows (rows deleted since the save): the surplus
    // amounts go nowhere, so a row added afterwards comes up empty.
    auto shorter = makeGrid({{"AAA", "Alpha", "", "", "", "", "6.00", "", ""}}, g);
    // Only one data row exists, so the second and third nodes are dropped and no rows are added.
    Valuation::RestoreOldAmounts(*shorter, nodes);
    QCOMPARE(shorter->cell(OldAmt, 1), QString("1,100.00"));
    shorter->setRowCount(shorter->rowCount() + 2);
    // The added rows start with an empty Old Amt.: the dropped amounts were not kept anywhere.
    QCOMPARE(shorter->cell(OldAmt, 2), QString());
    QCOMPARE(shorter->cell(OldAmt, 3), QString());
}

QTEST_GUILESS_MAIN(TestValuation)
#include "tst_valuation.moc"
