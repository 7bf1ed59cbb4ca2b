// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both report windows share: the busy pointer around a job, the line that says where
// the report went, and OK running the one through the other.
#include "platform/colorvalue.h"
#include "platform/errorguard.h"
#include "platform/plaintext.h"
#include "platform/qtcolors.h"
#include "platform/stylesheet.h"
#include "reports/reportcanvas.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QString>

namespace ReportWindow {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// "Report Printed" only when a printer took the job; a PDF names its file.
inline void showOutcome(QLabel *label, const QString &savedFile)
{
    if (savedFile.isEmpty()) {
        label->setText(QStringLiteral("Report Printed"));
        label->setToolTip(QString());
    } else {
        PlainText::setLabel(label, QStringLiteral("Report saved as %1").arg(QFileInfo(savedFile).fileName()));
        label->setToolTip(PlainText::toolTip(savedFile));
    }
    label->setAccessibleName(label->text());
    label->setVisible(true);
}

// OK: the outcome line goes while `print` runs under the busy pointer, and comes back saying
// where the report went when it printed; an error becomes a message.
template <typename Print>
void printAndShow(Prompts &prompts, QLabel *outcome, const ReportCanvas &canvas, Print &&print)
{
    outcome->setVisible(false);
    guarded(prompts, [&] {
        bool printed = false;
        {
            BusyCursor busy;
            printed = print();
        }
        if (printed)
            showOutcome(outcome, canvas.savedFile());
    });
}

using StyleSheet::css;

// A glow button: the face fades one way, its lower half (the mirror) back again.
inline QString buttonStyle(ColorValue color, ColorValue colorTo, ColorValue textColor, bool bold)
{
    return QStringLiteral("QPushButton { background: %1; color: %3; font-weight: %4; border: 1px solid %2;"
                          " border-radius: 3px; padding: 2px; }"
                          "QPushButton:hover { border: 1px solid %3; }"
                          "QPushButton:pressed { background: %2; }"
                          "QPushButton:disabled { color: palette(mid); }")
        .arg(StyleSheet::mirrorGradient(css(color), css(colorTo), css(colorTo), css(color)), css(colorTo),
             css(textColor), bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

} // namespace ReportWindow
