// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/importwindow.h"

#include "app/globals.h"
#include "platform/apperror.h"
#include "platform/errorguard.h"
#include "platform/stylesheet.h"
#include "transfer/csvvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using CsvImport::Role;

namespace {

// Background of unreadable rows; refresh() pairs it with black text.
const QColor kBadRow(255, 224, 224);

// Text shown in the drop-down, and the character stored as the item's data.
struct Choice {
    const char *text;
    char value;
};
const Choice kSeparators[] = {{"Comma ( , )", ','}, {"Semicolon ( ; )", ';'}, {"Tab", '\t'}, {"Bar ( | )", '|'}};
const Choice kQuotes[] = {{"Double ( \" )", '"'}, {"Single ( ' )", '\''}};
const Choice kMarks[] = {{"Point: 1,234.56", '.'}, {"Comma: 1.234,56", ','}};

// The object name is the label without spaces plus "Box": "Saved mapping" becomes
// "SavedmappingBox".
QComboBox *comboBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString(name).remove(QLatin1Char(' ')) + QStringLiteral("Box"));
    box->setAccessibleName(name);
    return box;
}

// Each character is stored as an int, for example ';' as 59, so that choose() can find it by an
// int.
template <size_t N>
void fill(QComboBox *box, const Choice (&choices)[N])
{
    for (const Choice &c : choices)
        box->addItem(QString::fromLatin1(c.text), QVariant(int(c.value)));
}

// Signals are blocked so that showing the session's own values does not call back into the
// session; a separator set that way would reset the mapping. A value that is not listed shows the
// first item.
void choose(QComboBox *box, const QVariant &value)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

} // namespace

