// SPDX-License-Identifier: GPL-3.0-or-later
// Switching the measurement display: a view of the figure, so no step of the history.
#include "app/accessibility.h"
#include "app/form1.h"
#include "figure/measure_label.h"

void Form1::setMeasureShown(bool shown)
{
    if (st.measureShown == shown) return;
    st.measureShown = shown;
    figure::showMeasures(figureView(), shown);
    tellMeasure(*this);
}
