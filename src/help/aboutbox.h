// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"

#include <QDate>
#include <functional>

class Prompts;
class QCalendarWidget;
class QLabel;
class Shell;

// Where "About Vantori" sends the user who double-clicks the product line.
inline constexpr char kVantoriWebSite[] = "https://github.com/vantori/vantori";

// The about box: name and version, what the program is for, a calendar on today, and the
// way to the web site. Modal while shown; closing only hides it.
class TAbout1 : public SmallDialog {
    Q_OBJECT
public:
    // `today` is asked at every showing.
    TAbout1(Prompts &prompts, Shell &shell, const TGlobals &globals, QWidget *parent = nullptr,
            std::function<QDate()> today = &QDate::currentDate);

    void FormShow();
    void InitColors() override;
    void OKBtn1Click() override;
    void Label1DblClick();

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr; // the web site's address
    QCalendarWidget *MonthCalendar1 = nullptr;
    QLabel *Label2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString helpPage() const override { return QStringLiteral("about vantori.htm"); }

private:
    Shell &m_shell;
    const TGlobals &m_globals;
    std::function<QDate()> m_today;
};
