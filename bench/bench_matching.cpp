// SPDX-License-Identifier: GPL-3.0-or-later
// Marker search in quote answers and the ledger's "rows added since" check, against
// inputs chosen to be their worst: an answer of one repeated letter and a long marker
// that is that letter behind another one; ledger rows that come back in reverse order.
// Prints the time per KB (per row) at three sizes and the ratios between them. Exits with
// 1 when the cost per KB is not flat within a factor of 2 across answer sizes, when a
// 10,000-character marker costs more than twice a 10-character one, or when the cost per
// row grows more than 30 times from 1,000 to 1,000,000 rows. Also the status bar summary of
// 1,000 to 100,000 symbols without a price (exits with 1 when the cost per name grows more
// than 10 times) and hostile answers read by a JSON rule: deep nesting, a run of '[' and
// bytes that are no text (exits with 1 when the cost per KB grows more than 2 times).
#include "benchtiming.h"
#include "costavg/ledger.h"
#include "quotes/quotefetcher.h"
#include "quotes/quotesource.h"
#include "quotes/retrieval.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kMaxSpread = 2.0;
// Rows that no longer fit the processor's caches cost more each (every look-up then
// waits for memory): about ten times more at a million rows than at a thousand. A check
// that compares every row with every other costs a thousand times more per row there.
constexpr double kMaxRowSpread = 30.0;
// The summary names each symbol once through a set: the same cache effect, some three times
// over a hundred times the names. Looking each name up in a list costs a hundred times more
// per name there.
constexpr double kMaxNameSpread = 10.0;

