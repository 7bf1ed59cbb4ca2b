// SPDX-License-Identifier: GPL-3.0-or-later
// The built program run from a script with no display at all: CSV export and import, the
// price update, the help and the version, and what it says and returns when something is
// wrong.
#include "quotes/quoteserver.h"
#include "support/files.h"

#include "lists/listlock.h"
#include "transfer/mappingstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The saved list Mine.Stk: seven fields per holding, each field closed by the separator, and CR LF
// after each line. Amount is price times quantity, e.g. ORVT 41.60 × 1,500 = 62,400.00, and its
// seventh field 57,150.00 is 38.10 × 1,500. Tests compare the file with these bytes to show it was
// left alone.
const QByteArray kList = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|41.60|@|62,400.00|@|57,150.00|@|\r\n"
                         "MLRV|@|Mellow River|@|12.5|@|7|@|13.05|@|91.35|@|87.50|@|\r\n"
                         "TNDG|@|Tandem Grid|@|11.00|@|.5|@|12.00|@|6.00|@|5.50|@|\r\n";
// The ledger Mine.Sdt has six fields per line and no closing separator. A sale carries a negative
// quantity and amount, e.g. -100 × 45.25 = -4,525.00.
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

// A bank's file whose type and symbol columns no guess knows: only a saved mapping reads it.
const QByteArray kBank = "Datum;Spalte A;Bezeichnung;Spalte B;St\xC3\xBC"
                         "ck;Kurs;Betrag\n"
                         "03.03.2025;Kauf;Quillon Motoren;QLMN;1.200;18,25;-21.900,00\n"
                         "04.03.2025;Verkauf;Orvane Tech;ORVT;40;44,00;1.760,00\n";

// status stays -1 when the program did not end normally in time, so a comparison with 0, 1 or 2
// then fails.
struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// The list after an update that priced ORVT at 44.00, MLRV at 13.50 and TNDG at 12.40: each
// Ext. Amt. is the new price times the quantity, each Old Amt. the amount saved before.
const QByteArray kORVT = "ORVT|@|Orvane Tech, Inc.|@|38.10|@|1,500|@|44.00|@|66,000.00|@|62,400.00|@|\r\n";
// 13.50 × 7 = 94.50 and 12.40 × .5 = 6.20. The previous amounts 91.35 and 6.00 move into the last
// field.
const QByteArray kMLRV = "MLRV|@|Mellow River|@|12.5|@|7|@|13.50|@|94.50|@|91.35|@|\r\n";
const QByteArray kTNDG = "TNDG|@|Tandem Grid|@|11.00|@|.5|@|12.40|@|6.20|@|6.00|@|\r\n";
// TNDG without a price: its price and amount stay, the Old Amt. too.
const QByteArray kTNDGUnpriced = "TNDG|@|Tandem Grid|@|11.00|@|.5|@|12.00|@|6.00|@|6.00|@|\r\n";

