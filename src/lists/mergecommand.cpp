// Merging another stock list, and its ledger, into the one the grid shows.
#include "lists/vantori.h"

#include "costavg/ledger.h"
#include "lists/ledgermerge.h"
#include "platform/prompts.h"

#include <QScopeGuard>

void TVantori1::TMergeBtnClick()
{
    MergeMode = true;
    const auto done = qScopeGuard([this] { MergeMode = false; });
    const QString chosen = prompts().openFile(QStringLiteral("Open Stock List"), Globals().StockListsPath,
                                              CurrentListPath,
                                              QStringLiteral("Stock Files (*.Stk *.stk *.STK)"));
    if (chosen.isEmpty())
        return;
    CurrentListPath = chosen;
    ReadStockList();
    MergeLedgers();
}

void TVantori1::MergeLedgers()
{
    // A grid that shows no list file has no ledger to add to.
    if (m_shownList.trimmed().isEmpty())
        return;
    const QString target = Ledger::LedgerPath(Globals().StockListsPath, m_shownList);
    const QString list = resolveListPath(CurrentListPath);
    const QString source = list.chopped(std::min<qsizetype>(3, list.size())) + QStringLiteral("Sdt");
    QString error;
    if (LedgerMerge::MergeLedgers(target, source, &error) == LedgerMerge::Outcome::Failed)
        prompts().error(QStringLiteral("The purchases and sales of the merged list were not added: %1").arg(error));
}
