// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/averagecost.h"

#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"

#include <QRegularExpression>
#include <cmath>

namespace CostAverage {

namespace {

// Shares left below this are rounding dust of decimal quantities, not a holding.
constexpr double kNoShares = 1e-9;

// Rounds to six decimals, so a sum like 0.30000000000000004 becomes 0.3; if `value * 1e6`
// overflows to infinity, `value` is returned unrounded.
double roundQuantity(double value)
{
    const double rounded = std::round(value * 1e6) / 1e6;
    return std::isfinite(rounded) ? rounded + 0.0 : value; // + 0.0: no negative zero
}

// `number` and `dateKey` index this by column, so each name's position must match the column it
// stands for in error messages.
const char *const kColumnNames[5] = {"Trans. Type", "Date", "Quantity", "Price", "Extension"};

// An amount as people type it: "1400.00" or with thousands separators, "1,400.00". A comma
// anywhere else ("1,5") is no thousands separator and the text is refused, not misread.
bool groupedCorrectly(const QString &text)
{
    // Text without a comma goes straight on to `StrToFloat`. With one, the whole text must be
    // grouped in threes: "1,400.00" and "12,345,678" pass, while "1,5" and "12,34,567" are
    // refused.
    const qsizetype firstComma = text.indexOf(QLatin1Char(','));
    if (firstComma < 0)
        return true;
    static const QRegularExpression grouped(QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\s*$"));
    return grouped.match(text).hasMatch();
}

// The number of a cell; an error names the row and the column it stands in.
double number(const QString &text, int row, int col)
{
    // The grouping check throws inside the `try`, so its message also gets the prefix, e.g. "Row
    // 3, Quantity: …".
    try {
        if (!groupedCorrectly(text))
            throw AppError(GridText::invalidFloatMessage(text));
        return GridText::StrToFloat(GridText::StripCommas(text));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Row %1, %2: %3").arg(row).arg(QLatin1String(kColumnNames[col]), e.message()));
    }
}

int dateKey(const QString &text, int row, const QLocale &locale)
{
    try {
        return DateKey(text, locale);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Row %1, %2: %3").arg(row).arg(QLatin1String(kColumnNames[kDate]), e.message()));
    }
}

// The texts of data rows 1.. ; computations work on these and write them back only once
// every row has been read.
using Texts = QList<QStringList>;

// Row 0 of the grid is not read, so index `i` here is grid row `i + 1`; `writeBack` and
// `calculate` rely on that offset.
Texts textsOf(const GridModel &rows)
{
    Texts out;
    for (int row = 1; row < rows.rowCount(); ++row)
        out << rows.rowTexts(row);
    return out;
}

// Only quantity, price and extension are written back; type and date cells are left as they were.
// `value(col)` gives an empty text for a short row.
void writeBack(GridModel &rows, const Texts &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        for (int col : {kQuantity, kPrice, kExtension})
            rows.setCell(col, i + 1, texts[i].value(col));
}

QString twoDigitYearFormat(const QString &fourDigit)
{
    QString f = fourDigit;
    f.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return f;
}

// Recomputes one row's extension from its texts and makes a sell's quantity text negative.
void calculateRow(QStringList &texts, int row)
{
    const QString price = texts[kPrice];
    QString quantity = texts[kQuantity];
    if (quantity.isEmpty()) {
        quantity = QStringLiteral("0");
    } else if (GridText::compareOrdinal(price, QStringLiteral("999999999")) > 0
               || GridText::compareOrdinal(price, QStringLiteral("0")) < 0) {
        // Not a price a person would type: a leading letter, blank, sign or point.
        quantity = QStringLiteral("0");
    }
    // Read as typed, so a message shows the text the user sees.
    double shares = number(quantity, row, kQuantity);
    // The sign goes into the text too, so the grid shows it. Sell "10" at "5.00" becomes "-10"
    // with extension -50.00; a quantity already typed as "-10" is not negated twice.
    if (texts[kType] == kSell && !quantity.startsWith(QLatin1Char('-'))) {
        quantity.prepend(QLatin1Char('-'));
        shares = -shares;
    }
    const double extension = shares * number(price, row, kPrice);
    texts[kQuantity] = quantity;
    texts[kExtension] = GridText::format2n(extension);
}

void calculate(Texts &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        calculateRow(texts[i], i + 1);
}

// Sorts by ascending `dateKey`. Each pass over `k` leaves the largest key of entries 0..k at `k`,
// and equal keys are never swapped because the test is strict.
template <typename Entry>
void exchangeSort(QList<Entry> &entries)
{
    for (qsizetype k = entries.size() - 1; k >= 0; --k)
        for (qsizetype i = k; i >= 0; --i)
            if (entries[k].dateKey < entries[i].dateKey)
                std::swap(entries[k], entries[i]);
}

} // namespace

// The locale's short format with the year forced to four digits: "M/d/yy" becomes "M/d/yyyy", and
// a format that already has "yyyy" is kept.
QString dateFormat(const QLocale &locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString formatDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, dateFormat(locale));
}

// Tries the two-digit-year form first, then the four-digit form, then ISO "yyyy-MM-dd". A
// four-digit year fails the "yy" parse and falls through, and blank text gives nullopt.
std::optional<QDate> parseDate(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString four = dateFormat(locale);
    QDate d = locale.toDate(t, twoDigitYearFormat(four));
    if (d.isValid()) {
        // Two-digit years as the desktop reads them: 50..99 are 1950..1999, the rest 20xx.
        const int yy = d.year() % 100;
        d = QDate(yy >= 50 ? 1900 + yy : 2000 + yy, d.month(), d.day());
        // If the rebuilt date is not a real day, the parse falls through to the four-digit and ISO
        // forms.
        if (d.isValid())
            return d;
    }
    d = locale.toDate(t, four);
    if (d.isValid())
        return d;
    d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    return std::nullopt;
}

// The key packs year, month and day into one int, so comparing keys orders dates; text no format
// accepts throws with the text quoted.
int DateKey(const QString &text, const QLocale &locale)
{
    const std::optional<QDate> d = parseDate(text, locale);
    if (!d)
        throw AppError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d->year() * 10000 + d->month() * 100 + d->day();
}

// Every row is computed before any is written, so a bad number throws and leaves the grid
// unchanged.
void CalculateRows(GridModel &rows)
{
    Texts texts = textsOf(rows);
    calculate(texts);
    writeBack(rows, texts);
}

// Reads nothing back; it only throws, with the row prefixed, at the first date that does not
// parse.
void checkDates(const GridModel &rows, const QLocale &locale)
{
    for (int row = 1; row < rows.rowCount(); ++row)
        dateKey(rows.cell(kDate, row), row, locale);
}

void SortLotsByDate(QList<Lot> &lots, QList<Sale> &sales)
{
    exchangeSort(lots);
    exchangeSort(sales);
}

// Sales, whose quantities are negative, eat lots front to back in date order; `left` is what
// remains of lot `current`. With lots 10 at 5.00 and 10 at 6.00 and a sale of -15, `left` goes to
// -5, moves to the second lot and ends at 5, so the result is 5 × 6 / 5 = 6.00.
std::optional<double> FifoAverageCost(QList<Lot> lots, QList<Sale> sales)
{
    if (lots.isEmpty())
        return std::nullopt;
    SortLotsByDate(lots, sales);
    qsizetype current = 0;
    double left = lots[0].quantity;
    bool touched = false; // a lot no sale reached counts at what it cost
    for (const Sale &sale : std::as_const(sales)) {
        left += sale.quantity;
        touched = true;
        // On the last lot `left` may stay negative; the shares sum then ends at or below zero and
        // gives nullopt.
        while (left < 0 && current + 1 < lots.size()) {
            ++current;
            left += lots[current].quantity;
        }
        // A lot sold exactly to zero is passed over, so the next lot starts untouched and counts
        // at its full extension.
        if (left == 0 && current + 1 < lots.size()) {
            ++current;
            left = lots[current].quantity;
            touched = false;
        }
    }
    double shares = left;
    // A partly sold lot counts what is left of it at its price; an untouched lot counts its
    // recorded extension.
    double cost = touched ? left * lots[current].price : lots[current].extension;
    for (qsizetype j = current + 1; j < lots.size(); ++j) {
        shares += lots[j].quantity;
        cost += lots[j].extension;
    }
    // Written as a negation so that a NaN sum also gives nullopt.
    if (!(shares > kNoShares))
        return std::nullopt;
    return cost / shares;
}

namespace {

// The sale, in date order, from which on more shares are sold than were ever purchased.
std::optional<Oversold> firstSaleBeyondPurchases(QList<Lot> lots, QList<Sale> sales, double purchased)
{
    // `sold` grows because sale quantities are negative. With 10 purchased and sales of -6 and -5,
    // `sold` reaches 11 on the second sale, which is returned with 11 and 10.
    SortLotsByDate(lots, sales);
    double sold = 0;
    for (const Sale &sale : std::as_const(sales)) {
        sold = roundQuantity(sold - sale.quantity);
        if (sold > purchased)
            return Oversold{sale.row, sold, purchased};
    }
    return std::nullopt;
}

} // namespace

// Blank quantity or price texts become "0.00", and a number without a point gets ".00", so "12"
// becomes "12.00".
std::optional<Result> CloseComputation(GridModel &rows, const QLocale &locale)
{
    Result result;
    double purchaseCost = 0;
    QList<Lot> lots;
    QList<Sale> sales;
    Texts texts = textsOf(rows);
    for (int i = 0; i < texts.size(); ++i) {
        const int row = i + 1;
        for (int col : {kQuantity, kPrice}) {
            QString &t = texts[i][col];
            if (t.isEmpty())
                t = QStringLiteral("0.00");
            if (!t.contains(QLatin1Char('.')))
                t += QStringLiteral(".00");
        }
        // Recalculates the texts of every row, not only this one.
        if (texts[i][kExtension].isEmpty())
            calculate(texts);
        const QStringList &r = texts[i];
        const double quantity = number(r[kQuantity], row, kQuantity);
        const double extension = number(r[kExtension], row, kExtension);
        result.netQuantity += quantity;
        // Any type other than a purchase is treated as a sale.
        if (r[kType] == kPurchase) {
            result.purchasedQuantity += quantity;
            purchaseCost += extension;
            Lot lot;
            lot.dateKey = dateKey(r[kDate], row, locale);
            lot.quantity = quantity;
            lot.price = number(r[kPrice], row, kPrice);
            lot.extension = extension;
            lot.row = row;
            lots << lot;
        } else {
            Sale sale;
            sale.dateKey = dateKey(r[kDate], row, locale);
            sale.quantity = quantity;
            sale.extension = extension;
            sale.row = row;
            sales << sale;
        }
    }
    // Every row was read: only now do the rows take their normalised texts.
    writeBack(rows, texts);
    // Sums of decimal quantities leave dust (0.1 + 0.2 - 0.3); no one holds a millionth share.
    result.netQuantity = roundQuantity(result.netQuantity);
    result.purchasedQuantity = roundQuantity(result.purchasedQuantity);
    // With no purchases the result is nullopt, even if there are sales; the normalised texts have
    // already been written back.
    if (result.purchasedQuantity == 0)
        return std::nullopt;
    // Without sales the average is total cost over total shares; with sales it is FIFO over the
    // shares still held.
    if (sales.isEmpty())
        result.averageCost = purchaseCost / result.purchasedQuantity;
    else
        result.averageCost = FifoAverageCost(lots, sales);
    if (result.netQuantity < 0)
        result.oversold = firstSaleBeyondPurchases(lots, sales, result.purchasedQuantity);
    return result;
}

QString formatQuantity(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString digits = QString::number(std::fabs(value), 'f', 3);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QStringLiteral("0");
    const int point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString decimals = point < 0 ? QString() : digits.mid(point);
    if (whole == QLatin1String("0"))
        whole.clear();
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (value < 0 ? QStringLiteral("-") : QString()) + whole + decimals;
}

// Uses 15 significant digits in 'g' form, which may switch to an exponent; zero, negative zero and
// non-finite values give "0".
QString formatGeneral(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace CostAverage
