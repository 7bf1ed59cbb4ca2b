// SPDX-License-Identifier: GPL-3.0-or-later
// CSV text read through libcsv: rows and the lines they start on, what is refused and how
// it is said, separators and quotes found, fields quoted for writing.
#include "transfer/csvfile.h"

#include <QBuffer>
#include <QTest>

namespace {

// A device that gives some bytes and then fails, as a file does that goes away while read.
class FailingDevice : public QIODevice {
public:
    // m_first holds the bytes still to hand out; once they are gone every read fails.
    explicit FailingDevice(QByteArray first) : m_first(std::move(first)) {}

protected:
    // Serves up to `most` bytes from the front of m_first and drops them from it. Example: 22
    // bytes and a request of 16384 give one read of 22; the next read finds nothing left, sets the
    // error string and returns -1, which QIODevice takes as a failed read rather than as the end
    // of the data.
    qint64 readData(char *data, qint64 most) override
    {
        if (m_first.isEmpty()) {
            setErrorString(QStringLiteral("No such file or directory"));
            return -1;
        }
        const qint64 n = std::min<qint64>(most, m_first.size());
        memcpy(data, m_first.constData(), size_t(n));
        m_first.remove(0, n);
        return n;
    }
    // Writes are refused; the test opens the device read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_first;
};

} // namespace

using Rows = QList<QStringList>;

class TestCsvFile : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void readingThatStopsHalfWay();
    void byteOrderMarkDropped();
    void detect_data();
    void detect();
    void quoteField_data();
    void quoteField();
};

void TestCsvFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("plain") << QByteArray("a,b\r\n1,2\r\n") << "," << Rows{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("quoted separator and quote")
        << QByteArray("\"1,234.56\",\"say \"\"hi\"\"\"\n") << "," << Rows{{"1,234.56", "say \"hi\""}} << QList<int>{1};
    QTest::newRow("field over two lines")
        << QByteArray("x,\"two\nlines\"\ny,z\n") << "," << Rows{{"x", "two\nlines"}, {"y", "z"}} << QList<int>{1, 3};
    QTest::newRow("blank lines are no rows")
        << QByteArray("\n\na;b\n\nc;d") << ";" << Rows{{"a", "b"}, {"c", "d"}} << QList<int>{3, 5};
    QTest::newRow("empty fields") << QByteArray(",,\n") << "," << Rows{{"", "", ""}} << QList<int>{1};
    // The literal is split after \x88 because a \x escape takes every hex digit that follows, so
    // "c" would otherwise join it; the composed ö and the u with a combining mark must come back
    // as they were, not normalised.
    QTest::newRow("utf-8 text") << QByteArray("B\xC3\xB6rse;Stu\xCC\x88"
                                              "ck\n")
                                << ";" << Rows{{QStringLiteral("B\u00F6rse"), QStringLiteral("Stu\u0308ck")}}
                                << QList<int>{1};
}

void TestCsvFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);
    CsvFile::Table t;
    QString error;
    // The separator is the first character of the string; all of them here are ASCII.
    QVERIFY2(CsvFile::parse(bytes, char(separator[0].unicode()), '"', &t, &error), qPrintable(error));
    QCOMPARE(t.rows, rows);
    QCOMPARE(t.lines, lines);
}

void TestCsvFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // Each message names the line on which the trouble begins, not the line where reading stopped.
    QTest::newRow("unclosed quote") << QByteArray("Symbol,Name\nAB,\"Open\nCD,x\n")
                                    << "Line 2 opens a quote that is never closed.";
    // The length is given because a QByteArray built from a plain literal stops at the first NUL,
    // which would drop the byte under test.
    QTest::newRow("nul byte") << QByteArray("Symbol,Name\nAB,x\nCD,y\0z\n", 25)
                              << "Line 3 holds a NUL byte: this is not a text file.";
    // A lone \xA3 is a UTF-8 continuation byte with no lead byte before it, so the line cannot
    // decode.
    QTest::newRow("invalid utf-8") << QByteArray("Symbol,Name\nAB,\xA3 5\n")
                                   << "Line 2 is not UTF-8 text: save the file as UTF-8 and import it again.";
    // 50 << 20 is 50 MiB on one line, far past the 1 MB limit in the message.
    QByteArray longLine = "Symbol,Name\nAB,";
    longLine += QByteArray(50 << 20, 'x');
    longLine += "\n";
    QTest::newRow("50 MB line") << longLine << "Line 2 is longer than 1 MB: this is no export to import.";
    QByteArray runaway = "Symbol,Name\nAB,\"";
    for (int i = 0; i < 60000; ++i)
        runaway += "a line of a field never closed\n";
    QTest::newRow("quote open over megabytes") << runaway << "Line 2 opens a quote that is not closed within 1 MB.";
}

void TestCsvFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    CsvFile::Table t;
    // The table starts with a stale row, so the last check shows that a refused parse empties it.
    t.rows << QStringList{"left over"};
    QString error;
    QVERIFY(!CsvFile::parse(bytes, ',', '"', &t, &error));
    QCOMPARE(error, message);
    QVERIFY(t.rows.isEmpty());
}

void TestCsvFile::readingThatStopsHalfWay()
{
    FailingDevice device("Symbol,Quantity\nAB,10\n");
    QVERIFY(device.open(QIODevice::ReadOnly));
    QByteArray bytes;
    QString error;
    // The read fails after the first bytes arrive; the device's error string is put after the
    // "half way" text, and the bytes already read are not kept.
    QVERIFY(!CsvFile::readAll(device, &bytes, &error));
    QCOMPARE(error, QStringLiteral("Reading stopped half way: No such file or directory"));
    QVERIFY(bytes.isEmpty());

    QString missing;
    // Only the start of the message is fixed; the rest comes from the failed open.
    QVERIFY(!CsvFile::readFile(QStringLiteral("/nonexistent/folder/x.csv"), &bytes, &missing));
    QVERIFY2(missing.startsWith(QStringLiteral("Cannot read \"/nonexistent/folder/x.csv\"")), qPrintable(missing));
}

void TestCsvFile::byteOrderMarkDropped()
{
    QBuffer buffer;
    // EF BB BF is the UTF-8 byte order mark; readAll must strip it so the heading starts with
    // "Symbol".
    buffer.setData("\xEF\xBB\xBFSymbol,Quantity\n");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QByteArray bytes;
    QString error;
    QVERIFY(CsvFile::readAll(buffer, &bytes, &error));
    QCOMPARE(bytes, QByteArray("Symbol,Quantity\n"));
}

void TestCsvFile::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("quote");

    // Each case tries to mislead the count. Commas inside quotes must not count, unquoted decimal
    // commas must not outvote the semicolons, the tab file has a stray "1,5", and the
    // single-quoted file has a comma inside 'Alpha, Beta'.
    QTest::newRow("comma with quoted decimal commas")
        << QByteArray("Datum,Product,Mutatie,Saldo\n04-03-2025,QUILLON,\"-2,00\",\"118,40\"\n"
                      "04-03-2025,QUILLON,\"-730,00\",\"-730,00\"\n")
        << ","
        << "\"";
    QTest::newRow("semicolon with decimal commas")
        << QByteArray("date;time;status;isin;shares;price;amount\n2025-03-04;14:31:07;Executed;US99;40;16,81;-672,40\n"
                      "2025-03-01;09:00:00;Executed;IE00;0,813;61,49;-49,99\n")
        << ";"
        << "\"";
    QTest::newRow("tab") << QByteArray("Symbol\tQuantity\tPrice\nAB\t10\t1,5\nCD\t5\t2\n") << "\t"
                         << "\"";
    QTest::newRow("single quotes") << QByteArray("'Symbol';'Name'\n'AB';'Alpha, Beta'\n'CD';'Gamma'\n") << ";"
                                   << "'";
}

void TestCsvFile::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(QString, quote);
    // The quote is found first because detectSeparator needs it to skip what lies inside quotes.
    const char q = CsvFile::detectQuote(bytes);
    QCOMPARE(QString(QLatin1Char(q)), quote);
    QCOMPARE(QString(QLatin1Char(CsvFile::detectSeparator(bytes, q))), separator);
}

// A field is quoted only when it holds the separator, a quote or a line end, or ends in a blank. A
// comma under a semicolon separator stays bare, and an inner quote is doubled.
void TestCsvFile::quoteField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "AAPL"
                           << ","
                           << "AAPL";
    QTest::newRow("separator") << "1,234.56"
                               << ","
                               << "\"1,234.56\"";
    QTest::newRow("other separator") << "1,234.56"
                                     << ";"
                                     << "1,234.56";
    QTest::newRow("quote") << "12\" pipe"
                           << ";"
                           << "\"12\"\" pipe\"";
    QTest::newRow("line end") << "a\nb"
                              << ","
                              << "\"a\nb\"";
    QTest::newRow("blank at the end") << "Name "
                                      << ","
                                      << "\"Name \"";
}

void TestCsvFile::quoteField()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, written);
    QCOMPARE(CsvFile::quoteField(text, separator[0]), written);
    // And libcsv reads it back as it was.
    CsvFile::Table t;
    QString error;
    // The written field is followed by the separator and a second field "x", so it is read back as
    // the first cell of a full row; it must parse back to the original text.
    QVERIFY(CsvFile::parse((written + separator + QStringLiteral("x\n")).toUtf8(), char(separator[0].unicode()), '"',
                           &t, &error));
    QCOMPARE(t.rows.value(0).value(0), text);
}

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
