// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/names.h"

#include "print/texts.h"

namespace printing {

namespace {

// The name with every control character (line breaks, tabs, ...) as a space, and no space at
// either end or twice.
QString oneLine(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    return s.simplified();
}

// The text cut at a character's end so that it takes at most `bytes` in UTF-8.
QString fitBytes(QString s, qsizetype bytes)
{
    while (s.toUtf8().size() > bytes) {
        s.chop(1);
        if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
    }
    return s;
}

}  // namespace

QString fileNameFor(const QString& name)
{
    // No folder separator, no character the shell or another system would stumble on, no
    // hidden file, and short enough for any file system with the suffix.
    QString s = oneLine(name);
    for (QChar& c : s)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    while (s.startsWith(QLatin1Char('.'))) s.remove(0, 1);
    s = fitBytes(s.trimmed(), 255 - 4).trimmed();
    if (s.isEmpty()) s = texts::kDefaultFileName;
    return s + QStringLiteral(".pdf");
}

QString titleFor(const QString& name)
{
    // An IPP job name holds 255 bytes at most.
    const QString line = oneLine(name);
    if (line.isEmpty()) return texts::kProgram;
    const qsizetype room = 255 - texts::kDocumentTitle.arg(QString()).toUtf8().size();
    return texts::kDocumentTitle.arg(fitBytes(line, room));
}

}  // namespace printing
