// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include "support/files.h"

// Each slot is one test function, and each name ending in _data fills the rows its partner runs
// once apiece.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void splitLines_data();
    void splitLines();
    void encodeLines();
    void readLines();
    void readLinesFailure();
    void readLinesDecodesEachLine_data();
    void readLinesDecodesEachLine();
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFile();
    void failedWriteNamesCause_data();
    void failedWriteNamesCause();
    void writeIntoMissingFolder();
    void writeOverSizeLimitIsReported();
};

void TestTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Empty bytes decode to an empty text.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("ABC|@|ABC Industries|@|") << QStringLiteral("ABC|@|ABC Industries|@|");
    QTest::newRow("utf-8") << QByteArray("Nestl\xC3\xA9 S.A.") << QStringLiteral("Nestlé S.A.");
    // A leading UTF-8 byte order mark marks the encoding and is dropped from the text.
    QTest::newRow("utf-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBFSoci\xC3\xA9t\xC3\xA9") << QStringLiteral("Société");
    // Only the first mark marks the file; the second is the text's own first character.
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                        "ABC|@|")
                                          << QStringLiteral("\uFEFFABC|@|");
    // A file that holds only the mark decodes to an empty text.
    QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    // A mark anywhere but at the start is kept, as U+FEFF.
    QTest::newRow("byte order mark inside") << QByteArray("A\xEF\xBB\xBF"
                                                          "B")
                                            << QStringLiteral("A\uFEFFB");
    QTest::newRow("windows-1252 latin letters")
        << QByteArray("Soci\xE9t\xE9 G\xE9n\xE9rale") << QStringLiteral("Société Générale");
    // Bytes 0x80 to 0x9F become the Windows-1252 punctuation and euro sign, not Latin-1 control
    // characters.
    QTest::newRow("windows-1252 punctuation and euro") << QByteArray("L\x92Or\xE9"
                                                                     "al \x93Prime\x94 \x80 5 \x96 \x85")
                                                       << QStringLiteral("L’Oréal “Prime” € 5 – …");
    QTest::newRow("windows-1252 letters of 0x80-0x9f")
        << QByteArray("\x8A\x8C\x8E\x9A\x9C\x9E\x9F") << QStringLiteral("ŠŒŽšœžŸ");
    // One stray byte makes the whole file Windows-1252, as it was written.
    QTest::newRow("invalid utf-8 anywhere")
        << QByteArray("Z\xC3\xBCrich \xFC") << QStringLiteral("Z\u00C3\u00BCrich \u00FC");
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextFile::decode(bytes), text);
}

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // An empty text gives no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf") << QStringLiteral("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QStringLiteral("a\nb\r\nc") << QStringList{"a", "b", "c"};
    // A final line end opens no further line: "\r\n" is one empty line.
    QTest::newRow("only a line end") << QStringLiteral("\r\n") << QStringList{""};
    QTest::newRow("empty lines kept") << QStringLiteral("a\r\n\r\n\r\nb\r\n\r\n") << QStringList{"a", "", "", "b", ""};
    QTest::newRow("blanks kept") << QStringLiteral("  a \r\n\t\r\n") << QStringList{"  a ", "\t"};
    // A CR that is not followed by LF also ends a line.
    QTest::newRow("lone cr") << QStringLiteral("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone cr, no final line end") << QStringLiteral("a\rb") << QStringList{"a", "b"};
    QTest::newRow("cr, lf and cr lf mixed") << QStringLiteral("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    // The first CR ends "a", and the CR LF after it ends an empty line.
    QTest::newRow("cr before cr lf ends a line") << QStringLiteral("a\r\r\nb") << QStringList{"a", "", "b"};
    // Only CR then LF is a pair; LF then CR ends two lines.
    QTest::newRow("lf cr is two line ends") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("only a cr") << QStringLiteral("\r") << QStringList{""};
}

void TestTextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextFile::splitLines(text), lines);
}

void TestTextFile::encodeLines()
{
    // Every line gets CR LF, the last one included, so one empty line is "\r\n" and no lines are
    // no bytes.
    QCOMPARE(TextFile::encodeLines({}), QByteArray());
    QCOMPARE(TextFile::encodeLines({QString()}), QByteArray("\r\n"));
    // Output is UTF-8 with no byte order mark in front.
    QCOMPARE(TextFile::encodeLines({QStringLiteral("Société Générale"), QString(), QStringLiteral(" x ")}),
             QByteArray("Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\r\n\r\n x \r\n"));
}

