// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QDialog>
#include <QVector>

class Prompts;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Short tips, one at a time: at start-up the getting-started tips in order, from the Help
// menu's "Quick Tips" the general ones at random. Not modal; closing only hides it.
class TQuikTips1 : public QDialog {
    Q_OBJECT
public:
    TQuikTips1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent = nullptr);

    void FormShow();
    void InitColors();
    void GetStartTips();
    void GetQuickTips();
    void SetStartTips();
    void SetQuickTips();
    void SetTips();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    // Entries 1.. hold the tips of the last file read (entry 0 stays empty).
    QVector<QString> Tips;
    int TipCount = 0;
    int TipIndex = 0;

    QFrame *Frame1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The lines the tip text area shows.
    QStringList shownLines() const;

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool quickMode() const;
    void readTips(const QString &file, int pointSize);

    Prompts &m_prompts;
    TGlobals &m_globals;
    QString m_programFolder;
    QStringList m_lines;
};
