// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/performancetable.h"

#include "charts/valuechartdata.h"
#include "costavg/averagecost.h"
#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "quotes/currency.h"
#include "quotes/pricehistory.h"
#include "quotes/valuation.h"
#include "reports/reportlayout.h"
#include "transfer/csvfile.h"

#include <QFileInfo>
#include <QHash>

namespace PerformanceTable {

namespace {

// Values within half a cent of zero print as 0, e.g. -0.004 shows as zero rather than a negative
// amount.
QString amount(double value)
{
    // A cent either way of zero is no loss to show with a minus sign.
    return GridText::format2n(std::fabs(value) < 0.005 ? 0.0 : value);
}

// Same rounding as amount, but a plain number for the CSV: 'f' with 2 decimals, e.g. 1234.5 gives
// "1234.50".
QString plain(double value)
{
    return QString::number(std::fabs(value) < 0.005 ? 0.0 : value, 'f', 2);
}

// Keeps a running earliest year, with 0 meaning none seen yet: a first 0 and a date in year Y give
// Y, and a later date in a later year leaves Y; invalid dates change nothing.
int yearOf(const QDate &date, int first)
{
    if (!date.isValid())
        return first;
    return first == 0 ? date.year() : std::min(first, date.year());
}

// The ledger's records by symbol (letters folded), five fields each as the Purchases
// window shows them.
QHash<QString, QList<QStringList>> ledgerRows(const QString &path)
{
    QHash<QString, QList<QStringList>> out;
    // No ledger path or file means no recorded trades, not an error; a file that exists but cannot
    // be read throws.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return out;
    QStringList lines;
    QString why;
    if (!TextFile::readLines(path, &lines, &why))
        throw AppError(QStringLiteral("Cannot read \"%1\": %2").arg(path, why));
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList record = Ledger::splitRecord(line);
        // The first field is the symbol, folded so rows match the grid's symbols whatever their
        // case; the rest are appended in file order.
        out[GridText::foldSymbol(record[0])] << record.mid(1);
    }
    return out;
}

} // namespace

QStringList headings()
{
    // The order here fixes the column indices that rowTexts and toCsv fill and read.
    return {QStringLiteral("Symbol"),        QStringLiteral("Invested"),
            QStringLiteral("Value"),         QStringLiteral("Unrealised Gain"),
            QStringLiteral("Realised Gain"), QStringLiteral("Dividends"),
            QStringLiteral("Fees"),          QStringLiteral("Total Return"),
            QStringLiteral("Annual Return"), QStringLiteral("Time-Weighted"),
            QStringLiteral("Currency")};
}

QList<Performance::Period> periods(const QDate &today, int firstYear)
{
    QList<Performance::Period> out{Performance::allTime(today), Performance::thisYear(today),
                                   Performance::lastYear(today)};
    // The names the window offers them by.
    out[0].name = QStringLiteral("All Time");
    out[1].name = QStringLiteral("This Year");
    out[2].name = QStringLiteral("Last Year");
    // After the three fixed periods, one per calendar year from two years before today back to
    // firstYear: today in year Y with firstYear Y-4 adds Y-2, Y-3 and Y-4; a firstYear of 0 adds
    // none.
    for (int year = today.year() - 2; firstYear > 0 && year >= firstYear; --year)
        out << Performance::Period{QDate(year, 1, 1), QDate(year, 12, 31), QString::number(year)};
    return out;
}

Performance::Period dates(const QDate &from, const QDate &to)
{
    return {from, to, QStringLiteral("%1 to %2").arg(CostAverage::formatDate(from), CostAverage::formatDate(to))};
}

