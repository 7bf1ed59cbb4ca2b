// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// Reads the two settings files the way they were always read: a text is a whole line,
// an integer is the next blank-separated token (empty lines skipped) with the rest of
// its line ignored; running out of lines gives empty texts and zeros.
class LineReader {
public:
    explicit LineReader(QStringList lines) : m_lines(std::move(lines)) {}

    QString text()
    {
        if (m_line >= m_lines.size())
            return QString();
        const QString out = m_lines[m_line].mid(m_pos);
        ++m_line;
        m_pos = 0;
        return out;
    }

    // False when the token is not a decimal integer.
    bool integer(qint32 *value)
    {
        while (m_line < m_lines.size()) {
            const QString &l = m_lines[m_line];
            while (m_pos < l.size() && isBlank(l[m_pos]))
                ++m_pos;
            if (m_pos < l.size())
                break;
            ++m_line;
            m_pos = 0;
        }
        if (m_line >= m_lines.size()) {
            *value = 0;
            return true;
        }
        const QString &l = m_lines[m_line];
        int end = m_pos;
        while (end < l.size() && !isBlank(l[end]))
            ++end;
        m_token = l.mid(m_pos, end - m_pos);
        m_tokenLine = m_line;
        bool ok = false;
        const qint32 v = m_token.toInt(&ok, 10);
        if (!ok)
            return false;
        *value = v;
        ++m_line;
        m_pos = 0;
        return true;
    }

    // The last token integer() looked at, and the index of its line.
    QString token() const { return m_token; }
    int tokenLine() const { return m_tokenLine; }

private:
    static bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

    QStringList m_lines;
    int m_line = 0;
    int m_pos = 0;
    QString m_token;
    int m_tokenLine = 0;
};
