// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/aboutbox.h"

#include "help/helplook.h"
#include "platform/errorguard.h"
#include "platform/qtcolors.h"
#include "platform/shell.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCharFormat>

// Lays the about box out at fixed pixel positions inside Frame1; `today` is stored, not called, so
// each showing can read the date afresh.
TAbout1::TAbout1(Prompts &prompts, Shell &shell, const TGlobals &globals, QWidget *parent, std::function<QDate()> today)
    : SmallDialog(prompts, parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_shell(shell), m_globals(globals), m_today(std::move(today))
{
    setObjectName(QStringLiteral("About1"));
    setWindowTitle(QStringLiteral("About Vantori"));
    setWindowModality(Qt::WindowModal);
    // The window neither grows nor shrinks: all widget geometries below assume 303 by 382.
    setFixedSize(303, 382);
    move(500, 50);

    addFrame();

    // Each label is centred, word-wrapped and parented to Frame1, so the frame owns it and its
    // position is relative to the frame.
    auto label = [this](const char *name, const QString &text, const QRect &at) {
        auto *l = new QLabel(text, Frame1);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setGeometry(at);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Vantori Version 1.0"), QRect(16, 16, 273, 26));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("Double-click to visit the Vantori web site"));
    QFont big = Label1->font();
    // The product line is drawn 1.3 times the dialog's size, e.g. a 9 pt font becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Label1->setFont(big);
    // The filter lets eventFilter catch double-clicks on this label, which is how Label1DblClick
    // is reached.
    Label1->installEventFilter(this);

    Label3 = label("Label3", QString::fromLatin1(kVantoriWebSite), QRect(16, 48, 273, 34));
    Label3->setAccessibleName(QStringLiteral("Web site"));
    // The address can be selected and copied with the mouse; following it is left to the
    // double-click on Label1.
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);

    MonthCalendar1 = new QCalendarWidget(Frame1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setAccessibleName(QStringLiteral("Calendar"));
    MonthCalendar1->setGeometry(64, 96, 180, 180);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The calendar takes no keyboard focus, so OK keeps it after FormShow sets it.
    MonthCalendar1->setFocusPolicy(Qt::NoFocus);
    QFont small = MonthCalendar1->font();
    // The smaller font (0.85 times) is what lets the month grid fit the 180 by 180 box.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    MonthCalendar1->setFont(small);

    Label2 = label("Label2", QStringLiteral("Retrieve and Track Stock, ETF, and Mutual Fund Quotes."),
                   QRect(8, 296, 281, 39));

    addButtons(Frame1, QStringLiteral("OK"), QStringLiteral("Close About Window"), QStringLiteral("Close About Window"),
               QStringLiteral("Help for About Window"));
    // Three 75-px buttons at x 11, 113 and 216 spread evenly across the 303-px width, below
    // Label2.
    OKBtn1->setGeometry(11, 345, 75, 25);
    CancelBtn->setGeometry(113, 345, 75, 25);
    HelpBtn->setGeometry(216, 345, 75, 25);
    // Enter presses OK, which hides the box.
    OKBtn1->setDefault(true);
}

void TAbout1::showEvent(QShowEvent *event)
{
    // Only showings the program asked for (not spontaneous ones from the window system) rerun
    // FormShow, under guarded with this dialog's prompts.
    if (!event->spontaneous())
        guarded(m_prompts, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TAbout1::FormShow()
{
    // Reading the date once keeps the selected day and the shown month in step.
    const QDate today = m_today();
    MonthCalendar1->setSelectedDate(today);
    MonthCalendar1->setCurrentPage(today.year(), today.month());
    InitColors();
    // OK gets the focus again at every showing.
    OKBtn1->setFocus();
}

void TAbout1::InitColors()
{
    const TGlobals &g = m_globals;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(g.MainColor));
    pal.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    setPalette(pal);
    // The frame gets both main colours, MainColor and MainColorTo.
    paintFrame(g.MainColor, g.MainColorTo);

    // Every background role is MainColor and every text role MainTextColor, so the calendar blends
    // into the frame.
    QPalette calendar = MonthCalendar1->palette();
    calendar.setColor(QPalette::Base, toQColor(g.MainColor));
    calendar.setColor(QPalette::AlternateBase, toQColor(g.MainColor));
    calendar.setColor(QPalette::Window, toQColor(g.MainColor));
    calendar.setColor(QPalette::Text, toQColor(g.MainTextColor));
    calendar.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    calendar.setColor(QPalette::ButtonText, toQColor(g.MainTextColor));
    MonthCalendar1->setPalette(calendar);
    // Weekend days are drawn in red of their own accord; here they read like the rest.
    QTextCharFormat weekend;
    weekend.setForeground(toQColor(g.MainTextColor));
    MonthCalendar1->setWeekdayTextFormat(Qt::Saturday, weekend);
    MonthCalendar1->setWeekdayTextFormat(Qt::Sunday, weekend);

    // All three labels are drawn in LossTextColor rather than MainTextColor.
    for (QLabel *l : {Label1, Label2, Label3}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, toQColor(g.LossTextColor));
        l->setPalette(p);
    }
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        HelpLook::paintButton(
            b, {g.ButtonColor, g.ButtonColorTo, g.ButtonColorTo, g.ButtonColor, g.ButtonTextColor, g.ButtonTextColor});
    // Label3 and the calendar stay out of the bold setting.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2), static_cast<QWidget *>(OKBtn1),
                       static_cast<QWidget *>(CancelBtn), static_cast<QWidget *>(HelpBtn)})
        HelpLook::setBold(w, g.BoldText);
}

void TAbout1::OKBtn1Click()
{
    // Hiding, not closing, keeps the dialog so the Help menu can show it again.
    hide();
}

void TAbout1::Label1DblClick()
{
    // The wait cursor covers the time openUrl takes; restoreOverrideCursor pops the one set here.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_shell.openUrl(QUrl(QString::fromLatin1(kVantoriWebSite)));
    QGuiApplication::restoreOverrideCursor();
}

bool TAbout1::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed (true) so the label does no more with it; every other event
    // goes on to QDialog.
    if (watched == Label1 && event->type() == QEvent::MouseButtonDblClick) {
        Label1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
