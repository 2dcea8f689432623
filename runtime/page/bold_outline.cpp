// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/page/bold_outline.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>

namespace rt {

// Looks up the family Qt resolved the font to, not the one asked for, since a fallback face may
// differ in having a bold. A family that lists no styles at all also gives true.
bool madeUpBold(const QFont& font)
{
    if (font.weight() < QFont::DemiBold) return false;
    const QString family = QFontInfo(font).family();
    const QStringList styles = QFontDatabase::styles(family);
    return std::none_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
}

void fillTextOutline(QPainter& p, const QRectF& r, int flags, const QString& text,
                     const QFont& font, const QColor& color)
{
    const QFontMetricsF fm(font);
    const QRectF box = fm.boundingRect(r, flags, text);
    // The baseline lies one ascent below the top of the placed text: top 10 and ascent 12 put it
    // at 22.
    fillTextOutline(p, QPointF(box.left(), box.top() + fm.ascent()), text, font, color);
}

void fillTextOutline(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font,
                     const QColor& color)
{
    QPainterPath path;
    path.addText(baseline, font, text);
    // Keeps the antialiasing hint from leaking into the caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, color);
    p.restore();
}

void BoldOutlineStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                    const QPalette& pal, bool enabled, const QString& text,
                                    QPalette::ColorRole textRole) const
{
    // The widget paints on its window's pixels: the ratio there is the screen's scale. A caption
    // with a mnemonic to show, or a disabled one the style dithers, is left to the platform.
    const QPaintDevice* device = painter->device();
    const bool mnemonic = (flags & Qt::TextShowMnemonic) && text.contains(QLatin1Char('&'));
    // The font database is queried only once the cheaper tests have passed, as this runs for every
    // caption drawn.
    const bool outline = device && device->devicePixelRatioF() != 1 && !text.isEmpty() &&
                         !mnemonic && madeUpBold(painter->font()) &&
                         (enabled || !proxy()->styleHint(SH_DitherDisabledText));
    if (!outline) {
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
        return;
    }
    // NoRole means the caption takes the pen already set on the painter.
    const QColor color =
        textRole == QPalette::NoRole ? painter->pen().color() : pal.color(textRole);
    // The light copy, one pixel right and down, goes first so that the caption itself lies on top
    // of it.
    if (!enabled && proxy()->styleHint(SH_EtchDisabledText))
        fillTextOutline(*painter, QRectF(rect.translated(1, 1)), flags, text, painter->font(),
                        pal.color(QPalette::Light));
    fillTextOutline(*painter, QRectF(rect), flags, text, painter->font(), color);
}

QStyle* boldOutlineStyle()
{
    // The pointer turns null when the application deletes the style, so a later call makes a new
    // one instead of returning a dead object. Callers must not delete it; QWidget::setStyle()
    // takes no ownership.
    static QPointer<BoldOutlineStyle> style;
    if (!style) {
        style = new BoldOutlineStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace rt
