// SPDX-License-Identifier: GPL-3.0-or-later
// The dividends, fees and splits of a holding in its Purchases window: entered beside the
// purchases and sales, kept in the events file beside the ledger, and the average cost a
// split leaves.
#include "purchasesinput.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/purchasesbutton.h"
#include "support/windowfixture.h"

#include "costavg/eventrows.h"
#include "costavg/holdingevents.h"
#include "costavg/purchaseswindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QByteArray kLot = "ABC|@|Purchase|@|1/10/2006|@|100|@|20.00|@|2,000.00\r\n";

// Fills event row `row` as a user would: the kind from its list, the date typed in its
// editor, the other cells typed.
void enterEvent(TCostAve1 *c, int row, const QString &kind, const QString &date,
                const QList<std::pair<int, QString>> &cells)
{
    GridView *view = c->EventGrid1;
    // Opens the delegate's editor on a cell and returns it. Grid row numbers count the heading as
    // row 0 and model rows do not, so event row 1 is model row 0.
    auto editorOf = [view](int col, int row) {
        const QModelIndex i = view->model()->index(row - 1, col);
        view->setCurrentIndex(i);
        view->edit(i);
        return view->indexWidget(i);
    };
    // The kind cell's editor has to be a combo box that offers exactly three kinds.
    auto *box = qobject_cast<QComboBox *>(editorOf(EventRows::kKind, row));
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    box->setCurrentIndex(box->findText(kind));
    // Return commits the choice. The wait below lasts until the editor has closed, so the kind is
    // in the model before another cell's editor opens.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!view->indexWidget(view->model()->index(row - 1, EventRows::kKind)));
    // The date is typed first and then the caller's cells, in the order given.
    QList<std::pair<int, QString>> typed{{EventRows::kDate, date}};
    typed << cells;
    for (const auto &[col, text] : typed) {
        // An empty text leaves its cell untouched. The "no date" and "split without ratio" rows of
        // the refusal test rely on this.
        if (text.isEmpty())
            continue;
        auto *line = qobject_cast<QLineEdit *>(editorOf(col, row));
        QVERIFY(line);
        // Selecting everything first makes the typed text replace whatever the editor opened with.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!view->indexWidget(view->model()->index(row - 1, col)));
    }
}

} // namespace

class TestPurchaseEvents : public QObject {
    Q_OBJECT

private slots:
    // The US locale makes dates read and write month first, and numbers use comma thousands
    // separators, as the byte fixtures expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void splitIsSavedAndChangesTheAverageCost();
    void eventsShownAgainWithTheirHolding();
    void badEventIsRefusedAndNothingSaved_data();
    void badEventIsRefusedAndNothingSaved();
    void unsavedEventIsAskedAboutOnClosing();
    void holdingWithoutEventsLeavesNoEventsFile();

private:
    // Writes Main.Stk with ABC as holdings row 1 and XYZ as row 2. It writes a ledger only when
    // one is given, then opens the main window on the list.
    TVantori1 &start(WindowFixture &f, const QByteArray &ledger);
    // The ledger and the events file share the list's base name and differ in extension, both in
    // the lists folder.
    static QString ledgerPath(WindowFixture &f) { return f.listsFolder() + QStringLiteral("/Main.Sdt"); }
    static QString eventsPath(WindowFixture &f) { return f.listsFolder() + QStringLiteral("/Main.Sde"); }
};

TVantori1 &TestPurchaseEvents::start(WindowFixture &f, const QByteArray &ledger)
{
    // In each holding line, column 3 is the quantity and column 2 is the cost that closing the
    // purchases window may replace.
    const QByteArray list = WindowFixture::crlf(QList<QByteArray>{
        WindowFixture::line({"ABC", "ABC Industries", "20.00", "100", "12.00", "1,200.00", "2,000.00"}),
        WindowFixture::line({"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"})});
    f.writeList(QStringLiteral("Main.Stk"), list);
    if (!ledger.isEmpty())
        WindowFixture::write(ledgerPath(f), ledger);
    return f.startOn(QStringLiteral("Main.Stk"));
}

