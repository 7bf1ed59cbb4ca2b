// SPDX-License-Identifier: GPL-3.0-or-later
// The Value chart on a long history: 50 symbols with 20 years of weekday closes (about
// 260,000 rows) and 5 symbols with the same years (about 26,000). For each it prints the
// best time of loading the ledger and the stored closes, building the value line and
// drawing the chart into an image, and of one frame of panning (a move along the line and
// the drawing after it), with the ratios of the large size to the small one. The line is
// thinned to the chart's width, so a frame of panning should barely grow with the rows.
#include "benchtiming.h"

#include "app/globals.h"
#include "charts/valuechartwindow.h"
#include "platform/gridmodel.h"
#include "platform/prompts.h"
#include "quotes/pricehistory.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QDate kToday(2024, 6, 28);
constexpr int kYears = 20;

struct Figures {
    int rows = 0;
    double loadMs = 0;
    double panMs = 0;
    int drawn = 0;
};

Figures measure(int symbols)
{
    QTemporaryDir settings, lists;
    Figures out;
    const QString path = PriceHistory::defaultPath(ProgramFolders::portable(settings.path()));
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray ledger;
    {
        PriceHistory::Store store;
        QString error;
        if (!store.open(path, &error)) {
            std::fprintf(stderr, "cannot open the history: %s\n", qPrintable(error));
            return out;
        }
        const QDate first = kToday.addYears(-kYears);
        for (int s = 0; s < symbols; ++s) {
            PriceHistory::Series series;
            series.symbol = QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
            series.currency = QStringLiteral("USD");
            double close = 20 + s;
            int n = 0;
            for (QDate d = first; d <= kToday; d = d.addDays(1)) {
                if (d.dayOfWeek() > 5)
                    continue;
                close *= 1 + ((n * 7919 + s * 31) % 201 - 99) / 10000.0;
                series.closes << PriceHistory::Close{d, close};
                ++n;
            }
            out.rows += int(series.closes.size());
            store.store(series);
            // A purchase a year, and a sale every third.
            for (int y = 0; y < kYears; ++y) {
                const QDate d = first.addYears(y).addDays(s % 28 + 3);
                ledger += QStringLiteral("%1|@|Purchase|@|%2|@|10|@|25.00|@|250.00\r\n")
                              .arg(series.symbol, d.toString(Qt::ISODate))
                              .toUtf8();
                if (y % 3 == 2)
                    ledger += QStringLiteral("%1|@|Sell|@|%2|@|-5|@|30.00|@|-150.00\r\n")
                                  .arg(series.symbol, d.addDays(40).toString(Qt::ISODate))
                                  .toUtf8();
            }
        }
        store.close();
    }
    BenchTiming::writeFile(lists.filePath(QStringLiteral("Bench.Sdt")), ledger);

    QtPrompts prompts;
    GridModel holdings(7, 2);
    TGlobals globals;
    TValueChart1::Sources sources;
    sources.shownList = [] { return QStringLiteral("Bench.Stk"); };
    sources.listsFolder = [&] { return lists.path(); };
    sources.historyPath = path;
    TValueChart1 w(prompts, holdings, globals, sources);
    w.setToday(kToday);
    w.setPeriod(ValueChartData::Period::All);
    w.resize(1000, 640);
    w.show();
    QApplication::processEvents();

    QImage image(w.Chart1->size(), QImage::Format_ARGB32_Premultiplied);
    const auto render = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        w.Chart1->render(&painter);
    };
    out.loadMs = BenchTiming::bestMicroseconds(
                     [&] {
                         w.reload();
                         render();
                     },
                     3, 3000, 20)
                 / 1000.0;
    // Half the history in view, then moved along a little at a time, as a drag does.
    w.zoomBy(0.5, 0);
    double step = 8;
    out.panMs = BenchTiming::bestMicroseconds(
                    [&] {
                        w.panBy(step);
                        step = -step; // back and forth, so the view stays on the line
                        render();
                    },
                    20, 2000, 400)
                / 1000.0;
    out.drawn = int(w.drawnValuePoints().size());
    QFile::remove(path);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // the history goes to a test folder
    QApplication app(argc, argv);
    Globals() = TGlobals{};

    const Figures small = measure(5);
    const Figures large = measure(50);
    for (const Figures &f : {small, large})
        std::printf("%7d rows: load, build and draw %8.1f ms; pan frame %6.2f ms; %d points drawn\n", f.rows, f.loadMs,
                    f.panMs, f.drawn);
    std::printf("ratio %.1fx rows: load, build and draw %.2fx; pan frame %.2fx\n",
                double(large.rows) / std::max(1, small.rows), large.loadMs / std::max(1e-6, small.loadMs),
                large.panMs / std::max(1e-6, small.panMs));
    return 0;
}
