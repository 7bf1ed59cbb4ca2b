// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plaintext.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace PlainText {

QString toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped inside a rich text that keeps the line breaks and spaces as they were.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setLabel(QLabel *label, const QString &text, bool withToolTip)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (withToolTip)
        label->setToolTip(toolTip(text));
}

void setMessage(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

} // namespace PlainText
