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

void applyPanelColors(QWidget *window, QWidget *panel, const TGlobals &g)
{
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }")
            .arg(panel->objectName(), toQColor(g.MainColor).name(), toQColor(g.MainColorTo).name()));
    QPalette pal = window->palette();
    pal.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    window->setPalette(pal);
    QFont f = window->font();
    f.setBold(false);
    window->setFont(f);
}

} // namespace ChartLook
