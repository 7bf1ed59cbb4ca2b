// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpviewer.h"

#include "app/settingsevents.h"
#include "help/helpdesk.h"
#include "platform/apperror.h"
#include "platform/errorguard.h"
#include "platform/qtcolors.h"

#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The caption names the page shown: its path without the ending.
QString captionFor(const QString &page)
{
    // Drops the last four characters, the length of ".htm", so "Index.htm" gives "Help with
    // Index". The min keeps chopped from cutting past the start of a name shorter than four
    // characters.
    return QStringLiteral("Help with ") + page.chopped(std::min<qsizetype>(4, page.size()));
}

struct IndexEntry {
    const char *item;
    const char *page;
};
// Each index topic and the page it opens. ListBox1 lists the topics in this order, and FormShow
// copies the pages into IndexPages in the same order, so row i of the list opens IndexPages[i].
// Several topics share one page.
const IndexEntry kIndex[] = {
    {"About Vantori", "about vantori.htm"},
    {"Changing Vantori Colors", "setting_program_colors.htm"},
    {"Opening a Stock List", "using_vantori.htm"},
    {"Printing Stock List", "using_vantori.htm"},
    {"Refreshing Quote Table", "using_vantori.htm"},
    {"Retrieving Stock Quotes", "using_vantori.htm"},
    {"Saving a Stock List", "using_vantori.htm"},
    {"Set Stock List to Initially Load", "setting_program_options.htm"},
    {"Setting Vantori Options", "setting_program_options.htm"},
};

// The tool bar's fixed size and its distance from the window's right edge. Four 25-pixel buttons
// starting at x=2 end at 102, inside the 104-pixel width.
constexpr int kToolBarWidth = 104, kToolBarHeight = 39, kToolBarGap = 10;

// Stored sizes beyond any screen of the day are taken as damaged and replaced.
qint32 corrected(qint32 value, qint32 limit, qint32 replacement)
{
    // Only values above the limit are replaced. With FormShow's limit of 1000 for the position, a
    // stored left of 1500 becomes 100 while 999 stays.
    return value > limit ? replacement : value;
}

} // namespace

namespace {

// Pages nested deeper than any page needs took minutes to lay out, or all of the stack.
constexpr int kMaxNesting = 400;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// How deep the elements of a page nest. Elements without content, and the ones the
// next of their kind closes (paragraphs, list items, table rows and cells), do not count.
int nestingDepth(const QByteArray &html)
{
    // Matched against the lower-cased name, so "<BR>" and "<Td>" count as flat too.
    static const QList<QByteArray> flat{"area",   "base",  "br", "col",  "dd",    "dt",     "embed", "hr",
                                        "img",    "input", "li", "link", "meta",  "option", "p",     "param",
                                        "source", "td",    "th", "tr",   "track", "wbr"};
    int depth = 0;
    int deepest = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (html.at(i) != '<')
            continue;
        qsizetype j = i + 1;
        // A tag counts as closing only when the '/' comes right after '<'.
        const bool closing = j < n && html.at(j) == '/';
        if (closing)
            ++j;
        // Anything that does not start with an ASCII letter is not a tag: "<!--", "<!DOCTYPE" and
        // a lone '<' in text are all passed over, and the scan goes on from the next character.
        if (j >= n || !isLetter(html.at(j)))
            continue;
        qsizetype end = j;
        // Digits are part of a name, so "h1" or "h2" is read whole.
        while (end < n && (isLetter(html.at(end)) || (html.at(end) >= '0' && html.at(end) <= '9')))
            ++end;
        const QByteArray name = html.mid(j, end - j).toLower();
        const qsizetype close = html.indexOf('>', end);
        // A tag with no '>' ends the scan, and the deepest level found so far is the answer.
        if (close < 0)
            break;
        // The scan resumes after this tag's '>', so its attributes are not scanned as text.
        i = close;
        // Self-closed tags such as "<div/>" and flat elements neither open nor close a level. The
        // check also covers the closing form, so "</p>" is ignored as well.
        if (html.at(close - 1) == '/' || flat.contains(name))
            continue;
        // An unmatched closing tag cannot push the depth below zero. For example,
        // "<div><div></div><p></div>" rises to 2, falls to 1, ignores the p and falls to 0, so
        // deepest is 2.
        depth = closing ? std::max(0, depth - 1) : depth + 1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Only HTML that the base class returned as bytes is measured, and anything else passes
    // through unchanged. A page deeper than kMaxNesting is replaced by a short notice that names
    // its file, so the deep page is never laid out.
    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource && resource.typeId() == QMetaType::QByteArray
            && nestingDepth(resource.toByteArray()) > kMaxNesting)
            return QStringLiteral("<h2>This page cannot be shown</h2><p>The help page \"%1\" is nested too deeply "
                                  "(more than %2 levels). Reinstalling Vantori puts its help pages back.</p>")
                .arg(name.toLocalFile().toHtmlEscaped())
                .arg(kMaxNesting);
        return resource;
    }
};

} // namespace

