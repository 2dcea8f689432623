// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/page/page_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace rt {

namespace {

// Between a and b, t of the way.
QColor mix(const QColor& a, const QColor& b, double t)
{
    // The result is opaque: only red, green and blue are mixed, and the alpha of both colours is
    // dropped. At t = 0 it is a, at t = 1 it is b.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Text in the control's font. A made-up bold is filled as the font engine's thickened outlines,
// as heavy as on the screen; any other text stays text.
void drawCaption(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& font,
                 const QColor& color)
{
    // Plain drawText suffices unless the bold is made up; the caller's rectangle and flags hold
    // for both ways, so the caption's place is asked for alike.
    if (!madeUpBold(font)) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(r, flags, text);
        return;
    }
    fillTextOutline(p, r, flags, text, font, color);
}

// Asks for the active colours even when the window lacks the focus, so the page does not depend on
// which window is in front.
QColor textColor(const QWidget& w, QPalette::ColorRole role)
{
    return w.palette().color(w.isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

// The line around a control: the window's colour made darker, fainter while disabled.
QColor outline(const QWidget& w)
{
    const QColor window = w.palette().color(QPalette::Window);
    const QColor line = window.darker(140);
    // Halfway back to the window's colour looks faint, yet needs no transparency.
    return w.isEnabled() ? line : mix(window, line, 0.5);
}

void drawButton(QPainter& p, const QPushButton& b)
{
    // A line one pixel wide lies half on each side of its path. Moved in by half a pixel, the path
    // of a button 80 wide runs from 0.5 to 79.5 and its line fills 0 to 80, inside the widget.
    const QRectF r = QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 2, 2);
    // The face goes from light at the top to a little darker at the bottom, in bands of plain
    // colour: a shading would be lost on a PostScript level 2 printer.
    const QColor face = b.palette().color(QPalette::Button);
    const QColor top = face.lighter(106), bottom = face.darker(101);
    p.save();
    // The bands are square-cornered; the clip keeps them within the rounded shape. It is lifted
    // before the outline is drawn, or the outer half of that line would be cut off.
    p.setClipPath(shape);
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i) {
        const double y0 = r.top() + r.height() * i / kBands;
        const double y1 = r.top() + r.height() * (i + 1) / kBands;
        // Each band but the last reaches 0.25 into the next, which then paints over it, so that
        // smoothed edges leave no pale seam. The colour is taken at the band's middle: t runs from
        // 0.0625 to 0.9375.
        p.fillRect(QRectF(r.left(), y0, r.width(), y1 - y0 + (i + 1 < kBands ? 0.25 : 0)),
                   mix(top, bottom, (i + 0.5) / kBands));
    }
    p.restore();
    p.setPen(QPen(outline(b), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    drawCaption(p, QRectF(b.rect()), Qt::AlignCenter | Qt::TextHideMnemonic, b.text(), b.font(),
                textColor(b, QPalette::ButtonText));
}

// An option button (round) or a check box (square): its box, its mark when on, its caption.
void drawIndicator(QPainter& p, const QAbstractButton& b, bool round)
{
    // initFrom takes over only what every widget has, such as its rectangle and palette; the
    // caption and the checked state must be added by hand before the style is asked for the
    // layout.
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    opt.state |= b.isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QStyle* style = b.style();
    const QRectF box = QRectF(style->subElementRect(round ? QStyle::SE_RadioButtonIndicator
                                                          : QStyle::SE_CheckBoxIndicator,
                                                    &opt, &b))
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    const QRect text = style->subElementRect(
        round ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, &b);
    const QColor base = b.palette().color(QPalette::Base);
    // Softens the mark by mixing it into the box's own colour instead of using alpha. Black on
    // white at 0.8 gives a grey of 51.
    const QColor mark = mix(base, textColor(b, QPalette::Text), b.isEnabled() ? 0.8 : 0.4);
    p.setPen(QPen(outline(b), 1));
    p.setBrush(base);
    if (round) {
        p.drawEllipse(box);
        if (b.isChecked()) {
            const double d = box.width() * 0.42;
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
        }
    } else {
        p.drawRect(box);
        if (b.isChecked()) {
            // The tick grows with the box but stays at least 1.5 wide: a box 12 wide gives about
            // 1.7, and below 10.5 the minimum holds.
            QPen pen(mark, std::max(1.5, box.width() / 7));
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Turns fractions of the box into points, y growing downwards: with left at 0.5 and a
            // width of 12, x = 0.22 lands at 3.14.
            const auto at = [&](double x, double y) {
                return QPointF(box.left() + box.width() * x, box.top() + box.height() * y);
            };
            const QPointF tick[] = {at(0.22, 0.52), at(0.42, 0.74), at(0.78, 0.28)};
            p.drawPolyline(tick, 3);
        }
    }
    drawCaption(p, QRectF(text), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, b.text(),
                b.font(), textColor(b, QPalette::WindowText));
}

void drawLabel(QPainter& p, const QLabel& label)
{
    // Without a fill of its own, the label lets what was painted beneath it show through.
    if (label.autoFillBackground())
        p.fillRect(label.rect(), label.palette().color(label.backgroundRole()));
    const QRect cr = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                   -label.margin());
    int flags = int(label.alignment());
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    drawCaption(p, QRectF(cr), flags, label.text(), label.font(),
                textColor(label, label.foregroundRole()));
}

}  // namespace

// Whatever the answer, the painter comes back as it was, so on false record() can let the widget
// render itself on the same painter. That is also the way for a label whose format is not set to
// plain text, or that has a pixmap or child objects: drawLabel would leave those out.
bool drawControlForPage(QPainter& p, const QWidget& w)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    bool drawn = true;
    if (auto* b = qobject_cast<const QPushButton*>(&w))
        drawButton(p, *b);
    else if (auto* r = qobject_cast<const QRadioButton*>(&w))
        drawIndicator(p, *r, true);
    else if (auto* c = qobject_cast<const QCheckBox*>(&w))
        drawIndicator(p, *c, false);
    else if (auto* l = qobject_cast<const QLabel*>(&w); l && l->textFormat() == Qt::PlainText &&
                                                        l->pixmap().isNull() &&
                                                        l->children().isEmpty())
        drawLabel(p, *l);
    else
        drawn = false;
    p.restore();
    return drawn;
}

}  // namespace rt
