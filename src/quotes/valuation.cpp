// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/valuation.h"

#include "app/globals.h"
#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "quotes/currency.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Valuation {

Colors::Colors(const TGlobals &g)
    : gain(g.GainColor), gainTo(g.GainColorTo), gainText(g.GainTextColor), loss(g.LossColor), lossTo(g.LossColorTo),
      lossText(g.LossTextColor), plain(g.GridColor), plainText(g.GridTextColor)
{
}

namespace {

using namespace GridText;

const char *const kColumnNames[] = {"Symbol",    "Stock Name", "Ave. Cost",  "Quantity", "Price",
                                    "Ext. Amt.", "Old Amt.",   "Difference", "Percent"};

// "<symbol>: <heading>", so a message about a size says which row it stopped at.
QString cellName(const GridModel &grid, int col, int row)
{
    QString symbol = grid.cell(kSymbol, row).trimmed();
    if (symbol.isEmpty())
        symbol = QStringLiteral("Row %1").arg(row);
    QString heading = grid.cell(col, 0).trimmed();
    if (heading.isEmpty() && col >= 0 && col < int(std::size(kColumnNames)))
        heading = QLatin1String(kColumnNames[col]);
    return symbol + QStringLiteral(": ") + heading;
}

// Amounts are used exactly as the cell shows them, so every one is read back from its text.
long double amountAt(const GridModel &grid, int col, int row)
{
    const QString text = grid.cell(col, row);
    const QString stripped = GridText::StripCommas(text);
    double value = 0;
    switch (GridText::readNumber(stripped, &value)) {
    case NumberText::Valid:
        return value;
    case NumberText::TooLarge:
        throw AppError(cellName(grid, col, row) + QStringLiteral(" '") + text + QStringLiteral("' is too large"));
    case NumberText::NotANumber:
        break;
    }
    throw AppError(GridText::invalidFloatMessage(stripped));
}

// A result too large to show stops the operation like an amount that cannot be read:
// "0.00" or a wrapped value in its place would be a plainly wrong amount.
void writeAmount(GridModel &grid, int col, int row, long double value)
{
    if (!GridText::isShowable(value))
        throw AppError(cellName(grid, col, row) + QStringLiteral(" is too large"));
    grid.setCell(col, row, GridText::format2n(double(value)));
}

// The bounds are text bounds on purpose: a leading sign, blank or letter puts a text
// outside them whatever number it might spell.
bool outsideTextRange(const QString &text)
{
    return GridText::compareOrdinal(text, QStringLiteral("999999999")) > 0
           || GridText::compareOrdinal(text, QStringLiteral("0")) < 0;
}

// Ext. Amt. for `amount` in the row's own currency: in the base, with the rate in its note,
// when money says the row is in another currency; as it stands otherwise.
void writeExtAmt(GridModel &grid, int row, long double amount, const Money *money)
{
    if (money && GridText::isShowable(amount)) {
        const Conversion::Amount a =
            Conversion::convert(double(amount), money->currencyOf(grid.cell(kSymbol, row)), money->base, money->rates);
        if (a.converted || a.missing) {
            writeAmount(grid, kExtAmt, row, a.value);
            grid.setCellHint(kExtAmt, row, a.note);
            // Marked: not in the base, so no part of a total, a chart or a report.
            if (grid.cellData(kExtAmt, row).marked != a.missing)
                grid.setCellMark(kExtAmt, row, a.missing);
            return;
        }
        if (!grid.cellData(kExtAmt, row).hint.isEmpty())
            grid.setCellHint(kExtAmt, row, QString()); // converted before, in its own currency now
        if (grid.cellData(kExtAmt, row).marked)
            grid.setCellMark(kExtAmt, row, false);
    }
    writeAmount(grid, kExtAmt, row, amount);
}

} // namespace

QString Money::currencyOf(const QString &symbol) const
{
    return currencies.value(GridText::foldSymbol(symbol));
}

void Money::setCurrency(const QString &symbol, const QString &currency)
{
    if (currency.isEmpty())
        currencies.remove(GridText::foldSymbol(symbol));
    else
        currencies.insert(GridText::foldSymbol(symbol), currency);
}

QStringList Money::heldIn(const GridModel &grid) const
{
    QStringList held;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString currency = Currency::mainUnit(currencyOf(grid.cell(kSymbol, row)));
        if (!currency.isEmpty() && !held.contains(currency))
            held << currency;
    }
    held.sort();
    return held;
}