// The session uses the default locale, since only the settings folder is passed on; the window is
// not modal.
TImportCsv1::TImportCsv1(Prompts &prompts, const QString &settingsFolder, const TGlobals &globals,
                         std::function<bool(const ImportSession &)> import, QWidget *parent)
    : SmallDialog(prompts, parent), m_session(settingsFolder), m_globals(globals), m_import(std::move(import))
{
    setObjectName(QStringLiteral("ImportCsv1"));
    setWindowTitle(QStringLiteral("Import from a CSV File"));
    setModal(false);
    addFrame();
    auto *layout = new QVBoxLayout(Frame1);

    FileLabel = new QLabel(Frame1);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setAccessibleName(QStringLiteral("File"));
    FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FileLabel);

    auto *mappingRow = new QHBoxLayout;
    SavedBox = comboBox(QStringLiteral("Saved mapping"), Frame1);
    SavedBox->setToolTip(QStringLiteral("Read the file as a mapping saved before says"));
    SavedBox->setMinimumContentsLength(16);
    NameEdit = new QLineEdit(Frame1);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setAccessibleName(QStringLiteral("Mapping name"));
    NameEdit->setPlaceholderText(QStringLiteral("A name, such as your broker's"));
    SaveBtn = new QPushButton(QStringLiteral("Save Mapping"), Frame1);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setAccessibleName(SaveBtn->text());
    SaveBtn->setToolTip(QStringLiteral("Keep how this file is read under the name, for the next file of its kind"));
    SaveBtn->setAutoDefault(false);
    auto *savedLabel = new QLabel(QStringLiteral("&Saved mapping:"), Frame1);
    savedLabel->setBuddy(SavedBox);
    mappingRow->addWidget(savedLabel);
    mappingRow->addWidget(SavedBox);
    mappingRow->addSpacing(16);
    auto *nameLabel = new QLabel(QStringLiteral("Save &as:"), Frame1);
    nameLabel->setBuddy(NameEdit);
    mappingRow->addWidget(nameLabel);
    mappingRow->addWidget(NameEdit, 1);
    mappingRow->addWidget(SaveBtn);
    layout->addLayout(mappingRow);
    PickedLabel = new QLabel(Frame1);
    PickedLabel->setObjectName(QStringLiteral("PickedLabel"));
    PickedLabel->setAccessibleName(QStringLiteral("Mapping picked"));
    PickedLabel->setVisible(false);
    layout->addWidget(PickedLabel);

    auto *formatRow = new QGridLayout;
    SeparatorBox = comboBox(QStringLiteral("Separator"), Frame1);
    fill(SeparatorBox, kSeparators);
    QuoteBox = comboBox(QStringLiteral("Quote character"), Frame1);
    fill(QuoteBox, kQuotes);
    DecimalBox = comboBox(QStringLiteral("Decimal mark"), Frame1);
    fill(DecimalBox, kMarks);
    DateBox = comboBox(QStringLiteral("Date format"), Frame1);
    for (const QString &f : CsvValues::dateFormats())
        DateBox->addItem(f, f);
    ContentsBox = comboBox(QStringLiteral("The file holds"), Frame1);
    ContentsBox->setToolTip(QStringLiteral("Detected from the columns: a date or a type makes transactions. Holdings "
                                           "read no date or type."));
    ContentsBox->addItem(QStringLiteral("Holdings and transactions"), int(ImportSession::Contents::Both));
    ContentsBox->addItem(QStringLiteral("Holdings"), int(ImportSession::Contents::Holdings));
    ContentsBox->addItem(QStringLiteral("Transactions"), int(ImportSession::Contents::Transactions));
    // Each label sits in row 0 above its box in row 1, one grid column each; the stretch after the
    // last column keeps them to the left.
    const std::pair<const char *, QComboBox *> boxes[] = {{"Se&parator:", SeparatorBox},
                                                          {"&Quote:", QuoteBox},
                                                          {"&Decimal mark:", DecimalBox},
                                                          {"Da&tes:", DateBox},
                                                          {"The file &holds:", ContentsBox}};
    int col = 0;
    for (const auto &[text, box] : boxes) {
        auto *label = new QLabel(QString::fromLatin1(text), Frame1);
        label->setBuddy(box);
        formatRow->addWidget(label, 0, col);
        formatRow->addWidget(box, 1, col);
        ++col;
    }
    formatRow->setColumnStretch(col, 1);
    layout->addLayout(formatRow);

    auto *tableLabel = new QLabel(
        QStringLiteral("Above each column, choose what it holds. Rows marked in red will not read and are skipped."),
        Frame1);
    tableLabel->setWordWrap(true);
    layout->addWidget(tableLabel);
    Table = new QTableWidget(Frame1);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(QStringLiteral("Rows of the file"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setWordWrap(false);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 8);
    layout->addWidget(Table, 1);

    SummaryLabel = new QLabel(Frame1);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setAccessibleName(QStringLiteral("What the import does"));
    SummaryLabel->setWordWrap(true);
    SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(SummaryLabel);

    UpdateBox = new QCheckBox(
        QStringLiteral("&Work out each holding's quantity and average cost anew from its purchases and sales"), Frame1);
    UpdateBox->setObjectName(QStringLiteral("UpdateBox"));
    UpdateBox->setAccessibleName(QStringLiteral("Update holdings"));
    layout->addWidget(UpdateBox);

    addButtons(Frame1, QStringLiteral("Import"), QStringLiteral("Put the rows that read into the stock list"),
               QStringLiteral("Close without importing"), QStringLiteral("Help with importing"));
    OKBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Wraps a change so that each box's signal runs it and then refresh(), both inside
    // guarded(m_prompts, …). The index the signal sends is ignored, because refresh() reads
    // everything back from the session.
    const auto on = [this](auto &&change) {
        return [this, change](int) {
            guarded(m_prompts, [&] {
                change();
                refresh();
            });
        };
    };
    // Through setSeparator() this also drops the column mapping, and refresh() rebuilds the table
    // for the new columns.
    connect(SeparatorBox, &QComboBox::currentIndexChanged, this,
            on([this] { m_session.setSeparator(char(SeparatorBox->currentData().toInt())); }));
    connect(QuoteBox, &QComboBox::currentIndexChanged, this,
            on([this] { m_session.setQuote(char(QuoteBox->currentData().toInt())); }));
    connect(DecimalBox, &QComboBox::currentIndexChanged, this,
            on([this] { m_session.setDecimalMark(QChar(DecimalBox->currentData().toInt())); }));
    connect(DateBox, &QComboBox::currentIndexChanged, this,
            on([this] { m_session.setDateFormat(DateBox->currentData().toString()); }));
    connect(ContentsBox, &QComboBox::currentIndexChanged, this,
            on([this] { m_session.setContents(ImportSession::Contents(ContentsBox->currentData().toInt())); }));
    // Index 0 is "(as detected)", added first by fillSaved(), so picking it forgets the user's
    // choices. Picking a name puts it into NameEdit, so Save overwrites that mapping unless the
    // name is changed.
    connect(SavedBox, &QComboBox::currentIndexChanged, this, on([this] {
                if (SavedBox->currentIndex() <= 0) {
                    m_session.detectAgain();
                    return;
                }
                QString error;
                if (!m_session.useSaved(SavedBox->currentText(), &error))
                    throw AppError(error);
                NameEdit->setText(SavedBox->currentText());
            }));
    // Not routed through on(): the flag is used only by apply(), so the preview has nothing to
    // re-read.
    connect(UpdateBox, &QCheckBox::toggled, this, [this](bool on) { m_session.setUpdateHoldings(on); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { SaveBtnClick(); }); });
    connect(NameEdit, &QLineEdit::returnPressed, this, [this] { guarded(m_prompts, [this] { SaveBtnClick(); }); });

    resize(900, 560);
    setMinimumSize(640, 400);
    InitColors();
}

