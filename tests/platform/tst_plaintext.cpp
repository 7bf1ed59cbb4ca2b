// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from files, servers and the user show as typed wherever the program shows them:
// markup in them is neither drawn nor followed, and a picture they name is never loaded.
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "platform/plaintext.h"
#include "platform/prompts.h"
#include "reports/reportwindow.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {

// What Qt shows for a text that may be read as rich text.
QString shown(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText(); // an <img> would be one object character
}

// A label draws its text as typed: plain, or not taken for rich text by Qt.
bool literal(const QLabel *label)
{
    return label->textFormat() == Qt::PlainText
           || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    void init();
    void messageBoxes_data();
    void messageBoxes();
    void cellHint();
    void cutCellTooltip();
    void statusLine();
    void holdingNodeTooltip();
    void reportOutcome();

private:
    QTemporaryDir m_dir;
    QString m_picture;
    QString m_hostile;
};

void TestPlainText::init()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("big.png"));
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(m_picture));
    m_hostile = QStringLiteral("<img src=\"%1\"><b>BIG</b> & co\n2nd line").arg(m_picture);
}

void TestPlainText::messageBoxes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("error") << "error";
    QTest::newRow("question") << "question";
    QTest::newRow("save changes") << "save changes";
}

// The real message boxes: the text stands in the box as typed, and the box is not the
// height of the picture the text names.
void TestPlainText::messageBoxes()
{
    QFETCH(QString, kind);
    QWidget parent;
    QtPrompts prompts(&parent);
    QString seen;
    bool literally = false;
    int height = 0;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QLabel *l : box->findChildren<QLabel *>())
            if (l->text() == m_hostile) {
                seen = l->text();
                literally = literal(l);
                height = l->sizeHint().height();
            }
        box->reject();
        if (box->isVisible())
            box->done(QMessageBox::No);
    });
    if (kind == QLatin1String("error"))
        prompts.error(m_hostile, QStringLiteral("Error! "));
    else if (kind == QLatin1String("question"))
        prompts.question(m_hostile, QStringLiteral("Vantori"));
    else
        prompts.askSaveChanges(m_hostile, QStringLiteral("Vantori"));
    QCOMPARE(seen, m_hostile);
    QVERIFY(literally);
    QVERIFY2(height < 400, qPrintable(QString::number(height)));
}

// A price cell's hint carries the source's own words.
void TestPlainText::cellHint()
{
    GridModel grid(9, 2);
    grid.setCellHint(4, 1, m_hostile);
    GridTableModel model(&grid);
    QCOMPARE(shown(model.data(model.index(0, 4), Qt::ToolTipRole).toString()), m_hostile);
}

void TestPlainText::cutCellTooltip()
{
    GridModel grid(9, 2);
    const QString name =
        QStringLiteral("<b>Consolidated</b> <img src=\"%1\"> International Holdings and Trust").arg(m_picture);
    grid.setCell(1, 1, name);
    GridView view(&grid);
    view.resize(600, 200);
    view.setColumnWidth(1, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.cellTextFits(1, 1));
    QToolTip::hideText();
    const QPoint pos = view.visualRect(view.model()->index(0, 1)).center();
    QHelpEvent event(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view.viewport(), &event);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(shown(QToolTip::text()), name);
    QToolTip::hideText();
}

void TestPlainText::statusLine()
{
    WindowFixture f;
    TVantori1 &w = f.start();
    w.setStatusText(m_hostile);
    auto *label = w.statusBar()->findChild<QLabel *>(QStringLiteral("StatusLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), m_hostile);
    QVERIFY(literal(label));
    QCOMPARE(shown(label->toolTip()), m_hostile);
}

// A symbol read from a list names its node in the tree, and the node's tooltip.
void TestPlainText::holdingNodeTooltip()
{
    WindowFixture f;
    const QString symbol = QStringLiteral("<b>X</b>");
    f.writeList(QStringLiteral("Mine.Stk"),
                WindowFixture::crlf(QList<QByteArray>{WindowFixture::line(
                    {symbol, QStringLiteral("<i>Name</i>"), "1.00", "1", "1.00", "1.00", "1.00"})}));
    TVantori1 &w = f.startOn(QStringLiteral("Mine.Stk"));
    QTreeWidgetItem *holding = nullptr;
    for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
        if ((*it)->text(0).contains(symbol))
            holding = *it;
    QVERIFY(holding);
    QCOMPARE(shown(holding->data(0, Qt::ToolTipRole).toString()), holding->text(0));
}

// A report saved under a name the user typed.
void TestPlainText::reportOutcome()
{
    QLabel label;
    const QString file = m_dir.filePath(QStringLiteral("<b>Q1 <img src=big.png>.pdf"));
    ReportWindow::showOutcome(&label, file);
    QVERIFY(label.text().contains(QStringLiteral("<b>Q1 <img src=big.png>")));
    QVERIFY(literal(&label));
    QCOMPARE(shown(label.toolTip()), file);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
