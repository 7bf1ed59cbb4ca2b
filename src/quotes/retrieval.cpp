// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/retrieval.h"

#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/gridmodel.h"
#include "platform/apperror.h"
#include "quotes/valuation.h"

#include <QSet>

#include <climits>

namespace Retrieval {

namespace {

using GridText::kOldAmt;
using GridText::kPrice;
using GridText::kSymbol;
// The most symbols, or failure texts, the summary sentence names; it is passed as the limit to
// GridText::nameSome.
constexpr int kMaxNamed = 10;

// Every code point up to 0x20 counts as blank, as do Unicode spaces and other control characters,
// so a Symbol cell holding only a tab or a no-break space is treated as empty.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

// Trims by isBlank from both ends, so control characters go too: "\x01 AAPL\t" gives "AAPL".
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// False with *reason saying why, when the text is none (empty reason: the fetch said why).
bool isPrice(const QString &scanResult, QString *reason)
{
    // No reason is set here: an empty result means the fetch itself failed, and noPriceReason then
    // takes the fetch's failure text.
    if (scanResult.isEmpty())
        return false;
    if (scanResult == QLatin1String("NA")) {
        *reason = QStringLiteral("unknown symbol, the service answered NA");
        return false;
    }
    double value = 0;
    // The commas are stripped before reading, so "1,234.5" passes as a number while the cell still
    // gets the text as the source gave it.
    const GridText::NumberText read = GridText::readNumber(GridText::StripCommas(scanResult), &value);
    if (read != GridText::NumberText::Valid) {
        // Cut to 40 characters so that a page caught in the price rule's place cannot swamp the
        // message.
        QString shown = scanResult.simplified();
        if (shown.size() > 40)
            shown = shown.left(40) + QStringLiteral("...");
        *reason = read == GridText::NumberText::TooLarge ? QStringLiteral("'%1' is too large for a price").arg(shown)
                                                         : QStringLiteral("'%1' is not a number").arg(shown);
        return false;
    }
    if (value == 0) {
        // Shown and valued, it would make the holding worth nothing.
        *reason = QStringLiteral("the source gave a price of 0, which is no price");
        return false;
    }
    return true;
}

// Only the clock time, in 24-hour form; the date is left out of the hint.
QString timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("HH:mm:ss"));
}

// The fetch's own failure, such as a network error, wins over what isPrice found in the text.
QString noPriceReason(const QuoteFetcher::Result &result, const QString &why)
{
    return result.failure.isEmpty() ? why : result.failure;
}

// The service would not answer this client now: it refused it or its limits are reached.
bool wasRefused(const QuoteFetcher::Result &result)
{
    using QuoteSources::Said;
    // The said signs are read only when the result is detailed, because only then does it carry an
    // interpreted answer.
    return result.status == 401 || result.status == 403 || result.status == 429 || result.limitReached
           || (result.detailed && (result.answer.said == Said::Limited || result.answer.said == Said::DayLimit));
}

} // namespace

// Example: (Y, "HTTP status 429"), (F, "unknown symbol"), (G, "") gives "Y: HTTP status 429; F:
// unknown symbol; G: no price". Reasons keep the order in which each first appeared.
QString reasonsText(const QList<QPair<QString, QString>> &reasons)
{
    // Sources in the order asked, each reason once, after the sources that gave it.
    QStringList order;
    QHash<QString, QStringList> sourcesOf;
    for (const auto &[source, reason] : reasons) {
        const QString r = reason.isEmpty() ? QStringLiteral("no price") : reason;
        if (!sourcesOf.contains(r))
            order << r;
        sourcesOf[r] << source;
    }
    QStringList parts;
    for (const QString &r : order)
        parts << sourcesOf.value(r).join(QStringLiteral(", ")) + QStringLiteral(": ") + r;
    return parts.join(QStringLiteral("; "));
}

// Example with days 1: traded on a Friday, today a Monday, span is 3; the loop sees Saturday,
// Sunday and Monday, and only Monday counts, so 1 > 1 is false and the price is fresh. On the
// Tuesday the count is 2, and the price is stale.
bool isStale(const QDate &traded, const QDate &today, int days)
{
    if (days <= 0 || !traded.isValid() || !today.isValid() || traded >= today)
        return false;
    // Whole weeks first, so an answer from long ago costs no long count.
    const qint64 span = traded.daysTo(today);
    // Any seven days in a row hold exactly five weekdays, whatever day they start on. The loop
    // then counts only the leftover days: with a span of 10 it runs from traded+8 to traded+10.
    qint64 weekdays = span / 7 * 5;
    for (QDate d = traded.addDays(span / 7 * 7 + 1); d <= today; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            ++weekdays;
    return weekdays > days;
}

QVector<Request> buildRequests(const GridModel &grid)
{
    QVector<Request> requests;
    // The loop starts at row 1, so row 0 never becomes a request. The symbol is kept untrimmed so
    // that Round::write can compare it exactly with the cell later.
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString symbol = grid.cell(kSymbol, row);
        if (!trimBlanks(symbol).isEmpty())
            requests.append(Request{row, symbol});
    }
    return requests;
}

