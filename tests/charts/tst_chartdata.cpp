// SPDX-License-Identifier: GPL-3.0-or-later
// What the two charts are drawn from: the picked symbols' bars and the pie's slices.
#include "app/settings.h"
#include "charts/chartdata.h"
#include "platform/gridmodel.h"
#include "support/grids.h"

#include <QtTest>
#include <memory>

namespace {

using Rows = QList<QStringList>;

// Holdings grid rows: symbol, Ext. Amt., Old Amt.
std::unique_ptr<GridModel> holdingsOf(const Rows &rows)
{
    // Places each row's three values in columns 0, 5 and 6 of a nine-column grid, so symbol, Ext.
    // Amt. and Old Amt. sit where the chart code reads them. The other columns stay empty. Row 0
    // holds the heading, so the first given row is row 1, as the hint and mark calls further down
    // rely on.
    return gridOf(9, rows, {0, 5, 6});
}

// Fills a fresh TGlobals with the default colours, so GridColor and GridTextColor differ and
// picked and unpicked cells can be told apart.
TGlobals defaults()
{
    TGlobals g;
    Settings::SetDefaultColors(g);
    return g;
}

// "x label total cost" per bar pair, as a user would read them off the chart.
QStringList barTexts(const ChartData::Histogram &h)
{
    // Pairs totals[i] with costs[i] by index, so the two lists must be the same length. Two fixed
    // decimals make 2710 read "2710.00", matching the expected strings.
    QStringList out;
    for (int i = 0; i < h.totals.size(); ++i)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(h.totals[i].x)
                   .arg(h.totals[i].label)
                   .arg(h.totals[i].y, 0, 'f', 2)
                   .arg(h.costs[i].y, 0, 'f', 2);
    return out;
}

QString colorName(ColorValue c)
{
    // Names the seven colours the default scheme hands out in turn, so a failing comparison reads
    // "white" rather than a packed number.
    static const QHash<ColorValue, QString> names{
        {rgbColor(0, 0, 0), QStringLiteral("black")},      {rgbColor(255, 255, 255), QStringLiteral("white")},
        {rgbColor(0, 0, 255), QStringLiteral("blue")},     {rgbColor(0, 128, 0), QStringLiteral("green")},
        {rgbColor(255, 0, 0), QStringLiteral("red")},      {rgbColor(255, 255, 0), QStringLiteral("yellow")},
        {rgbColor(128, 0, 128), QStringLiteral("purple")},
    };
    // A colour outside the table falls back to its value in hex, which still shows in a failure
    // message.
    return names.value(c, QString::number(c, 16));
}

} // namespace

// Drives ChartData's free functions on plain grid models, with no window, so each rule of the
// symbol list, the bars, the slices and the marks can be checked on its own.
class TestChartData : public QObject {
    Q_OBJECT

private slots:
    void symbolListShowsEverySymbolUnpicked();
    void pickingTogglesTheCellColours_data();
    void pickingTogglesTheCellColours();
    void histogramBars_data();
    void histogramBars();
    void gridColourEqualToTextColourPicksEverything();
    void pieSlices_data();
    void pieSlices();
    void amountsInTheBaseCurrency();
    void sliceMarks_data();
    void sliceMarks();
};

