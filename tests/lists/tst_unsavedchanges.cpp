// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved changes are never lost without a word: the caption shows them, and every
// command that would replace the list or close the window asks first.
#include "support/windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

using SaveChoice = Prompts::SaveChoice;
// Registers SaveChoice with Qt's meta-type system, so that the everyWayOutAsks_data column and
// QFETCH can carry it.
Q_DECLARE_METATYPE(Prompts::SaveChoice)

class TestUnsavedChanges : public QObject {
    Q_OBJECT

private slots:
    void changesMarkTheCaption_data();
    void changesMarkTheCaption();
    void readingAndSavingClearTheMark();
    void everyWayOutAsks_data();
    void everyWayOutAsks();
    void failedSaveKeepsTheMarkAndTheList();
    void vanishedListIsNamedAndTheGridStays_data();
    void vanishedListIsNamedAndTheGridStays();

private:
    // Alpha.Stk (AAA, ABB) and Beta.Stk (BBB) in the lists folder, Alpha shown.
    TVantori1 &startOnAlpha(WindowFixture &f);
    // These are kept as members so that a test can compare a file on disk with the bytes first
    // written to it, as the Cancel branch of everyWayOutAsks does for Alpha.Stk.
    QByteArray m_alpha = WindowFixture::holdings({"AAA", "ABB"});
    QByteArray m_beta = WindowFixture::holdings({"BBB"});
};

// Beta.Stk is written before the window starts, so the open and tree paths have a second list to
// go to, and the lists folder holds both files when the window shows Alpha.Stk.
TVantori1 &TestUnsavedChanges::startOnAlpha(WindowFixture &f)
{
    f.writeList(QStringLiteral("Alpha.Stk"), m_alpha);
    f.writeList(QStringLiteral("Beta.Stk"), m_beta);
    return f.startOn(QStringLiteral("Alpha.Stk"));
}

void TestUnsavedChanges::changesMarkTheCaption_data()
{
    // A row value of "typing" or "paste" takes its own branch below. Any other value is the object
    // name of an action, fetched by w.action and triggered.
    QTest::addColumn<QString>("change");

    QTest::newRow("typing") << "typing";
    QTest::newRow("add row") << "TAddBtn";
    QTest::newRow("delete row") << "TDeleteBtn";
    QTest::newRow("move down") << "TDownBtn";
    QTest::newRow("recalculation") << "TCalcBtn2";
    QTest::newRow("paste") << "paste";
}

void TestUnsavedChanges::changesMarkTheCaption()
{
    QFETCH(QString, change);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    // The clean caption is "Vantori - " followed by the full path. A change must append exactly
    // one '*' and change nothing else.
    const QString clean = QStringLiteral("Vantori - ") + f.listsFolder() + QStringLiteral("/Alpha.Stk");
    QCOMPARE(w.caption(), clean);
    QVERIFY(!w.listModified());
    // Giving cell (1,1) the focus first gives the row commands (add, delete, move down) and the
    // paste a row and cell to act on.
    w.StringGrid1->focusCell(1, 1);

    if (change == QLatin1String("typing"))
        w.grid().setCell(1, 1, QStringLiteral("Renamed"));
    else if (change == QLatin1String("paste"))
        w.grid().pasteText(QStringLiteral("X\tY\n"));
    else
        w.action(change)->trigger();

    QVERIFY(w.listModified());
    QCOMPARE(w.caption(), clean + QLatin1Char('*'));
    // Marking the caption must not raise any prompt.
    QCOMPARE(f.prompts.messages.size(), 0);
}

