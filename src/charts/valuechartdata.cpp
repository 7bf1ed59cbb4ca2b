// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/valuechartdata.h"

#include "costavg/averagecost.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "quotes/currency.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace ValueChartData {

// The window numbers its period buttons by their place in this list and finds the checked one with
// indexOf, so the order here is also the order of the buttons and their ids.
QList<Period> periods()
{
    return {Period::Month, Period::SixMonths, Period::ThisYear, Period::Year, Period::FiveYears, Period::All};
}

// The names serve as button captions and, after "Show ", as their tooltips.
QString periodName(Period period)
{
    switch (period) {
    case Period::Month:
        return QStringLiteral("1 Month");
    case Period::SixMonths:
        return QStringLiteral("6 Months");
    case Period::ThisYear:
        return QStringLiteral("This Year");
    case Period::Year:
        return QStringLiteral("1 Year");
    case Period::FiveYears:
        return QStringLiteral("5 Years");
    // All leaves the switch so that the function still returns a name for a value the cases do not
    // cover.
    case Period::All:
        break;
    }
    return QStringLiteral("All");
}

// QDate clamps to the last valid day. From 31 March, Month starts on the last day of February.
// From 29 February, Year starts on 28 February of the year before. Every range ends on `today`.
std::pair<QDate, QDate> periodRange(Period period, const QDate &today, const QDate &first)
{
    switch (period) {
    case Period::Month:
        return {today.addMonths(-1), today};
    case Period::SixMonths:
        return {today.addMonths(-6), today};
    case Period::ThisYear:
        return {QDate(today.year(), 1, 1), today};
    case Period::Year:
        return {today.addYears(-1), today};
    case Period::FiveYears:
        return {today.addYears(-5), today};
    case Period::All:
        break;
    }
    // An invalid `first`, or one that is not before today (a trade dated today or later), gives
    // the one-day range [today, today].
    return {first.isValid() && first < today ? first : today, today};
}

namespace {

// The text is trimmed and passed through StripCommas before it is parsed. Only a Valid verdict
// counts as read; any other leaves the caller to fall back or to skip the record.
bool readAmount(const QString &text, double *value)
{
    return GridText::readNumber(GridText::StripCommas(text.trimmed()), value) == GridText::NumberText::Valid;
}

} // namespace

// A missing file gives no trades and no error. An unreadable one gives only the error. Each record
// is split into fields: symbol, kind, date, quantity, price, extension. A bad record is skipped
// and named, and the rest are still read.
LedgerTrades readTrades(const QString &ledgerPath, const QLocale &locale)
{
    LedgerTrades out;
    if (!QFileInfo::exists(ledgerPath))
        return out; // a list without purchases yet
    QStringList lines;
    QString why;
    if (!TextFile::readLines(ledgerPath, &lines, &why)) {
        out.error = QStringLiteral("Cannot read \"%1\": %2").arg(ledgerPath, why);
        return out;
    }
    // Blank lines are counted too, so "line N" in a skipped message matches the line in the file.
    int lineNo = 0;
    for (QString line : std::as_const(lines)) {
        ++lineNo;
        while (line.endsWith(QChar(0x1A))) // end-of-file mark of old editors
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = Ledger::splitRecord(line);
        const QString symbol = f[0].trimmed();
        const bool purchase = f[1] == CostAverage::kPurchase;
        const bool sale = f[1] == CostAverage::kSell;
        const std::optional<QDate> date = CostAverage::parseDate(f[2], locale);
        double quantity = 0, price = 0, extension = 0;
        QString problem;
        // Only the first failed check is reported for a record. Price and extension are not
        // checked here, because a bad one only changes the amount.
        if (symbol.isEmpty())
            problem = QStringLiteral("no symbol");
        else if (!purchase && !sale)
            problem = QStringLiteral("'%1' is neither a purchase nor a sale").arg(f[1]);
        else if (!date)
            problem = QStringLiteral("'%1' is not a valid date").arg(f[2]);
        else if (!readAmount(f[3], &quantity))
            problem = QStringLiteral("'%1' is not a quantity").arg(f[3]);
        if (!problem.isEmpty()) {
            out.skipped << QStringLiteral("line %1: %2").arg(lineNo).arg(problem);
            continue;
        }
        // The sign comes from the kind, not from the ledger. A purchase of 10 or of -10 both
        // become +10, and a sale of either becomes -10.
        quantity = purchase ? std::abs(quantity) : -std::abs(quantity);
        // The extension is what was paid; a blank one is worked out as the window does.
        if (!readAmount(f[5], &extension))
            extension = readAmount(f[4], &price) ? quantity * price : 0;
        // Purchases carry a positive amount (money paid) and sales a negative one (money
        // received).
        extension = purchase ? std::abs(extension) : -std::abs(extension);
        out.trades << ValueHistory::Trade{*date, symbol, quantity, extension};
    }
    // The sort is stable, so trades on the same day keep their order in the file.
    std::stable_sort(out.trades.begin(), out.trades.end(),
                     [](const ValueHistory::Trade &a, const ValueHistory::Trade &b) { return a.date < b.date; });
    return out;
}

