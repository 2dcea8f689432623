#include "app/form1.h"
#include "figure/placement.h"
#include "runtime/controls.h"
#include "tools/tools.h"

namespace tools {

void colourOption(Form1& f, int index)
{
    static constexpr int kColours[4] = {12, 10, 9, 0};
    f.Shape1->setVisible(false);
    f.st.lineColor = static_cast<int16_t>(kColours[index]);
}

void slotBox(Form1& f, int index)
{
    if (rt::checkValue(f.Check1[index]) == 0) {
        f.Line4[index]->setX1(figure::kParked);
        f.Line4[index]->setX2(figure::kParked);
    }
}

// Drawing straight lines arrives with the annotation tools.
void linePress(Form1&, float, float) {}
void lineMove(Form1&, float, float) {}
void lineRelease(Form1&, float, float) {}

}  // namespace tools