RowResult writeRow(GridModel &grid, const TGlobals &g, const Request &request, const QuoteFetcher::Result &result,
                   const QDateTime &now, const Asking &asking, const Valuation::Money *money)
{
    const int row = request.row;
    // A row gone from the grid gives NoPrice with no reason, and nothing is written.
    if (row < 1 || row >= grid.rowCount())
        return {Outcome::NoPrice, QString()};
    // The whole row is taken before anything is written, so that a failed valuation can put back
    // every cell, the "0" in Old Amt. included.
    const QVector<GridModel::Cell> before = grid.rowCells(row);

    // This runs before the price check, so an empty Old Amt. becomes "0" even when no price comes.
    if (trimBlanks(grid.cell(kOldAmt, row)).isEmpty())
        grid.setCell(kOldAmt, row, QStringLiteral("0"));

    QString why;
    if (!isPrice(result.scanResult, &why)) {
        QString hint = QStringLiteral("The retrieval at %1 brought no price").arg(timeText(now));
        QString reason = noPriceReason(result, why);
        // Each source asked is named with its own reason.
        if (!asking.earlier.isEmpty())
            reason = reasonsText(asking.earlier + QList<QPair<QString, QString>>{{asking.source, reason}});
        if (!reason.isEmpty())
            hint += QStringLiteral(": ") + reason;
        hint += QLatin1Char('.');
        // The Price cell is not touched on this path, so any text it holds is a price from before.
        if (!grid.cell(kPrice, row).isEmpty())
            hint += QStringLiteral(" The price shown is older.");
        grid.setCellHint(kPrice, row, hint);
        RowResult none{Outcome::NoPrice, reason};
        // ruleMissed is read only from detailed results; a plain fetch has no rules to miss.
        none.ruleMissed = result.detailed && result.answer.ruleMissed;
        none.limitReached = result.limitReached;
        return none;
    }

    // The cell gets the scanned text itself, not a normalised number.
    grid.setCell(kPrice, row, result.scanResult);
    QString hint = QStringLiteral("Price received at %1").arg(timeText(now));
    if (!asking.source.isEmpty())
        hint += QStringLiteral(" from ") + asking.source;
    if (result.detailed && !result.answer.timeText.isEmpty())
        hint += QStringLiteral("; the source quoted it at %1").arg(result.answer.timeText);
    if (result.detailed && !result.answer.currency.isEmpty())
        hint += QStringLiteral(" (%1)").arg(result.answer.currency);
    // A result that is not detailed gives an invalid date, and isStale returns false for it.
    const QDate traded = result.detailed ? result.answer.time.date() : QDate();
    const bool stale = isStale(traded, now.date(), g.StaleDays);
    if (stale) {
        // The hint counts calendar days while staleness counts weekdays. Traded on a Friday and
        // seen the next Wednesday with StaleDays 2: three weekdays make it stale, and the hint
        // says "5 days ago".
        const qint64 days = traded.daysTo(now.date());
        hint = QStringLiteral("Last traded %1 %2 ago (%3). ")
                   .arg(days)
                   .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"),
                        traded.toString(QStringLiteral("yyyy-MM-dd")))
               + hint;
    }
    grid.setCellHint(kPrice, row, hint);
    // The mark is also cleared when the price is fresh, so a stale mark from an earlier retrieval
    // does not stay.
    grid.setCellMark(kPrice, row, stale);
    try {
        Valuation::valueRowAfterQuote(grid, row, g, money);
    } catch (const AppError &e) {
        // A half-valued row would show a price that does not match its amounts.
        grid.setRowCells(row, before);
        const QString reason = Valuation::describeFault(grid, row, e.message());
        grid.setCellHint(kPrice, row, reason);
        return {Outcome::Failed, reason};
    }
    RowResult priced{Outcome::Priced, QString()};
    priced.stale = stale;
    return priced;
}

void notePreviousClose(QHash<QString, QString> &closes, const QString &symbol, const QuoteFetcher::Result &result)
{
    // Folding lets the same symbol in different letter cases share one entry.
    const QString key = GridText::foldSymbol(symbol);
    if (result.detailed && !result.answer.previousCloseText.isEmpty())
        closes.insert(key, result.answer.previousCloseText);
    else
        closes.remove(key);
}

