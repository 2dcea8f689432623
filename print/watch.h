// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "print/print.h"

namespace printing {

// One job handed over to a queue, followed until it ends; what befalls it is told once, and a
// job that waits for its printer is told once too.
class Watch final : public QObject {
public:
    // `waitTold`: the user knows already that the job waits (its queue was stopped).
    Watch(Session& session, const View& view, QString queue, QString described, int id,
          bool waitTold);
    bool ended() const { return ended_; }

private:
    void poll();
    void seen(const rt::Printer::JobReply& r);
    void end(const QString& told);
    void tell(const QString& text);
    static QString words(const rt::Printer::JobState& j);

    Session& session_;
    View view_;
    QString queue_, described_;
    int id_;
    QTimer timer_;
    QElapsedTimer since_;
    bool asking_ = false, toldWaiting_ = false, ended_ = false;
    const Bounds& bounds() const { return session_.bounds; }
};

}  // namespace printing