void TestPurchaseEvents::splitIsSavedAndChangesTheAverageCost()
{
    WindowFixture f;
    const QByteArray ledger = kOther + kLot;
    TVantori1 &w = start(f, ledger);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // 100 shares at 20.00 come to an average of 20.00.
    QCOMPARE(c->CostLabel->text(), QStringLiteral("Average cost 20.00 on 100 shares"));
    c->action(QStringLiteral("TAddEventBtn"))->trigger();
    enterEvent(c, 1, QStringLiteral("Split"), QStringLiteral("2/10/2006"),
               {{EventRows::kRatio, QStringLiteral("2 for 1")}});
    // Entering an event marks the window modified, just as a purchase row does.
    QVERIFY(c->isWindowModified());
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts(), QStringList());
    // A save without errors clears the modified mark.
    QVERIFY(!c->isWindowModified());

    // The ledger keeps its bytes; the split is in the events file beside it.
    QCOMPARE(readBytes(ledgerPath(f)), ledger);
    QList<HoldingEvents::Event> events;
    QVERIFY(HoldingEvents::Read(eventsPath(f), &events));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].symbol, QStringLiteral("ABC"));
    QVERIFY(events[0].kind == HoldingEvents::Kind::Split);
    QCOMPARE(events[0].date, QDate(2006, 2, 10));
    // "2 for 1" is read as two new shares for each old share.
    QCOMPARE(events[0].ratioNew, 2.0);
    QCOMPARE(events[0].ratioOld, 1.0);
    // After the split, 100 shares become 200, and the 2,000.00 they cost gives 2,000 / 200 =
    // 10.00.
    QCOMPARE(c->CostLabel->text(), QStringLiteral("Average cost 10.00 on 200 shares"));

    // Closing hands the split's quantity and cost to the holding.
    f.prompts.questionAnswers.enqueue(true);
    c->action(QStringLiteral("Exit1"))->trigger();
    QVERIFY(!c->isVisible());
    QCOMPARE(f.prompts.textsOf(QStringLiteral("question")),
             QStringList{QStringLiteral("Do You want to Update the Stock List File Quantity - 100 with 200?")});
    QCOMPARE(w.grid().cell(3, 1), QStringLiteral("200"));
    // Row 1 of the holdings grid now shows quantity 200 and cost 10, written without fixed
    // decimals.
    QCOMPARE(w.grid().cell(2, 1), QStringLiteral("10"));
}

