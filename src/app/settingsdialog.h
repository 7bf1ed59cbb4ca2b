// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"

#include <QLineEdit>
#include <array>

class Prompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QPlainTextEdit;
class QPushButton;
class QuoteFetcher;
class RuleRow;
class QTabWidget;

// A text box that reports double-clicks (and Enter or Space, for the keyboard).
class PickEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A small empty box showing one colour of the scheme. It keeps the stored value, so a
// desktop colour stays a desktop colour until the user picks another.
class Swatch : public PickEdit {
    Q_OBJECT
public:
    explicit Swatch(QWidget *parent = nullptr);
    ColorValue color() const { return m_color; }
    void setColor(ColorValue color);

private:
    ColorValue m_color = 0;
};

// The settings dialog: the colour scheme on one page, folders, files, alarm, timer and
// start-up tips on the other. It edits `globals` only when OK is pressed.
class TSetConf1 : public SmallDialog {
    Q_OBJECT
public:
    TSetConf1(Prompts &prompts, TGlobals &globals, const QString &programFolder, QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QCheckBox *CHKBOLD = nullptr;
    QCheckBox *CHKGRID = nullptr;
    QCheckBox *CHKHGRID = nullptr;
    QCheckBox *CHKVGRID = nullptr;
    QLineEdit *Text1 = nullptr;
    PickEdit *Text2 = nullptr;
    PickEdit *Text3 = nullptr;
    QLineEdit *QuoteServiceText = nullptr;
    QCheckBox *CHKHTML = nullptr;
    QCheckBox *CHKWINMAX = nullptr;
    QComboBox *CMBTIMER = nullptr;
    QCheckBox *CHKSTARTTIPS = nullptr;
    // The quote sources in the order they are asked; the fields below show the selected one.
    QLabel *QuoteInUseLabel = nullptr;
    QListWidget *QuoteOrderList = nullptr;
    QPushButton *QuoteUpBtn = nullptr;
    QPushButton *QuoteDownBtn = nullptr;
    QPushButton *QuoteAddBtn = nullptr;
    QPushButton *QuoteRemoveBtn = nullptr;
    // Weekdays after which a price is marked stale (0: never).
    QSpinBox *StaleDaysBox = nullptr;
    // The currency the amounts added up are shown in; "(none)" until one is chosen.
    QComboBox *BaseCurrencyBox = nullptr;
    // The quote source: which one, its key, the fields of a custom one, and a test.
    QComboBox *QuoteSourceBox = nullptr;
    QLineEdit *QuoteKeyText = nullptr;
    QLineEdit *QuoteAddressText = nullptr;
    QLineEdit *QuoteAgentText = nullptr;
    std::array<RuleRow *, 4> QuoteRules{}; // price, time, currency, name
    QLineEdit *TestSymbolText = nullptr;
    QPushButton *TestBtn = nullptr;
    QPlainTextEdit *TestResult = nullptr;

    // Swatch 1..8 are the start colours, 9..15 the end colours, 16..23 the text colours.
    Swatch *swatch(int number) const;

    void GetTextColors();
    void SetTextColors();
    void GetOptions();
    void GetColor(int number);

    void FormShow();
    void OKBtn1Click() override;
    void Text2DblClick();
    void Text3DblClick();
    void swatchDblClick(int number);
    // Fills the swatches with one of the ready-made schemes; OK makes it the scheme.
    void presetClick(int index);
    // Fetches one symbol from the source as the page shows it; the answer lands in TestResult.
    void TestBtnClick();
    // The source as the page's fields describe it.
    QuoteSources::Source shownSource() const;
    QuoteSources::Source shownSourceFor(const QString &id) const;
    // The custom source as its fields show it, whatever the box shows.
    QuoteSources::Source customFromFields() const;

    // Only the buttons take the scheme's colours; the pages show the colours being chosen.
    void InitColors() override;

signals:
    void testFinished();

protected:
    void showEvent(QShowEvent *event) override;
    // The page for the selected tab.
    QString helpPage() const override;

private:
    void buildColorsPage();
    void buildOptionsPage();
    void buildQuoteSourceBox(int top);
    void showSource(const QuoteSources::Source &source, bool editable);
    void sourceChosen(int index);
    void testDone();
    // The order list: show entry `row` in the fields below it; the list and the line
    // naming the sources in use follow m_order.
    void showOrderEntry(int row);
    void refreshOrder();
    void moveOrderEntry(int by);
    void addOrderEntry();
    void removeOrderEntry();
    // Everything OK would store, or the message that stops it.
    struct Pending;
    bool collect(Pending *out, QString *error) const;

    int px(int designed) const { return qRound(designed * m_scale); }

    TGlobals &m_globals;
    QString m_programFolder;
    std::array<Swatch *, 24> m_swatches{}; // by number; index 0 unused
    double m_scale = 1.0;
    QuoteSources::Source m_custom; // the custom source while another one is shown
    int m_shownSource = -1;
    QList<QuoteSources::Choice::Next> m_order; // the first source, then the fallbacks
    int m_orderRow = 0;                        // the entry the fields show
    QuoteFetcher *m_tester = nullptr;
};
