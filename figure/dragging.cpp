#include "app/form1.h"
#include "figure/figure.h"

// The canvas's pointer dispatch and figure dragging arrive with the dragging work; until then
// the canvas takes no action on pointer events.
namespace figure {

void onMouseDown(Form1&, int, int, float, float) {}
void onMouseMove(Form1&, int, int, float, float) {}
void onMouseUp(Form1&, int, int, float, float) {}
void pictureClick(Form1&, int) {}
void placeCrossingsAfterMove(Form1&) {}

}  // namespace figure
