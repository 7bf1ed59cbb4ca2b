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
#include "quotes/pricehistory.h"
#include "reports/reportlayout.h"
#include "transfer/csvfile.h"

#include <QFileInfo>
#include <QHash>

namespace PerformanceTable {

namespace {

QString amount(double value)
{
    // A cent either way of zero is no loss to show with a minus sign.
    return GridText::format2n(std::fabs(value) < 0.005 ? 0.0 : value);
}

QString plain(double value)
{
    return QString::number(std::fabs(value) < 0.005 ? 0.0 : value, 'f', 2);
}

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
        out[GridText::foldSymbol(record[0])] << record.mid(1);
    }
    return out;
}

} // namespace

QStringList headings()
{
    return {QStringLiteral("Symbol"),        QStringLiteral("Invested"),
            QStringLiteral("Value"),         QStringLiteral("Unrealised Gain"),
            QStringLiteral("Realised Gain"), QStringLiteral("Dividends"),
            QStringLiteral("Fees"),          QStringLiteral("Total Return"),
            QStringLiteral("Annual Return"), QStringLiteral("Time-Weighted")};
}

QList<Performance::Period> periods(const QDate &today, int firstYear)
{
    QList<Performance::Period> out{Performance::allTime(today), Performance::thisYear(today),
                                   Performance::lastYear(today)};
    // The names the window offers them by.
    out[0].name = QStringLiteral("All Time");
    out[1].name = QStringLiteral("This Year");
    out[2].name = QStringLiteral("Last Year");
    for (int year = today.year() - 2; firstYear > 0 && year >= firstYear; --year)
        out << Performance::Period{QDate(year, 1, 1), QDate(year, 12, 31), QString::number(year)};
    return out;
}

Performance::Period dates(const QDate &from, const QDate &to)
{
    return {from, to, QStringLiteral("%1 to %2").arg(CostAverage::formatDate(from), CostAverage::formatDate(to))};
}

Figures gather(const GridModel &holdings, const QString &ledgerPath, const QString &eventsPath,
               const Performance::Period &period, const QDate &today, const QLocale &locale)
{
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
            figures.firstYear = yearOf(e.date, figures.firstYear);
        }
    }
    QList<Performance::Holding> list;
    for (int row = 1; row < holdings.rowCount(); ++row) {
        const QString symbol = holdings.cell(GridText::kSymbol, row);
        if (symbol.trimmed().isEmpty())
            continue;
        const QString key = GridText::foldSymbol(symbol);
        double price = 0;
        GridText::tryStrToFloat(GridText::StripCommas(holdings.cell(GridText::kPrice, row)), &price);
        QList<Performance::Trade> trades;
        QString problem;
        try {
            trades = Performance::tradesOf(ledger.value(key), locale);
        } catch (const AppError &e) {
            problem = e.message();
        }
        for (const Performance::Trade &t : std::as_const(trades))
            figures.firstYear = yearOf(t.date, figures.firstYear);
        Performance::Holding h = Performance::holding(symbol, trades, events.value(key), price, period, today);
        h.name = holdings.cell(GridText::kStockName, row);
        if (!problem.isEmpty()) {
            h.problems.prepend(problem);
            figures.problems << QStringLiteral("%1: %2").arg(symbol, problem);
        }
        list << h;
    }
    figures.list = Performance::list(list, period, today);
    return figures;
}

namespace {

// The time-weighted return of `trades` over [from, to], the symbols named each with a series
// in `history` (empty when none is stored).
TimeWeighted timeWeightedOf(const QList<ValueHistory::Trade> &trades,
                            const QMap<QString, PriceHistory::Series> &history, const QDate &from, const QDate &to)
{
    TimeWeighted out;
    if (trades.isEmpty()) {
        out.history = true; // nothing held: no return, whatever is stored
        return out;
    }
    for (const QString &symbol : ValueChartData::symbolsOf(trades))
        if (history.value(symbol).closes.isEmpty())
            return out;
    // Days before the first purchase hold nothing and give no return.
    const QDate first = trades.first().date;
    const QDate start = from.isValid() ? std::max(from, first) : first;
    out.points = ValueHistory::series(trades, history, start, to);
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
    const QDate to = period.to.isValid() ? std::min(period.to, today) : today;
    QList<ValueHistory::Trade> listed; // of the holdings shown, for the total
    QMap<QString, PriceHistory::Series> history;
    for (qsizetype i = 0; i < figures.list.holdings.size(); ++i) {
        const QList<ValueHistory::Trade> trades =
            ValueChartData::tradesOf(read.trades, figures.list.holdings[i].symbol);
        for (const QString &symbol : ValueChartData::symbolsOf(trades))
            if (!history.contains(symbol))
                history.insert(symbol, store.series(symbol));
        listed << trades;
        figures.timeWeighted[i] = timeWeightedOf(trades, history, period.from, to);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ValueHistory::Trade &a, const ValueHistory::Trade &b) { return a.date < b.date; });
    figures.timeWeighted[rows - 1] = timeWeightedOf(listed, history, period.from, to);
}

