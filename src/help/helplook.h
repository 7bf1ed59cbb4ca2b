// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QString>

class QPushButton;
class QWidget;

// Looks the help windows share: the gradient panel behind them and their glossy buttons.
namespace HelpLook {

struct ButtonColors {
    ColorValue face, faceTo;     // upper half, top to middle
    ColorValue mirror, mirrorTo; // lower half, middle to bottom
    ColorValue border, text;
};

// A panel fading from `from` at the top to `to` at the bottom; named by its object name
// so the widgets on it keep their own looks.
void paintPanel(QWidget *panel, ColorValue from, ColorValue to);
void paintButton(QPushButton *button, const ButtonColors &c);
void setBold(QWidget *widget, bool bold);

} // namespace HelpLook
