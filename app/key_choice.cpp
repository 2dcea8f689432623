// SPDX-License-Identifier: GPL-3.0-or-later
// The line the keyboard has chosen, let go and told: what the keys, the pointer's press and a
// step's end share.
#include "app/form1.h"
#include "app/texts.h"

void Form1::announceChoice()
{
    QString chosen;
    switch (st.keyboard.chosen) {
    case figure::DragTarget::P: chosen = texts::kChosenP; break;
    case figure::DragTarget::Q: chosen = texts::kChosenQ; break;
    case figure::DragTarget::EllTop: chosen = texts::kChosenEllTop; break;
    case figure::DragTarget::MTop: chosen = texts::kChosenMTop; break;
    case figure::DragTarget::Copy: chosen = texts::kChosenCopy; break;
    case figure::DragTarget::Nothing: break;
    }
    // A change of the focused canvas's name is what a screen reader reads out.
    gamen->setAccessibleName(chosen.isEmpty() ? texts::kCanvasName
                                              : texts::kCanvasChosen.arg(texts::kCanvasName, chosen));
}

bool Form1::letGoByKey()
{
    if (st.keyboard.chosen == figure::DragTarget::Nothing) return false;
    figure::releaseByKey(figureView(), st.keyboard);
    announceChoice();
    return true;
}
