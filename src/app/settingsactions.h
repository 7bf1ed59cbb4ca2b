// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"

class TSetConf1;

// The Tools menu's Set Colors and Set Options: one settings dialog, on the page asked for.
class SettingsActions : public FeatureActions {
    Q_OBJECT
public:
    // The options and colours files are written to `settingsFolder`.
    SettingsActions(Prompts &prompts, const QString &settingsFolder, QWidget *windowParent);

    void SetColors1Click();
    void SetOptions1Click();
    // The dialog, made on first use and kept, hidden, for the rest of the run.
    TSetConf1 *settingsDialog();

private:
    TSetConf1 *make();

    QString m_settingsFolder;
    QPointer<TSetConf1> m_dialog;
};