void TestUnsavedChanges::readingAndSavingClearTheMark()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    // Colours and hints are not changes to the list.
    w.grid().setCellColors(1, 1, 1, 2, 3);
    w.grid().setCellHint(4, 1, QStringLiteral("a hint"));
    QVERIFY(!w.listModified());

    w.grid().setCell(1, 1, QStringLiteral("Renamed"));
    // saveAnswers queues the path that the save dialog will answer with. Saving over Alpha.Stk's
    // own path must clear the mark and bring back the clean caption checked above.
    f.prompts.saveAnswers << f.listsFolder() + QStringLiteral("/Alpha.Stk");
    w.action(QStringLiteral("TSaveBtn"))->trigger();
    QVERIFY(!w.listModified());
    QCOMPARE(w.caption(), QStringLiteral("Vantori - ") + f.listsFolder() + QStringLiteral("/Alpha.Stk"));

    // Opening a list shows it unchanged.
    f.prompts.openAnswers << f.listsFolder() + QStringLiteral("/Beta.Stk");
    w.action(QStringLiteral("TOpenBtn"))->trigger();
    QVERIFY(!w.listModified());
    // The save left nothing unsaved, so opening Beta.Stk must not ask "save changes" at all.
    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")), QStringList());
}

void TestUnsavedChanges::everyWayOutAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<SaveChoice>("answer");

    // Each of the five ways gets four rows, 20 in all. In the unchanged row no prompt is expected,
    // so its Cancel answer is never queued or used.
    for (const char *way : {"close", "new", "open", "double-click", "enter on the tree"}) {
        QTest::addRow("%s, nothing changed", way) << QString::fromLatin1(way) << false << SaveChoice::Cancel;
        QTest::addRow("%s, Save", way) << QString::fromLatin1(way) << true << SaveChoice::Save;
        QTest::addRow("%s, Discard", way) << QString::fromLatin1(way) << true << SaveChoice::Discard;
        QTest::addRow("%s, Cancel", way) << QString::fromLatin1(way) << true << SaveChoice::Cancel;
    }
}

void TestUnsavedChanges::everyWayOutAsks()
{
    QFETCH(QString, way);
    QFETCH(bool, edited);
    QFETCH(SaveChoice, answer);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString alpha = f.listsFolder() + QStringLiteral("/Alpha.Stk");
    const QString beta = f.listsFolder() + QStringLiteral("/Beta.Stk");
    if (edited) {
        w.grid().setCell(1, 2, QStringLiteral("Edited Name"));
        // Answers are queued only when there is an edit. A prompt that has no queued answer ends
        // up in prompts.unexpected, which must stay empty.
        f.prompts.saveChangesAnswers << answer;
        // A Save answer also needs a path for the save dialog, and Alpha.Stk's own path is given
        // so that the edit lands in that file.
        if (answer == SaveChoice::Save)
            f.prompts.saveAnswers << alpha;
    }
    const QStringList before = w.grid().rowTexts(2);
    const QString caption = w.caption();

    if (way == QLatin1String("close")) {
        w.close();
    } else if (way == QLatin1String("new")) {
        w.action(QStringLiteral("TNewBtn"))->trigger();
    } else if (way == QLatin1String("open")) {
        // The open dialog is answered only when the command gets past the save prompt. After
        // Cancel, no dialog may appear.
        if (!edited || answer != SaveChoice::Cancel)
            f.prompts.openAnswers << beta;
        w.action(QStringLiteral("TOpenBtn"))->trigger();
    } else {
        // The tree is searched by the lower-case file name, and its node is made current before
        // the gesture, so that both tree paths aim at Beta.Stk.
        QTreeWidgetItem *node = w.library().nodeAt(w.FindListNode(QStringLiteral("beta.stk")));
        w.TreeView1->setCurrentItem(node);
        if (way == QLatin1String("double-click")) {
            const QPoint at = w.TreeView1->visualItemRect(node).center();
            // A click, then a double-click, at the centre of the node's rectangle in the viewport
            // acts as a user's double-click on Beta.Stk.
            QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(w.TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            // The key press reaches the focused tree only in an active window, so the test waits
            // for activation and fails if it never comes.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.TreeView1->setFocus();
            QTest::keyClick(w.TreeView1, Qt::Key_Return);
        }
    }

    // An edit yields exactly one prompt naming Alpha.Stk. No edit yields none.
    QCOMPARE(f.prompts.textsOf(QStringLiteral("save changes")),
             edited ? QStringList{"Save changes to Alpha.Stk?"} : QStringList());
    QCOMPARE(f.prompts.unexpected, QStringList());
    // For example, an edit answered with Discard gives went = true, and an edit answered with
    // Cancel gives false. Unchanged rows always go.
    const bool went = !edited || answer != SaveChoice::Cancel;
    if (!went) {
        // Cancel: everything as it was, edits and mark included.
        QVERIFY(w.isVisible());
        QCOMPARE(w.grid().rowTexts(2), before);
        QCOMPARE(w.caption(), caption);
        QCOMPARE(WindowFixture::read(alpha), m_alpha);
        return;
    }
    const bool saved = edited && answer == SaveChoice::Save;
    // Only Save writes "Edited Name" into Alpha.Stk. Discard and unchanged rows leave the file as
    // it was written at the start.
    QCOMPARE(WindowFixture::read(alpha).contains("Edited Name"), saved);
    if (way == QLatin1String("close")) {
        QVERIFY(!w.isVisible());
    } else if (way == QLatin1String("new")) {
        // New leaves a grid whose row 1 holds nine empty texts, and leaves no mark.
        QCOMPARE(w.grid().rowTexts(1), QStringList(9, QString()));
        QVERIFY(!w.listModified());
    } else {
        QCOMPARE(f.symbols(), QStringList{"BBB"});
        // After Open the caption shows Beta's full path, but after the tree paths it shows only
        // the file name.
        QCOMPARE(w.caption(),
                 QStringLiteral("Vantori - ") + (way == QLatin1String("open") ? beta : QStringLiteral("Beta.Stk")));
    }
}

void TestUnsavedChanges::failedSaveKeepsTheMarkAndTheList()
{
    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    w.grid().setCell(1, 1, QStringLiteral("Edited"));
    // Save writes the list over its own file, which a folder now stands in the place of:
    // the save fails, and closing must then stay open.
    const QString alpha = f.listsFolder() + QStringLiteral("/Alpha.Stk");
    // A folder put at Alpha.Stk's path makes writing the list there fail.
    QVERIFY(QFile::remove(alpha));
    QVERIFY(QDir().mkdir(alpha));
    f.prompts.saveChangesAnswers << SaveChoice::Save;

    w.close();

    QVERIFY(w.isVisible());
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts()[0].startsWith(QStringLiteral("Cannot write \"") + alpha),
             qPrintable(f.prompts.errorTexts()[0]));
    // The answer was Save, yet no file dialog opened: the save went straight to the current path
    // and failed there.
    QVERIFY(f.prompts.fileDialogs.isEmpty());
    QVERIFY(w.listModified());
    QCOMPARE(w.grid().cell(1, 1), QStringLiteral("Edited"));
    QCOMPARE(w.CurrentListPath, f.listsFolder() + QStringLiteral("/Alpha.Stk"));
    w.setWindowModified(false);
}

