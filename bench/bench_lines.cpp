// SPDX-License-Identifier: GPL-3.0-or-later
// Time per line to split text into lines and to read a stock list, a ledger and the
// colours file of 10 k, 100 k and 1 M lines, with CR LF and with LF line ends. Exits
// with 1 when the cost per line of any of them is not flat within a factor of 2.
#include "benchtiming.h"
#include "app/colorscheme.h"
#include "app/globals.h"
#include "costavg/ledger.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
constexpr int kSizes[] = {10000, 100000, 1000000};

// Best time of a few runs in microseconds (at least five, until 300 ms have passed): the
// least disturbed by whatever else the machine does.
double bestMicroseconds(const std::function<void()> &work)
{
    return BenchTiming::bestMicroseconds(work, 5, 300, 50);
}

using BenchTiming::writeFile;

QByteArray listLine(int i)
{
    return "S" + QByteArray::number(i) + "|@|Holding " + QByteArray::number(i)
           + "|@|1.00|@|10|@|2.00|@|20.00|@|10.00|@|";
}

QByteArray ledgerLine(int i)
{
    return (i % 2 ? "ABC" : "S" + QByteArray::number(i)) + "|@|Buy|@|01/02/2024|@|10|@|12.50|@|125.00";
}

QByteArray colourLine(int i)
{
    return QByteArray::number(i % 0x1000000);
}

QByteArray joined(QByteArray (*line)(int), int count, const QByteArray &end)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += line(i) + end;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Freed memory stays with the process between runs: the times are the readers', not
    // the kernel's handing out and clearing fresh pages for every run anew.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("file.txt"));

    struct Reader {
        const char *name;
        QByteArray (*line)(int);
        // The lines the reader saw (or rows it made), to check it read them all.
        std::function<qsizetype(const QString &text)> read;
    };
    const Reader readers[] = {
        {"split", listLine, [](const QString &text) { return TextFile::splitLines(text).size(); }},
        {"stock list", listLine,
         [&](const QString &) {
             GridModel grid(9, 2);
             StockListFile::readInto(grid, path, false, rgbColor(255, 255, 255));
             return qsizetype(grid.rowCount() - 1);
         }},
        {"ledger", ledgerLine,
         [&](const QString &) {
             Ledger::Contents c;
             Ledger::ReadLedger(path, QStringLiteral("ABC"), &c);
             return c.before.size() + c.rows.size() + c.after.size();
         }},
        {"colours", colourLine,
         [&](const QString &) {
             QStringList lines;
             TextFile::readLines(path, &lines);
             TGlobals g;
             ColorScheme::readFile(path, g);
             return lines.size();
         }},
    };

    bool ok = true;
    std::printf("Time per line (ns)\n");
    std::printf("%-18s %10s %10s %10s %8s\n", "", "10 k", "100 k", "1 M", "spread");
    for (const Reader &reader : readers) {
        for (const char *end : {"\r\n", "\n"}) {
            std::vector<double> perLine;
            bool right = true;
            for (int count : kSizes) {
                const QByteArray bytes = joined(reader.line, count, end);
                if (!writeFile(path, bytes)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                    return 2;
                }
                const QString text = QString::fromLatin1(bytes);
                qsizetype seen = 0;
                const double us = bestMicroseconds([&] { seen = reader.read(text); });
                right = right && seen == count;
                perLine.push_back(us * 1000.0 / count);
            }
            const auto [lo, hi] = std::minmax_element(perLine.begin(), perLine.end());
            const double spread = *hi / *lo;
            std::printf("%-11s %-6s %10.0f %10.0f %10.0f %8.2f%s\n", reader.name, end[0] == '\r' ? "CR LF" : "LF",
                        perLine[0], perLine[1], perLine[2], spread, right ? "" : "  lines lost");
            std::fflush(stdout);
            ok = ok && right && spread <= kMaxSpread;
        }
    }
    std::printf("(flat within a factor of %.0f)\n%s\n", kMaxSpread, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