void TestPurchaseEvents::eventsShownAgainWithTheirHolding()
{
    WindowFixture f;
    // ABC holds 100 at 20.00 and XYZ holds 10 at 5.00, so each holding has its own events.
    TVantori1 &w = start(f, kLot + "XYZ|@|Purchase|@|1/10/2006|@|10|@|5.00|@|50.00\r\n");
    HoldingEvents::Event dividend;
    dividend.symbol = QStringLiteral("ABC");
    dividend.kind = HoldingEvents::Kind::Dividend;
    dividend.date = QDate(2006, 6, 30);
    dividend.amount = 1234.5;
    dividend.taxWithheld = 185.25;
    dividend.note = QStringLiteral("half year");
    HoldingEvents::Event fee;
    fee.symbol = QStringLiteral("XYZ");
    fee.kind = HoldingEvents::Kind::Fee;
    fee.date = QDate(2006, 3, 1);
    fee.amount = 7.5;
    HoldingEvents::Event split;
    split.symbol = QStringLiteral("ABC");
    split.kind = HoldingEvents::Kind::Split;
    split.date = QDate(2007, 1, 2);
    split.ratioNew = 1;
    split.ratioOld = 10;
    // Written straight to the file, so the window must read them back. The snapshot shows later
    // that saving rewrites the file.
    QVERIFY(HoldingEvents::Write(eventsPath(f), {dividend, fee, split}));
    const QByteArray before = readBytes(eventsPath(f));

    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // Only ABC's events are listed; XYZ's fee is not shown. Amounts get separators, and ratioNew 1
    // over ratioOld 10 is shown as "1 for 10".
    QCOMPARE(rowsOf(c->eventGrid()), (Rows{{"Dividend", "6/30/2006", "1,234.50", "185.25", "", "half year"},
                                           {"Split", "1/2/2007", "", "", "1 for 10", ""}}));
    // Loading events does not count as a change.
    QVERIFY(!c->isWindowModified());
    // The 1-for-10 split turns 100 shares into 10, and 2,000 / 10 = 200.00.
    QCOMPARE(c->CostLabel->text(), QStringLiteral("Average cost 200.00 on 10 shares"));
    // Deleting the split and saving keeps the other holding's fee and this dividend.
    c->eventGrid().setCurrentCell(0, 2);
    c->action(QStringLiteral("TDeleteEventBtn"))->trigger();
    QVERIFY(c->isWindowModified());
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts(), QStringList());
    QList<HoldingEvents::Event> events;
    QVERIFY(HoldingEvents::Read(eventsPath(f), &events));
    QStringList kept;
    for (const HoldingEvents::Event &e : std::as_const(events))
        kept << e.symbol + QLatin1Char(' ') + e.date.toString(Qt::ISODate) + QLatin1Char(' ') + e.note;
    // Sorting makes the check independent of the order in which the file stores the events. The
    // fee's empty note leaves a trailing space.
    kept.sort();
    QCOMPARE(kept, (QStringList{"ABC 2006-06-30 half year", "XYZ 2006-03-01 "}));
    QVERIFY(readBytes(eventsPath(f)) != before);
}

void TestPurchaseEvents::badEventIsRefusedAndNothingSaved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // what the message must say, after the row it names

    // Each row types into either the ratio cell or the amount cell of a single event.
    const int ratio = EventRows::kRatio;
    const int amount = EventRows::kAmount;
    QTest::newRow("ratio 0") << "Split"
                             << "2/10/2006" << ratio << "0 for 1"
                             << "the split ratio \"0 for 1\" must be above 0";
    QTest::newRow("ratio below 0") << "Split"
                                   << "2/10/2006" << ratio << "-2 for 1"
                                   << "the split ratio \"-2 for 1\" must be above 0";
    QTest::newRow("ratio that is no ratio") << "Split"
                                            << "2/10/2006" << ratio << "two"
                                            << "the split ratio \"two\" is not a ratio";
    QTest::newRow("split without ratio") << "Split"
                                         << "2/10/2006" << ratio << ""
                                         << "the split has no ratio";
    // An empty date is skipped by enterEvent, so the event's date cell stays blank.
    QTest::newRow("no date") << "Dividend"
                             << "" << amount << "10.00"
                             << "the dividend has no date";
    QTest::newRow("amount not a number") << "Fee"
                                         << "2/10/2006" << amount << "ten"
                                         << "the amount \"ten\" is not a number";
    // 1/9/2006 falls one day before kLot's purchase on 1/10/2006.
    QTest::newRow("dividend before the first purchase") << "Dividend"
                                                        << "1/9/2006" << amount << "10.00"
                                                        << "before the first purchase";
}

