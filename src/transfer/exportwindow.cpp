// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/exportwindow.h"

#include "app/globals.h"
#include "platform/stylesheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the separator and decimal-mark choices. The chosen options go to `exportAs`, which does
// the writing.
TExportCsv1::TExportCsv1(Prompts &prompts, const TGlobals &globals,
                         std::function<bool(const CsvExport::Options &)> exportAs, QWidget *parent)
    : SmallDialog(prompts, parent), m_globals(globals), m_exportAs(std::move(exportAs))
{
    setObjectName(QStringLiteral("ExportCsv1"));
    setWindowTitle(QStringLiteral("Export to a CSV File"));
    setModal(false);
    addFrame();
    auto *layout = new QVBoxLayout(Frame1);
    auto *form = new QFormLayout;
    SeparatorBox = new QComboBox(Frame1);
    SeparatorBox->setObjectName(QStringLiteral("SeparatorBox"));
    SeparatorBox->setAccessibleName(QStringLiteral("Separator"));
    // Each item keeps its character code as data, which options() turns back into a QChar.
    SeparatorBox->addItem(QStringLiteral("Comma ( , )"), int(','));
    SeparatorBox->addItem(QStringLiteral("Semicolon ( ; )"), int(';'));
    // Its item order must match SeparatorBox's. The handler below picks decimal index 1 for
    // separator index 1 and index 0 for any other. The user can still change the decimal mark
    // afterwards, because nothing ties the two boxes back together.
    DecimalBox = new QComboBox(Frame1);
    DecimalBox->setObjectName(QStringLiteral("DecimalBox"));
    DecimalBox->setAccessibleName(QStringLiteral("Decimal mark"));
    DecimalBox->addItem(QStringLiteral("Point: 1,234.56"), int('.'));
    DecimalBox->addItem(QStringLiteral("Comma: 1.234,56"), int(','));
    // A spreadsheet that takes a comma before the decimals takes semicolons between fields.
    connect(SeparatorBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { DecimalBox->setCurrentIndex(index == 1 ? 1 : 0); });
    form->addRow(QStringLiteral("&Between fields:"), SeparatorBox);
    form->addRow(QStringLiteral("&Decimal mark:"), DecimalBox);
    layout->addLayout(form);
    NoteLabel = new QLabel(QStringLiteral("The holdings of the shown list, then its purchases and sales. "
                                          "UTF-8, dates as 2025-03-04."),
                           Frame1);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    layout->addWidget(NoteLabel);
    layout->addStretch(1);

    addButtons(Frame1, QStringLiteral("Export..."), QStringLiteral("Choose the file and write it"),
               QStringLiteral("Close without exporting"), QStringLiteral("Help with exporting"));
    OKBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The leading stretch pushes the three buttons to the right edge, all at the same minimum
    // width.
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(400, 170);
    // Runs last so the style sheet covers every widget built above.
    InitColors();
}

CsvExport::Options TExportCsv1::options() const
{
    CsvExport::Options o;
    o.separator = QChar(SeparatorBox->currentData().toInt());
    o.decimalMark = QChar(DecimalBox->currentData().toInt());
    return o;
}

void TExportCsv1::OKBtn1Click()
{
    // The window hides only when `exportAs` reports success. On false it stays open with the
    // user's choices kept.
    if (m_exportAs(options()))
        hide();
}

void TExportCsv1::InitColors()
{
    const TGlobals &g = m_globals;
    using StyleSheet::css;
    paintFrame(g.MainColor, g.MainColorTo);
    // Fills %1 to %5 in order: label text colour, button gradient, border and pressed colour,
    // button text colour, and weight.
    setStyleSheet(QStringLiteral("QFrame#Frame1 QLabel { color: %1; }"
                                 "QPushButton { background: %2; color: %4; font-weight: %5; border: 1px solid %3;"
                                 " border-radius: 3px; padding: 3px 8px; }"
                                 "QPushButton:hover { border: 1px solid %4; }"
                                 "QPushButton:pressed { background: %3; }")
                      .arg(css(g.MainTextColor),
                           StyleSheet::mirrorGradient(css(g.ButtonColor), css(g.ButtonColorTo), css(g.ButtonColorTo),
                                                      css(g.ButtonColor)),
                           css(g.ButtonColorTo), css(g.ButtonTextColor),
                           g.BoldText ? QStringLiteral("bold") : QStringLiteral("normal")));
}
