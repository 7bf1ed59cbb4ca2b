// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace TextFile {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // The decoder would drop a second byte order mark too: that one is text (a first
    // symbol may begin with it) and must come back at the next save.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        text += (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

namespace {

// Calls `line(from, to)` for each line of `text`, ended by CR LF, LF or a lone CR. A final
// line end does not start another line. One pass, whatever the line ends.
template <typename Text, typename Char, typename Line>
void forEachLine(const Text &text, Char cr, Char lf, Line line)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Char c = text.at(i);
        if (c != cr && c != lf)
            continue;
        line(start, i);
        if (c == cr && i + 1 < n && text.at(i + 1) == lf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        line(start, n);
}

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, QChar(u'\r'), QChar(u'\n'),
                [&](qsizetype from, qsizetype to) { lines << text.mid(from, to - from); });
    return lines;
}

QStringList decodeLines(const QByteArray &bytes)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QStringList lines;
    // A byte order mark later on is text and comes back at the next save. Stateless: a
    // character cut short at the end of a line is an error of that line.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    forEachLine(data, '\r', '\n', [&](qsizetype from, qsizetype to) {
        const QByteArrayView line = data.sliced(from, to - from);
        utf8.resetState();
        QString text = utf8.decode(line);
        lines << (utf8.hasError() ? fromCp1252(line) : std::move(text));
    });
    return lines;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = decodeLines(bytes);
    return true;
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

namespace {

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot write \"%1\": %2").arg(path, why);
}

// The bytes go straight to the descriptor: a short write (a full disk, a file size
// limit) then still tells why, where the buffered device only says "Unknown error".
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= n;
    }
    // Some file systems only find out at the sync that the data has no room.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

} // namespace

bool writeAtomic(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(path, f.errorString());
        return false;
    }
    if (const int failed = writeAll(f.handle(), bytes)) {
        if (error)
            *error = cannotWrite(path, qt_error_string(failed));
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = cannotWrite(path, f.errorString());
        return false;
    }
    return true;
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace TextFile
