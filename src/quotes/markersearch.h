// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringView>
#include <QVector>

// Finds a marker in a text in time linear in the text and the marker together, whatever
// both hold: a hostile answer with a long marker costs no more per character than a
// short one (a matcher that only skips by characters can compare the whole marker at
// nearly every position).
class MarkerSearch {
public:
    explicit MarkerSearch(const QString &marker);
    // Position of the first whole marker at or after `from`, or -1. An empty marker is
    // found at `from`.
    qsizetype indexIn(QStringView text, qsizetype from = 0) const;
    // One search, for a marker used once.
    static qsizetype find(QStringView text, const QString &marker, qsizetype from = 0);

private:
    QString m_marker;
    // For each length of marker already matched, the longest part of it that is both a
    // proper beginning and an ending: where matching goes on after a mismatch.
    QVector<qsizetype> m_fallback;
};
