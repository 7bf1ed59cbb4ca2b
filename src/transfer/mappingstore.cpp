// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/mappingstore.h"

#include "platform/textfile.h"
#include "transfer/csvfile.h"
#include "transfer/csvvalues.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace MappingStore {

namespace {

// Every mapping file ends in this suffix. names() strips only this last suffix with
// completeBaseName, so a name that holds a point, such as "a.b", comes back whole.
const QString kSuffix = QStringLiteral(".csvmap");

QString pathOf(const QString &settingsFolder, const QString &name)
{
    return folderOf(settingsFolder) + QLatin1Char('/') + name + kSuffix;
}

// Writes a tab as the word "tab" so that charNamed can read it back. Any other character is
// written as itself, so ';' gives ";".
QString charName(char c)
{
    return c == '\t' ? QStringLiteral("tab") : QString(QLatin1Char(c));
}

// The reverse of charName. It accepts "tab" or one ASCII character from 0x21 to 0x7F. A space, a
// non-ASCII letter or two characters give nullopt, and load then reports the line as unreadable.
std::optional<char> charNamed(const QString &text)
{
    if (text == QLatin1String("tab"))
        return '\t';
    if (text.size() == 1 && text[0].unicode() < 0x80 && text[0].unicode() > 0x20)
        return char(text[0].unicode());
    return std::nullopt;
}

} // namespace

QString folderOf(const QString &settingsFolder)
{
    return settingsFolder + QStringLiteral("/Import Mappings");
}

// The checks run in order and the first that fails gives the message. For example, " x" passes the
// first two checks and fails the third because it does not equal its trimmed form.
QString badName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A mapping needs a name.");
    // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts
    // twice.
    if (name.size() > 80)
        return QStringLiteral("A mapping's name has at most 80 characters.");
    if (name.startsWith(QLatin1Char('.')) || name != name.trimmed())
        return QStringLiteral("A mapping's name does not begin with a point or a blank, nor end with a blank.");
    // The test below 0x20 also catches tab and newline, which the trimmed check misses inside a
    // name.
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return QStringLiteral("A mapping's name holds no / \\ : or control characters.");
    return QString();
}

// A missing folder gives an empty list. The names come sorted ignoring case, and matchingHeadings
// keeps this order among mappings of equal weight.
QStringList names(const QString &settingsFolder)
{
    QStringList out;
    const QDir dir(folderOf(settingsFolder));
    for (const QFileInfo &fi :
         dir.entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        out << fi.completeBaseName();
    return out;
}

// `*error` is always assigned, and is left empty when the name is good. The file holds one
// key=value line each for the four format fields, then one line per role that is mapped to a
// column.
bool save(const QString &settingsFolder, const QString &name, const Saved &saved, QString *error)
{
    *error = badName(name);
    if (!error->isEmpty())
        return false;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folderOf(settingsFolder))) {
        *error = QStringLiteral("Cannot make the folder \"%1\".").arg(folderOf(settingsFolder));
        return false;
    }
    QStringList lines;
    lines << QStringLiteral("separator=") + charName(saved.format.separator)
          << QStringLiteral("quote=") + charName(saved.format.quote)
          << QStringLiteral("decimal mark=") + saved.format.decimalMark
          << QStringLiteral("date format=") + saved.format.dateFormat;
    // Columns are stored from 1. A role in column 0 with heading "Date" is written as
    // "<role>=1|Date", and load turns it back into column 0. Unmapped roles (negative column) are
    // not written.
    for (int k = 0; k < CsvImport::kRoleCount; ++k) {
        const int col = saved.mapping.columns[size_t(k)];
        if (col >= 0)
            lines << CsvImport::roleName(CsvImport::Role(k)) + QLatin1Char('=') + QString::number(col + 1)
                         + QLatin1Char('|') + saved.mapping.headings[size_t(k)];
    }
    return TextFile::writeLines(pathOf(settingsFolder, name), lines, error);
}