void TestPurchaseEvents::badEventIsRefusedAndNothingSaved()
{
    QFETCH(QString, kind);
    QFETCH(QString, date);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    WindowFixture f;
    // The ledger holds kLot only, and no events file exists yet.
    TVantori1 &w = start(f, kLot);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    // A purchase typed but not saved: the refusal must not write it either.
    c->action(QStringLiteral("TAddBtn"))->trigger();
    enterRow(c, 2, QStringLiteral("Purchase"), QDate(2006, 5, 1), QStringLiteral("10"), QStringLiteral("30.00"));
    c->action(QStringLiteral("TAddEventBtn"))->trigger();
    enterEvent(c, 1, kind, date, {{col, typed}});
    c->action(QStringLiteral("TSaveBtn"))->trigger();

    const QStringList errors = f.prompts.errorTexts();
    // Exactly one error is raised. It names event row 1, and its message must contain the row's
    // text.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Row 1 of the dividends, fees and splits: ")), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(message), qPrintable(errors[0]));
    // The ledger bytes are unchanged, so the refused save did not write the typed purchase either.
    QCOMPARE(readBytes(ledgerPath(f)), kLot);
    QVERIFY(!QFileInfo::exists(eventsPath(f)));
    QVERIFY(c->isWindowModified());
    // For the rows that typed nothing, the cell stays empty.
    QCOMPARE(c->eventGrid().cell(col, 1), typed); // what the user typed stays to be mended
}

void TestPurchaseEvents::unsavedEventIsAskedAboutOnClosing()
{
    WindowFixture f;
    TVantori1 &w = start(f, kLot);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    c->action(QStringLiteral("TAddEventBtn"))->trigger();
    // A dividend of 150.00 with 22.50 of tax withheld.
    enterEvent(c, 1, QStringLiteral("Dividend"), QStringLiteral("12/15/2006"),
               {{EventRows::kAmount, QStringLiteral("150.00")}, {EventRows::kTax, QStringLiteral("22.50")}});
    // Answers the save-changes question that Exit raises while the event is unsaved.
    f.prompts.saveChangesAnswers.enqueue(Prompts::SaveChoice::Save);
    c->action(QStringLiteral("Exit1"))->trigger();
    QVERIFY(!c->isVisible());
    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")),
             QStringList{QStringLiteral("Do You want to Save the Dollar Cost Averaging For - ABC Industries?")});
    QList<HoldingEvents::Event> events;
    QVERIFY(HoldingEvents::Read(eventsPath(f), &events));
    QCOMPARE(events.size(), 1);
    QVERIFY(events[0].kind == HoldingEvents::Kind::Dividend);
    QCOMPARE(events[0].amount, 150.0);
    QCOMPARE(events[0].taxWithheld, 22.5);
    // No purchase row changed, so the ledger keeps its bytes.
    QCOMPARE(readBytes(ledgerPath(f)), kLot);
    // A dividend leaves quantity and cost as the purchases give them.
    QCOMPARE(w.grid().cell(3, 1), QStringLiteral("100"));
    // 2,000 / 100 = 20, which is the cost before the dividend.
    QCOMPARE(w.grid().cell(2, 1), QStringLiteral("20"));
}

void TestPurchaseEvents::holdingWithoutEventsLeavesNoEventsFile()
{
    WindowFixture f;
    TVantori1 &w = start(f, kOther + kLot);
    TCostAve1 *c = openPurchases(w, 1);
    QVERIFY(c);
    QCOMPARE(c->eventGrid().rowCount(), 1); // the heading alone
    c->action(QStringLiteral("TAddBtn"))->trigger();
    // A purchase of 10 at 30.00 entered in grid row 2.
    enterRow(c, 2, QStringLiteral("Purchase"), QDate(2006, 5, 1), QStringLiteral("10"), QStringLiteral("30.00"));
    c->action(QStringLiteral("TSaveBtn"))->trigger();
    QCOMPARE(f.prompts.errorTexts(), QStringList());
    // The new record is appended after the existing ones, with its extension 10 × 30.00 = 300.00
    // worked out by the save.
    QCOMPARE(readBytes(ledgerPath(f)), kOther + kLot + "ABC|@|Purchase|@|5/1/2006|@|10|@|30.00|@|300.00\r\n");
    // With no events, saving creates no events file.
    QVERIFY(!QFileInfo::exists(eventsPath(f)));
}

QTEST_MAIN(TestPurchaseEvents)
#include "tst_purchaseevents.moc"
