// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu, its help button and the start-up tips.
#include "mainwindow/mainwindow.h"

#include "help/aboutbox.h"
#include "help/helpdesk.h"
#include "help/tipswindow.h"

HelpDesk &TVantori1::helpDesk()
{
    // Made on first use with the main window as parent; every later call returns the same desk.
    if (!m_helpDesk)
        m_helpDesk = new HelpDesk(prompts(), Globals(), ProgramFolder, this);
    return *m_helpDesk;
}

void TVantori1::OpenHelpPage(const QString &page)
{
    // Runs through handler(). The page is captured by reference because the lambda runs before
    // this call returns.
    handler([this, &page] { helpDesk().OpenHelpPage(page); });
}

void TVantori1::HelpTableofContents1Click()
{
    OpenHelpPage(QStringLiteral("Index.htm"));
}

TQuikTips1 *TVantori1::quickTips()
{
    // Made once. Its help requests go through OpenHelpPage like the other windows' requests.
    if (!m_quikTips) {
        m_quikTips = new TQuikTips1(prompts(), Globals(), ProgramFolder, this);
        connect(m_quikTips, &TQuikTips1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    return m_quikTips;
}

void TVantori1::showTips()
{
    TQuikTips1 *tips = quickTips();
    tips->show();
    tips->raise();
    tips->activateWindow();
}

void TVantori1::QuickTips1Click()
{
    // TipsMode is set in the shared settings before the tips window shows.
    Globals().TipsMode = QLatin1Char('X');
    showTips();
}

TAbout1 *TVantori1::aboutBox()
{
    if (!m_about) {
        // The About box gets the shell as well as the prompts and settings; the other help windows
        // do not.
        m_about = new TAbout1(prompts(), *m_services.shell, Globals(), this);
        connect(m_about, &TAbout1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    return m_about;
}

void TVantori1::AboutVantori1Click()
{
    TAbout1 *about = aboutBox();
    about->show();
    about->raise();
    about->activateWindow();
}
