// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/stocklistfile.h"

#include "lists/gridtext.h"
#include "platform/numbers.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace StockListFile {

QStringList splitFields(const QString &line)
{
    QStringList fields = line.split(kSeparator);
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

namespace {

double amountOf(const QString &text)
{
    const QString t = GridText::StripCommas(text);
    return GridText::StrToFloat(t.isEmpty() ? QStringLiteral("0") : t);
}

// Writes one line into `row`; false when its amounts are not numbers.
bool readLine(GridModel &grid, int row, const QStringList &fields)
{
    const int n = fields.size();
    if (n == 1) {
        // A bare symbol, as a hand-edited file may hold: a row with just that symbol.
        grid.setCell(0, row, fields[0]);
        return true;
    }
    for (int k = 0; k < n; ++k)
        grid.setCell(k, row, fields[k]);
    grid.setCell(n, row, QString());
    grid.setCell(n - 1, row, grid.cell(n - 2, row));
    try {
        // Both columns hold the same text now: one conversion checks them both.
        const double amount = amountOf(grid.cell(n - 1, row));
        grid.setCell(n + 1, row, GridText::format2n(amount - amount));
    } catch (const AppError &) {
        return false;
    }
    return true;
}

// What the totals line adds for `row` (an empty or "0" Ext. Amt. adds nothing); false
// when the text is no amount it can read.
bool totalShare(const GridModel &grid, int row, double *amount)
{
    const QString text = grid.cell(GridText::kExtAmt, row);
    *amount = 0;
    if (text.isEmpty() || text == QLatin1String("0"))
        return true;
    return GridText::tryStrToFloat(GridText::StripCommas(text), amount);
}

} // namespace

bool readInto(GridModel &grid, const QString &path, bool mergeMode, ColorValue gridColor, QStringList *unreadable)
{
    int row = 1;
    if (mergeMode)
        row = grid.rowCount();
    else
        GridText::ClearGrid(grid, gridColor);

    QStringList lines;
    if (!QFileInfo(path).isFile() || !TextFile::readLines(path, &lines))
        return false;

    const int firstRow = row;
    double total = 0;
    for (int r = 1; r < firstRow; ++r) {
        double amount = 0;
        if (totalShare(grid, r, &amount))
            total += amount;
    }
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList fields = splitFields(line);
        // A line whose Ext. Amt. the totals line could not add up (a long line puts
        // other fields there) ends the reading too: a list read in always has a total
        // to show, and a file never stops whatever reads it.
        double amount = 0;
        if (!readLine(grid, row, fields) || !totalShare(grid, row, &amount) || !GridText::isShowable(total + amount)) {
            // A line whose amounts do not read is kept as it stands, so the next save
            // writes it back: only the stored fields, nothing computed from them, and
            // none of the memory of a line of many fields.
            grid.clearRow(row);
            for (int col = 0; col < std::min<int>(int(fields.size()), kStoredFields); ++col)
                grid.setCell(col, row, fields.at(col));
            if (unreadable)
                unreadable->append(fields.value(0));
        } else {
            total += amount;
        }
        ++row;
    }
    // Shown once at the end: a view told of every row on its own would cost far more
    // than the reading.
    if (row > firstRow)
        grid.setRowCount(row);
    return true;
}

QByteArray toBytes(const GridModel &grid)
{
    QStringList lines;
    for (int row = 1; row < grid.rowCount(); ++row) {
        QString line;
        for (int col = 0; col < kStoredFields; ++col)
            line += grid.cell(col, row) + kSeparator;
        lines << line;
    }
    return TextFile::encodeLines(lines);
}

bool write(const QString &path, const GridModel &grid, QString *error)
{
    return TextFile::writeAtomic(path, toBytes(grid), error);
}

int firstDuplicateRow(const GridModel &grid)
{
    // One pass: the answer is the smallest first row among the symbols seen again.
    QHash<QString, int> firstRowOf;
    firstRowOf.reserve(grid.rowCount());
    int found = 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString symbol = GridText::foldSymbol(grid.cell(0, row));
        if (symbol.trimmed().isEmpty())
            continue; // rows without a symbol are not holdings of the same symbol
        const auto it = firstRowOf.constFind(symbol);
        if (it == firstRowOf.constEnd())
            firstRowOf.insert(symbol, row);
        else if (found == 0 || *it < found)
            found = *it;
    }
    return found;
}

QStringList listFiles(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden)) {
        if (fi.fileName().endsWith(QLatin1String(".stk"), Qt::CaseInsensitive))
            names << fi.fileName();
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString holdingNodeText(const GridModel &grid, int row)
{
    // Built in one piece: a library of thousands of holdings makes one of these each.
    const QString symbol = grid.cell(0, row), name = grid.cell(1, row), price = grid.cell(4, row),
                  ext = grid.cell(5, row), old = grid.cell(6, row);
    QString text;
    text.reserve(symbol.size() + name.size() + price.size() + ext.size() + old.size() + 12);
    text.append(symbol)
        .append(QLatin1String(" - "))
        .append(name)
        .append(QLatin1String(" - "))
        .append(price)
        .append(QLatin1String(" x "))
        .append(ext)
        .append(QLatin1String(" = "))
        .append(old);
    return text;
}

} // namespace StockListFile
