// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/initial_screen.h"

void ShowInitialScreen(const tools::View& t, const figure::View& f)
{
    // The tools first: every tool off, the strokes cleared, the slot boxes unticked and the
    // straight lines parked; then nothing is held and the figure stands at its defaults.
    tools::resetForInitialScreen(t);
    f.st.dragTarget = figure::DragTarget::Nothing;
    ResetFigure(f);
}
