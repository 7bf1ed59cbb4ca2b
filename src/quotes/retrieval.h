// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "quotes/quotefetcher.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class GridModel;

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
};

enum class Outcome { Priced, NoPrice, Failed };
struct RowResult {
    Outcome outcome = Outcome::NoPrice;
    QString reason; // for Failed: the row named with what is wrong; for NoPrice: why, if known
    bool ruleMissed = false;
    bool limitReached = false;
};

// Writes one request's result into its row: an empty Old Amt. becomes "0"; a result
// that is a number becomes the Price and the row is valued; without a usable result
// the row keeps its values. The Price cell's hint says when its price came. A row that
// cannot be valued (a cell that is not a number) is put back exactly as it was.
RowResult writeRow(GridModel &grid, const TGlobals &g, const Request &request, const QuoteFetcher::Result &result,
                   const QDateTime &now);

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
    // Writes the answer to request `index` into its row (writeRow), unless the row no
    // longer holds the symbol it asked for: that row keeps its values. Returns the outcome.
    Outcome write(GridModel &grid, const TGlobals &g, qsizetype index, const QuoteFetcher::Result &result,
                  const QDateTime &now);
    // The outcomes in row order, requests never answered as outstanding (the user stopped
    // before they came); every empty Old Amt. of the grid becomes "0".
    Summary finish(GridModel &grid) const;

private:
    QVector<Request> m_requests;
    QVector<std::optional<RowResult>> m_outcomes; // per request, once its answer is in
};

// One status bar sentence: how many symbols were priced and which got no price.
QString summaryText(const Summary &summary);

enum class TickAction { Nothing, Rearm, Retrieve };

// One tick of the automatic timer. On Rearm, *newIntervalMs is the timer's new period
// (0 means: stop ticking) and TimerCount holds the same number; otherwise
// *newIntervalMs is not written.
TickAction timerTick(TGlobals &g, int *newIntervalMs);

} // namespace Retrieval
