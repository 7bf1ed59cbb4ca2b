#pragma once
#include <QString>

// The ledger step of merging one stock list into another.
namespace LedgerMerge {

enum class Outcome {
    Appended,   // the source's records now follow the target's
    NoSource,   // the merged-in list has no ledger: nothing to do
    SameFile,   // source and target are one file
    Failed,     // a file could not be read or written; *error says why, the target is unchanged
};

// Appends every record of the ledger `source` after the records of `target`, creating
// the target when it does not exist yet. The target is replaced atomically.
Outcome MergeLedgers(const QString &target, const QString &source, QString *error = nullptr);

} // namespace LedgerMerge
