// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/ledger.h"

#include "lists/gridtext.h"
#include "platform/textfile.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>

namespace Ledger {

namespace {

// Every record has this many fields. splitRecord pads or cuts a line to this count, and joinRecord
// writes exactly this many, so a row that is read and written back keeps its shape.
constexpr int kFields = 6;

// Blanks and control characters at either end do not make a field filled.
bool blankField(const QString &text)
{
    // Only a character above U+0020 makes a field filled, wherever it stands, and an empty text
    // counts as blank.
    for (QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString joinRecord(const QStringList &fields)
{
    QString out;
    for (int i = 0; i < kFields; ++i) {
        if (i > 0)
            out += kSeparator;
        // value(i) writes a missing field as empty, and fields past the sixth are dropped:
        // {"ABC","Buy"} gives ABC|@|Buy|@||@||@||@|.
        out += fields.value(i);
    }
    return out;
}

} // namespace

QString LedgerPath(const QString &stockListsPath, const QString &listFileName)
{
    // The last three characters are replaced, whatever they are, and a name shorter than three
    // becomes just "Sdt". For example, "Tech.lst" gives "<path>/Tech.Sdt".
    return stockListsPath + QLatin1Char('/') + listFileName.chopped(std::min<qsizetype>(3, listFileName.size()))
           + QStringLiteral("Sdt");
}

QStringList splitRecord(const QString &line)
{
    QStringList fields;
    QString rest = line;
    bool more = true;
    // The sixth field also ends at the next separator, so any text after it is dropped: "A|@|B"
    // gives A, B and four blanks.
    while (more && fields.size() < kFields) {
        const qsizetype at = rest.indexOf(kSeparator);
        if (at < 0) {
            fields << rest;
            more = false;
        } else {
            fields << rest.left(at);
            rest = rest.mid(at + kSeparator.size());
        }
    }
    while (fields.size() < kFields)
        fields << QString();
    return fields;
}

// Contents is cleared first, so a missing or unreadable ledger leaves it empty.
bool ReadLedger(const QString &path, const QString &symbol, Contents *contents, QString *error)
{
    *contents = Contents();
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    QString why;
    if (!TextFile::readLines(path, &lines, &why)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
        return false;
    }
    const QString wanted = GridText::foldSymbol(symbol);
    // Once a record of the symbol has been seen, every other record goes to after, while later
    // records of the symbol still join rows. Reading X, A1, Y, A2 for A gives before X, rows A1 A2
    // and after Y, and a write puts A2 ahead of Y.
    enum { Before, Current, After } kind = Before;
    for (QString line : std::as_const(lines)) {
        while (line.endsWith(QChar(0x1A))) // end-of-file mark of old editors
            line.chop(1);
        // Blank lines are skipped, so they are not written back.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = splitRecord(line);
        if (GridText::foldSymbol(fields[0]) == wanted) {
            if (kind == Before)
                kind = Current;
            // The symbol is dropped here; ledgerBytes puts the caller's symbol back in front.
            contents->rows << fields.mid(1);
        } else if (kind == Before) {
            contents->before << fields;
        } else {
            kind = After;
            contents->after << fields;
        }
    }
    return true;
}

QByteArray ledgerBytes(const QString &symbol, const Contents &contents)
{
    QStringList lines;
    for (const QStringList &r : contents.before)
        if (!blankField(r.value(4)))
            lines << joinRecord(r);
    for (const QStringList &r : contents.rows)
        if (!blankField(r.value(4)))
            lines << joinRecord(QStringList{symbol} + r);
    for (const QStringList &r : contents.after)
        if (!blankField(r.value(4)))
            lines << joinRecord(r);
    return TextFile::encodeLines(lines);
}

bool WriteLedger(const QString &path, const QString &symbol, const Contents &contents, QString *error)
{
    return TextFile::writeAtomic(path, ledgerBytes(symbol, contents), error);
}

// This is a multiset difference: then {a, a, b} and now {a, b, a, c, a} give {c, a}, the third a
// being new. Records missing from now are not reported.
QList<QStringList> rowsAddedSince(const QList<QStringList> &then, const QList<QStringList> &now)
{
    // How often each record was there, so each one then accounts for one now, in any order.
    QHash<QStringList, qsizetype> known;
    known.reserve(then.size());
    for (const QStringList &r : then)
        ++known[r];
    QList<QStringList> added;
    for (const QStringList &r : now) {
        const auto it = known.find(r);
        if (it != known.end() && *it > 0)
            --*it;
        else
            added << r;
    }
    return added;
}

} // namespace Ledger
