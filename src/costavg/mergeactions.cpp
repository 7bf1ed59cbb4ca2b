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
    // This is the same name rule as Ledger::LedgerPath, but the ledger is looked for beside the
    // merged list, in its own folder.
    const QString source = mergedList.chopped(std::min<qsizetype>(3, mergedList.size())) + QStringLiteral("Sdt");
    const QFileInfo merged(mergedList);
    QList<HoldingEvents::Event> events;
    QString error;
    // Events are read first, and a failure here or below returns before anything is queued.
    if (!HoldingEvents::Read(HoldingEvents::EventsPath(merged.absolutePath(), merged.fileName()), &events, &error)) {
        prompts().error(
            QStringLiteral("The dividends, fees and splits of the merged list cannot be read: %1").arg(error));
        return;
    }
    QStringList records;
    switch (LedgerMerge::ReadRecords(source, &records, &error)) {
    case LedgerMerge::Outcome::Failed:
        prompts().error(QStringLiteral("The purchases and sales of the merged list cannot be read: %1").arg(error));
        return;
    case LedgerMerge::Outcome::NoSource:
        // With no source ledger, the merge is kept only for its events, with an empty record list.
        if (events.isEmpty())
            return;
        break;
    default:
        break;
    }
    // The path is absolute, so two spellings of the same file find the same pending entry.
    const QString key = QFileInfo(source).absoluteFilePath();
    for (auto &pending : m_pending) {
        if (pending.source == key) {
            // the same list merged again brings its records once
            pending.records = records;
            pending.events = events;
            return;
        }
    }
    m_pending.append({key, records, events});
}

void MergeActions::saveWith(const QString &savedList, const QString &shownList)
{
    const QFileInfo saved(savedList);
    const QString target = Ledger::LedgerPath(saved.absolutePath(), saved.fileName());
    const QString targetEvents = HoldingEvents::EventsPath(saved.absolutePath(), saved.fileName());
    QString error;
    // A list saved under a new name takes its purchase history along, and its dividends,
    // fees and splits.
    if (!shownList.trimmed().isEmpty()) {
        // The shown list's ledger is always taken from the stock lists folder, whatever folder the
        // grid is saved to.
        const QString own = Ledger::LedgerPath(Globals().StockListsPath, shownList);
        if (LedgerMerge::MergeLedgers(target, own, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of %1 were not copied to %2: %3")
                                .arg(shownList, target, error));
            // Returning here keeps every pending entry, so the next save tries them again.
            return;
        }
        const QString ownEvents = HoldingEvents::EventsPath(Globals().StockListsPath, shownList);
        // When the saved list has the same events file as the shown list, there is nothing to
        // copy.
        if (QFileInfo(ownEvents).absoluteFilePath() != QFileInfo(targetEvents).absoluteFilePath()) {
            QList<HoldingEvents::Event> events;
            if (!HoldingEvents::Read(ownEvents, &events, &error)) {
                prompts().error(QStringLiteral("The dividends, fees and splits of %1 were not copied to %2: %3")
                                    .arg(shownList, targetEvents, error));
                return;
            }
            if (!addEvents(targetEvents, events))
                return;
        }
    }
    // Entries are handled in the order they were merged. Each one is removed only after both its
    // records and its events are written, so a failure leaves it, and every entry after it,
    // waiting.
    while (!m_pending.isEmpty()) {
        Pending &next = m_pending.first();
        // An entry with no records, either from a list with no ledger or from an earlier save that
        // already wrote them, skips the ledger write.
        if (!next.records.isEmpty()
            && LedgerMerge::AddRecords(target, next.records, &error) == LedgerMerge::Outcome::Failed) {
            prompts().error(QStringLiteral("The purchases and sales of the merged list were not added: %1").arg(error));
            return;
        }
        next.records.clear(); // written: a failure of the events below does not add them twice
        if (!addEvents(targetEvents, next.events))
            return;
        m_pending.removeFirst();
    }
}

// Equal events are matched one for one: with {D, D} in the file and {D, D, D} coming in, one D is
// appended. The file is rewritten only when something was added.
bool MergeActions::addEvents(const QString &target, const QList<HoldingEvents::Event> &events)
{
    if (events.isEmpty())
        return true;
    QList<HoldingEvents::Event> all;
    QString error;
    if (!HoldingEvents::Read(target, &all, &error)) {
        prompts().error(
            QStringLiteral("The dividends, fees and splits of the merged list were not added: %1").arg(error));
        return false;
    }
    // Each event already there stands for one equal event coming in.
    QList<HoldingEvents::Event> held = all;
    bool added = false;
    for (const HoldingEvents::Event &e : events) {
        const qsizetype at = held.indexOf(e);
        if (at >= 0) {
            held.removeAt(at);
        } else {
            all.append(e);
            added = true;
        }
    }
    if (added && !HoldingEvents::Write(target, all, &error)) {
        prompts().error(
            QStringLiteral("The dividends, fees and splits of the merged list were not added: %1").arg(error));
        return false;
    }
    return true;
}