void TestChartData::symbolListShowsEverySymbolUnpicked()
{
    // The holdings include an empty symbol, which must still get its own row in the list.
    const TGlobals g = defaults();
    const auto holdingsPtr = holdingsOf({{"ABC", "1.00", "1.00"}, {"", "2.00", "2.00"}, {"XYZ", "3.00", "3.00"}});
    const GridModel &holdings = *holdingsPtr;
    GridModel symbols(1, 7); // a longer list shown before, with a pick left in it
    symbols.setCell(0, 5, QStringLiteral("OLD"));
    // Leaves row 1 in the picked look: text colour as background and gradient end, grid colour as
    // font. The fill must clear it.
    symbols.setCellColors(0, 1, g.GridTextColor, g.GridTextColor, g.GridColor);

    ChartData::fillSymbolList(symbols, holdings, g);

    // Three holdings plus the "Symbol" heading give 4 rows, so the seven-row list shrinks and the
    // stale "OLD" row is gone.
    QCOMPARE(symbols.rowCount(), 4);
    QCOMPARE(symbols.cell(0, 0), QStringLiteral("Symbol"));
    QCOMPARE(symbols.rowTexts(1), QStringList{"ABC"});
    QCOMPARE(symbols.rowTexts(2), QStringList{""});
    QCOMPARE(symbols.rowTexts(3), QStringList{"XYZ"});
    // Every row, the stale pick included, comes back with the unpicked colours.
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(symbols.cellColor(0, row), g.GridColor);
        QCOMPARE(symbols.cellColorTo(0, row), g.GridColor);
        QCOMPARE(symbols.cellFontColor(0, row), g.GridTextColor);
        QVERIFY(!ChartData::isPicked(symbols, row, g));
    }
}

void TestChartData::pickingTogglesTheCellColours_data()
{
    // Picked state follows the parity of the clicks: odd counts pick, even counts unpick.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("picked");
    QTest::newRow("once picks") << 1 << true;
    QTest::newRow("twice unpicks") << 2 << false;
    QTest::newRow("three times picks again") << 3 << true;
}

void TestChartData::pickingTogglesTheCellColours()
{
    QFETCH(int, clicks);
    QFETCH(bool, picked);
    const TGlobals g = defaults();
    // The list starts as 1x2 and is resized by the fill to the heading plus two symbols.
    GridModel symbols(1, 2);
    ChartData::fillSymbolList(symbols, *holdingsOf({{"ABC", "1.00", "1.00"}, {"XYZ", "2.00", "2.00"}}), g);

    for (int i = 0; i < clicks; ++i)
        ChartData::togglePick(symbols, 2, g);

    QCOMPARE(ChartData::isPicked(symbols, 2, g), picked);
    // A pick swaps the colours: background and gradient end take the text colour, and the font
    // takes the grid colour.
    QCOMPARE(symbols.cellColor(0, 2), picked ? g.GridTextColor : g.GridColor);
    QCOMPARE(symbols.cellColorTo(0, 2), picked ? g.GridTextColor : g.GridColor);
    QCOMPARE(symbols.cellFontColor(0, 2), picked ? g.GridColor : g.GridTextColor);
    // Row 1 (ABC) is never toggled, so a toggle may change only the row it is given.
    QVERIFY(!ChartData::isPicked(symbols, 1, g)); // the neighbour stays as it was
}

