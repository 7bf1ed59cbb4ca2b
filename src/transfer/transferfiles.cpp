// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/transferfiles.h"

#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "lists/stocklistfile.h"
#include "platform/colorvalue.h"
#include "platform/gridmodel.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace TransferFiles {

namespace {

// The list as the grid shows it, with the fields as the file stores them: reading a list
// puts the current amount into Old Amt., and neither an export nor an import should change
// what the file holds for a row it does not touch.
bool readList(const QString &path, GridModel &grid, QString *error)
{
    // A path with no file is not an error. The grid gets what readInto gives for a missing file,
    // and the function succeeds.
    if (!QFileInfo::exists(path)) {
        StockListFile::readInto(grid, path, false, kNoColor); // an empty list
        return true;
    }
    QStringList lines;
    QString why;
    // The file is read twice. readInto lays out the grid, then the raw lines overwrite the stored
    // fields, so Old Amt. holds what the file holds. `why` is empty when readInto is the read that
    // failed, and trimmed() drops the trailing blank.
    if (!StockListFile::readInto(grid, path, false, kNoColor) || !TextFile::readLines(path, &lines, &why)) {
        *error = QStringLiteral("Cannot read the stock list \"%1\". %2").arg(path, why).trimmed();
        return false;
    }
    int row = 1;
    for (const QString &line : std::as_const(lines)) {
        // Blank lines take no grid row, so the third non-blank line lands in row 3. A line with
        // fewer fields leaves the rest of its cells empty through value(col).
        if (line.isEmpty())
            continue;
        const QStringList fields = StockListFile::splitFields(line);
        for (int col = 0; col < StockListFile::kStoredFields; ++col)
            grid.setCell(col, row, fields.value(col));
        ++row;
    }
    return true;
}

// `*existed` tells importInto whether a ledger it must take back should be restored from these
// bytes or removed. A missing file gives empty bytes and success.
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

// A missing ledger means no records and counts as success. The list is cleared first, so a caller
// never keeps stale lines.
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

// Unlike readList, an export needs the list file to exist. The ledger may be missing and then adds
// no records.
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

// A preview error returns before any file is read. Otherwise the ledger is written first, then the
// list. When the list write fails, the ledger is put back, while result.error keeps the list's
// message.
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
    // The ledger is written only when its line count changed, and the list only when its stored
    // bytes differ.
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
            // A ledger that did not exist before is removed rather than left empty. Errors while
            // putting it back are ignored.
            if (ledgerExisted)
                TextFile::writeAtomic(ledgerPath, oldLedger, &ignored);
            else
                QFile::remove(ledgerPath);
        }
    }
    return result;
}

// Starts at row 1, like readList, and takes the first kStoredFields cells of each row.
QList<QStringList> storedRows(const GridModel &grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < StockListFile::kStoredFields; ++c)
            fields << grid.cell(c, r);
        rows << fields;
    }
    return rows;
}

// Merges three versions: rowsRead (the file as read earlier), the grid (the user's edits) and
// onDisk (the file now). A cell takes the disk value only when the user left it as read and the
// disk changed it: read 10, grid 10, disk 12 gives 12; grid 11 keeps 11. A symbol read but no
// longer shown was removed by the user and is not brought back.
TakenIn takeIn(GridModel &grid, const QList<QStringList> &rowsRead, const GridModel &onDisk,
               const QStringList &ledgerRead, const QStringList &ledgerNow, const QLocale &locale)
{
    TakenIn out;
    QHash<QString, QStringList> read;
    for (const QStringList &fields : rowsRead)
        if (!fields.value(0).trimmed().isEmpty())
            read.insert(GridText::foldSymbol(fields.value(0).trimmed()), fields);
    QHash<QString, int> shown;
    // Walking bottom-up lets the topmost row win when a symbol is shown twice, because a later
    // insert replaces an earlier one.
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        if (!grid.cell(GridText::kSymbol, r).trimmed().isEmpty())
            shown.insert(GridText::foldSymbol(grid.cell(GridText::kSymbol, r).trimmed()), r);
    for (int d = 1; d < onDisk.rowCount(); ++d) {
        const QString symbol = onDisk.cell(GridText::kSymbol, d).trimmed();
        if (symbol.isEmpty())
            continue;
        const QString key = GridText::foldSymbol(symbol);
        const auto was = read.constFind(key);
        const int r = shown.value(key, -1);
        if (r >= 0) {
            if (was == read.cend())
                continue; // both added it: the user's stands
            for (int c = 0; c < StockListFile::kStoredFields; ++c)
                if (grid.cell(c, r) == was->value(c) && onDisk.cell(c, d) != was->value(c))
                    grid.setCell(c, r, onDisk.cell(c, d));
        } else if (was == read.cend()) {
            // A symbol new on disk goes into the first row with a blank symbol, or a new last row.
            // Inserting it into `shown` makes a repeat of the same symbol on disk a "both added"
            // case, so it is added once.
            int row = 1;
            while (row < grid.rowCount() && !grid.cell(GridText::kSymbol, row).trimmed().isEmpty())
                ++row;
            if (row >= grid.rowCount())
                grid.setRowCount(row + 1);
            for (int c = 0; c < StockListFile::kStoredFields; ++c)
                grid.setCell(c, row, onDisk.cell(c, d));
            shown.insert(key, row);
            out.added << symbol;
        }
    }
    // The holdings whose records are not what they were.
    const auto recordsBySymbol = [](const QStringList &lines) {
        QHash<QString, QStringList> of;
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                of[GridText::foldSymbol(Ledger::splitRecord(line).value(0).trimmed())] << line;
        for (QStringList &l : of)
            l.sort();
        return of;
    };
    const QHash<QString, QStringList> before = recordsBySymbol(ledgerRead), now = recordsBySymbol(ledgerNow);
    QStringList changed;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString symbol = grid.cell(GridText::kSymbol, r).trimmed();
        const QString key = GridText::foldSymbol(symbol);
        // Only shown symbols whose records differ and that still have records are worked out
        // again. A symbol whose records all went away is not passed on.
        if (!symbol.isEmpty() && before.value(key) != now.value(key) && now.contains(key))
            changed << symbol;
    }
    out.workedOut = CsvImport::workOutHoldings(grid, ledgerNow, changed, locale);
    return out;
}

} // namespace TransferFiles
