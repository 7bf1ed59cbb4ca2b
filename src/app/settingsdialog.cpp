// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsdialog.h"

#include "app/basecurrency.h"
#include "app/colorscheme.h"
#include "app/optionchoices.h"
#include "app/settings.h"
#include "app/settingsevents.h"
#include "platform/errorguard.h"
#include "platform/plaintext.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"
#include "platform/stylesheet.h"
#include "quotes/currency.h"
#include "quotes/quotefetcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QTabWidget>

#include <algorithm>

// Runs the line edit's own double-click handling first, then emits doubleClicked, which the dialog
// connects through guarded to the colour chooser (swatches) or the file choosers (Text2, Text3).
void PickEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// Editable boxes pass every key to QLineEdit. On a read-only box, Return, Enter and Space emit
// doubleClicked and return early, so the base handler never sees them and they cannot reach the
// dialog as a press of its default OK button.
void PickEdit::keyPressEvent(QKeyEvent *event)
{
    // Read-only boxes have nothing to type; there the keys open the chooser.
    if (isReadOnly()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit doubleClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Read-only, so a swatch changes only through the chooser or a preset button. It starts at colour
// value 0 until GetTextColors fills it from the settings each time the dialog is shown.
Swatch::Swatch(QWidget *parent) : PickEdit(parent)
{
    setReadOnly(true);
    setFixedSize(40, 21);
    setToolTip(QStringLiteral("Double click to choose the colour"));
    setColor(0);
}

// Keeps the value that color() returns to SetTextColors and GetColor. It paints that value as the
// Base palette role, the background of the edit area, which is all the swatch shows.
void Swatch::setColor(ColorValue color)
{
    m_color = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(color));
    setPalette(pal);
}

namespace {

// Appended to m_programFolder in OKBtn1Click, hence the leading slash.
const QString kColorsFile = QStringLiteral("/Colors.Ini");
// What the base currency box shows while none is chosen.
const QString kNoBaseCurrency = QStringLiteral("(none)");
// The quote source box under the options, where it starts and how tall it is; the dialog
// fits a screen 768 pixels high with its frame.
constexpr int kSourceBoxTop = 212;
// kPageHeight works out to 212 + 387 + 27 = 626 layout units. The dialog is 40 units taller for
// the button row under the tabs.
constexpr int kSourceBoxHeight = 387;
// The pages: the tab bar, the options and the box.
constexpr int kPageHeight = kSourceBoxTop + kSourceBoxHeight + 27;

// Places a right-aligned label at a fixed rectangle. The parent widget owns it, and the caller may
// set a buddy on the returned pointer.
QLabel *rightLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

// Not in a layout, so adjustSize after the move gives the box the width of its caption. An empty
// hint, as for CHKSTARTTIPS, leaves the box with no tool tip.
QCheckBox *checkBox(const char *name, const QString &caption, const QString &hint, QWidget *parent, const QPoint &at)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    box->move(at);
    box->adjustSize();
    return box;
}

// Makes a named button with caption, accessible name and hint. The parent owns it, and the caller
// sets its geometry or adds it to a layout.
QPushButton *button(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

// One extraction rule: its kind and up to three texts, as many shown as the kind takes.
class RuleRow : public QWidget {
public:
    // Each kind is stored as the combo item's data. rule() and setRule read and find it there. All
    // three text boxes always exist, and showTexts hides the ones the current kind does not use.
    RuleRow(const QString &label, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        kind = new QComboBox(this);
        for (QuoteSources::RuleKind k : QuoteSources::kinds())
            kind->addItem(QuoteSources::kindName(k), int(k));
        kind->setAccessibleName(label + QStringLiteral(" Rule"));
        kind->setToolTip(QStringLiteral("How the %1 is found in the answer").arg(label.toLower()));
        row->addWidget(kind);
        // Ordinal words used only in the hint texts built below.
        const char *const places[3] = {"first", "second", "third"};
        for (int i = 0; i < 3; ++i) {
            texts[i] = new QLineEdit(this);
            texts[i]->setAccessibleName(QStringLiteral("%1 Rule Text %2").arg(label).arg(i + 1));
            // Kept per box, so setRule can rebuild the tool tip as this hint plus the current
            // text.
            hints[i] = QStringLiteral("The %1 text of the %2 rule; {SYMBOL} stands for the symbol")
                           .arg(QLatin1String(places[i]), label.toLower());
            texts[i]->setToolTip(hints[i]);
            row->addWidget(texts[i], 1);
        }
        // Re-runs showTexts on every change of kind, so visibility and placeholders follow the
        // kind chosen.
        QObject::connect(kind, &QComboBox::currentIndexChanged, this, [this] { showTexts(); });
        showTexts();
    }

    // Reads all three texts, hidden ones included. The kind is cast back from the current item's
    // data.
    QuoteSources::Rule rule() const
    {
        return QuoteSources::Rule{QuoteSources::RuleKind(kind->currentData().toInt()), texts[0]->text(),
                                  texts[1]->text(), texts[2]->text()};
    }
    void setRule(const QuoteSources::Rule &r)
    {
        // findData gives -1 for a kind the box does not list. std::max(0, …) then falls back to
        // the first kind.
        kind->setCurrentIndex(std::max(0, kind->findData(int(r.kind))));
        texts[0]->setText(r.a);
        texts[1]->setText(r.b);
        texts[2]->setText(r.c);
        // Moves each cursor to the start, so a narrow box shows the beginning of a long text
        // rather than its end.
        for (QLineEdit *t : texts)
            t->setCursorPosition(0);
        showTexts();
        // The boxes are narrow; the hint shows the whole text.
        for (int i = 0; i < 3; ++i) {
            const QString text = texts[i]->text();
            // With an empty text the tip is the hint alone. Otherwise it is the hint, a line break
            // and the text.
            texts[i]->setToolTip(PlainText::toolTip(text.isEmpty() ? hints[i] : hints[i] + QLatin1Char('\n') + text));
        }
    }
    // The kind box is disabled, while the texts only become read-only, so their contents can still
    // be selected and scrolled.
    void setEditable(bool editable)
    {
        kind->setEnabled(editable);
        for (QLineEdit *t : texts)
            t->setReadOnly(!editable);
    }

    // Public, so the dialog can reach the combo and boxes directly.
    QComboBox *kind = nullptr;
    std::array<QLineEdit *, 3> texts{};
    std::array<QString, 3> hints;

private:
    // The count comes from the kind, and boxes at an index at or above it are hidden. For one box
    // the placeholder depends on the kind. For three boxes it is the first, second and end marker.
    // Any other count uses the begin/end pair. For example, with two texts box 0 shows "begin
    // marker", box 1 "end marker", and box 2 is hidden with an empty placeholder, since value(2)
    // of a two-item list is empty.
    void showTexts()
    {
        const int count = QuoteSources::textCount(QuoteSources::RuleKind(kind->currentData().toInt()));
        for (int i = 0; i < 3; ++i)
            texts[i]->setVisible(i < count);
        static const QStringList markerHints[4] = {
            {},
            {QStringLiteral("first marker"), QStringLiteral("second marker"), QStringLiteral("end marker")},
            {QStringLiteral("begin marker"), QStringLiteral("end marker")},
            {}};
        const int k = kind->currentData().toInt();
        const QString one = k == int(QuoteSources::RuleKind::Regex)      ? QStringLiteral("expression with a group")
                            : k == int(QuoteSources::RuleKind::JsonPath) ? QStringLiteral("a.b[0].c")
                                                                         : QStringLiteral("column heading");
        for (int i = 0; i < 3; ++i)
            texts[i]->setPlaceholderText(count == 1   ? one
                                         : count == 3 ? markerHints[1].value(i)
                                                      : markerHints[2].value(i));
    }
};

// Values that collect validates before OKBtn1Click stores anything. If one fails, the whole set is
// dropped and TGlobals is left untouched.
struct TSetConf1::Pending {
    int timerInterval = 0;
    int staleDays = 0;
    QString baseCurrency;
    QString quoteService;
    QuoteSources::Choice quoteSource;
};

// Builds both pages and the buttons once. The fields are only filled later, by FormShow on each
// show.
TSetConf1::TSetConf1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent)
    : SmallDialog(prompts, parent), m_globals(globals), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("SetConf1"));
    setWindowTitle(QStringLiteral("Set Stock Quote Options"));
    // The whole dialog inherits this 8.5 point font, and the width measurements below use it.
    QFont small = font();
    small.setPointSizeF(8.5);
    setFont(small);
    // Laid out for a narrow 8 point face; a wider desktop font spreads the same layout
    // until the longest texts fit their places.
    const QFontMetrics metrics(small);
    // m_scale is the largest of 1.0 and three ratios of measured text width to the width designed
    // for that text. For example, if "Alert Sound File Path:" measures 127 pixels and the others
    // fit, m_scale is 127 / 106 ≈ 1.2. The sizes below all pass through px.
    m_scale = std::max(
        {1.0, metrics.horizontalAdvance(QLatin1String(ColorScheme::groups()[2].label)) / 240.0,
         metrics.horizontalAdvance(QStringLiteral("Alert Sound File Path:")) / 106.0,
         (metrics.horizontalAdvance(QStringLiteral("Ring Alarm with above Sound File when Stock Quotes Retrieved."))
          + 24)
             / 375.0});
    // The frame adds to this. Taller than the designed 392 by the quote source box under
    // the options.
    setFixedSize(px(395), px(kPageHeight + 40));
    move(297, 75);

    // The tab widget fills the top kPageHeight units. The OK, Cancel and Help row sits just under
    // it.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, px(395), px(kPageHeight));
    // Colours page first, so it is tab 0 and the options page is tab 1.
    buildColorsPage();
    buildOptionsPage();

    // addButtons creates OKBtn1, CancelBtn and HelpBtn, so it must run before the loop that places
    // them.
    addButtons(this, QStringLiteral("OK"), QStringLiteral("Set Program Colors and Options"),
               QStringLiteral("Close Program Color and Option Setting Window"),
               QStringLiteral("Help with Program Color and Option Setting Window"));
    // Buttons 80 wide at x = 66, 158 and 250, leaving a 12-unit gap between them.
    int x = 66;
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setGeometry(px(x), px(kPageHeight + 6), px(80), px(28));
        x += 92;
    }
    // Return in a text field presses OK. Every other button here turns auto-default off, so moving
    // focus onto it does not take that role.
    OKBtn1->setDefault(true);
}

