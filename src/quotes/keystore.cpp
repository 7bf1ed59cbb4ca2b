// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/keystore.h"

namespace ApiKeys {

namespace {

// A function-local static, so the one store of the program exists before first use and is
// destroyed at exit.
std::unique_ptr<KeyStore> &current()
{
    static std::unique_ptr<KeyStore> store;
    return store;
}

} // namespace

KeyStore *store()
{
    return current().get();
}

void setStore(std::unique_ptr<KeyStore> store)
{
    // Replacing the store destroys the previous one.
    current() = std::move(store);
}

QString read(const QString &sourceId, const QString &fileKey, bool *moved)
{
    *moved = false;
    KeyStore *s = store();
    // Without a store the options file is the only place a key is kept.
    if (!s)
        return fileKey;
    if (!fileKey.isEmpty()) {
        // Left in the file only until the store has it.
        *moved = s->write(sourceId, fileKey);
        return fileKey;
    }
    QString key;
    // A store that cannot be asked yields no key.
    return s->read(sourceId, &key) ? key : QString();
}

QString forFile(const QString &sourceId, const QString &key)
{
    KeyStore *s = store();
    // An empty result tells the caller to keep no key in the file; a failed write keeps it there.
    if (s && s->write(sourceId, key))
        return QString();
    return key;
}

} // namespace ApiKeys
