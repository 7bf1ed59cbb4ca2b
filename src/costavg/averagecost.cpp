#include "costavg/averagecost.h"

#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"

#include <cmath>

namespace CostAverage {

namespace {

// Shares left below this are rounding dust of decimal quantities, not a holding.
constexpr double kNoShares = 1e-9;

double roundQuantity(double value)
{
    const double rounded = std::round(value * 1e6) / 1e6;
    return std::isfinite(rounded) ? rounded + 0.0 : value; // + 0.0: no negative zero
}

double plainNumber(const QString &text)
{
    return GridText::StrToFloat(text);
}

double number(const QString &text)
{
    return GridText::StrToFloat(GridText::StripCommas(text));
}

QString twoDigitYearFormat(const QString &fourDigit)
{
    QString f = fourDigit;
    f.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return f;
}

void calculateRow(GridModel &rows, int row)
{
    const QString price = rows.cell(kPrice, row);
    QString quantity = rows.cell(kQuantity, row);
    if (quantity.isEmpty()) {
        quantity = QStringLiteral("0");
    } else if (GridText::compareOrdinal(price, QStringLiteral("999999999")) > 0
               || GridText::compareOrdinal(price, QStringLiteral("0")) < 0) {
        // Not a price a person would type: a leading letter, blank, sign or point.
        quantity = QStringLiteral("0");
    }
    if (rows.cell(kType, row) == kSell && !quantity.startsWith(QLatin1Char('-')))
        quantity.prepend(QLatin1Char('-'));
    rows.setCell(kQuantity, row, quantity);
    rows.setCell(kExtension, row, GridText::format2n(plainNumber(quantity) * plainNumber(price)));
}

template <typename Entry>
void exchangeSort(QList<Entry> &entries)
{
    for (qsizetype k = entries.size() - 1; k >= 0; --k)
        for (qsizetype i = k; i >= 0; --i)
            if (entries[k].dateKey < entries[i].dateKey)
                std::swap(entries[k], entries[i]);
}

} // namespace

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

int DateKey(const QString &text, const QLocale &locale)
{
    const std::optional<QDate> d = parseDate(text, locale);
    if (!d)
        throw AppError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d->year() * 10000 + d->month() * 100 + d->day();
}

void CalculateRows(GridModel &rows)
{
    for (int row = 1; row < rows.rowCount(); ++row)
        calculateRow(rows, row);
}

void SortLotsByDate(QList<Lot> &lots, QList<Sale> &sales)
{
    exchangeSort(lots);
    exchangeSort(sales);
}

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
        while (left < 0 && current + 1 < lots.size()) {
            ++current;
            left += lots[current].quantity;
        }
        if (left == 0 && current + 1 < lots.size()) {
            ++current;
            left = lots[current].quantity;
            touched = false;
        }
    }
    double shares = left;
    double cost = touched ? left * lots[current].price : lots[current].extension;
    for (qsizetype j = current + 1; j < lots.size(); ++j) {
        shares += lots[j].quantity;
        cost += lots[j].extension;
    }
    if (!(shares > kNoShares))
        return std::nullopt;
    return cost / shares;
}

std::optional<Result> CloseComputation(GridModel &rows, const QLocale &locale)
{
    Result result;
    double purchaseCost = 0;
    QList<Lot> lots;
    QList<Sale> sales;
    for (int row = 1; row < rows.rowCount(); ++row) {
        for (int col : {kQuantity, kPrice}) {
            QString t = rows.cell(col, row);
            if (t.isEmpty())
                t = QStringLiteral("0.00");
            if (!t.contains(QLatin1Char('.')))
                t += QStringLiteral(".00");
            rows.setCell(col, row, t);
        }
        if (rows.cell(kExtension, row).isEmpty())
            CalculateRows(rows);
        const QString quantity = rows.cell(kQuantity, row);
        const QString extension = rows.cell(kExtension, row);
        result.netQuantity += number(quantity);
        if (rows.cell(kType, row) == kPurchase) {
            result.purchasedQuantity += number(quantity);
            purchaseCost += number(extension);
            Lot lot;
            lot.dateKey = DateKey(rows.cell(kDate, row), locale);
            lot.quantity = number(quantity);
            lot.price = number(rows.cell(kPrice, row));
            lot.extension = number(extension);
            lot.row = row;
            lots << lot;
        } else {
            Sale sale;
            sale.dateKey = DateKey(rows.cell(kDate, row), locale);
            sale.quantity = number(quantity);
            sale.extension = number(extension);
            sale.row = row;
            sales << sale;
        }
    }
    // Sums of decimal quantities leave dust (0.1 + 0.2 - 0.3); no one holds a millionth share.
    result.netQuantity = roundQuantity(result.netQuantity);
    result.purchasedQuantity = roundQuantity(result.purchasedQuantity);
    if (result.purchasedQuantity == 0)
        return std::nullopt;
    if (sales.isEmpty())
        result.averageCost = purchaseCost / result.purchasedQuantity;
    else
        result.averageCost = FifoAverageCost(lots, sales);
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

QString formatGeneral(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace CostAverage