// Two spellings are the same symbol when foldSymbol gives the same text for both. The first
// spelling seen is kept, and its place in the list is where the symbol first appears.
QStringList symbolsOf(const QList<ValueHistory::Trade> &trades)
{
    QStringList out;
    QStringList folded;
    for (const ValueHistory::Trade &t : trades) {
        const QString f = GridText::foldSymbol(t.symbol);
        if (!folded.contains(f)) {
            folded << f;
            out << t.symbol;
        }
    }
    return out;
}

// The window's "Whole list" entry carries an empty symbol, which returns every trade unchanged.
// Matching goes through sameSymbol, so a different spelling of the same symbol still matches.
QList<ValueHistory::Trade> tradesOf(const QList<ValueHistory::Trade> &trades, const QString &symbol)
{
    if (symbol.isEmpty())
        return trades;
    QList<ValueHistory::Trade> out;
    for (const ValueHistory::Trade &t : trades)
        if (GridText::sameSymbol(t.symbol, symbol))
            out << t;
    return out;
}

// For example, 2 January 1970 gives 86,400,000 + 43,200,000 = 129,600,000 ms.
double dayX(const QDate &day)
{
    return double(QDateTime(day, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

// Any x from a day's midnight up to just before the next midnight (UTC) gives that day. So dayX(d)
// minus half a day gives d, and dayX(d) plus half a day gives the day after.
QDate xDay(double x)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(x)), QTimeZone::utc()).date();
}

// `r` is a fraction: 0.21 is written "21.00 %". No value, NaN or infinity all give the no-return
// text.
QString returnText(const std::optional<double> &r)
{
    if (!r || !std::isfinite(*r))
        return QStringLiteral("Time-weighted return: no return");
    return QStringLiteral("Time-weighted return: %1 %").arg(*r * 100, 0, 'f', 2);
}

namespace {
// How many of the unit `quotedIn` gives `symbol` make one of its main unit.
int divisorOf(const QString &symbol, const QMap<QString, QString> &quotedIn)
{
    // The first entry whose key is the same symbol decides. mainUnit reports the divisor through
    // its out-parameter. The max with 1 keeps a zero or negative divisor from being used, and a
    // symbol not named divides by 1.
    for (auto it = quotedIn.cbegin(); it != quotedIn.cend(); ++it)
        if (GridText::sameSymbol(it.key(), symbol)) {
            int divisor = 1;
            Currency::mainUnit(it.value(), &divisor);
            return std::max(divisor, 1);
        }
    return 1;
}
} // namespace

