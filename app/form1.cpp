// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>
#include <cstring>

#include "app/accessibility.h"
#include "app/lesson_store.h"
#include "app/texts.h"
#include "figure/figure.h"
#include "figure/measure_label.h"
#include "print/print.h"
#include "runtime/page/bold_outline.h"
#include "runtime/ui/fonts.h"
#include "runtime/ui/palette.h"
#include "runtime/page/qt_printer.h"
#include "runtime/ui/style.h"
#include "tools/tools.h"

namespace {

// The canvas's drawing order, bottom to top: on top of the raster the grid, the figure's lines
// and marks, the straight lines, the line-name pictures, the point labels, the name label,
// and the eraser circle above all.
enum CanvasZ : int {
    GridZ, FigureZ, StraightZ, PicturesZ, PointLabelsZ, MeasureZ, NameLabelZ, CircleZ
};

const QColor kWindowGreen(192, 255, 192);
// Disabled captions: lighter than the black of enabled ones, yet at least 3 : 1 against the
// green even where anti-aliasing thins the strokes, so they stay readable on a projector.
const QColor kDisabledCaption(80, 112, 80);

void paintBackground(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Controls on the toolbar have the window's own colour; they stay see-through, so that a box
// overlapping its neighbour does not hide the neighbour's caption.
void shareBackground(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, kDisabledCaption);
    w->setPalette(pal);
}

QString doubledPictureFile(const char* name)
{
    return QStringLiteral(":/pictures/%1@2x.png").arg(QLatin1String(name));
}

// A 1x picture from its decoded pixels (assets/make_pictures.cpp): no image reader, and so
// none of Qt's image plugins, at start.
QImage picture(const char* name)
{
    QFile f(QStringLiteral(":/pictures/%1.raw").arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray data = f.readAll();
    quint32 head[3];
    if (data.size() < qsizetype(sizeof head)) return QImage();
    std::memcpy(head, data.constData(), sizeof head);
    const int w = int(qFromLittleEndian(head[0])), h = int(qFromLittleEndian(head[1]));
    QImage img(w, h, QImage::Format(qFromLittleEndian(head[2])));
    const qsizetype row = qsizetype(w) * img.depth() / 8;
    if (img.isNull() || data.size() != qsizetype(sizeof head) + row * h) return QImage();
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), data.constData() + sizeof head + row * y, size_t(row));
    return img;
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), toolbarStyle_(std::make_unique<rt::ToolbarStyle>())
{
    setWindowTitle(QStringLiteral("Form1"));
    resize(kInsideWidth, kInsideHeight);
    // Captions in the platform font's size and the heading's gothic face: one face for their
    // Latin and Japanese letters, and one Japanese sans-serif face for the window, not two.
    setFont(rt::captionFont(font()));
    paintBackground(this, kWindowGreen);

    inputDialog = std::make_unique<rt::QtInputDialog>();
    printer = std::make_unique<rt::QtPrinter>();
    messageBox = std::make_unique<rt::QtMessageBox>();
    saveDialog = std::make_unique<rt::QtSaveDialog>();
    endProgram = [] { QCoreApplication::exit(0); };

    buildToolbar();
    buildCanvas();
    // The budget holds the window's own copies for its states too: the raster's copy made
    // ahead, and the state the worker is making whole.
    history.setReserved([this] { return 2 * gamen->raster().pixelBytes(); });
    bindEvents();
    setFocusOrder();
    // The canvas has the focus at start, without its frame: a stray key (a clicker's, Space
    // or Enter) then finds no button to press.
    gamen->setFocus(Qt::OtherFocusReason);
    nameControls(*this);
    Form_Load();
}