// A terminal for the error output: the program sees one, the test reads what it wrote.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        // grantpt and unlockpt must succeed before ptsname gives the slave's path. If any step
        // fails, m_slave stays empty, which progressOnATerminalOnly checks before it runs
        // anything.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
        // Non-blocking, so readAll stops once nothing more is waiting instead of waiting for more
        // output.
        if (m_master >= 0)
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString slave() const { return m_slave; }
    QByteArray readAll()
    {
        QByteArray all;
        char buffer[4096];
        // Reads until read returns 0 or fails, and on this master that includes nothing being left
        // to read. The program has already ended by then, because run waits for it.
        for (ssize_t n; (n = ::read(m_master, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        return all;
    }

private:
    // -1 until posix_openpt succeeds; the destructor closes only a descriptor that was opened.
    int m_master = -1;
    QString m_slave;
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
    void savedMappingPickedByTheHeadings_data();
    void savedMappingPickedByTheHeadings();
    void badFileLeavesListAndLedger();
    void updateQuotes_data();
    void updateQuotes();
    void progressOnATerminalOnly();
    void lockedListIsRefused_data();
    void lockedListIsRefused();
    void lockOfAKilledUpdateIsTakenOver();

private:
    // A non-empty errorTerminal becomes the program's error output file, so that output goes to
    // the terminal instead of into Run::err.
    Run run(const QStringList &arguments, const QString &errorTerminal = QString());
    void startProgram(QProcess &p, const QStringList &arguments);
    // The options a window would have saved: "Mine.Stk" to start on, prices from the stand-in.
    void writeOptions();
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QuoteServer> m_server;
};

// The program in a folder of its own, which is then its lists and settings folder too.
void TestCommandLine::init()
{
    // init runs before every test function, so each one gets fresh copies of the program, list,
    // ledger and broker file. The program is copied in so that its own folder holds the options,
    // the lists and the saved mappings.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(QStringLiteral(VANTORI_PROGRAM), path(QStringLiteral("vantori"))));
    QVERIFY(QFile::copy(QStringLiteral(VANTORI_DATA_DIR "/Stocks1.Stk"), path(QStringLiteral("Stocks1.Stk"))));
    QVERIFY(writeBytes(path(QStringLiteral("Mine.Stk")), kList));
    QVERIFY(writeBytes(path(QStringLiteral("Mine.Sdt")), kLedger));
    QVERIFY(writeBytes(path(QStringLiteral("broker.csv")), kBroker));
    // The server must be listening before writeOptions writes its service into the options. Its
    // pages price ORVT at 44.00, MLRV at 13.50 and TNDG at 12.40.
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_server->setAnswer(QStringLiteral("ORVT"), page(quotePage("44.00")));
    m_server->setAnswer(QStringLiteral("MLRV"), page(quotePage("13.50")));
    m_server->setAnswer(QStringLiteral("TNDG"), page(quotePage("12.40")));
    writeOptions();
}

void TestCommandLine::writeOptions()
{
    // Nineteen lines as the window fixture writes them: start-up list, lists folder, an empty
    // line, four geometry numbers, five more numbers and seven FALSE flags. The service follows as
    // a twentieth line, and CR LF closes every line, the last one included.
    QStringList lines{QStringLiteral("Mine.Stk"), m_dir->path(), QString()};
    for (const char *number : {"0", "0", "0", "0", "1500", "100", "1400", "1000", "60"})
        lines << QLatin1String(number);
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("FALSE");
    lines << m_server->service();
    QVERIFY(writeBytes(path(QStringLiteral("Options.Ini")), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
}

void TestCommandLine::startProgram(QProcess &p, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these variables removed the program has no display to reach, so every run shows that
    // the command line works without one. HOME points into the temporary folder, so no file under
    // the real home is read or written. LC_ALL fixes the locale, so the result does not depend on
    // the machine's own.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir->path());
    p.start(path(QStringLiteral("vantori")), arguments);
}

// Runs the program to its end; the event loop goes on meanwhile, so the stand-in answers.
Run TestCommandLine::run(const QStringList &arguments, const QString &errorTerminal)
{
    QProcess p;
    if (!errorTerminal.isEmpty())
        p.setStandardErrorFile(errorTerminal);
    // The spy is attached before start, so a program that ends at once is not missed.
    QSignalSpy finished(&p, &QProcess::finished);
    startProgram(p, arguments);
    Run r;
    // wait runs this process's event loop for up to 60 seconds, so the quote server can answer. A
    // timeout or a crash returns r with status -1 and empty output.
    if (!finished.wait(60000) || p.exitStatus() != QProcess::NormalExit)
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
    QTest::newRow("help names update") << QStringList{"--help"} << 0 << "--update-quotes";
    QTest::newRow("update with an import option")
        << QStringList{"--update-quotes", "--into", "Mine"} << 2 << "--into does not go with --update-quotes";
    QTest::newRow("update and export") << QStringList{"--update-quotes", "--export-csv", "Mine"} << 2
                                       << "give one of --update-quotes, --export-csv or --import-csv";
    QTest::newRow("update of no such list")
        << QStringList{"--update-quotes", "Nothing"} << 2 << "vantori: There is no stock list \"";
    QTest::newRow("both") << QStringList{"--export-csv", "Mine", "--import-csv", "broker.csv"} << 2
                          << "give one of --update-quotes, --export-csv or --import-csv";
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
    // Success text is looked for on the standard output, failure text on the error output.
    const QString text = status == 0 ? QString::fromUtf8(r.out) : r.err;
    QVERIFY2(text.contains(says), qPrintable(text));
    // Whatever the arguments, no row may change the list or the ledger.
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), kLedger);
}

void TestCommandLine::exportThenImport()
{
    // With no output file, the export goes to the standard output, comma-separated and with a
    // heading line.
    const Run toStdout = run({QStringLiteral("--export-csv"), QStringLiteral("Mine")});
    QCOMPARE(toStdout.status, 0);
    QVERIFY(toStdout.out.startsWith("Type,Symbol,Name,Date,Quantity,Price,Amount,"));

    // The list can also be named with its extension. The third argument sends the export to
    // out.csv and leaves the standard output empty. The semicolon separator and comma decimal mark
    // turn -4,525.00 into -4.525,00, and dates come out year first.
    const Run toFile = run({QStringLiteral("--export-csv"), QStringLiteral("Mine.Stk"), QStringLiteral("out.csv"),
                            QStringLiteral("--separator"), QStringLiteral(";"), QStringLiteral("--decimal-mark"),
                            QStringLiteral(",")});
    QCOMPARE(toFile.status, 0);
    QVERIFY(toFile.out.isEmpty());
    QVERIFY(readBytes(path(QStringLiteral("out.csv"))).contains("Sell;ORVT;;2024-11-30;-100;45,25;-4.525,00"));

    // Both exports, the file and the captured standard output, are imported into new lists. Each
    // must give back Mine.Stk and Mine.Sdt byte for byte: 3 holdings and 5 transactions.
    // stdout.csv is written on both passes, though only the second one reads it.
    for (const QString &csv : {QStringLiteral("out.csv"), QStringLiteral("stdout.csv")}) {
        QVERIFY(writeBytes(path(QStringLiteral("stdout.csv")), toStdout.out));
        // The text before the first dot, so "out.csv" is imported into Copy-out.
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
    // The first run reads the file by its guessed columns and also saves them as a mapping. Two
    // trades are added; the dividend row is counted apart from the three rows that do not read.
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
    // "1.500" at "41,025" reads as 1,500 × 41.025 = 61,537.50. The sale of 60 is stored as -60 and
    // -726.00, and the dates are rewritten month first.
    QCOMPARE(once, kLedger
                       + "ORVT|@|Purchase|@|5/28/2025|@|1,500|@|41.025|@|61,537.50\r\n"
                         "TNDG|@|Sell|@|5/20/2025|@|-60|@|12.10|@|-726.00\r\n");
    // Saved mappings live in "Import Mappings" under the program's folder, with the .csvmap
    // suffix.
    QVERIFY(QFileInfo(path(QStringLiteral("Import Mappings/Hausbank.csvmap"))).isFile());

    // Through the saved mapping the same two trades are found already in the ledger, so the ledger
    // stays as the first run left it. Without --update-holdings, neither run touches the list.
    const Run second = run(import + QStringList{QStringLiteral("--mapping"), QStringLiteral("Hausbank")});
    QCOMPARE(second.status, 0);
    QVERIFY2(second.out.contains("0 transaction(s) added; 2 already in the ledger and not added again"),
             second.out.constData());
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), once);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
}

// Without --mapping, a saved mapping whose headings the file holds is taken, as the import
// window takes it, and the output says which. Two such mappings are refused: the script
// names one.
void TestCommandLine::savedMappingPickedByTheHeadings_data()
{
    QTest::addColumn<QStringList>("saved"); // "Other" has headings the file lacks
    QTest::addColumn<QStringList>("more");  // arguments after --import-csv bank.csv --into Mine
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("picked"); // the first line of the standard output
    QTest::addColumn<QString>("error");  // the error output
    QTest::addColumn<bool>("imported");

    const QString hausbank = QStringLiteral("Mapping 'Hausbank' picked because the headings match.");
    QTest::newRow("one matches") << QStringList{"Hausbank"} << QStringList{} << 0 << hausbank << "" << true;
    QTest::newRow("one of two matches") << QStringList{"Hausbank", "Other"} << QStringList{} << 0 << hausbank << ""
                                        << true;
    QTest::newRow("two match") << QStringList{"Hausbank", "Sparkasse"} << QStringList{} << 2 << ""
                               << "vantori: the headings of \"bank.csv\" match the saved mappings 'Hausbank' and "
                                  "'Sparkasse'; name the one to use with --mapping NAME. Nothing imported.\n"
                               << false;
    QTest::newRow("two match, one named")
        << QStringList{"Hausbank", "Sparkasse"} << QStringList{"--mapping", "Sparkasse"} << 0 << ""
        << "" << true;
}

void TestCommandLine::savedMappingPickedByTheHeadings()
{
    QFETCH(QStringList, saved);
    QFETCH(QStringList, more);
    QFETCH(int, status);
    QFETCH(QString, picked);
    QFETCH(QString, error);
    QFETCH(bool, imported);

    using CsvImport::Role;
    QVERIFY(writeBytes(path(QStringLiteral("bank.csv")), kBank));
    // Each saved mapping ties columns 0 to 6 to kBank's headings in order, with the same
    // separator, decimal mark and date format. "Other" expects a date heading that the file does
    // not have, so only the other names match.
    for (const QString &name : saved) {
        MappingStore::Saved m;
        m.format.separator = ';';
        m.format.decimalMark = QLatin1Char(',');
        m.format.dateFormat = QStringLiteral("dd.MM.yyyy");
        const bool other = name == QLatin1String("Other");
        const std::pair<Role, const char *> columns[] = {{Role::Date, other ? "Handelstag" : "Datum"},
                                                         {Role::Type, "Spalte A"},
                                                         {Role::Name, "Bezeichnung"},
                                                         {Role::Symbol, "Spalte B"},
                                                         {Role::Quantity, "St\xC3\xBC"
                                                                          "ck"},
                                                         {Role::Price, "Kurs"},
                                                         {Role::Amount, "Betrag"}};
        for (int c = 0; c < 7; ++c)
            m.mapping.set(columns[c].first, c, QString::fromUtf8(columns[c].second));
        QString why;
        QVERIFY2(MappingStore::save(m_dir->path(), name, m, &why), qPrintable(why));
    }

    // When a name is given, more carries --mapping NAME after the fixed import arguments.
    const Run r = run(QStringList{"--import-csv", "bank.csv", "--into", "Mine"} + more);
    QCOMPARE(r.status, status);
    // The first output line starts with "Mapping " exactly when a pick is expected. A mapping
    // named with --mapping gives no such line.
    QCOMPARE(QString::fromUtf8(r.out).section(QLatin1Char('\n'), 0, 0).startsWith(QLatin1String("Mapping ")),
             !picked.isEmpty());
    if (!picked.isEmpty())
        QCOMPARE(QString::fromUtf8(r.out).section(QLatin1Char('\n'), 0, 0), picked);
    if (status == 0)
        QCOMPARE(r.err, QString());
    else
        QCOMPARE(r.err, error);
    // "1.200" at "18,25" gives 1,200 × 18.25 = 21,900.00, and the sale of 40 is stored negative. A
    // refused import leaves the ledger as it was.
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))),
             imported ? kLedger
                            + "QLMN|@|Purchase|@|3/3/2025|@|1,200|@|18.25|@|21,900.00\r\n"
                              "ORVT|@|Sell|@|3/4/2025|@|-40|@|44.00|@|-1,760.00\r\n"
                      : kLedger);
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

