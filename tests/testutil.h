// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for driving the real window in tests.
#include <QAbstractButton>
#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/form1.h"

namespace testutil {

// Sends a real mouse event to the canvas at canvas pixel (x, y), with the buttons held after
// the event. QTest's own helpers do not carry the held buttons on moves.
inline void canvasEvent(Form1& f, QEvent::Type type, double x, double y, Qt::MouseButton button,
                        Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    rt::Canvas* c = f.gamen;
    const QPointF local(x + rt::Canvas::kFrame, y + rt::Canvas::kFrame);
    const QPointF global = c->mapToGlobal(local);
    QMouseEvent e(type, local, local, global, button, held, mods,
                  QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(c, &e);
}

inline void press(Form1& f, double x, double y, Qt::MouseButton b = Qt::LeftButton)
{
    canvasEvent(f, QEvent::MouseButtonPress, x, y, b, b);
}

inline void move(Form1& f, double x, double y, Qt::MouseButtons held = Qt::LeftButton)
{
    canvasEvent(f, QEvent::MouseMove, x, y, Qt::NoButton, held);
}

inline void release(Form1& f, double x, double y, Qt::MouseButton b = Qt::LeftButton)
{
    canvasEvent(f, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
}

// A full drag: move to the start with no button, press, moves in steps, release.
inline void drag(Form1& f, double x0, double y0, double x1, double y1, int steps = 10)
{
    move(f, x0, y0, Qt::NoButton);
    press(f, x0, y0);
    for (int i = 1; i <= steps; ++i)
        move(f, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    release(f, x1, y1);
}

// The canvas's drawing area as it is painted now, in canvas pixels (device pixel ratio 1).
inline QImage grabCanvas(Form1& f)
{
    QApplication::processEvents();
    QImage img = f.gamen
                     ->grab(QRect(rt::Canvas::kFrame, rt::Canvas::kFrame, rt::Canvas::kWidth,
                                  rt::Canvas::kHeight))
                     .toImage();
    return img;
}

// Whether the canvas's raster is blank: white all over.
inline bool rasterIsWhite(const Form1& f)
{
    const QImage& r = f.gamen->raster().image();
    QImage white(r.size(), r.format());
    white.fill(Qt::white);
    return r == white;
}

// "11110000": which of the options (or any buttons) are enabled, the first first.
inline QString enabledPattern(const auto& buttons)
{
    QString s;
    for (const QAbstractButton* b : buttons) s += b->isEnabled() ? u'1' : u'0';
    return s;
}

// A line item's ends, to compare with the ones expected.
inline QLineF ends(const rt::LineItem* l) { return QLineF(l->X1(), l->Y1(), l->X2(), l->Y2()); }

// Whether a line is parked: x = 1000 at both ends, off the canvas.
inline bool parked(const rt::LineItem* l) { return l->X1() == 1000.f && l->X2() == 1000.f; }

// How far apart two colours are: the largest difference of their channels, in levels.
inline int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}
inline bool isDark(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }
inline bool isWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

}  // namespace testutil