// The browser has to exist before buildToolBar, which connects the browser's history signals to
// the buttons. FormShow loads the page and places the window before show(), so the first frame
// already has the stored place.
TMDIChild9::TMDIChild9(Prompts &prompts, HelpDesk &desk, TGlobals &globals, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_prompts(prompts), m_desk(desk), m_globals(globals)
{
    setObjectName(QStringLiteral("MDIChild9"));
    // Closing destroys the viewer; closeEvent writes its place into the globals first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help with ..."));
    QFont tahoma(QStringLiteral("Tahoma"));
    // Keeps the inherited point size and changes only the family.
    tahoma.setPointSizeF(font().pointSizeF());
    setFont(tahoma);

    WebBrowser1 = new HelpBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("Help Page"));
    WebBrowser1->setOpenLinks(true);
    // Every change of page records the page in the desk: a followed link, Back or Forward, or
    // setSource. FormActivate can then compare a new request with the page really shown, not with
    // the page last asked for.
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        // One form for every address: a page's local path, as the requests are made.
        m_desk.LastHelpPage = url.isLocalFile() ? url.toLocalFile() : url.toString();
        setWindowTitle(captionFor(m_desk.LastHelpPage));
    });

    buildToolBar();
    buildIndexPanel();
    // F1 here asks for the viewer's own help: the contents.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { guarded(m_prompts, [this] { THomeBtnClick(); }); });
    // A change of scheme recolors the index while the viewer stays open.
    connect(&settingsEvents(), &SettingsEvents::schemeChanged, this, [this] { InitColors(); });

    guarded(m_prompts, [this] { FormShow(); });
    show();
}

void TMDIChild9::buildToolBar()
{
    // A frame, not a tool bar: the four buttons fill it exactly and none may fold away.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedSize(kToolBarWidth, kToolBarHeight);
    ToolBar1->setFrameShape(QFrame::Panel);
    ToolBar1->setFrameShadow(QFrame::Raised);
    ToolBar1->setLineWidth(2);
    ToolBar1->setAutoFillBackground(true);
    // Each button is placed by counting the tool buttons the frame already holds, itself included,
    // which puts them at x=2, 27, 52 and 77. The order of the calls below is therefore the
    // left-to-right order.
    auto add = [this](const char *name, const QString &hint, const QIcon &icon, void (TMDIChild9::*run)()) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setIcon(icon);
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setGeometry(2 + 25 * int(ToolBar1->findChildren<QToolButton *>().size() - 1), 7, 25, 25);
        connect(b, &QToolButton::clicked, this, [this, run] { guarded(m_prompts, [this, run] { (this->*run)(); }); });
        return b;
    };
    TBackBtn = add("TBackBtn", QStringLiteral("Go Back one Page"), style()->standardIcon(QStyle::SP_ArrowBack),
                   &TMDIChild9::TBackBtnClick);
    TfrwdBtn = add("TfrwdBtn", QStringLiteral("Go Forward One Page"), style()->standardIcon(QStyle::SP_ArrowForward),
                   &TMDIChild9::TfrwdBtnClick);
    THomeBtn = add("THomeBtn", QStringLiteral("Go to Home Page"), style()->standardIcon(QStyle::SP_DirHomeIcon),
                   &TMDIChild9::THomeBtnClick);
    TFindBtn = add("TFindBtn", QStringLiteral("Search Help for Topic"), QIcon(), &TMDIChild9::TFindBtnClick);
    // At build time a missing search bitmap falls back to a style icon. Later changes of this icon
    // go through loadFindImage, which throws instead.
    const QPixmap search(m_desk.programFolder() + QStringLiteral("/Bmps/search16_h.bmp"));
    TFindBtn->setIcon(search.isNull() ? style()->standardIcon(QStyle::SP_FileDialogContentsView) : QIcon(search));
    // Both history buttons start disabled. After that they follow the browser's backwardAvailable
    // and forwardAvailable signals, so each is enabled only while there is history in its
    // direction.
    TBackBtn->setEnabled(false);
    TfrwdBtn->setEnabled(false);
    connect(WebBrowser1, &QTextBrowser::backwardAvailable, TBackBtn, &QWidget::setEnabled);
    connect(WebBrowser1, &QTextBrowser::forwardAvailable, TfrwdBtn, &QWidget::setEnabled);
}

