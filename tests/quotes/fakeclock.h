// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock for the fetcher whose waits pass at once: each wait moves the time on by its
// length and is kept, so a test sees when each request would have gone out, without
// waiting for it.
#include "quotes/quotefetcher.h"

#include <QDateTime>
#include <QList>
#include <QTimer>

#include <functional>
#include <utility>

struct FakeClock {
    QDateTime now;
    QList<int> waits;

    explicit FakeClock(const QDateTime &start) : now(start) {}
    QuoteFetcher::Clock clock()
    {
        return QuoteFetcher::Clock{[this] { return now; },
                                   [this](int ms, QObject *context, std::function<void()> then) {
                                       waits << ms;
                                       now = now.addMSecs(ms);
                                       QTimer::singleShot(0, context, std::move(then));
                                   }};
    }
};