// Makes one row per colour group: a right-aligned caption, then the group's swatches in the start,
// end and text columns. Row n sits at 24 + 24·n, so row 0 is at 24 and row 3 at 96. Swatches are
// stored in m_swatches by swatch number, which swatch(), GetTextColors, SetTextColors and
// presetClick index by.
void TSetConf1::buildColorsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Set Window Colors"));

    auto *header = new QLabel(QStringLiteral("Start           End        Text"), TabSheet1);
    header->setObjectName(QStringLiteral("Label9"));
    QFont underlined = header->font();
    underlined.setUnderline(true);
    header->setFont(underlined);
    header->setGeometry(px(252), px(4), px(135), px(17));

    const int columnLeft[3] = {250, 295, 340};
    for (int row = 0; row < int(ColorScheme::groups().size()); ++row) {
        const int top = 24 + 24 * row;
        const QString caption = QString::fromLatin1(ColorScheme::groups()[row].label);
        QLabel *label = rightLabel(caption, TabSheet1, QRect(px(2), px(top), px(244), px(21)));
        label->setObjectName(QStringLiteral("ColorLabel%1").arg(row + 1));
        for (const ColorScheme::Entry &e : ColorScheme::entries()) {
            if (e.group != row)
                continue;
            auto *s = new Swatch(TabSheet1);
            s->setObjectName(QLatin1String(e.swatch));
            static const char *const columnNames[3] = {"start", "end", "text"};
            // The accessible name is the caption without its last character, followed by the
            // column, such as "…, start".
            s->setAccessibleName(caption.chopped(1) + QStringLiteral(", ") + QLatin1String(columnNames[int(e.column)]));
            s->setFixedSize(px(40), px(21));
            s->move(px(columnLeft[int(e.column)]), px(top));
            const int number = e.swatchNumber;
            // The number is captured by value, so each swatch opens the chooser for its own
            // colour. The call runs through guarded with m_prompts.
            connect(s, &PickEdit::doubleClicked, this,
                    [this, number] { guarded(m_prompts, [this, number] { swatchDblClick(number); }); });
            m_swatches[number] = s;
        }
    }

    CHKBOLD = checkBox("CHKBOLD", QStringLiteral("Use Bold Type on Program Text"),
                       QStringLiteral("Use Bold Text on most Labels"), TabSheet1, {px(40), px(219)});
    CHKGRID = checkBox("CHKGRID", QStringLiteral("Use Grid Lines on Lists"), QStringLiteral("Use Lines on Lists"),
                       TabSheet1, {px(40), px(239)});
    CHKHGRID = checkBox("CHKHGRID", QStringLiteral("Use Horizontal Lines on Grids"),
                        QStringLiteral("Use Horizontal Lines on Data Grids"), TabSheet1, {px(40), px(260)});
    CHKVGRID = checkBox("CHKVGRID", QStringLiteral("Use Vertical Lines on Grids"),
                        QStringLiteral("Use Vertical Lines on Data Grids"), TabSheet1, {px(40), px(281)});

    // Buttons are made for at most the first two presets. Their object names and hints are fixed
    // by index, and they sit 32 units apart. Each click passes its index to presetClick.
    const QList<ColorScheme::Preset> presets = ColorScheme::presets();
    const QString hints[2] = {QStringLiteral("Fill the boxes above with the program's first colours"),
                              QStringLiteral("Fill the boxes above with green for gains and red for losses")};
    for (int i = 0; i < presets.size() && i < 2; ++i) {
        QPushButton *b = button(i == 0 ? "DefaultSchemeBtn" : "GreenRedSchemeBtn", QString::fromLatin1(presets[i].name),
                                hints[i], TabSheet1);
        b->setAutoDefault(false);
        b->setGeometry(px(262), px(224 + 32 * i), px(118), px(26));
        connect(b, &QPushButton::clicked, this, [this, i] { presetClick(i); });
    }
}

