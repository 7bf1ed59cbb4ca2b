// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// CSV text as spreadsheets and brokers write it, read through libcsv and written with
// RFC 4180 quoting. Bytes are UTF-8; a leading byte order mark is dropped.
namespace CsvFile {

// Longest line (or field running over several lines) read: an export line is a few
// hundred bytes, so anything near this is no export.
inline constexpr qsizetype kMaxLineBytes = 1 << 20;
// Largest file read.
inline constexpr qsizetype kMaxFileBytes = 512 << 20;

struct Table {
    QList<QStringList> rows;
    QList<int> lines; // the 1-based line each row starts on
};

// Everything `device` holds, or false with the reason (a read that stops half way, a file
// too large).
bool readAll(QIODevice &device, QByteArray *bytes, QString *error);
bool readFile(const QString &path, QByteArray *bytes, QString *error);

// The rows of `bytes`. Refuses, naming the line, NUL bytes, text that is not UTF-8, a line
// over kMaxLineBytes and a quote that is never closed. Blank lines are no rows.
bool parse(const QByteArray &bytes, char separator, char quote, Table *table, QString *error);

// The quote character (double or single quote) and the separator (comma, semicolon, tab or
// bar) that split the first lines into the most rows of the same width.
char detectQuote(const QByteArray &bytes);
char detectSeparator(const QByteArray &bytes, char quote);

// One field: quoted (and its quotes doubled) when it holds the separator, a quote, a line
// end or blanks at either end.
QString quoteField(const QString &text, QChar separator);
// One line of fields with CR LF at the end.
QString joinLine(const QStringList &fields, QChar separator);

} // namespace CsvFile