void colorGainLoss(GridModel &grid, int col, int row, double difference, const Colors &colors)
{
    if (difference < 0)
        grid.setCellColors(col, row, colors.loss, colors.lossTo, colors.lossText);
    else
        grid.setCellColors(col, row, colors.gain, colors.gainTo, colors.gainText);
}

void valueRowAfterQuote(GridModel &grid, int row, const Colors &colors, const Money *money)
{
    const QString quantity = grid.cell(kQuantity, row);
    if (outsideTextRange(grid.cell(kExtAmt, row)))
        grid.setCell(kExtAmt, row, QStringLiteral("0"));

    if (!quantity.isEmpty()) {
        const long double price = amountAt(grid, kPrice, row);
        writeExtAmt(grid, row, price * amountAt(grid, kQuantity, row), money);
    }

    const long double ext = amountAt(grid, kExtAmt, row);
    const long double old = amountAt(grid, kOldAmt, row);
    const long double difference = ext - old;
    writeAmount(grid, kDifference, row, difference);
    colorGainLoss(grid, kDifference, row, double(difference), colors);
    // A Percent beside a new Difference must be of the same moment.
    if (old != 0) {
        writeAmount(grid, kPercent, row, -(100 - ext / old * 100));
        colorGainLoss(grid, kPercent, row, double(difference), colors);
    }
}

void followQuantityAndPrice(GridModel &grid, int row, const Colors &colors, const Money *money)
{
    double quantity = 0, price = 0, old = 0;
    const auto reads = [&grid, row](int col, double *value) {
        const QString text = grid.cell(col, row);
        return !text.trimmed().isEmpty()
               && GridText::readNumber(GridText::StripCommas(text), value) == NumberText::Valid;
    };
    if (!reads(kQuantity, &quantity) || !reads(kPrice, &price))
        return;
    const long double ext = static_cast<long double>(price) * quantity;
    if (!GridText::isShowable(ext))
        return;
    writeExtAmt(grid, row, ext, money);
    if (!reads(kOldAmt, &old))
        return;
    const long double shown = amountAt(grid, kExtAmt, row); // as the cell shows it
    const long double difference = shown - old;
    grid.setCell(kDifference, row, GridText::format2n(double(difference)));
    colorGainLoss(grid, kDifference, row, double(difference), colors);
    if (old != 0 && GridText::isShowable(-(100 - shown / old * 100))) {
        grid.setCell(kPercent, row, GridText::format2n(double(-(100 - shown / old * 100))));
        colorGainLoss(grid, kPercent, row, double(difference), colors);
    }
}

void convertRows(GridModel &grid, const Colors &colors, const Money &money)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString currency = money.currencyOf(grid.cell(kSymbol, row));
        if (!currency.isEmpty() && currency != money.base)
            followQuantityAndPrice(grid, row, colors, &money);
    }
}

void convertAllKnownRows(GridModel &grid, const Colors &colors, const Money &money)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!money.currencyOf(grid.cell(kSymbol, row)).isEmpty())
            followQuantityAndPrice(grid, row, colors, &money);
}

void convertOldAmounts(GridModel &grid, const QString &from, const Money &money)
{
    if (from.isEmpty() || money.base.isEmpty() || from == money.base)
        return;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (money.currencyOf(grid.cell(kSymbol, row)).isEmpty())
            continue;
        const QString text = grid.cell(kOldAmt, row);
        double old = 0;
        if (text.trimmed().isEmpty() || GridText::readNumber(GridText::StripCommas(text), &old) != NumberText::Valid)
            continue;
        const Conversion::Amount a = Conversion::convert(old, from, money.base, money.rates);
        if (a.converted)
            grid.setCell(kOldAmt, row, GridText::format2n(a.value));
    }
}