// Builds the options page with fixed geometry. The quote source box goes at kSourceBoxTop below
// the other options.
void TSetConf1::buildOptionsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Set Program Options"));

    // The helper reparents the edit to the options page and gives it a right-aligned label as
    // buddy, so the label's mnemonic focuses the edit. The accessible name drops a trailing colon,
    // so "Start Up Stock List", which has none, is used as it is. It returns QLineEdit*, so the
    // two PickEdit boxes are cast back to the type they were made as.
    auto textBox = [this](QLineEdit *edit, const char *name, const QString &label, int top) {
        edit->setParent(TabSheet2);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(px(114), px(top), px(256), px(21));
        QString accessible = label;
        if (accessible.endsWith(QLatin1Char(':')))
            accessible.chop(1);
        edit->setAccessibleName(accessible);
        rightLabel(label, TabSheet2, QRect(0, px(top), px(110), px(21)))->setBuddy(edit);
        return edit;
    };
    Text1 = textBox(new QLineEdit, "Text1", QStringLiteral("Start Up Stock List"), 6);
    Text2 = static_cast<PickEdit *>(textBox(new PickEdit, "Text2", QStringLiteral("Stock Lists Path:"), 30));
    Text3 = static_cast<PickEdit *>(textBox(new PickEdit, "Text3", QStringLiteral("Alert Sound File Path:"), 54));
    Text2->setToolTip(QStringLiteral("Double click to pick the start up stock list and its folder"));
    Text3->setToolTip(QStringLiteral("Double click to pick the alert sound file"));
    connect(Text2, &PickEdit::doubleClicked, this, [this] { guarded(m_prompts, [this] { Text2DblClick(); }); });
    connect(Text3, &PickEdit::doubleClicked, this, [this] { guarded(m_prompts, [this] { Text3DblClick(); }); });

    const QString alarm = QStringLiteral("Ring Alarm with above Sound File when Stock Quotes Retrieved.");
    CHKHTML = checkBox("CHKHTML", alarm, alarm, TabSheet2, {px(12), px(80)});
    const QString timer = QStringLiteral("Use Automatic Timer to Retrieve Stock Quotes.");
    CHKWINMAX = checkBox("CHKWINMAX", timer, timer, TabSheet2, {px(12), px(100)});

    auto *timerBox = new QGroupBox(QStringLiteral("Automatic Timer Interval"), TabSheet2);
    timerBox->setObjectName(QStringLiteral("GroupBox1"));
    timerBox->setGeometry(px(40), px(120), px(233), px(46));
    CMBTIMER = new QComboBox(timerBox);
    CMBTIMER->setObjectName(QStringLiteral("CMBTIMER"));
    // Editable, with NoInsert, so a typed interval is never added as an item. collect parses
    // currentText, whether picked or typed.
    CMBTIMER->setEditable(true);
    CMBTIMER->setInsertPolicy(QComboBox::NoInsert);
    for (const OptionChoices::TimerItem &item : OptionChoices::timerItems())
        CMBTIMER->addItem(QLatin1String(item.text));
    // Starts with no item selected and "1 minute" as text. GetOptions selects an item only when
    // the saved interval matches one.
    CMBTIMER->setCurrentIndex(-1);
    CMBTIMER->setEditText(QStringLiteral("1 minute"));
    const QString timerHint = QStringLiteral("Select Time Interval to Retrieve Stock Quotes.");
    CMBTIMER->setToolTip(timerHint);
    CMBTIMER->setAccessibleName(timerHint);
    CMBTIMER->setGeometry(px(16), px(18), px(200), px(24));

    CHKSTARTTIPS = checkBox("CHKSTARTTIPS", QStringLiteral("Show Start Up Tips when program starts."), QString(),
                            TabSheet2, {px(12), px(167)});

    // When the box is empty its placeholder shows the default service, and collect accepts empty
    // as meaning that default.
    QuoteServiceText = textBox(new QLineEdit, "QuoteServiceText", QStringLiteral("Quote Service:"), 186);
    QuoteServiceText->setPlaceholderText(QuoteFetcher::defaultService());
    QuoteServiceText->setToolTip(
        QStringLiteral("Address of the web quote service; leave empty for %1").arg(QuoteFetcher::defaultService()));
    buildQuoteSourceBox(kSourceBoxTop);
}

