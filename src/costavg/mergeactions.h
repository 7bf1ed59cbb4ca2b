// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "costavg/holdingevents.h"
#include "platform/featureactions.h"

#include <QList>
#include <QStringList>

// The purchases and sales of lists merged into the shown one, and their dividends, fees and
// splits. They wait with the merged rows: they reach the files beside the list when the rows
// reach a file, and go with the rows when the merge is discarded.
class MergeActions : public FeatureActions {
    Q_OBJECT
public:
    MergeActions(Prompts &prompts, QWidget *windowParent);

    // Keeps the ledger records of the stock list file `mergedList` (a full path).
    void MergeLedgers(const QString &mergedList);
    // After the grid is saved as `savedList`: the ledger beside it gets the records of
    // `shownList` (the file name the grid was read from, when saved under another name) and
    // those of the lists merged in. A failure is reported; the records not written wait.
    void saveWith(const QString &savedList, const QString &shownList);
    // The merged rows are gone unsaved: their records go too.
    void discard() { m_pending.clear(); }
    // Source ledger -> its records, waiting for the next save. A merge taken back puts back
    // what waited before it.
    struct Pending {
        QString source;                     // the merged list's ledger, a full path
        QStringList records;                // its purchases and sales
        QList<HoldingEvents::Event> events; // its list's dividends, fees and splits
        bool operator==(const Pending &other) const = default;
    };
    using Records = QList<Pending>;
    Records pending() const { return m_pending; }
    void setPending(const Records &records) { m_pending = records; }

private:
    // Adds `events` to the events file `target`, each one once; false when it failed (said).
    bool addEvents(const QString &target, const QList<HoldingEvents::Event> &events);

    Records m_pending;
};
