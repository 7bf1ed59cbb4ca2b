// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/keystore.h"

// The desktop's secret service (GNOME Keyring, KWallet, ...): each source's key is an entry
// of the service "Vantori" named by the source. Each call waits for the service's answer,
// with the event loop running, so a key ring that asks to be unlocked can do so.
class KeychainStore : public KeyStore {
public:
    bool read(const QString &sourceId, QString *key) override;
    bool write(const QString &sourceId, const QString &key) override;
};
