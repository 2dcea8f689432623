// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProxyStyle>

namespace rt {

// The platform's style with the gap between an option's or check box's indicator and its
// caption narrowed, so the short captions fit the small boxes of the toolbar.
class ToolbarStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override
    {
        if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

}  // namespace rt