void TestChartData::histogramBars_data()
{
    // The symbol list is built from "shown", but the bars are read from "atOk", so these rows show
    // how holdings edited while the window is open are matched back to the picks.
    QTest::addColumn<Rows>("shown"); // the holdings when the window was shown
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<Rows>("atOk"); // the holdings when OK is pressed
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("gone");

    const Rows three{{"AAA", "1,500.00", "1,200.00"}, {"BBB", "2,710.00", "2,550.00"}, {"CCC", "300.00", "450.00"}};
    QTest::newRow("nothing picked") << three << QList<int>{} << three << QStringList{} << QString() << QStringList{};
    // A bar's x is the picked row's number in the symbol list, here 2 for BBB.
    QTest::newRow("second of three") << three << QList<int>{2} << three << QStringList{"2 BBB 2710.00 2550.00"}
                                     << QString() << QStringList{};
    // Picks made as 3 then 1 still come out in list order, 1 then 3.
    QTest::newRow("first and last, in list order")
        << three << QList<int>{3, 1} << three << QStringList{"1 AAA 1500.00 1200.00", "3 CCC 300.00 450.00"}
        << QString() << QStringList{};
    // BBB's Old Amt. fails to parse. AAA's bar stays, CCC is never reached, and the error quotes
    // the text as found.
    QTest::newRow("an amount that is not a number stops at its row")
        << three << QList<int>{1, 2, 3}
        << Rows{{"AAA", "1,500.00", "1,200.00"}, {"BBB", "2,710.00", "n/a"}, {"CCC", "300.00", "450.00"}}
        << QStringList{"1 AAA 1500.00 1200.00"} << QStringLiteral("'n/a' is not a valid floating point value")
        << QStringList{};
    // BBB's amount "x" and old amount "" are both bad, and the error names '', so the Old Amt.
    // cell is parsed first.
    QTest::newRow("old amount is read before the amount")
        << three << QList<int>{2} << Rows{{"AAA", "1.00", "1.00"}, {"BBB", "x", ""}, {"CCC", "1.00", "1.00"}}
        << QStringList{} << QStringLiteral("'' is not a valid floating point value") << QStringList{};

    // Rows changed while the window was open: each bar keeps its own holding's amounts.
    QTest::newRow("row added above the pick") << three << QList<int>{2}
                                              << Rows{{"NEW", "9.00", "9.00"},
                                                      {"AAA", "1,500.00", "1,200.00"},
                                                      {"BBB", "2,710.00", "2,550.00"},
                                                      {"CCC", "300.00", "450.00"}}
                                              << QStringList{"2 BBB 2710.00 2550.00"} << QString() << QStringList{};
    // AAA is gone, so CCC now sits on holdings row 2 but keeps x = 3 from the list.
    QTest::newRow("row deleted above the pick")
        << three << QList<int>{3} << Rows{{"BBB", "2,710.00", "2,550.00"}, {"CCC", "300.00", "450.00"}}
        << QStringList{"3 CCC 300.00 450.00"} << QString() << QStringList{};
    QTest::newRow("rows moved") << three << QList<int>{1, 3}
                                << Rows{{"CCC", "300.00", "450.00"},
                                        {"BBB", "2,710.00", "2,550.00"},
                                        {"AAA", "1,500.00", "1,200.00"}}
                                << QStringList{"1 AAA 1500.00 1200.00", "3 CCC 300.00 450.00"} << QString()
                                << QStringList{};
    // A deleted pick goes into "gone" rather than "error", and the remaining picks are still
    // drawn.
    QTest::newRow("picked holding deleted")
        << three << QList<int>{2, 3} << Rows{{"AAA", "1,500.00", "1,200.00"}, {"CCC", "300.00", "450.00"}}
        << QStringList{"3 CCC 300.00 450.00"} << QString() << QStringList{"BBB"};
    // Lower-case "aaa" matches the picked "AAA". The bar takes the list's spelling as its label
    // but the amounts 7.00 and 5.00 from the "aaa" row.
    QTest::newRow("letter case of a symbol does not matter")
        << three << QList<int>{1} << Rows{{"bbb", "2.00", "2.00"}, {"aaa", "7.00", "5.00"}}
        << QStringList{"1 AAA 7.00 5.00"} << QString() << QStringList{};
    const Rows twice{{"AAA", "1.00", "1.00"}, {"BBB", "2.00", "2.00"}, {"AAA", "3.00", "3.00"}};
    // Picking the second AAA (row 3) draws 3.00, not the first row's 1.00, so repeated symbols are
    // matched by occurrence, not by first hit.
    QTest::newRow("a symbol listed twice keeps its own row")
        << twice << QList<int>{3} << twice << QStringList{"3 AAA 3.00 3.00"} << QString() << QStringList{};
}

void TestChartData::histogramBars()
{
    QFETCH(Rows, shown);
    QFETCH(QList<int>, picks);
    QFETCH(Rows, atOk);
    QFETCH(QStringList, bars);
    QFETCH(QString, error);
    QFETCH(QStringList, gone);
    const TGlobals g = defaults();
    // The list starts at 1x2 and the fill resizes it.
    GridModel symbols(1, 2);
    ChartData::fillSymbolList(symbols, *holdingsOf(shown), g);
    for (int row : picks)
        ChartData::togglePick(symbols, row, g);

    const ChartData::Histogram h = ChartData::histogramBars(symbols, *holdingsOf(atOk), g);

    QCOMPARE(barTexts(h), bars);
    QCOMPARE(h.error, error);
    QCOMPARE(h.gone, gone);
}

