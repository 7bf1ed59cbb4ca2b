// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/smalldialog.h"
#include "transfer/importsession.h"

#include <functional>

struct TGlobals;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// File > Import: the first rows of a CSV file in a table, a choice of role above each
// column, how the file is read, saved mappings, and every row that will not read marked
// with its reason before anything is written. What it shows comes from an ImportSession.
class TImportCsv1 : public SmallDialog {
    Q_OBJECT
public:
    // `import` puts the session's rows in; true when they went in (the window then closes).
    TImportCsv1(Prompts &prompts, const QString &settingsFolder, const TGlobals &globals,
                std::function<bool(const ImportSession &)> import, QWidget *parent = nullptr);

    // Shows the file `path`; false, after saying why, when it cannot be read.
    bool showFile(const QString &path);
    ImportSession &session() { return m_session; }

    QLabel *FileLabel = nullptr;
    QComboBox *SavedBox = nullptr;
    QLineEdit *NameEdit = nullptr;
    QPushButton *SaveBtn = nullptr;
    QLabel *PickedLabel = nullptr; // which saved mapping the file's headings picked
    QComboBox *SeparatorBox = nullptr;
    QComboBox *QuoteBox = nullptr;
    QComboBox *DecimalBox = nullptr;
    QComboBox *DateBox = nullptr;
    QComboBox *ContentsBox = nullptr;
    QTableWidget *Table = nullptr;
    QLabel *SummaryLabel = nullptr;
    QCheckBox *UpdateBox = nullptr;

    // The drop-down above file column `column` (from 0): what the column holds.
    QComboBox *roleBox(int column) const;

    void InitColors() override;
    void OKBtn1Click() override;
    void SaveBtnClick();

protected:
    QString helpPage() const override { return QStringLiteral("import_and_export.htm"); }
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fillSaved();
    // The "Reads as" column as wide as its longest reading while that leaves the file's
    // columns most of the table; narrower, a reading is cut with an ellipsis and whole in its
    // tooltip.
    void fitReadsAs();

    ImportSession m_session;
    const TGlobals &m_globals;
    std::function<bool(const ImportSession &)> m_import;
    int m_readsAsWidth = 0; // what the longest reading needs
};
