// SPDX-License-Identifier: GPL-3.0-or-later
// trelvane_stress [events] [seed]: runs a long seeded stream of user actions on the real window
// (offscreen), checks the invariants after every event, and reports events per second and the
// resident memory as it goes, which must stay flat however many events have run.
// trelvane_stress dialogs [count]: opens the real name dialog with 「印刷」 and cancels it, count
// times (10,000 by default), and reports the resident memory after each tenth.
// trelvane_stress longname: the resident memory before and after the longest name the dialog
// takes (32,767 characters) is printed and shown on the canvas.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stress.h"

static long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Cancels the modal dialog once it is open and painted, as a user's Escape would.
static void cancelWhenOpen()
{
    QTimer::singleShot(0, qApp, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        w->repaint();
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key_Escape);
        if (w->isVisible()) w->close();
    });
}

static int dialogLoop(size_t n)
{
    Form1 f;
    f.show();
    QApplication::processEvents();
    const long start = residentKiB();
    std::printf("%10d dialogs  resident %ld KiB\n", 0, start);
    long second = -1;
    for (size_t i = 0; i < n; ++i) {
        cancelWhenOpen();
        f.Command6->click();
        if ((i + 1) % (n / 10 ? n / 10 : 1) == 0) {
            QApplication::processEvents();
            const long rss = residentKiB();
            if ((i + 1) == 2 * (n / 10)) second = rss;
            std::printf("%10zu dialogs  resident %ld KiB\n", i + 1, rss);
            std::fflush(stdout);
        }
    }
    const long end = residentKiB();
    std::printf("done: %zu dialogs; %+ld KiB from the second tenth to the end\n", n,
                second < 0 ? 0 : end - second);
    return 0;
}

static int longName(const QString& folder)
{
    const stress::Hooks hooks = stress::printingInto(folder);
    Form1 f;
    hooks.prepare(f);
    struct Names final : rt::InputDialog {
        int n = 0;
        QString ask(QWidget*, const QString&, const QString&) override
        {
            return n++ == 0 ? QStringLiteral("山田 花子") : QString(32767, QChar(u'名'));
        }
    };
    f.inputDialog = std::make_unique<Names>();
    f.show();
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        f.gamen->repaint();
    };
    // A print with a short name first, so the fonts, the PDF writer and the caches it warms
    // are not counted against the long name.
    f.Command6->click();
    settle();
    const long before = residentKiB();
    f.Command6->click();
    settle();
    const long after = residentKiB();
    std::printf(
        "longname: resident %ld KiB after a print with a short name, %ld KiB after one "
        "with 32,767 characters (%+ld KiB); label %.0f x %.0f px\n",
        before, after, after - before, f.Label5->size().width(), f.Label5->size().height());
    return 0;
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "dialogs") == 0)
        return dialogLoop(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000);
    if (argc > 1 && std::strcmp(argv[1], "longname") == 0) {
        QTemporaryDir pages;
        return longName(pages.path());
    }
    const size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

    QTemporaryDir pages;
    const stress::Hooks hooks = stress::printingInto(pages.path());
    stress::Generator gen(seed);
    stress::Runner runner(hooks);
    QElapsedTimer clock;
    clock.start();
    long firstTenth = -1;
    for (size_t i = 0; i < n; ++i) {
        if (i % 64 == 63) QApplication::processEvents();
        const std::string broken = runner.apply(gen.next());
        if (!broken.empty()) {
            std::printf("seed %llu: invariant broken after event %zu: %s\n",
                        (unsigned long long)seed, i, broken.c_str());
            const auto shortest = stress::shrink(stress::generate(seed, i + 1), hooks);
            std::printf("shortest list (%zu events):\n", shortest.size());
            for (const auto& e : shortest) std::printf("  %s\n", stress::describe(e).c_str());
            return 1;
        }
        if ((i + 1) % (n / 10 ? n / 10 : 1) == 0) {
            const long rss = residentKiB();
            if (firstTenth < 0) firstTenth = rss;
            std::printf("%10zu events  %8.0f events/s  resident %ld KiB\n", i + 1,
                        double(i + 1) / (double(clock.nsecsElapsed()) / 1e9), rss);
            std::fflush(stdout);
        }
    }
    const long rss = residentKiB();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf(
        "done: %zu events in %.1f s, %.0f events/s; resident %ld KiB at the end, %ld KiB "
        "after the first tenth\n",
        n, seconds, double(n) / seconds, rss, firstTenth);
    return 0;
}
