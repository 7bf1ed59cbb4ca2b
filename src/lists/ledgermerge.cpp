#include "lists/ledgermerge.h"

#include "platform/textfile.h"

#include <QFileInfo>

namespace LedgerMerge {

namespace {

QString identity(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool read(const QString &path, QStringList *lines, QString *error)
{
    QString why;
    if (TextFile::readLines(path, lines, &why))
        return true;
    if (error)
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
    return false;
}

QStringList records(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            out << l;
    return out;
}

} // namespace

Outcome MergeLedgers(const QString &target, const QString &source, QString *error)
{
    if (!QFileInfo(source).isFile())
        return Outcome::NoSource;
    if (identity(source) == identity(target))
        return Outcome::SameFile;
    QStringList added;
    if (!read(source, &added, error))
        return Outcome::Failed;
    QStringList lines;
    if (QFileInfo::exists(target) && !read(target, &lines, error))
        return Outcome::Failed;
    // Written whole to a new file: a failure part-way leaves the target as it was.
    if (!TextFile::writeLines(target, records(lines) + records(added), error))
        return Outcome::Failed;
    return Outcome::Appended;
}

} // namespace LedgerMerge