void TestUnsavedChanges::vanishedListIsNamedAndTheGridStays_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("open") << "open";
    QTest::newRow("tree") << "tree";
}

void TestUnsavedChanges::vanishedListIsNamedAndTheGridStays()
{
    QFETCH(QString, way);

    WindowFixture f;
    TVantori1 &w = startOnAlpha(f);
    const QString beta = f.listsFolder() + QStringLiteral("/Beta.Stk");
    QVERIFY(QFile::remove(beta)); // another program took it away
    const QString caption = w.caption();
    // The total label, like the caption, is captured so that the test can check that the failed
    // load leaves it unchanged.
    const QString total = w.Label1->text();

    if (way == QLatin1String("open")) {
        f.prompts.openAnswers << beta;
        w.action(QStringLiteral("TOpenBtn"))->trigger();
    } else {
        w.TreeView1->setCurrentItem(w.library().nodeAt(w.FindListNode(QStringLiteral("beta.stk"))));
        // The double-click slot is called directly here, with no mouse events, so this row tests
        // the load path alone.
        w.TreeView1DblClick();
    }

    // Exactly one error, naming the missing file's full path. The grid, caption, total label and
    // current list name all stay Alpha's.
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    QVERIFY2(f.prompts.errorTexts().first().contains(beta), qPrintable(f.prompts.errorTexts().first()));
    QCOMPARE(f.symbols(), (QStringList{"AAA", "ABB"}));
    QCOMPARE(w.caption(), caption);
    QCOMPARE(w.Label1->text(), total);
    QCOMPARE(w.CurrentListName, QStringLiteral("Alpha.Stk"));
}

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
