// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/csvfile.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <csv.h>

#include <algorithm>

namespace CsvFile {

namespace {

// libcsv's parser states, from its source: a field opened by a quote and not yet closed.
constexpr int kFieldBegun = 2;

// State the libcsv callbacks share through their user pointer. fields gathers the row in progress,
// table receives each finished row, and rowStart is the line that row began on.
struct Collector {
    QStringList fields;
    Table *table = nullptr;
    int rowStart = 1;
    bool sawRow = false;
};

// Called by libcsv once per field. The bytes are decoded as UTF-8, which checkText has already
// confirmed for the whole input.
void onField(void *data, size_t size, void *user)
{
    auto *c = static_cast<Collector *>(user);
    c->fields << QString::fromUtf8(static_cast<const char *>(data), qsizetype(size));
}

// Called by libcsv at each row end. It stores the row together with its start line and empties
// fields for the next row, so rows and lines stay the same length.
void onRow(int, void *user)
{
    auto *c = static_cast<Collector *>(user);
    c->table->rows << c->fields;
    c->table->lines << c->rowStart;
    c->fields.clear();
}

QString lineMessage(int line, const QString &what)
{
    return QStringLiteral("Line %1 %2").arg(line).arg(what);
}

// The 1-based line of byte `at`.
int lineOf(const QByteArray &bytes, qsizetype at)
{
    // Counts the newlines before `at`. A byte on the first line gives 1; a byte after two newlines
    // gives 3.
    return int(std::count(bytes.constBegin(), bytes.constBegin() + at, '\n')) + 1;
}

// Runs before any parsing, so that NUL bytes and invalid UTF-8 are refused with a line number
// instead of reaching the field callback.
bool checkText(const QByteArray &bytes, QString *error)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        *error = lineMessage(lineOf(bytes, nul), QStringLiteral("holds a NUL byte: this is not a text file."));
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decoding happens when the result becomes text
    if (!utf8.hasError())
        return true;
    // Found again line by line, to say where.
    qsizetype start = 0;
    int line = 1;
    // Decodes each line on its own until one fails; that line is the one reported. The loop
    // condition includes bytes.size(), so a last line without a newline is checked too.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = one.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (one.hasError())
            break;
        start = end + 1;
        ++line;
    }
    *error = lineMessage(line, QStringLiteral("is not UTF-8 text: save the file as UTF-8 and import it again."));
    return false;
}

} // namespace

// Reads in 64 KiB chunks. When a read returns nothing, the device is not at its end and data can
// still arrive, it waits for more rather than stopping, so a pipe is read to its end.
bool readAll(QIODevice &device, QByteArray *bytes, QString *error)
{
    bytes->clear();
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = QStringLiteral("Reading stopped half way: %1").arg(device.errorString());
            bytes->clear();
            return false;
        }
        if (n == 0 && (device.atEnd() || !device.waitForReadyRead(-1)))
            break;
        bytes->append(buffer, n);
        // Checked after every chunk, so at most kMaxFileBytes plus one chunk is held before
        // refusing. The bytes are then cleared.
        if (bytes->size() > kMaxFileBytes) {
            *error =
                QStringLiteral("The file is larger than %1 MB: this is no export to import.").arg(kMaxFileBytes >> 20);
            bytes->clear();
            return false;
        }
    }
    // A UTF-8 byte order mark is dropped so it does not end up in the first heading.
    if (bytes->startsWith("\xEF\xBB\xBF"))
        bytes->remove(0, 3);
    return true;
}

bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // Keeps readAll's reason and puts the path in front of it.
    if (!readAll(file, bytes, error)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, *error);
        return false;
    }
    return true;
}

