// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/tipfile.h"

#include "platform/textfile.h"

namespace TipFile {

QVector<QString> emptyTable()
{
    // kTableSize + 1 entries, so entries 1 to kTableSize are usable while entry 0 stays empty.
    return QVector<QString>(kTableSize + 1);
}

int load(const QString &path, QVector<QString> &tips)
{
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return 0;
    if (tips.size() < lines.size() + 1)
        tips.resize(lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i)
        tips[i + 1] = lines[i];
    return int(lines.size());
}

QStringList layout(const QString &tip, bool quickTips)
{
    QStringList out;
    if (tip.isEmpty())
        return out;
    QStringList pieces = tip.split(QLatin1Char('|'));
    // The added empty piece gives the final empty line. "A|B" gives A, B and an empty line; for
    // quick tips each of the three also gets two empty lines before it.
    pieces << QString();
    for (const QString &piece : pieces) {
        if (quickTips)
            out << QString() << QString();
        out << piece;
    }
    return out;
}

} // namespace TipFile