// Runs `work` at least five times and until at least 300 ms have passed, and returns
// the best time of one run in microseconds: the least disturbed by whatever else the
// machine does.
double bestMicroseconds(const std::function<void()> &work)
{
    return BenchTiming::bestMicroseconds(work, 5, 300);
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

    const int sizesKb[] = {256, 1024, 2048};
    const int markerLengths[] = {10, 1000, 10000};
    std::printf("Marker search, time per KB of answer (answer of 'a's, marker 'b' then 'a's, never found)\n");
    std::printf("%-22s %10s %10s %10s %8s\n", "", "256 KB", "1 MB", "2 MB", "spread");
    std::vector<std::vector<double>> perKb; // [marker][size]
    for (int length : markerLengths) {
        const QString marker = QLatin1Char('b') + QString(length - 1, QLatin1Char('a'));
        std::vector<double> row;
        for (int kb : sizesKb) {
            const QString answer(kb * 1024, QLatin1Char('a'));
            bool found = true;
            const double us = bestMicroseconds([&] {
                const QuoteSources::Extracted e = QuoteSources::extract(
                    QuoteSources::Rule{QuoteSources::RuleKind::Markers, marker, QStringLiteral("<")}, answer,
                    QStringLiteral("X"));
                found =
                    e.found || !QuoteFetcher::scan(answer, marker, QStringLiteral(">"), QStringLiteral("<")).isEmpty();
            });
            if (found) {
                std::printf("marker of %d found where it is not\n", length);
                ok = false;
            }
            row.push_back(us / kb);
        }
        const double spread = spreadOf(row);
        std::printf("marker of %6d chars %8.2f us %8.2f us %8.2f us %8.2f\n", length, row[0], row[1], row[2], spread);
        ok = ok && spread <= kMaxSpread;
        perKb.push_back(row);
    }
    for (size_t size = 0; size < std::size(sizesKb); ++size) {
        const double ratio = perKb.back()[size] / perKb.front()[size];
        std::printf("%5d KB: 10,000-char marker / 10-char marker = %.2f\n", sizesKb[size], ratio);
        ok = ok && ratio <= kMaxSpread;
    }

    std::printf("\nLedger rows added since the last read, time per row (rows back in reverse order, one new)\n");
    std::printf("%-22s %10s %10s %10s %10s %8s\n", "", "1,000", "10,000", "100,000", "1,000,000", "spread");
    std::vector<double> perRow;
    for (int rows : {1000, 10000, 100000, 1000000}) {
        QList<QStringList> then;
        for (int i = 0; i < rows; ++i)
            then << QStringList{QStringLiteral("Purchase"), QStringLiteral("1/2/2006"), QString::number(i + 1),
                                QStringLiteral("2.00"), QString::number(2 * (i + 1)) + QStringLiteral(".00")};
        QList<QStringList> now(then.rbegin(), then.rend());
        now << QStringList{QStringLiteral("Sell"), QStringLiteral("1/3/2006"), QStringLiteral("-5"),
                           QStringLiteral("3.00"), QStringLiteral("-15.00")};
        qsizetype added = -1;
        const double us = bestMicroseconds([&] { added = Ledger::rowsAddedSince(then, now).size(); });
        if (added != 1) {
            std::printf("%d rows: %lld added, not 1\n", rows, static_cast<long long>(added));
            ok = false;
        }
        perRow.push_back(us / rows);
    }
    const double rowSpread = spreadOf(perRow);
    std::printf("%-22s %7.3f us %7.3f us %7.3f us %7.3f us %8.2f (under %.0f)\n", "per row", perRow[0], perRow[1],
                perRow[2], perRow[3], rowSpread, kMaxRowSpread);
    ok = ok && rowSpread <= kMaxRowSpread;

    std::printf("\nStatus bar summary of a retrieval, time per name (every name unpriced, twice, once with a "
                "blank)\n");
    std::printf("%-22s %10s %10s %10s %8s\n", "", "1,000", "10,000", "100,000", "spread");
    std::vector<double> perName;
    for (int names : {1000, 10000, 100000}) {
        Retrieval::Summary summary;
        for (int i = 1; i <= names / 2; ++i)
            summary.unpriced << QStringLiteral("S%1").arg(i) << QStringLiteral(" S%1").arg(i);
        QString text;
        const double us = bestMicroseconds([&] { text = Retrieval::summaryText(summary); });
        if (!text.endsWith(QStringLiteral(" and %1 more").arg(names / 2 - 10))) {
            std::printf("%d names: wrong summary\n", names);
            ok = false;
        }
        perName.push_back(us * 1000.0 / names);
    }
    const double nameSpread = spreadOf(perName);
    std::printf("%-22s %7.0f ns %7.0f ns %7.0f ns %8.2f (under %.0f)\n", "per name", perName[0], perName[1], perName[2],
                nameSpread, kMaxNameSpread);
    ok = ok && nameSpread <= kMaxNameSpread;

    // The JSON reader gives up early on some of these; what counts is that the cost per KB
    // never grows with the size.
    std::printf("\nHostile answers read by a JSON rule, time per KB of answer\n");
    std::printf("%-22s %10s %10s %10s %8s\n", "", "x 1", "x 4", "x 16", "growth");
    QuoteSources::Source source = QuoteSources::builtIn(QuoteSources::customId());
    source.price = QuoteSources::Rule{QuoteSources::RuleKind::JsonPath, QStringLiteral("p")};
    struct Hostile {
        const char *name;
        QByteArray (*make)(int scale);
    };
    const Hostile hostile[] = {
        {"nested 25 k deep", [](int scale) { return QByteArray("{\"a\":").repeated(25000 * scale); }},
        {"128 KB of '['", [](int scale) { return QByteArray(128 * 1024 * scale, '['); }},
        {"64 KB of bytes",
         [](int scale) {
             QByteArray bytes(64 * 1024 * scale, '\0');
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919) & 0xff);
             return bytes;
         }},
    };
    for (const Hostile &h : hostile) {
        std::vector<double> perAnswerKb;
        for (int scale : {1, 4, 16}) {
            const QByteArray body = h.make(scale);
            QuoteSources::Answer answer;
            const double us =
                bestMicroseconds([&] { answer = QuoteSources::interpret(source, 200, body, QStringLiteral("X")); });
            if (!answer.priceText.isEmpty() || !answer.reason.contains(QStringLiteral("not JSON"))) {
                std::printf("%s x %d: read as '%s' (%s)\n", h.name, scale, qPrintable(answer.priceText),
                            qPrintable(answer.reason));
                ok = false;
            }
            perAnswerKb.push_back(us / (body.size() / 1024.0));
        }
        const double growth = *std::max_element(perAnswerKb.begin(), perAnswerKb.end()) / perAnswerKb.front();
        std::printf("%-22s %7.3f us %7.3f us %7.3f us %8.2f\n", h.name, perAnswerKb[0], perAnswerKb[1], perAnswerKb[2],
                    growth);
        ok = ok && growth <= kMaxSpread;
    }
    std::printf("(growing by at most a factor of %.0f)\n", kMaxSpread);

    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
