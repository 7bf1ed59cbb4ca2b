// SPDX-License-Identifier: GPL-3.0-or-later
// Time per KB of the number check for numbers of 10 KB, 100 KB and 1 MB, valid and with
// a stray letter at the end; time per KB to open stock lists with a damaged line that grows;
// time per row to save 10,000 to 160,000 distinct symbols. Exits with 1 when any of these
// costs is not flat within a factor of 2 across the sizes (8 for the duplicate check alone).
#include "benchtiming.h"
#include "platform/numbers.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
constexpr double kMaxCheckSpread = 8.0;
constexpr ColorValue kWhite = rgbColor(255, 255, 255);

// Runs `work` until at least 200 ms have passed and returns the best time of one run in
// microseconds: the least disturbed by whatever else the machine does.
double bestMicroseconds(const std::function<void()> &work)
{
    return BenchTiming::bestMicroseconds(work, 3, 200);
}

using BenchTiming::writeFile;

const QByteArray kGoodLine = "ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00|@|\r\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;

    std::printf("Number check, time per KB\n");
    std::printf("%-14s %10s %10s %10s %8s\n", "", "10 KB", "100 KB", "1 MB", "spread");
    struct Kind {
        const char *name;
        QString (*make)(int bytes);
    };
    const Kind kinds[] = {
        {"valid", [](int bytes) { return QStringLiteral("0.") + QString(bytes - 2, QLatin1Char('7')); }},
        {"stray letter", [](int bytes) { return QString(bytes - 1, QLatin1Char('7')) + QLatin1Char('x'); }},
    };
    for (const Kind &kind : kinds) {
        std::vector<double> perKb;
        for (int kb : {10, 100, 1024}) {
            const QString text = kind.make(kb * 1024);
            bool accepted = false;
            const double us =
                bestMicroseconds([&] { accepted = GridText::tryStrToFloat(GridText::StripCommas(text), nullptr); });
            if (accepted != (kind.make == kinds[0].make)) {
                std::printf("%s: wrong answer at %d KB\n", kind.name, kb);
                ok = false;
            }
            perKb.push_back(us / kb);
        }
        const auto [lo, hi] = std::minmax_element(perKb.begin(), perKb.end());
        const double spread = *hi / *lo;
        std::printf("%-14s %7.3f us %7.3f us %7.3f us %8.2f\n", kind.name, perKb[0], perKb[1], perKb[2], spread);
        ok = ok && spread <= kMaxSpread;
    }
    std::printf("(flat within a factor of %.0f)\n\n", kMaxSpread);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    // A damaged line at three sizes, four times apart; it stays in the list as it stands,
    // between the two good ones. Lists of many rows are bench_lines' part.
    struct List {
        const char *name;
        QByteArray (*make)(int scale);
    };
    const int scales[] = {1, 4, 16};
    const List lists[] = {
        {"line of 50 k .. 800 k fields",
         [](int scale) { return kGoodLine + QByteArray("x|@|").repeated(50000 * scale) + "\r\n" + kGoodLine; }},
        {"amount of 50 k .. 800 k digits, a letter",
         [](int scale) {
             return kGoodLine + "BIG|@|Big|@|1|@|1|@|1|@|" + QByteArray(50000 * scale, '9') + "x|@|1|@|\r\n"
                    + kGoodLine;
         }},
    };
    std::printf("Opening a stock list, time per KB of file\n");
    std::printf("%-42s %10s %10s %10s %8s\n", "", "x 1", "x 4", "x 16", "spread");
    for (const List &list : lists) {
        const QString path = dir.filePath(QStringLiteral("list.Stk"));
        std::vector<double> perKb;
        bool right = true;
        for (int scale : scales) {
            const QByteArray bytes = list.make(scale);
            if (!writeFile(path, bytes)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 2;
            }
            int rows = 0;
            const double us = bestMicroseconds([&] {
                GridModel grid(9, 2);
                StockListFile::readInto(grid, path, false, kWhite);
                rows = grid.rowCount() - 1;
            });
            right = right && rows == 3;
            perKb.push_back(us / (bytes.size() / 1024.0));
        }
        const auto [lo, hi] = std::minmax_element(perKb.begin(), perKb.end());
        const double spread = *hi / *lo;
        std::printf("%-42s %7.2f us %7.2f us %7.2f us %8.2f%s\n", list.name, perKb[0], perKb[1], perKb[2], spread,
                    right ? "" : "  wrong rows");
        ok = ok && right && spread <= kMaxSpread;
    }
    std::printf("(flat within a factor of %.0f)\n\n", kMaxSpread);

    // Saving checks every symbol against the others first. Its table of symbols outgrows the
    // processor's caches, which costs some four times more per row at the largest size; a
    // check of every pair costs sixteen times more.
    std::printf("Saving distinct symbols, time per row\n");
    std::printf("%-42s %10s %10s %10s %8s\n", "", "10 k", "40 k", "160 k", "spread");
    std::vector<double> checkPerRow, savePerRow;
    bool saved = true;
    for (int rows : {10000, 40000, 160000}) {
        GridModel grid(9, rows + 1);
        for (int row = 1; row <= rows; ++row) {
            grid.setCell(0, row, QStringLiteral("S%1").arg(row));
            grid.setCell(1, row, QStringLiteral("Holding %1").arg(row));
            grid.setCell(5, row, QStringLiteral("1,000.00"));
        }
        int duplicate = -1;
        checkPerRow.push_back(bestMicroseconds([&] { duplicate = StockListFile::firstDuplicateRow(grid); }) * 1000.0
                              / rows);
        const QString path = dir.filePath(QStringLiteral("Many.Stk"));
        QString error;
        savePerRow.push_back(bestMicroseconds([&] {
                                 saved = StockListFile::firstDuplicateRow(grid) == 0
                                         && StockListFile::write(path, grid, &error) && saved;
                             })
                             * 1000.0 / rows);
        QFile file(path);
        saved = saved && duplicate == 0 && file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") == rows;
    }
    struct Row {
        const char *name;
        const std::vector<double> &perRow;
        double bound;
    };
    for (const Row &row :
         {Row{"duplicate check", checkPerRow, kMaxCheckSpread}, Row{"check and write", savePerRow, kMaxSpread}}) {
        const auto [lo, hi] = std::minmax_element(row.perRow.begin(), row.perRow.end());
        const double spread = *hi / *lo;
        std::printf("%-42s %7.0f ns %7.0f ns %7.0f ns %8.2f (under %.0f)\n", row.name, row.perRow[0], row.perRow[1],
                    row.perRow[2], spread, row.bound);
        ok = ok && spread <= row.bound;
    }
    if (!saved)
        std::printf("not saved as it should be\n");
    ok = ok && saved;

    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
