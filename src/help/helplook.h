// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QString>

class QPushButton;
class QWidget;

// Looks the help windows share: their glossy buttons.
namespace HelpLook {

struct ButtonColors {
    ColorValue face, faceTo;     // upper half, top to middle
    ColorValue mirror, mirrorTo; // lower half, middle to bottom
    ColorValue border, text;
};

void paintButton(QPushButton *button, const ButtonColors &c);
void setBold(QWidget *widget, bool bold);

} // namespace HelpLook
