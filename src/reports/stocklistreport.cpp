// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/stocklistreport.h"

#include "app/globals.h"
#include "platform/errorguard.h"
#include "reports/reportcanvas.h"
#include "reports/reports.h"
#include "reports/reportwindow.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// Only references to canvas, holdings and globals are kept, so those objects must outlive the
// window.
TPrntStck1::TPrntStck1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
                       QWidget *parent)
    : SmallDialog(prompts, parent), m_canvas(canvas), m_holdings(holdings), m_globals(globals)
{
    setObjectName(QStringLiteral("PrntStck1"));
    setWindowTitle(QStringLiteral("Print Stock List"));
    setModal(false);
    move(120, 300);
    setFixedSize(370, 146);

    addFrame();

    // The outcome label starts hidden. printAndShow shows it, with its own text, only after a
    // report was printed or saved.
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

    // addButtons makes OKBtn1, CancelBtn and HelpBtn. Their geometry is set right after, so it has
    // to follow this call.
    addButtons(Frame1, QStringLiteral("Print"), QStringLiteral("Print the Stock List Report"),
               QStringLiteral("Close the Print Stock List Window"),
               QStringLiteral("Help with Printing the Stock List"));
    OKBtn1->setGeometry(15, 80, 75, 25);
    CancelBtn->setGeometry(148, 80, 75, 25);
    HelpBtn->setGeometry(276, 80, 75, 25);
}

void TPrntStck1::showEvent(QShowEvent *event)
{
    // FormShow runs on every show, before the base handler, so colours changed in the globals
    // since the last opening are applied again.
    FormShow();
    QDialog::showEvent(event);
}

void TPrntStck1::FormShow()
{
    setFixedSize(370, 146);
    InitColors();
}

void TPrntStck1::InitColors()
{
    const TGlobals &g = m_globals;
    paintFrame(g.MainColor, g.MainColorTo);
    // The label rule selects by the object name "Label1" set in the constructor. Renaming that
    // object drops its text colour.
    setStyleSheet(ReportWindow::buttonStyle(g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor, g.BoldText)
                  + QStringLiteral("QLabel#Label1 { color: %1; }").arg(ReportWindow::css(g.MainTextColor)));
}

void TPrntStck1::OKBtn1Click()
{
    // printAndShow hides the label, runs PrintReport under the busy pointer, and turns any thrown
    // error into a message through guarded().
    ReportWindow::printAndShow(m_prompts, Label1, m_canvas, [this] { return PrintReport(); });
}

bool TPrntStck1::PrintReport()
{
    // The time is taken at the click, and the base currency comes from the globals, which decides
    // the converted title and the left-out line.
    return Reports::printStockList(m_canvas, m_holdings, QDateTime::currentDateTime(), m_globals.BaseCurrency);
}
