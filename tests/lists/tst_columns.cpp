// Column widths of the holdings grid: Stock Name takes the spare width, amounts always
// show whole, a cut name shows whole as its tooltip, and no column is squeezed below
// its heading. Set VANTORI_SHOTS to a folder to keep a picture of each window looked at.
#include "support/windowfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QtTest>

namespace {

const QString kLongName = QStringLiteral("Consolidated International Holdings and Mutual Investment Trust of North "
                                         "America, Class B Preferred Shares");

// Amounts over a million in every amount column.
QByteArray bigList()
{
    return WindowFixture::crlf(QList<QByteArray>{
        WindowFixture::line({"BRK", kLongName, "612,345.67", "12,345", "634,567.89", "7,833,739,602.05",
                             "7,559,408,295.15"}),
        WindowFixture::line({"IBM", "IBM", "1,234,567.89", "1,000,000", "1,250,000.00", "1,250,000,000,000.00",
                             "1,234,567,890,000.00"}),
        WindowFixture::line({"T", "AT&T", "18.25", "3", "17.10", "51.30", "54.75"}),
    });
}

} // namespace

class TestColumns : public QObject {
    Q_OBJECT

private slots:
    void amountsShowWhole_data();
    void amountsShowWhole();
    void cutNameShowsWholeAsTooltip();
    void wideningNeverSqueezesAnother();
    void aLongerAmountWidensItsColumn();

private:
    static TVantori1 &start(WindowFixture &f, const QSize &size);
    // Whether the text of the cell shows whole: the style keeps a margin on either side.
    static bool shownWhole(const TVantori1 &w, int col, int row);
    static QString tooltipOver(TVantori1 &w, int col, int row);
    static void keepShot(QWidget &w, const QString &name);
};

TVantori1 &TestColumns::start(WindowFixture &f, const QSize &size)
{
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Big.Stk"), bigList());
    f.writeOptions(WindowFixture::options(QStringLiteral("Big.Stk"), f.listsFolder()));
    TVantori1 &w = f.start();
    if (size.isEmpty()) {
        // Maximised; without a window manager the window is also given the screen itself.
        w.setGeometry(w.screen()->availableGeometry());
        w.showMaximized();
    } else {
        w.resize(size);
    }
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the main window was not shown");
    QApplication::processEvents();
    return w;
}

bool TestColumns::shownWhole(const TVantori1 &w, int col, int row)
{
    const GridView *v = w.StringGrid1;
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const QString text = v->model()->index(row - 1, col).data().toString();
    return v->fontMetrics().horizontalAdvance(text) + 2 * margin <= v->columnWidth(col);
}

QString TestColumns::tooltipOver(TVantori1 &w, int col, int row)
{
    QToolTip::hideText();
    const QModelIndex i = w.StringGrid1->model()->index(row - 1, col);
    const QPoint pos = w.StringGrid1->visualRect(i).center();
    QHelpEvent event(QEvent::ToolTip, pos, w.StringGrid1->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(w.StringGrid1->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestColumns::keepShot(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("VANTORI_SHOTS");
    if (!folder.isEmpty())
        QVERIFY(w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestColumns::amountsShowWhole_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("maximised") << QSize();
    QTest::newRow("1024 x 700") << QSize(1024, 700);
    QTest::newRow("800 x 600") << QSize(800, 600);
}

void TestColumns::amountsShowWhole()
{
    QFETCH(QSize, size);

    WindowFixture f;
    TVantori1 &w = start(f, size);
    GridView *v = w.StringGrid1;
    QCOMPARE(w.grid().rowCount(), 4);

    for (int row = 1; row < 4; ++row)
        for (int col = 2; col < 9; ++col)
            QVERIFY2(shownWhole(w, col, row), qPrintable(QStringLiteral("%1 in column %2 is cut")
                                                             .arg(w.grid().cell(col, row))
                                                             .arg(col)));
    // Every heading shows whole.
    for (int col = 0; col < 9; ++col)
        QVERIFY2(v->columnWidth(col) >= v->horizontalHeader()->sectionSizeHint(col), qPrintable(QString::number(col)));
    // The spare width goes to Stock Name; Symbol keeps its own.
    QCOMPARE(v->columnWidth(0), 70);
    int total = 0;
    for (int col = 0; col < 9; ++col)
        total += v->columnWidth(col);
    if (v->columnWidth(1) > v->horizontalHeader()->sectionSizeHint(1))
        QCOMPARE(total, v->viewport()->width());
    else
        QVERIFY(total >= v->viewport()->width());
    if (size.isEmpty()) {
        QVERIFY(shownWhole(w, 1, 2));
        keepShot(w, QStringLiteral("columns-maximised"));
    }
}

void TestColumns::cutNameShowsWholeAsTooltip()
{
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1024, 700));
    QVERIFY(!shownWhole(w, 1, 1));
    QVERIFY(shownWhole(w, 1, 2));

    QCOMPARE(tooltipOver(w, 1, 1), kLongName);
    QVERIFY(tooltipOver(w, 1, 2) != QStringLiteral("IBM"));
    keepShot(w, QStringLiteral("columns-long-name"));
}

void TestColumns::wideningNeverSqueezesAnother()
{
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1500, 800));
    GridView *v = w.StringGrid1;
    QHeaderView *header = v->horizontalHeader();
    QList<int> before;
    for (int col = 0; col < 9; ++col)
        before << v->columnWidth(col);

    header->resizeSection(7, before[7] + 600);

    QCOMPARE(v->columnWidth(7), before[7] + 600);
    QCOMPARE(v->columnWidth(1), header->sectionSizeHint(1));
    for (int col : {0, 2, 3, 4, 5, 6, 8})
        QCOMPARE(v->columnWidth(col), before[col]);

    // An amount column narrowed by hand stops where its widest amount would be cut.
    header->resizeSection(5, 20);
    QVERIFY(v->columnWidth(5) > 20);
    for (int row = 1; row < 4; ++row)
        QVERIFY(shownWhole(w, 5, row));
    // Narrowed again, the column that was widened gives the room back to Stock Name.
    header->resizeSection(7, before[7]);
    int others = 0;
    for (int col = 0; col < 9; ++col)
        others += col == 1 ? 0 : v->columnWidth(col);
    QCOMPARE(v->columnWidth(1), std::max(header->sectionSizeHint(1), v->viewport()->width() - others));
    QVERIFY(v->columnWidth(1) > header->sectionSizeHint(1));
}

void TestColumns::aLongerAmountWidensItsColumn()
{
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1024, 700));
    GridView *v = w.StringGrid1;
    const int before = v->columnWidth(4);

    w.grid().setCell(4, 3, QStringLiteral("98,765,432,101,234.56")); // as a retrieval writes a price

    QVERIFY(v->columnWidth(4) > before);
    QVERIFY(shownWhole(w, 4, 3));
    int total = 0;
    for (int col = 0; col < 9; ++col)
        total += v->columnWidth(col);
    QVERIFY(total >= v->viewport()->width());
}

QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
