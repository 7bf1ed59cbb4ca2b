// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/performance.h"

#include "costavg/averagecost.h"
#include "platform/apperror.h"
#include "platform/numbers.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <boost/math/tools/roots.hpp>
#include <cmath>

namespace Performance {

namespace {

// Shares left below this are rounding dust of decimal quantities, as in the average cost.
constexpr double kNoShares = 1e-9;

// Rounds to six decimals, so decimal quantities that sum to 2.9999999 read as 3. Adding 0.0 turns
// -0 into 0, and a value too large to scale by a million comes back unchanged.
double roundQuantity(double value)
{
    const double rounded = std::round(value * 1e6) / 1e6;
    return std::isfinite(rounded) ? rounded + 0.0 : value;
}

// Indexed by the CostAverage field indices of a five-field row, for use in error messages.
const char *const kFieldNames[5] = {"Trans. Type", "Date", "Quantity", "Price", "Extension"};

// Commas only as thousands separators, as the purchases window reads amounts.
bool groupedCorrectly(const QString &text)
{
    if (!text.contains(QLatin1Char(',')))
        return true;
    // Accepts one to three digits followed by groups of three, with an optional sign, decimal part
    // and surrounding blanks: "1,234.5" passes, while "12,34" and "1234,567" do not.
    static const QRegularExpression grouped(QStringLiteral("^\\s*[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\s*$"));
    return grouped.match(text).hasMatch();
}

// Any parse error is thrown again with the 1-based record number and the field's name in front.
double fieldNumber(const QString &text, int record, int field)
{
    try {
        if (!groupedCorrectly(text))
            throw AppError(GridText::invalidFloatMessage(text));
        return GridText::StrToFloat(GridText::StripCommas(text));
    } catch (const AppError &e) {
        throw AppError(
            QStringLiteral("Record %1, %2: %3").arg(record).arg(QLatin1String(kFieldNames[field]), e.message()));
    }
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString priceText(double price)
{
    // A price in whole cents (within 1e-9 of a cent) shows two decimals; any other price shows up
    // to 15 significant digits. For example, 1.5 gives "1.50" and 1.2345 stays "1.2345".
    const double cents = price * 100;
    if (std::fabs(cents - std::round(cents)) < 1e-9)
        return QString::number(price, 'f', 2);
    return QString::number(price, 'g', 15);
}

QString eventName(const HoldingEvents::Event &e)
{
    QString name = HoldingEvents::kindName(e.kind) + QStringLiteral(" on ")
                   + (e.date.isValid() ? isoDate(e.date) : QStringLiteral("no date"));
    if (e.kind == HoldingEvents::Kind::Split)
        name += QStringLiteral(" (%1 for %2)")
                    .arg(CostAverage::formatGeneral(e.ratioNew), CostAverage::formatGeneral(e.ratioOld));
    return name;
}

QString valueText(const QDate &day)
{
    return QStringLiteral("Value on %1").arg(isoDate(day));
}

int dateKeyOf(const QDate &d)
{
    // The key is year*10000 + month*100 + day, so keys compare as the dates do.
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Splits dated after `date` turn a share of that day into this many shares of today.
double splitFactor(const QList<HoldingEvents::Event> &splits, const QDate &date)
{
    // Only splits strictly after the day count. Two splits of ratio 2 after it give 4, and no
    // splits give 1.
    double factor = 1;
    for (const HoldingEvents::Event &s : splits)
        if (s.date > date)
            factor *= s.ratio();
    return factor;
}

// cost is what a sale's matched shares cost at their lots' prices.
struct Matched {
    double cost = 0;
    double unmatched = 0; // shares sold beyond every lot
};

struct Fifo {
    QList<Matched> sales; // by index into the sale list as sorted
    double shares = 0;    // left
    double cost = 0;      // of the shares left
    struct Part {
        qsizetype lot = 0; // index into the lots
        double shares = 0, cost = 0;
    };
    QList<Part> held; // the lots the shares left come from, oldest first
};

// The lots the sales use up, oldest first, by the very steps of the ledger's average cost
// (CostAverage::FifoAverageCost), so both always agree; each sale also gets the cost of
// the shares it took.
Fifo matchSales(const QList<CostAverage::Lot> &lots, const QList<CostAverage::Sale> &sales)
{
    // Sale quantities are negative (shares leaving). current is the lot being used up, and left is
    // its shares not yet sold. A sale subtracts from left and moves on through later lots while
    // left is below zero.
    Fifo out;
    out.sales.resize(sales.size());
    // With no lots, every sale is unmatched by its whole size, and no shares or cost remain.
    if (lots.isEmpty()) {
        for (qsizetype i = 0; i < sales.size(); ++i)
            out.sales[i].unmatched = std::max(0.0, -sales[i].quantity);
        return out;
    }
    const qsizetype n = lots.size();
    qsizetype current = 0;
    double left = lots[0].quantity;
    bool touched = false;
    for (qsizetype i = 0; i < sales.size(); ++i) {
        const CostAverage::Sale &sale = sales[i];
        const qsizetype from = current;
        const double leftBefore = left;
        left += sale.quantity;
        touched = true;
        // A left below zero on the last lot stays negative; it counts the shares sold beyond every
        // lot.
        while (left < 0 && current + 1 < n) {
            ++current;
            left += lots[current].quantity;
        }
        const double need = -sale.quantity;
        Matched &m = out.sales[i];
        // A sale of zero or positive quantity gets no cost and nothing unmatched.
        if (need > 0) {
            if (current == from) {
                // When the sale stays in one lot, it takes its whole size if it fit, or else only
                // what the last lot still had, with the rest unmatched.
                const double taken = left >= 0 ? need : std::max(0.0, leftBefore);
                m.cost = taken * lots[from].price;
                m.unmatched = need - taken;
            } else {
                // When the sale crosses lots, it takes the rest of the first lot, every lot in
                // between whole, and the part of the last lot it used. With lots 10 @ 5 and 10 @ 6
                // and a sale of 15, left goes to -5 and moves to the second lot at 5; the cost is
                // 10*5 + (10-5)*6 = 80, with 0 unmatched.
                m.cost = std::max(0.0, leftBefore) * lots[from].price;
                for (qsizetype k = from + 1; k < current; ++k)
                    m.cost += lots[k].quantity * lots[k].price;
                const double lastTaken = left >= 0 ? lots[current].quantity - left : lots[current].quantity;
                m.cost += lastTaken * lots[current].price;
                m.unmatched = left < 0 ? -left : 0;
            }
        }
        // A lot sold down to exactly zero is left behind at once, so the next lot starts
        // untouched.
        if (left == 0 && current + 1 < n) {
            ++current;
            left = lots[current].quantity;
            touched = false;
        }
    }
    out.shares = left;
    // A lot no sale has taken from keeps its recorded extension as its cost. A partly sold lot is
    // costed at its price, because its extension no longer fits the shares left; in the example
    // above, 5 shares at 6 cost 30.
    out.cost = touched ? left * lots[current].price : lots[current].extension;
    out.held << Fifo::Part{current, left, out.cost};
    // Later lots are held whole, at their extensions.
    for (qsizetype j = current + 1; j < n; ++j) {
        out.shares += lots[j].quantity;
        out.cost += lots[j].extension;
        out.held << Fifo::Part{j, lots[j].quantity, lots[j].extension};
    }
    return out;
}

// The ledger's dates, read as the purchases window reads them (CostAverage::parseDate), but
// a date written in the user's short format with its four-digit year, as the window writes
// every date, is taken from its digits and checked by writing it back: parsing each text
// by its format costs most of the time of a large list's figures.
class DateReader {
public:
    // The format is read in runs of one letter. Only d or dd, M or MM and yyyy are allowed, each
    // exactly once, as in dd/MM/yyyy. Month or day names, two-digit years, quoted text or any
    // other letter leave the fast path off.
    explicit DateReader(const QLocale &locale) : m_locale(locale), m_format(CostAverage::dateFormat(locale))
    {
        int days = 0, months = 0, years = 0, fields = 0;
        for (qsizetype i = 0; i < m_format.size();) {
            const QChar c = m_format[i];
            qsizetype run = 1;
            while (i + run < m_format.size() && m_format[i + run] == c)
                ++run;
            if (c.isLetter() || c == QLatin1Char('\'')) {
                const bool day = c == QLatin1Char('d') && run <= 2, month = c == QLatin1Char('M') && run <= 2;
                const bool year = c == QLatin1Char('y') && run == 4;
                if (!(day || month || year) || fields == 3)
                    return; // names of months or days, quoted text: the format reads them
                // Records the order in which the three fields appear, so the digit runs can be
                // assigned later.
                m_order[fields++] = day ? 'd' : month ? 'M' : 'y';
                days += day;
                months += month;
                years += year;
            }
            i += run;
        }
        m_fast = days == 1 && months == 1 && years == 1;
    }

    std::optional<QDate> operator()(const QString &text) const
    {
        if (m_fast) {
            const QString t = text.trimmed();
            int values[3] = {0, 0, 0};
            int runs = 0;
            bool inRun = false, usable = true;
            // Any non-digit ends a run, so separators are not checked here; the write-back below
            // checks them. A fourth run of digits sends the text to the full parser.
            for (QChar c : t) {
                const ushort u = c.unicode();
                if (u >= '0' && u <= '9') {
                    if (!inRun && runs++ == 3) {
                        usable = false;
                        break;
                    }
                    inRun = true;
                    // Stops a value long before it could overflow an int; such a text goes to the
                    // full parser.
                    if (values[runs - 1] > 100000) {
                        usable = false;
                        break;
                    }
                    values[runs - 1] = values[runs - 1] * 10 + (u - '0');
                } else {
                    inRun = false;
                }
            }
            if (usable && runs == 3) {
                int y = 0, m = 0, d = 0;
                for (int k = 0; k < 3; ++k)
                    (m_order[k] == 'y' ? y : m_order[k] == 'M' ? m : d) = values[k];
                const QDate date(y, m, d);
                // Writing the date back must reproduce the text exactly. A day without its leading
                // zero under dd, or a different separator, fails this check and goes to parseDate.
                if (date.isValid() && m_locale.toString(date, m_format) == t)
                    return date;
            }
        }
        return CostAverage::parseDate(text, m_locale);
    }

private:
    QLocale m_locale;
    QString m_format;
    char m_order[3] = {0, 0, 0};
    bool m_fast = false;
};

// Flows summed per day: the same present value with far fewer powers to take.
struct DayFlow {
    double years = 0;
    double amount = 0;
};

QList<DayFlow> byDay(const QList<Flow> &flows)
{
    // The map keeps days in order and sums the flows of each day. Years count from the earliest
    // day at 365 days a year, so flows 365 days apart are 1.0 year apart.
    QMap<QDate, double> days;
    for (const Flow &f : flows)
        days[f.date] += f.amount;
    QList<DayFlow> out;
    if (days.isEmpty())
        return out;
    const QDate first = days.firstKey();
    out.reserve(days.size());
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({double(first.daysTo(it.key())) / 365.0, it.value()});
    return out;
}

double discounted(const QList<DayFlow> &days, double rate)
{
    // Computes (1+rate)^-years as exp(-years*log1p(rate)). The rate must stay above -1 for the
    // logarithm to be finite.
    const double growth = std::log1p(rate);
    double sum = 0;
    for (const DayFlow &d : days)
        sum += d.amount * std::exp(-d.years * growth);
    return sum;
}

} // namespace

QList<Trade> tradesOf(const QList<QStringList> &fiveFieldRows, const QLocale &locale)
{
    QList<Trade> trades;
    trades.reserve(fiveFieldRows.size());
    const DateReader readDate(locale);
    for (qsizetype i = 0; i < fiveFieldRows.size(); ++i) {
        const QStringList &r = fiveFieldRows[i];
        const int record = int(i + 1);
        const QString type = r.value(CostAverage::kType);
        const QString dateText = r.value(CostAverage::kDate);
        const std::optional<QDate> date = readDate(dateText);
        if (!date)
            throw AppError(QStringLiteral("Record %1, %2: '%3' is not a valid date")
                               .arg(record)
                               .arg(QLatin1String(kFieldNames[CostAverage::kDate]), dateText));
        const QString quantityText = r.value(CostAverage::kQuantity);
        const QString priceField = r.value(CostAverage::kPrice);
        // An empty quantity or price reads as 0 instead of raising an error.
        const double quantity = quantityText.isEmpty() ? 0 : fieldNumber(quantityText, record, CostAverage::kQuantity);
        const double price = priceField.isEmpty() ? 0 : fieldNumber(priceField, record, CostAverage::kPrice);
        double signedQuantity = quantity;
        double extension = 0;
        // A recorded extension is taken as it stands, sign and all; only a blank one is worked out
        // from quantity and price.
        if (r.value(CostAverage::kExtension).isEmpty()) {
            // As the purchases window calculates it: a sale's quantity takes its minus sign.
            if (type == CostAverage::kSell && !quantityText.startsWith(QLatin1Char('-')))
                signedQuantity = -quantity;
            extension = signedQuantity * price;
        } else {
            extension = fieldNumber(r.value(CostAverage::kExtension), record, CostAverage::kExtension);
        }
        Trade t;
        t.date = *date;
        t.price = price;
        t.sale = type != CostAverage::kPurchase;
        // Every record that is not a purchase is a sale, its quantity and amount with the
        // sign the ledger gives them turned round (a sale of 40 reads -40 there).
        t.quantity = t.sale ? -signedQuantity : signedQuantity;
        // For example, a sale of 40 at 2 with a blank extension gives signedQuantity -40 and
        // extension -80, so the trade holds quantity 40 and extension 80. A quantity written as
        // -40 ends the same way.
        t.extension = t.sale ? -extension : extension;
        trades << t;
    }
    return trades;
}

Period allTime(const QDate &today)
{
    // An invalid start date means no lower bound: holding counts every trade up to today.
    return {QDate(), today, QStringLiteral("All time")};
}

Period thisYear(const QDate &today)
{
    return {QDate(today.year(), 1, 1), today, QString::number(today.year())};
}

Period lastYear(const QDate &today)
{
    // The whole previous calendar year, ending on its last day whatever today is.
    return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31), QString::number(today.year() - 1)};
}

Period between(const QDate &from, const QDate &to)
{
    return {from, to, QStringLiteral("%1 to %2").arg(isoDate(from), isoDate(to))};
}

double presentValue(const QList<Flow> &flows, double rate)
{
    return discounted(byDay(flows), rate);
}

std::optional<double> annualReturn(const QList<Flow> &flows)
{
    // Finds the rate that makes the flows' present value zero. It needs money both in and out and
    // at least two distinct days, or else there is no such rate. For example, -100 on one day and
    // +110 365 days later give 0.10.
    bool in = false, out = false;
    for (const Flow &f : flows) {
        in = in || f.amount > 0;
        out = out || f.amount < 0;
    }
    const QList<DayFlow> days = byDay(flows);
    if (!in || !out || days.size() < 2)
        return std::nullopt;
    const auto f = [&days](double rate) { return discounted(days, rate); };

    // A range wide enough for any return a holding can have: losing all but a hundredth
    // of a percent a year up to a hundredfold gain a year. Where the ends do not bracket a
    // root (or overflow over long spans), a scan of the range finds the bracket nearest 0.
    double lo = -0.9999, hi = 100;
    double flo = f(lo), fhi = f(hi);
    // When the ends do not bracket a root, 201 rates spaced evenly in log(1+rate) from lo to hi
    // are tried. A rate whose value is not finite breaks the chain, and of the sign changes found,
    // the pair with the smallest |prev + rate| (the one centred nearest 0) is kept.
    if (!(std::isfinite(flo) && std::isfinite(fhi) && (flo < 0) != (fhi < 0))) {
        constexpr int kSteps = 200;
        const double a = std::log1p(lo), b = std::log1p(hi);
        std::optional<std::pair<double, double>> best;
        double prevRate = 0, prevValue = 0;
        bool havePrev = false;
        for (int k = 0; k <= kSteps; ++k) {
            const double rate = std::expm1(a + (b - a) * k / kSteps);
            const double value = f(rate);
            if (!std::isfinite(value)) {
                havePrev = false;
                continue;
            }
            if (havePrev && (prevValue < 0) != (value < 0)) {
                if (!best || std::fabs(prevRate + rate) < std::fabs(best->first + best->second))
                    best = std::make_pair(prevRate, rate);
            }
            prevRate = rate;
            prevValue = value;
            havePrev = true;
        }
        if (!best)
            return std::nullopt;
        lo = best->first;
        hi = best->second;
        flo = f(lo);
        fhi = f(hi);
    }
    // An end that is exactly a root is returned directly.
    if (flo == 0)
        return lo;
    if (fhi == 0)
        return hi;
    try {
        std::uintmax_t iterations = 200;
        // Runs TOMS 748 to about 50 bits, with at most 200 iterations. The middle of the final
        // bracket is the answer, and any exception from the solver gives no rate.
        const std::pair<double, double> root = boost::math::tools::toms748_solve(
            f, lo, hi, flo, fhi, boost::math::tools::eps_tolerance<double>(50), iterations);
        const double rate = (root.first + root.second) / 2;
        if (!std::isfinite(rate))
            return std::nullopt;
        return rate;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

Holding holding(const QString &symbol, const QList<Trade> &allTrades, const QList<HoldingEvents::Event> &events,
                double price, const Period &period, const QDate &today, const PriceOn &priceOn)
{
    using HoldingEvents::Kind;
    Holding h;
    h.symbol = symbol;
    h.recorded = !allTrades.isEmpty();
    if (!h.recorded)
        h.problems << QStringLiteral("No purchase recorded: its shares in the list are not valued here, as nothing "
                                     "says what was paid for them.");
    // An invalid period end means today, and an invalid start means no lower bound.
    const QDate end = period.to.isValid() ? period.to : today;
    const QDate start = period.from;
    auto inPeriod = [&](const QDate &d) { return (!start.isValid() || d >= start) && d <= end; };

    // Events are checked against every purchase, the ones after the period's end too.
    QDate firstPurchase;
    for (const Trade &t : allTrades)
        if (!t.sale && (!firstPurchase.isValid() || t.date < firstPurchase))
            firstPurchase = t.date;
    QList<HoldingEvents::Event> splits, dividends, fees;
    for (const HoldingEvents::Event &e : events) {
        const QString why = HoldingEvents::problem(e, firstPurchase);
        if (!why.isEmpty()) {
            h.problems << QStringLiteral("%1: %2; not used.").arg(eventName(e), why);
            continue;
        }
        // Splits after the period's end are dropped, so every quantity is in shares of the end
        // day. Dividends and fees are kept whole and filtered by period later, and every kind
        // other than split and dividend is treated as a fee.
        if (e.kind == Kind::Split) {
            if (e.date <= end)
                splits << e;
        } else if (e.kind == Kind::Dividend) {
            dividends << e;
        } else {
            fees << e;
        }
    }

    // The trades up to the period's end, in the shares of that day.
    QList<Trade> trades;
    QList<double> factors;
    for (const Trade &t : allTrades) {
        if (t.date <= end) {
            trades << t;
            factors << splitFactor(splits, t.date);
        }
    }
    QList<CostAverage::Lot> lots;
    QList<CostAverage::Sale> sales;
    double purchased = 0, purchaseCost = 0, net = 0;
    for (qsizetype i = 0; i < trades.size(); ++i) {
        const Trade &t = trades[i];
        const double f = factors[i];
        if (t.sale) {
            // Sales go in with a negative quantity and with their proceeds. The last field is the
            // index into trades, which each sale and lot keeps through the sort.
            sales << CostAverage::Sale{dateKeyOf(t.date), -t.quantity * f, -t.extension, int(i)};
            net -= t.quantity * f;
        } else {
            // Quantity is multiplied by the factor and price divided by it, while the extension is
            // kept: 10 shares bought at 20 before a 2-for-1 split become 20 at 10, still costing
            // 200.
            lots << CostAverage::Lot{dateKeyOf(t.date), t.quantity * f, t.price / f, t.extension, int(i)};
            purchased += t.quantity * f;
            purchaseCost += t.extension;
            net += t.quantity * f;
        }
    }
    // The sort must come before matching, because fifo.sales follows the sorted sale order, which
    // the sales loop below relies on.
    CostAverage::SortLotsByDate(lots, sales);
    const Fifo fifo = matchSales(lots, sales);

    h.quantity = roundQuantity(net);
    purchased = roundQuantity(purchased);
    // With no sales, the average is over every purchase. With sales, it is the FIFO cost of the
    // shares left; with no shares left beyond dust, neither the average nor the held lots are set
    // here.
    if (purchased != 0) {
        if (sales.isEmpty()) {
            h.averageCost = purchaseCost / purchased;
            h.invested = purchaseCost;
        } else if (fifo.shares > kNoShares) {
            h.averageCost = fifo.cost / fifo.shares;
            h.invested = fifo.cost;
        }
    }
    if (h.averageCost)
        for (const Fifo::Part &part : fifo.held)
            if (part.shares > kNoShares)
                h.held << HeldLot{trades[lots[part.lot].row].date, part.shares, part.cost};

    // The last trade on or before a day gives its price when nothing else does.
    auto tradePrice = [&](const QDate &day, bool includeDay) -> std::optional<double> {
        // Among trades on the latest qualifying day, the last in list order wins (>=). Its price
        // is turned into shares of the end day by the split factor.
        std::optional<qsizetype> best;
        for (qsizetype i = 0; i < trades.size(); ++i) {
            const QDate d = trades[i].date;
            if ((includeDay ? d <= day : d < day) && (!best || d >= trades[*best].date))
                best = i;
        }
        if (!best)
            return std::nullopt;
        return trades[*best].price / factors[*best];
    };
    auto priceAt = [&](const QDate &day, bool includeDay) -> std::optional<double> {
        if (priceOn)
            if (const std::optional<double> known = priceOn(symbol, day))
                return known;
        return tradePrice(day, includeDay);
    };

    const bool holds = h.quantity > kNoShares;
    double endPrice = price;
    // When the period ends before today, the given price does not apply: the end day's price is
    // looked up, and is 0 when none is found.
    if (end < today) {
        const std::optional<double> p = priceAt(end, true);
        endPrice = p.value_or(0);
    }
    if (holds && !(endPrice > 0))
        h.problems << QStringLiteral("No price on %1: the shares held count as worth nothing.").arg(isoDate(end));
    h.value = holds ? h.quantity * endPrice : 0;
    h.unrealised = holds ? h.value - h.invested : 0;

    // Sales of the period, each with the fee booked on its day.
    QList<bool> feeUsed(fees.size(), false);
    // Walks the sorted sales so that fifo.sales[i] belongs to sales[i], whose row leads back to
    // the trade.
    for (qsizetype i = 0; i < sales.size(); ++i) {
        const Trade &t = trades[sales[i].row];
        if (!inPeriod(t.date) || !(t.quantity > 0))
            continue;
        SaleGain g;
        g.date = t.date;
        g.quantity = t.quantity;
        g.proceeds = t.extension;
        g.cost = fifo.sales[i].cost;
        // Each fee is used by at most one sale: the first sale of its day in sorted order takes
        // all fees of that day. Fees on days without a sale reach only the fee total and the
        // flows.
        for (qsizetype k = 0; k < fees.size(); ++k) {
            if (!feeUsed[k] && fees[k].date == t.date) {
                g.fees += fees[k].amount;
                feeUsed[k] = true;
            }
        }
        g.gain = g.proceeds - g.cost - g.fees;
        // Shares sold beyond every lot carry no cost, so the gain counts them in full; the problem
        // message says so.
        if (fifo.sales[i].unmatched > kNoShares)
            h.problems << QStringLiteral("The sale on %1 sells %2 shares more than were bought; they count at no cost.")
                              .arg(isoDate(t.date), CostAverage::formatGeneral(roundQuantity(fifo.sales[i].unmatched)));
        h.realised += g.gain;
        h.sales << g;
    }
    std::stable_sort(h.sales.begin(), h.sales.end(),
                     [](const SaleGain &a, const SaleGain &b) { return a.date < b.date; });

    // The money that went in and came out, and what is still there.
    if (start.isValid()) {
        double before = 0;
        bool earlier = false;
        for (qsizetype i = 0; i < trades.size(); ++i) {
            if (trades[i].date < start) {
                earlier = true;
                before += (trades[i].sale ? -trades[i].quantity : trades[i].quantity) * factors[i];
            }
        }
        before = roundQuantity(before);
        if (earlier && before > kNoShares) {
            const std::optional<double> p = priceAt(start, false);
            if (!p)
                h.problems << QStringLiteral("No price on %1: the shares held then count as worth nothing.")
                                  .arg(isoDate(start));
            h.flows << Flow{start, -before * p.value_or(0), valueText(start), {}};
        }
    }
    for (const Trade &t : std::as_const(trades)) {
        if (!inPeriod(t.date))
            continue;
        const QString what = QStringLiteral("%1 %2 @ %3")
                                 .arg(t.sale ? QStringLiteral("Sale") : QStringLiteral("Purchase"),
                                      CostAverage::formatGeneral(t.quantity), priceText(t.price));
        // Purchases are money going in (negative) and sales are money coming out (positive); the
        // end value below also counts as coming out.
        h.flows << Flow{t.date, t.sale ? t.extension : -t.extension, what, {}};
    }
    for (const HoldingEvents::Event &e : std::as_const(dividends)) {
        if (!inPeriod(e.date))
            continue;
        const double received = e.amount - e.taxWithheld;
        h.dividends += received;
        h.taxWithheld += e.taxWithheld;
        h.flows << Flow{e.date,
                        received,
                        e.taxWithheld > 0
                            ? QStringLiteral("Dividend (%1 tax withheld)").arg(GridText::format2n(e.taxWithheld))
                            : QStringLiteral("Dividend"),
                        {}};
    }
    for (const HoldingEvents::Event &e : std::as_const(fees)) {
        if (!inPeriod(e.date))
            continue;
        h.fees += e.amount;
        h.flows << Flow{e.date, -e.amount, QStringLiteral("Fee"), {}};
    }
    if (holds)
        h.flows << Flow{end, h.value, valueText(end), {}};
    std::stable_sort(h.flows.begin(), h.flows.end(), [](const Flow &a, const Flow &b) { return a.date < b.date; });

    // The total return is the plain sum of the flows, start and end values included.
    for (const Flow &f : std::as_const(h.flows))
        h.totalReturn += f.amount;
    h.annual = annualReturn(h.flows);
    return h;
}

std::optional<Holding> inBase(const Holding &own, const QList<Trade> &trades, const QList<HoldingEvents::Event> &events,
                              double price, const Period &period, const QDate &today, const QString &currency,
                              const QString &base, const DayRates &rates, QString *missing)
{
    // Today's amounts at today's rates; a table without this pair leaves the last stored one.
    Conversion::Rate todays = Conversion::rate(rates.today(), currency, base);
    // A rate found for today is marked as today's in its source, with "ECB" used when the source
    // is blank.
    if (todays.found && todays.date.isValid())
        todays.source =
            (todays.source.isEmpty() ? QStringLiteral("ECB") : todays.source) + QStringLiteral(", today's rate");
    else if (!todays.found)
        todays = rates.rate(currency, base, today);
    // Every day from today on takes today's rate; earlier days take the table's rate for that day.
    const auto rateOn = [&](const QDate &day) { return day >= today ? todays : rates.rate(currency, base, day); };
    const auto fail = [&](const Conversion::Rate &r) -> std::optional<Holding> {
        if (missing)
            *missing = r.missing.isEmpty() ? currency : r.missing;
        return std::nullopt;
    };
    // Amounts are rounded to cents, with the multiplication done in long double.
    const auto cents = [](long double value) { return double(std::roundl(value * 100) / 100); };

    QList<Trade> converted = trades;
    for (Trade &t : converted) {
        // Any day without a rate ends the conversion, and the missing currency is reported through
        // missing.
        const Conversion::Rate r = rateOn(t.date);
        if (!r.found)
            return fail(r);
        t.price = double(t.price * r.factor);
        t.extension = cents(t.extension * r.factor);
    }
    QList<HoldingEvents::Event> convertedEvents = events;
    for (HoldingEvents::Event &e : convertedEvents) {
        // Splits carry ratios rather than money, and undated events are not converted.
        if (e.kind == HoldingEvents::Kind::Split || !e.date.isValid())
            continue;
        const Conversion::Rate r = rateOn(e.date);
        if (!r.found)
            return fail(r);
        e.amount = cents(e.amount * r.factor);
        e.taxWithheld = cents(e.taxWithheld * r.factor);
    }
    if (!todays.found)
        return fail(todays);
    // The holding is worked out again from the converted trades, with no priceOn argument given.
    Holding h = holding(own.symbol, converted, convertedEvents, double(price * todays.factor), period, today);
    h.name = own.name;
    h.currency = base;

    // The values on the first and last day are the holding's own, at the rate of that day
    // (the trades' prices they may come from are at the rates of older days).
    // Both lists of flows are made alike, one for one: the converted one keeps the own one's
    // words ("Purchase 50 @ 1.00", not the price converted).
    const QDate end = period.to.isValid() ? period.to : today;
    // Flows are paired by position only when both lists have the same length and the dates agree
    // at that index. An unpaired flow keeps its converted amount and words, and only gets its rate
    // note.
    const bool alike = own.flows.size() == h.flows.size();
    for (qsizetype i = 0; i < h.flows.size(); ++i) {
        Flow &f = h.flows[i];
        const Flow *ownFlow = alike && own.flows[i].date == f.date ? &own.flows[i] : nullptr;
        const Conversion::Rate r = rateOn(f.date);
        f.rate = DayRates::noteOf(r);
        if (!ownFlow)
            continue;
        // Value flows are recognised by their text. Their amounts become the own-currency values
        // at that day's rate, not the ones derived from converted trade prices.
        const bool value = f.what == valueText(f.date);
        f.what = ownFlow->what;
        if (!value)
            continue;
        if (!r.found)
            return fail(r);
        f.amount = cents(ownFlow->amount * r.factor);
        // Only a non-negative value flow on the end day is taken as the end value; the start value
        // flow is an outgoing, non-positive amount, even when both fall on one day.
        if (f.date == end && f.amount >= 0) {
            h.value = f.amount;
            h.unrealised = h.value - h.invested;
        }
    }
    // Sums again, because the value flows changed.
    h.totalReturn = 0;
    for (const Flow &f : std::as_const(h.flows))
        h.totalReturn += f.amount;
    h.annual = annualReturn(h.flows);
    return h;
}

List list(const QList<Holding> &holdings, const Period &, const QDate &)
{
    List out;
    out.holdings = holdings;
    Holding &t = out.total;
    t.recorded = true; // the totals of what was recorded, be it nothing
    QStringList currencies;
    // Every amount is a plain sum across holdings. Flows and problems get the symbol in front, so
    // the merged lists say whose they are.
    for (const Holding &h : holdings) {
        t.invested += h.invested;
        t.value += h.value;
        t.unrealised += h.unrealised;
        t.realised += h.realised;
        t.dividends += h.dividends;
        t.taxWithheld += h.taxWithheld;
        t.fees += h.fees;
        t.totalReturn += h.totalReturn;
        t.sales += h.sales;
        for (const Flow &f : h.flows)
            t.flows << Flow{f.date, f.amount, h.symbol + QLatin1Char(' ') + f.what, f.rate};
        for (const QString &p : h.problems)
            t.problems << h.symbol + QStringLiteral(": ") + p;
        // Holdings with no currency are not counted. A single currency names the totals, while
        // several leave it blank and add a problem.
        if (!h.currency.isEmpty() && !currencies.contains(h.currency))
            currencies << h.currency;
    }
    if (currencies.size() == 1)
        t.currency = currencies.first();
    else if (currencies.size() > 1)
        t.problems << QStringLiteral("The holdings are in %1: the totals add their amounts unconverted.")
                          .arg(currencies.join(QStringLiteral(", ")));
    std::stable_sort(t.flows.begin(), t.flows.end(), [](const Flow &a, const Flow &b) { return a.date < b.date; });
    std::stable_sort(t.sales.begin(), t.sales.end(),
                     [](const SaleGain &a, const SaleGain &b) { return a.date < b.date; });
    // The annual return of all holdings is solved from their merged flows, not averaged from each
    // holding's own return.
    t.annual = annualReturn(t.flows);
    return out;
}

} // namespace Performance
