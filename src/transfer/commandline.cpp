// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/commandline.h"

#include "app/folders.h"
#include "app/globals.h"
#include "app/settings.h"
#include "costavg/ledger.h"
#include "platform/textfile.h"
#include "transfer/csvfile.h"
#include "transfer/csvvalues.h"
#include "transfer/mappingstore.h"
#include "transfer/transferfiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace CommandLine {

namespace {

constexpr int kDone = 0;
constexpr int kUsageOrFile = 2;

const QString kExport = QStringLiteral("export-csv");
const QString kImport = QStringLiteral("import-csv");
const QString kInto = QStringLiteral("into");
const QString kMapping = QStringLiteral("mapping");
const QString kSaveMapping = QStringLiteral("save-mapping");
const QString kSeparator = QStringLiteral("separator");
const QString kDecimalMark = QStringLiteral("decimal-mark");
const QString kDateFormat = QStringLiteral("date-format");
const QString kUpdateHoldings = QStringLiteral("update-holdings");

void say(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

int usage(std::FILE *err, const QString &text)
{
    say(err, QStringLiteral("vantori: %1\nTry 'vantori --help'.").arg(text));
    return kUsageOrFile;
}

// The stock lists folder: the one the options name, else the program's.
QString listsFolderOf(const ProgramFolders &folders)
{
    TGlobals g;
    Settings::SetDefaultOptions(g, folders.lists);
    WindowGeometry geometry;
    Settings::ReadOptionsFile(folders.settings + QStringLiteral("/Options.Ini"), g, geometry);
    const QString named = g.StockListsPath.trimmed();
    return !named.isEmpty() && QFileInfo(named).isDir() ? named : folders.lists;
}

// A list named with a folder, or one in the current folder, is that file; a bare name is
// a list of the stock lists folder (".Stk" added when it has no such ending).
QString listPathOf(const QString &argument, const QString &listsFolder)
{
    if (argument.contains(QLatin1Char('/')) || QFileInfo(argument).isFile())
        return QFileInfo(argument).absoluteFilePath();
    QString name = argument;
    if (!name.endsWith(QLatin1String(".stk"), Qt::CaseInsensitive))
        name += QStringLiteral(".Stk");
    return listsFolder + QLatin1Char('/') + name;
}

bool charOption(const QCommandLineParser &p, const QString &option, const QString &allowed, char *out, std::FILE *err)
{
    if (!p.isSet(option))
        return true;
    QString v = p.value(option);
    if (v == QLatin1String("tab"))
        v = QStringLiteral("\t");
    if (v.size() != 1 || !allowed.contains(v[0])) {
        usage(err, QStringLiteral("--%1 takes one of %2, not \"%3\"").arg(option, allowed, p.value(option)));
        return false;
    }
    *out = char(v[0].unicode());
    return true;
}

int exportCsv(const QCommandLineParser &p, const QString &listsFolder, std::FILE *out, std::FILE *err)
{
    const QStringList rest = p.positionalArguments();
    if (rest.size() > 1)
        return usage(err, QStringLiteral("--export-csv takes a list and at most one file to write"));
    CsvExport::Options options;
    char separator = ',', mark = '.';
    if (!charOption(p, kSeparator, QStringLiteral(",;"), &separator, err)
        || !charOption(p, kDecimalMark, QStringLiteral(".,"), &mark, err))
        return kUsageOrFile;
    options.separator = QLatin1Char(separator);
    options.decimalMark = QLatin1Char(mark);
    const QString list = listPathOf(p.value(kExport), listsFolder);
    QByteArray csv;
    QString error;
    if (!TransferFiles::exportList(list, Ledger::LedgerPath(listsFolder, QFileInfo(list).fileName()), options, &csv,
                                   &error)) {
        say(err, QStringLiteral("vantori: %1").arg(error));
        return kUsageOrFile;
    }
    if (rest.isEmpty()) {
        if (std::fwrite(csv.constData(), 1, size_t(csv.size()), out) != size_t(csv.size()) || std::fflush(out) != 0) {
            say(err, QStringLiteral("vantori: cannot write the CSV to the standard output"));
            return kUsageOrFile;
        }
        return kDone;
    }
    if (!TextFile::writeAtomic(rest.first(), csv, &error)) {
        say(err, QStringLiteral("vantori: cannot write \"%1\": %2").arg(rest.first(), error));
        return kUsageOrFile;
    }
    return kDone;
}

int importCsv(const QCommandLineParser &p, const ProgramFolders &folders, const QString &listsFolder, std::FILE *out,
              std::FILE *err)
{
    if (!p.isSet(kInto))
        return usage(err, QStringLiteral("--import-csv needs --into LIST"));
    if (!p.positionalArguments().isEmpty())
        return usage(err, QStringLiteral("unexpected \"%1\"").arg(p.positionalArguments().constFirst()));
    CsvImport::Choices choices;
    QString error;
    if (p.isSet(kMapping)) {
        MappingStore::Saved saved;
        if (!MappingStore::load(folders.settings, p.value(kMapping), &saved, &error)) {
            say(err, QStringLiteral("vantori: %1").arg(error));
            return kUsageOrFile;
        }
        choices = MappingStore::choicesOf(saved);
    }
    char separator = 0, mark = 0;
    if (!charOption(p, kSeparator, QStringLiteral(",;\t|"), &separator, err)
        || !charOption(p, kDecimalMark, QStringLiteral(".,"), &mark, err))
        return kUsageOrFile;
    if (separator)
        choices.separator = separator;
    if (mark)
        choices.decimalMark = QLatin1Char(mark);
    if (p.isSet(kDateFormat)) {
        if (!CsvValues::dateFormats().contains(p.value(kDateFormat)))
            return usage(err, QStringLiteral("--date-format takes one of %1")
                                  .arg(CsvValues::dateFormats().join(QLatin1String(", "))));
        choices.dateFormat = p.value(kDateFormat);
    }
    if (p.isSet(kSaveMapping)) {
        const QString why = MappingStore::badName(p.value(kSaveMapping));
        if (!why.isEmpty())
            return usage(err, why);
    }
    QByteArray csv;
    if (!CsvFile::readFile(p.value(kImport), &csv, &error)) {
        say(err, QStringLiteral("vantori: %1").arg(error));
        return kUsageOrFile;
    }
    const QString list = listPathOf(p.value(kInto), listsFolder);
    if (!QFileInfo(QFileInfo(list).absolutePath()).isDir()) {
        say(err, QStringLiteral("vantori: there is no folder for the list \"%1\"").arg(list));
        return kUsageOrFile;
    }
    const TransferFiles::ImportResult r = TransferFiles::importInto(
        csv, list, Ledger::LedgerPath(listsFolder, QFileInfo(list).fileName()), choices, p.isSet(kUpdateHoldings));
    if (!r.error.isEmpty()) {
        say(err, QStringLiteral("vantori: %1: %2").arg(p.value(kImport), r.error));
        return kUsageOrFile;
    }
    for (const CsvImport::Row &row : r.preview.rows)
        if (row.kind == CsvImport::RowKind::Unreadable || row.kind == CsvImport::RowKind::Skipped)
            say(out, QStringLiteral("Line %1 %2: %3")
                         .arg(row.line)
                         .arg(row.kind == CsvImport::RowKind::Skipped ? QStringLiteral("skipped")
                                                                      : QStringLiteral("does not read"),
                              row.reason));
    say(out, QStringLiteral("%1: %2").arg(QFileInfo(list).fileName(), r.outcome.summary()));
    if (p.isSet(kSaveMapping)) {
        const MappingStore::Saved saved{r.preview.format, r.preview.mapping};
        if (!MappingStore::save(folders.settings, p.value(kSaveMapping), saved, &error)) {
            say(err, QStringLiteral("vantori: the import went in, but the mapping was not saved: %1").arg(error));
            return kUsageOrFile;
        }
    }
    return kDone;
}

} // namespace

bool wantsNoWindow(const QStringList &arguments)
{
    for (const QString &a : arguments.mid(1)) {
        const QString name = a.section(QLatin1Char('='), 0, 0);
        for (const char *option :
             {"--export-csv", "--import-csv", "--into", "--mapping", "--save-mapping", "--separator", "--decimal-mark",
              "--date-format", "--update-holdings", "--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (name == QLatin1String(option))
                return true;
    }
    return false;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Keeps stock lists and values them at current prices.\n\n"
        "Without a window, for scripts:\n"
        "  vantori --export-csv LIST [FILE]   a list and its ledger as CSV (to the standard output without FILE)\n"
        "  vantori --import-csv FILE --into LIST [--mapping NAME]\n"
        "                                     holdings and transactions from a broker's CSV\n"
        "LIST is a stock list file, or the name of one in the stock lists folder.\n"
        "Exit status: 0 done, 2 a usage error or a file that cannot be read or written."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {kExport, QStringLiteral("Write the stock list <list> and its ledger as CSV to [file]."),
         QStringLiteral("list")},
        {kImport, QStringLiteral("Import holdings and transactions from the CSV <file>."), QStringLiteral("file")},
        {kInto, QStringLiteral("The stock list an import goes into; made when it does not exist."),
         QStringLiteral("list")},
        {kMapping, QStringLiteral("Read the CSV as the mapping saved under <name> says."), QStringLiteral("name")},
        {kSaveMapping, QStringLiteral("Save how the CSV was read under <name>, for the next import."),
         QStringLiteral("name")},
        {kSeparator, QStringLiteral("Field separator: , or ; (and tab or | for an import)."), QStringLiteral("char")},
        {kDecimalMark, QStringLiteral("Decimal mark of the numbers: . or ,"), QStringLiteral("char")},
        {kDateFormat,
         QStringLiteral("Date format of an import: %1.").arg(CsvValues::dateFormats().join(QLatin1String(", "))),
         QStringLiteral("format")},
        {kUpdateHoldings, QStringLiteral("After an import, set each holding's quantity and average cost from its "
                                         "ledger, as the Purchases window does.")},
    });
    parser.addPositionalArgument(QStringLiteral("list"), QStringLiteral("A stock list (.Stk) to open at start."),
                                 QStringLiteral("[list]"));
}

int run(const QStringList &arguments, ProgramFolders folders, std::FILE *out, std::FILE *err)
{
    QCommandLineParser p;
    addOptions(p);
    if (!p.parse(arguments))
        return usage(err, p.errorText());
    if (p.isSet(QStringLiteral("help")) || p.isSet(QStringLiteral("help-all"))) {
        say(out, p.helpText());
        return kDone;
    }
    if (p.isSet(QStringLiteral("version"))) {
        say(out, QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return kDone;
    }
    if (p.isSet(kExport) == p.isSet(kImport))
        return usage(err, QStringLiteral("give either --export-csv or --import-csv"));
    for (const QString &message : Folders::prepare(folders))
        say(err, QStringLiteral("vantori: %1").arg(message));
    const QString listsFolder = listsFolderOf(folders);
    if (p.isSet(kExport)) {
        for (const QString &option : {kInto, kMapping, kSaveMapping, kDateFormat, kUpdateHoldings})
            if (p.isSet(option))
                return usage(err, QStringLiteral("--%1 belongs to --import-csv").arg(option));
        return exportCsv(p, listsFolder, out, err);
    }
    return importCsv(p, folders, listsFolder, out, err);
}

} // namespace CommandLine