Form1::~Form1()
{
    // The canvas's keys come here no more: a focus leaving a canvas being deleted ends nothing.
    gamen->removeEventFilter(this);
    lessonStore.reset();  // no write of a window being taken apart
    // The controls use the toolbar style; they go before it does.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void Form1::buildToolbar()
{
    auto button = [this](const QString& caption, int x, int y, int w, int h) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        return b;
    };
    // 「メモ」「直線」「方眼」: their checked state is their tool's on/off.
    auto toolButton = [this](const QString& caption, int x, int y, int w, int h) {
        auto* b = new rt::ToolButton(caption, this);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        return b;
    };
    auto option = [this](const QString& caption, int x, int y, int w) {
        auto* o = new QRadioButton(caption, this);
        o->setGeometry(x, y, w, 17);
        o->setStyle(toolbarStyle_.get());
        shareBackground(o, kWindowGreen);
        return o;
    };

    Label1 = new QLabel(texts::kHeading, this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(rt::gothicFont(32, true));
    // Its made-up bold keeps its weight on a screen of any scale.
    Label1->setStyle(rt::boldOutlineStyle());
    {
        QPalette pal = Label1->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
        pal.setColor(QPalette::Window, QColor(0, 128, 0));
        Label1->setPalette(pal);
        Label1->setAutoFillBackground(true);
    }
    Label1->move(8, 8);
    Label1->adjustSize();

    Command5 = toolButton(texts::kLine, 216, 8, 49, 33);

    for (int i = 0; i < 4; ++i)
        Option2[size_t(i)] = option(texts::kLineColours[i], 280 + 40 * i, 8, 33);
    for (int i = 0; i < 5; ++i) {
        auto* c = new QCheckBox(QString::number(i + 1), this);
        c->setGeometry(280 + 32 * i, 24, 25, 17);
        c->setStyle(toolbarStyle_.get());
        shareBackground(c, kWindowGreen);
        Check1[size_t(i)] = c;
    }

    Command3 = toolButton(texts::kMemo, 464, 8, 49, 33);

    const QString rows[2] = {texts::kThick, texts::kThin};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(rows[i], this);
        l->setTextFormat(Qt::PlainText);
        shareBackground(l, kWindowGreen);
        l->move(528, i == 0 ? 10 : 27);
        l->adjustSize();
        Label4[size_t(i)] = l;
    }

    for (int i = 0; i < 4; ++i) {
        const int w = i == 3 ? 81 : 57;
        Option1[size_t(4 + i)] = option(texts::kPens[i], 560 + 40 * i, 8, w);  // thick row, above
        Option1[size_t(i)] = option(texts::kPens[i], 560 + 40 * i, 24, w);     // thin row
    }
    // Each pen box overlaps its right neighbour; the right one must stay clickable.
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(4 + i)]->raise();
        Option1[size_t(i)]->raise();
    }

    Command1 = button(texts::kInitialScreen, 816, 8, 65, 33);
    Command4 = toolButton(texts::kGrid, 824, 56, 57, 33);
    Command6 = button(texts::kPrint, 824, 592, 57, 33);
    Command2 = button(texts::kEnd, 824, 640, 57, 33);

    options = std::make_unique<rt::OptionGroup>(this);
    for (int i = 0; i < 8; ++i)
        options->add(Option1[size_t(i)], [this, i] { tools::penOption(toolView(), i); });
    for (int i = 0; i < 4; ++i)
        options->add(Option2[size_t(i)], [this, i] { tools::colourOption(toolView(), i); });
    Option1[0]->setChecked(true);  // the one selected option of the design
}

void Form1::buildCanvas()
{
    gamen = new rt::Canvas(this);
    gamen->setGeometry(8, 48, rt::Canvas::kWidth + 2 * rt::Canvas::kFrame,
                       rt::Canvas::kHeight + 2 * rt::Canvas::kFrame);
    gamen->raster().clear();

    auto lines = [this](ControlArray<rt::LineItem>& arr, CanvasZ z, int n, QColor c, int width) {
        for (int i = 0; i < n; ++i) {
            rt::LineItem* l = gamen->addLine(z, i);
            l->setColor(c);
            l->setWidth(width);
            arr.add(l);
        }
    };
    const QColor red(255, 0, 0), grey(192, 192, 192);
    lines(Line5, GridZ, 1, grey, 1);
    lines(Line6, GridZ, 1, grey, 1);
    lines(Line1, FigureZ, 5, Qt::black, 4);
    lines(Line2, FigureZ, 1, red, 4);
    {
        rt::LineItem* l = gamen->addLine(FigureZ, 1);
        l->setWidth(4);
        Line2.add(l);
        l = gamen->addLine(FigureZ, 2);
        l->setWidth(4);
        Line2.add(l);
    }
    lines(Line3, FigureZ, 6, QColor(0, 0, 255), 2);
    lines(Line4, StraightZ, 5, red, 4);

    static const char* names[5] = {"ell", "m", "p", "q", "r"};  // as figure::Picture
    for (int i = 0; i < 5; ++i) {
        rt::PictureItem* pic = gamen->addPicture(PicturesZ, i);
        pic->setPicture(picture(names[i]), doubledPictureFile(names[i]));
        Image1.add(pic);
    }

    static const int widths[6] = {24, 22, 23, 34, 32, 33};
    const QFont mincho = rt::minchoFont(29, true);
    for (int i = 0; i < 6; ++i) {
        rt::LabelItem* l = gamen->addLabel(PointLabelsZ, i);
        l->setFont(mincho);
        l->setColors(Qt::black, Qt::white);
        l->setFixedSize(QSizeF(widths[i], 29));
        l->setCaption(texts::kPointLabels[i]);
        Label2.add(l);
    }

    // Above the figure, below a printed name: a name stands over everything it covers.
    for (int i = 0; i < int(figure::MeasureSlot::Count); ++i) {
        rt::TextItem* l = gamen->addText(MeasureZ, i);
        l->setFont(rt::gothicFont(16, false));
        l->setColors(Qt::black, Qt::white);
        l->setVisible(false);
        Measure.add(l);
    }

    Label5 = gamen->addLabel(NameLabelZ, 0);
    Label5->setFont(rt::gothicFont(16, false, rt::Text::Any));  // holds a typed name
    Label5->setColors(Qt::black, Qt::white);
    Label5->setAutoSize();
    Label5->setLeft(16);
    Label5->setTop(16);

    Shape1 = gamen->addCircle(CircleZ, 0);
    Shape1->setLeft(472);
    Shape1->setTop(328);
    Shape1->setWidth(57);
    Shape1->setHeight(25);
}

