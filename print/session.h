// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace printing {

// How long a print and the following of its job wait, in milliseconds.
struct Bounds {
    int findMs = 3000;       // finding out where the page goes, every question together
    int submitMs = 5000;     // handing the page over to the printing system
    int pollMs = 1000;       // between two questions about a job
    int askJobMs = 3000;     // for one question about a job
    int waitToldMs = 30000;  // a job that waits this long for its printer is told, once
};

// The window's printing, which the window holds: the queue the user chose where there is no
// default, kept until the program ends; the print under way; the jobs followed. The print and
// the jobs' watches are its children.
class Session final : public QObject {
public:
    Session() = default;

    Bounds bounds;  // the bounds every print of the window uses; tests make them shorter
    QString chosenQueue;
    QPointer<QObject> current;  // the print under way, from its name to its outcome
    int followed = 0;           // jobs handed over and not yet ended
};

}  // namespace printing