// Only the money is divided, not the share count. With a divisor of 100, an amount of 1250 becomes
// 12.5 and the quantity stays as it was.
QList<ValueHistory::Trade> inMainUnits(QList<ValueHistory::Trade> trades, const QMap<QString, QString> &quotedIn)
{
    for (ValueHistory::Trade &t : trades)
        t.amount /= divisorOf(t.symbol, quotedIn);
    return trades;
}

// Income taken from the price history is already in the main unit, like its closes, so only the
// recorded income is divided.
QList<ValueHistory::Income> inMainUnits(QList<ValueHistory::Income> income, const QMap<QString, QString> &quotedIn)
{
    for (ValueHistory::Income &i : income)
        if (!i.fromHistory)
            i.amount /= divisorOf(i.symbol, quotedIn);
    return income;
}

// For each traded symbol, the earliest purchase (quantity > 0) is found first.
// HoldingEvents::problem judges each recorded dividend against that day, and only dividends it
// finds no problem with are kept. A symbol with only sales passes an invalid date.
QList<ValueHistory::Income> recordedIncome(const QList<ValueHistory::Trade> &trades,
                                           const QList<HoldingEvents::Event> &events)
{
    QList<ValueHistory::Income> out;
    for (const QString &symbol : symbolsOf(trades)) {
        QDate firstPurchase;
        for (const ValueHistory::Trade &t : trades)
            if (t.quantity > 0 && GridText::sameSymbol(t.symbol, symbol)
                && (!firstPurchase.isValid() || t.date < firstPurchase))
                firstPurchase = t.date;
        for (const HoldingEvents::Event &e : HoldingEvents::eventsOf(events, symbol))
            if (e.kind == HoldingEvents::Kind::Dividend && HoldingEvents::problem(e, firstPurchase).isEmpty())
                out << ValueHistory::Income{e.date, symbol, e.amount - e.taxWithheld};
    }
    return out;
}

