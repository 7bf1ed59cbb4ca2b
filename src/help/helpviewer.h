// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QStringList>
#include <QWidget>

class HelpDesk;
class Prompts;
class QComboBox;
class QFrame;
class QListWidget;
class QTextBrowser;
class QToolButton;

// The help viewer: the pages in a browser, a small floating tool bar (back, forward, home,
// find) and an index panel that can be dragged anywhere over the page.
class TMDIChild9 : public QWidget {
    Q_OBJECT
public:
    // Shows itself on `globals.HelpPage` as soon as it is made.
    TMDIChild9(Prompts &prompts, HelpDesk &desk, TGlobals &globals, QWidget *parent = nullptr);

    // Another page was asked for while the viewer is open: it comes to the front and,
    // once active, goes there.
    void pageRequested();

    void NewPage();
    void FormActivate();
    void FormResize();
    void TBackBtnClick();
    void TfrwdBtnClick();
    void THomeBtnClick();
    void TFindBtnClick();
    void CMBINDEXChange(const QString &text);
    void CMBINDEXKeyDown(int key);
    void ListBox1DblClick();
    void InitColors();

    QTextBrowser *WebBrowser1 = nullptr;
    QFrame *ToolBar1 = nullptr;
    QToolButton *TBackBtn = nullptr;
    QToolButton *TfrwdBtn = nullptr;
    QToolButton *THomeBtn = nullptr;
    QToolButton *TFindBtn = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *CMBINDEX = nullptr;
    QListWidget *ListBox1 = nullptr;

    bool IndexShown = false;
    QStringList IndexPages;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // Shrinks and moves the viewer so it lies whole on the available screen.
    void fitScreen();
    QRect m_fitted; // the place fitScreen gave the viewer, if it had to
    void buildToolBar();
    void buildIndexPanel();
    void loadFindImage(const QString &file);

    Prompts &m_prompts;
    HelpDesk &m_desk;
    TGlobals &m_globals;
    bool m_requestPending = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
