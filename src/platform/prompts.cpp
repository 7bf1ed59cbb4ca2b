// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompts.h"
#include "platform/plaintext.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

// Picks the dialog's parent: an open modal dialog first, so a question raised from inside another
// dialog stands over it, then the active window unless it is a popup menu, and otherwise m_parent,
// which may be null.
QWidget *QtPrompts::owner() const
{
    // The window the user is in owns the question, so it stands over that window.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && !active->inherits("QMenu"))
        return active;
    return m_parent;
}

// A window that stays on top (the start-up tips) would hide a question standing over
// another window, and the program would look hung: the question then stays on top too.
static void standAbove(QWidget *dialog)
{
    // Only visible top-level windows with the stay-on-top flag count; the first one found is
    // enough, and the flag is set before exec() shows the dialog.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
}

void QtPrompts::error(const QString &text, const QString &caption)
{
    // The text is left empty here and set through PlainText::setMessage, which fixes the plain
    // format before the text, so a message that looks like markup is shown as typed.
    QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner());
    standAbove(&box);
    PlainText::setMessage(box, text);
    box.exec();
}

bool QtPrompts::question(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption, QString(), QMessageBox::Yes | QMessageBox::No, owner());
    standAbove(&box);
    PlainText::setMessage(box, text);
    // No is the default, so pressing Enter without reading declines; any result other than Yes,
    // closing the box included, returns false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompts::SaveChoice QtPrompts::askSaveChanges(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Warning, caption, QString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner());
    standAbove(&box);
    PlainText::setMessage(box, text);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and every other way of closing fall to the default branch and give Cancel, so only
    // the Discard button returns Discard.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<QString> QtPrompts::chooseItem(const QString &text, const QStringList &items, const QString &caption)
{
    // An empty list returns nothing without showing a dialog, just as a cancel does.
    if (items.isEmpty())
        return std::nullopt;
    QDialog dialog(owner());
    standAbove(&dialog);
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    // A question of a sentence or two wraps in a dialog of a readable width rather than
    // stretching it across the screen, and shows as written.
    auto *label = new QLabel(&dialog);
    PlainText::setLabel(label, text);
    label->setWordWrap(true);
    // About 48 average characters wide, the wrapped label sets the dialog's width; SetFixedSize
    // below then sizes the dialog to its contents and keeps it from being resized.
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 48);
    auto *box = new QComboBox(&dialog);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setAccessibleName(caption);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addSpacing(label->fontMetrics().height() / 2);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The chosen text is returned, not its index, so duplicate items cannot be told apart.
    return box->currentText();
}

// Folder "/home/u" with "list.txt" gives "/home/u/list.txt"; an absolute name such as "/tmp/a.txt"
// is kept as it is; an empty name gives the folder alone.
static QString startPath(const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty())
        return folder;
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString QtPrompts::openFile(const QString &caption, const QString &folder, const QString &fileName,
                            const QString &filter)
{
    QFileDialog dialog(owner(), caption, startPath(folder, fileName), filter);
    standAbove(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that already exists; a given name is preselected below.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!fileName.isEmpty())
        dialog.selectFile(startPath(folder, fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString QtPrompts::saveFile(const QString &caption, const QString &folder, const QString &fileName,
                            const QString &filter, const QString &defaultSuffix)
{
    // The dialog opens in the folder itself and a given name is then filled in through selectFile;
    // QFileDialog appends defaultSuffix to a name typed without one.
    QFileDialog dialog(owner(), caption, folder, filter);
    standAbove(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty())
        dialog.selectFile(startPath(folder, fileName));
    // Cancel, or an accepted dialog with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial, const QString &caption)
{
    const QColor c = QColorDialog::getColor(initial, owner(), caption);
    // QColorDialog gives an invalid colour when the user cancels, which becomes nothing.
    if (!c.isValid())
        return std::nullopt;
    return c;
}
