// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helplook.h"

#include "platform/qtcolors.h"
#include "platform/stylesheet.h"

#include <QPushButton>
#include <QWidget>

namespace HelpLook {

using StyleSheet::css;

// Sets one style sheet on the button. Hover and focus thicken the border from 1 to 2 pixels.
// Pressing passes the same four colors to mirrorGradient in reverse order, so the pressed face is
// the resting one turned end to end.
void paintButton(QPushButton *button, const ButtonColors &c)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 2px 6px; }"
                       "QPushButton:hover { border: 2px solid %3; }"
                       "QPushButton:focus { border: 2px solid %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(StyleSheet::mirrorGradient(css(c.face), css(c.faceTo), css(c.mirror), css(c.mirrorTo)), css(c.text),
                 css(c.border),
                 StyleSheet::mirrorGradient(css(c.mirrorTo), css(c.mirror), css(c.faceTo), css(c.face))));
}

// Copies the widget's font and changes only its weight before setting it back, so the family and
// size stay as they were.
void setBold(QWidget *widget, bool bold)
{
    QFont f = widget->font();
    f.setBold(bold);
    widget->setFont(f);
}

} // namespace HelpLook
