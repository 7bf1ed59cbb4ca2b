// SPDX-License-Identifier: GPL-3.0-or-later
// Time per KB of the number check for numbers of 10 KB, 100 KB and 1 MB, valid and with
// a stray letter at the end, and the time to open and save stock lists that are large
// or hostile. Exits with 1 when the cost per KB is not flat within a factor of 2 or a
// list takes a second or more.
#include "benchtiming.h"
#include "platform/numbers.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
constexpr double kMaxListMs = 1000.0;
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
    QByteArray manyRows;
    for (int i = 0; i < 50000; ++i)
        manyRows += "S" + QByteArray::number(i) + "|@|Holding|@|1.00|@|10|@|2.00|@|20.00|@|10.00|@|\r\n";
    struct List {
        const char *name;
        QByteArray bytes;
        int rows;
    };
    const List lists[] = {
        // A damaged line stays in the list as it stands, between the two good ones.
        {"one 800 KB line of 200,000 fields", kGoodLine + QByteArray("x|@|").repeated(200000) + "\r\n" + kGoodLine, 3},
        {"200,000-digit amount and a letter",
         kGoodLine + "BIG|@|Big|@|1|@|1|@|1|@|" + QByteArray(200000, '9') + "x|@|1|@|\r\n" + kGoodLine, 3},
        {"50,000 rows", manyRows, 50000},
    };
    std::printf("Opening a stock list (under %.0f ms each)\n", kMaxListMs);
    for (const List &list : lists) {
        const QString path = dir.filePath(QStringLiteral("list.Stk"));
        if (!writeFile(path, list.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        GridModel grid(9, 2);
        QElapsedTimer timer;
        timer.start();
        StockListFile::readInto(grid, path, false, kWhite);
        const double ms = timer.nsecsElapsed() / 1e6;
        const bool right = grid.rowCount() == list.rows + 1;
        std::printf("%-36s %8.1f ms  %7lld KB%s\n", list.name, ms, static_cast<long long>(list.bytes.size() / 1024),
                    right ? "" : "  wrong rows");
        ok = ok && right && ms < kMaxListMs;
    }

    GridModel grid(9, 40001);
    for (int row = 1; row <= 40000; ++row) {
        grid.setCell(0, row, QStringLiteral("S%1").arg(row));
        grid.setCell(5, row, QStringLiteral("1,000.00"));
    }
    QElapsedTimer timer;
    timer.start();
    const int duplicate = StockListFile::firstDuplicateRow(grid);
    const double checkMs = timer.nsecsElapsed() / 1e6;
    QString error;
    const bool saved = StockListFile::write(dir.filePath(QStringLiteral("Many.Stk")), grid, &error);
    const double saveMs = timer.nsecsElapsed() / 1e6;
    std::printf("\nSaving 40,000 distinct symbols: %.1f ms (duplicate check %.1f ms)%s\n", saveMs, checkMs,
                saved && duplicate == 0 ? "" : "  failed");
    ok = ok && saved && duplicate == 0 && saveMs < kMaxListMs;

    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
