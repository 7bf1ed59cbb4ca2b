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
constexpr int kMaxNamed = 10;

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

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
    if (scanResult.isEmpty())
        return false;
    if (scanResult == QLatin1String("NA")) {
        *reason = QStringLiteral("unknown symbol, the service answered NA");
        return false;
    }
    double value = 0;
    const GridText::NumberText read = GridText::readNumber(GridText::StripCommas(scanResult), &value);
    if (read != GridText::NumberText::Valid) {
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

QString timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QVector<Request> buildRequests(const GridModel &grid)
{
    QVector<Request> requests;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString symbol = grid.cell(kSymbol, row);
        if (!trimBlanks(symbol).isEmpty())
            requests.append(Request{row, symbol});
    }
    return requests;
}

RowResult writeRow(GridModel &grid, const TGlobals &g, const Request &request, const QuoteFetcher::Result &result,
                   const QDateTime &now)
{
    const int row = request.row;
    if (row < 1 || row >= grid.rowCount())
        return {Outcome::NoPrice, QString()};
    const QVector<GridModel::Cell> before = grid.rowCells(row);

    if (trimBlanks(grid.cell(kOldAmt, row)).isEmpty())
        grid.setCell(kOldAmt, row, QStringLiteral("0"));

    QString why;
    if (!isPrice(result.scanResult, &why)) {
        QString hint = QStringLiteral("The retrieval at %1 brought no price").arg(timeText(now));
        const QString reason = result.failure.isEmpty() ? why : result.failure;
        if (!reason.isEmpty())
            hint += QStringLiteral(": ") + reason;
        hint += QLatin1Char('.');
        if (!grid.cell(kPrice, row).isEmpty())
            hint += QStringLiteral(" The price shown is older.");
        grid.setCellHint(kPrice, row, hint);
        RowResult none{Outcome::NoPrice, reason};
        none.ruleMissed = result.detailed && result.answer.ruleMissed;
        none.limitReached = result.limitReached;
        return none;
    }

    grid.setCell(kPrice, row, result.scanResult);
    QString hint = QStringLiteral("Price received at %1").arg(timeText(now));
    if (result.detailed && !result.answer.timeText.isEmpty())
        hint += QStringLiteral("; the source quoted it at %1").arg(result.answer.timeText);
    if (result.detailed && !result.answer.currency.isEmpty())
        hint += QStringLiteral(" (%1)").arg(result.answer.currency);
    grid.setCellHint(kPrice, row, hint);
    try {
        Valuation::valueRowAfterQuote(grid, row, g);
    } catch (const AppError &e) {
        // A half-valued row would show a price that does not match its amounts.
        grid.setRowCells(row, before);
        const QString reason = Valuation::describeFault(grid, row, e.message());
        grid.setCellHint(kPrice, row, reason);
        return {Outcome::Failed, reason};
    }
    return {Outcome::Priced, QString()};
}

void notePreviousClose(QHash<QString, QString> &closes, const QString &symbol, const QuoteFetcher::Result &result)
{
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
        break;
    case Outcome::NoPrice:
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

Round::Round(const GridModel &grid) : m_requests(buildRequests(grid)), m_outcomes(m_requests.size()) {}

QStringList Round::symbols() const
{
    QStringList symbols;
    symbols.reserve(m_requests.size());
    for (const Request &r : m_requests)
        symbols << r.symbol;
    return symbols;
}

Outcome Round::write(GridModel &grid, const TGlobals &g, qsizetype index, const QuoteFetcher::Result &result,
                     const QDateTime &now)
{
    if (index < 0 || index >= m_requests.size())
        return Outcome::NoPrice;
    const Request &r = m_requests.at(index);
    // A row that no longer holds the symbol it asked for must not receive that symbol's price.
    if (r.row >= grid.rowCount() || grid.cell(kSymbol, r.row) != r.symbol)
        m_outcomes[index] = RowResult{Outcome::NoPrice, QString()};
    else
        m_outcomes[index] = writeRow(grid, g, r, result, now);
    return m_outcomes.at(index)->outcome;
}

Summary Round::finish(GridModel &grid) const
{
    Summary summary;
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_outcomes.at(i))
            addToSummary(summary, m_requests.at(i), *m_outcomes.at(i));
        else
            summary.outstanding << m_requests.at(i).symbol;
    }
    fillEmptyOldAmounts(grid);
    return summary;
}

QString summaryText(const Summary &summary)
{
    const qsizetype total = summary.priced.size() + summary.unpriced.size() + summary.failed.size()
                            + summary.outstanding.size() + summary.limited.size();
    if (total == 0)
        return QStringLiteral("No symbols to price.");
    QString text = QStringLiteral("%4Priced %1 of %2 %3.")
                       .arg(summary.priced.size())
                       .arg(total)
                       .arg(total == 1 ? QStringLiteral("symbol") : QStringLiteral("symbols"),
                            summary.outstanding.isEmpty() ? QString() : QStringLiteral("Stopped. "));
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
    for (int i = 0; i < parts.size(); ++i)
        text += QLatin1Char(' ') + parts.at(i) + (i + 1 < parts.size() ? QStringLiteral(".") : QString());
    if (summary.priced.isEmpty() && summary.ruleMissed > 0 && summary.ruleMissed == summary.unpriced.size()
        && summary.failed.isEmpty() && summary.outstanding.isEmpty())
        text += QStringLiteral(". The quote source may have changed what it answers: choose another one "
                               "with Tools, Set Options");
    return text;
}

TickAction timerTick(TGlobals &g, int *newIntervalMs)
{
    if (!g.AutoTimer)
        return TickAction::Nothing;
    if (g.TimerCount == 0) {
        // An options file may hold any interval; the period must stay a valid one.
        const qint64 ms = qint64(g.TimerInterval) * 1000;
        const int interval = ms <= 0 ? 0 : ms > INT_MAX ? INT_MAX : int(ms);
        g.TimerCount = interval;
        if (newIntervalMs)
            *newIntervalMs = interval;
        return TickAction::Rearm;
    }
    if (g.TimerCount > 1)
        return TickAction::Retrieve;
    return TickAction::Nothing;
}

} // namespace Retrieval