// Builds a three-column grid: labels in column 0, fields in column 1 spanning into column 2 by
// default, and column 2 alone for the order buttons and Test. addRow captures row by reference and
// advances it, so row - 1 afterwards names the row just added.
void TSetConf1::buildQuoteSourceBox(int top)
{
    auto *box = new QGroupBox(QStringLiteral("Quote Source"), TabSheet2);
    box->setObjectName(QStringLiteral("QuoteSourceGroup"));
    box->setGeometry(px(6), px(top), px(381), px(kSourceBoxHeight));
    auto *form = new QGridLayout(box);
    form->setContentsMargins(px(6), px(4), px(6), px(6));
    form->setHorizontalSpacing(px(6));
    form->setVerticalSpacing(px(3));
    int row = 0;
    auto addRow = [&](const QString &label, QWidget *field, int span = 2) {
        auto *l = new QLabel(label, box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        form->addWidget(l, row, 0);
        form->addWidget(field, row, 1, 1, span);
        ++row;
    };

    QuoteInUseLabel = new QLabel(box);
    QuoteInUseLabel->setObjectName(QStringLiteral("QuoteInUseLabel"));
    QuoteInUseLabel->setWordWrap(true);
    // The in-use summary spans all three columns. refreshOrder sets its text.
    form->addWidget(QuoteInUseLabel, row++, 0, 1, 3);

    QuoteOrderList = new QListWidget(box);
    QuoteOrderList->setObjectName(QStringLiteral("QuoteOrderList"));
    QuoteOrderList->setAccessibleName(QStringLiteral("Source Order"));
    QuoteOrderList->setToolTip(QStringLiteral("The sources in the order they are asked: a symbol the first cannot "
                                              "price is asked of the next. Select one to see and change it below."));
    // The four order buttons sit two per row: Up and Down on row 0, Add and Remove on row 1, from
    // place / 2 and place % 2.
    QuoteOrderList->setFixedHeight(px(74));
    QuoteOrderList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QuoteOrderList->setTextElideMode(Qt::ElideRight);
    auto *orderButtons = new QWidget(box);
    auto *buttonColumn = new QGridLayout(orderButtons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(px(3));
    const struct {
        QPushButton **button;
        const char *name, *caption, *hint;
    } orderButtonTable[] = {
        {&QuoteUpBtn, "QuoteUpBtn", "Up", "Ask the selected source earlier"},
        {&QuoteDownBtn, "QuoteDownBtn", "Down", "Ask the selected source later"},
        {&QuoteAddBtn, "QuoteAddBtn", "Add", "Add a source to ask after the others"},
        {&QuoteRemoveBtn, "QuoteRemoveBtn", "Remove", "Ask the selected source no more"},
    };
    int place = 0;
    for (const auto &b : orderButtonTable) {
        *b.button = button(b.name, QLatin1String(b.caption), QLatin1String(b.hint), orderButtons);
        (*b.button)->setAutoDefault(false);
        (*b.button)->setMaximumWidth(px(56));
        buttonColumn->addWidget(*b.button, place / 2, place % 2);
        ++place;
    }
    {
        auto *l = new QLabel(QStringLiteral("Order:"), box);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setBuddy(QuoteOrderList);
        form->addWidget(l, row, 0);
        form->addWidget(QuoteOrderList, row, 1);
        form->setRowMinimumHeight(row, px(74));
        form->addWidget(orderButtons, row, 2, Qt::AlignTop);
        ++row;
    }
    // Ignores -1 (selection cleared) and the entry already shown. refreshOrder and showOrderEntry
    // change the row under a signal blocker, so only the user's clicks arrive here.
    connect(QuoteOrderList, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0 && r != m_orderRow)
            showOrderEntry(r);
    });
    // Up moves the entry by -1, Down by +1. The bounds are checked in moveOrderEntry.
    connect(QuoteUpBtn, &QPushButton::clicked, this, [this] { moveOrderEntry(-1); });
    connect(QuoteDownBtn, &QPushButton::clicked, this, [this] { moveOrderEntry(1); });
    connect(QuoteAddBtn, &QPushButton::clicked, this, [this] { addOrderEntry(); });
    connect(QuoteRemoveBtn, &QPushButton::clicked, this, [this] { removeOrderEntry(); });

    QuoteSourceBox = new QComboBox(box);
    QuoteSourceBox->setObjectName(QStringLiteral("QuoteSourceBox"));
    QuoteSourceBox->setAccessibleName(QStringLiteral("Quote Source"));
    QuoteSourceBox->setToolTip(
        QStringLiteral("Where the prices come from. Custom starts from the source shown before it."));
    // Each item's data is the source id. Every lookup by id (findData) and every read of the shown
    // id goes through it.
    for (const QuoteSources::Source &s : QuoteSources::builtIns())
        QuoteSourceBox->addItem(s.name, s.id);

    QuoteKeyText = new QLineEdit(box);
    QuoteKeyText->setObjectName(QStringLiteral("QuoteKeyText"));
    QuoteKeyText->setAccessibleName(QStringLiteral("Key"));
    // Password echo keeps the key hidden on screen. testDone also masks it in the report.
    QuoteKeyText->setEchoMode(QLineEdit::Password);
    QuoteKeyText->setToolTip(QStringLiteral("Your key for the source, from its web site; kept only on this computer"));
    // The key shares the source's row: it belongs to the source shown.
    auto *sourceAndKey = new QWidget(box);
    auto *sourceAndKeyRow = new QHBoxLayout(sourceAndKey);
    sourceAndKeyRow->setContentsMargins(0, 0, 0, 0);
    sourceAndKeyRow->setSpacing(px(6));
    sourceAndKeyRow->addWidget(QuoteSourceBox, 3);
    auto *keyLabel = new QLabel(QStringLiteral("Key:"), sourceAndKey);
    keyLabel->setBuddy(QuoteKeyText);
    sourceAndKeyRow->addWidget(keyLabel);
    sourceAndKeyRow->addWidget(QuoteKeyText, 2);
    addRow(QStringLiteral("Source:"), sourceAndKey);
    // addRow made the row label the buddy of the container widget, which takes no focus. It is
    // pointed at the source box instead. The label is at row - 1 because addRow has already
    // advanced row.
    static_cast<QLabel *>(form->itemAtPosition(row - 1, 0)->widget())->setBuddy(QuoteSourceBox);
    // The key is written, trimmed, into the order entry being shown, so each entry keeps its own
    // key. Nothing is written while no entry is shown.
    connect(QuoteKeyText, &QLineEdit::textChanged, this, [this](const QString &key) {
        if (m_orderRow >= 0 && m_orderRow < m_order.size())
            m_order[m_orderRow].key = key.trimmed();
    });

    QuoteAddressText = new QLineEdit(box);
    QuoteAddressText->setObjectName(QStringLiteral("QuoteAddressText"));
    QuoteAddressText->setAccessibleName(QStringLiteral("Address"));
    QuoteAddressText->setToolTip(
        QStringLiteral("The request address; {SYMBOL} stands for the symbol, {KEY} for the key"));
    addRow(QStringLiteral("Address:"), QuoteAddressText);

    QuoteAgentText = new QLineEdit(box);
    QuoteAgentText->setObjectName(QStringLiteral("QuoteAgentText"));
    QuoteAgentText->setAccessibleName(QStringLiteral("User Agent"));
    QuoteAgentText->setToolTip(QStringLiteral("The browser name sent with each request"));
    addRow(QStringLiteral("User agent:"), QuoteAgentText);

    // Index order 0 price, 1 time, 2 currency, 3 name. showSource and customFromFields rely on it.
    const QString labels[4] = {QStringLiteral("Price"), QStringLiteral("Time"), QStringLiteral("Currency"),
                               QStringLiteral("Name")};
    for (int i = 0; i < 4; ++i) {
        QuoteRules[i] = new RuleRow(labels[i], box);
        addRow(labels[i] + QLatin1Char(':'), QuoteRules[i]);
    }

    StaleDaysBox = new QSpinBox(box);
    StaleDaysBox->setObjectName(QStringLiteral("StaleDaysBox"));
    StaleDaysBox->setAccessibleName(QStringLiteral("Mark Stale After"));
    // 0 to 999. At 0 the box shows "Never" instead of a number.
    StaleDaysBox->setRange(0, 999);
    StaleDaysBox->setSpecialValueText(QStringLiteral("Never"));
    StaleDaysBox->setSuffix(QStringLiteral(" weekdays"));
    StaleDaysBox->setToolTip(QStringLiteral("A price whose market time lies more weekdays back than this is marked in "
                                            "its cell; Saturdays and Sundays do not count"));
    // The base currency shares the row: the page has no height to spare.
    BaseCurrencyBox = new QComboBox(box);
    BaseCurrencyBox->setObjectName(QStringLiteral("BaseCurrencyBox"));
    BaseCurrencyBox->setAccessibleName(QStringLiteral("Base Currency"));
    BaseCurrencyBox->setEditable(true);
    BaseCurrencyBox->setInsertPolicy(QComboBox::NoInsert);
    // "(none)" comes first, then the locale's currency if it has one, then the common codes,
    // skipping the locale's so it is not listed twice. The box is editable, so other codes can be
    // typed; collect checks them.
    BaseCurrencyBox->addItem(kNoBaseCurrency);
    const QString localeCurrency = Currency::ofLocale(QLocale());
    if (!localeCurrency.isEmpty())
        BaseCurrencyBox->addItem(localeCurrency);
    for (const QString &code : BaseCurrency::commonCodes())
        if (code != localeCurrency)
            BaseCurrencyBox->addItem(code);
    BaseCurrencyBox->setToolTip(
        QStringLiteral("The currency amounts are converted into where they are added up: Ext. Amt., Old Amt., "
                       "Difference, the totals, the charts and the reports. Prices and average costs stay in "
                       "their own currency.\n(none): lists in one currency are shown in it; the first list in "
                       "several asks which one to use."));
    auto *staleAndBase = new QWidget(box);
    auto *staleAndBaseRow = new QHBoxLayout(staleAndBase);
    staleAndBaseRow->setContentsMargins(0, 0, 0, 0);
    staleAndBaseRow->setSpacing(px(6));
    staleAndBaseRow->addWidget(StaleDaysBox, 1);
    auto *baseLabel = new QLabel(QStringLiteral("Base currency:"), staleAndBase);
    baseLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    baseLabel->setBuddy(BaseCurrencyBox);
    staleAndBaseRow->addWidget(baseLabel);
    staleAndBaseRow->addWidget(BaseCurrencyBox, 1);
    addRow(QStringLiteral("Mark stale after:"), staleAndBase);
    // The same buddy change as on the source row: the row label focuses the spin box rather than
    // its container.
    static_cast<QLabel *>(form->itemAtPosition(row - 1, 0)->widget())->setBuddy(StaleDaysBox);

    TestSymbolText = new QLineEdit(QStringLiteral("AAPL"), box);
    TestSymbolText->setObjectName(QStringLiteral("TestSymbolText"));
    TestSymbolText->setAccessibleName(QStringLiteral("Test Symbol"));
    TestSymbolText->setToolTip(QStringLiteral("A symbol as the source knows it: AAPL, VOD.L, SAP.DE, ^GSPC, BTC-USD, "
                                              "or a currency such as USD for the euro rates"));
    TestBtn = button("TestBtn", QStringLiteral("Test"),
                     QStringLiteral("Fetch the test symbol from the source as shown"), box);
    TestBtn->setAutoDefault(false);
    // The field spans one column only, so TestBtn can take column 2 of the same row, row - 1 after
    // addRow.
    addRow(QStringLiteral("Test symbol:"), TestSymbolText, 1);
    form->addWidget(TestBtn, row - 1, 2, Qt::AlignLeft);

    TestResult = new QPlainTextEdit(box);
    TestResult->setObjectName(QStringLiteral("TestResult"));
    TestResult->setAccessibleName(QStringLiteral("Test Result"));
    TestResult->setReadOnly(true);
    TestResult->setPlaceholderText(QStringLiteral("Test shows the address sent, the answer and what each rule found."));
    // The result box spans the grid and takes the box's spare height. Column 1 takes the spare
    // width.
    form->addWidget(TestResult, row, 0, 1, 3);
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);

    // The starting custom source until GetOptions loads the saved one.
    m_custom = QuoteSources::builtIn(QuoteSources::customId());
    connect(QuoteSourceBox, &QComboBox::currentIndexChanged, this, [this](int index) { sourceChosen(index); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { TestBtnClick(); }); });
    // textEdited fires only for typing, not for GetOptions' setText. While the classic source is
    // shown, its address and rules are rebuilt from the service text as it is typed.
    connect(QuoteServiceText, &QLineEdit::textEdited, this, [this] {
        if (QuoteSourceBox->currentData().toString() == QuoteSources::classicId())
            showSource(QuoteSources::classic(QuoteServiceText->text()), false);
    });

    // Owned by the dialog and reused for every test. Bodies are kept so testReport can show the
    // answer. Its finished signal ends each test in testDone.
    m_tester = new QuoteFetcher(this);
    m_tester->setKeepBodies(true);
    m_tester->setTimeoutMs(15000);
    m_tester->setMaxRetryWaitMs(0); // a test reports a limit rather than wait for it
    connect(m_tester, &QuoteFetcher::finished, this, [this] { testDone(); });
}