namespace {

// Only the first and last day a symbol went unvalued are kept. Two separate gaps of one symbol are
// therefore reported as one span from the first to the last.
struct Gap {
    QDate first, last;
};

// The price is worked out from the amount: a quantity of 10 and an amount of 125 give 12.50 a
// share. With zero shares the " at" part is left out instead of dividing by zero.
QString markerText(const ValueHistory::Trade &t, const QLocale &locale)
{
    const double shares = std::abs(t.quantity);
    const double paid = std::abs(t.amount);
    QString text = QStringLiteral("%1 of %2 %3 on %4")
                       .arg(t.quantity >= 0 ? QStringLiteral("Purchase") : QStringLiteral("Sale"),
                            CostAverage::formatQuantity(shares), t.symbol, CostAverage::formatDate(t.date, locale));
    if (shares > 0)
        text += QStringLiteral(" at %1").arg(GridText::format2n(paid / shares));
    return text + QStringLiteral(" (%1)").arg(GridText::format2n(paid));
}

// A symbol's currency in its main unit: the history's, else the symbol facts'; empty when
// nobody said.
QString currencyOf(const QString &symbol, const PriceHistory::Series &series, const QMap<QString, QString> &facts)
{
    // The currency the price history names is preferred to the symbol facts' entry. Both are
    // brought to the main unit.
    if (!series.currency.isEmpty())
        return Currency::mainUnit(series.currency);
    for (auto it = facts.cbegin(); it != facts.cend(); ++it)
        if (GridText::sameSymbol(it.key(), symbol))
            return Currency::mainUnit(it.value());
    return QString();
}

// `chart` comes in by value with its range already set, is filled in and returned. The `include`
// lambda is shared by the value line and the benchmark line, so low and high cover both. The first
// value sets both bounds, so the range is not pulled toward 0.
Chart chartOf(Chart chart, const QList<ValueHistory::Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
              const QDate &from, const QDate &to, const QString &benchmarkSymbol, const PriceHistory::Series &benchmark,
              const QLocale &locale, const Context &context, ValueHistory::Money &money)
{
    bool any = false;
    const auto include = [&](double y) {
        chart.low = any ? std::min(chart.low, y) : y;
        chart.high = any ? std::max(chart.high, y) : y;
        any = true;
    };

    // This names each traded symbol that has no closes at all. Such symbols are skipped in the gap
    // report below.
    for (const QString &symbol : symbolsOf(trades)) {
        const auto it = history.constFind(symbol);
        if (it == history.constEnd() || it->closes.isEmpty())
            chart.missing << QStringLiteral("No closes stored for %1: Fetch History gets them.").arg(symbol);
    }

    // Days before the first purchase hold nothing: no line there, and no return from them.
    QDate firstTrade;
    for (const ValueHistory::Trade &t : trades)
        if (!firstTrade.isValid() || t.date < firstTrade)
            firstTrade = t.date;
    // The recorded dividends are brought to main units before ValueHistory::income merges them
    // with the history's. The same `money` goes to series, which can mark that it fell back to
    // today's rate.
    const QList<ValueHistory::Income> income =
        ValueHistory::income(trades, history, inMainUnits(recordedIncome(trades, context.events), context.currencies));
    QList<ValueHistory::Point> points = ValueHistory::series(trades, history, from, to, income, money);
    points.removeIf([&](const ValueHistory::Point &p) { return p.date < firstTrade; });
    QStringList fromHistory;
    for (const ValueHistory::Income &i : income)
        if (i.fromHistory && i.date >= from && i.date <= to && !fromHistory.contains(i.symbol))
            fromHistory << i.symbol;
    if (!fromHistory.isEmpty())
        chart.notes << QStringLiteral("Dividends of %1 from the price history: none recorded.")
                           .arg(GridText::nameSome(fromHistory, 5, QStringLiteral(", ")));
    QMap<QString, Gap> gaps; // symbol -> the days its missing close kept off the chart
    QList<QPointF> piece;
    bool complete = true;
    // Any point with a missing close ends the current piece, and makes the return unavailable. For
    // example, valued Monday and Tuesday, a missing Wednesday and a valued Thursday give two
    // segments: [Mon, Tue] and [Thu].
    for (const ValueHistory::Point &p : points) {
        if (!p.missing.isEmpty()) {
            complete = false;
            for (const QString &s : p.missing) {
                Gap &g = gaps[s];
                if (!g.first.isValid())
                    g.first = p.date;
                g.last = p.date;
            }
            if (!piece.isEmpty())
                chart.segments << piece;
            piece.clear();
            continue;
        }
        piece << QPointF(dayX(p.date), p.value);
        include(p.value);
    }
    if (!piece.isEmpty())
        chart.segments << piece;
    // The gaps are visited in symbol order, since QMap keeps its keys sorted.
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it) {
        const auto h = history.constFind(it.key());
        if (h == history.constEnd() || h->closes.isEmpty())
            continue; // said above
        chart.missing << QStringLiteral("No close of %1 yet: the value is not drawn from %2 to %3.")
                             .arg(it.key(), CostAverage::formatDate(it->first, locale),
                                  CostAverage::formatDate(it->last, locale));
    }

    // Each trade is marked on the first valued day from its own on: a trade on a day
    // without closes (a weekend) shows where its money first counts.
    for (const ValueHistory::Trade &t : trades) {
        // Only trades inside the shown range get a mark.
        if (t.date < from || t.date > to)
            continue;
        const auto at = std::find_if(points.cbegin(), points.cend(),
                                     [&](const ValueHistory::Point &p) { return p.date >= t.date; });
        // A trade after the last point, or whose first point lacks a close, has no value to sit
        // on, so it gets no mark.
        if (at == points.cend() || !at->missing.isEmpty())
            continue;
        chart.markers << Marker{t.date, QPointF(dayX(at->date), at->value), t.quantity >= 0, markerText(t, locale)};
    }