QString describeFault(const GridModel &grid, int row, const QString &message)
{
    static const struct {
        int col;
        const char *name;
    } cells[] = {{kQuantity, "Quantity"},
                 {kPrice, "Price"},
                 {kExtAmt, "Ext. Amt."},
                 {kOldAmt, "Old Amt."},
                 {kAveCost, "Ave. Cost"}};
    QString symbol = grid.cell(kSymbol, row).trimmed();
    if (symbol.isEmpty())
        symbol = QStringLiteral("Row %1").arg(row);
    if (message.startsWith(symbol + QStringLiteral(": ")))
        return message; // already names its row
    for (const auto &c : cells) {
        const QString text = grid.cell(c.col, row);
        if (text.trimmed().isEmpty())
            continue;
        double value = 0;
        switch (GridText::readNumber(GridText::StripCommas(text), &value)) {
        case NumberText::Valid:
            break;
        case NumberText::TooLarge:
            return QStringLiteral("%1: %2 '%3' is too large").arg(symbol, QLatin1String(c.name), text);
        case NumberText::NotANumber:
            return QStringLiteral("%1: %2 '%3' is not a number").arg(symbol, QLatin1String(c.name), text);
        }
    }
    return symbol + QStringLiteral(": ") + message;
}

bool inBase(const GridModel &grid, int row)
{
    return !grid.cellData(kExtAmt, row).marked;
}

QString convertedInto(const GridModel &grid, const QString &base)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.cellData(kExtAmt, row).hint.isEmpty())
            return base;
    return QString();
}

bool isEmptyRow(const GridModel &grid, int row)
{
    for (int col = 0; col < 7; ++col)
        if (!grid.cell(col, row).trimmed().isEmpty())
            return false;
    return true;
}

void RecalculateRows(GridModel &grid, const Colors &colors, double &referenceTotal)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        const long double ext = amountAt(grid, kExtAmt, row);
        const long double old = amountAt(grid, kOldAmt, row);
        const long double difference = ext - old;
        writeAmount(grid, kDifference, row, difference);
        // The Difference above stays written: the row shows how far it got.
        if (old == 0)
            throw AppError(QStringLiteral("Floating point division by zero"));
        writeAmount(grid, kPercent, row, -(100 - ext / old * 100));
        referenceTotal += double(old);
        colorGainLoss(grid, kDifference, row, double(difference), colors);
        colorGainLoss(grid, kPercent, row, double(difference), colors);
    }
}

Totals ShowTotals(const GridModel &grid, double referenceTotal, const Money *money)
{
    Totals totals;
    QList<Conversion::Holding> holdings;
    bool foreign = false; // some holding is in another currency than the base
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString text = grid.cell(kExtAmt, row);
        if (text.isEmpty() || text == QLatin1String("0"))
            continue;
        // A text that is no amount is no part of the total; its row is named where it
        // was read or computed.
        double value = 0;
        if (GridText::readNumber(GridText::StripCommas(text), &value) != NumberText::Valid)
            continue;
        totals.total += value;
        if (!money)
            continue;
        const QString symbol = grid.cell(kSymbol, row).trimmed();
        const QString currency = money->currencyOf(symbol);
        const Conversion::Amount a = Conversion::convert(value, currency, money->base, money->rates);
        foreign = foreign || a.converted || a.missing;
        // A converted Ext. Amt. is in the base already; one without a rate is in its own.
        const QString in = a.missing ? currency : money->base.isEmpty() ? currency : money->base;
        holdings << Conversion::Holding{symbol.isEmpty() ? QStringLiteral("Row %1").arg(row) : symbol, value, in};
    }
    if (money) {
        totals.sum = Conversion::total(holdings, money->base, money->rates);
        totals.sum.named = totals.sum.named || foreign;
        if (foreign || totals.sum.needsBase()) {
            totals.total = totals.sum.amount;
            const double change = totals.total - referenceTotal;
            if (!GridText::isShowable(totals.total))
                throw AppError(QStringLiteral("The list total is too large"));
            totals.label1 = Conversion::totalsText(totals.sum);
            // Several sums are no one amount to compare.
            totals.label2 =
                totals.sum.needsBase() || !GridText::isShowable(change) ? QString() : GridText::format2n(change);
            totals.leftOut = Conversion::leftOutText(totals.sum);
            return totals;
        }
    }
    const double change = totals.total - referenceTotal;
    if (!GridText::isShowable(totals.total))
        throw AppError(QStringLiteral("The list total is too large"));
    if (!GridText::isShowable(change))
        throw AppError(QStringLiteral("The change of the list total is too large"));
    totals.label1 = QStringLiteral(" Total: ") + GridText::format2n(totals.total);
    totals.label2 = GridText::format2n(change);
    return totals;
}

