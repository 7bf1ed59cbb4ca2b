// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QBrush>
#include <QColor>
#include <QMargins>
#include <QString>

class QAbstractAxis;
class QChart;
class QWidget;

// Looks both chart windows share.
namespace ChartLook {

// A chart background rising from `start` at the bottom edge to `end` at the top, so
// the light titles of the charts stand on the deep end. Stretches over what it fills.
QBrush backgroundGradient(const QColor &start, const QColor &end);

// What the value chart and the histogram share: `title` bold at 1.3 times the size, black
// on the grey-to-blue background with a thin black edge and square corners, no plot
// background, amounts with "," between thousands, the legend on top in black.
void applyChartLook(QChart *chart, const QString &title, const QMargins &margins);

// Black labels, a dark axis line and faint white grid lines.
void applyAxisLook(QAbstractAxis *axis);

// The window's text in the main text colour, plain.
void applyTextColors(QWidget *window, const TGlobals &g);

} // namespace ChartLook
