// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/csvimport.h"

#include "costavg/averagecost.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "lists/stocklistfile.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/numbers.h"
#include "transfer/csvfile.h"
#include "transfer/csvvalues.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace CsvImport {

namespace {

// Role names in Role order, for roleName and roleNamed; the entries must follow the Role
// enumeration.
const char *const kRoleNames[kRoleCount] = {"Symbol", "Name", "Type",   "Date",       "Quantity",
                                            "Price",  "Cost", "Amount", "Old Amount", "Currency"};

// Headings as brokers write them, lower case, the best first: a column named by an earlier
// spelling wins over one named by a later one.
const QStringList &spellings(Role role)
{
    // One list per Role, in Role order, indexed by the role's value; it is built on the first
    // call.
    static const QList<QStringList> table = {
        {QStringLiteral("symbol"), QStringLiteral("ticker"), QStringLiteral("ticker symbol"), QStringLiteral("symbool"),
         QStringLiteral("kürzel"), QStringLiteral("handelskürzel"), QStringLiteral("tickersymbol"),
         QStringLiteral("símbolo"), QStringLiteral("symbole"), QStringLiteral("code"), QStringLiteral("isin")},
        {QStringLiteral("name"), QStringLiteral("stock name"), QStringLiteral("security description"),
         QStringLiteral("security name"), QStringLiteral("description"), QStringLiteral("security"),
         QStringLiteral("product"), QStringLiteral("produkt"), QStringLiteral("produit"), QStringLiteral("producto"),
         QStringLiteral("produto"), QStringLiteral("naam"), QStringLiteral("wertpapier"), QStringLiteral("bezeichnung"),
         QStringLiteral("nom"), QStringLiteral("nombre"), QStringLiteral("nome")},
        {QStringLiteral("type"),
         QStringLiteral("action"),
         QStringLiteral("transaction type"),
         QStringLiteral("trans. type"),
         QStringLiteral("transactietype"),
         QStringLiteral("typ"),
         QStringLiteral("transaktionstyp"),
         QStringLiteral("vorgang"),
         QStringLiteral("geschäftsart"),
         QStringLiteral("transaktion"),
         QStringLiteral("buchungsart"),
         QStringLiteral("art"),
         QStringLiteral("sens"),
         QStringLiteral("type d'opération"),
         QStringLiteral("type de transaction"),
         QStringLiteral("soort transactie"),
         QStringLiteral("type transactie"),
         QStringLiteral("tipo"),
         QStringLiteral("opération"),
         QStringLiteral("operation"),
         QStringLiteral("omschrijving"),
         QStringLiteral("beschreibung"),
         QStringLiteral("descrição")},
        {QStringLiteral("date"), QStringLiteral("trade date"), QStringLiteral("run date"),
         QStringLiteral("transaction date"), QStringLiteral("datum"), QStringLiteral("handelsdatum"),
         QStringLiteral("buchungsdatum"), QStringLiteral("schlusstag"), QStringLiteral("handelstag"),
         QStringLiteral("date d'opération"), QStringLiteral("date de l'opération"), QStringLiteral("transactiedatum"),
         QStringLiteral("data"), QStringLiteral("fecha"), QStringLiteral("datetime"), QStringLiteral("time")},
        {QStringLiteral("quantity"), QStringLiteral("shares"), QStringLiteral("no. of shares"),
         QStringLiteral("number of shares"), QStringLiteral("qty"), QStringLiteral("units"), QStringLiteral("aantal"),
         QStringLiteral("anzahl"), QStringLiteral("stück"), QStringLiteral("stücke"), QStringLiteral("stückzahl"),
         QStringLiteral("menge"), QStringLiteral("quantité"), QStringLiteral("nombre de titres"),
         QStringLiteral("cantidad"), QStringLiteral("quantidade")},
        {QStringLiteral("price"), QStringLiteral("price / share"), QStringLiteral("price per share"),
         QStringLiteral("share price"), QStringLiteral("unit price"), QStringLiteral("koers"), QStringLiteral("kurs"),
         QStringLiteral("preis"), QStringLiteral("prix"), QStringLiteral("cours"), QStringLiteral("prix unitaire"),
         QStringLiteral("precio"), QStringLiteral("preço")},
        {QStringLiteral("ave. cost"), QStringLiteral("average cost"), QStringLiteral("avg cost"),
         QStringLiteral("avg. cost"), QStringLiteral("cost"), QStringLiteral("cost / share"),
         QStringLiteral("unit cost"), QStringLiteral("gemiddelde aankoopkoers"), QStringLiteral("aankoopkoers"),
         QStringLiteral("einstandskurs"), QStringLiteral("kaufkurs"), QStringLiteral("prix de revient"),
         QStringLiteral("precio medio"), QStringLiteral("preço médio")},
        {QStringLiteral("amount"), QStringLiteral("ext. amt."), QStringLiteral("extension"), QStringLiteral("total"),
         QStringLiteral("net amount"), QStringLiteral("value"), QStringLiteral("mutatie"), QStringLiteral("bedrag"),
         QStringLiteral("betrag"), QStringLiteral("wert"), QStringLiteral("gesamt"), QStringLiteral("montant"),
         QStringLiteral("montant net"), QStringLiteral("waarde"), QStringLiteral("importe"), QStringLiteral("valor")},
        {QStringLiteral("old amt."), QStringLiteral("old amount")},
        {QStringLiteral("currency"), QStringLiteral("währung"), QStringLiteral("valuta"), QStringLiteral("devise"),
         QStringLiteral("moneda"), QStringLiteral("moeda")},
    };
    return table[qsizetype(role)];
}

// "Price ($)" and "Total EUR" name the same column as "Price" and "Total".
QString normalHeading(const QString &heading)
{
    // For example, "Price ($)" becomes "price " once the bracket is removed, simplified() turns
    // that into "price", and "Total EUR" becomes "total". The bracket is removed before
    // simplifying so the blank it leaves is trimmed.
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression currencyCode(QStringLiteral("\\s+(usd|eur|gbp|chf)$"));
    QString h = heading.toLower();
    h.remove(bracketed);
    h = h.simplified();
    h.remove(currencyCode);
    // Trailing colons go, so "Date:" reads as "date".
    while (h.endsWith(QLatin1Char(':')))
        h.chop(1);
    return h;
}

QString cellAt(const QStringList &cells, int col)
{
    // A negative column (an unmapped role) and a column past the end of a short row both read as
    // empty.
    return col >= 0 ? cells.value(col).trimmed() : QString();
}

bool blankRow(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

int filledCount(const QStringList &cells)
{
    int n = 0;
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            ++n;
    return n;
}

// Footer lines such as "Transactions Total" or "Summe".
bool totalLine(const QStringList &cells)
{
    // Only the first non-blank cell is tested. "Total,,1234" is a footer; a row starting
    // "AAPL,Total Return Fund" is not.
    static const QRegularExpression total(QStringLiteral("\\b(total|totals|totaal|summe|gesamt|totale)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return total.match(c).hasMatch();
    return false;
}

enum class Kind { Holding, Purchase, Sell, Other };

// The order of tests matters. An exact "holding" comes first. The other-kinds pattern is tested
// before sell and buy, so "Dividend reinvest buy" is Other. Sell is tested before buy. That
// other-kinds pattern has no closing \b, so "fees" or "spin-off" also match it. Text matching
// nothing is Other too.
Kind kindOf(const QString &type)
{
    static const QRegularExpression other(
        QStringLiteral("\\b(cancel|storno|reinvest|reinvestment|dividends?|dividende|split|aandelensplit|"
                       "aktiensplit|fee|fees|tax|interest|transfer|transferred|merger|spin|redemption|journal)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression sell(
        QStringLiteral("\\b(sell|sold|sale|verkoop|verkocht|vente|venda|venta|vendita)\\b|verkauf(en|t)?\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression buy(
        QStringLiteral("\\b(buy|bought|purchase|koop|aankoop|gekocht|kaufen|gekauft|achat|compra|acquisto|savings plan|"
                       "sparplan)\\b|kauf\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString t = type.trimmed();
    if (t.compare(QLatin1String("holding"), Qt::CaseInsensitive) == 0)
        return Kind::Holding;
    if (other.match(t).hasMatch())
        return Kind::Other;
    if (sell.match(t).hasMatch())
        return Kind::Sell;
    if (buy.match(t).hasMatch())
        return Kind::Purchase;
    return Kind::Other;
}

// "Koop 40 @ 18,25 USD", "Kauf 40 zu je 18,25 USD", "Buy 40 NAME@18.25 USD": the quantity
// and the price a description carries when the file has no columns for them.
bool quantityAndPriceIn(const QString &text, QString *quantity, QString *price)
{
    // The first word, then a number, then anything up to "@" or "zu je", then a number. "Koop 40 @
    // 18,25 USD" gives quantity "40" and price "18,25". Both stay raw text, to be read later with
    // the file's decimal mark.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*\\S+\\s+(\\d[\\d.,]*)\\s.*?(?:@|\\bzu je\\b)\\s*(\\d[\\d.,]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    *quantity = m.captured(1);
    *price = m.captured(2);
    return true;
}

// The first row that names at least two columns; -1 when none of the first rows does.
int headingRow(const QList<QStringList> &rows, const std::optional<Mapping> &chosen)
{
    // Only the first 40 rows are searched for a heading.
    const int most = std::min<int>(int(rows.size()), 40);
    for (int r = 0; r < most; ++r) {
        int named = 0;
        // With a saved mapping, a row counts each saved heading that equals one of its cells,
        // ignoring case. Without one, it counts the columns guessMapping recognises.
        if (chosen) {
            for (int k = 0; k < kRoleCount; ++k) {
                const QString h = chosen->headings[size_t(k)];
                if (!h.isEmpty() && rows[r].contains(h, Qt::CaseInsensitive))
                    ++named;
            }
        } else {
            const Mapping m = guessMapping(rows[r]);
            for (int c : m.columns)
                if (c >= 0)
                    ++named;
        }
        if (named >= 2)
            return r;
    }
    return -1;
}

// A saved mapping's columns in this file: the column of the same heading where it stands,
// otherwise wherever that heading is now.
Mapping placed(const Mapping &chosen, const QStringList &headings)
{
    // For each role with a column or a heading: the role keeps its saved column when no heading
    // was saved or the heading still stands there. Otherwise it takes the first column with that
    // heading. If no column has the heading, the role stays unmapped.
    Mapping m;
    for (int k = 0; k < kRoleCount; ++k) {
        const int col = chosen.columns[size_t(k)];
        const QString h = chosen.headings[size_t(k)];
        if (col < 0 && h.isEmpty())
            continue;
        if (h.isEmpty() || (col >= 0 && headings.value(col).trimmed().compare(h, Qt::CaseInsensitive) == 0)) {
            m.set(Role(k), col, h);
            continue;
        }
        for (int c = 0; c < headings.size(); ++c)
            if (headings[c].trimmed().compare(h, Qt::CaseInsensitive) == 0) {
                m.set(Role(k), c, h);
                break;
            }
    }
    return m;
}

QString notANumber(Role role, const QString &text)
{
    return QStringLiteral("%1 \"%2\" is not a number").arg(roleName(role), text);
}

// Reads one data row.
void readRow(Row &row, const Format &format, const Mapping &m, CsvValues::LedgerDates &dates)
{
    // Every cell read through this lambda is trimmed.
    const auto cell = [&](Role r) { return cellAt(row.cells, m.column(r)); };
    row.symbol = cell(Role::Symbol);
    // Blanks a name keeps inside quotes are its own (unquoted ones the reading drops).
    row.name = m.column(Role::Name) >= 0 ? row.cells.value(m.column(Role::Name)) : QString();
    row.currency = cell(Role::Currency);
    const QString type = cell(Role::Type);
    const QString dateText = cell(Role::Date);
    // Row kind: a type column decides. Without a type but with a date, the row is a transaction
    // whose quantity sign decides later. With neither, the row is a holding.
    Kind kind;
    if (!type.isEmpty())
        kind = kindOf(type);
    else if (!dateText.isEmpty())
        kind = Kind::Purchase; // the sign of the quantity decides below
    else
        kind = Kind::Holding;
    if (kind == Kind::Other) {
        row.kind = RowKind::Skipped;
        row.reason = QStringLiteral("\"%1\" is not a purchase or a sale: not imported").arg(type);
        return;
    }
    // The row stays Unreadable until every check passes; each early return leaves its reason set.
    row.kind = RowKind::Unreadable;
    if (row.symbol.isEmpty()) {
        row.reason = QStringLiteral("no symbol");
        return;
    }
    // An empty cell is no error and leaves `out` untouched. A readable number stores its
    // normalised text and, when asked, its value. An unreadable one sets the reason.
    const auto number = [&](Role r, const QString &text, QString *out, double *value) {
        if (text.isEmpty())
            return true;
        const std::optional<CsvValues::Number> n = CsvValues::readNumber(text, format.decimalMark);
        if (!n) {
            row.reason = notANumber(r, text);
            return false;
        }
        *out = n->text;
        if (value)
            *value = n->value;
        return true;
    };
    if (kind == Kind::Holding) {
        // A holding's figures are all optional; each one that is given must read as a number.
        if (!number(Role::Quantity, cell(Role::Quantity), &row.quantity, nullptr)
            || !number(Role::Price, cell(Role::Price), &row.price, nullptr)
            || !number(Role::Cost, cell(Role::Cost), &row.cost, nullptr)
            || !number(Role::Amount, cell(Role::Amount), &row.amount, nullptr)
            || !number(Role::OldAmount, cell(Role::OldAmount), &row.oldAmount, nullptr))
            return;
        row.kind = RowKind::Holding;
        return;
    }
    const std::optional<QDate> date = CsvValues::readDate(dateText, format.dateFormat);
    if (!date) {
        row.reason = dateText.isEmpty()
                         ? QStringLiteral("no date")
                         : QStringLiteral("Date \"%1\" is not a date (%2)").arg(dateText, format.dateFormat);
        return;
    }
    // The date is rewritten in the ledger's own format.
    row.date = dates.write(*date);
    QString quantityText = cell(Role::Quantity), priceText = cell(Role::Price);
    // Only when both the quantity and the price columns are empty are they taken from the type's
    // description.
    if (quantityText.isEmpty() && priceText.isEmpty())
        quantityAndPriceIn(type, &quantityText, &priceText);
    double quantity = 0, price = 0;
    if (!number(Role::Quantity, quantityText, &row.quantity, &quantity)
        || !number(Role::Price, priceText, &row.price, &price))
        return;
    // A quantity of zero counts the same as a missing one.
    if (row.quantity.isEmpty() || quantity == 0) {
        row.reason = QStringLiteral("no quantity");
        return;
    }
    if (row.price.isEmpty()) {
        row.reason = QStringLiteral("no price");
        return;
    }
    if (price < 0) {
        row.reason = QStringLiteral("Price \"%1\" is below zero").arg(priceText);
        return;
    }
    // With a type column, the type alone decides a sale. Without one, the sign decides: a row with
    // a date, no type and quantity -10 becomes a Sell.
    if (!type.isEmpty() ? kind == Kind::Sell : quantity < 0)
        kind = Kind::Sell;
    // A sale's quantity carries the minus sign in the ledger, a purchase's none.
    const bool minus = row.quantity.startsWith(QLatin1Char('-'));
    // Examples: a Sell of "10" becomes "-10"; a Purchase written as "-10" becomes "10".
    if (kind == Kind::Sell && !minus)
        row.quantity.prepend(QLatin1Char('-'));
    else if (kind == Kind::Purchase && minus)
        row.quantity.remove(0, 1);
    const double shares = kind == Kind::Sell ? -std::fabs(quantity) : std::fabs(quantity);
    // The product is checked in long double before formatting, so an amount the grid cannot show
    // is refused rather than formatted. A sale of 10 at 18.25 gives shares -10 and an amount of
    // -182.5 for format2n.
    if (!GridText::isShowable(static_cast<long double>(shares) * price)) {
        row.reason = QStringLiteral("the amount is too large");
        return;
    }
    row.amount = GridText::format2n(shares * price);
    row.kind = kind == Kind::Sell ? RowKind::Sell : RowKind::Purchase;
}

// Empty text is no value. When reading fails, *ok is false and 0 is returned, so the sums below
// are unchanged.
double valueOf(const QString &text, bool *ok)
{
    double v = 0;
    *ok = !text.isEmpty() && GridText::tryStrToFloat(GridText::StripCommas(text), &v);
    return v;
}

// Several rows for one holding (lots, accounts) make one holding rather than the last of
// them silently winning: the quantities and amounts add up, the average cost is that of all
// the shares, the price is the last one given.
void addUpHoldings(QList<Row> &rows)
{
    // Holdings are grouped by folded symbol, and groups are kept in the order they first appear.
    QHash<QString, QList<int>> rowsOf;
    QStringList order;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != RowKind::Holding)
            continue;
        const QString key = GridText::foldSymbol(rows[i].symbol);
        if (!rowsOf.contains(key))
            order << key;
        rowsOf[key] << i;
    }
    for (const QString &key : std::as_const(order)) {
        const QList<int> &group = rowsOf[key];
        if (group.size() < 2)
            continue;
        // The group's totals go into its first row. Later rows are flagged addedUpIntoAnother, so
        // apply and Preview::count pass over them.
        Row &first = rows[group.first()];
        double quantity = 0, costs = 0, costShares = 0, amount = 0, oldAmount = 0;
        bool anyQuantity = false, anyAmount = false, anyOldAmount = false;
        QString lastCost, price, name = first.name;
        for (int i : group) {
            Row &r = rows[i];
            bool hasQuantity = false, ok = false;
            const double q = valueOf(r.quantity, &hasQuantity);
            if (hasQuantity) {
                quantity += q;
                anyQuantity = true;
            }
            const double c = valueOf(r.cost, &ok);
            // The cost is weighted by the shares of the rows that give both a cost and a quantity:
            // 10 at 5 and 30 at 7 give (50 + 210) / 40 = 6.5. When no row gives both, the last
            // cost text given is kept.
            if (ok && hasQuantity) {
                costs += c * q;
                costShares += q;
            }
            if (!r.cost.isEmpty())
                lastCost = r.cost;
            amount += valueOf(r.amount, &ok);
            anyAmount = anyAmount || ok;
            oldAmount += valueOf(r.oldAmount, &ok);
            anyOldAmount = anyOldAmount || ok;
            if (!r.price.isEmpty())
                price = r.price;
            if (name.trimmed().isEmpty())
                name = r.name;
            // Every row of the group records the group size and takes the first row's spelling of
            // the symbol.
            r.rowsAddedUp = int(group.size());
            r.addedUpIntoAnother = i != group.first();
            r.symbol = first.symbol;
        }
        first.quantity = anyQuantity ? CostAverage::formatQuantity(quantity) : QString();
        first.cost = costShares != 0 ? CostAverage::formatQuantity(costs / costShares) : lastCost;
        first.amount = anyAmount ? GridText::format2n(amount) : QString();
        first.oldAmount = anyOldAmount ? GridText::format2n(oldAmount) : QString();
        first.price = price;
        first.name = name;
    }
}

// What the Purchases window works out from one holding's records; none when they do not
// read or sell more than was bought.
std::optional<CostAverage::Result> workedOut(const QList<QStringList> &records, const QLocale &locale)
{
    // A five-column grid, with row 0 left empty and records from row 1 on. Record fields 1 to 5 go
    // into columns 0 to 4; the symbol in field 0 is not copied.
    GridModel purchases(5, int(records.size()) + 1);
    for (int i = 0; i < records.size(); ++i)
        for (int c = 0; c < 5; ++c)
            purchases.setCell(c, i + 1, records[i].value(c + 1));
    std::optional<CostAverage::Result> result;
    // An AppError here means some record of the holding does not read.
    try {
        result = CostAverage::CloseComputation(purchases, locale);
    } catch (const AppError &) {
        return std::nullopt; // a record the ledger held before does not read: left as it was
    }
    if (!result || result->oversold)
        return std::nullopt;
    return result;
}

// The text a duplicate is recognised by.
QString recordKey(const QString &symbol, const QString &type, const QDate &date, double quantity, double price)
{
    // Fields are joined with a unit-separator character. Numbers are written to 12 significant
    // digits, so "10" and "10.00" give the same key.
    return GridText::foldSymbol(symbol.trimmed()) + QLatin1Char('\x1f') + type + QLatin1Char('\x1f')
           + date.toString(Qt::ISODate) + QLatin1Char('\x1f') + QString::number(quantity, 'g', 12) + QLatin1Char('\x1f')
           + QString::number(price, 'g', 12);
}

// Returns none when the date, quantity or price does not read. A sale's quantity is made negative,
// so records written with or without the sign key alike.
std::optional<QString> keyOfRecord(const QStringList &f, CsvValues::LedgerDates &dates)
{
    const std::optional<QDate> date = dates.read(f.value(2));
    double quantity = 0, price = 0;
    if (!date || !GridText::tryStrToFloat(GridText::StripCommas(f.value(3).trimmed()), &quantity)
        || !GridText::tryStrToFloat(GridText::StripCommas(f.value(4).trimmed()), &price))
        return std::nullopt;
    // Only a type equal to CostAverage::kSell counts as a sale; any other type is keyed as a
    // purchase.
    const bool sell = f.value(1) == CostAverage::kSell;
    return recordKey(f.value(0), sell ? CostAverage::kSell : CostAverage::kPurchase, *date,
                     sell ? -std::fabs(quantity) : quantity, price);
}

// The grid's rows by symbol and its empty rows, kept up to date as rows are filled, so a
// large import does not search the grid once per row.
class GridRows {
public:
    // Walks from the last row up, so when a symbol stands in several rows the topmost one is kept.
    // Row 0 is skipped, and the entry for rows without a symbol is removed.
    explicit GridRows(GridModel &grid) : m_grid(grid)
    {
        for (int r = grid.rowCount() - 1; r >= 1; --r)
            m_rowOf.insert(GridText::foldSymbol(grid.cell(GridText::kSymbol, r).trimmed()), r);
        m_rowOf.remove(QString());
    }
    int rowOf(const QString &symbol) const { return m_rowOf.value(GridText::foldSymbol(symbol), -1); }
    // The first row with nothing in it (a new one after the last when none is), given `symbol`.
    int add(const QString &symbol)
    {
        // m_nextEmpty only moves forward, so a row skipped once is never looked at again. A row is
        // empty when all its stored fields are; when no empty row remains, the grid grows by one
        // row.
        while (m_nextEmpty < m_grid.rowCount() && !empty(m_nextEmpty))
            ++m_nextEmpty;
        if (m_nextEmpty >= m_grid.rowCount())
            m_grid.setRowCount(m_nextEmpty + 1);
        const int r = m_nextEmpty++;
        m_grid.setCell(GridText::kSymbol, r, symbol);
        m_rowOf.insert(GridText::foldSymbol(symbol), r);
        return r;
    }

private:
    bool empty(int r) const
    {
        for (int c = 0; c < StockListFile::kStoredFields; ++c)
            if (!m_grid.cell(c, r).isEmpty())
                return false;
        return true;
    }
    GridModel &m_grid;
    QHash<QString, int> m_rowOf;
    // Starts at 1 so row 0 is never filled.
    int m_nextEmpty = 1;
};

} // namespace

QString roleName(Role role)
{
    return QLatin1String(kRoleNames[int(role)]);
}

// Ignores case: "symbol" and "SYMBOL" both give Role::Symbol.
std::optional<Role> roleNamed(const QString &name)
{
    for (int k = 0; k < kRoleCount; ++k)
        if (name.compare(QLatin1String(kRoleNames[k]), Qt::CaseInsensitive) == 0)
            return Role(k);
    return std::nullopt;
}

// Roles are placed in Role order, each taking its best-ranked spelling among the columns still
// free. A better spelling found later releases the column taken before. With headings "Ticker",
// "Symbol", Symbol first takes "Ticker" (rank 1), then moves to "Symbol" (rank 0) and frees
// "Ticker" for roles placed later.
Mapping guessMapping(const QStringList &headings)
{
    Mapping m;
    QList<QString> normal;
    for (const QString &h : headings)
        normal << normalHeading(h);
    std::array<int, kRoleCount> rank;
    rank.fill(INT_MAX);
    QList<bool> taken(headings.size(), false);
    // Roles in an order that settles shared words: "Total" is an amount, "Description" a
    // name unless nothing else names one.
    for (int k = 0; k < kRoleCount; ++k) {
        const QStringList &words = spellings(Role(k));
        for (int c = 0; c < normal.size(); ++c) {
            if (taken[c])
                continue;
            const qsizetype at = words.indexOf(normal[c]);
            if (at >= 0 && at < rank[size_t(k)]) {
                if (m.column(Role(k)) >= 0)
                    taken[m.column(Role(k))] = false;
                rank[size_t(k)] = int(at);
                m.set(Role(k), c, headings[c].trimmed());
                taken[c] = true;
            }
        }
    }
    return m;
}

// Holding rows added up into another are not counted, so the Holding count is one per holding.
qsizetype Preview::count(RowKind kind) const
{
    qsizetype n = 0;
    for (const Row &r : rows)
        if (r.kind == kind && !(kind == RowKind::Holding && r.addedUpIntoAnother))
            ++n;
    return n;
}

// Drops a byte order mark and detects the quote and separator unless they were chosen. It then
// parses, finds the heading row, maps the columns and gathers the data rows. Finally it detects
// the decimal mark and date format from them, reads every row and adds up repeated holdings.
Preview preview(const QByteArray &bytes, const Choices &choices, const QLocale &locale)
{
    Preview p;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    p.format.quote = choices.quote.value_or(CsvFile::detectQuote(data));
    p.format.separator = choices.separator.value_or(CsvFile::detectSeparator(data, p.format.quote));
    CsvFile::Table table;
    if (!CsvFile::parse(data, p.format.separator, p.format.quote, &table, &p.error))
        return p;
    // With a chosen mapping and no heading found, heading is -1: every row from row 0 is data,
    // headings stay empty and width is 0.
    const int heading = headingRow(table.rows, choices.mapping);
    if (heading < 0 && !choices.mapping) {
        p.error = QStringLiteral("No heading row names the columns (Symbol, Quantity, Price, Date, ...): "
                                 "choose the columns by hand.");
        return p;
    }
    if (heading >= 0) {
        p.headingLine = table.lines[heading];
        p.headings = table.rows[heading];
    }
    p.mapping = choices.mapping ? placed(*choices.mapping, p.headings) : guessMapping(p.headings);

    // The data rows: title lines before the heading, blank lines, totals, notes after the
    // data and continuation lines are none.
    const qsizetype width = p.headings.size();
    // Rows read as holdings take nothing from a date or a type column.
    Mapping reading = p.mapping;
    if (choices.holdingsOnly) {
        reading.set(Role::Date, -1);
        reading.set(Role::Type, -1);
    }
    const bool hasDates = reading.column(Role::Date) >= 0;
    bool afterBlank = false;
    for (int r = heading + 1; r < table.rows.size(); ++r) {
        const QStringList &cells = table.rows[r];
        if (blankRow(cells)) {
            // Blank lines count only once data rows exist, so blanks between titles and the
            // heading change nothing.
            afterBlank = afterBlank || !p.rows.isEmpty();
            continue;
        }
        // A row with at most one filled cell, or any row after a blank line that follows the data,
        // is dropped as a note when its width differs from the heading's. A width of 0 turns this
        // test off.
        if ((afterBlank || filledCount(cells) <= 1) && cells.size() != width && width > 0)
            continue;
        if (totalLine(cells))
            continue;
        // When dates are mapped, a row with no date, symbol or type is treated as the wrap of the
        // row before it. Each non-empty cell is appended straight onto the same cell of that row,
        // with no separator between them.
        const bool continuation = hasDates && !p.rows.isEmpty() && cellAt(cells, reading.column(Role::Date)).isEmpty()
                                  && cellAt(cells, reading.column(Role::Symbol)).isEmpty()
                                  && cellAt(cells, reading.column(Role::Type)).isEmpty();
        if (continuation) {
            QStringList &last = p.rows.last().cells;
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty()) {
                    while (last.size() <= c)
                        last << QString();
                    last[c] += cells[c];
                }
            continue;
        }
        Row row;
        row.line = table.lines[r];
        row.cells = cells;
        p.rows << row;
    }

    // Every cell has its say on the decimal mark: a file may keep its amounts in columns
    // that map to nothing.
    QStringList numbers, dates;
    for (const Row &row : std::as_const(p.rows)) {
        numbers << row.cells;
        dates << cellAt(row.cells, p.mapping.column(Role::Date));
    }
    p.format.decimalMark = choices.decimalMark.value_or(CsvValues::detectDecimalMark(numbers));
    p.format.dateFormat = choices.dateFormat.value_or(CsvValues::detectDateFormat(dates));
    CsvValues::LedgerDates ledgerDates(locale);
    // Rows are read with `reading`, so with holdingsOnly every row becomes a holding.
    for (Row &row : p.rows)
        readRow(row, p.format, reading, ledgerDates);
    // Runs after reading, because it needs each row's kind and its normalised numbers.
    addUpHoldings(p.rows);
    return p;
}

// For example: "2 holding(s) added, 1 updated; 5 transaction(s) added; 1 already in the ledger and
// not added again."
QString Outcome::summary() const
{
    QStringList parts;
    parts << QStringLiteral("%1 holding(s) added, %2 updated").arg(holdingsAdded).arg(holdingsUpdated);
    parts << QStringLiteral("%1 transaction(s) added").arg(recordsAdded);
    if (alreadyThere > 0)
        parts << QStringLiteral("%1 already in the ledger and not added again").arg(alreadyThere);
    if (skipped > 0)
        parts << QStringLiteral("%1 row(s) of other kinds skipped").arg(skipped);
    if (unreadable > 0)
        parts << QStringLiteral("%1 row(s) that do not read skipped").arg(unreadable);
    return parts.join(QLatin1String("; ")) + QLatin1Char('.');
}

Outcome apply(const Preview &p, GridModel &grid, QStringList &ledgerLines, bool updateHoldings, const QLocale &locale)
{
    Outcome out;
    // Each record the ledger holds stands for one row of the file: two equal partial fills
    // in one file both go in, and the same file a second time adds nothing.
    CsvValues::LedgerDates dates(locale);
    // known counts how often each key is already in the ledger, and each matching file row uses up
    // one. If the ledger holds one buy of 10 at 5 on a day and the file holds two, the first is
    // counted alreadyThere and the second is added.
    QHash<QString, int> known;
    QHash<QString, QList<QStringList>> recordsOf; // folded symbol -> its records, for the averages
    for (const QString &line : std::as_const(ledgerLines)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = Ledger::splitRecord(line);
        if (const std::optional<QString> key = keyOfRecord(f, dates))
            ++known[*key];
        // Every existing record goes into its symbol's list, even one whose key does not read.
        recordsOf[GridText::foldSymbol(f[0].trimmed())] << f;
    }
    GridRows rows(grid);
    QStringList changedSymbols;
    QSet<QString> changed;
    for (const Row &row : p.rows) {
        switch (row.kind) {
        case RowKind::Skipped:
            ++out.skipped;
            break;
        case RowKind::Unreadable:
            ++out.unreadable;
            break;
        case RowKind::Holding: {
            if (row.addedUpIntoAnother)
                break; // its figures are in the first row of its holding
            // A holding already in the grid under the same folded symbol is updated; otherwise it
            // takes the first empty row.
            int r = rows.rowOf(row.symbol);
            if (r < 0) {
                r = rows.add(row.symbol);
                ++out.holdingsAdded;
            } else {
                ++out.holdingsUpdated;
            }
            const std::pair<int, QString> values[] = {
                {GridText::kStockName, row.name}, {GridText::kAveCost, row.cost},  {GridText::kQuantity, row.quantity},
                {GridText::kPrice, row.price},    {GridText::kExtAmt, row.amount}, {GridText::kOldAmt, row.oldAmount}};
            // Only figures the file gives overwrite cells, so a file without a cost column keeps
            // the grid's costs.
            for (const auto &[col, text] : values)
                if (!text.isEmpty())
                    grid.setCell(col, r, text);
            break;
        }
        case RowKind::Purchase:
        case RowKind::Sell: {
            const QString type = row.kind == RowKind::Sell ? CostAverage::kSell : CostAverage::kPurchase;
            const QStringList record{row.symbol, type, row.date, row.quantity, row.price, row.amount};
            // The key comes from the same function used for the ledger's lines, so a new record
            // and an old one compare alike.
            const std::optional<QString> key = keyOfRecord(record, dates);
            if (key) {
                auto it = known.find(*key);
                if (it != known.end() && *it > 0) {
                    --*it;
                    ++out.alreadyThere;
                    break;
                }
            }
            QString line;
            for (int k = 0; k < record.size(); ++k)
                line += (k > 0 ? Ledger::kSeparator : QString()) + record[k];
            ledgerLines << line;
            recordsOf[GridText::foldSymbol(row.symbol)] << record;
            // The set holds folded symbols to keep duplicates out. The list keeps each symbol
            // once, spelled as it first appeared, in the order of appearance.
            if (!changed.contains(GridText::foldSymbol(row.symbol))) {
                changed.insert(GridText::foldSymbol(row.symbol));
                changedSymbols << row.symbol;
            }
            ++out.recordsAdded;
            break;
        }
        }
    }
    // Without updateHoldings, the added records leave the grid's holdings as they were.
    if (!updateHoldings)
        return out;
    // Each symbol that gained records is worked out again from all its records, old and new. When
    // they do not read or sell more than was bought, its holding is left alone. The cost is set
    // only when the computation yields one.
    for (const QString &symbol : std::as_const(changedSymbols)) {
        const std::optional<CostAverage::Result> result =
            workedOut(recordsOf.value(GridText::foldSymbol(symbol)), locale);
        if (!result)
            continue;
        int r = rows.rowOf(symbol);
        if (r < 0) {
            r = rows.add(symbol);
            ++out.holdingsAdded;
        }
        grid.setCell(GridText::kQuantity, r, CostAverage::formatQuantity(result->netQuantity));
        if (result->averageCost)
            grid.setCell(GridText::kAveCost, r, CostAverage::formatQuantity(*result->averageCost));
        out.updatedSymbols << symbol;
    }
    return out;
}

} // namespace CsvImport

namespace CsvImport {

// Works out the given symbols again from the ledger as it stands, without adding records. A symbol
// with no grid row gets a new one. It returns the symbols whose figures were worked out.
QStringList workOutHoldings(GridModel &grid, const QStringList &ledgerLines, const QStringList &symbols,
                            const QLocale &locale)
{
    QHash<QString, QList<QStringList>> recordsOf;
    for (const QString &line : ledgerLines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = Ledger::splitRecord(line);
        recordsOf[GridText::foldSymbol(f[0].trimmed())] << f;
    }
    GridRows rows(grid);
    QStringList out;
    for (const QString &symbol : symbols) {
        const std::optional<CostAverage::Result> result =
            workedOut(recordsOf.value(GridText::foldSymbol(symbol)), locale);
        if (!result)
            continue;
        int r = rows.rowOf(symbol);
        if (r < 0)
            r = rows.add(symbol);
        const QString quantity = CostAverage::formatQuantity(result->netQuantity);
        // A cell is set only when its text differs from the worked-out text.
        if (grid.cell(GridText::kQuantity, r) != quantity)
            grid.setCell(GridText::kQuantity, r, quantity);
        if (result->averageCost) {
            const QString cost = CostAverage::formatQuantity(*result->averageCost);
            if (grid.cell(GridText::kAveCost, r) != cost)
                grid.setCell(GridText::kAveCost, r, cost);
        }
        out << symbol;
    }
    return out;
}

} // namespace CsvImport
