// trelvane_stress [events] [seed]: runs a long seeded stream of user actions on the real window
// (offscreen), checks the invariants after every event, and reports events per second and the
// resident memory as it goes, which must stay flat however many events have run.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "stress.h"

static long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    std::printf("done: %zu events in %.1f s, %.0f events/s; resident %ld KiB at the end, %ld KiB "
                "after the first tenth\n",
                n, seconds, double(n) / seconds, rss, firstTenth);
    return 0;
}
