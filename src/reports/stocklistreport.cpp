// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/stocklistreport.h"

#include "app/globals.h"
#include "platform/errorguard.h"
#include "reports/reportcanvas.h"
#include "reports/reports.h"
#include "reports/reportwindow.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TPrntStck1::TPrntStck1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
                       QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_canvas(canvas), m_holdings(holdings), m_globals(globals)
{
    setObjectName(QStringLiteral("PrntStck1"));
    setWindowTitle(QStringLiteral("Print Stock List"));
    setModal(false);
    move(120, 300);
    setFixedSize(370, 146);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, 370, 146);

    Label1 = new QLabel(QStringLiteral("Report Printed"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(Label1->text());
    QFont big(QStringLiteral("Tahoma"));
    big.setPointSize(16);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(10, 8, 350, 64);
    Label1->setVisible(false);

    const auto button = [this](const char *name, const char *caption, const char *hint, int left) {
        auto *b = new QPushButton(QString::fromLatin1(caption), Frame1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(b->text());
        b->setToolTip(QString::fromLatin1(hint));
        b->setGeometry(left, 80, 75, 25);
        b->setAutoDefault(false);
        return b;
    };
    OKBtn1 = button("OKBtn1", "Print", "Print the Stock List Report", 15);
    CancelBtn = button("CancelBtn", "Cancel", "Close the Print Stock List Window", 148);
    HelpBtn = button("HelpBtn", "Help", "Help with Printing the Stock List", 276);
    // Help comes with the help viewer.

    connect(OKBtn1, &QPushButton::clicked, this, [this] { OKBtn1Click(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TPrntStck1::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPrntStck1::FormShow()
{
    setFixedSize(370, 146);
    const TGlobals &g = m_globals;
    setStyleSheet(ReportWindow::panelStyle(Frame1->objectName(), g.MainColor, g.MainColorTo)
                  + ReportWindow::buttonStyle(g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor, g.BoldText)
                  + QStringLiteral("QLabel#Label1 { color: %1; }").arg(ReportWindow::css(g.MainTextColor)));
}

void TPrntStck1::OKBtn1Click()
{
    Label1->setVisible(false);
    guarded(m_prompts, [this] {
        bool printed = false;
        {
            ReportWindow::BusyCursor busy;
            printed = PrintReport();
        }
        if (printed)
            ReportWindow::showOutcome(Label1, m_canvas.savedFile());
    });
}

bool TPrntStck1::PrintReport()
{
    return Reports::printStockList(m_canvas, m_holdings);
}

void TPrntStck1::CancelBtnClick()
{
    hide();
}

void TPrntStck1::HelpBtnClick()
{
    emit helpRequested(QStringLiteral("using_vantori.htm"));
}