namespace {

enum class Mode { LastSave, Cost };

double cents(long double value)
{
    return double(std::roundl(value * 100) / 100);
}

// The holding's lots from money, when the row holds what they add up to: the ledger's shares,
// at the ledger's average cost as the grid shows it (three decimals). A row edited by hand
// since is no longer what the lots paid for.
const CostInBase *ledgerCost(const Money &money, const QString &symbol, long double quantity, long double aveCost)
{
    const auto it = money.costsInBase.constFind(GridText::foldSymbol(symbol));
    if (it == money.costsInBase.constEnd() || it->lotsOfTheirDay == 0 || !(it->shares > 0))
        return nullptr;
    const long double shares = it->shares;
    if (std::fabs(quantity - shares) > 1e-6L * std::max<long double>(1, shares))
        return nullptr;
    if (std::fabs(aveCost - it->cost / shares) > 0.0005L + 1e-9L * std::fabs(aveCost))
        return nullptr;
    return &*it;
}

// "Costs in other currencies converted at the rate of each purchase day (ECB); VOD.L partly
// at today's rate: 1 GBP = 1.2941 USD, ECB 2026-12-11".
QString purchaseDayNote(const QString &source, const QStringList &partly, const QStringList &wholly,
                        const QStringList &todaysRates)
{
    QString note = QStringLiteral("Costs in other currencies converted at the rate of each purchase day");
    if (!source.isEmpty())
        note += QStringLiteral(" (%1)").arg(source);
    QStringList atToday;
    if (!partly.isEmpty())
        atToday << GridText::nameSome(partly, 10, QStringLiteral(", ")) + QStringLiteral(" partly");
    if (!wholly.isEmpty())
        atToday << GridText::nameSome(wholly, 10, QStringLiteral(", "));
    if (atToday.isEmpty())
        return note;
    note += QStringLiteral("; ") + atToday.join(QStringLiteral("; ")) + QStringLiteral(" at today's rate");
    if (!todaysRates.isEmpty())
        note += QStringLiteral(": ") + todaysRates.join(QStringLiteral("; "));
    return note;
}

Recalculation recalculate(GridModel &grid, const Colors &colors, double &referenceTotal, Mode mode,
                          const QHash<QString, QString> &savedAmounts, const Money *money)
{
    Recalculation result;
    QStringList rateNotes; // the rates cost amounts were converted at, each once

    bool byDay = false; // some cost converted at the rates of its purchase days
    QString daySource;
    QStringList partlyToday, whollyToday; // holdings with costs at today's rate beside those
    referenceTotal = 0;
    long double total = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (isEmptyRow(grid, row))
            continue;
        const QVector<GridModel::Cell> before = grid.rowCells(row);
        try {
            const bool hasQuantity = !grid.cell(kQuantity, row).isEmpty();
            const bool hasPrice = !grid.cell(kPrice, row).isEmpty();
            if (mode == Mode::LastSave) {
                if (hasQuantity && hasPrice)
                    writeExtAmt(grid, row, amountAt(grid, kQuantity, row) * amountAt(grid, kPrice, row), money);
                const auto saved = savedAmounts.constFind(GridText::foldSymbol(grid.cell(kSymbol, row)));
                if (saved == savedAmounts.constEnd()) {
                    // Added since the last save: an amount of another kind (a cost, or
                    // nothing) would make the change a false one.
                    for (int col : {kOldAmt, kDifference, kPercent}) {
                        grid.setCell(col, row, QString());
                        grid.setCellColors(col, row, colors.plain, colors.plain, colors.plainText);
                    }
                    double value = 0;
                    if (GridText::tryStrToFloat(GridText::StripCommas(grid.cell(kExtAmt, row)), &value)) {
                        total += value;
                        referenceTotal += value;
                    }
                    QString symbol = grid.cell(kSymbol, row).trimmed();
                    result.notCompared << (symbol.isEmpty() ? QStringLiteral("Row %1").arg(row) : symbol);
                    continue;
                }
                grid.setCell(kOldAmt, row, *saved);
            } else if (hasQuantity && hasPrice && !grid.cell(kAveCost, row).isEmpty()) {
                const long double quantity = amountAt(grid, kQuantity, row);
                const long double aveCost = amountAt(grid, kAveCost, row);
                const long double cost = aveCost * quantity;
                const QString symbol = grid.cell(kSymbol, row);
                const Conversion::Amount a =
                    money && GridText::isShowable(cost)
                        ? Conversion::convert(double(cost), money->currencyOf(symbol), money->base, money->rates)
                        : Conversion::Amount{};
                const CostInBase *lots = a.converted ? ledgerCost(*money, symbol, quantity, aveCost) : nullptr;
                // A cost paid in another currency counts at the rates of its purchase days
                // where the lots are known, else at today's rate, as the note says.
                writeAmount(grid, kOldAmt, row,
                            lots          ? static_cast<long double>(cents(lots->amount))
                            : a.converted ? static_cast<long double>(a.value)
                                          : cost);
                writeExtAmt(grid, row, amountAt(grid, kPrice, row) * quantity, money);
                if (lots) {
                    byDay = true;
                    daySource = lots->source;
                    if (lots->lotsAtToday > 0)
                        partlyToday << symbol.trimmed();
                } else if (a.converted) {
                    whollyToday << symbol.trimmed();
                }
                if (a.converted && (!lots || lots->lotsAtToday > 0) && !rateNotes.contains(a.note))
                    rateNotes << a.note;
            }
            if (grid.cell(kExtAmt, row).trimmed().isEmpty())
                throw AppError(QStringLiteral("Ext. Amt. is empty"));
            if (grid.cell(kOldAmt, row).trimmed().isEmpty())
                throw AppError(QStringLiteral("Old Amt. is empty"));
            const long double ext = amountAt(grid, kExtAmt, row);
            const long double old = amountAt(grid, kOldAmt, row);
            if (old == 0)
                throw AppError(QStringLiteral("Old Amt. is 0, no difference in percent"));
            const long double difference = ext - old;
            writeAmount(grid, kDifference, row, difference);
            writeAmount(grid, kPercent, row, -(100 - ext / old * 100));
            colorGainLoss(grid, kDifference, row, double(difference), colors);
            colorGainLoss(grid, kPercent, row, double(difference), colors);
        } catch (const AppError &e) {
            grid.setRowCells(row, before);
            result.problems << describeFault(grid, row, e.message());
        }
        // The totals are those of what the columns hold now, computed or left.
        double value = 0;
        if (GridText::tryStrToFloat(GridText::StripCommas(grid.cell(kExtAmt, row)), &value))
            total += value;
        if (GridText::tryStrToFloat(GridText::StripCommas(grid.cell(kOldAmt, row)), &value))
            referenceTotal += value;
    }
    grid.setCell(kOldAmt, 0, mode == Mode::LastSave ? QStringLiteral("Old Amount") : QStringLiteral("Cost Amount"));
    if (money) {
        const QString note = byDay ? purchaseDayNote(daySource, partlyToday, whollyToday, rateNotes)
                             : rateNotes.isEmpty()
                                 ? QString()
                                 : QStringLiteral("Costs in other currencies converted at today's rates: ")
                                       + rateNotes.join(QStringLiteral("; "));
        if (note != grid.cellData(kOldAmt, 0).hint)
            grid.setCellHint(kOldAmt, 0, note);
    }
    result.totals.total = double(total);
    result.totals.label1 = QStringLiteral(" Total: ") + GridText::format2n(double(total));
    result.totals.label2 = GridText::format2n(double(total) - referenceTotal);
    if (money) {
        // The totals line names the base and what was left out, as after a retrieval.
        const Totals shown = ShowTotals(grid, referenceTotal, money);
        if (!shown.sum.currency.isEmpty() && (shown.sum.named || shown.sum.needsBase())) {
            result.totals.label1 = shown.label1;
            result.totals.leftOut = shown.leftOut;
            result.totals.sum = shown.sum;
        }
    }
    return result;
}

} // namespace

Recalculation oldAmountMode(GridModel &grid, const Colors &colors, double &referenceTotal,
                            const QHash<QString, QString> &savedAmounts, const Money *money)
{
    return recalculate(grid, colors, referenceTotal, Mode::LastSave, savedAmounts, money);
}

Recalculation costAmountMode(GridModel &grid, const Colors &colors, double &referenceTotal, const Money *money)
{
    return recalculate(grid, colors, referenceTotal, Mode::Cost, {}, money);
}

void RestoreOldAmounts(GridModel &grid, const QStringList &holdingNodeTexts)
{
    int row = 1;
    for (const QString &text : holdingNodeTexts) {
        if (row >= grid.rowCount())
            break; // beyond the rows they would lie hidden and surface in the next added row
        // 1-based position of the last '='; the amount starts two characters on, after "= ".
        const int p = GridText::LastCharPos(text, QLatin1Char('='));
        grid.setCell(kOldAmt, row, text.mid(p + 1));
        ++row;
    }
}

} // namespace Valuation
