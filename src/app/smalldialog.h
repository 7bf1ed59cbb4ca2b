// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QDialog>

class Prompts;
class QFrame;
class QPushButton;

// What the program's small windows share: the panel behind them, the OK, Cancel and Help
// buttons, the request for a help page (Help or F1), and a look that follows the colour scheme. Every
// one repaints from the settings record when the scheme changes, shown or hidden.
class SmallDialog : public QDialog {
    Q_OBJECT
public:
    QFrame *Frame1 = nullptr; // the panel; windows without one leave it empty
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    virtual void OKBtn1Click() = 0;
    // Only hides: the window keeps what it shows for the next time.
    void CancelBtnClick();
    void HelpBtnClick();
    // Paints the window in the colours of the settings record.
    virtual void InitColors() = 0;

signals:
    void helpRequested(const QString &page);

protected:
    SmallDialog(Prompts &prompts, QWidget *parent, Qt::WindowFlags flags = {});

    // The page the Help button asks for.
    virtual QString helpPage() const = 0;

    // Frame1, filling the window.
    void addFrame();
    // The three buttons on `parent` (none: for a layout to place), named for tests and
    // screen readers; Cancel and Help are always called so. A click runs its handler
    // inside the error guard. None is the default button; a window says which is.
    void addButtons(QWidget *parent, const QString &okCaption, const QString &okHint, const QString &cancelHint,
                    const QString &helpHint);
    // Frame1 fading from `from` at the top to `to` at the bottom.
    void paintFrame(ColorValue from, ColorValue to);

    Prompts &m_prompts; // where the window's handlers report their errors
};
