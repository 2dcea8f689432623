// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure/measure_label.h"

#include <algorithm>

namespace figure {

namespace {
QString text(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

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

QString measureCaption(const MeasureValues& v)
{
    // Full-width spaces between the items, as Japanese text sets them apart.
    return QStringLiteral("AB\uFF1D%1\u3000BC\uFF1D%2\u3000AB\uFF1ABC\uFF1D%3\n"
                          "A'B'\uFF1D%4\u3000B'C'\uFF1D%5\u3000A'B'\uFF1AB'C'\uFF1D%6")
        .arg(v.ab, v.bc, v.ratio, v.aPrimeBPrime, v.bPrimeCPrime, v.ratioPrime);
}

void placeMeasures(const View& f)
{
    rt::LabelItem* d = f.measure;
    if (!d || !d->visible()) return;
    const QString caption = measureCaption(measureValues(f.st));
    if (caption == d->caption()) return;  // a move along a line may change no digit
    d->setCaption(caption);
    const QSizeF size = d->size();
    d->setLeft(kMeasureCentreX - size.width() / 2);
    d->setTop(std::max(kMeasureTopMin, kMeasureBottom - size.height()));
}

void showMeasures(const View& f, bool shown)
{
    rt::LabelItem* d = f.measure;
    if (!d) return;
    d->setVisible(shown);
    placeMeasures(f);
}

}  // namespace figure
