// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/keychainstore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Long enough for the user to type the key ring's password, not for ever.
constexpr int kWaitMs = 120 * 1000;

const QString kService = QStringLiteral("Vantori");

QString entry(const QString &sourceId)
{
    return sourceId + QStringLiteral(" API key");
}

struct Outcome {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs the job and waits for it. The job deletes itself when it ends, also after a wait
// given up, and then writes only into the outcome it shares.
std::shared_ptr<Outcome> run(QKeychain::Job *job)
{
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *j) {
        outcome->done = true;
        outcome->error = j->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

} // namespace

bool KeychainStore::read(const QString &sourceId, QString *key)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(entry(sourceId));
    const std::shared_ptr<Outcome> outcome = run(job);
    if (outcome->done && outcome->error == QKeychain::EntryNotFound) {
        key->clear();
        return true;
    }
    if (!outcome->done || outcome->error != QKeychain::NoError)
        return false;
    *key = outcome->text;
    return true;
}

bool KeychainStore::write(const QString &sourceId, const QString &key)
{
    QKeychain::Job *job = nullptr;
    if (key.isEmpty()) {
        auto *remove = new QKeychain::DeletePasswordJob(kService);
        remove->setKey(entry(sourceId));
        job = remove;
    } else {
        auto *write = new QKeychain::WritePasswordJob(kService);
        write->setKey(entry(sourceId));
        write->setTextData(key);
        job = write;
    }
    const std::shared_ptr<Outcome> outcome = run(job);
    return outcome->done
           && (outcome->error == QKeychain::NoError || (key.isEmpty() && outcome->error == QKeychain::EntryNotFound));
}
