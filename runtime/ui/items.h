// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Overlay items of the canvas: plain data with setters that store the value and tell the
// canvas which part of it needs painting again. Nothing paints synchronously.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "runtime/page/paint_target.h"

class QPainter;

namespace rt {

class Canvas;

class Item {
public:
    virtual ~Item() = default;
    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Drawing order, bottom to top; items of equal z in the order they were made.
    int z() const { return z_; }
    int index() const { return index_; }  // index in its control array
    Canvas* canvas() const { return canvas_; }

    // Canvas-pixel area the item covers when drawn (empty when it covers nothing visible).
    virtual QRectF bounds() const = 0;
    virtual void paint(QPainter& p, const PaintTarget& target) const = 0;
    // A press at p (canvas pixels) goes to this item instead of the canvas. The topmost item
    // that takes it gets it.
    virtual bool takesPress(QPointF) const { return false; }
    // A left press taken and released on the item is its click; an item that does not click
    // swallows the press and its release.
    virtual bool clicks() const { return false; }

protected:
    Item(Canvas* c, int z, int index) : canvas_(c), z_(z), index_(index) {}
    // Tells the canvas which area the item covers now, to be painted again.
    virtual void markArea() const;
    // Stores a coordinate; a value that is not finite is refused and the old one kept.
    void setCoord(float& field, double v);
    Canvas* canvas_;
    int z_;
    int index_;
    bool visible_ = true;
    friend class Canvas;
};

// x at both ends of an overlay line out of use: outside the canvas. Such a line is parked
// rather than hidden.
inline constexpr double kParkedX = 1000;

class LineItem final : public Item {
public:
    enum Style { Solid = 1, Dotted = 3 };
    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    // Values arrive as reals; a value that is not finite is refused and the old one kept.
    void setX1(double v) { setCoord(x1_, v); }
    void setY1(double v) { setCoord(y1_, v); }
    void setX2(double v) { setCoord(x2_, v); }
    void setY2(double v) { setCoord(y2_, v); }
    void setEnds(double x1, double y1, double x2, double y2);
    // Both ends to x = kParkedX; the y's stay.
    void park() { setEnds(kParkedX, y1_, kParkedX, y2_); }
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    void setColorIndex(int paletteIndex);
    int width() const { return width_; }
    void setWidth(int w);
    Style style() const { return style_; }
    void setStyle(Style s);

    QRectF bounds() const override;
    void paint(QPainter& p, const PaintTarget& target) const override;

protected:
    void markArea() const override;

private:
    LineItem(Canvas* c, int z, int index) : Item(c, z, index) {}
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor color_ = Qt::black;
    int width_ = 1;
    Style style_ = Solid;
    friend class Canvas;
};

class LabelItem final : public Item {
public:
    float left() const { return left_; }
    float top() const { return top_; }
    void setLeft(double v);
    void setTop(double v);
    const QString& caption() const { return caption_; }
    void setCaption(const QString& text);  // shown as plain text, never as markup
    const QFont& font() const { return font_; }
    void setFont(const QFont& f);
    void setColors(const QColor& text, const QColor& box);
    QColor textColor() const { return fg_; }
    QColor boxColor() const { return bg_; }
    // A fixed box keeps its size; otherwise the box takes the size of its caption.
    void setFixedSize(QSizeF s);
    void setAutoSize();
    QSizeF size() const { return size_; }
    QRectF rect() const { return QRectF(left_, top_, size_.width(), size_.height()); }

    QRectF bounds() const override;
    void paint(QPainter& p, const PaintTarget& target) const override;
    // A shown label takes the presses on its box, and makes no click of them.
    bool takesPress(QPointF p) const override { return visible_ && rect().contains(p); }

private:
    LabelItem(Canvas* c, int z, int index) : Item(c, z, index) {}
    void resize();
    // Draws the box r, as far as it lies in `visible`; for a page, or for the screen.
    void drawBox(QPainter& p, const QRectF& r, const QRectF& visible,
                 const PaintTarget& target) const;
    // The part of the box on the canvas as drawn on screen, at the screen's pixel ratio.
    mutable QImage image_;
    mutable QRectF imageArea_;  // the part of the label it covers, from the label's corner
    float left_ = 0, top_ = 0;
    QString caption_;
    QStringList lines_;  // the caption cut at its line breaks
    bool bidi_ = false;  // it holds text that runs right to left, or direction controls
    QFont font_;
    QColor fg_ = Qt::black, bg_ = Qt::white;
    bool autoSize_ = true;
    QSizeF size_;
    friend class Canvas;
};

class PictureItem final : public Item {
public:
    float left() const { return left_; }
    float top() const { return top_; }
    void setLeft(double v);
    void setTop(double v);
    // The item takes the 1x picture's size; the 2x picture, read from its file the first time
    // a HiDPI screen or a printer needs it, serves painting at more than one pixel a pixel.
    void setPicture(const QImage& normal, const QString& doubledFile);
    QSizeF size() const { return QSizeF(img1_.size()); }
    QRectF rect() const { return QRectF(QPointF(left_, top_), size()); }
    const QImage& picture() const { return img1_; }

    QRectF bounds() const override;
    void paint(QPainter& p, const PaintTarget& target) const override;
    // A shown picture takes the presses on it, and a left one released on it is its click.
    bool takesPress(QPointF p) const override { return visible_ && rect().contains(p); }
    bool clicks() const override { return true; }

private:
    PictureItem(Canvas* c, int z, int index) : Item(c, z, index) {}
    float left_ = 0, top_ = 0;
    QImage img1_;
    QString file2_;
    mutable QImage img2_;
    friend class Canvas;
};

// A short line of text that changes often (a value shown beside the figure): drawn on the
// screen from pictures of its characters, each made once, so that a new text costs no text
// layout; a page gets the text itself. Black on an opaque box of its own colour, sized to
// its text, or to a fixed size; it takes no presses.
class TextItem final : public Item {
public:
    float left() const { return left_; }
    float top() const { return top_; }
    void setLeft(double v) { setCoord(left_, v); }
    void setTop(double v) { setCoord(top_, v); }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& text);  // one line, plain text
    const QFont& font() const { return font_; }
    void setFont(const QFont& f);
    void setColors(const QColor& text, const QColor& box);
    void setFixedSize(QSizeF s);
    QSizeF size() const { return size_; }
    QRectF rect() const { return QRectF(left_, top_, size_.width(), size_.height()); }

    QRectF bounds() const override { return rect(); }
    void paint(QPainter& p, const PaintTarget& target) const override;

private:
    TextItem(Canvas* c, int z, int index) : Item(c, z, index) {}
    void resize();
    struct Glyph {
        QImage image;  // at the screen's pixel ratio of when it was made
        qreal advance = 0;
    };
    const Glyph& glyph(QChar c, qreal dpr) const;
    qreal advance(QChar c) const;
    float left_ = 0, top_ = 0;
    QString caption_;
    QFont font_;
    QColor fg_ = Qt::black, bg_ = Qt::white;
    bool autoSize_ = true;
    QSizeF size_;
    // Bounded by the characters the item has shown, at the pixel ratios it was shown at.
    mutable QHash<quint64, Glyph> glyphs_;
    mutable QHash<QChar, qreal> advances_;
    friend class Canvas;
};

class CircleShape final : public Item {
public:
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);

    QRectF bounds() const override;
    void paint(QPainter& p, const PaintTarget& target) const override;

private:
    CircleShape(Canvas* c, int z, int index) : Item(c, z, index) {}
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    friend class Canvas;
};

}  // namespace rt