void TestChartData::gridColourEqualToTextColourPicksEverything()
{
    TGlobals g = defaults();
    // With both colours the same, the picked and unpicked looks are identical.
    g.GridColor = g.GridTextColor = rgbColor(10, 20, 30);
    GridModel symbols(1, 2);
    const auto holdingsPtr = holdingsOf({{"AAA", "1.00", "2.00"}, {"BBB", "3.00", "4.00"}});
    const GridModel &holdings = *holdingsPtr;
    ChartData::fillSymbolList(symbols, holdings, g);
    ChartData::togglePick(symbols, 1, g); // a click cannot unpick either

    const ChartData::Histogram h = ChartData::histogramBars(symbols, holdings, g);

    // Only row 1 was toggled, but both rows read as picked, so both bars are drawn.
    QCOMPARE(barTexts(h), (QStringList{"1 AAA 1.00 2.00", "2 BBB 3.00 4.00"}));
}

void TestChartData::pieSlices_data()
{
    // Each value is a whole percentage of the total stated in totalsLine, not of the sum of the
    // rows.
    QTest::addColumn<Rows>("rows"); // symbol, Ext. Amt.
    QTest::addColumn<QString>("totalsLine");
    QTest::addColumn<QStringList>("slices"); // "label value colour"
    QTest::addColumn<int>("biggest");
    QTest::addColumn<QString>("error");

    QTest::newRow("three shares") << Rows{{"ABC", "500.00"}, {"DEF", "300.00"}, {"GHI", "200.00"}} << " Total: 1,000.00"
                                  << QStringList{"ABC 50 black", "DEF 30 white", "GHI 20 blue"} << 0 << QString();
    // 996 / 1000 = 99.6 rounds to 100 and 4 / 1000 = 0.4 rounds to 0, and the zero slice is still
    // listed.
    QTest::newRow("under half a percent is 0") << Rows{{"BIG", "996.00"}, {"TINY", "4.00"}} << " Total: 1,000.00"
                                               << QStringList{"BIG 100 black", "TINY 0 white"} << 0 << QString();
    // 12.5 rounds down to 12 and 13.5 up to 14, so halves go to the even neighbour. C at 74 is the
    // biggest, index 2.
    QTest::newRow("a half goes to the even neighbour")
        << Rows{{"A", "125.00"}, {"B", "135.00"}, {"C", "740.00"}} << " Total: 1,000.00"
        << QStringList{"A 12 black", "B 14 white", "C 74 blue"} << 2 << QString();
    QTest::newRow("commas in amounts and total") << Rows{{"A", "1,500.00"}, {"B", "1,500.00"}} << " Total: 3,000.00"
                                                 << QStringList{"A 50 black", "B 50 white"} << 0 << QString();
    // Seven colours are dealt out in turn, so the eighth slice starts again at black. R8's 30
    // makes index 7 the biggest.
    QTest::newRow("eighth slice is black again")
        << Rows{{"R1", "10"}, {"R2", "10"}, {"R3", "10"}, {"R4", "10"},
                {"R5", "10"}, {"R6", "10"}, {"R7", "10"}, {"R8", "30"}}
        << " Total: 100.00" << QStringList{"R1 10 black", "R2 10 white",  "R3 10 blue",   "R4 10 green",
                                           "R5 10 red",   "R6 10 yellow", "R7 10 purple", "R8 30 black"}
        << 7 << QString();
    QTest::newRow("empty symbol, empty label") << Rows{{"ABC", "800.00"}, {"", "200.00"}} << " Total: 1,000.00"
                                               << QStringList{"ABC 80 black", " 20 white"} << 0 << QString();
    // The total line says 1,000.00 although GHI is never read. The slices before the bad amount
    // stay, and the error quotes the text.
    QTest::newRow("amount not a number stops there")
        << Rows{{"ABC", "500.00"}, {"DEF", "abc"}, {"GHI", "200.00"}} << " Total: 1,000.00"
        << QStringList{"ABC 50 black"} << 0 << QStringLiteral("'abc' is not a valid floating point value");
    // With no slice at all, biggest is -1.
    QTest::newRow("empty amount") << Rows{{"ABC", ""}} << " Total: 1,000.00" << QStringList{} << -1
                                  << QStringLiteral("'' is not a valid floating point value");
    // A stated total of zero gives no slices and a division error instead of a percentage.
    QTest::newRow("total of 0") << Rows{{"ABC", "0.00"}, {"DEF", "0.00"}} << " Total: 0.00" << QStringList{} << -1
                                << QStringLiteral("Floating point division by zero");
}