void TestTextFile::readLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    // Windows-1252 bytes with an empty line and leading blanks, all of which must be read back as
    // written.
    QVERIFY(writeBytes(path, QByteArray("Nestl\xE9\r\n\r\n  L\x92Or\xE9"
                                        "al\r\n")));

    // The "stale" entry shows that readLines replaces the list rather than appending to it.
    QStringList lines{QStringLiteral("stale")};
    QString error;
    QVERIFY(TextFile::readLines(path, &lines, &error));
    QCOMPARE(lines, QStringList({"Nestlé", "", "  L’Oréal"}));

    // What was read comes back as UTF-8 with every character kept.
    QVERIFY(TextFile::writeLines(path, lines, &error));
    QCOMPARE(readBytes(path), QByteArray("Nestl\xC3\xA9\r\n\r\n  L\xE2\x80\x99Or\xC3\xA9"
                                         "al\r\n"));
    QStringList again;
    // The error argument is optional and is left out here.
    QVERIFY(TextFile::readLines(path, &again));
    QCOMPARE(again, lines);
}

void TestTextFile::readLinesDecodesEachLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("saved"); // the bytes a save of the lines writes

    const QByteArray utf8("SOCI\xC3\x89T\xC3\x89|@|Nestl\xC3\xA9");
    // Only the middle line is Windows-1252; the UTF-8 lines around it keep their own decoding,
    // unlike decode, which switches the whole buffer.
    QTest::newRow("one windows-1252 line among utf-8 lines")
        << (utf8
            + "\r\nL\x92Or\xE9"
              "al\r\n"
            + utf8 + "\r\n")
        << QStringList{"SOCIÉTÉ|@|Nestlé", "L’Oréal", "SOCIÉTÉ|@|Nestlé"}
        << (utf8
            + "\r\nL\xE2\x80\x99Or\xC3\xA9"
              "al\r\n"
            + utf8 + "\r\n");
    // Lone CR line ends are read, and the save writes CR LF in their place.
    QTest::newRow("lone cr line ends") << (utf8 + "\rZ\xFCrich\r") << QStringList{"SOCIÉTÉ|@|Nestlé", "Zürich"}
                                       << (utf8 + "\r\nZ\xC3\xBCrich\r\n");
    // The mark is dropped, the Windows-1252 line still decodes, and the save writes no mark.
    QTest::newRow("byte order mark, then windows-1252")
        << QByteArray("\xEF\xBB\xBF"
                      "A\r\nG\xE9n\xE9rale\r\n")
        << QStringList{"A", "Générale"} << QByteArray("A\r\nG\xC3\xA9n\xC3\xA9rale\r\n");
    // A character cut by a line end is no character: that line alone is Windows-1252.
    QTest::newRow("utf-8 sequence cut by a line end")
        << QByteArray("\xC3\r\n\xA9\r\n\xC3\xA9\r\n") << QStringList{"Ã", "©", "é"}
        << QByteArray("\xC3\x83\r\n\xC2\xA9\r\n\xC3\xA9\r\n");
}

// Each line is UTF-8 when its own bytes are, so one stray byte changes no other line and
// a save keeps the bytes of every UTF-8 line.
void TestTextFile::readLinesDecodesEachLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Growth.Sdt"));
    QVERIFY(writeBytes(path, file));
    QStringList read;
    QVERIFY(TextFile::readLines(path, &read));
    QCOMPARE(read, lines);
    // Saving what was read has to give exactly the saved column, and reading that back gives the
    // same lines.
    QVERIFY(TextFile::writeLines(path, read));
    QCOMPARE(readBytes(path), saved);
    QStringList again;
    QVERIFY(TextFile::readLines(path, &again));
    QCOMPARE(again, lines);
}

void TestTextFile::readLinesFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A failed read leaves the caller's list as it was and fills in the error text.
    QStringList lines{QStringLiteral("kept")};
    QString error;
    QVERIFY(!TextFile::readLines(dir.filePath(QStringLiteral("missing.txt")), &lines, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines, QStringList{"kept"});
}

