// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

class GridModel;

// A stock list and its ledger as one CSV table a spreadsheet opens: a "Holding" row per
// holding with every column of the grid, then a "Purchase" or "Sell" row per ledger record.
// The program's import reads it back to the same list and ledger.
namespace CsvExport {

struct Options {
    QChar separator = QLatin1Char(',');
    QChar decimalMark = QLatin1Char('.');
};

QStringList headings();

// UTF-8, CR LF after each line, fields quoted as RFC 4180 has it; dates yyyy-MM-dd. Ledger
// dates are read in `locale`'s short format, as the Purchases window writes them. Rows
// without a symbol are left out. There is no currency column: no holding knows its currency.
QByteArray toCsv(const GridModel &grid, const QStringList &ledgerLines, const Options &options,
                 const QLocale &locale = QLocale());

} // namespace CsvExport
