// SPDX-License-Identifier: GPL-3.0-or-later
// Merging another stock list, and its ledger, into the one the grid shows.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "costavg/mergeactions.h"
#include "platform/gridmodel.h"
#include "platform/prompts.h"

#include <QScopeGuard>

#include <memory>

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
    GridModel::EditScope merging(m_grid, QStringLiteral("Merge"));
    {
        const auto back = qScopeGuard([this, own] {
            CurrentListPath = own;
            updateCaption();
        });
        CurrentListPath = chosen;
        ReadStockList();
    }
    const MergeActions::Records before = d->merge->pending();
    d->merge->MergeLedgers(resolveListPath(chosen));
    // The merged list's purchases wait for the save with its rows; a merge taken back takes
    // them along, unless a save has written them meanwhile.
    const MergeActions::Records after = d->merge->pending();
    merging.alongside([merge = d->merge, before, after, taken = std::make_shared<bool>(false)](bool redone) {
        if (redone ? (*taken && merge->pending() == before) : merge->pending() == after) {
            merge->setPending(redone ? after : before);
            *taken = !redone;
        }
    });
}
