// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/markersearch.h"

// Builds the fallback table: k is the length of the longest proper beginning of the marker that
// also ends at position i, and entry i + 1 keeps it; entries 0 and 1 stay 0. For "abab" the table
// is 0, 0, 0, 1, 2.
MarkerSearch::MarkerSearch(const QString &marker) : m_marker(marker), m_fallback(marker.size() + 1, 0)
{
    const QChar *m = m_marker.constData();
    qsizetype k = 0;
    for (qsizetype i = 1; i < m_marker.size(); ++i) {
        while (k > 0 && m[i] != m[k])
            k = m_fallback[k];
        if (m[i] == m[k])
            ++k;
        m_fallback[i + 1] = k;
    }
}

qsizetype MarkerSearch::indexIn(QStringView text, qsizetype from) const
{
    const qsizetype n = text.size();
    const qsizetype length = m_marker.size();
    if (from < 0)
        from = 0;
    // An empty marker matches at `from` itself, even at the very end of the text.
    if (length == 0)
        return from <= n ? from : -1;
    if (from >= n || n - from < length)
        return -1;
    const QChar *t = text.data();
    const QChar *m = m_marker.constData();
    const QChar first = m[0];
    qsizetype matched = 0;
    for (qsizetype i = from; i < n; ++i) {
        if (matched == 0) {
            // Most of a page is not the marker's first character: pass over it quickly.
            while (i < n && t[i] != first)
                ++i;
            if (i == n || n - i < length)
                return -1;
        }
        // On a mismatch only the matched length falls back; i never moves back in the text, which
        // keeps the search linear.
        while (matched > 0 && t[i] != m[matched])
            matched = m_fallback[matched];
        if (t[i] == m[matched])
            ++matched;
        if (matched == length)
            return i - length + 1;
    }
    return -1;
}

qsizetype MarkerSearch::find(QStringView text, const QString &marker, qsizetype from)
{
    return MarkerSearch(marker).indexIn(text, from);
}
