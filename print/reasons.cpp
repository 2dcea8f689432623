// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/reasons.h"

#include <algorithm>

#include "print/texts.h"

namespace printing {

QString described(const rt::Printer::Queue& q)
{
    // One arg call fills both places, so a "%2" inside a description stays as written.
    return q.description.isEmpty() || q.description == q.name
               ? q.name
               : texts::kQueueDescribed.arg(q.description, q.name);
}

QString orUnknown(const QString& reason)
{
    return reason.isEmpty() ? texts::kNoReasonGiven : reason;
}

QString withReason(const QString& what, const QString& why)
{
    return why.isEmpty() ? what : what + QLatin1Char('\n') + why;
}

QString noAnswer(const QString& why) { return texts::kNoAnswer.arg(orUnknown(why)); }
QString noSystem(const QString& why) { return texts::kNoPrintingSystem.arg(orUnknown(why)); }
QString noAnswerInTime(int ms)
{
    // Rounds to the nearest second, but never to 0: 1500 gives 2, 200 gives 1.
    return noAnswer(texts::kNoAnswerInTime.arg(std::max(1, (ms + 500) / 1000)));
}

}  // namespace printing