namespace {

QString isoDate(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// The line under the table saying how the totals were converted.
QString conversionText(const Figures &f, const QStringList &currencies, const QStringList &leftOut)
{
    // With no base chosen there are no rates to explain: the line only lists the currencies that
    // were added unconverted.
    if (f.totalsIn.isEmpty())
        return QStringLiteral("The holdings are in %1: the totals add their amounts unconverted. Choose a base "
                              "currency in Set Options to total them in one.")
            .arg(currencies.join(QStringLiteral(", ")));
    const EuroRates::Table &today = f.rates.today();
    // A table with no source is labelled ECB; a today's table without a valid date is named
    // without one.
    const QString todays =
        today.date.isValid()
            ? QStringLiteral("today's rate (%1 %2)")
                  .arg(today.source.isEmpty() ? QStringLiteral("ECB") : today.source, isoDate(today.date))
            : QStringLiteral("today's rate");
    QString text;
    // No stored day at all: every amount, past or present, is at today's rate.
    if (!f.rates.firstStored().isValid())
        text = QStringLiteral("Totals in %1, each amount at %2: the price history holds no rates of past days.")
                   .arg(f.totalsIn, todays);
    else {
        text = QStringLiteral("Totals in %1: each amount at the ECB rate of its day (stored from %2 to %3), the "
                              "value today at %4.")
                   .arg(f.totalsIn, isoDate(f.rates.firstStored()), isoDate(f.rates.lastStored()), todays);
        // fellBack reports that some day earlier than the first stored rate was asked for and took
        // today's rate.
        if (f.rates.fellBack())
            text += QStringLiteral(" Days before %1 are at today's rate.").arg(isoDate(f.rates.firstStored()));
    }
    text += QStringLiteral(" The holdings' rows are in their own currencies.");
    if (!leftOut.isEmpty())
        text += QStringLiteral(" Left out of the totals: %1.").arg(leftOut.join(QStringLiteral(", ")));
    return text;
}

} // namespace

QString totalsCurrency(const Figures &figures)
{
    // Empty when the holdings share one currency that needs no conversion; kNotConverted when they
    // are mixed with no base.
    if (!figures.several)
        return QString();
    return figures.totalsIn.isEmpty() ? kNotConverted : figures.totalsIn;
}

Figures gather(const GridModel &holdings, const QString &ledgerPath, const QString &eventsPath,
               const Performance::Period &period, const QDate &today, const QLocale &locale,
               const Valuation::Money *money, const QString &historyPath)
{
    // Reads the ledger and events, builds one holding per grid row with a symbol, and then, only
    // for mixed currencies with a base chosen, replaces the total with one worked out in the base.
    Figures figures;
    const QHash<QString, QList<QStringList>> ledger = ledgerRows(ledgerPath);
    QHash<QString, QList<HoldingEvents::Event>> events;
    if (!eventsPath.isEmpty()) {
        QList<HoldingEvents::Event> all;
        QString error;
        if (!HoldingEvents::Read(eventsPath, &all, &error))
            throw AppError(error);
        for (const HoldingEvents::Event &e : std::as_const(all)) {
            events[GridText::foldSymbol(e.symbol)] << e;
            // firstYear collects the earliest year of the events and the trades, for the year
            // periods offered.
            figures.firstYear = yearOf(e.date, figures.firstYear);
        }
        figures.events = all;
    }
    QList<Performance::Holding> list;
    struct Source {
        QList<Performance::Trade> trades;
        QList<HoldingEvents::Event> events;
        double price = 0;
    };
    QList<Source> sources;
    for (int row = 1; row < holdings.rowCount(); ++row) {
        const QString symbol = holdings.cell(GridText::kSymbol, row);
        if (symbol.trimmed().isEmpty())
            continue;
        const QString key = GridText::foldSymbol(symbol);
        double price = 0;
        GridText::tryStrToFloat(GridText::StripCommas(holdings.cell(GridText::kPrice, row)), &price);
        QList<Performance::Trade> trades;
        QString problem;
        // A ledger that does not parse leaves this holding without trades; the message is put
        // first in its own problems and listed with its symbol in the report's problems.
        try {
            trades = Performance::tradesOf(ledger.value(key), locale);
        } catch (const AppError &e) {
            problem = e.message();
        }
        for (const Performance::Trade &t : std::as_const(trades))
            figures.firstYear = yearOf(t.date, figures.firstYear);
        Performance::Holding h = Performance::holding(symbol, trades, events.value(key), price, period, today);
        h.name = holdings.cell(GridText::kStockName, row);
        if (money)
            h.currency = money->currencyOf(symbol);
        // sources stays index-aligned with list, so the conversion below can rework a holding from
        // its raw trades, events and price.
        sources << Source{trades, events.value(key), price};
        if (!problem.isEmpty()) {
            h.problems.prepend(problem);
            figures.problems << QStringLiteral("%1: %2").arg(symbol, problem);
        }
        list << h;
    }
    figures.list = Performance::list(list, period, today);

    // Several currencies: the totals in the base, when one is chosen.
    QStringList currencies;
    // The distinct currencies, sorted so that the conversion text names them in a stable order.
    for (const Performance::Holding &h : std::as_const(list))
        if (!h.currency.isEmpty() && !currencies.contains(h.currency))
            currencies << h.currency;
    currencies.sort();
    const QString base = money ? money->base : QString();
    // E.g. all holdings in USD with base EUR is "several"; all in USD with no base is not, and the
    // figures go back unconverted.
    figures.several = currencies.size() > 1 || (currencies.size() == 1 && !base.isEmpty() && currencies[0] != base);
    if (!figures.several)
        return figures;
    if (base.isEmpty()) {
        figures.conversion = conversionText(figures, currencies, {});
        return figures;
    }
    figures.totalsIn = base;
    {
        PriceHistory::Store store;
        const bool stored = !historyPath.isEmpty() && QFileInfo::exists(historyPath) && store.open(historyPath);
        figures.rates = DayRates(stored ? &store : nullptr, currencies + QStringList{base}, money->rates);
    }
    QList<Performance::Holding> inBase;
    QStringList leftOut;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Performance::Holding &h = list[i];
        // A holding with no currency, or already in the base, goes into the total unchanged but
        // labelled with the base.
        if (h.currency.isEmpty() || h.currency == base) {
            inBase << h;
            inBase.last().currency = base;
            continue;
        }
        QString missing;
        // Other holdings are rebuilt in the base at their days' rates; one with no rate is left
        // out of the total and named, e.g. "XYZ (no GBP rate)".
        const std::optional<Performance::Holding> converted =
            Performance::inBase(h, sources[i].trades, sources[i].events, sources[i].price, period, today, h.currency,
                                base, figures.rates, &missing);
        if (converted)
            inBase << *converted;
        else
            leftOut << QStringLiteral("%1 (no %2 rate)").arg(h.symbol, missing);
    }
    // Only the total is replaced: the rows keep their own currencies, as the conversion text says.
    figures.list.total = Performance::list(inBase, period, today).total;
    figures.list.total.currency = base;
    figures.conversion = conversionText(figures, currencies, leftOut);
    return figures;
}

