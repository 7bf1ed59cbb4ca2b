/*
 * Builds the two-page settings dialog and moves its values to and from the shared TGlobals. One
 * page holds colour swatches placed from ColorScheme's groups and entries, and the other holds
 * text boxes, check boxes, an editable timer box and a quote service box. Every show reloads all
 * boxes from the globals. OK first checks the timer text and the service address through collect,
 * and only then writes every field back, emits schemeChanged, hides the dialog and saves the
 * colours file. PickEdit turns a double click, or Enter or Space on a read-only box, into
 * doubleClicked, which opens a colour or file chooser.
 */
#include "app/setconf.h"

#include "app/colorscheme.h"
#include "app/optionchoices.h"
#include "app/settings.h"
#include "app/settingsevents.h"
#include "platform/errorguard.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"
#include "quotes/quotefetcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

void PickEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler runs first, so listeners of doubleClicked see the box after its usual
    // double-click handling.
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void PickEdit::keyPressEvent(QKeyEvent *event)
{
    // Read-only boxes have nothing to type; there the keys open the chooser.
    if (isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                         || event->key() == Qt::Key_Space)) {
        emit doubleClicked();
        // The base handler is skipped and the event stays accepted, so the key does not travel on
        // to the dialog, where Enter would press the default OK button.
        return;
    }
    QLineEdit::keyPressEvent(event);
}

Swatch::Swatch(QWidget *parent) : PickEdit(parent)
{
    // Read-only, so a colour can change only through the chooser that a double click or key opens.
    setReadOnly(true);
    setFixedSize(40, 21);
    setToolTip(QStringLiteral("Double click to choose the colour"));
    // A placeholder colour until FormShow loads the stored one through GetTextColors.
    setColor(0);
}

void Swatch::setColor(ColorValue color)
{
    m_color = color;
    QPalette pal = palette();
    // The Base role is a line edit's background, so the whole box shows the colour. m_color keeps
    // the ColorValue as given.
    pal.setColor(QPalette::Base, toQColor(color));
    setPalette(pal);
}

namespace {

// Appended to the program folder in OKBtn1Click, so that folder is joined without a slash of its
// own at the end.
const QString kColorsFile = QStringLiteral("/Colors.Ini");

QLabel *rightLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

QCheckBox *checkBox(const char *name, const QString &caption, const QString &hint, QWidget *parent,
                    const QPoint &at)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    // An empty hint leaves the box without a tooltip, whereas button always sets one.
    if (!hint.isEmpty())
        box->setToolTip(hint);
    box->move(at);
    box->adjustSize();
    return box;
}

QPushButton *button(const char *name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

// Holds the two values that must be checked before anything is stored; collect fills it and
// OKBtn1Click uses it only when collect succeeds.
struct TSetConf1::Pending {
    int timerInterval = 0;
    QString quoteService;
};

TSetConf1::TSetConf1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_globals(globals), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("SetConf1"));
    setWindowTitle(QStringLiteral("Set Stock Quote Options"));
    QFont small = font();
    small.setPointSizeF(8.5);
    setFont(small);
    // Laid out for a narrow 8 point face; a wider desktop font spreads the same layout
    // until the longest texts fit their places.
    const QFontMetrics metrics(small);
    // The largest of 1 and three ratios of a measured width to the width it was designed for. For
    // example, if "Alert Sound File Path:" measures 127, then 127/106 ≈ 1.2 wins unless another
    // ratio is larger. The check box caption gets 24 added before its division.
    m_scale = std::max({1.0, metrics.horizontalAdvance(QLatin1String(ColorScheme::groups()[2].label)) / 240.0,
                        metrics.horizontalAdvance(QStringLiteral("Alert Sound File Path:")) / 106.0,
                        (metrics.horizontalAdvance(QStringLiteral(
                             "Ring Alarm with above Sound File when Stock Quotes Retrieved.")) + 24) / 375.0});
    // The frame adds to this; outside it the dialog is 403 by 424 at the designed size.
    setFixedSize(px(395), px(392));
    move(297, 75);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs end at 337, leaving the strip below for the buttons placed at 350.
    PageControl1->setGeometry(0, 0, px(395), px(337));
    buildColorsPage();
    buildOptionsPage();

    OKBtn1 = button("OKBtn1", QStringLiteral("OK"), QStringLiteral("Set Program Colors and Options"), this);
    CancelBtn = button("CancelBtn", QStringLiteral("Cancel"),
                       QStringLiteral("Close Program Color and Option Setting Window"), this);
    HelpBtn = button("HelpBtn", QStringLiteral("Help"),
                     QStringLiteral("Help with Program Color and Option Setting Window"), this);
    // The buttons start at 66, 158 and 250: each is 80 wide with a 12-wide gap.
    int x = 66;
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setGeometry(px(x), px(350), px(80), px(28));
        // With auto-default off on all three, OK stays the default, so Enter presses OK rather
        // than whichever button has focus.
        b->setAutoDefault(false);
        x += 92;
    }
    OKBtn1->setDefault(true);

    connect(OKBtn1, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { OKBtn1Click(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { CancelBtnClick(); }); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { HelpBtnClick(); }); });
    // Runs on every schemeChanged, including the one this dialog's OK emits, so the button text
    // takes the new colour at once.
    connect(&settingsEvents(), &SettingsEvents::schemeChanged, this, [this] { applyButtonColors(); });
}

