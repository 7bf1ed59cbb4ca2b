// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/smalldialog.h"

#include "app/settingsevents.h"
#include "platform/errorguard.h"
#include "platform/stylesheet.h"

#include <QFrame>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// Every small window connects itself to the scheme signal here, so it repaints whether it is shown
// or hidden. The F1 shortcut belongs to this window. Both handlers run inside the error guard,
// which reports to m_prompts.
SmallDialog::SmallDialog(Prompts &prompts, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_prompts(prompts)
{
    // InitColors is the subclass's; by the time a signal arrives the window is whole.
    connect(&settingsEvents(), &SettingsEvents::schemeChanged, this,
            [this] { guarded(m_prompts, [this] { InitColors(); }); });
    // F1 asks for the window's own page, as its Help button does.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { guarded(m_prompts, [this] { HelpBtnClick(); }); });
}

void SmallDialog::CancelBtnClick()
{
    hide();
}

void SmallDialog::HelpBtnClick()
{
    // The page comes from the subclass's helpPage(). Whoever listens to helpRequested decides how
    // to show it.
    emit helpRequested(helpPage());
}

void SmallDialog::addFrame()
{
    // The object name is what the selector "QFrame#Frame1" in paintFrame matches. Without it the
    // gradient would not reach the panel.
    Frame1 = new QFrame;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *outer = new QVBoxLayout(this);
    // Zero margins let the panel fill the window to its edges.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);
}

void SmallDialog::addButtons(QWidget *parent, const QString &okCaption, const QString &okHint,
                             const QString &cancelHint, const QString &helpHint)
{
    const auto button = [parent](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(caption);
        b->setToolTip(hint);
        // With auto-default off, Enter does not press whichever button happens to have focus.
        b->setAutoDefault(false);
        return b;
    };
    OKBtn1 = button("OKBtn1", okCaption, okHint);
    CancelBtn = button("CancelBtn", QStringLiteral("Cancel"), cancelHint);
    HelpBtn = button("HelpBtn", QStringLiteral("Help"), helpHint);
    connect(OKBtn1, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { OKBtn1Click(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { CancelBtnClick(); }); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { HelpBtnClick(); }); });
}

void SmallDialog::paintFrame(ColorValue from, ColorValue to)
{
    // Frame1 is null until addFrame has run, so a window calls addFrame before this.
    Frame1->setStyleSheet(StyleSheet::panel(QStringLiteral("QFrame#Frame1"), from, to));
}
