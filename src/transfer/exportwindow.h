// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/smalldialog.h"
#include "transfer/csvexport.h"

#include <functional>

struct TGlobals;
class QComboBox;
class QLabel;

// File > Export: how the CSV file is written (comma or semicolon between fields, point or
// comma before the decimals); Export then asks where.
class TExportCsv1 : public SmallDialog {
    Q_OBJECT
public:
    // `exportAs` writes the file; true when it was written (the window then closes).
    TExportCsv1(Prompts &prompts, const TGlobals &globals, std::function<bool(const CsvExport::Options &)> exportAs,
                QWidget *parent = nullptr);

    QComboBox *SeparatorBox = nullptr;
    QComboBox *DecimalBox = nullptr;
    QLabel *NoteLabel = nullptr;

    CsvExport::Options options() const;
    void InitColors() override;
    void OKBtn1Click() override;

protected:
    QString helpPage() const override { return QStringLiteral("import_and_export.htm"); }

private:
    const TGlobals &m_globals;
    std::function<bool(const CsvExport::Options &)> m_exportAs;
};