// False when the file cannot be opened, or when not even the raw rows read; the summary then holds
// the preview's error. The saved box is filled after open(), so a mapping picked by headings is
// already selected.
bool TImportCsv1::showFile(const QString &path)
{
    QString error;
    if (!m_session.open(path, &error)) {
        m_prompts.error(error);
        return false;
    }
    if (!m_session.readable()) {
        m_prompts.error(
            QStringLiteral("\"%1\" cannot be imported. %2").arg(QDir::toNativeSeparators(path), m_session.summary()));
        return false;
    }
    FileLabel->setText(QStringLiteral("File: ") + QDir::toNativeSeparators(path));
    NameEdit->clear();
    fillSaved();
    refresh();
    return true;
}

// Role drop-downs live in table row 0, one column right of their file column, because column 0 is
// "Reads as"; null when no drop-down is there.
QComboBox *TImportCsv1::roleBox(int column) const
{
    return qobject_cast<QComboBox *>(Table->cellWidget(0, column + 1));
}

// Signals are blocked so that rebuilding the list does not run useSaved() or detectAgain(). When
// the session's mapping name is not listed, "(as detected)" is selected.
void TImportCsv1::fillSaved()
{
    const QSignalBlocker quiet(SavedBox);
    SavedBox->clear();
    SavedBox->addItem(QStringLiteral("(as detected)"));
    SavedBox->addItems(m_session.savedNames());
    SavedBox->setCurrentIndex(std::max(0, SavedBox->findText(m_session.savedName())));
}

// The boxes are set from the format in effect, detected or chosen, and then the table is rebuilt
// from the session.
void TImportCsv1::refresh()
{
    const CsvImport::Format &f = m_session.format();
    choose(SeparatorBox, int(f.separator));
    choose(QuoteBox, int(f.quote));
    choose(DecimalBox, int(f.decimalMark.unicode()));
    choose(DateBox, f.dateFormat);
    choose(ContentsBox, int(m_session.contents()));

    const QList<ImportSession::TableRow> rows = m_session.tableRows();
    const QStringList headings = m_session.headings();
    const int columns = int(headings.size());
    // The old drop-downs go now, not later: none of them is to be found once the table is new.
    for (int c = 0; c < Table->columnCount(); ++c)
        if (QWidget *old = Table->cellWidget(0, c)) {
            Table->removeCellWidget(0, c);
            delete old;
        }
    Table->clear();
    Table->setColumnCount(columns + 1);
    // One more row than the session gives, for the role drop-downs in row 0; one more column for
    // "Reads as".
    Table->setRowCount(int(rows.size()) + 1);
    Table->setHorizontalHeaderLabels(QStringList{QStringLiteral("Reads as")} + headings);
    Table->setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Holds")));
    auto *first = new QTableWidgetItem(QStringLiteral("What each column holds:"));
    first->setFlags(Qt::ItemIsEnabled);
    Table->setItem(0, 0, first);
    for (int c = 0; c < columns; ++c) {
        QComboBox *box = comboBox(QStringLiteral("Column %1 holds").arg(c + 1), Table);
        box->addItem(QStringLiteral("(not imported)"), -1);
        for (int k = 0; k < CsvImport::kRoleCount; ++k)
            box->addItem(CsvImport::roleName(Role(k)), k);
        const std::optional<Role> role = m_session.roleOf(c);
        // Item 0 is "(not imported)" with data -1, so role k is at index k+1: role 2 is item 3.
        box->setCurrentIndex(role ? int(*role) + 1 : 0);
        box->setToolTip(QStringLiteral("What the column \"%1\" holds").arg(headings[c]));
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, c](int) {
            guarded(m_prompts, [&] {
                const int k = box->currentData().toInt();
                m_session.setRole(c, k < 0 ? std::nullopt : std::optional<Role>(Role(k)));
            });
            // The table is made anew, this box with it: not from inside its own signal.
            QMetaObject::invokeMethod(
                this, [this] { guarded(m_prompts, [this] { refresh(); }); }, Qt::QueuedConnection);
        });
        Table->setCellWidget(0, c + 1, box);
        // Row 0 is made tall enough for the drop-downs; every column sets the same height.
        Table->setRowHeight(0, box->sizeHint().height() + 4);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const ImportSession::TableRow &row = rows[r];
        // The vertical header shows the file's own line number, not the table row.
        Table->setVerticalHeaderItem(r + 1, new QTableWidgetItem(QString::number(row.line)));
        auto *status = new QTableWidgetItem(row.status);
        status->setToolTip(row.status);
        Table->setItem(r + 1, 0, status);
        for (int c = 0; c < row.cells.size(); ++c)
            Table->setItem(r + 1, c + 1, new QTableWidgetItem(row.cells[c]));
        // Rows shorter than the table get empty items here, so a bad row is coloured across every
        // column.
        if (row.bad)
            for (int c = 0; c <= columns; ++c) {
                QTableWidgetItem *item = Table->item(r + 1, c);
                if (!item)
                    Table->setItem(r + 1, c, item = new QTableWidgetItem);
                item->setBackground(kBadRow);
                item->setForeground(Qt::black);
            }
    }
    // Data columns are capped at 220 px after fitting their contents. The natural width of "Reads
    // as" is kept in m_readsAsWidth so fitReadsAs() can apply it again after each resize.
    Table->resizeColumnsToContents();
    m_readsAsWidth = Table->columnWidth(0);
    for (int c = 1; c <= columns; ++c)
        Table->setColumnWidth(c, std::min(Table->columnWidth(c), 220));
    fitReadsAs();
    SummaryLabel->setText(m_session.summary());
    PickedLabel->setText(m_session.pickedNote());
    PickedLabel->setVisible(!m_session.pickedNote().isEmpty());
    OKBtn1->setEnabled(m_session.canImport());
}

