// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// The first of the faces that is installed, or none. Asking for a face that is not there
// makes Qt search every installed font for a stand-in, which costs more than the rest of the
// window's start; so only a face that is there is asked for.
QString firstInstalled(std::initializer_list<QString> faces)
{
    // Looked up in the list of installed families: hasFamily() would ask fontconfig about
    // every missing name's aliases, which costs as much again. The list names each family in
    // the user's language where the font has such a name (under a Japanese locale
    // "IPA Pゴシック", not "IPAPGothic"), so both names of each face are given.
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : faces)
        if (installed.contains(f, Qt::CaseInsensitive)) return f;
    return QString();
}

const QString& gothicFace()
{
    static const QString face =
        firstInstalled({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                        QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                        QStringLiteral("Noto Sans CJK JP")});
    return face;
}

const QString& minchoFace()
{
    static const QString face = firstInstalled(
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho"),
         QStringLiteral("IPA P明朝"), QStringLiteral("Noto Serif CJK JP")});
    return face;
}

QFont make(const QString& face, const QString& generic, QFont::StyleHint hint, int px, bool bold,
           Text text)
{
    QFont f;
    f.setStyleHint(hint);
    if (face.isEmpty()) {
        // No Japanese face: the generic family, with Qt's search for the missing letters.
        f.setFamilies({generic});
    } else {
        f.setFamilies({face});
        // The Japanese faces hold Latin letters too, so fixed captions need no other font,
        // and the search for stand-ins for letters it lacks is left out. Text a user typed may
        // hold any letter, and keeps it.
        if (text == Text::Fixed) f.setStyleStrategy(QFont::NoFontMerging);
    }
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

}  // namespace

QFont gothicFont(int pixelSize, bool bold, Text text)
{
    return make(gothicFace(), QStringLiteral("sans-serif"), QFont::SansSerif, pixelSize, bold,
                text);
}

QFont minchoFont(int pixelSize, bool bold)
{
    QFont f =
        make(minchoFace(), QStringLiteral("serif"), QFont::Serif, pixelSize, bold, Text::Fixed);
    // The point labels' boxes are as high as this size, and their text stands on a baseline
    // one ascent below the top. IPA's faces rise less than their size above the baseline;
    // Noto CJK's rises more, and would put the letters' feet below the box, so it is made
    // smaller until its ascent fits.
    const qreal ascent = QFontMetricsF(f).ascent();
    if (ascent > pixelSize + 0.5)
        f.setPixelSize(std::max(1, int(std::floor(pixelSize * pixelSize / ascent))));
    return f;
}

QFont captionFont(const QFont& platform)
{
    QFont f = platform;
    if (gothicFace().isEmpty()) {
        // Japanese letters from whatever face Qt finds for them.
        return f;
    }
    f.setFamilies({gothicFace()});
    f.setStyleHint(QFont::SansSerif);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

}  // namespace rt