void TSetConf1::buildColorsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Set Window Colors"));

    // The spaces line the three words up over the swatch columns at 250, 295 and 340.
    auto *header = new QLabel(QStringLiteral("Start           End        Text"), TabSheet1);
    header->setObjectName(QStringLiteral("Label9"));
    QFont underlined = header->font();
    underlined.setUnderline(true);
    header->setFont(underlined);
    header->setGeometry(px(252), px(4), px(135), px(17));

    const int columnLeft[3] = {250, 295, 340};
    for (int row = 0; row < int(ColorScheme::groups().size()); ++row) {
        // Rows are 24 apart from 24 down: row 0 sits at 24, row 2 at 72.
        const int top = 24 + 24 * row;
        const QString caption = QString::fromLatin1(ColorScheme::groups()[row].label);
        QLabel *label = rightLabel(caption, TabSheet1, QRect(px(2), px(top), px(244), px(21)));
        label->setObjectName(QStringLiteral("ColorLabel%1").arg(row + 1));
        // Each row scans all entries and places only those of its own group; the entry's column
        // picks the x position.
        for (const ColorScheme::Entry &e : ColorScheme::entries()) {
            if (e.group != row)
                continue;
            auto *s = new Swatch(TabSheet1);
            s->setObjectName(QLatin1String(e.swatch));
            static const char *const columnNames[3] = {"start", "end", "text"};
            // chopped(1) drops the caption's last character, so a caption ending in ':' gives a
            // name like "Caption, start".
            s->setAccessibleName(caption.chopped(1) + QStringLiteral(", ")
                                 + QLatin1String(columnNames[int(e.column)]));
            s->setFixedSize(px(40), px(21));
            s->move(px(columnLeft[int(e.column)]), px(top));
            // Copied into the lambda by value, so each swatch's handler keeps its own number.
            const int number = e.swatchNumber;
            connect(s, &PickEdit::doubleClicked, this,
                    [this, number] { guarded(m_prompts, [this, number] { swatchDblClick(number); }); });
            // m_swatches is indexed by swatch number, which swatch() accepts only from 1 to
            // kColorCount.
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

    const QList<ColorScheme::Preset> presets = ColorScheme::presets();
    const QString hints[2] = {QStringLiteral("Fill the boxes above with the program's first colours"),
                              QStringLiteral("Fill the boxes above with green for gains and red for losses")};
    // At most two preset buttons are made, however many presets there are; the names and hints
    // pair with the index.
    for (int i = 0; i < presets.size() && i < 2; ++i) {
        QPushButton *b = button(i == 0 ? "DefaultSchemeBtn" : "GreenRedSchemeBtn",
                                QString::fromLatin1(presets[i].name), hints[i], TabSheet1);
        b->setAutoDefault(false);
        b->setGeometry(px(262), px(224 + 32 * i), px(118), px(26));
        connect(b, &QPushButton::clicked, this, [this, i] { presetClick(i); });
    }
}

void TSetConf1::buildOptionsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Set Program Options"));

    // Moves the box onto the options page with a label 110 wide to its left as its buddy. The
    // accessible name drops one trailing ':', so "Stock Lists Path:" becomes "Stock Lists Path".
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
    Text1 = textBox(new QLineEdit, "Text1", QStringLiteral("Start Up Stock List"), 12);
    // textBox returns a QLineEdit*, so the cast goes back to the PickEdit that was just created.
    Text2 = static_cast<PickEdit *>(textBox(new PickEdit, "Text2", QStringLiteral("Stock Lists Path:"), 39));
    Text3 = static_cast<PickEdit *>(textBox(new PickEdit, "Text3", QStringLiteral("Alert Sound File Path:"), 66));
    Text2->setToolTip(QStringLiteral("Double click to pick the start up stock list and its folder"));
    Text3->setToolTip(QStringLiteral("Double click to pick the alert sound file"));
    connect(Text2, &PickEdit::doubleClicked, this, [this] { guarded(m_prompts, [this] { Text2DblClick(); }); });
    connect(Text3, &PickEdit::doubleClicked, this, [this] { guarded(m_prompts, [this] { Text3DblClick(); }); });

    const QString alarm = QStringLiteral("Ring Alarm with above Sound File when Stock Quotes Retrieved.");
    // The caption serves as the tooltip too.
    CHKHTML = checkBox("CHKHTML", alarm, alarm, TabSheet2, {px(12), px(103)});
    const QString timer = QStringLiteral("Use Automatic Timer to Retrieve Stock Quotes.");
    CHKWINMAX = checkBox("CHKWINMAX", timer, timer, TabSheet2, {px(12), px(130)});

    auto *timerBox = new QGroupBox(QStringLiteral("Automatic Timer Interval"), TabSheet2);
    timerBox->setObjectName(QStringLiteral("GroupBox1"));
    timerBox->setGeometry(px(40), px(152), px(233), px(76));
    CMBTIMER = new QComboBox(timerBox);
    CMBTIMER->setObjectName(QStringLiteral("CMBTIMER"));
    CMBTIMER->setEditable(true);
    // The text is editable but never added as an item: whatever is typed stays as currentText for
    // collect to read, so "7" gives 7 minutes.
    CMBTIMER->setInsertPolicy(QComboBox::NoInsert);
    for (const OptionChoices::TimerItem &item : OptionChoices::timerItems())
        CMBTIMER->addItem(QLatin1String(item.text));
    // No item is selected and "1 minute" shows until GetOptions selects the item matching the
    // stored interval.
    CMBTIMER->setCurrentIndex(-1);
    CMBTIMER->setEditText(QStringLiteral("1 minute"));
    const QString timerHint = QStringLiteral("Select Time Interval to Retrieve Stock Quotes.");
    CMBTIMER->setToolTip(timerHint);
    CMBTIMER->setAccessibleName(timerHint);
    CMBTIMER->setGeometry(px(16), px(30), px(200), px(24));

    CHKSTARTTIPS = checkBox("CHKSTARTTIPS", QStringLiteral("Show Start Up Tips when program starts."), QString(),
                            TabSheet2, {px(12), px(236)});

    QuoteServiceText = textBox(new QLineEdit, "QuoteServiceText", QStringLiteral("Quote Service:"), 268);
    // The placeholder shows the default service while the box is empty; an empty box is stored as
    // an empty service.
    QuoteServiceText->setPlaceholderText(QuoteFetcher::defaultService());
    QuoteServiceText->setToolTip(QStringLiteral("Address of the web quote service; leave empty for %1")
                                     .arg(QuoteFetcher::defaultService()));
}

