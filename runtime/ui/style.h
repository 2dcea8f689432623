// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProxyStyle>

namespace rt {

// The platform's style with the gap between an option's or check box's indicator and its
// caption narrowed, so the short captions fit the small boxes of the toolbar. Its indicators
// are drawn once for each look and copied after that: a mode's switch repaints eight options,
// and drawing their circles anew took about half a millisecond of its frame at scale 2.
class ToolbarStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override
    {
        if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

}  // namespace rt
