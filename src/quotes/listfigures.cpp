// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/listfigures.h"

#include "lists/gridtext.h"
#include "platform/gridmodel.h"
#include "platform/numbers.h"
#include "quotes/valuation.h"

#include <cmath>

namespace ListFigures {

namespace {

using GridText::kAveCost;
using GridText::kExtAmt;
using GridText::kPrice;
using GridText::kQuantity;
using GridText::kSymbol;

// The most holdings named in the left-out text.
constexpr int kMostNamed = 10;

bool readAmount(const QString &text, double *value)
{
    // A blank cell is no amount; commas are stripped so "1,234.50" reads as 1234.5.
    return !text.trimmed().isEmpty()
           && GridText::readNumber(GridText::StripCommas(text), value) == GridText::NumberText::Valid;
}

QString holdingName(const GridModel &grid, int row)
{
    const QString symbol = grid.cell(kSymbol, row).trimmed();
    // A holding without a symbol is named by its row number.
    return symbol.isEmpty() ? QStringLiteral("Row %1").arg(row) : symbol;
}

// A row that holds something: not empty, with a quantity.
bool isHolding(const GridModel &grid, int row)
{
    // Rows without a quantity are skipped without being named as left out.
    return !Valuation::isEmptyRow(grid, row) && !grid.cell(kQuantity, row).trimmed().isEmpty();
}

void leaveOut(Figure &figure, const GridModel &grid, int row, const char *why)
{
    figure.leftOut << holdingName(grid, row) + QStringLiteral(" (") + QLatin1String(why) + QLatin1Char(')');
}

// Sums too large to show leave the figure out, as a wrong amount would mislead.
void finish(Figure &figure, long double amount, long double base)
{
    // A figure with no counted row stays unshown and gets no amount.
    if (!figure.counted)
        return;
    if (!GridText::isShowable(amount) || !GridText::isShowable(base)) {
        figure.counted = false;
        return;
    }
    figure.amount = double(amount);
    figure.base = double(base);
    if (base != 0) {
        // Dividing by the size of the base keeps the sign of the amount: a change of 50 on a base
        // of 1000 gives 5 %, and of -50 gives -5 %.
        const long double percent = amount / std::fabs(base) * 100;
        figure.hasPercent = GridText::isShowable(percent);
        figure.percent = double(percent);
    }
}

// "+1,234.00"; no sign for an amount that shows as 0.00.
QString signedAmount(double value)
{
    const QString text = GridText::format2n(value);
    // Negative amounts already carry their sign, and an amount that rounds to 0.00 gets none.
    if (text.startsWith(QLatin1Char('-')) || text == QLatin1String("0.00"))
        return text;
    return QLatin1Char('+') + text;
}

QString figureText(const char *name, const Figure &figure)
{
    if (!figure.counted)
        return QString();
    QString text = QLatin1String(name) + QStringLiteral(": ") + signedAmount(figure.amount);
    if (figure.hasPercent)
        text += QStringLiteral(" (") + signedAmount(figure.percent) + QStringLiteral(" %)");
    return text;
}

// `amount` in the row's currency, in the base; false with the row left out when no rate
// turns it into the base.
bool inBase(Figure &figure, const GridModel &grid, int row, const Valuation::Money *money, long double *amount)
{
    // Without money, amounts are taken as they stand, already in the base.
    if (!money)
        return true;
    const Conversion::Amount a =
        Conversion::convert(double(*amount), money->currencyOf(grid.cell(kSymbol, row)), money->base, money->rates);
    // The row is named with the missing rate, and the caller drops the whole row.
    if (a.missing) {
        const QString why = QStringLiteral("no %1 rate").arg(a.rate.missing);
        leaveOut(figure, grid, row, qPrintable(why));
        return false;
    }
    *amount = a.value;
    return true;
}

} // namespace

Figure dayChange(const GridModel &grid, const PreviousCloses &closes, const Valuation::Money *money)
{
    Figure figure;
    long double change = 0, base = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!isHolding(grid, row))
            continue;
        const QString close = closes.value(GridText::foldSymbol(grid.cell(kSymbol, row)));
        double previous = 0, quantity = 0, price = 0;
        if (!readAmount(close, &previous) || previous <= 0) {
            leaveOut(figure, grid, row, "no previous close");
            continue;
        }
        if (!readAmount(grid.cell(kQuantity, row), &quantity) || !readAmount(grid.cell(kPrice, row), &price)) {
            leaveOut(figure, grid, row, "price or quantity not a number");
            continue;
        }
        // With quantity 10, price 105 and previous close 100, the change is 50 on a base of 1000,
        // shown as +50.00 (+5.00 %).
        long double rowChange = static_cast<long double>(quantity) * (static_cast<long double>(price) - previous);
        long double rowBase = static_cast<long double>(quantity) * previous;
        if (!inBase(figure, grid, row, money, &rowChange))
            continue;
        // Same row and currency as the change just converted, so this conversion is not checked
        // again.
        inBase(figure, grid, row, money, &rowBase);
        change += rowChange;
        base += rowBase;
        figure.counted = true;
    }
    finish(figure, change, base);
    return figure;
}

