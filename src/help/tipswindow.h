// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"

#include <QVector>

class Prompts;
class QLabel;
class QPlainTextEdit;

// Short tips, one at a time: at start-up the getting-started tips in order, from the Help
// menu's "Quick Tips" the general ones at random. Not modal; closing only hides it.
class TQuikTips1 : public SmallDialog {
    Q_OBJECT
public:
    TQuikTips1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent = nullptr);

    void FormShow();
    void InitColors() override;
    void GetStartTips();
    void GetQuickTips();
    void SetStartTips();
    void SetQuickTips();
    void SetTips();
    void OKBtn1Click() override;

    // Entries 1.. hold the tips of the last file read (entry 0 stays empty).
    QVector<QString> Tips;
    int TipCount = 0;
    int TipIndex = 0;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    // The lines the tip text area shows.
    QStringList shownLines() const;

protected:
    void showEvent(QShowEvent *event) override;
    QString helpPage() const override { return QStringLiteral("vantori quick tips.htm"); }

private:
    bool quickMode() const;
    void readTips(const QString &file, int pointSize);

    TGlobals &m_globals;
    QString m_programFolder;
    QStringList m_lines;
};