// Fills the address, agent and four rule rows, then makes them editable only for the custom
// source. The key box is enabled when the source needs a key, or always for custom, since the user
// may add {KEY} to its address. It reads QuoteSourceBox, so the caller sets the box first.
void TSetConf1::showSource(const QuoteSources::Source &source, bool editable)
{
    QuoteAddressText->setText(source.urlTemplate);
    QuoteAddressText->setCursorPosition(0);
    QuoteAgentText->setText(source.userAgent);
    QuoteAgentText->setCursorPosition(0);
    const QuoteSources::Rule *rules[4] = {&source.price, &source.time, &source.currency, &source.name_};
    for (int i = 0; i < 4; ++i) {
        QuoteRules[i]->setRule(*rules[i]);
        QuoteRules[i]->setEditable(editable);
    }
    QuoteAddressText->setReadOnly(!editable);
    QuoteAgentText->setReadOnly(!editable);
    const bool custom = QuoteSourceBox->currentData().toString() == QuoteSources::customId();
    QuoteKeyText->setEnabled(source.needsKey || custom);
}

// Reached from the source box's signal and directly from showOrderEntry. m_shownSource holds the
// previously shown index, or -1 right after showOrderEntry. If the shown order entry's id differs,
// the entry takes the new id and the list is relabelled. Custom is seeded from the previous source
// only when that was a built-in. Coming from -1 or from custom keeps m_custom. Leaving custom
// saves its fields into m_custom, so returning to it restores the edits.
void TSetConf1::sourceChosen(int index)
{
    const QString id = QuoteSourceBox->itemData(index).toString();
    const int before = m_shownSource;
    m_shownSource = index;
    if (m_orderRow >= 0 && m_orderRow < m_order.size() && m_order[m_orderRow].id != id) {
        m_order[m_orderRow].id = id;
        refreshOrder();
    }
    if (id == QuoteSources::customId()) {
        // Custom starts from whatever source was shown before it.
        if (before >= 0 && QuoteSourceBox->itemData(before).toString() != QuoteSources::customId()) {
            m_custom = shownSourceFor(QuoteSourceBox->itemData(before).toString());
            m_custom.id = QuoteSources::customId();
            m_custom.name = QuoteSourceBox->itemText(index);
            // Its own address only: the template's batch address and session are not the user's.
            m_custom.batch = QuoteSources::Batch();
            m_custom.session = QuoteSources::Session();
        }
        showSource(m_custom, true);
    } else {
        if (before >= 0 && QuoteSourceBox->itemData(before).toString() == QuoteSources::customId())
            m_custom = customFromFields();
        showSource(id == QuoteSources::classicId() ? QuoteSources::classic(QuoteServiceText->text())
                                                   : QuoteSources::builtIn(id),
                   false);
    }
    // The euro rates know currencies, the others ticker symbols.
    const QString symbol = TestSymbolText->text().trimmed();
    if (id == QLatin1String("ecb") && (symbol.isEmpty() || symbol == QLatin1String("AAPL")))
        TestSymbolText->setText(QStringLiteral("USD"));
    else if (id != QLatin1String("ecb") && id != QuoteSources::customId() && symbol == QLatin1String("USD"))
        TestSymbolText->setText(QStringLiteral("AAPL"));
}