namespace {

// The time-weighted return of `trades` over [from, to], the symbols named each with a series
// in `history` (empty when none is stored).
TimeWeighted timeWeightedOf(const QList<ValueHistory::Trade> &trades,
                            const QMap<QString, PriceHistory::Series> &history,
                            const QList<ValueHistory::Income> &income, const QDate &from, const QDate &to)
{
    TimeWeighted out;
    if (trades.isEmpty()) {
        // history set means the column shows a rate or "no return"; left false, it shows "no
        // history".
        out.history = true; // nothing held: no return, whatever is stored
        return out;
    }
    // A traded symbol with no stored closes could not be valued, so the whole return is given up.
    for (const QString &symbol : ValueChartData::symbolsOf(trades))
        if (history.value(symbol).closes.isEmpty())
            return out;
    // Days before the first purchase hold nothing and give no return.
    const QDate first = trades.first().date;
    // Starts at the later of the period's start and the first trade's date; with no period start,
    // at the first trade.
    const QDate start = from.isValid() ? std::max(from, first) : first;
    out.points = ValueHistory::series(trades, history, start, to, income);
    for (const ValueHistory::Point &p : std::as_const(out.points))
        if (!p.missing.isEmpty())
            return out; // a day valued without one of the holdings would read as a loss
    out.history = true;
    out.rate = ValueHistory::timeWeightedReturn(out.points);
    return out;
}

} // namespace

