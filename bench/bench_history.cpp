// SPDX-License-Identifier: GPL-3.0-or-later
// The price history cache at the size of a long list: 50 symbols with 20 years of daily
// closes (about 250,000 rows) stored, loaded back and turned into the list's value series
// and its time-weighted return; then the same at a fifth, two fifths and three fifths of
// the symbols, to show the time per row stays flat as the rows grow. Exits with 1 when
// loading and computing the whole take a second or more, or the time per row of the whole
// is more than twice that of the smallest.
#include "benchtiming.h"

#include "quotes/pricehistory.h"
#include "quotes/valuehistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSymbols = 50;
constexpr int kYears = 20;
constexpr double kMaxLoadMs = 1000;
constexpr double kMaxPerRowRatio = 2.0;

const QDate kLast(2026, 6, 30);

QString symbolName(int i)
{
    return QStringLiteral("SYM%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Working days with a slow walk, a split in the middle for every fifth symbol.
PriceHistory::Series makeSeries(int i)
{
    PriceHistory::Series s;
    s.symbol = symbolName(i);
    s.currency = QStringLiteral("USD");
    const QDate first = kLast.addYears(-kYears);
    double close = 20 + i;
    quint32 state = 2654435761u * quint32(i + 1);
    for (QDate d = first; d <= kLast; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        state = state * 1664525u + 1013904223u;
        close *= 1 + ((state >> 8) % 2001 - 1000) / 100000.0;
        s.closes.append({d, close});
    }
    if (i % 5 == 0)
        s.splits.append({first.addYears(kYears / 2), 2, 1});
    return s;
}

// A purchase of every symbol in the first years and a sale of some later.
QList<ValueHistory::Trade> makeTrades(int symbols)
{
    QList<ValueHistory::Trade> trades;
    const QDate first = kLast.addYears(-kYears);
    for (int i = 0; i < symbols; ++i) {
        trades.append({first.addDays(7 * i + 3), symbolName(i), 100, 2000});
        trades.append({first.addDays(365 * 5 + 11 * i), symbolName(i), 30, 900});
        if (i % 3 == 0)
            trades.append({first.addDays(365 * 12 + 5 * i), symbolName(i), -40, -1500});
    }
    return trades;
}

struct Figures {
    qint64 rows = 0;
    double storeMs = 0;
    double loadMs = 0;
    double computeMs = 0;
    int points = 0;
};

Figures measure(int symbols, const QString &folder)
{
    Figures f;
    QList<PriceHistory::Series> all;
    for (int i = 0; i < symbols; ++i) {
        all.append(makeSeries(i));
        f.rows += all.last().closes.size();
    }
    PriceHistory::Store store;
    QString error;
    if (!store.open(QStringLiteral("%1/history-%2.sqlite").arg(folder).arg(symbols), &error)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(error));
        std::exit(2);
    }
    QElapsedTimer t;
    t.start();
    if (!store.store(all, &error)) {
        std::fprintf(stderr, "cannot store: %s\n", qPrintable(error));
        std::exit(2);
    }
    f.storeMs = t.nsecsElapsed() / 1e6;

    const QList<ValueHistory::Trade> trades = makeTrades(symbols);
    QMap<QString, PriceHistory::Series> loaded;
    f.loadMs = BenchTiming::bestMicroseconds(
                   [&] {
                       loaded.clear();
                       for (int i = 0; i < symbols; ++i)
                           loaded.insert(symbolName(i), store.series(symbolName(i)));
                   },
                   3, 1500)
               / 1000;
    qint64 loadedRows = 0;
    for (const auto &s : std::as_const(loaded))
        loadedRows += s.closes.size();
    if (loadedRows != f.rows) {
        std::fprintf(stderr, "loaded %lld rows of %lld\n", loadedRows, f.rows);
        std::exit(2);
    }
    f.computeMs = BenchTiming::bestMicroseconds(
                      [&] {
                          const QList<ValueHistory::Point> points =
                              ValueHistory::series(trades, loaded, kLast.addYears(-kYears), kLast);
                          f.points = int(points.size());
                          volatile bool told = ValueHistory::timeWeightedReturn(points).has_value();
                          (void)told;
                      },
                      3, 1500)
                  / 1000;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("%8s %8s %10s %10s %10s %12s %8s\n", "symbols", "rows", "store ms", "load ms", "series ms",
                "us/row load+", "points");
    QList<Figures> all;
    for (int symbols : {10, 20, 30, kSymbols}) {
        const Figures f = measure(symbols, dir.path());
        all.append(f);
        std::printf("%8d %8lld %10.1f %10.1f %10.1f %12.3f %8d\n", symbols, f.rows, f.storeMs, f.loadMs, f.computeMs,
                    1000 * (f.loadMs + f.computeMs) / f.rows, f.points);
    }
    const Figures &small = all.first();
    const Figures &whole = all.last();
    const double perRowSmall = (small.loadMs + small.computeMs) / small.rows;
    const double perRowWhole = (whole.loadMs + whole.computeMs) / whole.rows;
    const double ratio = perRowWhole / perRowSmall;
    const double storeRatio = (whole.storeMs / whole.rows) / (small.storeMs / small.rows);
    std::printf("time per row, whole / smallest: load and series %.2f, store %.2f\n", ratio, storeRatio);
    std::printf("load and series of the whole: %.1f ms (bound %.0f ms)\n", whole.loadMs + whole.computeMs, kMaxLoadMs);
    bool ok = true;
    if (whole.loadMs + whole.computeMs >= kMaxLoadMs) {
        std::printf("FAIL: loading and computing took a second or more\n");
        ok = false;
    }
    if (ratio > kMaxPerRowRatio) {
        std::printf("FAIL: the time per row grows with the rows\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