void Form1::bindEvents()
{
    // Each tool's on/off is its button's checked state from here on.
    st.memoOn.showOn(static_cast<rt::ToolButton*>(Command3));
    st.gridOn.showOn(static_cast<rt::ToolButton*>(Command4));
    st.lineModeOn.showOn(static_cast<rt::ToolButton*>(Command5));
    connect(Command1, &QPushButton::clicked, this, [this] { steps.run([this] { showInitialScreen(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { tools::memoToggle(toolView()); });
    connect(Command4, &QPushButton::clicked, this,
            [this] { steps.run([this] { tools::gridToggle(toolView()); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { tools::lineToggle(toolView()); });
    connect(Command6, &QPushButton::clicked, this,
            [this] { printing::printWithName(printView()); });
    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = Check1[size_t(i)];
        // Unticking a box by hand is a step; the state before it is the one at the press,
        // before the click changed the box.
        connect(box, &QAbstractButton::pressed, this, [this] {
            boxStep_.cancel();
            boxStep_.begin();
        });
        connect(box, &QAbstractButton::clicked, this, [this, box] {
            if (rt::checkValue(box) == 0)
                boxStep_.commit();
            else
                boxStep_.cancel();
        });
        rt::bindCheckBox(box, [this, i] { tools::slotBox(toolView(), i); });
    }

    gamen->onMouseDown = [this](int b, int s, float x, float y) { gamen_MouseDown(b, s, x, y); };
    gamen->onMouseMove = [this](int b, int s, float x, float y) { gamen_MouseMove(b, s, x, y); };
    gamen->onMouseUp = [this](int b, int s, float x, float y) { gamen_MouseUp(b, s, x, y); };
    gamen->onPictureClick = [this](int index) {
        figure::pictureClick(figureView(), index);
        if (index <= int(figure::Picture::M)) tellContinuation(*this, index == int(figure::Picture::Ell));
    };
    gamen->setPointerRecord(&st);  // where an ended gesture releases
    bindKeys();
    bindLessonKeys();
    setAcceptDrops(true);
}

void Form1::setFocusOrder()
{
    std::vector<QWidget*> order = {gamen, Command1, Command2, Command3};
    for (QRadioButton* o : Option1) order.push_back(o);
    order.push_back(Command4);
    order.push_back(Command5);
    for (auto* c : Check1) order.push_back(c);
    for (auto* o : Option2) order.push_back(o);
    order.push_back(Command6);
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void Form1::Form_Load()
{
    setWindowTitle(texts::kWindowTitle);
    // Pixel units: every place and size in this program is in pixels already.
    gamen->raster().setDrawWidth(3);  // start-up's own step; the pen chosen below sets it again
    tools::createGrid(toolView());
    st.penColor = rt::pal::Red;  // likewise, before the pen's handler sets the same colour
    options->select(Option1[0]);
    options->select(Option2[3]);
    showInitialScreen();
}

void Form1::Command2_Click() { endProgram(); }
