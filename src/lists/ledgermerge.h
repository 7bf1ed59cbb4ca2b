// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// The ledger step of merging one stock list into another.
namespace LedgerMerge {

enum class Outcome {
    Appended, // the source's records now follow the target's
    NoSource, // the merged-in list has no ledger: nothing to do
    SameFile, // source and target are one file
    Failed,   // a file could not be read or written; *error says why, the target is unchanged
};

// Appends the records of the ledger `source` after the records of `target`, creating the
// target when it does not exist yet; records the target already holds (as often as the
// source has them) are not added again, so merging twice adds nothing the second time.
// The target is replaced atomically.
Outcome MergeLedgers(const QString &target, const QString &source, QString *error = nullptr);

// The records of the ledger `source`, blank lines left out; an empty list with NoSource when
// there is no such file, Failed (and *error) when it cannot be read.
Outcome ReadRecords(const QString &source, QStringList *records, QString *error = nullptr);

// Appends to `target` those of `records` it does not hold yet, as MergeLedgers does.
Outcome AddRecords(const QString &target, const QStringList &records, QString *error = nullptr);

} // namespace LedgerMerge
