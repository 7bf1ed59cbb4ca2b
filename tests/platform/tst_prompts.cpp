// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes: where they stand among the program's other windows.
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void questionsStandAboveEveryWindow_data();
    void questionsStandAboveEveryWindow();
    void choiceAmongItems_data();
    void choiceAmongItems();
    void escapeOnSaveChangesCancels();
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

// Esc on "save changes?" is Cancel: nothing is saved and nothing is thrown away.
void TestPrompts::escapeOnSaveChangesCancels()
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QStringList buttons;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start();
    QtPrompts prompts(&main);
    QCOMPARE(prompts.askSaveChanges(QStringLiteral("Save changes?"), QStringLiteral("Vantori")),
             Prompts::SaveChoice::Cancel);
    QCOMPARE(buttons.size(), 3);
}

void TestPrompts::choiceAmongItems_data()
{
    QTest::addColumn<int>("pick"); // -1: cancelled
    QTest::newRow("first, as offered") << 0;
    QTest::newRow("another") << 2;
    QTest::newRow("cancelled") << -1;
}

// The question as the user meets it: its text in full and as written, the items in their
// order with the first one ready, and the item picked as the answer.
void TestPrompts::choiceAmongItems()
{
    QFETCH(int, pick);
    const QString text = QStringLiteral("This list holds amounts in several currencies (EUR, GBP, USD). Which "
                                        "currency should the totals be in? <b>Not bold</b>");
    const QStringList items{"EUR", "GBP", "USD", "JPY"};

    QWidget main;
    main.resize(600, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QString shownText, caption, current;
    Qt::TextFormat format = Qt::AutoText;
    bool wraps = false;
    QStringList shownItems;
    QSize size;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        caption = dialog->windowTitle();
        size = dialog->size();
        if (auto *label = dialog->findChild<QLabel *>()) {
            shownText = label->text();
            format = label->textFormat();
            wraps = label->wordWrap();
        }
        auto *box = dialog->findChild<QComboBox *>();
        if (box) {
            for (int i = 0; i < box->count(); ++i)
                shownItems << box->itemText(i);
            current = box->currentText();
        }
        const QString shots = qEnvironmentVariable("VANTORI_SHOTS");
        if (!shots.isEmpty())
            dialog->grab().save(shots + QStringLiteral("/choice.png"));
        if (pick < 0) {
            dialog->reject();
            return;
        }
        if (box)
            box->setCurrentIndex(pick);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();
    QtPrompts prompts(&main);
    const std::optional<QString> answer = prompts.chooseItem(text, items, QStringLiteral("Base Currency"));
    poll.stop();

    QVERIFY(seen);
    QCOMPARE(caption, QStringLiteral("Base Currency"));
    QCOMPARE(shownText, text);
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(wraps);
    // Not stretched across the screen by the length of the question.
    QVERIFY2(size.width() <= 520, qPrintable(QString::number(size.width())));
    QCOMPARE(shownItems, items);
    QCOMPARE(current, items.first());
    QCOMPARE(answer, pick < 0 ? std::optional<QString>() : std::optional<QString>(items.at(pick)));
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