void TImportCsv1::fitReadsAs()
{
    // Nothing to fit before the first refresh().
    if (Table->columnCount() == 0)
        return;
    // Example: a 700 px viewport gives room 420, so a 500 px natural width shrinks to 420. A 400
    // px viewport gives 240, which is raised to the 320 floor.
    const int room = std::max(320, Table->viewport()->width() * 3 / 5);
    Table->setColumnWidth(0, std::min(m_readsAsWidth, room));
}

void TImportCsv1::showEvent(QShowEvent *event)
{
    SmallDialog::showEvent(event);
    fitReadsAs(); // the table has its width only now
}

void TImportCsv1::resizeEvent(QResizeEvent *event)
{
    SmallDialog::resizeEvent(event);
    // The room for "Reads as" follows the viewport's width.
    fitReadsAs();
}

// The name is trimmed before it is checked; a refusal surfaces as an AppError. saveAs() sets the
// session's saved name, so fillSaved() lists and selects the new mapping without re-reading.
void TImportCsv1::SaveBtnClick()
{
    QString error;
    if (!m_session.saveAs(NameEdit->text().trimmed(), &error))
        throw AppError(error);
    fillSaved();
}

// The window is hidden, not destroyed, and only when the callback reports the import done; on
// false it stays open with its choices.
void TImportCsv1::OKBtn1Click()
{
    if (!m_session.canImport())
        throw AppError(m_session.summary());
    if (m_import(m_session))
        hide();
}

// In the style sheet, %1 is label and check box text, %2 the button gradient, %3 the border and
// pressed background, %4 button text and hover border, and %5 the font weight.
void TImportCsv1::InitColors()
{
    const TGlobals &g = m_globals;
    using StyleSheet::css;
    paintFrame(g.MainColor, g.MainColorTo);
    setStyleSheet(QStringLiteral("QFrame#Frame1 > QLabel, QFrame#Frame1 > QCheckBox { color: %1; }"
                                 "QPushButton { background: %2; color: %4; font-weight: %5; border: 1px solid %3;"
                                 " border-radius: 3px; padding: 3px 8px; }"
                                 "QPushButton:hover { border: 1px solid %4; }"
                                 "QPushButton:pressed { background: %3; }"
                                 "QPushButton:disabled { color: palette(mid); }")
                      .arg(css(g.MainTextColor),
                           StyleSheet::mirrorGradient(css(g.ButtonColor), css(g.ButtonColorTo), css(g.ButtonColorTo),
                                                      css(g.ButtonColor)),
                           css(g.ButtonColorTo), css(g.ButtonTextColor),
                           g.BoldText ? QStringLiteral("bold") : QStringLiteral("normal")));
}