// `*saved` is reset first, so a key the file lacks keeps its default. A load that fails part way
// leaves the lines read so far applied.
bool load(const QString &settingsFolder, const QString &name, Saved *saved, QString *error)
{
    *saved = Saved();
    const QString path = pathOf(settingsFolder, name);
    // A bad name counts as absent before any path is used. The message lists the names that do
    // exist, or "none".
    if (!badName(name).isEmpty() || !QFileInfo(path).isFile()) {
        const QStringList known = names(settingsFolder);
        *error = QStringLiteral("There is no saved mapping \"%1\" (saved: %2).")
                     .arg(name, known.isEmpty() ? QStringLiteral("none") : known.join(QLatin1String(", ")));
        return false;
    }
    QStringList lines;
    QString why;
    if (!TextFile::readLines(path, &lines, &why)) {
        *error = QStringLiteral("Cannot read the mapping \"%1\": %2").arg(path, why);
        return false;
    }
    // Blank lines are skipped. Any other line must be key=value with a known key and a valid
    // value. The first line that is not stops the load, and its 1-based number goes into the
    // message.
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq), value = line.mid(eq + 1);
        // eq > 0 refuses both a line with no '=' (eq is -1) and one with an empty key such as
        // "=x".
        bool ok = eq > 0;
        if (!ok) {
        } else if (key == QLatin1String("separator") || key == QLatin1String("quote")) {
            const std::optional<char> c = charNamed(value);
            ok = c.has_value();
            if (ok)
                (key == QLatin1String("separator") ? saved->format.separator : saved->format.quote) = *c;
        } else if (key == QLatin1String("decimal mark")) {
            ok = value == QLatin1String(".") || value == QLatin1String(",");
            if (ok)
                saved->format.decimalMark = value[0];
        } else if (key == QLatin1String("date format")) {
            ok = CsvValues::dateFormats().contains(value);
            if (ok)
                saved->format.dateFormat = value;
        } else if (const std::optional<CsvImport::Role> role = CsvImport::roleNamed(key)) {
            // "3|Price" gives bar 1 and col 3, which becomes column 2 with heading "Price".
            // Without a '|', bar is -1 and the line fails even when it is a number. The heading
            // after the bar may be empty.
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            const int col = value.left(bar).toInt(&ok);
            ok = ok && bar > 0 && col >= 1;
            if (ok)
                saved->mapping.set(*role, col - 1, value.mid(bar + 1));
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("Line %1 of the mapping \"%2\" does not read: %3").arg(n + 1).arg(path, line);
            return false;
        }
    }
    return true;
}

QStringList matchingHeadings(const QString &settingsFolder, const QByteArray &bytes)
{
    // The first lines are enough to find a heading row in.
    QByteArray head = bytes.left(256 * 1024);
    // The UTF-8 byte order mark is removed so it does not stick to the first heading and spoil a
    // match.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // Finds the 40th newline, searching from index 1. When there are 40, the text is cut after
    // that one. When there are fewer, end ends at -1 and all of the 256 KiB head is kept.
    qsizetype end = 0;
    for (int lines = 0; lines < 40 && end >= 0; ++lines)
        end = head.indexOf('\n', end + 1);
    if (end >= 0)
        head.truncate(end + 1);
    QList<std::pair<QString, qsizetype>> found;
    for (const QString &name : names(settingsFolder)) {
        Saved saved;
        QString ignored;
        // A mapping that does not load is skipped without a word.
        if (!load(settingsFolder, name, &saved, &ignored))
            continue;
        QStringList wanted;
        for (const QString &h : saved.mapping.headings)
            if (!h.trimmed().isEmpty())
                wanted << h.trimmed();
        // Two headings at least: one alone ("Symbol") says nothing of the broker.
        if (wanted.size() < 2)
            continue;
        CsvFile::Table table;
        // Each mapping parses the head with its own separator and quote, so a semicolon file
        // matches only mappings that split on ';'.
        if (!CsvFile::parse(head, saved.format.separator, saved.format.quote, &table, &ignored))
            continue;
        for (const QStringList &row : std::as_const(table.rows)) {
            QStringList cells;
            for (const QString &c : row)
                cells << c.trimmed();
            // A row matches when every wanted heading appears among its trimmed cells, ignoring
            // case. The break lists each mapping at most once.
            if (std::all_of(wanted.cbegin(), wanted.cend(),
                            [&](const QString &h) { return cells.contains(h, Qt::CaseInsensitive); })) {
                found.append({name, wanted.size()});
                break;
            }
        }
    }
    // Most headings first. Mappings with equal counts keep the alphabetical order of names(): a
    // mapping with 5 headings comes before one with 3.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList out;
    for (const auto &f : std::as_const(found))
        out << f.first;
    return out;
}

// Only the format and mapping fields are copied; every other field of Choices keeps its default.
CsvImport::Choices choicesOf(const Saved &saved)
{
    CsvImport::Choices c;
    c.separator = saved.format.separator;
    c.quote = saved.format.quote;
    c.decimalMark = saved.format.decimalMark;
    c.dateFormat = saved.format.dateFormat;
    c.mapping = saved.mapping;
    return c;
}

} // namespace MappingStore