// The table is emptied first and emptied again on any failure, so a caller never sees a partial
// table.
bool parse(const QByteArray &bytes, char separator, char quote, Table *table, QString *error)
{
    *table = Table();
    if (!checkText(bytes, error))
        return false;
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        *error = QStringLiteral("Out of memory");
        return false;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_quote(&parser, static_cast<unsigned char>(quote));
    Collector c;
    c.table = table;
    bool ok = true;
    int line = 1;
    qsizetype start = 0;
    // Fed a line at a time, so each row knows the line it starts on and a runaway field
    // stops at the size limit instead of taking all memory.
    while (ok && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        // A new row starts on this line only when nothing of a row is pending: no collected
        // fields, no buffered field bytes and no open quote. A row whose quoted field spans lines
        // keeps the line it began on.
        if (c.fields.isEmpty() && parser.entry_pos == 0 && !parser.quoted)
            c.rowStart = line;
        // end includes the '\n', so the limit counts the line end too.
        if (end - start > kMaxLineBytes) {
            *error = lineMessage(
                line, QStringLiteral("is longer than %1 MB: this is no export to import.").arg(kMaxLineBytes >> 20));
            ok = false;
            break;
        }
        // csv_parse returns how many bytes it consumed; a shorter count means it stopped on an
        // error.
        if (csv_parse(&parser, bytes.constData() + start, size_t(end - start), onField, onRow, &c)
            != size_t(end - start)) {
            *error = lineMessage(
                line, QStringLiteral("cannot be read: %1").arg(QString::fromLatin1(csv_strerror(csv_error(&parser)))));
            ok = false;
            break;
        }
        // entry_pos grows while a quoted field runs across lines. Past the limit the row is
        // refused, naming the line where it began.
        if (qsizetype(parser.entry_pos) > kMaxLineBytes) {
            *error = lineMessage(
                c.rowStart, QStringLiteral("opens a quote that is not closed within %1 MB.").arg(kMaxLineBytes >> 20));
            ok = false;
            break;
        }
        start = end;
        ++line;
    }
    // Checked before csv_fini, so a quote still open at the end of the input is an error naming
    // the row's first line.
    if (ok && parser.quoted && parser.pstate == kFieldBegun) {
        *error = lineMessage(c.rowStart, QStringLiteral("opens a quote that is never closed."));
        ok = false;
    }
    // csv_fini hands over a last row that has no line end.
    if (ok)
        csv_fini(&parser, onField, onRow, &c);
    csv_free(&parser);
    if (!ok)
        *table = Table();
    return ok;
}

// Looks at the first 64 KiB only. The single quote is chosen only when there is no double quote at
// all and at least two single quotes touch a separator or a line boundary. In 'AB','x' four do;
// the apostrophe in O'Neil does not count.
char detectQuote(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(64 * 1024);
    // A single quote counts only where it opens or closes a field.
    int single = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] != '\'')
            continue;
        const char before = i > 0 ? head[i - 1] : '\n';
        const char after = i + 1 < head.size() ? head[i + 1] : '\n';
        if (QByteArrayView(",;\t|\n").contains(before) || QByteArrayView(",;\t|\r\n").contains(after))
            ++single;
    }
    return head.count('"') == 0 && single >= 2 ? '\'' : '"';
}

char detectSeparator(const QByteArray &bytes, char quote)
{
    // The first lines only: the heading and some rows decide.
    qsizetype cut = 0;
    // Stops at the 50th line end. cut becomes -1 when the input has fewer lines, and then the
    // whole input is taken.
    for (int n = 0; n < 50 && cut >= 0 && cut < bytes.size(); ++n)
        cut = bytes.indexOf('\n', cut + 1);
    // The head is capped at 256 KiB, however long its 50 lines are.
    const QByteArray head = bytes.left(cut < 0 ? bytes.size() : cut + 1).left(256 * 1024);
    char best = ',';
    qsizetype bestRows = 0;
    int bestWidth = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        Table t;
        QString ignored;
        // A failed parse leaves the table empty, so this branch runs on any failure. The retry
        // drops the last line; the search starts at size-2 to skip a trailing newline. For
        // example, a,b\nc,"d\n becomes a,b\n.
        if (!parse(head, candidate, quote, &t, &ignored) && t.rows.isEmpty()) {
            // The cut may end inside a quoted field; the rows before it are enough.
            Table partial;
            if (!parse(head.left(head.lastIndexOf('\n', head.size() - 2) + 1), candidate, quote, &partial, &ignored))
                continue;
            t = partial;
        }
        // Counts rows per width. One-field rows are ignored, because a candidate that never occurs
        // in the text yields only those.
        QHash<int, qsizetype> widths;
        for (const QStringList &row : std::as_const(t.rows))
            if (row.size() > 1)
                ++widths[int(row.size())];
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            // The candidate with the most rows of one width wins, and a tie goes to the wider
            // rows. Only a strictly better result replaces the current best, so under a full tie
            // the earlier candidate stays. With no rows wider than one field, ',' is returned.
            if (it.value() > bestRows || (it.value() == bestRows && it.key() > bestWidth)) {
                bestRows = it.value();
                bestWidth = it.key();
                best = candidate;
            }
        }
    }
    return best;
}

QString quoteField(const QString &text, QChar separator)
{
    // Blanks at either end also force quotes, so that a reader which trims unquoted fields keeps
    // them.
    const bool quote = text.contains(separator) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                       || text.contains(QLatin1Char('\r'))
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString out = text;
    // Inner quotes are doubled: a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString joinLine(const QStringList &fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += quoteField(fields[i], separator);
    }
    // CR LF ends every line, the last one included.
    return line + QLatin1String("\r\n");
}

} // namespace CsvFile
