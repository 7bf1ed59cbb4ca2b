// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"

#include <QList>
#include <QPair>
#include <QStringList>

// The purchases and sales of lists merged into the shown one. They wait with the merged rows:
// they reach a ledger when the rows reach a file, and go with the rows when the merge is
// discarded.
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
    using Records = QList<QPair<QString, QStringList>>;
    Records pending() const { return m_pending; }
    void setPending(const Records &records) { m_pending = records; }

private:
    Records m_pending;
};
