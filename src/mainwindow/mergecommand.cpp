// SPDX-License-Identifier: GPL-3.0-or-later
// Merging another stock list, and its ledger, into the one the grid shows.
#include "mainwindow/mainwindow.h"

#include "costavg/ledger.h"
#include "lists/ledgermerge.h"
#include "platform/prompts.h"

#include <QFileInfo>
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
    MergeLedgers(chosen);
}

void TVantori1::MergeLedgers(const QString &mergedList)
{
    // The records wait with the merged rows: they reach a ledger when the rows reach a
    // file, and go with the rows when the merge is discarded.
    const QString list = resolveListPath(mergedList);
    const QString source = list.chopped(std::min<qsizetype>(3, list.size())) + QStringLiteral("Sdt");
    QStringList records;
    QString error;
    switch (LedgerMerge::ReadRecords(source, &records, &error)) {
    case LedgerMerge::Outcome::Failed:
        prompts().error(QStringLiteral("The purchases and sales of the merged list cannot be read: %1").arg(error));
        return;
    case LedgerMerge::Outcome::NoSource:
        return;
    default:
        break;
    }
    const QString key = QFileInfo(source).absoluteFilePath();
    for (auto &pending : m_mergedRecords) {
        if (pending.first == key) {
            pending.second = records; // the same list merged again brings its records once
            return;
        }
    }
    m_mergedRecords.append({key, records});
}

void TVantori1::saveLedgerWith(const QString &savedList)
{
    const QFileInfo saved(savedList);
    const QString target = Ledger::LedgerPath(saved.absolutePath(), saved.fileName());
    QString error;
    // A list saved under a new name takes its purchase history along.
    if (!m_shownList.trimmed().isEmpty()) {
        const QString own = Ledger::LedgerPath(Globals().StockListsPath, m_shownList);
        if (LedgerMerge::MergeLedgers(target, own, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of %1 were not copied to %2: %3")
                                .arg(m_shownList, target, error));
            return;
        }
    }
    while (!m_mergedRecords.isEmpty()) {
        if (LedgerMerge::AddRecords(target, m_mergedRecords.first().second, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of the merged list were not added: %1").arg(error));
            return;
        }
        m_mergedRecords.removeFirst();
    }
}