// Shows one order entry in the fields below the list. An index outside the order is ignored.
void TSetConf1::showOrderEntry(int row)
{
    if (row < 0 || row >= m_order.size())
        return;
    // The custom fields are kept as they are, and another entry's source is not copied into them.
    if (QuoteSourceBox->currentData().toString() == QuoteSources::customId() && m_shownSource >= 0)
        m_custom = customFromFields();
    // With m_shownSource at -1, the sourceChosen call below neither saves nor seeds custom from
    // the previous entry's source.
    m_shownSource = -1;
    m_orderRow = row;
    // A copy, taken before sourceChosen may rewrite the entry's id.
    const QuoteSources::Choice::Next entry = m_order.at(row);
    // An id the box lacks selects item 0, and sourceChosen then writes that item's id into the
    // entry.
    const int source = std::max(0, QuoteSourceBox->findData(entry.id));
    {
        // Blocked, so the box's signal does not run sourceChosen a second time; it is called once,
        // directly, below.
        const QSignalBlocker block(QuoteSourceBox);
        QuoteSourceBox->setCurrentIndex(source);
    }
    sourceChosen(source);
    // Set after sourceChosen, since showSource decides whether the key box is enabled. The
    // textChanged handler writes the same key back into the entry.
    QuoteKeyText->setText(entry.key);
    if (QuoteOrderList->currentRow() != row) {
        const QSignalBlocker block(QuoteOrderList);
        QuoteOrderList->setCurrentRow(row);
    }
    refreshOrder();
}

// Rebuilds the list as "1. Name", "2. Name" and so on. It deletes items beyond the order, relabels
// the rest and appends any missing, all under a blocker so re-selecting m_orderRow (-1 clears)
// does not call showOrderEntry.
void TSetConf1::refreshOrder()
{
    {
        const QSignalBlocker block(QuoteOrderList);
        while (QuoteOrderList->count() > m_order.size())
            delete QuoteOrderList->takeItem(QuoteOrderList->count() - 1);
        for (int i = 0; i < m_order.size(); ++i) {
            const QString text = QStringLiteral("%1. %2").arg(i + 1).arg(
                QuoteSourceBox->itemText(std::max(0, QuoteSourceBox->findData(m_order.at(i).id))));
            if (i < QuoteOrderList->count())
                QuoteOrderList->item(i)->setText(text);
            else
                QuoteOrderList->addItem(text);
        }
        QuoteOrderList->setCurrentRow(m_orderRow);
    }
    // Entry 0 is the primary source and the rest are fallbacks. value(0) gives an empty entry if
    // the order is empty.
    QuoteSources::Choice shown;
    shown.id = m_order.value(0).id;
    shown.fallbacks = m_order.mid(1);
    QuoteInUseLabel->setText(QuoteSources::inUseText(shown, QuoteServiceText->text()));
    // With three entries and row 2 shown, Up is on and Down off. Remove needs at least two
    // entries, so the order never goes empty from here. Add stays on while fewer entries exist
    // than sources in the box.
    QuoteUpBtn->setEnabled(m_orderRow > 0);
    QuoteDownBtn->setEnabled(m_orderRow >= 0 && m_orderRow + 1 < m_order.size());
    QuoteRemoveBtn->setEnabled(m_order.size() > 1);
    QuoteAddBtn->setEnabled(m_order.size() < QuoteSourceBox->count());
}

// Swaps the shown entry with its neighbour and keeps it selected. For example, row 1 by -1 swaps
// entries 0 and 1 and leaves row 0 shown. A move past either end does nothing.
void TSetConf1::moveOrderEntry(int by)
{
    const int to = m_orderRow + by;
    if (m_orderRow < 0 || to < 0 || to >= m_order.size())
        return;
    m_order.swapItemsAt(m_orderRow, to);
    m_orderRow = to;
    refreshOrder();
}

// Appends the first source not yet in the order, with an empty key, and shows it. When every
// source is present nothing happens; refreshOrder has Add disabled then.
void TSetConf1::addOrderEntry()
{
    // The first source not in the order yet, the classic and the custom one last; the box
    // above then picks another.
    QStringList ids;
    for (int i = 0; i < QuoteSourceBox->count(); ++i)
        ids << QuoteSourceBox->itemData(i).toString();
    // stable_partition keeps the other sources in box order and moves classic and custom to the
    // end.
    std::stable_partition(ids.begin(), ids.end(), [](const QString &id) {
        return id != QuoteSources::classicId() && id != QuoteSources::customId();
    });
    for (const QString &id : std::as_const(ids)) {
        const bool present = std::any_of(m_order.cbegin(), m_order.cend(),
                                         [&id](const QuoteSources::Choice::Next &n) { return n.id == id; });
        if (!present) {
            m_order.append({id, QString()});
            refreshOrder();
            showOrderEntry(int(m_order.size()) - 1);
            return;
        }
    }
}

// Removes the shown entry unless it is the last one, then shows the entry now in its place. For
// example, with three entries, removing row 2 leaves two and shows row min(2, 1) = 1.
void TSetConf1::removeOrderEntry()
{
    if (m_order.size() < 2 || m_orderRow < 0 || m_orderRow >= m_order.size())
        return;
    m_order.removeAt(m_orderRow);
    const int row = std::min(m_orderRow, int(m_order.size()) - 1);
    // Cleared so refreshOrder drops the selection instead of marking a row that now holds another
    // entry. showOrderEntry then sets it again.
    m_orderRow = -1;
    refreshOrder();
    showOrderEntry(row);
}

// The classic source is rebuilt from the Quote Service box on every call, so it follows the text
// typed there.
QuoteSources::Source TSetConf1::shownSourceFor(const QString &id) const
{
    if (id == QuoteSources::classicId())
        return QuoteSources::classic(QuoteServiceText->text());
    return QuoteSources::builtIn(id);
}

// The custom source comes from the fields, with unsaved edits. Any other source comes from its
// definition, not the fields.
QuoteSources::Source TSetConf1::shownSource() const
{
    const QString id = QuoteSourceBox->currentData().toString();
    if (id != QuoteSources::customId())
        return shownSourceFor(id);
    return customFromFields();
}

// Starts from m_custom, so parts not on screen, such as name, batch and session, carry over.
// needsKey follows the address: "q?s={SYMBOL}&apikey={KEY}" gives true, and an address without
// {KEY} gives false.
QuoteSources::Source TSetConf1::customFromFields() const
{
    QuoteSources::Source s = m_custom;
    s.id = QuoteSources::customId();
    s.urlTemplate = QuoteAddressText->text().trimmed();
    s.userAgent = QuoteAgentText->text();
    s.needsKey = s.urlTemplate.contains(QStringLiteral("{KEY}"));
    s.price = QuoteRules[0]->rule();
    s.time = QuoteRules[1]->rule();
    s.currency = QuoteRules[2]->rule();
    s.name_ = QuoteRules[3]->rule();
    return s;
}

