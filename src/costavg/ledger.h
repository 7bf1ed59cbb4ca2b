// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The transaction ledger beside every stock list: one line per purchase or sale, six
// fields (symbol, type, date, quantity, price, extension) joined by "|@|".
namespace Ledger {

inline const QString kSeparator = QStringLiteral("|@|");

// The ledger of a stock list file name: always in the stock lists folder, the list's
// three-letter extension replaced by "Sdt".
QString LedgerPath(const QString &stockListsPath, const QString &listFileName);

// Six fields; missing ones are blank, text after the sixth is ignored.
QStringList splitRecord(const QString &line);

struct Contents {
    QList<QStringList> before; // six fields each: records ahead of the symbol's run
    QList<QStringList> rows;   // five fields each (no symbol): the symbol's records
    QList<QStringList> after;  // six fields each: the records after the run
};

// The records of `symbol` (letters A-Z folded) and the ones around them. Every run of
// the symbol goes into its rows, in file order, so a run a merge appended is not lost.
// A ledger that does not exist reads as empty; one that cannot be read gives false.
bool ReadLedger(const QString &path, const QString &symbol, Contents *contents, QString *error = nullptr);

// The whole ledger: the records before, the rows with `symbol` in front, the records
// after. Records with a blank price and rows with a blank extension are left out.
QByteArray ledgerBytes(const QString &symbol, const Contents &contents);
// Replaces the ledger atomically: a failed write leaves the old file whole.
bool WriteLedger(const QString &path, const QString &symbol, const Contents &contents, QString *error = nullptr);

// The rows of `now` that `then` does not account for, in order: records another part
// of the program added to the ledger since it was read.
QList<QStringList> rowsAddedSince(const QList<QStringList> &then, const QList<QStringList> &now);

} // namespace Ledger
