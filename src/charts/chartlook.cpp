// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chartlook.h"

#include "platform/qtcolors.h"

#include <QLinearGradient>
#include <QWidget>

namespace ChartLook {

QBrush backgroundGradient(const QColor &start, const QColor &end)
{
    QLinearGradient g(0, 1, 0, 0);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    return QBrush(g);
}

void applyTextColors(QWidget *window, const TGlobals &g)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    window->setPalette(pal);
    QFont f = window->font();
    f.setBold(false);
    window->setFont(f);
}

} // namespace ChartLook
