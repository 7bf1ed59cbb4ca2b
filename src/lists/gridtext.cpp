// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/gridtext.h"

#include "platform/gridmodel.h"

namespace GridText {

int LastCharPos(const QString &text, QChar ch)
{
    const int i = text.lastIndexOf(ch);
    return i < 0 ? -1 : i + 1;
}

QString foldSymbol(const QString &symbol)
{
    QString out = symbol;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

bool sameSymbol(const QString &a, const QString &b)
{
    return foldSymbol(a) == foldSymbol(b);
}

int compareOrdinal(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

void ClearGrid(GridModel &grid, ColorValue gridColor)
{
    // Rows below the first go with their texts and colours when the count shrinks:
    // one change for a view, not one per cell of a long list.
    grid.dropHiddenRows();
    if (grid.rowCount() > 2)
        grid.setRowCount(2);
    // Row 1 is cleared even while it is hidden: the row count of 2 reveals it.
    grid.clearRow(1);
    for (int col : {7, 8}) {
        const auto c = grid.cellData(col, 1);
        grid.setCellColors(col, 1, gridColor, gridColor, c.fontColor);
    }
    grid.setRowCount(2);
}

QString nameSome(const QStringList &names, int most, const QString &separator)
{
    QString list = names.mid(0, most).join(separator);
    if (names.size() > most)
        list += QStringLiteral(" and %1 more").arg(names.size() - most);
    return list;
}

} // namespace GridText
