// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/tipswindow.h"

#include "help/helplook.h"
#include "help/tipfile.h"
#include "platform/errorguard.h"
#include "platform/qtcolors.h"
#include "platform/stylesheet.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShowEvent>

namespace {
constexpr int kWidth = 373, kHeight = 327;
}

// Tips starts as the empty table of kTableSize + 1 entries, so SetTips can index it before any
// file is read.
TQuikTips1::TQuikTips1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent)
    : SmallDialog(prompts, parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Tips(TipFile::emptyTable()), m_globals(globals), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("QuikTips1"));
    setWindowTitle(QStringLiteral("Getting Started with Vantori"));
    setModal(false);
    setFixedSize(kWidth, kHeight);

    addFrame();

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Tips"));
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/tips.svg")).pixmap(32, 32));
    Image1->setGeometry(14, 10, 32, 32);

    Label1 = new QLabel(QStringLiteral("Getting Started with. . ."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(58, 10, 300, 32);
    QFont heading = Label1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    Label1->setFont(heading);

    Memo1 = new QPlainTextEdit(Frame1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Tip"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box is 14 pixels in from each side of the fixed width.
    Memo1->setGeometry(14, 50, kWidth - 28, 224);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    Memo1->setFont(arial);

    addButtons(Frame1, QStringLiteral("Next"), QStringLiteral("Go to the Next Tip"), QStringLiteral("Close the Tips"),
               QStringLiteral("Help with Quick Tips"));
    // The three buttons sit at x 60, 149 and 238, each 75 wide with 14 pixels between them.
    int x = 60;
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setGeometry(x, 288, 75, 25);
        x += 89;
    }
    OKBtn1->setDefault(true);
}

void TQuikTips1::showEvent(QShowEvent *event)
{
    // Only shows that the program itself asks for rerun FormShow. A show from the window system,
    // such as restoring from minimised, keeps the tip on screen. A show by the program rereads the
    // file and, in start mode, begins again at the first tip.
    if (!event->spontaneous())
        guarded(m_prompts, [this] { FormShow(); });
    QDialog::showEvent(event);
}

bool TQuikTips1::quickMode() const
{
    // Any TipsMode other than 'X' means the getting-started tips.
    return m_globals.TipsMode == QLatin1Char('X');
}

void TQuikTips1::FormShow()
{
    setFixedSize(kWidth, kHeight);
    InitColors();
    if (!quickMode()) {
        SetStartTips();
    } else {
        GetQuickTips();
        SetQuickTips();
    }
    OKBtn1->setFocus();
}

void TQuikTips1::InitColors()
{
    const TGlobals &g = m_globals;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(g.TipsColor));
    pal.setColor(QPalette::WindowText, toQColor(g.TipsTextColor));
    setPalette(pal);
    paintFrame(g.TipsColor, g.TipsColorTo);

    QPalette label = Label1->palette();
    label.setColor(QPalette::WindowText, toQColor(g.TipsTextColor));
    Label1->setPalette(label);

    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, toQColor(g.TreeColor));
    memo.setColor(QPalette::Text, toQColor(g.TreeTextColor));
    Memo1->setPalette(memo);
    // Under the frame's style sheet the box would keep the style's white: the sheet names it.
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit#Memo1 { background: %1; color: %2; }")
                             .arg(StyleSheet::css(g.TreeColor), StyleSheet::css(g.TreeTextColor)));

    // The mirror colors repeat the face colors, so both halves use the same two colors. The border
    // takes the button's text color.
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        HelpLook::paintButton(
            b, {g.ButtonColor, g.ButtonColorTo, g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor, g.ButtonTextColor});
    for (QWidget *w : {static_cast<QWidget *>(Memo1), static_cast<QWidget *>(Label1), static_cast<QWidget *>(OKBtn1),
                       static_cast<QWidget *>(CancelBtn), static_cast<QWidget *>(HelpBtn)})
        HelpLook::setBold(w, g.BoldText);
}

void TQuikTips1::readTips(const QString &file, int pointSize)
{
    TipCount = 0;
    // An unreadable file leaves TipCount at 0. The start tips are shown at 9 points and the quick
    // tips at 12.
    TipCount = TipFile::load(m_programFolder + QLatin1Char('/') + file, Tips);
    QFont f = Memo1->font();
    f.setPointSize(pointSize);
    Memo1->setFont(f);
}

void TQuikTips1::GetStartTips()
{
    readTips(QStringLiteral("StartTip.Txt"), 9);
}

void TQuikTips1::GetQuickTips()
{
    readTips(QStringLiteral("TipHelp.Txt"), 12);
}

void TQuikTips1::SetStartTips()
{
    GetStartTips();
    // Starts at entry 1, the file's first tip, because entry 0 is never filled.
    TipIndex = 1;
    Label1->clear();
    SetTips();
}

void TQuikTips1::SetQuickTips()
{
    // With nothing loaded the empty entry 0 is shown: an empty page.
    TipIndex = TipCount > 0 ? QRandomGenerator::global()->bounded(1, TipCount + 1) : 0;
    SetTips();
}

void TQuikTips1::SetTips()
{
    // Past the end of the table the tips start over.
    if (TipIndex >= Tips.size() || TipIndex < 0)
        TipIndex = 1;
    m_lines = TipFile::layout(Tips[TipIndex], quickMode());
    Memo1->setPlainText(m_lines.join(QLatin1Char('\n')));
    // The index is left on the next entry, so each Next in start mode shows the following tip:
    // showing 1 leaves 2.
    ++TipIndex;
}

QStringList TQuikTips1::shownLines() const
{
    return m_lines;
}

void TQuikTips1::OKBtn1Click()
{
    // In quick mode each click draws again at random, so the same tip can come up twice in a row.
    if (quickMode())
        SetQuickTips();
    else
        SetTips();
}
