// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/names.h"

#include <QTextBoundaryFinder>

#include "print/texts.h"

namespace printing {

namespace {

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// The name with its line breaks and format characters as spaces, and no space at either end
// or twice.
QString oneLine(const QString& name)
{
    QString s = shownName(name);
    for (QChar& c : s)
        if (isLineBreak(c) || c.category() == QChar::Other_Format) c = QLatin1Char(' ');
    return s.simplified();
}

// What one UTF-16 unit adds to the text's UTF-8 length: a pair counts on its first half, and
// an unpaired half as the replacement character it becomes, so the sum never falls short.
qsizetype utf8Bytes(QStringView s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) return 4;
    if (QChar::isLowSurrogate(c) && i > 0 && s[i - 1].isHighSurrogate()) return 0;
    return 3;
}

// The text cut at a character's (grapheme's) end so that it takes at most `bytes` in UTF-8:
// one pass, so a name of any length costs only its own length.
QString fitBytes(const QString& s, qsizetype bytes)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype used = 0, end = 0, i = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        for (; i < next; ++i) used += utf8Bytes(s, i);
        if (used > bytes) break;
        end = next;
    }
    return s.left(end);
}

}  // namespace

QString shownName(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control || isLineBreak(c)) s.append(c);
    return s;
}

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
