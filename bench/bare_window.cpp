// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: a Qt 6 window with one button, shown, and nothing else.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    QPushButton button(QStringLiteral("OK"), &window);
    button.move(20, 20);
    window.resize(200, 80);
    window.show();
    return app.exec();
}
