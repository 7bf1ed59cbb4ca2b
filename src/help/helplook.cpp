#include "help/helplook.h"

#include "platform/qtcolors.h"

#include <QPushButton>
#include <QWidget>

namespace HelpLook {

namespace {
QString css(ColorValue v)
{
    return toQColor(v).name();
}
} // namespace

void paintPanel(QWidget *panel, ColorValue from, ColorValue to)
{
    panel->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, "
                                        "stop:1 %3); }")
                             .arg(panel->objectName(), css(from), css(to)));
}

void paintButton(QPushButton *button, const ButtonColors &c)
{
    const QString face = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, "
                                        "stop:0.501 %3, stop:1 %4)");
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 2px 6px; }"
                       "QPushButton:hover { border: 2px solid %3; }"
                       "QPushButton:focus { border: 2px solid %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(face.arg(css(c.face), css(c.faceTo), css(c.mirror), css(c.mirrorTo)), css(c.text), css(c.border),
                 face.arg(css(c.mirrorTo), css(c.mirror), css(c.faceTo), css(c.face))));
}

void setBold(QWidget *widget, bool bold)
{
    QFont f = widget->font();
    f.setBold(bold);
    widget->setFont(f);
}

} // namespace HelpLook
