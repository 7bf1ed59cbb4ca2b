// SPDX-License-Identifier: GPL-3.0-or-later
// The built program run from a script with no display at all: CSV export and import, the
// help and the version, and what it says and returns when something is wrong.
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kList = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|41.60|@|62,400.00|@|57,150.00|@|\r\n"
                         "MLRV|@|Mellow River|@|12.5|@|7|@|13.05|@|91.35|@|87.50|@|\r\n"
                         "TNDG|@|Tandem Grid|@|11.00|@|.5|@|12.00|@|6.00|@|5.50|@|\r\n";
const QByteArray kLedger = "ORVT|@|Purchase|@|1/15/2024|@|1,000|@|36.00|@|36,000.00\r\n"
                           "ORVT|@|Purchase|@|3/2/2024|@|600|@|42.00|@|25,200.00\r\n"
                           "ORVT|@|Sell|@|11/30/2024|@|-100|@|45.25|@|-4,525.00\r\n"
                           "MLRV|@|Purchase|@|12/31/2024|@|7|@|12.5|@|87.50\r\n"
                           "TNDG|@|Purchase|@|2/29/2024|@|.5|@|11.00|@|5.50\r\n";
const QByteArray kBroker = "Datum;Typ;Wertpapier;Symbol;St\xC3\xBC"
                           "ck;Kurs;Betrag\n"
                           "28.05.2025;Kauf;Orvane Tech;ORVT;1.500;41,025;-61.537,50\n"
                           "27.05.2025;Dividende;Mellow River;MLRV;;;7,35\n"
                           "20.05.2025;Verkauf;Tandem Grid;TNDG;60;12,10;726,00\n"
                           "19.05.2025;Kauf;Orvane Tech;ORVT;abc;41,00;\n"
                           "18.05.2025;Kauf;;;10;41,00;\n"
                           "31.02.2025;Kauf;Orvane Tech;ORVT;5;40,00;\n";

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void usage_data();
    void usage();
    void exportThenImport();
    void brokerFileThroughASavedMapping();
    void badFileLeavesListAndLedger();

private:
    Run run(const QStringList &arguments);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The program in a folder of its own, which is then its lists and settings folder too.
void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(QStringLiteral(VANTORI_PROGRAM), path(QStringLiteral("vantori"))));
    QVERIFY(QFile::copy(QStringLiteral(VANTORI_DATA_DIR "/Stocks1.Stk"), path(QStringLiteral("Stocks1.Stk"))));
    QVERIFY(writeBytes(path(QStringLiteral("Mine.Stk")), kList));
    QVERIFY(writeBytes(path(QStringLiteral("Mine.Sdt")), kLedger));
    QVERIFY(writeBytes(path(QStringLiteral("broker.csv")), kBroker));
}

Run TestCommandLine::run(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir->path());
    p.start(path(QStringLiteral("vantori")), arguments);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestCommandLine::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // on the standard output when 0, the error output otherwise

    QTest::newRow("help") << QStringList{"--help"} << 0 << "--import-csv <file>";
    QTest::newRow("help names export") << QStringList{"-h"} << 0 << "--export-csv <list>";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Vantori ";
    QTest::newRow("export without a list") << QStringList{"--export-csv"} << 2 << "Missing value after '--export-csv'.";
    QTest::newRow("no such list") << QStringList{"--export-csv", "Nothing"} << 2 << "There is no stock list";
    QTest::newRow("import without into") << QStringList{"--import-csv", "broker.csv"} << 2
                                         << "--import-csv needs --into LIST";
    QTest::newRow("both") << QStringList{"--export-csv", "Mine", "--import-csv", "broker.csv"} << 2
                          << "give either --export-csv or --import-csv";
    QTest::newRow("missing csv") << QStringList{"--import-csv", "gone.csv", "--into", "Mine"} << 2
                                 << "Cannot read \"gone.csv\"";
    QTest::newRow("unknown mapping") << QStringList{"--import-csv", "broker.csv", "--into", "Mine", "--mapping", "X"}
                                     << 2 << "There is no saved mapping \"X\" (saved: none).";
    QTest::newRow("bad separator") << QStringList{"--export-csv", "Mine", "--separator", "x"} << 2
                                   << "--separator takes one of ,;";
    QTest::newRow("unknown option") << QStringList{"--export-csv", "Mine", "--frobnicate"} << 2
                                    << "Unknown option 'frobnicate'.";
}

