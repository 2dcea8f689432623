// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ui/canvas.h"
#include "tools/tools.h"

namespace tools {

namespace {
// Draws the grid from two sets of line items, which the toggle then shows or hides together.
// createGrid has to come first, since toggling only changes the visibility of lines already there.
constexpr int kPitch = 25;
constexpr int kRows = 25;     // Line5(0) ... Line5(25)
constexpr int kColumns = 32;  // Line6(0) ... Line6(32)
// Pitch times count must reach these edges: 25 * 32 = 800 and 25 * 25 = 625.
constexpr double kRight = 800, kBottom = 625;

// Solid lines fall every 50 pixels (k = 2, 4, ...), dotted ones halfway between.
rt::LineItem::Style styleFor(int k) { return (k % 2) ? rt::LineItem::Dotted : rt::LineItem::Solid; }
}  // namespace

void createGrid(const View& f)
{
    // Item 0 already exists, so it is only placed; the loop loads the rest.
    f.Line5[0]->setEnds(0, 0, kRight, 0);
    f.Line5[0]->setVisible(false);
    for (int k = 1; k <= kRows; ++k) {
        rt::LineItem* l = f.Line5.load(*f.gamen);
        l->setStyle(styleFor(k));
        l->setEnds(0, kPitch * k, kRight, kPitch * k);
    }
    f.Line6[0]->setEnds(0, 0, 0, kBottom);
    f.Line6[0]->setVisible(false);
    for (int k = 1; k <= kColumns; ++k) {
        rt::LineItem* l = f.Line6.load(*f.gamen);
        l->setStyle(styleFor(k));
        l->setEnds(kPitch * k, 0, kPitch * k, kBottom);
    }
}

static void showGrid(const View& f, bool show)
{
    for (rt::LineItem* l : f.Line5) l->setVisible(show);
    for (rt::LineItem* l : f.Line6) l->setVisible(show);
}

// The initial screen calls this too, whether or not the grid is showing.
void hideGrid(const View& f)
{
    showGrid(f, false);
    f.st.gridOn = 0;  // 「方眼」 plain
}

void gridToggle(const View& f)
{
    if (f.st.gridOn == 0) {
        showGrid(f, true);
        f.st.gridOn = 1;  // 「方眼」 bold
    } else {
        hideGrid(f);
    }
}

}  // namespace tools