    // A return is only worked out when every remaining point was valued. One gap shows "no
    // return".
    chart.returnText = returnText(complete ? ValueHistory::timeWeightedReturn(points) : std::nullopt);

    // The benchmark line is never split. Unvalued days are left out and the line joins across
    // them, but any such day still withholds its return.
    if (!benchmarkSymbol.isEmpty()) {
        if (benchmark.closes.isEmpty()) {
            chart.missing << QStringLiteral("No closes stored for the benchmark %1: Fetch History gets them.")
                                 .arg(benchmarkSymbol);
            chart.benchmarkReturnText = returnText(std::nullopt);
        } else {
            QList<ValueHistory::Point> bench = ValueHistory::benchmarkSeries(trades, benchmark, from, to, money);
            bench.removeIf([&](const ValueHistory::Point &p) { return p.date < firstTrade; });
            bool benchComplete = true;
            for (const ValueHistory::Point &p : bench) {
                if (!p.missing.isEmpty()) {
                    benchComplete = false;
                    continue;
                }
                chart.benchmark << QPointF(dayX(p.date), p.value);
                include(p.value);
            }
            chart.benchmarkReturnText =
                returnText(benchComplete ? ValueHistory::timeWeightedReturn(bench) : std::nullopt);
            // A benchmark dividend paid after the later of the range start and the first trade, up
            // to `to`, adds a note about reinvestment.
            const QDate start = std::max(from, firstTrade);
            if (std::any_of(benchmark.dividends.cbegin(), benchmark.dividends.cend(),
                            [&](const PriceHistory::Dividend &d) { return d.date > start && d.date <= to; }))
                chart.notes
                    << QStringLiteral("The benchmark %1 reinvests its dividends on their day.").arg(benchmarkSymbol);
        }
    }
    return chart;
}

} // namespace

// Conversion happens only when a base is set and the traded symbols span more than one currency. A
// symbol with no currency counts as the base. For example, base EUR and holdings all in USD give
// one currency, so nothing converts and the values stay in USD.
Chart build(const QList<ValueHistory::Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
            const QDate &from, const QDate &to, const QString &benchmarkSymbol, const PriceHistory::Series &benchmark,
            const QLocale &locale, const Context &context)
{
    Chart chart;
    chart.from = from;
    chart.to = to;

    // Several currencies and a base: everything in the base, at the rate of each day.
    ValueHistory::Money money;
    QList<ValueHistory::Trade> shown = inMainUnits(trades, context.currencies);
    {
        const QString base = Currency::mainUnit(context.base);
        QMap<QString, QString> of;
        QSet<QString> several;
        for (const QString &symbol : symbolsOf(trades)) {
            const QString currency = currencyOf(symbol, history.value(symbol), context.currencies);
            of.insert(symbol, currency);
            several.insert(currency.isEmpty() ? base : currency); // no currency counts as the base
        }
        if (!base.isEmpty() && several.size() > 1) {
            money = ValueHistory::Money{base, of, &context.rates};
            chart.valueName = QStringLiteral("Value in %1").arg(base);
            QMap<QString, QStringList> noRate; // currency -> its symbols
            // The rate is checked only for the last day, `to`. Symbols whose currency has no rate
            // even then are grouped by currency, named once per currency, and their trades are
            // dropped from what is shown.
            for (auto it = of.cbegin(); it != of.cend(); ++it)
                if (!money.factor(it.key(), to))
                    noRate[it.value()] << it.key();
            for (auto it = noRate.cbegin(); it != noRate.cend(); ++it) {
                chart.missing << QStringLiteral("No %1 rate, stored or today's: %2 left out of the value.")
                                     .arg(it.key(), GridText::nameSome(*it, 5, QStringLiteral(", ")));
                shown.removeIf([&](const ValueHistory::Trade &t) { return it->contains(t.symbol); });
            }
            // The benchmark's rate is only checked when it has closes. Without closes, chartOf
            // already reports it.
            if (!benchmarkSymbol.isEmpty()) {
                money.currencyOf.insert(benchmark.symbol, currencyOf(benchmark.symbol, benchmark, context.currencies));
                if (!benchmark.closes.isEmpty() && !money.factor(benchmark.symbol, to))
                    chart.missing << QStringLiteral("No %1 rate, stored or today's: the benchmark %2 is not drawn.")
                                         .arg(money.currencyOf.value(benchmark.symbol), benchmarkSymbol);
            }
            money.fellBack = false; // asked of the last day only to find what has no rate at all
        }
    }
    // `shown` has money in main units, without the dropped holdings. The original `trades` above
    // were only used to find the currencies.
    chart = chartOf(chart, shown, history, from, to, benchmarkSymbol, benchmark, locale, context, money);
    // prepend puts the conversion note first. Without stored past rates the note names today's
    // table, with "ECB" standing in when the table gives no source. Otherwise it gives the stored
    // span, and adds the fallback clause when a valuation used today's rate.
    if (money.converts()) {
        const DayRates &rates = context.rates;
        const QString first = rates.firstStored().toString(Qt::ISODate);
        QString said;
        if (!rates.firstStored().isValid())
            said = QStringLiteral("Converted at today's rate (%1 %2): no rates of past days are stored.")
                       .arg(rates.today().source.isEmpty() ? QStringLiteral("ECB") : rates.today().source,
                            rates.today().date.toString(Qt::ISODate));
        else
            said = QStringLiteral("Converted at the ECB rate of each day (%1 to %2)%3.")
                       .arg(first, rates.lastStored().toString(Qt::ISODate),
                            money.fellBack ? QStringLiteral("; today's rate before %1").arg(first) : QString());
        chart.notes.prepend(said);
    }
    return chart;
}