void TestCommandLine::updateQuotes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("tandemAnswer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QByteArray>("saved");

    // 66,000.00 + 94.50 + 6.20 = 66,100.70. With TNDG unpriced it keeps 6.00, giving 66,100.50 and
    // status 1.
    const QString all = QStringLiteral("Mine: 3 priced, 0 failed, total 66,100.70\n");
    const QByteArray priced = kORVT + kMLRV + kTNDG;
    QTest::newRow("named by name") << QStringList{"--update-quotes", "Mine"} << QByteArray("12.40") << 0 << all
                                   << QString() << priced;
    QTest::newRow("named by path") << QStringList{"--update-quotes", "./Mine.Stk"} << QByteArray("12.40") << 0 << all
                                   << QString() << priced;
    // With no list named, the run takes the start-up list from Options.Ini, which is Mine.Stk.
    QTest::newRow("the start-up list") << QStringList{"--update-quotes"} << QByteArray("12.40") << 0 << all << QString()
                                       << priced;
    QTest::newRow("one unknown symbol")
        << QStringList{"--update-quotes", "Mine"} << QByteArray("NA") << 1
        << "Mine: 2 priced, 1 failed (TNDG: unknown symbol, the service answered NA), total 66,100.50\n"
        << QString() << kORVT + kMLRV + kTNDGUnpriced;
    // Mine is still priced and saved. The missing list only adds the error and status 2; the
    // folder path in the message is filled in by updateQuotes.
    QTest::newRow("a missing list beside") << QStringList{"--update-quotes", "Mine", "Gone"} << QByteArray("12.40") << 2
                                           << all << "vantori: There is no stock list \"%1/Gone.Stk\".\n"
                                           << priced;
}

