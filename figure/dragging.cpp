#include "app/form1.h"
#include "figure/figure.h"

// Figure dragging arrives with its own work; until then the figure stays where it is.
namespace figure {

void figurePress(Form1&, float, float) {}
void figureMove(Form1&, float, float) {}
void figureRelease(Form1&) {}
void pictureClick(Form1&, int) {}

}  // namespace figure
