// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson reader over any bytes: as a whole file, and as the sections inside one (wrapped
// here, so that the fuzzer reaches the section parser without first finding a deflate stream).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "app/lesson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    if (const auto l = lesson::decode(bytes, why)) {
        // A lesson that was read is written back and read again the same.
        QString again;
        const auto back = lesson::decode(lesson::encode(*l), again);
        if (!back || !(*back == *l)) __builtin_trap();
    } else if (why.isEmpty()) {
        __builtin_trap();  // a refusal always says why
    }
    why.clear();
    if (!lesson::decode(lesson::pack(bytes), why) && why.isEmpty()) __builtin_trap();
    return 0;
}
