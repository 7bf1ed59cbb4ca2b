// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

class GridModel;

// The arithmetic behind a holding's purchases and sales. It works on the transaction
// grid of the purchases window: five text columns (type, date, quantity, price,
// extension), data rows from 1, row 0 the heading. No widgets here.
namespace CostAverage {

enum Column { kType = 0, kDate, kQuantity, kPrice, kExtension };

inline const QString kPurchase = QStringLiteral("Purchase");
inline const QString kSell = QStringLiteral("Sell");

// Dates are kept in the user's short date format with a four-digit year. Reading also
// takes that format with a two-digit year (1950 to 2049) and yyyy-MM-dd.
QString dateFormat(const QLocale &locale = QLocale());
QString formatDate(const QDate &date, const QLocale &locale = QLocale());
std::optional<QDate> parseDate(const QString &text, const QLocale &locale = QLocale());
// year * 10000 + month * 100 + day; throws AppError "'<text>' is not a valid date".
int DateKey(const QString &text, const QLocale &locale = QLocale());

// Fills every row's extension from its quantity and price; a sale's quantity gets its
// minus sign, a blank quantity or an implausible price text makes the quantity "0".
// Amounts may carry thousands separators ("1,400.00"). A row whose numbers cannot be
// read stops it with an AppError naming the row and the column; no row changes then.
void CalculateRows(GridModel &rows);

// Throws, naming the row, when a data row's date cannot be read back: a ledger is never
// written with a date that the average cost could not use afterwards.
void checkDates(const GridModel &rows, const QLocale &locale = QLocale());

struct Lot {
    int dateKey = 0;
    double quantity = 0;
    double price = 0;
    double extension = 0;
    int row = 0; // grid row it came from
};
struct Sale {
    int dateKey = 0;
    double quantity = 0; // negative for a sale
    double extension = 0;
    int row = 0;
};

// Ascending by date key, by the one exchange procedure that also fixes the order of equal
// dates (it is not stable).
void SortLotsByDate(QList<Lot> &lots, QList<Sale> &sales);

// What is left of the lots once the sales have used them up oldest first, priced at
// what it cost; nothing when no shares are left (sales use up or exceed every lot).
std::optional<double> FifoAverageCost(QList<Lot> lots, QList<Sale> sales);

// Sales beyond every purchase: the first sale (in date order) that goes beyond them.
struct Oversold {
    int row = 0;          // grid row of that sale
    double sold = 0;      // shares sold up to and with that sale
    double purchased = 0; // shares ever purchased
};

struct Result {
    double netQuantity = 0;
    double purchasedQuantity = 0;
    std::optional<double> averageCost; // empty when no shares are left
    std::optional<Oversold> oversold;  // set when the net quantity is below zero
};

// Normalises every row (".00" added, blanks made "0.00", extensions filled when one is
// missing), gathers the lots and sales and gives the holding's quantity and average
// cost. Nothing when no shares were purchased. Throws AppError, naming the row and the
// column, on a number or a date that cannot be read; the rows keep their texts then.
std::optional<Result> CloseComputation(GridModel &rows, const QLocale &locale = QLocale());

// "###,###,###.###": grouped, at most three decimals, no trailing zeros, no zero before
// the point (.5). Zero is "0".
QString formatQuantity(double value);
// Up to 15 significant digits, no grouping, no trailing zeros.
QString formatGeneral(double value);

} // namespace CostAverage