void TestTextFile::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Options.Ini"));
    QVERIFY(TextFile::writeAtomic(path, QByteArray("a much longer first version\r\n")));
    // The shorter write must leave no tail of the longer one behind it.
    QVERIFY(TextFile::writeAtomic(path, QByteArray("short\r\n")));
    QCOMPARE(readBytes(path), QByteArray("short\r\n"));
    // Empty bytes leave an empty file, not a missing one.
    QVERIFY(TextFile::writeAtomic(path, QByteArray()));
    QCOMPARE(readBytes(path), QByteArray());
    // Only the target is left in the folder, so no leftover file stays beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Options.Ini"});
}

void TestTextFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Stocks1.Stk"));
    const QByteArray old("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,710.00|@|\r\n");
    QVERIFY(writeBytes(path, old));

    QString error;
    bool written = true;
    {
        FileSizeLimit full(16);
        QVERIFY(full.ok());
        // 4096 bytes are far past the 16-byte limit, so this write has to fail.
        written = TextFile::writeAtomic(path, QByteArray(4096, 'x'), &error);
    }
    QVERIFY(!written);
    // The error names the file that could not be written.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Stocks1.Stk"});
}

namespace {

// A folder on a file system of its own, of 64 KB, mounted in a mount namespace of this
// process only, so nothing is left mounted whatever happens to the test. Needs the
// right to mount (root); otherwise isValid() is false and why() says so.
class SmallDisk {
public:
    explicit SmallDisk(bool readOnly)
    {
        // Runs once per process: unshare moves it into a mount namespace of its own, and marking
        // "/" recursively private keeps the mounts made after it from reaching the namespace it
        // came from.
        static const bool privateMounts = [] {
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        // The reason is taken from errno as the system calls left it.
        if (!privateMounts || !m_dir.isValid()) {
            m_why = QStringLiteral("cannot make a mount namespace: ") + qt_error_string(errno);
            return;
        }
        const QByteArray where = QFile::encodeName(m_dir.path());
        // A read-only tmpfs makes creating any file there fail.
        const unsigned long flags = readOnly ? MS_RDONLY : 0;
        // The 64 KB size lets the 256 KB write in failedWriteNamesCause run out of space.
        if (::mount("tmpfs", where.constData(), "tmpfs", flags, "size=64k") != 0) {
            m_why = QStringLiteral("cannot mount a small disk: ") + qt_error_string(errno);
            return;
        }
        // Only a successful mount sets this, and only then does the destructor unmount.
        m_mounted = true;
    }
    ~SmallDisk()
    {
        // The unmount runs in the destructor body, before m_dir is destroyed, so the folder is
        // unmounted before QTemporaryDir removes it.
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    bool isValid() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// File permissions checked as an ordinary user while it lives, even for root.
class OrdinaryUser {
public:
    // setfsuid returns the previous file-system user id, which is kept so the destructor can
    // restore it; the change affects only file permission checks.
    OrdinaryUser() : m_old(int(::setfsuid(65534))) {}
    ~OrdinaryUser() { ::setfsuid(uid_t(m_old)); }

private:
    int m_old;
};

} // namespace

void TestTextFile::failedWriteNamesCause_data()
{
    // Each row names a way to make the write fail and the reason text expected at the end of the
    // error.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");

    QTest::newRow("file size limit") << "limit"
                                     << "File too large";
    QTest::newRow("full disk") << "full"
                               << "No space left on device";
    QTest::newRow("read-only file system") << "read-only"
                                           << "Read-only file system";
    QTest::newRow("folder not writable") << "permissions"
                                         << "Permission denied";
}

void TestTextFile::failedWriteNamesCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);

