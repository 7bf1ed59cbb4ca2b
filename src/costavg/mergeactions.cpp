// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/mergeactions.h"

#include "app/globals.h"
#include "costavg/ledger.h"
#include "lists/ledgermerge.h"
#include "platform/prompts.h"

#include <QFileInfo>

MergeActions::MergeActions(Prompts &prompts, QWidget *windowParent) : FeatureActions(prompts, windowParent) {}

void MergeActions::MergeLedgers(const QString &mergedList)
{
    const QString source = mergedList.chopped(std::min<qsizetype>(3, mergedList.size())) + QStringLiteral("Sdt");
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
    for (auto &pending : m_pending) {
        if (pending.first == key) {
            pending.second = records; // the same list merged again brings its records once
            return;
        }
    }
    m_pending.append({key, records});
}

void MergeActions::saveWith(const QString &savedList, const QString &shownList)
{
    const QFileInfo saved(savedList);
    const QString target = Ledger::LedgerPath(saved.absolutePath(), saved.fileName());
    QString error;
    // A list saved under a new name takes its purchase history along.
    if (!shownList.trimmed().isEmpty()) {
        const QString own = Ledger::LedgerPath(Globals().StockListsPath, shownList);
        if (LedgerMerge::MergeLedgers(target, own, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of %1 were not copied to %2: %3")
                                .arg(shownList, target, error));
            return;
        }
    }
    while (!m_pending.isEmpty()) {
        if (LedgerMerge::AddRecords(target, m_pending.first().second, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of the merged list were not added: %1").arg(error));
            return;
        }
        m_pending.removeFirst();
    }
}
