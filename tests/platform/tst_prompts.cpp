// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes: where they stand among the program's other windows.
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void questionsStandAboveEveryWindow_data();
    void questionsStandAboveEveryWindow();
};

void TestPrompts::questionsStandAboveEveryWindow_data()
{
    QTest::addColumn<bool>("tipsShown");  // a window that stays on top, as the start-up tips
    QTest::addColumn<bool>("tipsActive"); // and the user was last in it
    QTest::newRow("tips shown, main window active") << true << false;
    QTest::newRow("tips shown and active") << true << true;
    QTest::newRow("no tips") << false << false;
}

void TestPrompts::questionsStandAboveEveryWindow()
{
    QFETCH(bool, tipsShown);
    QFETCH(bool, tipsActive);

    QWidget main;
    main.resize(400, 300);
    main.show();
    QDialog tips(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
    tips.setModal(false);
    if (tipsShown)
        tips.show();
    QWidget *active = tipsActive ? static_cast<QWidget *>(&tips) : &main;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));

    bool onTop = false;
    QWidget *owner = nullptr;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        owner = box->parentWidget();
        box->button(QMessageBox::No)->click();
    });
    poll.start();
    QtPrompts prompts(&main);
    QVERIFY(!prompts.question(QStringLiteral("Save changes?"), QStringLiteral("Vantori")));
    poll.stop();

    QVERIFY(seen);
    // A window that stays on top must not hide the question; without one the question
    // does not push itself above other programs.
    QCOMPARE(onTop, tipsShown);
    QCOMPARE(owner, active);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
