// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"

class HelpDesk;
class Shell;
class TAbout1;
class TQuikTips1;

// The Help menu: the help viewer, the tips window and the about box. Every Help button of
// the program ends in OpenHelpPage.
class HelpActions : public FeatureActions {
    Q_OBJECT
public:
    // The help pages and tips are read from under `programFolder`.
    HelpActions(Prompts &prompts, Shell &shell, const QString &programFolder, QWidget *windowParent);

    // The viewer comes up on `page`, a file name under "Help"; a page that cannot be shown
    // is reported, never thrown at the caller.
    void OpenHelpPage(const QString &page);
    void HelpTableofContents1Click();
    // The tips as the user asked for them (with the Next button), and as start-up shows them.
    void QuickTips1Click();
    void showTips();
    void AboutVantori1Click();
    // Closes the viewer the way a user would, so its place on the screen is kept.
    void closeViewer();

    HelpDesk &helpDesk();
    TQuikTips1 *quickTips();
    TAbout1 *aboutBox();

private:
    TQuikTips1 *makeTips();
    TAbout1 *makeAbout();

    Shell &m_shell;
    QString m_programFolder;
    HelpDesk *m_helpDesk = nullptr;
    QPointer<TQuikTips1> m_quikTips;
    QPointer<TAbout1> m_about;
};
