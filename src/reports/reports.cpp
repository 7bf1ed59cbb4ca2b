// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/reports.h"

#include "lists/gridtext.h"
#include "platform/gridmodel.h"
#include "quotes/valuation.h"
#include "reports/reportcanvas.h"
#include "reports/reportlayout.h"

using namespace GridText;
using ReportText::PadNumber;

namespace Reports {

namespace {

// Runs the rows of a started job; any error drops the job before it goes on.
template <typename F>
void runRows(ReportLayout &layout, F &&rows)
{
    // The rows run inside the try so that any exception drops the job through abort() and is then
    // rethrown unchanged to the caller. finish() is reached only when every row went through.
    try {
        rows();
    } catch (...) {
        layout.abort();
        throw;
    }
    layout.finish();
}

// The holdings left out for want of a rate, as the report's last line names them.
void nameLeftOut(ReportLayout &layout, const QStringList &leftOut, const QString &base)
{
    // When every holding had a rate, no trailing row is added at all.
    if (!leftOut.isEmpty())
        layout.addRow(
            {{0.2, QStringLiteral("Left out, no rate into %1: %2").arg(base, leftOut.join(QStringLiteral(", ")))}});
}

} // namespace

// convertedInto gives an empty string when nothing was converted, and then the title is returned
// unchanged. For example, "Stock List Report" with "USD" becomes "Stock List Report (amounts in
// USD)".
QString titleFor(const QString &title, const GridModel &holdings, const QString &base)
{
    const QString currency = Valuation::convertedInto(holdings, base);
    return currency.isEmpty() ? title : title + QStringLiteral(" (amounts in %1)").arg(currency);
}

// This stops at the first non-empty text. A row whose rowTexts list is empty also counts as blank.
bool isBlankRow(const GridModel &holdings, int row)
{
    for (const QString &text : holdings.rowTexts(row))
        if (!text.isEmpty())
            return false;
    return true;
}

bool printStockList(ReportCanvas &canvas, const GridModel &holdings, const QDateTime &now, const QString &base)
{
    ReportLayout layout(canvas, titleFor(kStockListTitle, holdings, base),
                        {{QStringLiteral("Symbol"), 0.2},
                         {QStringLiteral("Investment Name"), 1.0},
                         {QStringLiteral("Quantity"), 3.2},
                         {QStringLiteral("Price"), 4.3},
                         {QStringLiteral("Amount"), 4.9},
                         {QStringLiteral("Old Amount"), 5.7},
                         {QStringLiteral("Difference"), 6.7}},
                        now);
    // A declined start returns before any row is drawn, so there is no job to abort or finish.
    if (!layout.start())
        return false;
    runRows(layout, [&] {
        QStringList leftOut;
        // Rows are read from 1 on, so row 0 is never printed.
        for (int row = 1; row < holdings.rowCount(); ++row) {
            if (isBlankRow(holdings, row))
                continue; // a row added but never filled in has nothing to report
            // A holding without a rate is not drawn. Its trimmed symbol is kept for the closing
            // line that nameLeftOut writes.
            if (!Valuation::inBase(holdings, row)) {
                leftOut << holdings.cell(kSymbol, row).trimmed();
                continue;
            }
            const auto cell = [&](int col) { return holdings.cell(col, row); };
            // addRow itself tests for the page break and advances. The name is cut to 20
            // characters, and quantity() throws for a non-numeric cell, which runRows turns into
            // an aborted job.
            layout.addRow({{0.2, cell(kSymbol)},
                           {1.0, cell(kStockName).left(20)},
                           {3.2, ReportText::quantity(cell(kQuantity))},
                           {4.0, PadNumber(cell(kPrice))},
                           {4.7, PadNumber(cell(kExtAmt))},
                           {5.7, PadNumber(cell(kOldAmt))},
                           {6.7, PadNumber(cell(kDifference))}});
        }
        nameLeftOut(layout, leftOut, base);
    });
    // This is true even when every row was blank or left out, so only the header and perhaps the
    // left-out line were printed.
    return true;
}

bool printAverageCosts(ReportCanvas &canvas, const GridModel &holdings, const std::function<bool(int row)> &isMarked,
                       const std::function<void()> &recalculate, const QDateTime &now, const QString &base)
{
    // Revalued before the job starts: when it fails, nobody has been asked where the
    // report should go and no printer holds a job with a header alone.
    recalculate();

    ReportLayout layout(canvas, titleFor(kAverageCostTitle, holdings, base),
                        {{QStringLiteral("Symbol"), 0.2},
                         {QStringLiteral("Investment Name"), 1.0},
                         {QStringLiteral("Quantity"), 2.7},
                         {QStringLiteral("Price"), 3.7},
                         {QStringLiteral("Amount"), 4.4},
                         {QStringLiteral("Ave. Cost"), 5.2},
                         {QStringLiteral("Cost Amount"), 5.9},
                         {QStringLiteral("Difference"), 7.0}},
                        now);
    if (!layout.start())
        return false;
    runRows(layout, [&] {
        QStringList leftOut;
        for (int row = 1; row < holdings.rowCount(); ++row) {
            // Every row counts for the page break, marked or not.
            layout.breakIfFull();
            // The break test has already run above, so an unmarked row may still start a new page
            // without drawing anything.
            if (!isMarked(row))
                continue;
            if (!Valuation::inBase(holdings, row)) {
                leftOut << holdings.cell(kSymbol, row).trimmed();
                continue;
            }
            const auto cell = [&](int col) { return holdings.cell(col, row); };
            // Unlike addRow, only advance() is needed here, because the page-break test already
            // ran for this row.
            layout.advance();
            layout.drawAt(0.2, cell(kSymbol));
            // The name is cut to 15 characters, which is narrower than the stock list's 20 because
            // this report has one more column.
            layout.drawAt(1.0, cell(kStockName).left(15));
            layout.drawAt(2.8, ReportText::quantity(cell(kQuantity)));
            // withDecimals turns "12" into "12.00" and leaves "12.5" as it is. The padding is
            // added only afterwards, so the ".00" counts toward the length PadNumber sees.
            layout.drawAt(3.5, PadNumber(ReportText::withDecimals(cell(kPrice))));
            layout.drawAt(4.3, PadNumber(cell(kExtAmt)));
            layout.drawAt(5.2, PadNumber(ReportText::withDecimals(cell(kAveCost))));
            layout.drawAt(6.0, PadNumber(cell(kOldAmt)));
            layout.drawAt(6.9, PadNumber(cell(kDifference)));
        }
        if (!leftOut.isEmpty()) {
            // The left-out holdings share one more row, drawn the same way as the holdings above.
            layout.advance();
            layout.drawAt(
                0.2, QStringLiteral("Left out, no rate into %1: %2").arg(base, leftOut.join(QStringLiteral(", "))));
        }
    });
    return true;
}

} // namespace Reports
