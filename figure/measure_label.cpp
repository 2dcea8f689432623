// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/measure_label.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace figure {

namespace {

// Lays out and fills the display of the figure's segment lengths and ratios. The crossings in
// State pass through lengths and the text functions into six strings, which placeMeasures writes
// into the value items. showMeasures sizes the box and its columns, sets the visibility and then
// calls placeMeasures; both do nothing without a measure array. Names and values share one index,
// 0 to 5: four lengths, then two ratios.
QString text(const std::string& s) { return QString::fromStdString(s); }

// Needs the six names, and likewise the six values, in consecutive slots in index order.
rt::TextItem* slot(const View& f, MeasureSlot first, int i)
{
    return (*f.measure)[static_cast<int>(first) + i];
}

// The widest values of their kind in common use: the columns leave room for them.
const QString kWidestLength = QStringLiteral("88.88");
const QString kWidestRatio = QStringLiteral("1\uFF1A88.88");
// Between one value and the next name: a full-width space of the display's font.
const QString kGap = QStringLiteral("\u3000");

}  // namespace

const QString& MeasureValues::operator[](int i) const
{
    switch (i) {
    case 0: return ab;
    case 1: return bc;
    case 2: return aPrimeBPrime;
    case 3: return bPrimeCPrime;
    case 4: return ratio;
    default: return ratioPrime;
    }
}

// i must be 0 to 5, as the table is indexed directly.
QString measureName(int i)
{
    static const QString names[6] = {
        QStringLiteral("AB\uFF1D"),          QStringLiteral("BC\uFF1D"),
        QStringLiteral("A'B'\uFF1D"),        QStringLiteral("B'C'\uFF1D"),
        QStringLiteral("AB\uFF1ABC\uFF1D"), QStringLiteral("A'B'\uFF1AB'C'\uFF1D")};
    return names[i];
}

Crossings crossingsOf(const State& s)
{
    return {s.xA, s.xB, s.xC, s.xAPrime, s.xBPrime, s.xCPrime, s.pY, s.qY, s.rY};
}

MeasureValues measureValues(const State& s)
{
    const Lengths l = lengths(crossingsOf(s));
    return {text(lengthText(l.ab)),           text(lengthText(l.bc)),
            text(lengthText(l.aPrimeBPrime)), text(lengthText(l.bPrimeCPrime)),
            text(ratioText(l.ab, l.bc)),      text(ratioText(l.aPrimeBPrime, l.bPrimeCPrime))};
}

void placeMeasures(const View& f)
{
    // The box's visibility stands for the whole display, since showMeasures sets all items
    // together; while hidden, no text is formatted.
    if (!f.measure || !(*f.measure)[MeasureSlot::Box]->visible()) return;
    const MeasureValues v = measureValues(f.st);
    for (int i = 0; i < 6; ++i) slot(f, MeasureSlot::FirstValue, i)->setCaption(v[i]);
}

void showMeasures(const View& f, bool shown)
{
    if (!f.measure) return;
    const ControlArray<rt::TextItem>& d = *f.measure;
    rt::TextItem* box = d[MeasureSlot::Box];
    if (shown) {
        // Two rows (ell's segments and ratio, then m's), three columns of a name and a value.
        const QFontMetricsF fm(box->font());
        const double gap = fm.horizontalAdvance(kGap);
        double nameW[3] = {}, valueW[3] = {};
        for (int i = 0; i < 6; ++i) {
            rt::TextItem* name = slot(f, MeasureSlot::FirstName, i);
            name->setCaption(measureName(i));
            // The lengths alternate between columns 0 and 1, and both ratios share column 2: i = 3
            // gives 3 % 2 = 1.
            const int column = i < 4 ? i % 2 : 2;
            nameW[column] = std::max(nameW[column], double(name->size().width()));
            // Measured on a sample, not on the current value, so the columns stay put while a drag
            // changes the numbers.
            valueW[column] =
                std::ceil(fm.horizontalAdvance(column == 2 ? kWidestRatio : kWidestLength));
        }
        const double rowH = std::ceil(fm.height());
        const double pad = std::ceil(gap / 2);
        double width = 2 * pad + 2 * gap;
        for (int c = 0; c < 3; ++c) width += nameW[c] + valueW[c];
        const double left = std::round(kMeasureCentreX - width / 2);
        // The box ends at kMeasureBottom unless its rows are too tall; then the top stops at
        // kMeasureTopMin and the box reaches lower.
        const double top = std::max(kMeasureTopMin, kMeasureBottom - 2 * rowH);
        box->setFixedSize(QSizeF(width, 2 * rowH));
        box->setLeft(left);
        box->setTop(top);
        for (int i = 0; i < 6; ++i) {
            // Indexes 0, 1 and 4 belong to ell, 2, 3 and 5 to m.
            const int row = i == 0 || i == 1 || i == 4 ? 0 : 1;
            const int column = i < 4 ? i % 2 : 2;
            double x = left + pad;
            for (int c = 0; c < column; ++c) x += nameW[c] + valueW[c] + gap;
            rt::TextItem* name = slot(f, MeasureSlot::FirstName, i);
            rt::TextItem* value = slot(f, MeasureSlot::FirstValue, i);
            // Names to the right of their column, so that the equals signs line up.
            name->setLeft(x + nameW[column] - double(name->size().width()));
            name->setTop(top + row * rowH);
            value->setLeft(x + nameW[column]);
            value->setTop(top + row * rowH);
        }
    }
    // Has to precede placeMeasures, which returns early while the box is hidden and would leave
    // old values showing.
    for (rt::TextItem* l : d) l->setVisible(shown);
    placeMeasures(f);
}

QRectF measureArea(const ControlArray<rt::TextItem>& measure, int i)
{
    return measure[static_cast<int>(MeasureSlot::FirstName) + i]->rect() |
           measure[static_cast<int>(MeasureSlot::FirstValue) + i]->rect();
}

}  // namespace figure
