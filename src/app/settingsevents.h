// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// Tells every window that the settings record changed, so no window needs a pointer to
// the one that changed it. Lives as long as the settings record does.
//
//     connect(&settingsEvents(), &SettingsEvents::schemeChanged, this, &MyWindow::applyScheme);
class SettingsEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The colours, the bold type or the grid-line switches may have changed: every open
    // window repaints itself from Globals().
    void schemeChanged();
};

SettingsEvents &settingsEvents();
