// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "transfer/csvexport.h"
#include "transfer/csvimport.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

class GridModel;

// CSV export and import on the files: a stock list and the ledger beside it.
namespace TransferFiles {

// The ledger's lines; a ledger that does not exist has none.
bool readLedgerLines(const QString &path, QStringList *lines, QString *error);

// The list at `listPath` and the ledger at `ledgerPath` as CSV.
bool exportList(const QString &listPath, const QString &ledgerPath, const CsvExport::Options &options, QByteArray *csv,
                QString *error, const QLocale &locale = QLocale());

struct ImportResult {
    QString error; // empty when the import went in
    CsvImport::Preview preview;
    CsvImport::Outcome outcome;
};

// Reads the whole CSV, the list and the ledger first; then writes the ledger and the list,
// each atomically. When anything fails, both files are as they were.
ImportResult importInto(const QByteArray &csv, const QString &listPath, const QString &ledgerPath,
                        const CsvImport::Choices &choices, bool updateHoldings, const QLocale &locale = QLocale());

// The stored fields of every data row of `grid`: what a list was when it was read.
QList<QStringList> storedRows(const GridModel &grid);

struct TakenIn {
    QStringList added;     // holdings the other program added
    QStringList workedOut; // holdings given the quantity and average cost of their ledger
};

// Before the grid is saved over a list another program changed since the grid read it
// (`rowsRead` and `ledgerRead`, as they were then): what that program wrote goes into the
// grid as far as the user has not changed the same thing. A cell the user left as read
// takes the program's text; a holding it added is added; a holding the user changed keeps
// the user's texts, and one the user deleted stays deleted. Each holding whose ledger
// records changed since (an import) gets the quantity and average cost they work out to,
// so the list saved agrees with its ledger. Nothing of either is lost.
TakenIn takeIn(GridModel &grid, const QList<QStringList> &rowsRead, const GridModel &onDisk,
               const QStringList &ledgerRead, const QStringList &ledgerNow, const QLocale &locale = QLocale());

} // namespace TransferFiles
