// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/csvexport.h"

#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "platform/gridmodel.h"
#include "transfer/csvfile.h"
#include "transfer/csvvalues.h"

namespace CsvExport {

namespace {

// Position of each field in an exported line; kColumns is the field count and sizes every row
// list, so this order must match headings().
enum Column {
    kType,
    kSymbol,
    kName,
    kDate,
    kQuantity,
    kPrice,
    kAmount,
    kCost,
    kOldAmount,
    kDifference,
    kPercent,
    kColumns
};

} // namespace

// The first line of the export: one heading per Column, in the same order as the enumeration.
QStringList headings()
{
    return {QStringLiteral("Type"),       QStringLiteral("Symbol"),    QStringLiteral("Name"),
            QStringLiteral("Date"),       QStringLiteral("Quantity"),  QStringLiteral("Price"),
            QStringLiteral("Amount"),     QStringLiteral("Ave. Cost"), QStringLiteral("Old Amt."),
            QStringLiteral("Difference"), QStringLiteral("Percent")};
}

QByteArray toCsv(const GridModel &grid, const QStringList &ledgerLines, const Options &options, const QLocale &locale)
{
    // Each number cell is rewritten by CsvValues::writeNumber with options.decimalMark.
    const auto number = [&](const QString &text) { return CsvValues::writeNumber(text, options.decimalMark); };
    CsvValues::LedgerDates dates(locale);
    QString out = CsvFile::joinLine(headings(), options.separator);
    // Row 0 of the grid is skipped; holdings are read from row 1 on.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(GridText::kSymbol, r).trimmed().isEmpty())
            continue;
        // Fields not set below stay empty strings, such as the Date of a holding. Every line
        // therefore has kColumns fields.
        QStringList f(kColumns);
        f[kType] = QStringLiteral("Holding");
        f[kSymbol] = grid.cell(GridText::kSymbol, r);
        f[kName] = grid.cell(GridText::kStockName, r);
        f[kQuantity] = number(grid.cell(GridText::kQuantity, r));
        f[kPrice] = number(grid.cell(GridText::kPrice, r));
        f[kAmount] = number(grid.cell(GridText::kExtAmt, r));
        f[kCost] = number(grid.cell(GridText::kAveCost, r));
        f[kOldAmount] = number(grid.cell(GridText::kOldAmt, r));
        f[kDifference] = number(grid.cell(GridText::kDifference, r));
        f[kPercent] = number(grid.cell(GridText::kPercent, r));
        out += CsvFile::joinLine(f, options.separator);
    }
    for (const QString &line : ledgerLines) {
        if (line.trimmed().isEmpty())
            continue;
        // A ledger record's fields by position: 0 symbol, 1 type, 2 date, 3 quantity, 4 price, 5
        // amount. Only the first three columns and the amount columns of the table are filled.
        const QStringList record = Ledger::splitRecord(line);
        QStringList f(kColumns);
        f[kType] = record[1];
        f[kSymbol] = record[0];
        const std::optional<QDate> date = dates.read(record[2]);
        // A date that does not read in the locale's short format is written as it stands rather
        // than dropped.
        f[kDate] = date ? date->toString(Qt::ISODate) : record[2];
        f[kQuantity] = number(record[3]);
        f[kPrice] = number(record[4]);
        f[kAmount] = number(record[5]);
        out += CsvFile::joinLine(f, options.separator);
    }
    return out.toUtf8();
}

} // namespace CsvExport
