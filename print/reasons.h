// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a print and a job's watch put what went wrong into words.
#include <QString>

#include "runtime/page/printer.h"

namespace printing {

// Every queue is named the same way: by its description, with its name.
QString described(const rt::Printer::Queue& q);
// The reason, or the words for none given.
QString orUnknown(const QString& reason);
// What happened, with why on a line of its own when there is a why.
QString withReason(const QString& what, const QString& why);
QString noAnswer(const QString& why);
QString noSystem(const QString& why);
// No answer within the bound of `ms` milliseconds, told in whole seconds.
QString noAnswerInTime(int ms);

}  // namespace printing
