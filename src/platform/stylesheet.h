// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of style sheet every window builds its look from, so the gradients of the
// scheme look alike wherever they are drawn.
#include "platform/colorvalue.h"
#include "platform/qtcolors.h"

#include <QColor>
#include <QString>

namespace StyleSheet {

inline QString css(ColorValue value)
{
    return toQColor(value).name();
}

// Top to bottom.
inline QString verticalGradient(const QString &from, const QString &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(from, to);
}

// A glow face: the upper half fades from `from` to `to`, the lower half (the mirror) from
// `mirror` to `mirrorTo`; by default the mirror does the same fade again.
inline QString mirrorGradient(const QString &from, const QString &to, const QString &mirror = QString(),
                              const QString &mirrorTo = QString())
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:0.501 %3, "
                          "stop:1 %4)")
        .arg(from, to, mirror.isEmpty() ? from : mirror, mirrorTo.isEmpty() ? to : mirrorTo);
}

// A panel named by its object name, so the widgets on it keep their own looks.
inline QString panel(const QString &selector, ColorValue from, ColorValue to)
{
    return QStringLiteral("%1 { background: %2; }").arg(selector, verticalGradient(css(from), css(to)));
}

// Halfway between two colours: disabled text that still reads as text.
inline QString between(ColorValue a, ColorValue b)
{
    const QColor x = toQColor(a), y = toQColor(b);
    return QColor((x.red() + y.red()) / 2, (x.green() + y.green()) / 2, (x.blue() + y.blue()) / 2).name();
}

} // namespace StyleSheet
