// SPDX-License-Identifier: GPL-3.0-or-later
// The Performance figures of a whole list: every holding's ledger records read into trades,
// its dividends, fees and splits, realised gains, average cost and annual return, then the
// list's totals and its annual return over every flow. Prints the time per record as the
// list grows (more holdings of 100 records; then 1,000 holdings of more records each) and
// the ratios between the sizes. Exits with 1 when the cost per record grows more than
// twice across the sizes, or when 1,000 holdings of 100 records take a second or more.
#include "benchtiming.h"
#include "costavg/performance.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
constexpr double kMaxListMs = 1000.0;
const QDate kToday(2026, 12, 13);

struct Input {
    QString symbol;
    QList<QStringList> rows; // as the ledger holds them
    QList<HoldingEvents::Event> events;
};

// `records` records a holding: one in ten a dividend, fee or split, the rest purchases and
// sales as the ledger writes them (a sale's quantity and amount with their minus sign).
std::vector<Input> makeList(int holdings, int records)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    std::vector<Input> list;
    list.reserve(holdings);
    for (int h = 0; h < holdings; ++h) {
        Input in;
        in.symbol = QStringLiteral("S%1").arg(h);
        const int events = records / 10;
        QDate day(2010, 1, 4);
        for (int r = 0; r < records - events; ++r) {
            day = day.addDays(17 + (r * 7 + h) % 23);
            const bool sale = r % 3 == 2;
            const int quantity = sale ? 20 + (r + h) % 15 : 40 + (r * 3 + h) % 25;
            const double price = 10 + (r * 13 + h * 7) % 400 / 10.0;
            const QString q = sale ? QStringLiteral("-%1").arg(quantity) : QString::number(quantity);
            in.rows << QStringList{sale ? QStringLiteral("Sell") : QStringLiteral("Purchase"),
                                   us.toString(day, QStringLiteral("M/d/yyyy")), q, QString::number(price, 'f', 2),
                                   QString::number((sale ? -quantity : quantity) * price, 'f', 2)};
        }
        for (int e = 0; e < events; ++e) {
            HoldingEvents::Event ev;
            ev.symbol = in.symbol;
            ev.date = QDate(2010, 3, 1).addDays(e * 97 + h % 30);
            if (e % 5 == 4) {
                ev.kind = HoldingEvents::Kind::Split;
                ev.ratioNew = e % 2 ? 2 : 3;
                ev.ratioOld = e % 2 ? 1 : 2;
            } else if (e % 5 == 3) {
                ev.kind = HoldingEvents::Kind::Fee;
                ev.amount = 4.5;
            } else {
                ev.kind = HoldingEvents::Kind::Dividend;
                ev.amount = 12 + e;
                ev.taxWithheld = 3;
            }
            in.events << ev;
        }
        list.push_back(in);
    }
    return list;
}

// The figures the Performance window shows for the list, all time.
double figures(const std::vector<Input> &list)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const Performance::Period period = Performance::allTime(kToday);
    QList<Performance::Holding> holdings;
    holdings.reserve(qsizetype(list.size()));
    for (const Input &in : list)
        holdings << Performance::holding(in.symbol, Performance::tradesOf(in.rows, us), in.events, 25, period, kToday);
    const Performance::List l = Performance::list(holdings, period, kToday);
    return l.total.annual.value_or(-1) + l.total.totalReturn;
}

double spreadOf(const std::vector<double> &values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return *lo > 0 ? *hi / *lo : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;
    volatile double sink = 0;

    struct Size {
        int holdings, records;
    };
    const std::vector<std::pair<const char *, std::vector<Size>>> series{
        {"more holdings of 100 records", {{250, 100}, {500, 100}, {1000, 100}}},
        {"1,000 holdings of more records", {{1000, 25}, {1000, 50}, {1000, 100}}}};
    double listMs = 0;
    for (const auto &[name, sizes] : series) {
        std::printf("Performance figures of a list, %s\n", name);
        std::printf("%10s %10s %12s %14s\n", "holdings", "records", "ms", "us per record");
        std::vector<double> perRecord;
        for (const Size &s : sizes) {
            const std::vector<Input> list = makeList(s.holdings, s.records);
            const double us = BenchTiming::bestMicroseconds([&] { sink = sink + figures(list); }, 3, 2000, 10);
            const double records = double(s.holdings) * s.records;
            perRecord.push_back(us / records);
            std::printf("%10d %10d %12.1f %14.3f\n", s.holdings, s.records, us / 1000, us / records);
            if (s.holdings == 1000 && s.records == 100)
                listMs = us / 1000;
        }
        const double spread = spreadOf(perRecord);
        std::printf("ratios per record to the smallest: %.2f %.2f %.2f (spread %.2f, at most %.1f)\n\n",
                    perRecord[0] / perRecord[0], perRecord[1] / perRecord[0], perRecord[2] / perRecord[0], spread,
                    kMaxSpread);
        if (spread > kMaxSpread)
            ok = false;
    }
    {
        // Where the time goes: reading the records alone.
        const std::vector<Input> list = makeList(1000, 100);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const double readUs = BenchTiming::bestMicroseconds(
            [&] {
                for (const Input &in : list)
                    sink = sink + double(Performance::tradesOf(in.rows, us).size());
            },
            3, 2000, 10);
        std::printf("of which reading the ledger records into trades: %.1f ms\n", readUs / 1000);
    }
    std::printf("1,000 holdings of 100 records: %.1f ms (at most %.0f)\n", listMs, kMaxListMs);
    if (!(listMs < kMaxListMs))
        ok = false;
    std::printf("%s\n", ok ? "ok" : "TOO SLOW");
    return ok ? 0 : 1;
}
