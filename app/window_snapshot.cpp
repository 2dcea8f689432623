// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_snapshot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/form1.h"
#include "app/snapshot_pack.h"
#include "runtime/ui/controls.h"

namespace {

template <class F>
void forEachLineArray(const Form1& f, F fn)
{
    for (const ControlArray<rt::LineItem>* a : {&f.Line1, &f.Line2, &f.Line3, &f.Line4, &f.Line5, &f.Line6})
        fn(*a);
}

std::array<QRadioButton*, 12> options(const Form1& f)
{
    std::array<QRadioButton*, 12> all{};
    for (size_t i = 0; i < 8; ++i) all[i] = f.Option1[i];
    for (size_t i = 0; i < 4; ++i) all[8 + i] = f.Option2[i];
    return all;
}

std::array<QPushButton*, 3> captions(const Form1& f) { return {f.Command3, f.Command4, f.Command5}; }

// Shared pixels are the same pixels; a stroke paints on a copy of its own.
bool sameRaster(const rt::Raster::State& a, const rt::Raster::State& b)
{
    // A raster not yet made and a made one with nothing on it show the same white.
    const bool samePixels = a.image.cacheKey() == b.image.cacheKey() || (a.white && b.white);
    return samePixels && a.white == b.white && a.count == b.count &&
           a.complete == b.complete && a.pieces == b.pieces && a.dpr == b.dpr;
}

}  // namespace

WindowSnapshot captureWindow(const Form1& f)
{
    WindowSnapshot s;
    s.figure = f.st;
    s.tools = f.st;
    forEachLineArray(f, [&](const ControlArray<rt::LineItem>& a) {
        for (const rt::LineItem* l : a)
            s.lines.push_back({l->X1(), l->Y1(), l->X2(), l->Y2(), l->color().rgba(), l->visible()});
    });
    for (const rt::PictureItem* p : f.Image1) s.pictures.emplace_back(p->left(), p->top());
    for (const rt::LabelItem* l : f.Label2) s.labels.emplace_back(l->left(), l->top());
    s.circleShown = f.Shape1->visible();
    s.circleWidth = f.Shape1->width();
    s.drawWidth = f.gamen->raster().drawWidth();
    for (size_t i = 0; i < 5; ++i) s.boxes[i] = rt::checkValue(f.Check1[i]);
    const auto all = options(f);
    for (size_t i = 0; i < all.size(); ++i) {
        s.enabled[i] = all[i]->isEnabled();
        if (all[i]->isChecked()) s.selected = int(i);
    }
    const auto c = captions(f);
    for (size_t i = 0; i < c.size(); ++i) s.bold[i] = rt::isBold(c[i]);
    s.raster = f.gamen->raster().snapshot();
    // An undo never brings back a background picture (a print is not undone): none is kept.
    s.raster.background = {};
    s.background = backgroundMark(f.gamen->raster());
    return s;
}

BackgroundMark backgroundMark(const rt::Raster& r)
{
    BackgroundMark m;
    const rt::Raster::Background b = r.backgroundState();
    if (!b.image) return m;
    m.present = true;
    m.pieces = b.pieces;
    m.count = b.count;
    m.complete = b.complete;
    m.pictureKey = b.image->cacheKey();
    return m;
}

LessonScene captureScene(const Form1& f)
{
    return {f.Label5->caption(), f.gamen->raster().backgroundState()};
}

bool sameScene(const LessonScene& a, const LessonScene& b)
{
    const auto key = [](const rt::Raster::Background& g) {
        return g.image ? g.image->cacheKey() : qint64(0);
    };
    return a.caption == b.caption && key(a.background) == key(b.background) &&
           a.background.pieces == b.background.pieces && a.background.count == b.background.count;
}

void overLatestPrint(WindowSnapshot& s, const rt::Raster& r)
{
    // A scene brings its own background picture back with it.
    if (s.scene) return;
    BackgroundMark now = backgroundMark(r);
    if (s.background == now) return;
    const rt::Raster::Background b = r.backgroundState();
    s.raster.image = b.image ? *b.image : QImage();
    s.raster.dpr = r.dpr();
    s.raster.white = !b.image || b.white;
    s.raster.pieces = b.pieces;
    s.raster.count = b.count;
    s.raster.complete = b.complete;
    s.raster.base = b.base;
    s.packedPixels.clear();
    s.background = std::move(now);
}

void restoreWindow(Form1& f, const WindowSnapshot& s)
{
    // The controls first: setting a box runs its handler, which may park its line; every item
    // is put back after that. A selection is put back without running the option's handler:
    // the fields it would set are restored with the others.
    const auto all = options(f);
    for (size_t i = 0; i < all.size(); ++i) all[i]->setEnabled(s.enabled[i]);
    if (s.selected >= 0) all[size_t(s.selected)]->setChecked(true);
    for (size_t i = 0; i < 5; ++i) rt::setCheckValue(f.Check1[i], s.boxes[i]);

    // The tools' toggles make their captions bold or plain as they are assigned.
    static_cast<tools::State&>(f.st) = s.tools;
    static_cast<figure::State&>(f.st) = s.figure;

    size_t k = 0;
    forEachLineArray(f, [&](const ControlArray<rt::LineItem>& a) {
        for (rt::LineItem* l : a) {
            if (k >= s.lines.size()) return;
            const WindowSnapshot::Line& w = s.lines[k++];
            l->setEnds(w.x1, w.y1, w.x2, w.y2);
            l->setColor(QColor::fromRgba(w.color));
            l->setVisible(w.visible);
        }
    });
    for (size_t i = 0; i < s.pictures.size() && i < size_t(f.Image1.size()); ++i) {
        f.Image1[int(i)]->setLeft(s.pictures[i].x());
        f.Image1[int(i)]->setTop(s.pictures[i].y());
    }
    for (size_t i = 0; i < s.labels.size() && i < size_t(f.Label2.size()); ++i) {
        f.Label2[int(i)]->setLeft(s.labels[i].x());
        f.Label2[int(i)]->setTop(s.labels[i].y());
    }
    f.Shape1->setWidth(s.circleWidth);
    f.Shape1->setVisible(s.circleShown);
    f.gamen->raster().setDrawWidth(s.drawWidth);
    // The raster as it was, over the background picture the last print made.
    // The history hands states back whole; one still packed is made whole by the one unpacker.
    rt::Raster::State r = s.raster;
    if (!s.packedPixels.isEmpty()) {
        WindowSnapshot whole = s;
        if (unpackSnapshot(whole)) r = whole.raster;
    }
    if (s.scene) {
        f.Label5->setCaption(s.scene->caption);
        r.background = s.scene->background;
    } else {
        r.background = f.gamen->raster().backgroundState();
    }
    f.gamen->raster().restore(r);
}

bool sameWindow(const WindowSnapshot& a, const WindowSnapshot& b)
{
    return static_cast<const WindowValues&>(a) == b && sameRaster(a.raster, b.raster);
}

bool stepChanged(const WindowSnapshot& before, const WindowSnapshot& after)
{
    if (before.lines.size() != after.lines.size()) return true;
    // A line parked off the canvas in both shows nothing: its colour alone makes no step (a
    // release paints the parked copy of ell black).
    WindowSnapshot b = before;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        WindowSnapshot::Line& l = b.lines[i];
        const WindowSnapshot::Line& a = after.lines[i];
        if (l.x1 == float(rt::kParkedX) && l.x2 == float(rt::kParkedX) && a.x1 == l.x1 &&
            a.x2 == l.x2)
            l.color = a.color;
    }
    return !sameWindow(b, after);
}