void fillEmptyOldAmounts(GridModel &grid)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (trimBlanks(grid.cell(kOldAmt, row)).isEmpty())
            grid.setCell(kOldAmt, row, QStringLiteral("0"));
}

void addToSummary(Summary &summary, const Request &request, const RowResult &result)
{
    switch (result.outcome) {
    case Outcome::Priced:
        summary.priced.append(request.symbol);
        if (result.stale)
            ++summary.stale;
        break;
    case Outcome::NoPrice:
        // A limited symbol is named only in the limited list. Each one overwrites limitReason, so
        // the last limited row's reason is the one kept. It adds nothing to reasons or ruleMissed.
        if (result.limitReached) {
            summary.limited.append(request.symbol);
            summary.limitReason = result.reason;
            break;
        }
        summary.unpriced.append(request.symbol);
        if (!result.reason.isEmpty())
            summary.reasons.insert(trimBlanks(request.symbol), result.reason);
        if (result.ruleMissed)
            ++summary.ruleMissed;
        break;
    case Outcome::Failed:
        summary.failed.append(result.reason);
        break;
    }
}

// Both vectors are sized to the requests. Every outcome starts empty, so every request starts out
// waiting.
Round::Round(const GridModel &grid)
    : m_requests(buildRequests(grid)), m_outcomes(m_requests.size()), m_earlier(m_requests.size())
{
}

QStringList Round::symbols() const
{
    QStringList symbols;
    symbols.reserve(m_requests.size());
    for (const Request &r : m_requests)
        symbols << r.symbol;
    return symbols;
}

Outcome Round::write(GridModel &grid, const TGlobals &g, qsizetype index, const QuoteFetcher::Result &result,
                     const QDateTime &now, const QString &source, bool another, const Valuation::Money *money)
{
    if (index < 0 || index >= m_requests.size())
        return Outcome::NoPrice;
    const Request &r = m_requests.at(index);
    Summary::SourceTally *tally = nullptr;
    // Tallies are made on first sight of a source, so m_sources keeps the order in which sources
    // answered first. The pointer is taken after the only append this call makes.
    if (!source.isEmpty()) {
        for (Summary::SourceTally &t : m_sources)
            if (t.name == source)
                tally = &t;
        if (!tally) {
            m_sources.append(Summary::SourceTally{source});
            tally = &m_sources.last();
        }
    }
    // A row that no longer holds the symbol it asked for must not receive that symbol's price.
    if (r.row >= grid.rowCount() || grid.cell(kSymbol, r.row) != r.symbol) {
        m_outcomes[index] = RowResult{Outcome::NoPrice, QString()};
        return Outcome::NoPrice;
    }
    QString why;
    // Left unsettled, the request stays in waiting() for the next source; its reason is kept so
    // the final hint can name this source.
    if (another && !isPrice(result.scanResult, &why)) {
        m_earlier[index].append({source, noPriceReason(result, why)});
        if (tally && wasRefused(result))
            ++tally->refused;
        return Outcome::NoPrice;
    }
    m_outcomes[index] = writeRow(grid, g, r, result, now, Asking{source, m_earlier.at(index)}, money);
    // A Failed outcome counts neither as priced nor as refused.
    if (tally && m_outcomes.at(index)->outcome == Outcome::Priced)
        ++tally->priced;
    else if (tally && m_outcomes.at(index)->outcome == Outcome::NoPrice && wasRefused(result))
        ++tally->refused;
    return m_outcomes.at(index)->outcome;
}

QVector<qsizetype> Round::waiting() const
{
    QVector<qsizetype> out;
    for (qsizetype i = 0; i < m_outcomes.size(); ++i)
        if (!m_outcomes.at(i))
            out << i;
    return out;
}

// The method is const towards the round but writes into the grid through fillEmptyOldAmounts.
Summary Round::finish(GridModel &grid) const
{
    Summary summary;
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_outcomes.at(i))
            addToSummary(summary, m_requests.at(i), *m_outcomes.at(i));
        else
            summary.outstanding << m_requests.at(i).symbol;
    }
    // A single source's tally is left out, since the sentence would only repeat its name.
    if (m_sources.size() > 1)
        summary.sources = m_sources;
    fillEmptyOldAmounts(grid);
    return summary;
}

