// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "figure/figure.h"
#include "tools/tools.h"

void ShowInitialScreen(Form1& f)
{
    // The tools first: every tool off, the strokes cleared, the slot boxes unticked and the
    // straight lines parked; then nothing is held and the figure stands at its defaults.
    tools::resetForInitialScreen(f.toolView());
    f.st.dragTarget = figure::DragTarget::Nothing;
    ResetFigure(f.figureView());
}