QList<QPointF> downsample(const QList<QPointF> &points, double xFrom, double xTo, int columns)
{
    const auto xLess = [](const QPointF &p, double x) { return p.x() < x; };
    // `begin` is the first point with x ≥ xFrom and `end` is the first with x > xTo. Both searches
    // need ascending x.
    qsizetype begin = std::lower_bound(points.cbegin(), points.cend(), xFrom, xLess) - points.cbegin();
    qsizetype end =
        std::upper_bound(points.cbegin(), points.cend(), xTo, [](double x, const QPointF &p) { return x < p.x(); })
        - points.cbegin();
    // The neighbours just outside carry the line to the edges.
    if (begin > 0)
        --begin;
    if (end < points.size())
        ++end;
    // A zero or negative `columns` is treated as 1.
    columns = std::max(columns, 1);
    // Few enough points are returned as they are. With 400 columns, a slice of up to 800 points
    // passes unchanged. An empty or reversed x range does too.
    if (end - begin <= 2 * qsizetype(columns) || xTo <= xFrom)
        return points.mid(begin, end - begin);

    QList<QPointF> out;
    out.reserve(2 * columns + 2);
    const double perColumn = (xTo - xFrom) / columns;
    qsizetype i = begin;
    while (i < end) {
        // The neighbours outside fall in column -1 or `columns`, so each forms its own bucket and
        // is kept.
        const double column = std::floor((points[i].x() - xFrom) / perColumn);
        qsizetype low = i, high = i, j = i + 1;
        // Ascending x makes each column's points consecutive. Example: xFrom 0, xTo 10, 2 columns,
        // so 5 per column. Points at x 1 to 4 with y 3, 7, 1, 5 all fall in column 0. The low is
        // at x 3 and the high at x 2, so x 2 is output first.
        for (; j < end && std::floor((points[j].x() - xFrom) / perColumn) == column; ++j) {
            if (points[j].y() < points[low].y())
                low = j;
            if (points[j].y() > points[high].y())
                high = j;
        }
        out << points[std::min(low, high)];
        if (low != high)
            out << points[std::max(low, high)];
        i = j;
    }
    return out;
}

} // namespace ValueChartData
