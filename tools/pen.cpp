#include "app/form1.h"
#include "tools/tools.h"

namespace tools {

namespace {
struct Pen {
    int color, width;
    bool eraser;
};
constexpr Pen kPens[8] = {
    {12, 3, false}, {10, 3, false}, {9, 3, false}, {15, 15, true},
    {12, 6, false}, {10, 6, false}, {9, 6, false}, {15, 25, true},
};
}  // namespace

void penOption(Form1& f, int index)
{
    const Pen& pen = kPens[index];
    f.Shape1->setVisible(false);
    f.st.penColor = pen.color;
    f.gamen->setDrawWidth(pen.width);
    if (pen.eraser) {
        f.Shape1->setVisible(true);
        f.Shape1->setWidth(pen.width);
    }
}

// Strokes arrive with the annotation tools.
void penPress(Form1&, float, float) {}
void penMove(Form1&, float, float) {}
void penRelease(Form1&) {}
void centreCircle(Form1&, float, float) {}

}  // namespace tools