void addTimeWeighted(Figures &figures, const QString &ledgerPath, const QString &historyPath,
                     const Performance::Period &period, const QDate &today, const QLocale &locale)
{
    // One slot per holding and a last one for the total; when nothing can be read they all stay
    // default, which reads as "no history".
    const qsizetype rows = figures.list.holdings.size() + 1;
    figures.timeWeighted = QList<TimeWeighted>(rows);
    // The history is a cache: when it is not there, nothing is made, and nothing is said
    // beyond the column's "no history".
    if (historyPath.isEmpty() || !QFileInfo::exists(historyPath))
        return;
    PriceHistory::Store store;
    if (!store.open(historyPath))
        return;
    const ValueChartData::LedgerTrades read = ValueChartData::readTrades(ledgerPath, locale);
    if (!read.error.isEmpty())
        return;
    // A period ending after today, or with no end, is cut at today.
    const QDate to = period.to.isValid() ? std::min(period.to, today) : today;
    QList<ValueHistory::Trade> listed; // of the holdings shown, for the total
    QList<ValueHistory::Income> listedIncome;
    QMap<QString, PriceHistory::Series> history;
    // The total's, in the base currency when the totals are: the money of each trade and
    // each day's close at the rate of that day.
    QMap<QString, PriceHistory::Series> historyInBase;
    const QString base = figures.totalsIn;
    for (qsizetype i = 0; i < figures.list.holdings.size(); ++i) {
        const Performance::Holding &h = figures.list.holdings[i];
        // The ledger's money is in the unit the holding is quoted in (pence for a London
        // share), the closes in its main unit: the return needs both in one.
        const QMap<QString, QString> quotedIn{{h.symbol, h.currency}};
        const QString mainUnit = Currency::mainUnit(h.currency);
        QList<ValueHistory::Trade> trades =
            ValueChartData::inMainUnits(ValueChartData::tradesOf(read.trades, h.symbol), quotedIn);
        for (const QString &symbol : ValueChartData::symbolsOf(trades))
            if (!history.contains(symbol))
                history.insert(symbol, store.series(symbol));
        // The dividends received, as the Value chart counts them: those recorded, or for a
        // holding with none the history's.
        QList<ValueHistory::Income> income = ValueHistory::income(
            trades, history,
            ValueChartData::inMainUnits(ValueChartData::recordedIncome(trades, figures.events), quotedIn));
        // Each row's return is taken before any conversion below, so it is in the holding's own
        // money.
        figures.timeWeighted[i] = timeWeightedOf(trades, history, income, period.from, to);
        // Converts only when a base is chosen and the holding's main unit is known and different
        // from it.
        const bool convert = !base.isEmpty() && !mainUnit.isEmpty() && mainUnit != base;
        for (const QString &symbol : ValueChartData::symbolsOf(trades)) {
            PriceHistory::Series series = history.value(symbol);
            if (convert)
                for (PriceHistory::Close &c : series.closes)
                    c.close = double(c.close * figures.rates.rate(mainUnit, base, c.date).factor);
            historyInBase.insert(symbol, series);
        }
        if (convert) {
            bool rated = true;
            for (ValueHistory::Trade &t : trades) {
                const Conversion::Rate r = figures.rates.rate(mainUnit, base, t.date);
                rated = rated && r.found;
                t.amount = double(t.amount * r.factor);
            }
            for (ValueHistory::Income &received : income) {
                const Conversion::Rate r = figures.rates.rate(mainUnit, base, received.date);
                rated = rated && r.found;
                received.amount = double(received.amount * r.factor);
            }
            // Missing any trade or dividend day's rate keeps the holding out of the total, while
            // its own row's return already stands.
            if (!rated)
                continue; // left out of the totals for want of a rate
        }
        listed << trades;
        listedIncome << income;
    }
    // With a base, the total is valued at the converted closes; without one, at the closes as
    // stored.
    if (!base.isEmpty())
        history = historyInBase;
    // Merges the holdings' trades by date, as timeWeightedOf takes the first trade as the start;
    // stable keeps same-day trades in the order they were added.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ValueHistory::Trade &a, const ValueHistory::Trade &b) { return a.date < b.date; });
    figures.timeWeighted[rows - 1] = timeWeightedOf(listed, history, listedIncome, period.from, to);
}

QString timeWeightedText(const TimeWeighted &timeWeighted)
{
    return timeWeighted.history ? percent(timeWeighted.rate) : kNoHistory;
}

QString percent(const std::optional<double> &rate)
{
    // No rate gives kNoReturn; otherwise the rate is shown as a percentage, e.g. 0.0523 passes
    // 5.23 to format2n.
    if (!rate)
        return kNoReturn;
    return QStringLiteral("%1 %").arg(GridText::format2n(*rate * 100));
}

QStringList rowTexts(const Performance::Holding &h, const TimeWeighted &timeWeighted)
{
    // Without a purchase recorded there is no value to speak of, and 0.00 would be false.
    return {h.symbol,
            amount(h.invested),
            h.recorded ? amount(h.value) : QString(),
            amount(h.unrealised),
            amount(h.realised),
            amount(h.dividends),
            amount(h.fees),
            amount(h.totalReturn),
            percent(h.annual),
            timeWeightedText(timeWeighted),
            h.currency};
}

QStringList totalTexts(const Performance::Holding &total, const TimeWeighted &timeWeighted)
{
    QStringList texts = rowTexts(total, timeWeighted);
    // The total row differs from a holding's only in its label.
    texts[kSymbol] = kTotal;
    return texts;
}