Swatch *TSetConf1::swatch(int number) const
{
    // Out-of-range numbers give null, which GetColor then ignores.
    return number >= 1 && number <= ColorScheme::kColorCount ? m_swatches[number] : nullptr;
}

void TSetConf1::GetTextColors()
{
    // Each entry names a TGlobals member through a member pointer, so one loop copies every stored
    // colour into its swatch; SetTextColors runs the same pairs the other way.
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        m_swatches[e.swatchNumber]->setColor(m_globals.*e.field);
}

void TSetConf1::SetTextColors()
{
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        m_globals.*e.field = m_swatches[e.swatchNumber]->color();
}

void TSetConf1::GetOptions()
{
    const TGlobals &g = m_globals;
    Text1->setText(g.StartUpList);
    Text2->setText(g.StockListsPath);
    Text3->setText(g.AlertSoundFile);
    QuoteServiceText->setText(g.QuoteService);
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

// Checks the timer first and stops at the first error, so a bad timer hides a bad service. On a
// service error out already holds the interval.
bool TSetConf1::collect(Pending *out, QString *error) const
{
    const OptionChoices::TimerChoice timer = OptionChoices::timerInterval(CMBTIMER->currentText());
    if (!timer.seconds) {
        *error = timer.error;
        return false;
    }
    out->timerInterval = *timer.seconds;
    // Trimmed, so a box of spaces counts as empty, which means the default service.
    out->quoteService = QuoteServiceText->text().trimmed();
    if (!out->quoteService.isEmpty() && !Settings::isQuoteServiceAddress(out->quoteService)) {
        *error = QStringLiteral("'%1' is not a web address the quotes can come from. Type one such as "
                                "http://quotes.example.com, or leave the box empty for %2.")
                     .arg(out->quoteService, QuoteFetcher::defaultService());
        return false;
    }
    return true;
}

void TSetConf1::GetColor(int number)
{
    Swatch *s = swatch(number);
    if (!s)
        return;
    // The chooser opens at the swatch's current colour; when it gives no colour the swatch keeps
    // its own.
    const std::optional<QColor> chosen = m_prompts.chooseColor(toQColor(s->color()), QStringLiteral("Color"));
    if (chosen)
        s->setColor(fromQColor(*chosen));
}

void TSetConf1::swatchDblClick(int number)
{
    GetColor(number);
}

void TSetConf1::presetClick(int index)
{
    const QList<ColorScheme::Preset> presets = ColorScheme::presets();
    if (index < 0 || index >= presets.size())
        return;
    // values[i] pairs with entries()[i], so a preset's values must follow the order of the
    // entries.
    for (int i = 0; i < ColorScheme::kColorCount; ++i)
        m_swatches[ColorScheme::entries()[i].swatchNumber]->setColor(presets[index].values[i]);
}

void TSetConf1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so boxes edited and then closed with Cancel show the stored
    // values again next time.
    guarded(m_prompts, [this] { FormShow(); });
}

