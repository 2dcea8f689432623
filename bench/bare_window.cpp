// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: a Qt 6 window with one button, shown, and nothing else.
//   bare_window [WIDTHxHEIGHT]   the window's inside size, 200x80 unless given; at the
//                                program's size (889x687) its backing store is as large.
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSize size(200, 80);
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QStringList wh = args.at(1).split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = wh.size() == 2 ? wh.at(0).toInt(&okW) : 0;
        const int h = wh.size() == 2 ? wh.at(1).toInt(&okH) : 0;
        if (!okW || !okH || w < 1 || h < 1 || w > 8192 || h > 8192) {
            qWarning("bare_window: the size is WIDTHxHEIGHT, as 889x687");
            return 2;
        }
        size = QSize(w, h);
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    QPushButton button(QStringLiteral("OK"), &window);
    button.move(20, 20);
    window.resize(size);
    window.show();
    return app.exec();
}