void TMDIChild9::buildIndexPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Help Index"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(3);
    Panel1->setAutoFillBackground(true);
    // 211 by 277 holds the 205-pixel-wide box and list inside a 3-pixel border: the list ends at
    // 30 + 244 = 274, plus 3 gives 277.
    Panel1->setGeometry(0, 36, 211, 277);
    Panel1->setCursor(Qt::SizeAllCursor);
    Panel1->setToolTip(QStringLiteral("Drag the edge to move the index"));
    // The window sees the panel's events in eventFilter, which is how the panel gets dragged. The
    // filter is installed before CMBINDEX and ListBox1 exist, so it already sees the panel's child
    // events while those members are still null.
    Panel1->installEventFilter(this);

    CMBINDEX = new QComboBox(Panel1);
    CMBINDEX->setObjectName(QStringLiteral("CMBINDEX"));
    CMBINDEX->setAccessibleName(QStringLiteral("Search Help Index"));
    CMBINDEX->setEditable(true);
    // The box never adds typed text by itself; Enter is caught in eventFilter and handled by
    // CMBINDEXKeyDown.
    CMBINDEX->setInsertPolicy(QComboBox::NoInsert);
    CMBINDEX->setGeometry(3, 3, 205, 24);
    CMBINDEX->setCursor(Qt::IBeamCursor);
    CMBINDEX->lineEdit()->setPlaceholderText(QStringLiteral("Type a topic"));
    CMBINDEX->lineEdit()->installEventFilter(this);
    // Each keystroke moves the list's selection to the first topic that starts with the text.
    connect(CMBINDEX, &QComboBox::editTextChanged, this, [this](const QString &text) { CMBINDEXChange(text); });

    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Help Topics"));
    ListBox1->setGeometry(3, 30, 205, 244);
    ListBox1->setCursor(Qt::ArrowCursor);
    for (const IndexEntry &e : kIndex)
        ListBox1->addItem(QString::fromLatin1(e.item));
    // A double click (seen on the list itself), and Enter on a topic as well.
    ListBox1->viewport()->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemActivated, this,
            [this] { guarded(m_prompts, [this] { ListBox1DblClick(); }); });
    // The panel stays hidden until the find button shows it.
    Panel1->hide();
}

void TMDIChild9::FormShow()
{
    NewPage();
    m_desk.LastHelpPage = m_globals.HelpPage;
    setWindowTitle(captionFor(m_globals.HelpPage));

    TGlobals &g = m_globals;
    // Each stored value is checked on its own, so a damaged height does not reset a valid left.
    g.HelpLeft = corrected(g.HelpLeft, 1000, 100);
    g.HelpTop = corrected(g.HelpTop, 1000, 100);
    g.HelpHeight = corrected(g.HelpHeight, 2000, 250);
    g.HelpWidth = corrected(g.HelpWidth, 2000, 250);
    move(g.HelpLeft, g.HelpTop);
    resize(g.HelpWidth, g.HelpHeight);
    // fitScreen runs on the stored place after it has been applied. It records in m_fitted any
    // place it had to change, so closeEvent can tell the user's own move from the fit.
    fitScreen();

    // HelpOpen stays true until closeEvent clears it.
    g.HelpOpen = true;
    IndexShown = false;
    // Cleared first, so showing the form again does not append a second copy of the pages.
    IndexPages.clear();
    for (const IndexEntry &e : kIndex)
        IndexPages << QString::fromLatin1(e.page);
    InitColors();
}

