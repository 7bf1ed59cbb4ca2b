// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QBrush>
#include <QColor>

class QWidget;

// Looks both chart windows share.
namespace ChartLook {

// A chart background rising from `start` at the bottom edge to `end` at the top, so
// the light titles of the charts stand on the deep end. Stretches over what it fills.
QBrush backgroundGradient(const QColor &start, const QColor &end);

// The window's text in the main text colour, plain.
void applyTextColors(QWidget *window, const TGlobals &g);

} // namespace ChartLook