// While a test runs the button reads "Stop", and a click stops it. A source that fails checkSource
// is reported without fetching. testFinished is still emitted then, as testDone does after a
// fetch.
void TSetConf1::TestBtnClick()
{
    if (m_tester->isRunning()) {
        m_tester->stop();
        return;
    }
    QuoteSources::Source source = shownSource();
    QString problem;
    if (!QuoteSources::checkSource(source, &problem)) {
        TestResult->setPlainText(QStringLiteral("Not tested: ") + problem);
        emit testFinished();
        return;
    }
    // Tested like any other source, so the answer shows in full.
    if (source.id == QuoteSources::classicId())
        source.id = QStringLiteral("classic-test");
    // The key comes from the key box, that is, the shown order entry's key.
    m_tester->setSource(source, QuoteKeyText->text());
    const QString symbol = TestSymbolText->text().trimmed();
    TestResult->setPlainText(QStringLiteral("Asking %1 ...").arg(m_tester->shownUrl(symbol)));
    // testDone sets the caption back to "Test" when the fetcher finishes.
    TestBtn->setText(QStringLiteral("Stop"));
    m_tester->start({symbol});
}

// value(0) gives a default Result when the fetcher returns none.
void TSetConf1::testDone()
{
    TestBtn->setText(QStringLiteral("Test"));
    const QuoteFetcher::Result r = m_tester->results().value(0);
    const QString symbol = TestSymbolText->text().trimmed();
    // The answer itself may repeat the key.
    TestResult->setPlainText(QuoteSources::hideKey(
        QuoteSources::testReport(m_tester->shownUrl(symbol), r.status, r.failure, r.body, r.answer),
        QuoteKeyText->text()));
    emit testFinished();
}

// Valid numbers run from 1 to kColorCount; any other gives nullptr. GetColor relies on this check.
Swatch *TSetConf1::swatch(int number) const
{
    return number >= 1 && number <= ColorScheme::kColorCount ? m_swatches[number] : nullptr;
}

// Each entry names its TGlobals field through a member pointer, so the table alone decides which
// swatch shows which setting. SetTextColors copies the other way.
void TSetConf1::GetTextColors()
{
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        m_swatches[e.swatchNumber]->setColor(m_globals.*e.field);
}

void TSetConf1::SetTextColors()
{
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        m_globals.*e.field = m_swatches[e.swatchNumber]->color();
}

// Loads every field from the settings; FormShow calls it on each show. m_custom is loaded first
// and m_shownSource cleared, so showOrderEntry(0) does not overwrite the loaded custom source with
// the previous showing's fields. The order is the source in use followed by its fallbacks.
void TSetConf1::GetOptions()
{
    const TGlobals &g = m_globals;
    Text1->setText(g.StartUpList);
    Text2->setText(g.StockListsPath);
    Text3->setText(g.AlertSoundFile);
    QuoteServiceText->setText(g.QuoteService);
    m_custom = g.QuoteSourceChoice.custom;
    m_shownSource = -1;
    const QuoteSources::Choice used = QuoteSources::inUse(g.QuoteSourceChoice, g.QuoteService);
    m_order = {{used.id, used.key}};
    m_order += used.fallbacks;
    m_orderRow = -1;
    refreshOrder();
    showOrderEntry(0);
    StaleDaysBox->setValue(g.StaleDays);
    // An empty base currency shows as "(none)". A saved code the list lacks sets no item, and is
    // shown as edit text instead.
    const QString base = g.BaseCurrency.isEmpty() ? kNoBaseCurrency : g.BaseCurrency;
    const int baseItem = BaseCurrencyBox->findText(base);
    BaseCurrencyBox->setCurrentIndex(baseItem);
    if (baseItem < 0)
        BaseCurrencyBox->setEditText(base);
    CHKBOLD->setChecked(g.BoldText);
    CHKGRID->setChecked(g.GridLines);
    CHKHTML->setChecked(g.RingAlarm);
    CHKWINMAX->setChecked(g.AutoTimer);
    CHKSTARTTIPS->setChecked(g.ShowStartTips);
    CHKHGRID->setChecked(g.HorzGridLines);
    CHKVGRID->setChecked(g.VertGridLines);
    // An interval no item stands for leaves the box as it was.
    const int item = OptionChoices::timerItemFor(g.TimerInterval);
    if (item >= 0)
        CMBTIMER->setCurrentIndex(item);
}

// Checks in order: timer, service address, base currency, duplicate sources, custom source. The
// first failure sets *error and returns false, and the partly filled *out is then dropped by
// OKBtn1Click.
bool TSetConf1::collect(Pending *out, QString *error) const
{
    const OptionChoices::TimerChoice timer = OptionChoices::timerInterval(CMBTIMER->currentText());
    if (!timer.seconds) {
        *error = timer.error;
        return false;
    }
    out->timerInterval = *timer.seconds;
    out->quoteService = QuoteServiceText->text().trimmed();
    if (!out->quoteService.isEmpty() && !Settings::isQuoteServiceAddress(out->quoteService)) {
        *error = QStringLiteral("'%1' is not a web address the quotes can come from. Type one such as "
                                "http://quotes.example.com, or leave the box empty for %2.")
                     .arg(out->quoteService, QuoteFetcher::defaultService());
        return false;
    }
    out->staleDays = StaleDaysBox->value();
    const QString base = BaseCurrencyBox->currentText().trimmed();
    // Empty or "(none)" in any case leaves baseCurrency empty, meaning no base currency.
    if (!base.isEmpty() && base.compare(kNoBaseCurrency, Qt::CaseInsensitive) != 0) {
        // Typed in small letters it is still the code; a minor unit such as GBX is not one.
        const QString code = BaseCurrency::mainUnit(base) == base ? base.toUpper() : base;
        if (!BaseCurrency::problem(code).isEmpty()) {
            *error = QStringLiteral("The base currency cannot be used. %1").arg(BaseCurrency::problem(base));
            return false;
        }
        out->baseCurrency = code;
    }
    // Entry 0 is the primary source with its key; the rest are fallbacks.
    out->quoteSource.id = m_order.value(0).id;
    out->quoteSource.key = m_order.value(0).key;
    out->quoteSource.fallbacks = m_order.mid(1);
    const bool customShown = QuoteSourceBox->currentData().toString() == QuoteSources::customId();
    // While custom is shown, its fields are read, so unsaved edits count. Otherwise the copy kept
    // in m_custom is used.
    out->quoteSource.custom = customShown ? shownSource() : m_custom;
    bool usesCustom = false;
    // Each entry is compared with every earlier one. For example, the order [a, b, a] fails at i =
    // 2, j = 0, and the message names a's item text.
    for (int i = 0; i < m_order.size(); ++i) {
        usesCustom = usesCustom || m_order.at(i).id == QuoteSources::customId();
        for (int j = 0; j < i; ++j)
            if (m_order.at(j).id == m_order.at(i).id) {
                *error = QStringLiteral("\"%1\" is in the order of quote sources twice: remove one of them.")
                             .arg(QuoteSourceBox->itemText(QuoteSourceBox->findData(m_order.at(i).id)));
                return false;
            }
    }
    QString problem;
    // The custom source is checked only when some entry uses it.
    if (usesCustom && !QuoteSources::checkSource(out->quoteSource.custom, &problem)) {
        *error = QStringLiteral("The custom quote source cannot be used: %1").arg(problem);
        return false;
    }
    return true;
}

