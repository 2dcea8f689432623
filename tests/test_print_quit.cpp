// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting while a print waits for a scheduler that takes the connection and never answers:
// the event loop ends at once, and the workers that ask end within a tick of it. A program of
// its own, as quitting is for good.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/form1.h"
#include "printutil.h"
#include "runtime/page/cups.h"

using namespace printutil;

class TestPrintQuit : public QObject {
    Q_OBJECT
private slots:
    void exitDuringAWait()
    {
        const SilentScheduler silent;
        QVERIFY(silent.listening());
        qputenv("CUPS_SERVER", silent.address());

        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.Command6->click();
        QVERIFY(printing::inFlight(f.printSession));
        QVERIFY(rt::cups::workersRunning() > 0);

        QElapsedTimer sinceExit;
        QTimer::singleShot(500, this, [&] {
            QVERIFY(printing::inFlight(f.printSession));  // still waiting for the answer
            sinceExit.start();
            QCoreApplication::exit(0);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        const qint64 ms = sinceExit.elapsed();
        QVERIFY2(ms < 1000,
                 qPrintable(QStringLiteral("the event loop ended %1 ms after exit()").arg(ms)));
        QVERIFY(d.messages->questions.isEmpty());  // nothing was asked on the way out

        // The questions still out stop within the overrun their comment states.
        QElapsedTimer workers;
        workers.start();
        while (rt::cups::workersRunning() > 0 && workers.elapsed() < 5000) QThread::msleep(10);
        QVERIFY2(workers.elapsed() < rt::cups::kWorkerOverrunMs,
                 qPrintable(QStringLiteral("%1 workers still running after %2 ms")
                                .arg(rt::cups::workersRunning())
                                .arg(workers.elapsed())));
    }
};

QTEST_MAIN(TestPrintQuit)
#include "test_print_quit.moc"