void TMDIChild9::fitScreen()
{
    // A place kept from a larger screen: the viewer stays whole on the screen it opens on.
    QScreen *on = QGuiApplication::screenAt(geometry().center());
    // When the centre lies on no screen, for example a place kept from a screen that is gone, the
    // widget's own screen is used.
    if (!on)
        on = screen();
    // Reset before the early returns, so an earlier fit never outlives this call.
    m_fitted = QRect();
    if (!on)
        return;
    const QRect room = on->availableGeometry();
    // Before the first show the frame is not known yet: allow for a title bar and borders.
    const bool framed = frameGeometry().height() > height();
    const int frameHeight = framed ? frameGeometry().height() - height()
                                   : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8;
    const int frameWidth = framed ? frameGeometry().width() - width() : 8;
    // The size only shrinks. For example, a height of 1200 on a work area 1040 high with a
    // 30-pixel frame becomes 1010.
    const int w = std::min(width(), room.width() - frameWidth);
    const int h = std::min(height(), room.height() - frameHeight);
    // The upper bound is never below room.left, because w is at most room.width minus frameWidth;
    // the window and its frame end inside the work area.
    const int left = std::clamp(x(), room.left(), room.left() + room.width() - frameWidth - w);
    const int top = std::clamp(y(), room.top(), room.top() + room.height() - frameHeight - h);
    // When nothing had to change, m_fitted stays empty and closeEvent stores the place as usual.
    if (QRect(left, top, w, h) == QRect(pos(), size()))
        return; // as stored
    resize(w, h);
    move(left, top);
    m_fitted = QRect(left, top, w, h);
}

void TMDIChild9::InitColors()
{
    // Only the base and text colors change, so the rest of each widget keeps its palette.
    for (QWidget *w : {static_cast<QWidget *>(CMBINDEX), static_cast<QWidget *>(ListBox1)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, toQColor(m_globals.TreeColor));
        pal.setColor(QPalette::Text, toQColor(m_globals.TreeTextColor));
        w->setPalette(pal);
    }
}

void TMDIChild9::NewPage()
{
    const QString page = m_globals.HelpPage;
    // A missing file gets an in-page notice instead of being loaded.
    if (QFileInfo::exists(page)) {
        WebBrowser1->setSource(QUrl::fromLocalFile(page));
    } else {
        WebBrowser1->setHtml(QStringLiteral("<h2>Page not found</h2><p>The help page \"%1\" is not there. "
                                            "Reinstalling Vantori puts its help pages back.</p>")
                                 .arg(page.toHtmlEscaped()));
    }
    // Set after the load, so it overrides whatever sourceChanged recorded during it. FormActivate
    // then sees the requested page, even a missing one, as shown and does not retry it on every
    // activation.
    m_desk.LastHelpPage = page;
    setWindowTitle(captionFor(page));
}

void TMDIChild9::pageRequested()
{
    // The flag is set before activateWindow, so the WindowActivate that the call may cause already
    // loads the new page.
    m_requestPending = true;
    // A minimised viewer comes back as it was before, maximised or not.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Also when the desktop does not hand the focus over (it already had it, or it
    // refuses to steal it): the page asked for is the page shown.
    FormActivate();
}

// Clearing the flag makes the activation and the direct call in pageRequested load the page only
// once. Nothing reloads when the requested page is already the one shown, so the browser history
// does not grow.
void TMDIChild9::FormActivate()
{
    // Only a new request moves the viewer: coming back to it keeps the page the user
    // followed a link to.
    if (!m_requestPending)
        return;
    m_requestPending = false;
    if (m_globals.HelpPage != m_desk.LastHelpPage)
        NewPage();
}

bool TMDIChild9::event(QEvent *event)
{
    // The event still goes on to QWidget.
    if (event->type() == QEvent::WindowActivate)
        guarded(m_prompts, [this] { FormActivate(); });
    return QWidget::event(event);
}

void TMDIChild9::closeEvent(QCloseEvent *event)
{
    // A place only fitted to this screen leaves the stored one as it was.
    if (QRect(pos(), size()) != m_fitted) {
        m_globals.HelpLeft = x();
        m_globals.HelpTop = y();
        m_globals.HelpHeight = height();
        m_globals.HelpWidth = width();
    }
    // HelpOpen is cleared whether or not the place was stored.
    m_globals.HelpOpen = false;
    QWidget::closeEvent(event);
}

void TMDIChild9::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The browser fills the whole window, and the tool bar and index panel float over it.
    WebBrowser1->setGeometry(rect());
    FormResize();
}

void TMDIChild9::FormResize()
{
    // Keeps the tool bar at the right edge. For example, a window 600 wide puts it at x = 600 -
    // 104 - 10 = 486.
    ToolBar1->move(width() - ToolBar1->width() - kToolBarGap, 0);
    ToolBar1->raise();
    // Raised in this order, so the index panel lies above the tool bar where they overlap.
    Panel1->raise();
}

