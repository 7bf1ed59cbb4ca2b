// SPDX-License-Identifier: GPL-3.0-or-later
#include "scriptedprompts.h"

// Adds the message before whileErrorShown runs, so the hook already sees it in messages. An error
// takes no queued answer and never adds to unexpected.
void ScriptedPrompts::error(const QString &text, const QString &caption)
{
    messages << Message{QStringLiteral("error"), text, caption};
    if (whileErrorShown)
        whileErrorShown();
}

bool ScriptedPrompts::question(const QString &text, const QString &caption)
{
    messages << Message{QStringLiteral("question"), text, caption};
    // With no answer queued, the question is noted in unexpected and answered false, so a test
    // that did not script it fails instead of going on silently.
    if (questionAnswers.isEmpty()) {
        unexpected << QStringLiteral("question: ") + text;
        return false;
    }
    return questionAnswers.dequeue();
}

QString ScriptedPrompts::openFile(const QString &caption, const QString &folder, const QString &fileName,
                                  const QString &filter)
{
    // The dialog goes into fileDialogs before any answer is taken, so fileDialogs also holds
    // dialogs that had no answer. Open and save dialogs share that one list.
    fileDialogs << FileDialog{caption, folder, fileName, filter};
    if (openAnswers.isEmpty()) {
        unexpected << QStringLiteral("open dialog: ") + caption;
        return QString();
    }
    return openAnswers.dequeue();
}

QString ScriptedPrompts::saveFile(const QString &caption, const QString &folder, const QString &fileName,
                                  const QString &filter, const QString &)
{
    // The default suffix is taken but not recorded, so tests cannot check it.
    fileDialogs << FileDialog{caption, folder, fileName, filter};
    if (saveAnswers.isEmpty()) {
        unexpected << QStringLiteral("save dialog: ") + caption;
        return QString();
    }
    return saveAnswers.dequeue();
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor &initial, const QString &caption)
{
    // The starting colour is kept even when no answer is queued.
    colorStarts << initial;
    if (colorAnswers.isEmpty()) {
        unexpected << QStringLiteral("colour dialog: ") + caption;
        return std::nullopt;
    }
    const QColor c = colorAnswers.dequeue();
    // An invalid queued colour is a cancel: it gives nullopt just as an empty queue does, but adds
    // nothing to unexpected.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

Prompts::SaveChoice ScriptedPrompts::askSaveChanges(const QString &text, const QString &caption)
{
    messages << Message{QStringLiteral("save changes"), text, caption};
    if (saveChangesAnswers.isEmpty()) {
        unexpected << QStringLiteral("save changes: ") + text;
        // No answer queued counts as Cancel, so the change is neither saved nor discarded.
        return SaveChoice::Cancel;
    }
    return saveChangesAnswers.dequeue();
}

std::optional<QString> ScriptedPrompts::chooseItem(const QString &text, const QStringList &items,
                                                   const QString &caption)
{
    messages << Message{QStringLiteral("choice"), text, caption};
    itemOffers << items;
    // The hook runs after the offer is recorded and before any answer is dequeued, so it sees
    // itemOffers with this choice's items last.
    if (whileChoiceShown)
        whileChoiceShown();
    if (itemAnswers.isEmpty()) {
        unexpected << QStringLiteral("choice: ") + text;
        return std::nullopt;
    }
    const QString answer = itemAnswers.dequeue();
    if (answer.isEmpty())
        return std::nullopt;
    // An answer that is not among the offered items gives nullopt, like a cancel, and is reported
    // in unexpected. A wrong script therefore fails the test instead of feeding the program an
    // item it never offered.
    if (!items.contains(answer)) {
        unexpected << QStringLiteral("choice answered with '%1', which it did not offer: %2").arg(answer, text);
        return std::nullopt;
    }
    return answer;
}

QStringList ScriptedPrompts::textsOf(const QString &kind) const
{
    QStringList out;
    for (const Message &m : messages)
        if (m.kind == kind)
            out << m.text;
    return out;
}

// Gives the same list as textsOf("error").
QStringList ScriptedPrompts::errorTexts() const
{
    QStringList out;
    for (const Message &m : messages)
        if (m.kind == QLatin1String("error"))
            out << m.text;
    return out;
}