// An invalid number is ignored. When the chooser returns no colour, the swatch keeps its colour.
void TSetConf1::GetColor(int number)
{
    Swatch *s = swatch(number);
    if (!s)
        return;
    const std::optional<QColor> chosen = m_prompts.chooseColor(toQColor(s->color()), QStringLiteral("Color"));
    if (chosen)
        s->setColor(fromQColor(*chosen));
}

void TSetConf1::swatchDblClick(int number)
{
    GetColor(number);
}

// presets[index].values[i] pairs with entries()[i], so each preset lists its values in entry
// order. An index outside the presets is ignored.
void TSetConf1::presetClick(int index)
{
    const QList<ColorScheme::Preset> presets = ColorScheme::presets();
    if (index < 0 || index >= presets.size())
        return;
    for (int i = 0; i < ColorScheme::kColorCount; ++i)
        m_swatches[ColorScheme::entries()[i].swatchNumber]->setColor(presets[index].values[i]);
}

// The dialog is kept hidden between uses, so each show reloads every field from the settings.
// Edits from a showing closed without OK are dropped.
void TSetConf1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded(m_prompts, [this] { FormShow(); });
}

// SettingsPage "C" opens the colours tab and "O" the options tab. Any other value leaves the tab
// last shown.
void TSetConf1::FormShow()
{
    GetTextColors();
    GetOptions();
    if (m_globals.SettingsPage == QLatin1String("C"))
        PageControl1->setCurrentWidget(TabSheet1);
    else if (m_globals.SettingsPage == QLatin1String("O"))
        PageControl1->setCurrentWidget(TabSheet2);
    InitColors();
}

// Styles only the three bottom buttons. Their border uses the button text colour, and pressing
// swaps the gradient's ends. The palette's ButtonText is set to the same colour as well.
void TSetConf1::InitColors()
{
    using StyleSheet::css;
    const TGlobals &g = m_globals;
    // Faces and captions in the scheme's button colours, as on the other small windows:
    // a caption alone would turn light on a light face.
    const QString sheet =
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                       " padding: 2px 6px; }"
                       "QPushButton:hover, QPushButton:focus { border: 2px solid %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(StyleSheet::mirrorGradient(css(g.ButtonColor), css(g.ButtonColorTo)), css(g.ButtonTextColor),
                 css(g.ButtonTextColor), StyleSheet::mirrorGradient(css(g.ButtonColorTo), css(g.ButtonColor)));
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, toQColor(g.ButtonTextColor));
        b->setPalette(pal);
        b->setStyleSheet(sheet);
    }
}

// collect runs before any settings change. The colours and fields are stored next, then
// schemeChanged is emitted, the dialog hides, and the two files are written. A write failure is
// reported, but the new settings stay in use.
void TSetConf1::OKBtn1Click()
{
    // Either every field is stored or none: a bad entry leaves the settings as they were.
    Pending pending;
    QString error;
    if (!collect(&pending, &error)) {
        m_prompts.error(error);
        return;
    }
    SetTextColors();
    TGlobals &g = m_globals;
    g.StartUpList = Text1->text();
    g.StockListsPath = OptionChoices::withoutTrailingSlash(Text2->text());
    g.AlertSoundFile = Text3->text();
    g.BoldText = CHKBOLD->isChecked();
    g.GridLines = CHKGRID->isChecked();
    g.AutoTimer = CHKWINMAX->isChecked();
    g.RingAlarm = CHKHTML->isChecked();
    g.ShowStartTips = CHKSTARTTIPS->isChecked();
    g.TimerInterval = pending.timerInterval;
    g.HorzGridLines = CHKHGRID->isChecked();
    g.VertGridLines = CHKVGRID->isChecked();
    g.StaleDays = pending.staleDays;
    g.BaseCurrency = pending.baseCurrency;
    // Unchanged, a choice never made stays unmade: the default keeps following the options.
    const QuoteSources::Choice before = QuoteSources::inUse(g.QuoteSourceChoice, g.QuoteService);
    g.QuoteService = pending.quoteService;
    const bool sourceChanged =
        !(before.id == pending.quoteSource.id && before.key == pending.quoteSource.key
          && before.fallbacks == pending.quoteSource.fallbacks && before.custom == pending.quoteSource.custom);
    if (sourceChanged)
        g.QuoteSourceChoice = pending.quoteSource;
    g.TimerCount = 0; // the timer re-arms with the new interval at its next tick

    // Emitted before the files are written, so the windows take the new scheme even if a write
    // fails.
    emit settingsEvents().schemeChanged();
    hide();
    QString writeError;
    const QString sourcePath = m_programFolder + QStringLiteral("/QuoteSource.Ini");
    // The quote source file is written only when the choice changed. The colours file is written
    // on every OK.
    if (sourceChanged && !QuoteSources::writeChoice(sourcePath, g.QuoteSourceChoice, &writeError))
        m_prompts.error(QStringLiteral("The quote source is in use now but could not be kept for the next start: "
                                       "\"%1\" could not be written. %2")
                            .arg(sourcePath, writeError));
    const QString path = m_programFolder + kColorsFile;
    if (!ColorScheme::writeFile(path, g, &writeError))
        m_prompts.error(QStringLiteral("The colours are in use now but could not be kept for the next start: "
                                       "\"%1\" could not be written. %2")
                            .arg(path, writeError));
}

// The colours tab has its own page. Any other tab gives the options page.
QString TSetConf1::helpPage() const
{
    return PageControl1->currentWidget() == TabSheet1 ? QStringLiteral("setting_program_colors.htm")
                                                      : QStringLiteral("setting_program_options.htm");
}

// Starts in the saved stock list folder, or the program folder if none is saved, rather than the
// folder in the box. A cancelled pick changes nothing. Otherwise the path is split, with the
// folder going to Text2 and the file name to Text1.
void TSetConf1::Text2DblClick()
{
    const QString folder = m_globals.StockListsPath.isEmpty() ? m_programFolder : m_globals.StockListsPath;
    const QString chosen = m_prompts.openFile(QStringLiteral("Choose the Start Up Stock List"), folder, QString(),
                                              QStringLiteral("Stock List Files (*.Stk *.stk *.STK)"));
    if (chosen.isEmpty())
        return;
    // The pick becomes the settings with OK, like every other field of the dialog.
    const OptionChoices::SplitPath split = OptionChoices::splitPath(chosen);
    Text2->setText(split.folder);
    Text1->setText(split.name);
}

// Starts in the folder of the saved sound file, or the program folder if none is saved. A
// cancelled pick changes nothing.
void TSetConf1::Text3DblClick()
{
    const QString folder = m_globals.AlertSoundFile.isEmpty()
                               ? m_programFolder
                               : OptionChoices::splitPath(m_globals.AlertSoundFile).folder;
    const QString chosen = m_prompts.openFile(QStringLiteral("Choose the Alert Sound File"), folder, QString(),
                                              QStringLiteral("Wave Files (*.Wav *.wav *.WAV)"));
    if (chosen.isEmpty())
        return;
    m_globals.AlertSoundFile = chosen;
    Text3->setText(chosen);
}
