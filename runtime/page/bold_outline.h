// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up bold (a face with no bold of its own, thickened by the font engine) drawn one way
// wherever it must keep its weight: as the thickened outlines of its letters, filled. Drawn as
// glyphs at a pixel ratio other than 1, the engine's thickening comes out lighter than at 1; its
// outlines are as heavy at every scale and on paper.
#include <QProxyStyle>

class QColor;
class QFont;
class QPainter;
class QPointF;
class QRectF;
class QString;

namespace rt {

// Whether the font's bold is made up by the font engine: its face has no bold of its own.
bool madeUpBold(const QFont& font);

// Fills one line of text, placed in r by the alignment flags as drawText places it, as the
// outlines of its letters in the font.
void fillTextOutline(QPainter& p, const QRectF& r, int flags, const QString& text,
                     const QFont& font, const QColor& color);
// The same for one line whose baseline starts at the given point.
void fillTextOutline(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font,
                     const QColor& color);

// The platform's style, except that a caption in a made-up bold on a screen whose pixel ratio is
// not 1 is drawn as its outlines. At a ratio of 1 everything is the platform's own drawing.
class BoldOutlineStyle final : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

// One such style for the whole program, made on first use and owned by the application; a
// widget shown with it keeps the platform's look in everything but such captions.
QStyle* boldOutlineStyle();

}  // namespace rt