FlowTable flows(const Performance::Holding &holding, const TimeWeighted &timeWeighted, const QLocale &locale)
{
    FlowTable table;
    double sum = 0;
    for (const Performance::Flow &f : holding.flows) {
        table.rows << QStringList{CostAverage::formatDate(f.date, locale), f.what, amount(f.amount), f.rate};
        // rates is set when any flow carries rate text, so the window can show that column only
        // when needed.
        table.rates = table.rates || !f.rate.isEmpty();
        sum += f.amount;
    }
    table.sum = amount(sum);
    table.rate = percent(holding.annual);
    if (holding.annual && !holding.flows.isEmpty()) {
        // The flows discounted at the annual rate, dated to the earliest flow, whatever the flows'
        // order.
        table.discounted = amount(Performance::presentValue(holding.flows, *holding.annual));
        QDate first = holding.flows.first().date;
        for (const Performance::Flow &f : holding.flows)
            first = std::min(first, f.date);
        table.discountedTo = CostAverage::formatDate(first, locale);
    }
    table.timeWeighted = timeWeightedText(timeWeighted);
    // The daily values are listed only when the history was usable; a day with no dividend leaves
    // that cell empty.
    if (timeWeighted.history)
        for (const ValueHistory::Point &p : timeWeighted.points)
            table.values << QStringList{CostAverage::formatDate(p.date, locale), amount(p.value), amount(p.flow),
                                        p.income != 0 ? amount(p.income) : QString()};
    return table;
}

QByteArray toCsv(const Performance::List &list, const QString &totalsCurrency)
{
    const QChar comma = QLatin1Char(',');
    // The CSV stops before Time-Weighted, and adds Currency only when the totals have a currency
    // to name.
    QStringList heads = headings().mid(0, kTimeWeighted);
    heads[kAnnual] = QStringLiteral("Annual Return (%)");
    if (!totalsCurrency.isEmpty())
        heads << headings().at(kCurrency);
    QString out = CsvFile::joinLine(heads, comma);
    const auto line = [&](const Performance::Holding &h, const QString &symbol, const QString &currency) {
        QStringList cells{symbol,
                          plain(h.invested),
                          h.recorded ? plain(h.value) : QString(),
                          plain(h.unrealised),
                          plain(h.realised),
                          plain(h.dividends),
                          plain(h.fees),
                          plain(h.totalReturn),
                          h.annual ? QString::number(*h.annual * 100, 'f', 2) : kNoReturn};
        if (!totalsCurrency.isEmpty())
            cells << currency;
        out += CsvFile::joinLine(cells, comma);
    };
    for (const Performance::Holding &h : list.holdings)
        line(h, h.symbol, h.currency);
    // The total's currency cell is the totals' currency (or kNotConverted), not a holding's.
    line(list.total, kTotal, totalsCurrency);
    return out.toUtf8();
}

bool print(ReportCanvas &canvas, const Performance::List &list, const Performance::Period &period, const QDateTime &now,
           const QString &totalsCurrency)
{
    // Positions for the nine columns before Time-Weighted; the printed report leaves Time-Weighted
    // and Currency out.
    static const double x[kTimeWeighted] = {0.2, 1.0, 1.8, 2.6, 3.5, 4.3, 5.1, 5.9, 6.9};
    const QStringList heads{QStringLiteral("Symbol"),     QStringLiteral("Invested"), QStringLiteral("Value"),
                            QStringLiteral("Unrealised"), QStringLiteral("Realised"), QStringLiteral("Dividends"),
                            QStringLiteral("Fees"),       QStringLiteral("Total"),    QStringLiteral("Annual")};
    QList<ReportLayout::Heading> headingsAt;
    for (int c = 0; c < kTimeWeighted; ++c)
        headingsAt << ReportLayout::Heading{heads[c], x[c]};
    QString title = QStringLiteral("%1: %2").arg(kReportTitle, period.name);
    if (!totalsCurrency.isEmpty())
        title += totalsCurrency == kNotConverted ? QStringLiteral(" (totals not converted)")
                                                 : QStringLiteral(" (totals in %1)").arg(totalsCurrency);
    ReportLayout layout(canvas, title, headingsAt, now);
    if (!layout.start())
        return false;
    const auto row = [&](const QStringList &texts) {
        QList<std::pair<double, QString>> cells;
        // Symbols are cut to nine characters; every amount is padded, but the annual percentage is
        // not.
        cells << std::pair{x[kSymbol], texts[kSymbol].left(9)};
        for (int c = kInvested; c < kTimeWeighted; ++c)
            cells << std::pair{x[c], c == kAnnual ? texts[c] : ReportText::PadNumber(texts[c])};
        layout.addRow(cells);
    };
    try {
        for (const Performance::Holding &h : list.holdings)
            row(rowTexts(h));
        row(totalTexts(list.total));
    } catch (...) {
        layout.abort();
        throw;
    }
    layout.finish();
    return true;
}

} // namespace PerformanceTable
