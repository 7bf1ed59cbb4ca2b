// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "quotes/quotefetcher.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class GridModel;
namespace Valuation {
struct Money;
}

// One quote retrieval apart from the network and the window: which rows ask for a
// price, how the answers go back into the holdings grid, what the status bar says
// afterwards, and what a tick of the automatic timer does.
namespace Retrieval {

struct Request {
    int row = 0;
    QString symbol; // exactly as the cell holds it
};

// One request per data row whose Symbol is not blank, in row order.
QVector<Request> buildRequests(const GridModel &grid);

struct Summary {
    QStringList priced; // symbols as the cells hold them, in row order
    QStringList unpriced;
    // Rows that got a price they could not be valued with, named with the cell at fault
    // ("TYPO: Quantity '1O0' is not a number"); they count as unpriced.
    QStringList failed;
    // Symbols whose answer had not come when the user stopped the retrieval.
    QStringList outstanding;
    // Symbols left without a price because the source's requests for the day were used
    // up, named once with that reason.
    QStringList limited;
    QString limitReason;
    // Why a symbol got no price, by symbol (blanks trimmed), where the source says.
    QHash<QString, QString> reasons;
    // Answers that were read but held nothing the price rule looks for.
    int ruleMissed = 0;
    // How each source fared, in the order they were asked; only when more than one was.
    struct SourceTally {
        QString name;
        int priced = 0;
        int refused = 0; // refused (HTTP 401, 403, 429) or over its limits
    };
    QList<SourceTally> sources;
    // Prices whose market time lies further back than the options allow.
    int stale = 0;
    // What went wrong with currencies and rates: a currency a source named that is no code,
    // rates that could not be fetched (the cached ones stand).
    QStringList currencyProblems;
};

enum class Outcome { Priced, NoPrice, Failed };
struct RowResult {
    Outcome outcome = Outcome::NoPrice;
    QString reason; // for Failed: the row named with what is wrong; for NoPrice: why, if known
    bool ruleMissed = false;
    bool limitReached = false;
    bool stale = false; // priced, but the market time lies too far back
};

// Who gave a row's result, and why the sources asked before it could not price it: for
// the Price cell's note and the reason a symbol went without a price.
struct Asking {
    QString source;                         // empty: not named
    QList<QPair<QString, QString>> earlier; // source, reason
};

// "Yahoo Finance: HTTP status 429; Finnhub: unknown symbol"; sources with the same reason
// share it ("Yahoo Finance, Finnhub: unknown symbol").
QString reasonsText(const QList<QPair<QString, QString>> &reasons);

// Writes one request's result into its row: an empty Old Amt. becomes "0"; a result
// that is a number becomes the Price and the row is valued; without a usable result
// the row keeps its values. The Price cell's hint says when its price came, from which
// source, the market time and the currency; a price whose market time lies more than
// StaleDays weekdays back is marked, its hint saying how old it is. A row that cannot be
// valued (a cell that is not a number) is put back exactly as it was.
// With `money`, the row's amounts are in the base currency (Valuation::valueRowAfterQuote).
RowResult writeRow(GridModel &grid, const TGlobals &g, const Request &request, const QuoteFetcher::Result &result,
                   const QDateTime &now, const Asking &asking = {}, const Valuation::Money *money = nullptr);

// Whether a price traded at `traded` is stale on `today`: more than `days` weekdays lie
// after it (Saturdays and Sundays do not count, so Friday's close is fresh on Monday).
bool isStale(const QDate &traded, const QDate &today, int days);

// Keeps the previous close a priced answer brought for its symbol (letters folded); a
// price without one drops what an earlier retrieval brought, which no longer goes with it.
void notePreviousClose(QHash<QString, QString> &closes, const QString &symbol, const QuoteFetcher::Result &result);

// Every data row gets "0" in an empty Old Amt.
void fillEmptyOldAmounts(GridModel &grid);

// Adds one row's outcome to the summary.
void addToSummary(Summary &summary, const Request &request, const RowResult &result);

// One retrieval's requests and what each brought. The answers come one by one, in any
// order, while the grid stays editable; each is written into its own row at once, and
// the end gathers the outcomes in row order.
class Round {
public:
    Round() = default;
    // One request per data row whose Symbol is not blank (buildRequests), none answered.
    explicit Round(const GridModel &grid);

    const QVector<Request> &requests() const { return m_requests; }
    QStringList symbols() const;
    // Writes the answer to request `index` from `source` into its row (writeRow), unless
    // the row no longer holds the symbol it asked for: that row keeps its values. An answer
    // without a price, with `another` source still to ask, leaves the row for that one and
    // keeps the reason. Returns the outcome.
    Outcome write(GridModel &grid, const TGlobals &g, qsizetype index, const QuoteFetcher::Result &result,
                  const QDateTime &now, const QString &source = QString(), bool another = false,
                  const Valuation::Money *money = nullptr);
    // The requests no answer has settled yet: for the next source.
    QVector<qsizetype> waiting() const;
    // The outcomes in row order, requests never answered as outstanding (the user stopped
    // before they came); every empty Old Amt. of the grid becomes "0".
    Summary finish(GridModel &grid) const;

private:
    QVector<Request> m_requests;
    QVector<std::optional<RowResult>> m_outcomes;      // per request, once its answer is in
    QVector<QList<QPair<QString, QString>>> m_earlier; // per request: the sources that could not price it
    QList<Summary::SourceTally> m_sources;
};

// One status bar sentence: how many symbols were priced and which got no price.
QString summaryText(const Summary &summary);

enum class TickAction { Nothing, Rearm, Retrieve };

// One tick of the automatic timer. On Rearm, *newIntervalMs is the timer's new period
// (0 means: stop ticking) and TimerCount holds the same number; otherwise
// *newIntervalMs is not written.
TickAction timerTick(TGlobals &g, int *newIntervalMs);

} // namespace Retrieval
