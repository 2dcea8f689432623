/*
 * Builds the window's sans-serif and serif fonts from ordered lists of family names, sized in
 * pixels.
 */
#include "runtime/fonts.h"

#include <QStringList>

namespace rt {

static QFont make(const QStringList& families, QFont::StyleHint hint, int px, bool bold)
{
    QFont f;
    // Order is preference: Qt falls back along the list for a missing family, and the style hint
    // guides it when none matches.
    f.setFamilies(families);
    f.setStyleHint(hint);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QFont gothicFont(int pixelSize, bool bold)
{
    return make({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                 QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")},
                QFont::SansSerif, pixelSize, bold);
}

QFont minchoFont(int pixelSize, bool bold)
{
    return make({QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"),
                 QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")},
                QFont::Serif, pixelSize, bold);
}

}  // namespace rt