void TMDIChild9::TBackBtnClick()
{
    if (WebBrowser1->isBackwardAvailable())
        WebBrowser1->backward();
}

void TMDIChild9::TfrwdBtnClick()
{
    if (WebBrowser1->isForwardAvailable())
        WebBrowser1->forward();
}

void TMDIChild9::THomeBtnClick()
{
    // Asks m_desk for the home page rather than loading it here.
    m_desk.OpenHelpPage(QStringLiteral("Index.htm"));
}

void TMDIChild9::TFindBtnClick()
{
    // IndexShown tracks the panel's visibility, and the button's icon shows what the next click
    // does. The state changes before the bitmap is loaded, so a missing bitmap still leaves the
    // panel toggled.
    if (IndexShown) {
        Panel1->hide();
        IndexShown = false;
        loadFindImage(QStringLiteral("search16_h.bmp"));
    } else {
        Panel1->show();
        Panel1->raise();
        // Focus goes to the box so the user can start typing a topic straight away.
        CMBINDEX->setFocus();
        IndexShown = true;
        loadFindImage(QStringLiteral("Undo.bmp"));
    }
}

void TMDIChild9::loadFindImage(const QString &file)
{
    const QString path = m_desk.programFolder() + QStringLiteral("/Bmps/") + file;
    const QPixmap image(path);
    // TFindBtnClick reaches this through the button's guarded handler.
    if (image.isNull())
        throw AppError(QStringLiteral("The button image \"%1\" could not be loaded.").arg(path));
    TFindBtn->setIcon(QIcon(image));
}

void TMDIChild9::CMBINDEXChange(const QString &text)
{
    // Case-insensitive prefix match that selects the first hit in list order. "se" selects "Set
    // Stock List to Initially Load" (row 7), because "Saving" does not start with "se". An empty
    // text selects row 0, and a text with no match leaves the selection as it was.
    const QString wanted = text.toLower();
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->text().left(wanted.size()).toLower() == wanted) {
            ListBox1->setCurrentRow(i);
            return;
        }
    }
}

void TMDIChild9::CMBINDEXKeyDown(int key)
{
    // Every Enter adds the text as a new entry, repeats included.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        CMBINDEX->addItem(CMBINDEX->currentText());
}

void TMDIChild9::ListBox1DblClick()
{
    const int row = ListBox1->currentRow();
    // The row must have a page and be selected as well as current. The page name is trimmed before
    // it is asked for.
    if (row < 0 || row >= IndexPages.size() || !ListBox1->currentItem()->isSelected())
        return;
    m_desk.OpenHelpPage(IndexPages[row].trimmed());
}

bool TMDIChild9::eventFilter(QObject *watched, QEvent *event)
{
    // The null checks cover events that arrive before the members are set, such as the panel's
    // child events while CMBINDEX is being made.
    if (CMBINDEX && watched == CMBINDEX->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Added with the text as typed, before the box reacts to the key itself.
        const QString typed = CMBINDEX->currentText();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CMBINDEXKeyDown(key);
            CMBINDEX->setEditText(typed);
            // The key is consumed, so the box does not act on Enter as well.
            return true;
        }
    }
    if (ListBox1 && watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on empty space under the last topic is not consumed and goes on to the
        // list.
        if (QListWidgetItem *item = ListBox1->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            ListBox1->setCurrentItem(item);
            guarded(m_prompts, [this] { ListBox1DblClick(); });
            return true;
        }
    }
    // The panel gets child, paint and other events too: only mouse events drag it.
    auto *mouse = watched == Panel1 ? dynamic_cast<QMouseEvent *>(event) : nullptr;
    if (mouse) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // The point where the panel was grabbed, kept so that the panel does not jump
                // under the pointer while it moves.
                m_dragOffset = mouse->position().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging) {
                // The panel lands where it is let go, but always within the page.
                QPoint to = Panel1->mapTo(this, mouse->position().toPoint()) - m_dragOffset;
                // For example, in a window 600 wide a 211-wide panel can sit from x 0 to 389. When
                // the window is narrower than the panel, max pins it to 0.
                to.setX(std::clamp(to.x(), 0, std::max(0, width() - Panel1->width())));
                to.setY(std::clamp(to.y(), 0, std::max(0, height() - Panel1->height())));
                Panel1->move(to);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    // Every event not consumed above goes on to the base class.
    return QWidget::eventFilter(watched, event);
}
