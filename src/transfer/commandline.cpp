// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/commandline.h"

#include "app/folders.h"
#include "app/globals.h"
#include "app/settings.h"
#include "costavg/ledger.h"
#include "lists/listlock.h"
#include "platform/textfile.h"
#include "quotes/quotesource.h"
#include "quotes/sourcefiles.h"
#include "transfer/csvfile.h"
#include "transfer/csvvalues.h"
#include "transfer/mappingstore.h"
#include "transfer/quoteupdate.h"
#include "transfer/transferfiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace CommandLine {

namespace {

// These are the exit statuses. 0 means done and 2 means a usage or file problem. updateQuotes can
// also pass on a status from QuoteUpdate, such as 1.
constexpr int kDone = 0;
constexpr int kUsageOrFile = 2;
// A window's save takes a moment: waited for. A list another update or import is writing
// is refused after this.
constexpr int kLockWaitMs = 3000;

// These option names are written without dashes, as QCommandLineParser takes them. wantsNoWindow
// lists the same options again with dashes, so a new option belongs in both places.
const QString kExport = QStringLiteral("export-csv");
const QString kImport = QStringLiteral("import-csv");
const QString kInto = QStringLiteral("into");
const QString kMapping = QStringLiteral("mapping");
const QString kSaveMapping = QStringLiteral("save-mapping");
const QString kSeparator = QStringLiteral("separator");
const QString kDecimalMark = QStringLiteral("decimal-mark");
const QString kDateFormat = QStringLiteral("date-format");
const QString kUpdateHoldings = QStringLiteral("update-holdings");
const QString kUpdateQuotes = QStringLiteral("update-quotes");

// The text goes out as UTF-8 plus one newline through fwrite. Nothing is flushed here.
void say(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// This returns kUsageOrFile, so a caller can write return usage(...).
int usage(std::FILE *err, const QString &text)
{
    say(err, QStringLiteral("vantori: %1\nTry 'vantori --help'.").arg(text));
    return kUsageOrFile;
}

// The options as the window reads them at start, with the chosen quote source.
TGlobals settingsOf(const ProgramFolders &folders)
{
    // Defaults are set first and the options file then overrides them. The window geometry is read
    // only because ReadOptionsFile needs it, and it is then dropped.
    TGlobals g;
    Settings::SetDefaultColors(g);
    Settings::SetDefaultOptions(g, folders.lists);
    WindowGeometry geometry;
    Settings::ReadOptionsFile(folders.settings + QStringLiteral("/Options.Ini"), g, geometry);
    g.QuoteSourceChoice = QuoteSources::readChoice(folders.settings + QStringLiteral("/QuoteSource.Ini"));
    return g;
}

// The stock lists folder: the one the options name, else the program's.
QString listsFolderOf(const TGlobals &g, const ProgramFolders &folders)
{
    // The folder named in the options is used only when, after trimming, it exists as a directory.
    // Otherwise it falls back to the program's lists folder.
    const QString named = g.StockListsPath.trimmed();
    return !named.isEmpty() && QFileInfo(named).isDir() ? named : folders.lists;
}

// A list named with a folder, or one in the current folder, is that file; a bare name is
// a list of the stock lists folder (".Stk" added when it has no such ending).
QString listPathOf(const QString &argument, const QString &listsFolder)
{
    // For example, "Retire" becomes listsFolder/Retire.Stk, "retire.STK" keeps its name because
    // the ending is compared case-insensitively, and "sub/a.Stk" or an existing file in the
    // current folder becomes an absolute path.
    if (argument.contains(QLatin1Char('/')) || QFileInfo(argument).isFile())
        return QFileInfo(argument).absoluteFilePath();
    QString name = argument;
    if (!name.endsWith(QLatin1String(".stk"), Qt::CaseInsensitive))
        name += QStringLiteral(".Stk");
    return listsFolder + QLatin1Char('/') + name;
}

bool charOption(const QCommandLineParser &p, const QString &option, const QString &allowed, char *out, std::FILE *err)
{
    // An option that is not given leaves *out as the caller set it and counts as success.
    if (!p.isSet(option))
        return true;
    QString v = p.value(option);
    // The word "tab" stands for the tab character. Any other value must be exactly one of the
    // allowed characters, for example ";" gives ';'. The error message quotes the value as typed.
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
    // The list is the option's value. At most one positional argument, the file to write, may
    // follow.
    const QStringList rest = p.positionalArguments();
    if (rest.size() > 1)
        return usage(err, QStringLiteral("--export-csv takes a list and at most one file to write"));
    CsvExport::Options options;
    // An export defaults to a comma separator and a dot decimal mark. Only "," and ";" are
    // accepted as its separator.
    char separator = ',', mark = '.';
    if (!charOption(p, kSeparator, QStringLiteral(",;"), &separator, err)
        || !charOption(p, kDecimalMark, QStringLiteral(".,"), &mark, err))
        return kUsageOrFile;
    options.separator = QLatin1Char(separator);
    options.decimalMark = QLatin1Char(mark);
    const QString list = listPathOf(p.value(kExport), listsFolder);
    QByteArray csv;
    QString error;
    // The ledger is always looked up in the lists folder under the list's file name, even when the
    // list itself was named with another folder.
    if (!TransferFiles::exportList(list, Ledger::LedgerPath(listsFolder, QFileInfo(list).fileName()), options, &csv,
                                   &error)) {
        say(err, QStringLiteral("vantori: %1").arg(error));
        return kUsageOrFile;
    }
    if (rest.isEmpty()) {
        // A short write and a failed flush both count as failures, so a closed pipe yields status
        // 2.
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
    // Zero means the option was not given. Only options that were given later override the
    // mapping's choices.
    char separator = 0, mark = 0;
    if (!charOption(p, kSeparator, QStringLiteral(",;\t|"), &separator, err)
        || !charOption(p, kDecimalMark, QStringLiteral(".,"), &mark, err))
        return kUsageOrFile;
    if (p.isSet(kDateFormat) && !CsvValues::dateFormats().contains(p.value(kDateFormat)))
        return usage(
            err,
            QStringLiteral("--date-format takes one of %1").arg(CsvValues::dateFormats().join(QLatin1String(", "))));
    // A bad mapping name fails here, before any file is read or any list is written.
    if (p.isSet(kSaveMapping)) {
        const QString why = MappingStore::badName(p.value(kSaveMapping));
        if (!why.isEmpty())
            return usage(err, why);
    }
    QString error;
    MappingStore::Saved saved;
    if (p.isSet(kMapping) && !MappingStore::load(folders.settings, p.value(kMapping), &saved, &error)) {
        say(err, QStringLiteral("vantori: %1").arg(error));
        return kUsageOrFile;
    }
    QByteArray csv;
    if (!CsvFile::readFile(p.value(kImport), &csv, &error)) {
        say(err, QStringLiteral("vantori: %1").arg(error));
        return kUsageOrFile;
    }
    // Without a mapping named, the saved one whose headings the file holds is taken, as the
    // import window takes it. Of two, a script cannot know which was meant.
    const QStringList matching =
        p.isSet(kMapping) ? QStringList() : MappingStore::matchingHeadings(folders.settings, csv);
    if (matching.size() > 1) {
        QStringList quoted;
        for (const QString &name : matching)
            quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
        // The last name is taken off so the message can join the names with "and". For example,
        // 'A', 'B', 'C' reads as "'A', 'B' and 'C'".
        const QString last = quoted.takeLast();
        say(err, QStringLiteral("vantori: the headings of \"%1\" match the saved mappings %2 and %3; name the one to "
                                "use with --mapping NAME. Nothing imported.")
                     .arg(p.value(kImport), quoted.join(QLatin1String(", ")), last));
        return kUsageOrFile;
    }
    // Exactly one match is loaded as if it had been named, and the pick is reported on the
    // standard output.
    if (matching.size() == 1) {
        if (!MappingStore::load(folders.settings, matching.first(), &saved, &error)) {
            say(err, QStringLiteral("vantori: %1").arg(error));
            return kUsageOrFile;
        }
        say(out, QStringLiteral("Mapping '%1' picked because the headings match.").arg(matching.first()));
    }
    CsvImport::Choices choices;
    // Default choices stay unless a mapping was loaded. Explicit options then override either
    // source.
    if (p.isSet(kMapping) || !matching.isEmpty())
        choices = MappingStore::choicesOf(saved);
    if (separator)
        choices.separator = separator;
    if (mark)
        choices.decimalMark = QLatin1Char(mark);
    if (p.isSet(kDateFormat))
        choices.dateFormat = p.value(kDateFormat);
    const QString list = listPathOf(p.value(kInto), listsFolder);
    // Only the list's folder must exist here. The list file itself may be missing.
    if (!QFileInfo(QFileInfo(list).absolutePath()).isDir()) {
        say(err, QStringLiteral("vantori: there is no folder for the list \"%1\"").arg(list));
        return kUsageOrFile;
    }
    // The lock object lives until importCsv returns. tryLock waits up to kLockWaitMs, so a
    // window's short save is waited out.
    ListLock lock(list);
    if (!lock.tryLock(kLockWaitMs)) {
        say(err, QStringLiteral("vantori: %1; nothing imported. Try again when it is done.").arg(lock.problem()));
        return kUsageOrFile;
    }
    const TransferFiles::ImportResult r = TransferFiles::importInto(
        csv, list, Ledger::LedgerPath(listsFolder, QFileInfo(list).fileName()), choices, p.isSet(kUpdateHoldings));
    // The message is prefixed with the CSV file, and nothing more is reported.
    if (!r.error.isEmpty()) {
        say(err, QStringLiteral("vantori: %1: %2").arg(p.value(kImport), r.error));
        return kUsageOrFile;
    }
    // Only unreadable and skipped lines are reported, each with its line number and reason.
    // Imported lines show up only in the summary.
    for (const CsvImport::Row &row : r.preview.rows)
        if (row.kind == CsvImport::RowKind::Unreadable || row.kind == CsvImport::RowKind::Skipped)
            say(out, QStringLiteral("Line %1 %2: %3")
                         .arg(row.line)
                         .arg(row.kind == CsvImport::RowKind::Skipped ? QStringLiteral("skipped")
                                                                      : QStringLiteral("does not read"),
                              row.reason));
    say(out, QStringLiteral("%1: %2").arg(QFileInfo(list).fileName(), r.outcome.summary()));
    // The saved mapping is the format and mapping the import actually used. A failed save still
    // returns 2 even though the list was already changed.
    if (p.isSet(kSaveMapping)) {
        const MappingStore::Saved saved{r.preview.format, r.preview.mapping};
        if (!MappingStore::save(folders.settings, p.value(kSaveMapping), saved, &error)) {
            say(err, QStringLiteral("vantori: the import went in, but the mapping was not saved: %1").arg(error));
            return kUsageOrFile;
        }
    }
    return kDone;
}

// The progress line, on a terminal only: rewritten in place, wiped at the end.
class ProgressLine {
public:
    // isatty returning 1 means the stream is a terminal. When the output is piped or sent to a
    // file, no progress is written.
    explicit ProgressLine(std::FILE *to) : m_to(to), m_shown(isatty(fileno(to)) == 1) {}
    ~ProgressLine() { clear(); }
    void show(const QString &text)
    {
        if (!m_shown)
            return;
        // "\r" returns to the start of the line and "\x1b[K" erases the rest, so a shorter text
        // leaves no trace of a longer earlier one.
        const QByteArray bytes = "\r" + text.toUtf8() + "\x1b[K";
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_to);
        std::fflush(m_to);
        m_dirty = true;
    }
    void clear()
    {
        // This acts only after show() wrote something. Because the destructor also calls it, a
        // progress line is not left on the terminal on return.
        if (!m_dirty)
            return;
        std::fputs("\r\x1b[K", m_to);
        std::fflush(m_to);
        m_dirty = false;
    }

private:
    std::FILE *m_to;
    bool m_shown;
    bool m_dirty = false;
};

// Each list priced, valued and saved in turn; a list that fails leaves the others to go on.
int updateQuotes(const QCommandLineParser &p, const ProgramFolders &folders, const TGlobals &g, std::FILE *out,
                 std::FILE *err)
{
    // The lists folder is decided once for every named list.
    const QString listsFolder = listsFolderOf(g, folders);
    QStringList paths;
    for (const QString &list : p.positionalArguments())
        paths << listPathOf(list, listsFolder);
    // The list the window starts on.
    if (paths.isEmpty())
        paths << listsFolder + QLatin1Char('/')
                     + (g.StartUpList.trimmed().isEmpty() ? Folders::defaultListName() : g.StartUpList);
    int status = kDone;
    ProgressLine progress(err);
    for (const QString &path : std::as_const(paths)) {
        const QString name = QFileInfo(path).completeBaseName();
        const QuoteUpdate::ListResult r = QuoteUpdate::updateList(
            path, g, kLockWaitMs, [&](const QString &text) { progress.show(name + QStringLiteral(": ") + text); },
            folders.settings);
        // The progress line is wiped before problems are printed, so each message starts on a
        // clean line.
        progress.clear();
        for (const QString &problem : r.problems)
            say(err, QStringLiteral("vantori: %1").arg(problem));
        if (!r.summary.isEmpty()) {
            say(out, r.summary);
            // The output is flushed per list, so a script reading the output sees each summary as
            // that list ends.
            std::fflush(out);
        }
        // The worst status wins. For example, lists returning 0, 1 and 0 give 1.
        status = std::max(status, int(r.status));
    }
    return status;
}

} // namespace

bool wantsNoWindow(const QStringList &arguments)
{
    // The program name is skipped, and only the part before '=' is compared, so "--into=Growth"
    // matches. A bare list argument alone keeps the window.
    for (const QString &a : arguments.mid(1)) {
        const QString name = a.section(QLatin1Char('='), 0, 0);
        for (const char *option : {"--update-quotes", "--export-csv", "--import-csv", "--into", "--mapping",
                                   "--save-mapping", "--separator", "--decimal-mark", "--date-format",
                                   "--update-holdings", "--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (name == QLatin1String(option))
                return true;
    }
    return false;
}

void addOptions(QCommandLineParser &parser)
{
    // The exit statuses described here are those run() and updateQuotes return.
    parser.setApplicationDescription(QStringLiteral(
        "Keeps stock lists and values them at current prices.\n\n"
        "Without a window, for scripts:\n"
        "  vantori --update-quotes [LIST...]  prices the lists (the start-up list without LIST) and saves them\n"
        "  vantori --export-csv LIST [FILE]   a list and its ledger as CSV (to the standard output without FILE)\n"
        "  vantori --import-csv FILE --into LIST [--mapping NAME]\n"
        "                                     holdings and transactions from a broker's CSV\n"
        "LIST is a stock list file, or the name of one in the stock lists folder.\n"
        "Exit status: 0 done (every symbol priced), 1 some symbols got no price, 2 a usage error, a file\n"
        "that cannot be read or written, or a list another Vantori is writing."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {kUpdateQuotes,
         QStringLiteral("Price the stock lists named after the options (the start-up list when none is named) "
                        "as Get Quotes does, and save them.")},
        {kExport, QStringLiteral("Write the stock list <list> and its ledger as CSV to [file]."),
         QStringLiteral("list")},
        {kImport, QStringLiteral("Import holdings and transactions from the CSV <file>."), QStringLiteral("file")},
        {kInto, QStringLiteral("The stock list an import goes into; made when it does not exist."),
         QStringLiteral("list")},
        {kMapping,
         QStringLiteral("Read the CSV as the mapping saved under <name> says. Without it, the saved mapping whose "
                        "headings the file holds is taken."),
         QStringLiteral("name")},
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
    // The positional list is declared for the window's start. Here export treats it as the output
    // file and import rejects it.
    parser.addPositionalArgument(QStringLiteral("list"), QStringLiteral("A stock list (.Stk) to open at start."),
                                 QStringLiteral("[list]"));
}

int run(const QStringList &arguments, ProgramFolders folders, std::FILE *out, std::FILE *err)
{
    QCommandLineParser p;
    addOptions(p);
    // A parse error such as an unknown option returns status 2 with the parser's own text.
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
    // Exactly one mode must be given. For example, --export-csv together with --import-csv counts
    // 2 and is refused.
    if (int(p.isSet(kExport)) + int(p.isSet(kImport)) + int(p.isSet(kUpdateQuotes)) != 1)
        return usage(err, QStringLiteral("give one of --update-quotes, --export-csv or --import-csv"));
    // --update-quotes refuses every import or export option. Export, further down, refuses only
    // the import-only ones, so separator and decimal-mark still go with it.
    if (p.isSet(kUpdateQuotes))
        for (const QString &option :
             {kInto, kMapping, kSaveMapping, kSeparator, kDecimalMark, kDateFormat, kUpdateHoldings})
            if (p.isSet(option))
                return usage(err, QStringLiteral("--%1 does not go with --update-quotes").arg(option));
    // Messages from preparing the folders are printed but do not stop the run.
    for (const QString &message : Folders::prepare(folders))
        say(err, QStringLiteral("vantori: %1").arg(message));
    // The sources' definition files, read before the choice that names them, as the window does.
    if (p.isSet(kUpdateQuotes))
        for (const QString &message : QuoteSources::loadDefinitions(folders.program, folders.settings))
            say(err, QStringLiteral("vantori: %1").arg(message));
    // Settings are read only after the folders are prepared, because the options file is read from
    // the settings folder.
    const TGlobals settings = settingsOf(folders);
    if (p.isSet(kUpdateQuotes))
        return updateQuotes(p, folders, settings, out, err);
    const QString listsFolder = listsFolderOf(settings, folders);
    if (p.isSet(kExport)) {
        for (const QString &option : {kInto, kMapping, kSaveMapping, kDateFormat, kUpdateHoldings})
            if (p.isSet(option))
                return usage(err, QStringLiteral("--%1 belongs to --import-csv").arg(option));
        return exportCsv(p, listsFolder, out, err);
    }
    // Reaching this line means --import-csv was the one mode given.
    return importCsv(p, folders, listsFolder, out, err);
}

} // namespace CommandLine