    // A SmallDisk is made only for the "full" and "read-only" rows.
    std::unique_ptr<SmallDisk> disk;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    if (cause == QLatin1String("full") || cause == QLatin1String("read-only")) {
        disk = std::make_unique<SmallDisk>(cause == QLatin1String("read-only"));
        // Without the right to mount, these rows are skipped, giving the reason SmallDisk
        // recorded.
        if (!disk->isValid())
            QSKIP(qPrintable(disk->why()));
        folder = disk->path();
    }
    const QString path = folder + QStringLiteral("/Stocks1.Stk");
    const QByteArray old("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,710.00|@|\r\n");
    // Nothing can be written onto the read-only disk, so in that row the target does not exist
    // before the write.
    if (cause != QLatin1String("read-only"))
        QVERIFY(writeBytes(path, old));
    if (cause == QLatin1String("permissions")) {
        // Write permission is taken from the folder for everyone, so no new file can be created in
        // it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }

    // 256 KB exceeds both the 64 KB disk and the 16-byte file size limit.
    const QByteArray bytes(256 * 1024, 'x');
    QString error;
    bool written = true;
    if (cause == QLatin1String("limit")) {
        FileSizeLimit full(16);
        QVERIFY(full.ok());
        written = TextFile::writeAtomic(path, bytes, &error);
    } else if (cause == QLatin1String("permissions")) {
        // The ordinary user is in force only while the write runs, so the folder's mode applies to
        // it.
        OrdinaryUser user;
        written = TextFile::writeAtomic(path, bytes, &error);
    } else {
        written = TextFile::writeAtomic(path, bytes, &error);
    }
    // Write permission comes back before any check can end the test, so QTemporaryDir can still
    // remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + message);
    if (cause == QLatin1String("read-only")) {
        QVERIFY(!QFile::exists(path));
    } else {
        QCOMPARE(readBytes(path), old);
        // Hidden files are listed too, so a leftover dot-named file would also show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Stocks1.Stk"});
    }
}

void TestTextFile::writeIntoMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeBytes(notAFolder, "plain\r\n"));

    // One parent folder is missing; the other is a plain file used as a folder.
    for (const QString &path :
         {dir.filePath(QStringLiteral("gone/list.Stk")), notAFolder + QStringLiteral("/list.Stk")}) {
        QString error;
        QVERIFY(!TextFile::writeAtomic(path, QByteArray("x\r\n"), &error));
        const QString prefix = QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ");
        // The error must name the path and also give some reason after the prefix.
        QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
    }
    // Writing "under" the plain file must leave that file unchanged.
    QCOMPARE(readBytes(notAFolder), QByteArray("plain\r\n"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"

// The program as started: a write past the file size limit must come back as a failed
// save with its reason, not end the process with the unsaved edits.
void TestTextFile::writeOverSizeLimitIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Stocks1.Stk"));
    const QByteArray old("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,710.00|@|\r\n");
    QVERIFY(writeBytes(path, old));
    const QString reportPath = dir.filePath(QStringLiteral("report.txt"));

    // A child process takes the signal and limit changes, and any death by signal, away from the
    // test runner.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // SIG_DFL is the default action, under which SIGXFSZ ends the process.
        std::signal(SIGXFSZ, SIG_DFL); // as a process starts
        TextFile::ignoreFileSizeSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops, to 16 bytes; the hard limit stays, so it can be raised again.
        limit.rlim_cur = 16;
        QString error;
        // If setrlimit fails, writeAtomic is skipped and the report holds an empty error, which
        // the parent then rejects.
        const bool written =
            setrlimit(RLIMIT_FSIZE, &limit) == 0 && TextFile::writeAtomic(path, QByteArray(4096, 'x'), &error);
        limit.rlim_cur = limit.rlim_max;
        // The soft limit goes back to the hard limit so the report itself is not cut off at 16
        // bytes.
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child's result reaches the parent through a file, since checks made in the child
        // cannot fail this test.
        writeBytes(reportPath, (written ? QStringLiteral("written") : error).toUtf8());
        ::_exit(0);
    }
    int status = 0;
    // waitpid returns the child's pid once it has ended, and fills status.
    QCOMPARE(::waitpid(child, &status, 0), child);
    // An exit means the signal did not end the child; otherwise the message gives the signal's
    // number.
    QVERIFY2(WIFEXITED(status), WIFSIGNALED(status)
                                    ? qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status)))
                                    : "did not exit");
    QCOMPARE(QString::fromUtf8(readBytes(reportPath)),
             QStringLiteral("Cannot write \"") + path + QStringLiteral("\": File too large"));
    // The failed write left the old file's bytes in place.
    QCOMPARE(readBytes(path), old);
}
