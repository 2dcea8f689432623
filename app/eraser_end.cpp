// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/eraser_end.h"

#include <algorithm>

#include "app/window_snapshot.h"
#include "app/window_state.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/palette.h"

void beginEraserEnd(WindowState& st, const tools::View& t, float x, float y)
{
    // The eraser of the chosen pen's row, thin or thick, whichever pen it is; the pen comes
    // back at the release.
    const QRadioButton* pen = t.options->selected();
    const bool thick = pen && std::find(t.Option1.begin() + 4, t.Option1.end(), pen) != t.Option1.end();
    const int width = thick ? 25 : 15;
    if (!st.eraserEnd)
        st.eraserEnd = EraserEnd{st.penColor, t.gamen->raster().drawWidth(), t.Shape1->visible(),
                                 t.Shape1->width(), width};
    st.penColor = rt::pal::White;
    t.gamen->raster().setDrawWidth(width);
    t.Shape1->setVisible(true);
    t.Shape1->setWidth(width);
    tools::centreCircle(t, x, y);
}

void endEraserEnd(WindowState& st, const tools::View& t)
{
    if (!st.eraserEnd) return;
    const EraserEnd p = *st.eraserEnd;
    st.eraserEnd.reset();
    st.penColor = p.penColor;
    // A width or a circle that a mode change or the initial screen has set meanwhile stays.
    if (t.gamen->raster().drawWidth() == p.eraserWidth) t.gamen->raster().setDrawWidth(p.drawWidth);
    t.Shape1->setWidth(p.circleWidth);
    t.Shape1->setVisible(p.circleShown && st.memoOn == 1);
}

void withPenSettings(const WindowState& st, WindowSnapshot& s)
{
    if (!st.eraserEnd) return;
    s.tools.penColor = st.eraserEnd->penColor;
    s.drawWidth = st.eraserEnd->drawWidth;
    s.circleShown = st.eraserEnd->circleShown;
    s.circleWidth = st.eraserEnd->circleWidth;
}
