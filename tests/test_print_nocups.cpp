// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a machine where libcups cannot be loaded. CTest runs this with a library path
// whose libcups.so.2 is an empty file, so the loader finds that one and fails on it: every
// question to the printing system says why, nothing crashes, and the page can still be kept
// as a PDF file.
#include <QLibrary>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/form1.h"
#include "printutil.h"

using namespace printutil;
using Answer = rt::Printer::Answer;

class TestPrintNoCups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QLibrary(QStringLiteral("cups"), 2).load(),
                 "libcups loads here: run this test through CTest, which puts a broken one first "
                 "on the library path");
    }

    void everyQuestionSaysWhy()
    {
        Form1 f;
        rt::QtPrinter printer;
        QObject asker;
        std::optional<rt::Printer::QueueList> queues;
        printer.askQueues(&asker, 3000, [&](rt::Printer::QueueList r) { queues = r; });
        QVERIFY(QTest::qWaitFor([&] { return queues.has_value(); }, 5000));
        QCOMPARE(queues->answer, Answer::Missing);
        QVERIFY2(queues->error.contains(QLatin1String("libcups.so.2")), qPrintable(queues->error));
        std::optional<rt::Printer::StateReply> state;
        printer.askState(&asker, QStringLiteral("any"), 3000,
                         [&](rt::Printer::StateReply r) { state = r; });
        QVERIFY(QTest::qWaitFor([&] { return state.has_value(); }, 5000));
        QCOMPARE(state->answer, Answer::Missing);
        QVERIFY(state->error.contains(QLatin1String("libcups.so.2")));
        std::optional<rt::Printer::JobReply> job;
        printer.askJob(&asker, QStringLiteral("any"), 7, 3000,
                       [&](rt::Printer::JobReply r) { job = r; });
        QVERIFY(QTest::qWaitFor([&] { return job.has_value(); }, 5000));
        QCOMPARE(job->answer, Answer::Missing);

        // A page for a queue is drawn, then cannot be handed over; no document stays open.
        printer.setQueue(QStringLiteral("any"));
        QVERIFY(printer.printWindow(f, QRect(0, 0, 889, 687)));
        std::optional<rt::Printer::Handed> handed;
        printer.endDoc(&asker, [&](rt::Printer::Handed h) { handed = h; });
        QVERIFY(!printer.documentOpen());
        QVERIFY(QTest::qWaitFor([&] { return handed.has_value(); }, 5000));
        QCOMPARE(handed->answer, Answer::Missing);
        QVERIFY(handed->error.contains(QLatin1String("libcups.so.2")));
        QCOMPARE(handed->jobId, 0);
    }

    void theWindowOffersThePdf()
    {
        QTemporaryDir dir;
        Form1 f;  // with the program's own printer
        Dialogs d = script(f, {QStringLiteral("花子")});
        d.messages->answer = true;
        d.save->answer = dir.filePath(QStringLiteral("page.pdf"));

        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(d.messages->questions.size(), 1);
        const QString& told = d.messages->questions[0];
        QVERIFY2(told.contains(QStringLiteral("ライブラリを読み込めない")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("libcups.so.2")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("PDF ファイルとして保存しますか")));
        QVERIFY(d.messages->warnings.isEmpty());
        QCOMPARE(d.save->asked, 1);
        QCOMPARE(pdfInfo(d.save->answer).pages, 1);
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：花子"));
    }
};

QTEST_MAIN(TestPrintNoCups)
#include "test_print_nocups.moc"