void TestChartData::pieSlices()
{
    QFETCH(Rows, rows);
    QFETCH(QString, totalsLine);
    QFETCH(QStringList, slices);
    QFETCH(int, biggest);
    QFETCH(QString, error);
    // The data gives only symbol and Ext. Amt., so each row is padded with an Old Amt. of 1.00 to
    // fit the three columns.
    Rows full;
    for (const QStringList &r : rows)
        full << QStringList{r[0], r[1], QStringLiteral("1.00")};
    const auto holdingsPtr = holdingsOf(full);
    const GridModel &holdings = *holdingsPtr;
    // Snapshots every cell's text so that, after reading the slices, the holdings can be shown to
    // read the same.
    const QStringList before = [&] {
        QStringList all;
        for (int row = 0; row < holdings.rowCount(); ++row)
            all << holdings.rowTexts(row);
        return all;
    }();

    const ChartData::Pie pie = ChartData::pieSlices(holdings, totalsLine);

    QStringList got;
    for (const ChartData::Slice &s : pie.slices)
        got << QStringLiteral("%1 %2 %3").arg(s.label).arg(s.value).arg(colorName(s.color));
    QCOMPARE(got, slices);
    QCOMPARE(pie.biggest, biggest);
    QCOMPARE(pie.error, error);
    QStringList after;
    for (int row = 0; row < holdings.rowCount(); ++row)
        after << holdings.rowTexts(row);
    QCOMPARE(after, before);
}

