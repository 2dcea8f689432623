// SPDX-License-Identifier: GPL-3.0-or-later
// Long seeded streams of user actions on the real window, with the invariants checked after
// every event. A failure prints the shortest event list found that still shows it.
#include "stress.h"

class TestStress : public QObject {
    Q_OBJECT
private slots:
    void randomStreams_data()
    {
        QTest::addColumn<quint64>("seed");
        for (quint64 seed : {1ull, 2ull, 3ull, 20261222ull, 77ull, 4242ull})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomStreams()
    {
        QFETCH(quint64, seed);
        const size_t n = qEnvironmentVariableIntValue("TRELVANE_STRESS_EVENTS") > 0
                             ? size_t(qEnvironmentVariableIntValue("TRELVANE_STRESS_EVENTS"))
                             : 5000;
        const auto events = stress::generate(seed, n);
        QTemporaryDir pages;
        QVERIFY(pages.isValid());
        const stress::Hooks hooks = stress::printingInto(pages.path());
        std::string what;
        const long at = stress::run(events, &what, hooks);
        if (at >= 0) {
            const auto shortest = stress::shrink(events, hooks);
            QString list;
            for (const auto& e : shortest)
                list += QString::fromStdString(stress::describe(e)) + "\n";
            QFAIL(qPrintable(QString("seed %1: after event %2: %3\nshortest list (%4 events):\n%5")
                                 .arg(seed)
                                 .arg(at)
                                 .arg(QString::fromStdString(what))
                                 .arg(shortest.size())
                                 .arg(list)));
        }
        // The stream printed, both to the default printer and to a saved PDF file.
        QVERIFY(QFile::exists(pages.path() + "/printed.pdf"));
        QVERIFY(QFile::exists(pages.path() + "/saved.pdf"));
    }

    // The shrinker itself: an invariant broken on purpose is found and cut down.
    void shrinkFindsTheShortestList()
    {
        std::vector<stress::Event> events = stress::generate(9, 300);
        // Break the grid invariant by hand in the middle of the stream through a hook that
        // runs once the window exists: the first click of 方眼 is answered by hiding line 0.
        stress::Hooks hooks;
        hooks.prepare = [](Form1& f) {
            QObject::connect(f.Command4, &QPushButton::clicked, &f,
                             [&f] { f.Line5[0]->setVisible(false); });
        };
        events.insert(events.begin() + 150, {stress::Kind::Button, 4});
        // The hook also enables prints; keep them out of this run.
        for (auto& e : events)
            if (e.kind == stress::Kind::Button && e.a == 6) e.a = 1;
        std::string what;
        QVERIFY(stress::run(events, &what, hooks) >= 0);
        const auto shortest = stress::shrink(events, hooks);
        QVERIFY(!shortest.empty());
        QVERIFY(shortest.size() <= 3);
        QCOMPARE(shortest.back().kind, stress::Kind::Button);
        QCOMPARE(shortest.back().a, 4);
    }
};

QTEST_MAIN(TestStress)
#include "test_stress.moc"
