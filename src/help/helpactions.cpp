// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpactions.h"

#include "help/aboutbox.h"
#include "help/helpdesk.h"
#include "help/tipswindow.h"
#include "platform/errorguard.h"

HelpActions::HelpActions(Prompts &prompts, Shell &shell, const QString &programFolder, QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_shell(shell), m_programFolder(programFolder)
{
    // The feature's own windows ask for help here too.
    connect(this, &FeatureActions::helpRequested, this, &HelpActions::OpenHelpPage);
}

// The desk is made on first use, parented to these actions, and kept from then on.
HelpDesk &HelpActions::helpDesk()
{
    if (!m_helpDesk)
        m_helpDesk = new HelpDesk(prompts(), Globals(), m_programFolder, this);
    return *m_helpDesk;
}

void HelpActions::OpenHelpPage(const QString &page)
{
    // A failure to show the page goes through guarded and the prompts instead of out to the
    // caller.
    guarded(prompts(), [this, &page] { helpDesk().OpenHelpPage(page); });
}

void HelpActions::HelpTableofContents1Click()
{
    OpenHelpPage(QStringLiteral("Index.htm"));
}

TQuikTips1 *HelpActions::makeTips()
{
    return new TQuikTips1(prompts(), Globals(), m_programFolder, windowParent());
}

TQuikTips1 *HelpActions::quickTips()
{
    // m_quikTips is a QPointer, so it reads null once the tips window is destroyed.
    return ensure(m_quikTips, [this] { return makeTips(); });
}

void HelpActions::showTips()
{
    bringUp(m_quikTips, [this] { return makeTips(); });
}

void HelpActions::QuickTips1Click()
{
    // Setting TipsMode to 'X' is what tells the asked-for showing apart from start-up's plain
    // showTips.
    Globals().TipsMode = QLatin1Char('X');
    showTips();
}

TAbout1 *HelpActions::makeAbout()
{
    return new TAbout1(prompts(), m_shell, Globals(), windowParent());
}

TAbout1 *HelpActions::aboutBox()
{
    return ensure(m_about, [this] { return makeAbout(); });
}

void HelpActions::AboutVantori1Click()
{
    bringUp(m_about, [this] { return makeAbout(); });
}

void HelpActions::closeViewer()
{
    // With no desk yet there is no viewer, and none is made just to close it.
    if (m_helpDesk)
        m_helpDesk->closeViewer();
}