QString summaryText(const Summary &summary)
{
    // Failed and limited rows count in the total though not as priced: 3 priced, 1 failed and 1
    // limited give "Priced 3 of 5 symbols.".
    const qsizetype total = summary.priced.size() + summary.unpriced.size() + summary.failed.size()
                            + summary.outstanding.size() + summary.limited.size();
    if (total == 0)
        return QStringLiteral("No symbols to price.");
    QString text = QStringLiteral("%4Priced %1 of %2 %3.")
                       .arg(summary.priced.size())
                       .arg(total)
                       .arg(total == 1 ? QStringLiteral("symbol") : QStringLiteral("symbols"),
                            summary.outstanding.isEmpty() ? QString() : QStringLiteral("Stopped. "));
    if (!summary.sources.isEmpty()) {
        QStringList fared;
        for (const Summary::SourceTally &t : summary.sources) {
            // A source that priced nothing but was refused reads "Y refused"; one with both counts
            // reads "Y priced 2, refused 1".
            if (t.priced == 0 && t.refused > 0)
                fared << t.name + QStringLiteral(" refused");
            else if (t.refused > 0)
                fared << QStringLiteral("%1 priced %2, refused %3").arg(t.name).arg(t.priced).arg(t.refused);
            else
                fared << QStringLiteral("%1 priced %2").arg(t.name).arg(t.priced);
        }
        text += QLatin1Char(' ') + fared.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    if (summary.stale > 0)
        text += summary.stale == 1 ? QStringLiteral(" 1 price is stale.")
                                   : QStringLiteral(" %1 prices are stale.").arg(summary.stale);
    // Each name once, blanks trimmed, at most kMaxNamed of them; with its reason, if asked.
    const auto names = [&summary](const QStringList &symbols, bool withReasons = true) {
        QStringList names;
        QSet<QString> seen;
        for (const QString &symbol : symbols) {
            const QString name = trimBlanks(symbol);
            if (!seen.contains(name)) {
                seen.insert(name);
                const QString reason = withReasons ? summary.reasons.value(name) : QString();
                names.append(reason.isEmpty() ? name : name + QStringLiteral(" (") + reason + QLatin1Char(')'));
            }
        }
        return GridText::nameSome(names, kMaxNamed, QStringLiteral(", "));
    };
    QStringList parts;
    if (!summary.unpriced.isEmpty())
        parts << QStringLiteral("No price for: ") + names(summary.unpriced);
    if (!summary.failed.isEmpty())
        parts << GridText::nameSome(summary.failed, kMaxNamed, QStringLiteral("; "));
    if (!summary.outstanding.isEmpty())
        parts << QStringLiteral("No answer before the stop: ") + names(summary.outstanding);
    if (!summary.limited.isEmpty()) {
        QString reason = summary.limitReason;
        if (!reason.isEmpty())
            reason[0] = reason.at(0).toUpper();
        parts << reason + QStringLiteral(", no price for: ") + names(summary.limited, false);
    }
    parts << summary.currencyProblems;
    // Each part but the last ends with a period; the last is left open so that the hint below can
    // follow it.
    for (int i = 0; i < parts.size(); ++i)
        text += QLatin1Char(' ') + parts.at(i) + (i + 1 < parts.size() ? QStringLiteral(".") : QString());
    // The hint shows only when nothing was priced and every unpriced answer was read but held
    // nothing the price rule looks for, with nothing failed and nothing outstanding.
    if (summary.priced.isEmpty() && summary.ruleMissed > 0 && summary.ruleMissed == summary.unpriced.size()
        && summary.failed.isEmpty() && summary.outstanding.isEmpty())
        text += QStringLiteral(". The quote source may have changed what it answers: choose another one "
                               "with Tools, Set Options");
    return text;
}

TickAction timerTick(TGlobals &g, int *newIntervalMs)
{
    // With the automatic timer off, a tick does nothing and TimerCount is left alone.
    if (!g.AutoTimer)
        return TickAction::Nothing;
    if (g.TimerCount == 0) {
        // An options file may hold any interval; the period must stay a valid one.
        const qint64 ms = qint64(g.TimerInterval) * 1000;
        // Seconds to milliseconds, clamped: 300 gives 300000, 0 or a negative number gives 0, and
        // 3000000 gives INT_MAX.
        const int interval = ms <= 0 ? 0 : ms > INT_MAX ? INT_MAX : int(ms);
        g.TimerCount = interval;
        if (newIntervalMs)
            *newIntervalMs = interval;
        return TickAction::Rearm;
    }
    // A count of 1 or less (other than 0) gives Nothing; TimerCount is not changed here.
    if (g.TimerCount > 1)
        return TickAction::Retrieve;
    return TickAction::Nothing;
}

} // namespace Retrieval