void TestCommandLine::updateQuotes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, tandemAnswer);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QByteArray, saved);
    // Each row sets TNDG's page, replacing the price init gave it.
    m_server->setAnswer(QStringLiteral("TNDG"), page(quotePage(tandemAnswer)));

    const Run r = run(arguments);

    QCOMPARE(r.err, err.contains(QLatin1String("%1")) ? err.arg(m_dir->path()) : err);
    QCOMPARE(QString::fromUtf8(r.out), out);
    QCOMPARE(r.status, status);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), saved);
    // One request per symbol, including a symbol whose price failed.
    QCOMPARE(m_server->seen.size(), 3);
    // The lock went with the program; the ledger is no part of a price update.
    QVERIFY(!QFileInfo::exists(ListLock::lockPathOf(path(QStringLiteral("Mine.Stk")))));
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), kLedger);
}

void TestCommandLine::progressOnATerminalOnly()
{
    PseudoTerminal terminal;
    QVERIFY(!terminal.slave().isEmpty());
    // Only the error output goes to the terminal. The standard output stays a pipe and holds just
    // the result line.
    const Run r = run({QStringLiteral("--update-quotes"), QStringLiteral("Mine")}, terminal.slave());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("Mine: 3 priced, 0 failed, total 66,100.70\n"));
    const QByteArray shown = terminal.readAll();
    // Each progress text over the last one, and the line wiped before the result.
    QVERIFY2(shown.startsWith("\rMine: Getting quotes 0 of 3\x1b[K"), shown.constData());
    QVERIFY2(shown.contains("\rMine: Getting quotes 3 of 3\x1b[K"), shown.constData());
    QVERIFY2(shown.endsWith("\r\x1b[K"), shown.constData());
}