void TestCommandLine::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    const Run r = run(arguments);
    QCOMPARE(r.status, status);
    const QString text = status == 0 ? QString::fromUtf8(r.out) : r.err;
    QVERIFY2(text.contains(says), qPrintable(text));
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), kLedger);
}

void TestCommandLine::exportThenImport()
{
    const Run toStdout = run({QStringLiteral("--export-csv"), QStringLiteral("Mine")});
    QCOMPARE(toStdout.status, 0);
    QVERIFY(toStdout.out.startsWith("Type,Symbol,Name,Date,Quantity,Price,Amount,"));

    const Run toFile = run({QStringLiteral("--export-csv"), QStringLiteral("Mine.Stk"), QStringLiteral("out.csv"),
                            QStringLiteral("--separator"), QStringLiteral(";"), QStringLiteral("--decimal-mark"),
                            QStringLiteral(",")});
    QCOMPARE(toFile.status, 0);
    QVERIFY(toFile.out.isEmpty());
    QVERIFY(readBytes(path(QStringLiteral("out.csv"))).contains("Sell;ORVT;;2024-11-30;-100;45,25;-4.525,00"));

    for (const QString &csv : {QStringLiteral("out.csv"), QStringLiteral("stdout.csv")}) {
        QVERIFY(writeBytes(path(QStringLiteral("stdout.csv")), toStdout.out));
        const QString into = QStringLiteral("Copy-") + csv.section(QLatin1Char('.'), 0, 0);
        const Run in = run({QStringLiteral("--import-csv"), csv, QStringLiteral("--into"), into});
        QCOMPARE(in.status, 0);
        QCOMPARE(in.out,
                 (into + QStringLiteral(".Stk: 3 holding(s) added, 0 updated; 5 transaction(s) added.\n")).toUtf8());
        QCOMPARE(readBytes(path(into + QStringLiteral(".Stk"))), kList);
        QCOMPARE(readBytes(path(into + QStringLiteral(".Sdt"))), kLedger);
    }
}

void TestCommandLine::brokerFileThroughASavedMapping()
{
    const QStringList import{QStringLiteral("--import-csv"), QStringLiteral("broker.csv"), QStringLiteral("--into"),
                             QStringLiteral("Mine")};
    const Run first = run(import + QStringList{QStringLiteral("--save-mapping"), QStringLiteral("Hausbank")});
    QCOMPARE(first.status, 0);
    QCOMPARE(QString::fromUtf8(first.out),
             QStringLiteral("Line 3 skipped: \"Dividende\" is not a purchase or a sale: not imported\n"
                            "Line 5 does not read: Quantity \"abc\" is not a number\n"
                            "Line 6 does not read: no symbol\n"
                            "Line 7 does not read: Date \"31.02.2025\" is not a date (dd.MM.yyyy)\n"
                            "Mine.Stk: 0 holding(s) added, 0 updated; 2 transaction(s) added; 1 row(s) of other "
                            "kinds skipped; 3 row(s) that do not read skipped.\n"));
    const QByteArray once = readBytes(path(QStringLiteral("Mine.Sdt")));
    QCOMPARE(once, kLedger
                       + "ORVT|@|Purchase|@|5/28/2025|@|1,500|@|41.025|@|61,537.50\r\n"
                         "TNDG|@|Sell|@|5/20/2025|@|-60|@|12.10|@|-726.00\r\n");
    QVERIFY(QFileInfo(path(QStringLiteral("Import Mappings/Hausbank.csvmap"))).isFile());

    const Run second = run(import + QStringList{QStringLiteral("--mapping"), QStringLiteral("Hausbank")});
    QCOMPARE(second.status, 0);
    QVERIFY2(second.out.contains("0 transaction(s) added; 2 already in the ledger and not added again"),
             second.out.constData());
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), once);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
}

void TestCommandLine::badFileLeavesListAndLedger()
{
    QVERIFY(
        writeBytes(path(QStringLiteral("bad.csv")), "Date,Symbol,Action,Quantity,Price\n2025-05-02,\"ORVT,Buy,5\n"));
    const Run r = run({QStringLiteral("--import-csv"), QStringLiteral("bad.csv"), QStringLiteral("--into"),
                       QStringLiteral("Mine"), QStringLiteral("--update-holdings")});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QStringLiteral("vantori: bad.csv: Line 2 opens a quote that is never closed.\n"));
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), kLedger);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
