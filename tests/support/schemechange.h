// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A change of colour scheme as OK in the settings dialog makes it: the record gets new
// colours and every open window is told. Then what a window shows, read off its pixels as
// a user sees it: the background at the top and bottom edges of a part, and its text.
#include "app/globals.h"
#include "app/settingsevents.h"
#include "platform/colorvalue.h"
#include "platform/qtcolors.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace SchemeChange {

// A dark scheme: every place a colour of its own, none near a default, light text.
inline void setDarkScheme(TGlobals &g)
{
    g.MainColor = rgbColor(30, 34, 52);
    g.MainColorTo = rgbColor(62, 40, 92);
    g.MainTextColor = rgbColor(236, 226, 150);
    g.ToolbarColor = rgbColor(20, 62, 60);
    g.ToolbarColorTo = rgbColor(44, 96, 74);
    g.ToolbarTextColor = rgbColor(250, 250, 246);
    g.TreeColor = rgbColor(26, 24, 22);
    g.TreeTextColor = rgbColor(120, 232, 124);
    g.GridColor = rgbColor(48, 30, 30);
    g.GridColorTo = rgbColor(92, 48, 40);
    g.GridTextColor = rgbColor(242, 200, 204);
    g.GainColor = rgbColor(10, 52, 22);
    g.GainColorTo = rgbColor(22, 92, 44);
    g.GainTextColor = rgbColor(182, 255, 192);
    g.LossColor = rgbColor(72, 12, 10);
    g.LossColorTo = rgbColor(112, 32, 30);
    g.LossTextColor = rgbColor(255, 192, 170);
    g.TipsColor = rgbColor(20, 40, 82);
    g.TipsColorTo = rgbColor(42, 72, 122);
    g.TipsTextColor = rgbColor(255, 240, 200);
    g.ButtonColor = rgbColor(70, 72, 20);
    g.ButtonColorTo = rgbColor(104, 100, 34);
    g.ButtonTextColor = rgbColor(200, 240, 255);
}

// Sets the dark scheme in `g` and tells every open window, as the settings dialog does.
inline void toDark(TGlobals &g = Globals())
{
    setDarkScheme(g);
    emit settingsEvents().schemeChanged();
}

// What one part of a window shows.
struct Look {
    QString place; // the part's object name
    QColor top;    // the background a little inside its top edge, in the middle
    QColor bottom; // the same at its bottom edge
    QColor ink;    // its text: the pixel that stands out most from the background
};

// A picture of a whole window, so each part is seen over what lies behind it.
class Shot {
public:
    explicit Shot(QWidget *window) : m_window(window->window()), m_image(m_window->grab().toImage()) {}

    // The look of `part`, or of `area` (in part's coordinates) within it.
    Look of(const QWidget *part, QRect area = QRect()) const
    {
        const QRect local = area.isNull() ? part->rect() : area;
        const qreal dpr = m_image.devicePixelRatio();
        const QRect r(QPointF(part->mapTo(m_window, local.topLeft())).toPoint() * dpr, local.size() * dpr);
        Look look;
        look.place = part->objectName();
        // Inside the frames and focus marks that edges carry.
        look.top = pixel(r.center().x(), r.top() + 4);
        look.bottom = pixel(r.center().x(), r.bottom() - 4);
        double farthest = -1;
        for (int y = r.top() + 2; y <= r.bottom() - 2; ++y)
            for (int x = r.left() + 2; x <= r.right() - 2; ++x) {
                const QColor c = pixel(x, y);
                const double d = distanceFromFade(c, look.top, look.bottom);
                if (d > farthest) {
                    farthest = d;
                    look.ink = c;
                }
            }
        return look;
    }

    const QImage &image() const { return m_image; }

private:
    QColor pixel(int x, int y) const
    {
        return m_image.pixelColor(std::clamp(x, 0, m_image.width() - 1), std::clamp(y, 0, m_image.height() - 1));
    }

    // How far `c` lies from every colour of the fade from `a` to `b`.
    static double distanceFromFade(const QColor &c, const QColor &a, const QColor &b)
    {
        const double ab[3] = {double(b.red() - a.red()), double(b.green() - a.green()), double(b.blue() - a.blue())};
        const double ac[3] = {double(c.red() - a.red()), double(c.green() - a.green()), double(c.blue() - a.blue())};
        const double len = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        const double t = len > 0 ? std::clamp((ac[0] * ab[0] + ac[1] * ab[1] + ac[2] * ab[2]) / len, 0.0, 1.0) : 0.0;
        double sum = 0;
        for (int i = 0; i < 3; ++i)
            sum += (ac[i] - t * ab[i]) * (ac[i] - t * ab[i]);
        return std::sqrt(sum);
    }

    QWidget *m_window;
    QImage m_image;
};

// Any colour will do in this place.
constexpr ColorValue kAny = kNoColor;

// Gradients, borders and anti-aliasing leave a pixel near, not on, the colour asked for.
inline bool near(const QColor &a, const QColor &b, int tolerance = 20)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Empty when `shown` has the colours asked for, otherwise what it shows instead:
//     QCOMPARE(SchemeChange::differences(shot.of(w.Frame1), g.MainColor, g.MainColorTo), QString());
// fails with "Frame1: top #f0f0f0, not #1e2234".
inline QString differences(const Look &shown, ColorValue top, ColorValue bottom, ColorValue ink = kAny)
{
    QString out;
    const auto check = [&](const char *place, const QColor &seen, ColorValue wanted) {
        if (wanted == kAny || near(seen, toQColor(wanted)))
            return;
        out += out.isEmpty() ? shown.place + QStringLiteral(": ") : QStringLiteral("; ");
        out += QStringLiteral("%1 %2, not %3").arg(QLatin1String(place), seen.name(), toQColor(wanted).name());
    };
    check("top", shown.top, top);
    check("bottom", shown.bottom, bottom);
    check("text", shown.ink, ink);
    return out;
}

} // namespace SchemeChange
