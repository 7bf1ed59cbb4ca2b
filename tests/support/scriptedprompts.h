// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/soundplayer.h"

#include <QList>
#include <functional>
#include <QQueue>
#include <QStringList>
#include <QUrl>

// Answers the program's questions and dialogs from a queue and records every message,
// so window tests never open a real dialog.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        QString kind; // "error", "question", "save changes" or "choice"
        QString text;
        QString caption;
    };

    // Queued answers. An unexpected dialog fails the test through `unexpected`.
    QQueue<bool> questionAnswers;
    QQueue<QString> openAnswers; // an empty string cancels
    QQueue<QString> saveAnswers; // an empty string cancels
    QQueue<QColor> colorAnswers; // an invalid colour cancels
    QQueue<SaveChoice> saveChangesAnswers;
    QQueue<QString> itemAnswers;   // an empty string cancels; otherwise it must be one of the items
    QList<QStringList> itemOffers; // the items each choice offered, in the order offered
    QList<QColor> colorStarts;     // the colour each colour dialog opened on

    QList<Message> messages;
    QStringList unexpected;
    // Runs while an error message is up, as the events a real message box lets through.
    std::function<void()> whileErrorShown;
    // Runs while a choice among items is up, before it is answered.
    std::function<void()> whileChoiceShown;
    struct FileDialog {
        QString caption, folder, fileName, filter;
    };
    QList<FileDialog> fileDialogs;

    void error(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    QString openFile(const QString &caption, const QString &folder, const QString &fileName,
                     const QString &filter) override;
    QString saveFile(const QString &caption, const QString &folder, const QString &fileName, const QString &filter,
                     const QString &defaultSuffix) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QString &caption) override;
    SaveChoice askSaveChanges(const QString &text, const QString &caption) override;
    std::optional<QString> chooseItem(const QString &text, const QStringList &items, const QString &caption) override;

    QStringList errorTexts() const;
    QStringList textsOf(const QString &kind) const;
};

class RecordingShell : public Shell {
public:
    QList<QUrl> opened;
    int calculatorStarts = 0;
    bool calculatorAvailable = true;
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    bool startCalculator() override
    {
        ++calculatorStarts;
        return calculatorAvailable;
    }
};

class RecordingSound : public SoundPlayer {
public:
    QStringList played;
    // Paths that fail as the real player would report an unplayable file.
    QStringList broken;
    void play(const QString &path) override
    {
        played << path;
        if (broken.contains(path))
            reportError(path, QStringLiteral("The sound file \"%1\" cannot be played.").arg(path));
    }
};
