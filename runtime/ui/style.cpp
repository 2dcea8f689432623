// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/style.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>

#include "runtime/ui/device_pixels.h"

namespace rt {

namespace {

// The pixel ratio an indicator drawn on this painter would have as a copy, 0 when a copy would
// not be the same picture: a page, a vector file, a scaled or fractional painter, a painter
// with its own opacity or mode.
int copyRatio(const QPainter* p, const QStyleOption* opt)
{
    if (!p || !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster) return 0;
    if (p->opacity() != 1 || p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    if (opt->rect.isEmpty() || opt->rect.width() > 64 || opt->rect.height() > 64) return 0;
    return wholePixelRatio(*p, opt->rect.topLeft());
}

}  // namespace

void ToolbarStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                 const QWidget* w) const
{
    const int dpr = (pe == PE_IndicatorRadioButton || pe == PE_IndicatorCheckBox) && opt
                        ? copyRatio(p, opt)
                        : 0;
    if (!dpr) {
        QProxyStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    const QString key = QStringLiteral("trelvane-indicator-%1-%2-%3x%4-%5-%6-%7")
                            .arg(int(pe))
                            .arg(uint(opt->state), 0, 16)
                            .arg(opt->rect.width())
                            .arg(opt->rect.height())
                            .arg(opt->palette.cacheKey())
                            .arg(int(opt->direction))
                            .arg(dpr);
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        pm = QPixmap(opt->rect.size() * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter pp(&pm);
        pp.setRenderHints(p->renderHints());
        // The option as it came, a button's or a plain one, moved to the copy's origin.
        const auto drawAtOrigin = [&](auto copy) {
            copy.rect = QRect(QPoint(0, 0), opt->rect.size());
            QProxyStyle::drawPrimitive(pe, &copy, &pp, w);
        };
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt))
            drawAtOrigin(*b);
        else
            drawAtOrigin(*opt);
        pp.end();
        QPixmapCache::insert(key, pm);
    }
    p->drawPixmap(opt->rect.topLeft(), pm);
}

}  // namespace rt
