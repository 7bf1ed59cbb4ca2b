// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "transfer/csvexport.h"
#include "transfer/csvimport.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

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

} // namespace TransferFiles
