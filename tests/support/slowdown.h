// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>

// The guards against time that grows with the square of the input, and against a window that
// stops answering, allow for a build under the sanitizers, which runs several times slower, and
// many times slower on a machine shared with other builds (nine times the plain limit was seen
// for opening a list of 50,000 rows). There they catch only a hang; the plain build keeps the
// real limits.
#ifdef VANTORI_SANITIZE
constexpr qint64 kSlowdown = 25;
#else
constexpr qint64 kSlowdown = 1;
#endif
