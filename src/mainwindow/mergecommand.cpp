// SPDX-License-Identifier: GPL-3.0-or-later
// Merging another stock list, and its ledger, into the one the grid shows.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "costavg/mergeactions.h"
#include "platform/prompts.h"

#include <QScopeGuard>

void TVantori1::TMergeBtnClick()
{
    MergeMode = true;
    const auto done = qScopeGuard([this] { MergeMode = false; });
    const QString chosen = prompts().openFile(QStringLiteral("Merge Stock List"), Globals().StockListsPath,
                                              CurrentListPath, QStringLiteral("Stock Files (*.Stk *.stk *.STK)"));
    if (chosen.isEmpty())
        return;
    // The grid goes on being its own list with more rows: its caption, and the name Save
    // proposes, stay its own.
    const QString own = CurrentListPath;
    {
        const auto back = qScopeGuard([this, own] {
            CurrentListPath = own;
            updateCaption();
        });
        CurrentListPath = chosen;
        ReadStockList();
    }
    d->merge->MergeLedgers(resolveListPath(chosen));
}
