// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <climits>
#include <functional>

// What the benchmarks share: how a piece of work is timed, and how a file is laid down.
namespace BenchTiming {

// Runs `work` at least `minRuns` times and until `budgetMs` have passed (never more than
// `maxRuns` times), and returns the best time of one run in microseconds: the least disturbed
// by whatever else the machine does.
inline double bestMicroseconds(const std::function<void()> &work, int minRuns, qint64 budgetMs, int maxRuns = INT_MAX)
{
    double best = 1e300;
    QElapsedTimer total;
    total.start();
    for (int runs = 0; runs < minRuns || (total.elapsed() < budgetMs && runs < maxRuns); ++runs) {
        QElapsedTimer one;
        one.start();
        work();
        best = std::min(best, one.nsecsElapsed() / 1000.0);
    }
    return best;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace BenchTiming