void TestCommandLine::lockedListIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");

    QTest::newRow("update") << QStringList{"--update-quotes", "Mine"}
                            << "vantori: Mine.Stk is being written by another program, %1 (process %2); not updated. "
                               "Try again when it is done.\n";
    QTest::newRow("import") << QStringList{"--import-csv", "broker.csv", "--into", "Mine"}
                            << "vantori: Mine.Stk is being written by another program, %1 (process %2); nothing "
                               "imported. Try again when it is done.\n";
}

void TestCommandLine::lockedListIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    // This test process holds the lock itself, so the expected message names this test's own file
    // name and process id.
    ListLock held(path(QStringLiteral("Mine.Stk")));
    QVERIFY(held.tryLock(0));

    const Run r = run(arguments);

    QCOMPARE(r.status, 2);
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(r.err, err.arg(self).arg(QCoreApplication::applicationPid()));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Sdt"))), kLedger);
    // The lock is found before any price is asked for.
    QVERIFY(m_server->seen.isEmpty());
}

void TestCommandLine::lockOfAKilledUpdateIsTakenOver()
{
    // MLRV never gets an answer, so the update stays unfinished and keeps holding the lock.
    QuoteServer::Answer never;
    never.silent = true;
    m_server->setAnswer(QStringLiteral("MLRV"), never);
    const QString lockPath = ListLock::lockPathOf(path(QStringLiteral("Mine.Stk")));
    {
        QProcess p;
        startProgram(p, {QStringLiteral("--update-quotes"), QStringLiteral("Mine")});
        // All three requests must be sent before the kill, and the run cannot end by itself while
        // MLRV is unanswered.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->seen.size(), 3, 30000);
        QVERIFY(QFileInfo::exists(lockPath));
        // A killed process cannot remove its lock, so the lock file stays behind with the list
        // unchanged.
        p.kill();
        QVERIFY(p.waitForFinished(10000));
    }
    QVERIFY(QFileInfo::exists(lockPath)); // left behind by the killed process
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kList);

    m_server->setAnswer(QStringLiteral("MLRV"), page(quotePage("13.50")));
    // MLRV answers again, so this run must go past the leftover lock, save all three prices and
    // remove the lock file.
    const Run r = run({QStringLiteral("--update-quotes"), QStringLiteral("Mine")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(path(QStringLiteral("Mine.Stk"))), kORVT + kMLRV + kTNDG);
    QVERIFY(!QFileInfo::exists(lockPath));
}

// There is no GUI application here; the QCoreApplication it starts still runs the event loop that
// QProcess and the quote server need.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
