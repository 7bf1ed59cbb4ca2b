// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers handed to a retrieval's write-back as if every page had come, in request order.
#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"

#include <QDateTime>
#include <QVector>

inline Retrieval::Summary writeAnswers(GridModel &grid, const TGlobals &g, const QVector<QuoteFetcher::Result> &results,
                                       const QDateTime &now)
{
    Retrieval::Round round(grid);
    for (qsizetype i = 0; i < results.size(); ++i)
        round.write(grid, g, i, results.at(i), now);
    return round.finish(grid);
}