Figure gainAgainstCost(const GridModel &grid, const Valuation::Money *money)
{
    Figure figure;
    long double value = 0, cost = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!isHolding(grid, row))
            continue;
        double quantity = 0, aveCost = 0, amount = 0;
        // A missing or zero average cost gives no cost to compare with, so the row is left out.
        if (!readAmount(grid.cell(kAveCost, row), &aveCost) || aveCost <= 0) {
            leaveOut(figure, grid, row, "no cost");
            continue;
        }
        if (!readAmount(grid.cell(kQuantity, row), &quantity)) {
            leaveOut(figure, grid, row, "quantity not a number");
            continue;
        }
        if (!readAmount(grid.cell(kExtAmt, row), &amount)) {
            leaveOut(figure, grid, row, "no amount");
            continue;
        }
        // Only the cost is passed through inBase; with quantity 10 and average cost 80 the cost is
        // 800, and an amount of 1000 gives a gain of 200, or 25 %.
        long double rowCost = static_cast<long double>(quantity) * aveCost;
        if (!inBase(figure, grid, row, money, &rowCost))
            continue;
        value += amount;
        cost += rowCost;
        figure.counted = true;
    }
    // The gain is value minus cost, and the percent is taken against the cost.
    finish(figure, value - cost, cost);
    return figure;
}

QString dayChangeText(const Figure &figure)
{
    return figureText("Today", figure);
}

QString gainText(const Figure &figure)
{
    return figureText("Gain", figure);
}

QString leftOutText(const Figure &figure)
{
    if (figure.leftOut.isEmpty())
        return QString();
    return QStringLiteral("Left out: ") + GridText::nameSome(figure.leftOut, kMostNamed, QStringLiteral(", "));
}

double listTotal(const GridModel &grid)
{
    long double total = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        double amount = 0;
        // Only rows that Valuation::inBase accepts and whose amount reads as a number are added.
        if (Valuation::inBase(grid, row) && readAmount(grid.cell(kExtAmt, row), &amount))
            total += amount;
    }
    return double(total);
}

AllLists allLists(const QList<SavedList> &saved, const QString &shownName, double shownTotal)
{
    AllLists all;
    long double total = shownTotal;
    for (const SavedList &list : saved) {
        // The saved copy of the shown list is skipped, because its current total already stands in
        // shownTotal; an empty name skips none.
        if (!shownName.isEmpty() && list.name == shownName)
            continue;
        total += list.total;
        ++all.others;
    }
    all.total = double(total);
    return all;
}

QString allListsText(const AllLists &all)
{
    return QStringLiteral("All lists: ") + GridText::format2n(all.total);
}

QString allListsToolTip(const AllLists &all)
{
    // With no other list the total is the shown list's alone.
    if (all.others == 0)
        return QStringLiteral("All lists together: only the shown list, as it stands.");
    // One other list is spelled out in words, and more are given as a number.
    return QStringLiteral("All lists together: the shown list as it stands, the other %1 as last saved.")
        .arg(all.others == 1 ? QStringLiteral("one") : QString::number(all.others));
}

} // namespace ListFigures
