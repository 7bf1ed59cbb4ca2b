// SPDX-License-Identifier: GPL-3.0-or-later
// Time per row to import 1,000, 10,000 and 100,000 transactions from a broker-style CSV
// (semicolon, decimal commas, dd.MM.yyyy dates: detection, preview, ledger records) and to
// export them again. Exits with 1 when the time per row of either is not flat within a
// factor of 2, or when rows are lost on the way.
#include "benchtiming.h"
#include "platform/gridmodel.h"
#include "transfer/csvexport.h"
#include "transfer/csvimport.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
constexpr int kSizes[] = {1000, 10000, 100000};

// Every row a different transaction: 500 symbols, days over ten years, varied amounts.
QByteArray brokerCsv(int rows)
{
    QByteArray out = "Datum;Typ;Wertpapier;Symbol;St\xC3\xBC"
                     "ck;Kurs;Betrag\n";
    for (int i = 0; i < rows; ++i) {
        // Day stays in 1..28, so every month accepts it; the month advances every 28 rows and the
        // year every 336 (28 × 12), cycling through 2015..2024. For example, row 340 gives
        // 05.01.2016.
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12, year = 2015 + (i / 336) % 10;
        const int shares = 1 + i % 977;
        // Amounts run from 1000 to 90999 cents in decimal-comma form. For example, row 3 gives
        // 1111, written "11,11".
        const int cents = 1000 + (i * 37) % 90000;
        out += QByteArray::number(day).rightJustified(2, '0') + '.' + QByteArray::number(month).rightJustified(2, '0')
               + '.' + QByteArray::number(year) + (i % 5 == 4 ? ";Verkauf;" : ";Kauf;") + "Holding "
               + QByteArray::number(i % 500) + ";S" + QByteArray::number(i % 500) + ';' + QByteArray::number(shares)
               + ';' + QByteArray::number(cents / 100) + ',' + QByteArray::number(cents % 100).rightJustified(2, '0')
               + ";-1.234,56\n";
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Freed memory stays with the process between runs, so the times measure the import and export
    // rather than the kernel handing out fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The same fixed locale goes to preview, apply and toCsv.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);

    bool ok = true;
    std::vector<double> importPerRow, exportPerRow;
    for (int count : kSizes) {
        const QByteArray csv = brokerCsv(count);
        QStringList ledger;
        qsizetype imported = 0;
        const double importUs = BenchTiming::bestMicroseconds(
            [&] {
                // A fresh grid and a cleared ledger make every run import into empty state. The
                // ledger left by the last run is what the export below reads.
                GridModel grid;
                ledger.clear();
                const CsvImport::Preview p = CsvImport::preview(csv, {}, locale);
                imported = CsvImport::apply(p, grid, ledger, false, locale).recordsAdded;
            },
            3, 1500, 500);
        QByteArray exported;
        // The grid is empty, so the exported lines come from the ledger alone.
        const GridModel empty;
        const double exportUs = BenchTiming::bestMicroseconds(
            [&] {
                exported = CsvExport::toCsv(empty, ledger, {QLatin1Char(';'), QLatin1Char(',')}, locale);
            },
            3, 1500, 500);
        // Export must produce one line per imported row plus the header: count + 1 newlines.
        const bool right = imported == count && exported.count('\n') == count + 1;
        ok = ok && right;
        // Microseconds × 1000 / rows gives nanoseconds per row. For example, 50,000 us for 10,000
        // rows is 5,000 ns.
        importPerRow.push_back(importUs * 1000.0 / count);
        exportPerRow.push_back(exportUs * 1000.0 / count);
        if (!right)
            std::printf("%d rows: %lld imported, %lld exported\n", count, static_cast<long long>(imported),
                        static_cast<long long>(exported.count('\n') - 1));
    }

    std::printf("Time per transaction (ns)\n");
    std::printf("%-8s %10s %10s %10s %8s\n", "", "1 k", "10 k", "100 k", "spread");
    for (const auto &[name, perRow] : {std::pair{"import", importPerRow}, std::pair{"export", exportPerRow}}) {
        const auto [lo, hi] = std::minmax_element(perRow.begin(), perRow.end());
        // Slowest per-row time over fastest. For example, 300 ns and 450 ns give 1.5, which is
        // within kMaxSpread.
        const double spread = *hi / *lo;
        std::printf("%-8s %10.0f %10.0f %10.0f %8.2f\n", name, perRow[0], perRow[1], perRow[2], spread);
        ok = ok && spread <= kMaxSpread;
    }
    std::printf("(flat within a factor of %.0f)\n%s\n", kMaxSpread, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
