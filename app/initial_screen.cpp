// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/form1.h"
#include "figure/figure.h"
#include "tools/tools.h"

void ShowInitialScreen(Form1& f)
{
    f.gamen->setDrawWidth(3);
    f.gamen->clearRaster();
    f.Shape1->setVisible(false);
    rt::setBold(f.Command4, false);  // the initial screen's own step; hideGrid does it again
    rt::setBold(f.Command3, false);
    rt::setBold(f.Command5, false);
    tools::hideGrid(f.toolView());
    for (auto* o : f.Option1) o->setEnabled(false);
    for (auto* o : f.Option2) o->setEnabled(false);
    for (auto* c : f.Check1) rt::setCheckValue(c, 0);  // a box that changes parks its line
    f.st.memoOn = 0;
    f.st.lineModeOn = 0;
    f.st.lineSlot = 0;
    f.st.dragTarget = figure::DragTarget::Nothing;
    f.st.gridOn = 0;
    // No pen or rubber band may go on following a pointer whose button was let go elsewhere.
    f.st.penDown = 0;
    f.st.lineDrawing = 0;
    ResetFigure(f.figureView());
    for (auto* l : f.Line4) l->park();
}