void TSetConf1::FormShow()
{
    GetTextColors();
    GetOptions();
    // "C" selects the colours tab and "O" the options tab; any other value leaves the current tab.
    if (m_globals.SettingsPage == QLatin1String("C"))
        PageControl1->setCurrentWidget(TabSheet1);
    else if (m_globals.SettingsPage == QLatin1String("O"))
        PageControl1->setCurrentWidget(TabSheet2);
    applyButtonColors();
}

void TSetConf1::applyButtonColors()
{
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, toQColor(m_globals.ButtonTextColor));
        b->setPalette(pal);
    }
}

void TSetConf1::OKBtn1Click()
{
    // Either every field is stored or none: a bad entry leaves the settings as they were.
    Pending pending;
    QString error;
    if (!collect(&pending, &error)) {
        m_prompts.error(error);
        return;
    }
    // Runs only after collect succeeded, so a failed check leaves the colours as stored too.
    SetTextColors();
    TGlobals &g = m_globals;
    g.StartUpList = Text1->text();
    // "/data/lists/" is stored as "/data/lists".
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
    g.QuoteService = pending.quoteService;
    g.TimerCount = 0; // the timer re-arms with the new interval at its next tick

    // Emitted before the save, so the windows take the new colours even when the file cannot be
    // written.
    emit settingsEvents().schemeChanged();
    hide();
    QString writeError;
    const QString path = m_programFolder + kColorsFile;
    // Only the colours file is written here; the other fields stay in the globals.
    if (!ColorScheme::writeFile(path, g, &writeError))
        m_prompts.error(QStringLiteral("The colours are in use now but could not be kept for the next start: "
                                       "\"%1\" could not be written. %2")
                            .arg(path, writeError));
}

void TSetConf1::CancelBtnClick()
{
    hide();
}

void TSetConf1::HelpBtnClick()
{
    // The help page follows the tab that is open.
    emit helpRequested(PageControl1->currentWidget() == TabSheet1 ? QStringLiteral("setting_program_colors.htm")
                                                                  : QStringLiteral("setting_program_options.htm"));
}

void TSetConf1::Text2DblClick()
{
    // The chooser starts in the stored stock lists folder, or in the program folder when none is
    // stored.
    const QString folder = m_globals.StockListsPath.isEmpty() ? m_programFolder : m_globals.StockListsPath;
    const QString chosen = m_prompts.openFile(QStringLiteral("Choose the Start Up Stock List"), folder, QString(),
                                              QStringLiteral("Stock List Files (*.Stk *.stk *.STK)"));
    if (chosen.isEmpty())
        return;
    // The pick becomes the settings with OK, like every other field of the dialog.
    const OptionChoices::SplitPath split = OptionChoices::splitPath(chosen);
    // "/d/my.stk" puts "/d" in the folder box and "my.stk" in the list box. A name with no "/"
    // empties the folder box.
    Text2->setText(split.folder);
    Text1->setText(split.name);
}

void TSetConf1::Text3DblClick()
{
    // The chooser starts in the folder of the current sound file; a stored name with no "/" gives
    // an empty folder.
    const QString folder = m_globals.AlertSoundFile.isEmpty()
                               ? m_programFolder
                               : OptionChoices::splitPath(m_globals.AlertSoundFile).folder;
    const QString chosen = m_prompts.openFile(QStringLiteral("Choose the Alert Sound File"), folder, QString(),
                                              QStringLiteral("Wave Files (*.Wav *.wav *.WAV)"));
    if (chosen.isEmpty())
        return;
    // The chosen path goes into the globals at once as well as into the box.
    m_globals.AlertSoundFile = chosen;
    Text3->setText(chosen);
}
