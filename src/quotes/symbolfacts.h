// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// What the program knows about a symbol apart from any list: its currency, name, exchange
// and the source that priced it last. Kept per user in one small file, so a symbol held in
// several lists has one currency, and the stock list files stay as they are.
//
// The file is UTF-8 text with CR LF line ends: a heading line, then one line per symbol
// with its fields separated by tabs, in symbol order.
class SymbolFacts {
public:
    struct Fact {
        QString currency;     // as a source reported it last
        QString userCurrency; // set by the user; wins over the reported one
        QString name;
        QString exchange;
        QString source; // the id of the source that priced the symbol last

        // The currency the symbol's amounts are in; empty when nobody said.
        QString effectiveCurrency() const { return userCurrency.isEmpty() ? currency : userCurrency; }
        bool operator==(const Fact &) const = default;
    };

    // What a source reported with a price. An empty field leaves what is known.
    struct Reported {
        QString currency;
        QString name;
        QString exchange;
        QString source;
    };

    static QString fileName(); // "SymbolFacts.Txt", in the settings folder

    explicit SymbolFacts(const QString &path = QString());
    QString path() const;

    // Reads the file; a missing one holds no facts. False when some of it does not read:
    // problems() names each such line, the lines that read are kept, and the next save()
    // first keeps the unread file beside it instead of writing over it.
    bool load();
    QStringList problems() const;

    // Writes every fact through a temporary file, so a failed save leaves the old file whole.
    bool save(QString *error = nullptr);
    // Where save() kept a file that did not read; empty when it kept none.
    QString unreadCopy() const;
    // Changed since it was read or saved.
    bool isChanged() const;

    // Symbols are matched with the letters A to Z in either case.
    bool contains(const QString &symbol) const;
    Fact fact(const QString &symbol) const;
    QString currency(const QString &symbol) const;
    // Symbols as first written, in the order the file keeps them.
    QStringList symbols() const;

    // Takes in what a source reported. A currency that is no code is named in the result
    // and not kept (the rest of the report is); an empty result means all was taken.
    QString merge(const QString &symbol, const Reported &reported);
    // The user's own currency for the symbol; an empty one gives the reported currency back.
    // Returns why it was refused, or empty.
    QString setUserCurrency(const QString &symbol, const QString &currency);
    void remove(const QString &symbol);

private:
    struct Entry {
        QString symbol;
        Fact fact;
    };
    static QString keyOf(const QString &symbol);
    static QString symbolProblem(const QString &symbol);

    QString m_path;
    QMap<QString, Entry> m_entries; // by keyOf(symbol)
    QStringList m_problems;
    QString m_unreadCopy;
    bool m_unread = false;
    bool m_changed = false;
};
