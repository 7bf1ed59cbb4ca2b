// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpdesk.h"

#include "help/helpviewer.h"

HelpDesk::HelpDesk(Prompts &prompts, TGlobals &globals, const QString &programFolder, QObject *owner)
    : QObject(owner), m_prompts(prompts), m_globals(globals), m_programFolder(programFolder)
{
}

HelpDesk::~HelpDesk()
{
    // HelpOpen is cleared before the delete so the globals no longer report an open viewer.
    if (m_viewer) {
        m_globals.HelpOpen = false;
        delete m_viewer.data();
    }
}

QString HelpDesk::pagePath(const QString &page) const
{
    // E.g. folder "/opt/v" and page "Index.htm" give "/opt/v/Help/Index.htm".
    return m_programFolder + QStringLiteral("/Help/") + page;
}

void HelpDesk::OpenHelpPage(const QString &page)
{
    // The page is stored first so either path below reads the new one.
    m_globals.HelpPage = pagePath(page);
    // An open, living viewer is only told of the page; otherwise a new one is made.
    if (m_globals.HelpOpen && m_viewer) {
        m_viewer->pageRequested();
        return;
    }
    m_viewer = new TMDIChild9(m_prompts, *this, m_globals);
}

void HelpDesk::closeViewer()
{
    if (m_viewer && m_globals.HelpOpen)
        m_viewer->close();
}

TMDIChild9 *HelpDesk::viewer() const
{
    // A viewer object that is no longer marked open is reported as none.
    return m_globals.HelpOpen ? m_viewer.data() : nullptr;
}
