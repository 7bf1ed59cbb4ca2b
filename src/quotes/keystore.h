// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

#include <memory>

// Where the API keys of the quote sources are kept. Where the desktop has a secret service,
// the program sets a store that keeps them there; without one (tests, a desktop without a
// key ring) a key stays in the owner-only "QuoteSource.Ini", as it always did.
// A key is never shown, logged or put in a message.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The key kept for a source: true with *key, empty when none is kept; false when the
    // store could not be asked.
    virtual bool read(const QString &sourceId, QString *key) = 0;
    // Keeps the key for a source, or drops it when the key is empty; true once the store
    // confirmed it.
    virtual bool write(const QString &sourceId, const QString &key) = 0;
};

namespace ApiKeys {

// The store in use; none until the program sets one.
KeyStore *store();
void setStore(std::unique_ptr<KeyStore> store);

// A source's key. `fileKey` is what the options file holds: a key there is newer than one
// in the store and moves into it; *moved is set once the store confirmed it, and the file
// should then be written without it.
QString read(const QString &sourceId, const QString &fileKey, bool *moved);
// What the options file keeps of a source's key: nothing once the store took it, else the key.
QString forFile(const QString &sourceId, const QString &key);

} // namespace ApiKeys
