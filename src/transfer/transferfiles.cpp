// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/transferfiles.h"

#include "lists/stocklistfile.h"
#include "platform/colorvalue.h"
#include "platform/gridmodel.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace TransferFiles {

namespace {

// The list as the grid shows it, with the fields as the file stores them: reading a list
// puts the current amount into Old Amt., and neither an export nor an import should change
// what the file holds for a row it does not touch.
bool readList(const QString &path, GridModel &grid, QString *error)
{
    if (!QFileInfo::exists(path)) {
        StockListFile::readInto(grid, path, false, kNoColor); // an empty list
        return true;
    }
    QStringList lines;
    QString why;
    if (!StockListFile::readInto(grid, path, false, kNoColor) || !TextFile::readLines(path, &lines, &why)) {
        *error = QStringLiteral("Cannot read the stock list \"%1\". %2").arg(path, why).trimmed();
        return false;
    }
    int row = 1;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = StockListFile::splitFields(line);
        for (int col = 0; col < StockListFile::kStoredFields; ++col)
            grid.setCell(col, row, fields.value(col));
        ++row;
    }
    return true;
}

bool readBytes(const QString &path, QByteArray *bytes, bool *existed, QString *error)
{
    *existed = QFileInfo::exists(path);
    bytes->clear();
    if (!*existed)
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

} // namespace

bool readLedgerLines(const QString &path, QStringList *lines, QString *error)
{
    lines->clear();
    if (!QFileInfo::exists(path))
        return true;
    QString why;
    if (!TextFile::readLines(path, lines, &why)) {
        *error = QStringLiteral("Cannot read the ledger \"%1\": %2").arg(path, why);
        return false;
    }
    return true;
}

bool exportList(const QString &listPath, const QString &ledgerPath, const CsvExport::Options &options, QByteArray *csv,
                QString *error, const QLocale &locale)
{
    if (!QFileInfo(listPath).isFile()) {
        *error = QStringLiteral("There is no stock list \"%1\".").arg(listPath);
        return false;
    }
    GridModel grid;
    QStringList ledger;
    if (!readList(listPath, grid, error) || !readLedgerLines(ledgerPath, &ledger, error))
        return false;
    *csv = CsvExport::toCsv(grid, ledger, options, locale);
    return true;
}

ImportResult importInto(const QByteArray &csv, const QString &listPath, const QString &ledgerPath,
                        const CsvImport::Choices &choices, bool updateHoldings, const QLocale &locale)
{
    ImportResult result;
    result.preview = CsvImport::preview(csv, choices, locale);
    if (!result.preview.error.isEmpty()) {
        result.error = result.preview.error;
        return result;
    }
    GridModel grid;
    QStringList ledger;
    QByteArray oldLedger;
    bool ledgerExisted = false;
    if (!readList(listPath, grid, &result.error) || !readLedgerLines(ledgerPath, &ledger, &result.error)
        || !readBytes(ledgerPath, &oldLedger, &ledgerExisted, &result.error))
        return result;
    const qsizetype ledgerBefore = ledger.size();
    const QByteArray listBefore = StockListFile::toBytes(grid);
    result.outcome = CsvImport::apply(result.preview, grid, ledger, updateHoldings, locale);
    if (ledger.size() != ledgerBefore && !TextFile::writeLines(ledgerPath, ledger, &result.error)) {
        result.error = QStringLiteral("Cannot write the ledger \"%1\": %2").arg(ledgerPath, result.error);
        return result;
    }
    const QByteArray listAfter = StockListFile::toBytes(grid);
    if (listAfter != listBefore && !TextFile::writeAtomic(listPath, listAfter, &result.error)) {
        result.error = QStringLiteral("Cannot write the stock list \"%1\": %2").arg(listPath, result.error);
        // The ledger goes back to what it was, so the two still belong together.
        if (ledger.size() != ledgerBefore) {
            QString ignored;
            if (ledgerExisted)
                TextFile::writeAtomic(ledgerPath, oldLedger, &ignored);
            else
                QFile::remove(ledgerPath);
        }
    }
    return result;
}

} // namespace TransferFiles
