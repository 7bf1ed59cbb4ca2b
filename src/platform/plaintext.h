// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QLabel;
class QMessageBox;

// Texts from a file, a server or the user are shown as typed: Qt would read a text that
// looks like markup as rich text, and an <img> in it would load whatever file it names.
namespace PlainText {

// A tooltip that shows `text` literally (Qt decides per tooltip whether it is rich text).
QString toolTip(const QString &text);

// The label shows `text` literally, and so does its tooltip when `withToolTip`.
void setLabel(QLabel *label, const QString &text, bool withToolTip = false);

// The message box shows its text literally.
void setMessage(QMessageBox &box, const QString &text);

} // namespace PlainText
