// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ledgermerge.h"

#include "platform/textfile.h"

#include <QFileInfo>
#include <QHash>

namespace LedgerMerge {

namespace {

// Names one file in a form two paths can be compared by: the canonical path resolves links and
// relative parts but is empty for a file that does not exist yet, so such a target falls back to
// its absolute path.
QString identity(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Reads every line of `path`; on failure the reason TextFile gives is put after the path in
// *error, which may be null.
bool read(const QString &path, QStringList *lines, QString *error)
{
    QString why;
    if (TextFile::readLines(path, lines, &why))
        return true;
    if (error)
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
    return false;
}

// Records are the non-blank lines kept exactly as read, spaces included, so "A " and "A" count as
// two different records.
QStringList records(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            out << l;
    return out;
}

} // namespace

Outcome ReadRecords(const QString &source, QStringList *out, QString *error)
{
    out->clear();
    if (!QFileInfo(source).isFile())
        return Outcome::NoSource;
    QStringList lines;
    if (!read(source, &lines, error))
        return Outcome::Failed;
    *out = records(lines);
    return Outcome::Appended;
}

Outcome AddRecords(const QString &target, const QStringList &added, QString *error)
{
    QStringList lines;
    if (QFileInfo::exists(target) && !read(target, &lines, error))
        return Outcome::Failed;
    QStringList kept = records(lines);
    // Each record of the target stands for one equal record coming in.
    QHash<QString, int> held;
    // Example: the target holds X twice and the source brings X three times; held[X] starts at 2,
    // the first two incoming X use it up, and only the third goes into fresh.
    for (const QString &r : std::as_const(kept))
        ++held[r];
    QStringList fresh;
    for (const QString &r : added) {
        int &n = held[r];
        if (n > 0)
            --n;
        else
            fresh << r;
    }
    // Nothing new and a target already there: the file is left untouched. A missing target is
    // still written, empty if need be, so it exists afterwards.
    if (fresh.isEmpty() && QFileInfo::exists(target))
        return Outcome::Appended;
    // Written whole to a new file: a failure part-way leaves the target as it was.
    if (!TextFile::writeLines(target, kept + fresh, error))
        return Outcome::Failed;
    return Outcome::Appended;
}

Outcome MergeLedgers(const QString &target, const QString &source, QString *error)
{
    if (!QFileInfo(source).isFile())
        return Outcome::NoSource;
    if (identity(source) == identity(target))
        return Outcome::SameFile;
    QStringList added;
    if (ReadRecords(source, &added, error) == Outcome::Failed)
        return Outcome::Failed;
    return AddRecords(target, added, error);
}

} // namespace LedgerMerge
