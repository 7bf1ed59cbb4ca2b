// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>

// The guards against time that grows with the square of the input, and against a window that
// stops answering, allow for a build under the sanitizers, which runs several times slower.
#ifdef VANTORI_SANITIZE
constexpr qint64 kSlowdown = 5;
#else
constexpr qint64 kSlowdown = 1;
#endif
