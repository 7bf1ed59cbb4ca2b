// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QObject>
#include <QPointer>

class Prompts;
class TMDIChild9;

// The way into help: every Help button and command names a page, and the one viewer
// comes up on it. The viewer is made on demand and destroyed when closed; what it went to
// last outlives it.
//
//     connect(window, &MyWindow::helpRequested, &helpDesk, &HelpDesk::OpenHelpPage);
class HelpDesk : public QObject {
    Q_OBJECT
public:
    // The pages are read from the "Help" folder under `programFolder`. The viewer is a
    // window of its own, so a modal dialog that asks for help does not lock it.
    HelpDesk(Prompts &prompts, TGlobals &globals, const QString &programFolder, QObject *owner);
    ~HelpDesk() override;

    void OpenHelpPage(const QString &page);
    // The full path a page name stands for.
    QString pagePath(const QString &page) const;
    QString programFolder() const { return m_programFolder; }
    // Closes the viewer, if one is open, the way a user would, so its geometry is kept.
    void closeViewer();
    TMDIChild9 *viewer() const;

    // The page the viewer went to last, as a local path.
    QString LastHelpPage;

private:
    Prompts &m_prompts;
    TGlobals &m_globals;
    QString m_programFolder;
    QPointer<TMDIChild9> m_viewer;
};