QString timeWeightedText(const TimeWeighted &timeWeighted)
{
    return timeWeighted.history ? percent(timeWeighted.rate) : kNoHistory;
}

QString percent(const std::optional<double> &rate)
{
    if (!rate)
        return kNoReturn;
    return QStringLiteral("%1 %").arg(GridText::format2n(*rate * 100));
}

QStringList rowTexts(const Performance::Holding &h, const TimeWeighted &timeWeighted)
{
    return {h.symbol,           amount(h.invested),
            amount(h.value),    amount(h.unrealised),
            amount(h.realised), amount(h.dividends),
            amount(h.fees),     amount(h.totalReturn),
            percent(h.annual),  timeWeightedText(timeWeighted)};
}

QStringList totalTexts(const Performance::Holding &total, const TimeWeighted &timeWeighted)
{
    QStringList texts = rowTexts(total, timeWeighted);
    texts[kSymbol] = kTotal;
    return texts;
}

FlowTable flows(const Performance::Holding &holding, const TimeWeighted &timeWeighted, const QLocale &locale)
{
    FlowTable table;
    double sum = 0;
    for (const Performance::Flow &f : holding.flows) {
        table.rows << QStringList{CostAverage::formatDate(f.date, locale), f.what, amount(f.amount)};
        sum += f.amount;
    }
    table.sum = amount(sum);
    table.rate = percent(holding.annual);
    if (holding.annual && !holding.flows.isEmpty()) {
        table.discounted = amount(Performance::presentValue(holding.flows, *holding.annual));
        QDate first = holding.flows.first().date;
        for (const Performance::Flow &f : holding.flows)
            first = std::min(first, f.date);
        table.discountedTo = CostAverage::formatDate(first, locale);
    }
    table.timeWeighted = timeWeightedText(timeWeighted);
    if (timeWeighted.history)
        for (const ValueHistory::Point &p : timeWeighted.points)
            table.values << QStringList{CostAverage::formatDate(p.date, locale), amount(p.value), amount(p.flow)};
    return table;
}

QByteArray toCsv(const Performance::List &list)
{
    const QChar comma = QLatin1Char(',');
    QStringList heads = headings().mid(0, kTimeWeighted);
    heads[kAnnual] = QStringLiteral("Annual Return (%)");
    QString out = CsvFile::joinLine(heads, comma);
    const auto line = [&](const Performance::Holding &h, const QString &symbol) {
        out += CsvFile::joinLine({symbol, plain(h.invested), plain(h.value), plain(h.unrealised), plain(h.realised),
                                  plain(h.dividends), plain(h.fees), plain(h.totalReturn),
                                  h.annual ? QString::number(*h.annual * 100, 'f', 2) : kNoReturn},
                                 comma);
    };
    for (const Performance::Holding &h : list.holdings)
        line(h, h.symbol);
    line(list.total, kTotal);
    return out.toUtf8();
}

bool print(ReportCanvas &canvas, const Performance::List &list, const Performance::Period &period, const QDateTime &now)
{
    static const double x[kTimeWeighted] = {0.2, 1.0, 1.8, 2.6, 3.5, 4.3, 5.1, 5.9, 6.9};
    const QStringList heads{QStringLiteral("Symbol"),     QStringLiteral("Invested"), QStringLiteral("Value"),
                            QStringLiteral("Unrealised"), QStringLiteral("Realised"), QStringLiteral("Dividends"),
                            QStringLiteral("Fees"),       QStringLiteral("Total"),    QStringLiteral("Annual")};
    QList<ReportLayout::Heading> headingsAt;
    for (int c = 0; c < kTimeWeighted; ++c)
        headingsAt << ReportLayout::Heading{heads[c], x[c]};
    ReportLayout layout(canvas, QStringLiteral("%1: %2").arg(kReportTitle, period.name), headingsAt, now);
    if (!layout.start())
        return false;
    const auto row = [&](const QStringList &texts) {
        QList<std::pair<double, QString>> cells;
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
