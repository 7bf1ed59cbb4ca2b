// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the whole program with libraries of 0, 200 x 50 and 1000 x 50 holdings:
// each run is a fresh process that leaves as soon as its window has shown the start-up
// list. Prints the median time and the peak memory of several runs per library and the
// ratios the start-up must keep. Exits with 1 when a ratio misses its bound.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kRows = 50;

struct Library {
    const char *name;
    int lists;
};

struct Figures {
    double seconds = 0; // median
    double minSeconds = 0;
    double maxSeconds = 0;
    long peakKb = 0; // median
};

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return true;
}

QString listText(int list)
{
    QString text;
    for (int r = 0; r < kRows; ++r) {
        const double cost = 10 + (list * 7 + r * 13) % 400 + r / 100.0;
        const double price = cost * (0.8 + ((list + r) % 5) / 10.0);
        const int quantity = 10 + (r * 17) % 300;
        text += QStringLiteral("S%1X%2|@|Holding %2 of list %1|@|%3|@|%4|@|%5|@|%6|@|%7\r\n")
                    .arg(list)
                    .arg(r)
                    .arg(cost, 0, 'f', 2)
                    .arg(quantity)
                    .arg(price, 0, 'f', 2)
                    .arg(price * quantity, 0, 'f', 2)
                    .arg(cost * quantity, 0, 'f', 2);
    }
    return text;
}

// A program folder with the executable and an options file that points at a folder
// of `lists` lists, the first of which is the start-up list.
bool prepare(const QString &root, const QString &program, int lists)
{
    const QString folder = root + QStringLiteral("/program");
    const QString listsFolder = root + QStringLiteral("/lists");
    if (!QDir().mkpath(folder) || !QDir().mkpath(listsFolder))
        return false;
    if (!QFile::copy(program, folder + QStringLiteral("/vantori")))
        return false;
    // With its default list beside it the folder is the program's own, options and all,
    // as in a build folder (without it the program would take the user's folders).
    const QString defaultList = QFileInfo(program).absolutePath() + QStringLiteral("/Stocks1.Stk");
    if (!QFile::copy(defaultList, folder + QStringLiteral("/Stocks1.Stk")))
        return false;
    for (int i = 0; i < lists; ++i)
        if (!writeFile(listsFolder + QStringLiteral("/List%1.Stk").arg(i, 4, 10, QLatin1Char('0')), listText(i)))
            return false;
    const QString startUp = lists > 0 ? QStringLiteral("List0000.Stk") : QString();
    QStringList lines{startUp,
                      listsFolder,
                      QString(),
                      QStringLiteral("70"),
                      QStringLiteral("70"),
                      QStringLiteral("870"),
                      QStringLiteral("1024")};
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("0");
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("FALSE");
    return writeFile(folder + QStringLiteral("/Options.Ini"),
                     lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// One process from start to exit; false if it did not end well.
bool runOnce(const QString &executable, const QString &home, double *seconds, long *peakKb)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setenv("VANTORI_QUIT_WHEN_SHOWN", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
        const QByteArray path = executable.toLocal8Bit();
        execl(path.constData(), path.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    *seconds = clock.nsecsElapsed() / 1e9;
    *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool measure(const QString &root, Figures *figures)
{
    const QString program = root + QStringLiteral("/program/vantori");
    std::vector<double> times;
    std::vector<long> peaks;
    for (int i = 0; i < kRuns + 1; ++i) {
        double s = 0;
        long kb = 0;
        if (!runOnce(program, root, &s, &kb))
            return false;
        if (i == 0)
            continue; // the first run warms the file cache
        times.push_back(s);
        peaks.push_back(kb);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    figures->seconds = times[times.size() / 2];
    figures->minSeconds = times.front();
    figures->maxSeconds = times.back();
    figures->peakKb = peaks[peaks.size() / 2];
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VANTORI_PROGRAM);

    const Library libraries[] = {{"empty", 0}, {"200 x 50", 200}, {"1000 x 50", 1000}};
    Figures figures[3];
    for (int i = 0; i < 3; ++i) {
        QTemporaryDir dir;
        if (!dir.isValid() || !prepare(dir.path(), program, libraries[i].lists)) {
            std::fprintf(stderr, "could not prepare the %s library\n", libraries[i].name);
            return 2;
        }
        if (!measure(dir.path(), &figures[i])) {
            std::fprintf(stderr, "the program did not start and leave cleanly with the %s library\n",
                         libraries[i].name);
            return 2;
        }
        std::printf("%-10s  median %.3f s (%.3f to %.3f over %d runs), peak memory %ld KB\n", libraries[i].name,
                    figures[i].seconds, figures[i].minSeconds, figures[i].maxSeconds, kRuns, figures[i].peakKb);
    }

    // A program that never read the libraries would pass every ratio below.
    if (figures[2].peakKb < figures[0].peakKb * 11 / 10) {
        std::fprintf(stderr, "the 1000 x 50 library took no more memory than none: it was not read\n");
        return 2;
    }

    struct Check {
        const char *what;
        double ratio;
        double bound;
    };
    const Check checks[] = {
        {"start-up 200 x 50 / empty", figures[1].seconds / figures[0].seconds, 2.0},
        {"start-up 1000 x 50 / 200 x 50", figures[2].seconds / figures[1].seconds, 6.0},
        {"peak memory 200 x 50 / empty", double(figures[1].peakKb) / double(figures[0].peakKb), 1.5},
    };
    bool ok = true;
    for (const Check &c : checks) {
        const bool pass = c.ratio <= c.bound;
        ok = ok && pass;
        std::printf("%-32s %6.2f  (at most %.1f)  %s\n", c.what, c.ratio, c.bound, pass ? "ok" : "TOO HIGH");
    }
    return ok ? 0 : 1;
}
