// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsactions.h"

#include "app/globals.h"
#include "app/settingsdialog.h"

#include <QTabWidget>

SettingsActions::SettingsActions(Prompts &prompts, const QString &settingsFolder, QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_settingsFolder(settingsFolder)
{
}

// Each call builds a new dialog on the shared globals, with the settings folder as its program
// folder, so Colors.Ini is written there.
TSetConf1 *SettingsActions::make()
{
    return new TSetConf1(prompts(), Globals(), m_settingsFolder, windowParent());
}

TSetConf1 *SettingsActions::settingsDialog()
{
    // m_dialog is handed to ensure with make as the way to build the dialog.
    return ensure(m_dialog, [this] { return make(); });
}

void SettingsActions::SetColors1Click()
{
    // SettingsPage is set first so FormShow picks this tab on the next show; setCurrentWidget
    // switches the tab at once in either case.
    Globals().SettingsPage = QStringLiteral("C");
    TSetConf1 *dialog = settingsDialog();
    dialog->PageControl1->setCurrentWidget(dialog->TabSheet1);
    bringUp(m_dialog, [this] { return make(); });
}

void SettingsActions::SetOptions1Click()
{
    Globals().SettingsPage = QStringLiteral("O");
    TSetConf1 *dialog = settingsDialog();
    dialog->PageControl1->setCurrentWidget(dialog->TabSheet2);
    bringUp(m_dialog, [this] { return make(); });
}
