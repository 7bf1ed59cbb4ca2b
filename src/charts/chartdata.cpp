// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chartdata.h"

#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "quotes/valuation.h"

#include <cmath>

namespace ChartData {

using namespace GridText;

// Sizes the picker to the holdings' row count, so picker row n names the symbol of holdings row n
// while the stock list is unchanged; row 0 of both is the header.
void fillSymbolList(GridModel &symbols, const GridModel &holdings, const TGlobals &g)
{
    symbols.setCell(0, 0, QStringLiteral("Symbol"));
    symbols.setRowCount(holdings.rowCount());
    for (int row = 1; row < holdings.rowCount(); ++row) {
        symbols.setCell(0, row, holdings.cell(kSymbol, row));
        symbols.setCellColors(0, row, g.GridColor, g.GridColor, g.GridTextColor);
    }
}

void togglePick(GridModel &symbols, int row, const TGlobals &g)
{
    // Only a cell in exactly GridColor counts as unpicked here, so a cell in any other colour, a
    // stale one included, becomes unpicked on the next toggle.
    if (symbols.cellColor(0, row) == g.GridColor)
        symbols.setCellColors(0, row, g.GridTextColor, g.GridTextColor, g.GridColor);
    else
        symbols.setCellColors(0, row, g.GridColor, g.GridColor, g.GridTextColor);
}

bool isPicked(const GridModel &symbols, int row, const TGlobals &g)
{
    // Picked means the cell colour equals GridTextColor exactly; picks painted in an older scheme
    // read as unpicked until they are repainted in the current one.
    return symbols.cellColor(0, row) == g.GridTextColor;
}

namespace {

// The holdings row that holds `symbol` now; -1 when it left the list.
int holdingRow(const GridModel &holdings, int pickerRow, const QString &symbol)
{
    if (pickerRow < holdings.rowCount() && sameSymbol(holdings.cell(kSymbol, pickerRow), symbol))
        return pickerRow;
    // Otherwise the first matching row from the top wins, so a symbol listed twice always takes
    // its amounts from the upper row.
    for (int row = 1; row < holdings.rowCount(); ++row)
        if (sameSymbol(holdings.cell(kSymbol, row), symbol))
            return row;
    return -1;
}

} // namespace

Histogram histogramBars(const GridModel &symbols, const GridModel &holdings, const TGlobals &g)
{
    Histogram h;
    for (int p = 1; p < symbols.rowCount(); ++p) {
        if (!isPicked(symbols, p, g))
            continue;
        const QString symbol = symbols.cell(0, p);
        const int row = holdingRow(holdings, p, symbol);
        if (row < 0) {
            h.gone << symbol;
            continue;
        }
        if (!Valuation::inBase(holdings, row)) {
            h.leftOut << symbol;
            continue;
        }
        try {
            // Both amounts are parsed before either bar is appended, so a failure in either leaves
            // neither: totals and costs keep equal lengths and index i of each belongs to the same
            // symbol.
            const double old = StrToFloat(StripCommas(holdings.cell(kOldAmt, row)));
            const double ext = StrToFloat(StripCommas(holdings.cell(kExtAmt, row)));
            h.totals << Bar{p, ext, symbol};
            h.costs << Bar{p, old, symbol};
        } catch (const AppError &e) {
            h.error = e.message();
            // The first unreadable amount stops the walk: bars already made stay, and later picks
            // are neither drawn nor listed as gone or left out.
            break;
        }
    }
    h.currency = Valuation::convertedInto(holdings, g.BaseCurrency);
    return h;
}

const ColorValue kSliceColors[7] = {
    rgbColor(0, 0, 0),   rgbColor(255, 255, 255), rgbColor(0, 0, 255),   rgbColor(0, 128, 0),
    rgbColor(255, 0, 0), rgbColor(255, 255, 0),   rgbColor(128, 0, 128),
};

Pie pieSlices(const GridModel &holdings, const QString &totalsLine)
{
    static const QString kTotal = QStringLiteral(" Total: ");
    Pie pie;
    try {
        const int at = totalsLine.indexOf(kTotal);
        QString totalText = at < 0 ? totalsLine : totalsLine.mid(at + kTotal.size());
        // " Total: 25,752.58 USD (...)": the amount, then the currency it is in.
        const qsizetype blank = totalText.indexOf(QLatin1Char(' '));
        if (blank > 0) {
            // Traced on the example: totalText "25,752.58 USD (...)" has its first blank at index
            // 9, so currency becomes "USD" and totalText "25,752.58"; a blank at index 0 splits
            // nothing.
            pie.currency = totalText.mid(blank + 1).section(QLatin1Char(' '), 0, 0);
            totalText.truncate(blank);
        }
        const long double total = StrToFloat(StripCommas(totalText));
        for (int row = 1; row < holdings.rowCount(); ++row) {
            if (!Valuation::inBase(holdings, row)) {
                pie.leftOut << holdings.cell(kSymbol, row).trimmed();
                continue;
            }
            const long double ext = StrToFloat(StripCommas(holdings.cell(kExtAmt, row)));
            // The zero check sits inside the loop, so a zero total with no rows in the base
            // currency raises no error and simply yields no slices.
            if (total == 0)
                throw AppError(QStringLiteral("Floating point division by zero"));
            // rint rounds a half to the even neighbour under the default rounding mode.
            const double value = double(std::rint(ext / total * 100));
            // The colour follows the holdings row, not the slice count, so left-out rows still use
            // up their colour, and row 8 wraps back to the first entry.
            const ColorValue color = kSliceColors[(row - 1) % 7];
            pie.slices << Slice{value, holdings.cell(kSymbol, row), color};
        }
    } catch (const AppError &e) {
        pie.error = e.message();
    }
    // The strict comparison keeps the first of equal largest values; this also runs after an
    // error, over the slices made before it.
    for (int i = 0; i < pie.slices.size(); ++i)
        if (pie.biggest < 0 || pie.slices[i].value > pie.slices[pie.biggest].value)
            pie.biggest = i;
    return pie;
}

QString titleWith(const QString &title, const QString &currency, const QStringList &leftOut)
{
    if (currency.isEmpty() && leftOut.isEmpty())
        return title;
    QStringList parts;
    if (!currency.isEmpty())
        parts << currency;
    if (!leftOut.isEmpty())
        parts << QStringLiteral("no rate: ") + leftOut.join(QStringLiteral(", "));
    return title + QStringLiteral(" (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
}

QStringList sliceMarks(const QList<Slice> &slices)
{
    double sum = 0;
    for (const Slice &s : slices)
        sum += s.value;
    QStringList marks;
    for (const Slice &s : slices) {
        // Shares are of the sum of the rounded slice values, not of the list total, so three
        // slices of 33 each show 33.33%; a zero sum shows every slice as 0%.
        const double percent = sum != 0 ? s.value / sum * 100 : 0;
        QString number = QString::number(percent, 'f', 2);
        // Trailing zeros and then a bare point are trimmed: 25.00 becomes "25" and 12.50 becomes
        // "12.5".
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        if (number == QLatin1String("-0"))
            number = QStringLiteral("0");
        marks << (s.label.isEmpty() ? number + QLatin1Char('%')
                                    : s.label + QLatin1Char(' ') + number + QLatin1Char('%'));
    }
    return marks;
}

} // namespace ChartData
