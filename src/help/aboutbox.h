// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QDate>
#include <QDialog>
#include <functional>

class Prompts;
class QCalendarWidget;
class QFrame;
class QLabel;
class QPushButton;
class Shell;

// Where "About Vantori" sends the user who double-clicks the product line.
inline constexpr char kVantoriWebSite[] = "https://github.com/vantori/vantori";

// The about box: name and version, what the program is for, a calendar on today, and the
// way to the web site. Modal while shown; closing only hides it.
class TAbout1 : public QDialog {
    Q_OBJECT
public:
    // `today` is asked at every showing.
    TAbout1(Prompts &prompts, Shell &shell, const TGlobals &globals, QWidget *parent = nullptr,
            std::function<QDate()> today = &QDate::currentDate);

    void FormShow();
    void InitColors();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();
    void Label1DblClick();

    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr; // the web site's address
    QCalendarWidget *MonthCalendar1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Prompts &m_prompts;
    Shell &m_shell;
    const TGlobals &m_globals;
    std::function<QDate()> m_today;
};