void TestChartData::amountsInTheBaseCurrency()
{
    // ABC and DEF converted into dollars (their notes name the rate); VOD.L had no rate,
    // its amount stayed in pounds and its cell is marked.
    const auto holdingsPtr =
        holdingsOf({{"ABC", "600.00", "500.00"}, {"DEF", "400.00", "300.00"}, {"VOD.L", "721.40", "700.00"}});
    // A mutable reference is needed to add hints and a mark to the amount cells.
    GridModel &holdings = *holdingsPtr;
    // Column 5 of row 1 is ABC's Ext. Amt.
    holdings.setCellHint(5, 1, QStringLiteral("1 EUR = 1.1000 USD, ECB 2026-12-11"));
    holdings.setCellHint(5, 3, QStringLiteral("No GBP rate: the amount is in GBP and left out of the total"));
    // The mark on VOD.L's amount cell, row 3, is what keeps it out of both charts and puts it into
    // the "no rate" part of the title.
    holdings.setCellMark(5, 3, true);

    // ABC 600 / 1000 = 60 and DEF 400 / 1000 = 40, so the marked VOD.L gets no slice and its
    // 721.40 takes no share.
    const ChartData::Pie pie =
        ChartData::pieSlices(holdings, QStringLiteral(" Total: 1,000.00 USD (1 holding without a GBP rate)"));
    QStringList got;
    for (const ChartData::Slice &s : pie.slices)
        got << QStringLiteral("%1 %2").arg(s.label).arg(s.value);
    QCOMPARE(got, (QStringList{"ABC 60", "DEF 40"}));
    QCOMPARE(pie.error, QString());
    QCOMPARE(ChartData::titleWith(QStringLiteral("Investment Asset Distribution"), pie.currency, pie.leftOut),
             QStringLiteral("Investment Asset Distribution (USD; no rate: VOD.L)"));

    TGlobals g = defaults();
    // The histogram is given the base currency through the globals, while the pie gets only the
    // grid and the total line.
    g.BaseCurrency = QStringLiteral("USD");
    GridModel symbols(1, 2);
    ChartData::fillSymbolList(symbols, holdings, g);
    // All three holdings are picked, but the marked VOD.L gets no bar.
    for (int row = 1; row <= 3; ++row)
        ChartData::togglePick(symbols, row, g);
    const ChartData::Histogram h = ChartData::histogramBars(symbols, holdings, g);
    QCOMPARE(barTexts(h), (QStringList{"1 ABC 600.00 500.00", "2 DEF 400.00 300.00"}));
    QCOMPARE(ChartData::titleWith(QStringLiteral("Profit / Loss Histogram"), h.currency, h.leftOut),
             QStringLiteral("Profit / Loss Histogram (USD; no rate: VOD.L)"));

    // Nothing converted: the titles stay as they were.
    const auto plainPtr = holdingsOf({{"ABC", "600.00", "500.00"}});
    const ChartData::Pie plain = ChartData::pieSlices(*plainPtr, QStringLiteral(" Total: 600.00"));
    QCOMPARE(ChartData::titleWith(QStringLiteral("Investment Asset Distribution"), plain.currency, plain.leftOut),
             QStringLiteral("Investment Asset Distribution"));
    // The same list is refilled from three holdings down to one, and only then is row 1 picked.
    ChartData::fillSymbolList(symbols, *plainPtr, g);
    ChartData::togglePick(symbols, 1, g);
    const ChartData::Histogram ph = ChartData::histogramBars(symbols, *plainPtr, g);
    QCOMPARE(ChartData::titleWith(QStringLiteral("Profit / Loss Histogram"), ph.currency, ph.leftOut),
             QStringLiteral("Profit / Loss Histogram"));
}

void TestChartData::sliceMarks_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("marks");

    // A mark is the label, a space and the slice's share of the sum of all slice values, to at
    // most two decimals with trailing zeros dropped.
    QTest::newRow("whole percentages") << QStringList{"ABC", "DEF", "GHI"} << QList<double>{50, 30, 20}
                                       << QStringList{"ABC 50%", "DEF 30%", "GHI 20%"};
    // 1 / 3 = 33.333… shows as 33.33%.
    QTest::newRow("thirds") << QStringList{"A", "B", "C"} << QList<double>{1, 1, 1}
                            << QStringList{"A 33.33%", "B 33.33%", "C 33.33%"};
    // 49 / (49 + 49) = 50%, so the values are treated as weights, not percentages.
    QTest::newRow("shares of the slice values, not of 100")
        << QStringList{"A", "B"} << QList<double>{49, 49} << QStringList{"A 50%", "B 50%"};
    QTest::newRow("a 0 slice") << QStringList{"A", "B"} << QList<double>{0, 100} << QStringList{"A 0%", "B 100%"};
    // An empty label drops the separating space as well.
    QTest::newRow("empty label") << QStringList{"A", ""} << QList<double>{80, 20} << QStringList{"A 80%", "20%"};
    // A sum of 0 gives 0% and no division error.
    QTest::newRow("nothing to share") << QStringList{"A"} << QList<double>{0} << QStringList{"A 0%"};
}

void TestChartData::sliceMarks()
{
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, values);
    QFETCH(QStringList, marks);
    QList<ChartData::Slice> slices;
    for (int i = 0; i < labels.size(); ++i)
        slices << ChartData::Slice{values[i], labels[i], 0};

    QCOMPARE(ChartData::sliceMarks(slices), marks);
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chartdata.moc"
