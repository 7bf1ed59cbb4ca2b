// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

class Prompts;

// What a feature plugs into the main window: its commands, and the windows they open.
// Each window is made on first use and kept; a command brings it to the front wherever it is.
class FeatureActions : public QObject {
    Q_OBJECT
public:
    // The feature's windows belong to `windowParent` (they close with it), the object too.
    FeatureActions(Prompts &prompts, QWidget *windowParent);

signals:
    // A Help button of one of the feature's windows: the page to show, a file under "Help".
    void helpRequested(const QString &page);

protected:
    Prompts &prompts() const { return m_prompts; }
    QWidget *windowParent() const { return m_windowParent; }

    // The window kept in `slot`, made by `make` when there is none yet; its help requests
    // are the feature's.
    template <typename Window, typename Make>
    Window *ensure(QPointer<Window> &slot, Make &&make)
    {
        if (!slot) {
            slot = make();
            connect(slot.data(), &Window::helpRequested, this, &FeatureActions::helpRequested);
        }
        return slot.data();
    }

    // As ensure(), then shown, raised above the others and made the active window.
    template <typename Window, typename Make>
    Window *bringUp(QPointer<Window> &slot, Make &&make)
    {
        Window *window = ensure(slot, std::forward<Make>(make));
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }

private:
    Prompts &m_prompts;
    QWidget *m_windowParent;
};
