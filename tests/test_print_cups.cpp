// SPDX-License-Identifier: GPL-3.0-or-later
// Prints through a real CUPS: queues of the test's own (cups-pdf, and a backend that fails),
// each set up the way a school's machine may be, with the program pointed at them through the
// environment; the system's default printer and the user's settings stay as they are. Also a
// scheduler that accepts a connection and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/form1.h"
#include "ipp_proxy.h"
#include "printutil.h"
#include "runtime/page/cups.h"

using namespace printutil;

namespace {

const QString kBackendDir = QStringLiteral("/usr/lib/cups/backend");
// init() skips the tests that need the scheduler unless this backend and the PPD below both exist.
const QString kPdfBackend = kBackendDir + QStringLiteral("/cups-pdf");
// addQueue() gives this PPD to every queue it makes, also to one whose backend is the failing one,
// so a job there is filtered just like a job for cups-pdf.
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kServerRoot = QStringLiteral("/etc/cups");

// What a finished tool left behind. The code stays -1 when the program could not be started or
// crashed, so a test for 0 fails in both cases; started tells a missing program from one that ran
// badly.
struct Run {
    bool started = false;
    int code = -1;
    QString out, err;
};

// Starts a command-line tool and blocks until it ends or a minute has passed. No Qt events are
// handled meanwhile, so the timers of a window in the same thread stand still during the call;
// slowQuestionsShareOneBound() therefore makes no such call while it measures.
Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    // The system's tools speak to the scheduler itself, never through a test's proxy.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CUPS_SERVER"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    r.started = p.waitForStarted(10000);
    if (!r.started) return r;
    p.waitForFinished(60000);
    // An exit code means something only after a normal exit; a crash is turned into -1 so that no
    // caller takes it for success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The error text is trimmed because it goes into failure messages, while the output stays as
    // it came, for callers that split it into lines or compare it whole.
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// Where the scheduler keeps its jobs' documents.
QString requestRoot()
{
    QFile conf(kServerRoot + QStringLiteral("/cups-files.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        // With MultilineOption the ^ matches at each line's start. Only white space may stand
        // before the word, so a line that is commented out, such as "#RequestRoot /x", is passed
        // over.
        const auto m = QRegularExpression(QStringLiteral("^\\s*RequestRoot\\s+(\\S+)"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromLocal8Bit(conf.readAll()));
        if (m.hasMatch()) return m.captured(1);
    }
    // CUPS's own default, used when the file cannot be read or does not set the directory.
    return QStringLiteral("/var/spool/cups");
}

// Makes the queue the user's default for this process and the tools it starts. CUPS's client
// library looks at LPDEST before PRINTER, so both are set; otherwise a value inherited from the
// caller's shell could win. cleanup() removes both again.
void setPrinterEnv(const QString& queue)
{
    qputenv("PRINTER", queue.toLocal8Bit());
    qputenv("LPDEST", queue.toLocal8Bit());
}

}  // namespace

class TestPrintCups : public QObject {
    Q_OBJECT
    QTemporaryDir out_;
    QString tag_;          // makes this run's queue names its own
    QStringList queues_;   // added by this run, removed at the end of each test
    QStringList files_;    // the same for files put outside our folder
    QString failBackend_;  // scheme of the failing backend
    QString okBackend_;    // scheme of the backend that takes every job

    // The ids of the queue's jobs that are not finished, or of the finished ones.
    QStringList jobs(const QString& queue, bool finished)
    {
        // lpstat wants -W before the -o it applies to. If lpstat fails, the result is an empty
        // list, the same as for a queue without jobs.
        const Run r = run(QStringLiteral("lpstat"),
                          {QStringLiteral("-W"),
                           finished ? QStringLiteral("completed") : QStringLiteral("not-completed"),
                           QStringLiteral("-o"), queue});
        QStringList ids;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A line begins with the queue and the id joined by a hyphen. From "trelvane_a_1234-57
            // root 1024" the first group takes trelvane_a_1234 and the second 57. The name is then
            // compared whole, so another queue's line adds nothing.
            const auto m = QRegularExpression(QStringLiteral("^(\\S+)-(\\d+)\\s")).match(line);
            if (m.hasMatch() && m.captured(1) == queue) ids << m.captured(2);
        }
        return ids;
    }

    // A queue of this run. Its jobs wait until the test has looked at them when `hold`.
    // Without `ppd` it is a raw queue: its jobs go to the backend unfiltered, at once.
    QString addQueue(const QString& which, QString uri, const QStringList& more, bool hold,
                     bool ppd = true)
    {
        const QString name = QStringLiteral("trelvane_%1_%2").arg(which, tag_);
        // cups-pdf finds the queue's own configuration by the name in its address.
        if (uri == QLatin1String("cups-pdf:/")) uri += name;
        // cups-pdf reads a configuration of the queue's own: its pages go to our folder.
        if (uri.startsWith(QLatin1String("cups-pdf:"))) {
            const QString conf = QStringLiteral("%1/cups-pdf-%2.conf").arg(kServerRoot, name);
            QFile f(conf);
            if (!f.open(QIODevice::WriteOnly)) {
                QTest::qFail(
                    qPrintable(
                        QStringLiteral("%1 cannot be written: %2").arg(conf, f.errorString())),
                    __FILE__, __LINE__);
                return QString();
            }
            f.write(QStringLiteral("Out %1\nLog %1\n").arg(out_.path()).toLocal8Bit());
            files_ << conf;
        }
        QStringList args{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                         uri};
        if (ppd) args << QStringLiteral("-P") << kPpd;
        if (hold)
            args << QStringLiteral("-o") << QStringLiteral("job-hold-until-default=indefinite");
        args << more;
        const Run add = run(QStringLiteral("lpadmin"), args);
        if (add.code != 0) {
            QTest::qFail(qPrintable(QStringLiteral("lpadmin: %1").arg(add.err)), __FILE__,
                         __LINE__);
            return QString();
        }
        queues_ << name;
        return name;
    }

    // A backend of our own that fails every job, as a broken printer's does; its scheme.
    QString failingBackend() { return backend(failBackend_, false); }
    // One that takes every job at once and throws it away: it prints in no time.
    QString takingBackend() { return backend(okBackend_, true); }
    QString backend(QString& scheme, bool takes)
    {
        scheme = (takes ? QStringLiteral("trelvaneok") : QStringLiteral("trelvanefail")) + tag_;
        const QString path = kBackendDir + QLatin1Char('/') + scheme;
        QFile b(path);
        if (!b.open(QIODevice::WriteOnly)) return QString();
        b.write(
            "#!/bin/sh\n"
            "if [ $# -eq 0 ]; then echo 'direct " +
            scheme.toLatin1() +
            " \"Unknown\" \"test printer\"'; exit 0; fi\n"
            "cat >/dev/null\n" +
            QByteArray(takes ? "exit 0\n" : "echo 'ERROR: paper jam in tray 2' >&2\nexit 1\n"));
        b.close();
        b.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                         QFileDevice::ExeOther);
        return scheme + QStringLiteral(":/");
    }

    // The job's state and reasons as CUPS's own tool reads them: "canceled,job-canceled-by-user".
    QString jobState(const QString& queue, int id)
    {
        // The request file for ipptool is written on the first call and used again by later ones,
        // since the folder lasts as long as the test object.
        const QString test = out_.filePath(QStringLiteral("job.test"));
        QFile f(test);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(
                "{\nOPERATION Get-Job-Attributes\nGROUP operation-attributes-tag\n"
                "ATTR charset attributes-charset utf-8\n"
                "ATTR naturalLanguage attributes-natural-language en\n"
                "ATTR uri printer-uri $uri\nATTR integer job-id $job_id\n"
                "STATUS successful-ok\nDISPLAY job-state\nDISPLAY job-state-reasons\n}\n");
        f.close();
        // The -d option fills in $job_id in the request, $uri becomes the queue's address, and -c
        // asks for comma-separated output.
        const Run r =
            run(QStringLiteral("ipptool"),
                {QStringLiteral("-c"), QStringLiteral("-d"), QStringLiteral("job_id=%1").arg(id),
                 QStringLiteral("ipp://localhost/printers/") + queue, test});
        // The first line holds the column names and the second the values. With fewer lines the
        // raw output and the error text are returned instead, so a caller's comparison with a
        // state fails and shows why.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.size() >= 2 ? lines[1].trimmed() : r.out + r.err;
    }

    // Purges each queue's jobs together with their history, deletes the queue, and then asks CUPS
    // whether it is really gone. The configuration files go last, because a queue that still
    // exists may read them.
    void removeQueues()
    {
        for (const QString& q : std::as_const(queues_)) {
            run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x"), q});
            run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), q});
        }
        // lpstat -v names each queue followed by a colon. Looking for the name with its colon
        // keeps trelvane_a_12 from being found in trelvane_a_123.
        const QString left = run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).out;
        for (const QString& q : std::as_const(queues_))
            QVERIFY2(!left.contains(q + QLatin1Char(':')), qPrintable(q));
        // A failed check above returns before this line, so the names stay in the list and the
        // next cleanup() tries them again.
        queues_.clear();
        for (const QString& f : std::as_const(files_)) QFile::remove(f);
        files_.clear();
    }

    QString cupsState_;  // the system's default printer before the test

private slots:
    void initTestCase()
    {
        // Sends Qt's standard paths for settings and data to test locations, which keeps the
        // user's own files out of it.
        QStandardPaths::setTestModeEnabled(true);
        tag_ = QString::number(QCoreApplication::applicationPid());
        // Read before any queue is added; cleanupTestCase() compares the same command's output
        // with it.
        cupsState_ = run(QStringLiteral("lpstat"), {QStringLiteral("-d")}).out;
        QVERIFY(out_.isValid());
        // QTemporaryDir makes a folder for its owner alone, but cups-pdf does its work under other
        // accounts, so others get full access as well.
        QFile::setPermissions(out_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther);
    }

    // Each test that needs the scheduler says why it cannot run; the others run anyway.
    void init()
    {
        const QByteArray test(QTest::currentTestFunction());
        if (test == "schedulerThatNeverAnswers" || test == "workerGivingUpAtTheBound") return;
        const Run status = run(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        if (!status.started) QSKIP("CUPS's client tools are not installed (no lpstat)");
        if (!status.out.contains(QStringLiteral("is running")))
            QSKIP(qPrintable(QStringLiteral("the CUPS scheduler is not running (lpstat -r: %1)")
                                 .arg((status.out + status.err).trimmed())));
        if (!QFile::exists(kPdfBackend) || !QFile::exists(kPpd))
            QSKIP("CUPS's PDF printer is not installed (printer-driver-cups-pdf)");
        if (!QFileInfo(kServerRoot).isWritable())
            QSKIP("adding printers needs root (/etc/cups cannot be written)");
        if ((test == "afterSubmission" || test == "oneOutcomeAtTheBound" ||
             test == "lostJobCancelledWhenAnswersCome" || test == "pageGoneAnswerNever") &&
            QStandardPaths::findExecutable(QStringLiteral("ipptool")).isEmpty())
            QSKIP("CUPS's ipptool is not installed (cups-ipp-utils)");
    }

    void cleanup()
    {
        removeQueues();
        for (QString* b : {&failBackend_, &okBackend_}) {
            if (!b->isEmpty()) QFile::remove(kBackendDir + QLatin1Char('/') + *b);
            b->clear();
        }
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qunsetenv("CUPS_SERVER");
    }

    void cleanupTestCase()
    {
        // The machine as found: the same default printer.
        QCOMPARE(run(QStringLiteral("lpstat"), {QStringLiteral("-d")}).out, cupsState_);
    }

    void queueSetups_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("labelWritten");
        QTest::addColumn<QString>("warning");  // what the warning says, empty for none
        QTest::newRow("a default printer") << QStringLiteral("default") << true << QString();
        QTest::newRow("two queues, no default, PRINTER names none")
            << QStringLiteral("choice") << true << QStringLiteral("trelvane_none_");
        QTest::newRow("a queue that rejects jobs")
            << QStringLiteral("reject") << false << QStringLiteral("受け付けていません");
        QTest::newRow("a stopped queue")
            << QStringLiteral("disable") << true << QStringLiteral("再開されたときに印刷されます");
        QTest::newRow("a backend that fails")
            << QStringLiteral("fail") << true << QStringLiteral("印刷されませんでした");
    }
    void queueSetups()
    {
        QFETCH(QString, setup);
        QFETCH(bool, labelWritten);
        QFETCH(QString, warning);

        const QString pdfUri = QStringLiteral("cups-pdf:/");
        QString target;  // the queue that should get the job
        QString other;
        if (setup == QLatin1String("default")) {
            target = addQueue(QStringLiteral("a"), pdfUri, {}, true);
            other = addQueue(QStringLiteral("b"), pdfUri, {}, true);
            setPrinterEnv(target);
        } else if (setup == QLatin1String("choice")) {
            other = addQueue(QStringLiteral("a"), pdfUri,
                             {QStringLiteral("-D"), QStringLiteral("職員室")}, true);
            target = addQueue(QStringLiteral("b"), pdfUri,
                              {QStringLiteral("-D"), QStringLiteral("教室 2")}, true);
            // A default of the user's own that names no queue: no default at all.
            setPrinterEnv(QStringLiteral("trelvane_none_") + tag_);
        } else if (setup == QLatin1String("reject") || setup == QLatin1String("disable")) {
            target = addQueue(QStringLiteral("a"), pdfUri, {}, true);
            const bool reject = setup == QLatin1String("reject");
            const Run r = run(reject ? QStringLiteral("cupsreject") : QStringLiteral("cupsdisable"),
                              {QStringLiteral("-r"), QStringLiteral("点検中"), target});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            setPrinterEnv(target);
        } else if (setup == QLatin1String("fail")) {
            const QString scheme = failingBackend();
            QVERIFY(!scheme.isEmpty());
            target = addQueue(
                QStringLiteral("fail"), scheme,
                {QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job")}, false);
            setPrinterEnv(target);
        }
        QVERIFY(!target.isEmpty());

        Form1 f;  // with the real printer
        Dialogs d = script(f, {QStringLiteral("テスト"), QStringLiteral("二回目")});
        f.gamen->raster().setDrawWidth(6);
        f.gamen->raster().paintSegment(100, 100, 300, 100, Qt::red);
        auto* choose = d.messages;
        if (setup == QLatin1String("choice")) {
            // Take the target from the list the user is offered.
            struct Picker final : rt::MessageBox {
                std::unique_ptr<ScriptedMessages> base = std::make_unique<ScriptedMessages>();
                QString want;
                bool ask(QWidget* w, const QString& t, const QString& x, const QString& y,
                         const QString& n) override
                {
                    return base->ask(w, t, x, y, n);
                }
                void warn(QWidget* w, const QString& t, const QString& x) override
                {
                    base->warn(w, t, x);
                }
                int choose(QWidget* w, const QString& t, const QString& x,
                           const QStringList& items) override
                {
                    base->choose(w, t, x, items);
                    for (int i = 0; i < items.size(); ++i)
                        if (items[i].contains(want)) return i;
                    return -1;
                }
            };
            auto* picker = new Picker;
            picker->want = target;
            choose = picker->base.get();
            f.messageBox.reset(picker);
        }

        f.Command6->click();

        QVERIFY(printDone(f));
        const QStringList waiting = jobs(target, false);
        if (setup == QLatin1String("choice")) {
            QCOMPARE(choose->choices.size(), 1);
            const QStringList items = choose->choices[0];
            QVERIFY(items.contains(QStringLiteral("教室 2（%1）").arg(target)));
            QVERIFY(items.contains(QStringLiteral("職員室（%1）").arg(other)));
            QCOMPARE(items.last(), QStringLiteral("PDF として保存"));
        } else {
            QVERIFY(choose->choices.isEmpty());
        }
        if (!other.isEmpty()) QVERIFY(jobs(other, false).isEmpty());
        QCOMPARE(f.Label5->caption(), labelWritten ? QStringLiteral("名前：テスト") : QString());
        QCOMPARE(f.gamen->raster().hasBackground(), labelWritten);
        if (setup == QLatin1String("reject")) {
            QVERIFY(waiting.isEmpty());
        } else if (setup != QLatin1String("fail")) {
            QCOMPARE(waiting.size(), 1);
        }
        if (setup == QLatin1String("fail")) {
            // Told once the job has ended, with the printer's own words.
            QVERIFY2(QTest::qWaitFor([&] { return !choose->warnings.isEmpty(); }, 60000),
                     "no warning within a minute of the failed job");
            QVERIFY2(choose->warnings[0].contains(target), qPrintable(choose->warnings[0]));
            QVERIFY2(choose->warnings[0].contains(QStringLiteral("paper jam")),
                     qPrintable(choose->warnings[0]));
            QCOMPARE(f.Label5->caption(), QStringLiteral("名前：テスト"));
            QVERIFY(QTest::qWaitFor([&] { return printing::jobsFollowed(f.printSession) == 0; }, 5000));
        } else if (warning.isEmpty()) {
            QVERIFY2(choose->warnings.isEmpty(), qPrintable(choose->warnings.join(u' ')));
        } else {
            QCOMPARE(choose->warnings.size(), 1);
            QVERIFY2(choose->warnings[0].contains(warning), qPrintable(choose->warnings[0]));
            if (setup != QLatin1String("choice"))
                QVERIFY2(choose->warnings[0].contains(target), qPrintable(choose->warnings[0]));
            if (setup == QLatin1String("reject"))
                QVERIFY2(choose->warnings[0].contains(QStringLiteral("点検中")),
                         qPrintable(choose->warnings[0]));
        }
        if (setup == QLatin1String("choice")) {
            // The choice holds until the program ends: the next print asks no more.
            f.Command6->click();
            QVERIFY(printDone(f));
            QCOMPARE(choose->choices.size(), 1);
            QCOMPARE(jobs(target, false).size(), 2);
        }
    }

    // What the user is told after the page was handed over, with the scheduler misbehaving
    // through a proxy of the test's own, or the queue's printer failing: the exact text, what
    // the name label shows, and what became of the job in CUPS.
    void afterSubmission_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("told");    // %1 the queue as told; empty: nothing is told
        QTest::addColumn<bool>("labelKept");  // the name stays on the window
        QTest::addColumn<QString>("job");     // the job's state in CUPS; empty: there is none
        const QString notPrinted = QStringLiteral(
            "印刷できませんでした。\n印刷システムが応答しません。\n2 "
            "秒待っても答えがありませんでした。");
        QTest::newRow("late Create-Job, taken: the job is cancelled")
            << QStringLiteral("late yes") << notPrinted << false << QStringLiteral("canceled");
        QTest::newRow("late Create-Job, refused")
            << QStringLiteral("late no") << notPrinted << false << QString();
        QTest::newRow("job forgotten by a scheduler started anew")
            << QStringLiteral("forgotten")
            << QStringLiteral(
                   "プリンター「%1」でページが印刷されなかったかもしれません。\n理由：印刷シス"
                   "テムがこのページの印刷を覚えていません（再起動されたか、プリンターが削除"
                   "されました）。")
            << true << QStringLiteral("pending-held");
        QTest::newRow("job id given again to another queue's job")
            << QStringLiteral("reused")
            << QStringLiteral(
                   "プリンター「%1」でページが印刷されなかったかもしれません。\n理由：このペー"
                   "ジの印刷の番号が、いまは別のプリンターの印刷のものになっています。")
            << true << QStringLiteral("pending-held");
        QTest::newRow("waits for a stopped printer, with its message")
            << QStringLiteral("waits")
            << QStringLiteral(
                   "プリンター「%1」のページはまだ印刷されていません。\n理由：paper jam in "
                   "tray 2\nページは印刷されるのを待っています。")
            << true << QStringLiteral("pending");
        QTest::newRow("cancelled by the user")
            << QStringLiteral("cancel") << QString() << true << QStringLiteral("canceled");
        QTest::newRow("aborted by the system")
            << QStringLiteral("abort")
            << QStringLiteral(
                   "プリンター「%1」でページが印刷されませんでした。\n理由：paper jam in tray 2")
            << true << QStringLiteral("aborted");
    }
    void afterSubmission()
    {
        QFETCH(QString, setup);
        QFETCH(QString, told);
        QFETCH(bool, labelKept);
        QFETCH(QString, job);

        const QStringList describedAs{QStringLiteral("-D"), QStringLiteral("教室 2")};
        QString queue;
        if (setup == QLatin1String("waits") || setup == QLatin1String("abort")) {
            const QString scheme = failingBackend();
            QVERIFY(!scheme.isEmpty());
            QStringList more = describedAs;
            if (setup == QLatin1String("abort"))
                more << QStringLiteral("-o") << QStringLiteral("printer-error-policy=abort-job");
            queue = addQueue(QStringLiteral("t"), scheme, more, false);
        } else {
            queue = addQueue(QStringLiteral("t"), QStringLiteral("cups-pdf:/"), describedAs, true);
        }
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);
        const QString described = QStringLiteral("教室 2（%1）").arg(queue);

        ippproxy::Proxy proxy;
        using R = ippproxy::Rule;
        if (setup == QLatin1String("late yes"))
            proxy.rules << R{ippproxy::CreateJob, R::Delay, 4000, 0, 0, 1};
        else if (setup == QLatin1String("late no"))
            proxy.rules << R{ippproxy::CreateJob, R::Answer, 4000, 0x0506, 0, 1};
        else if (setup == QLatin1String("forgotten"))
            proxy.rules << R{ippproxy::GetJobAttributes, R::Answer, 0, 0x0406, 0, -1};
        if (setup == QLatin1String("reused")) {
            // A job of another queue that has the id the program asks about.
            const QString other =
                addQueue(QStringLiteral("o"), QStringLiteral("cups-pdf:/"), {}, true);
            QFile doc(out_.filePath(QStringLiteral("other.txt")));
            QVERIFY(doc.open(QIODevice::WriteOnly));
            doc.write("another page\n");
            doc.close();
            const Run lp = run(QStringLiteral("lp"), {QStringLiteral("-d"), other, doc.fileName()});
            QVERIFY2(lp.code == 0, qPrintable(lp.err));
            const QStringList ids = jobs(other, false);
            QCOMPARE(ids.size(), 1);
            proxy.rules << R{ippproxy::GetJobAttributes, R::RewriteJobId, 0, 0, ids[0].toInt(), -1};
        }
        QVERIFY(proxy.listen());
        qputenv("CUPS_SERVER", proxy.address());

        Form1 f;  // with the real printer
        printing::Bounds& b = f.printSession.bounds;
        b.submitMs = 2000;
        b.pollMs = 250;
        b.waitToldMs = 2500;
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.Command6->click();
        QVERIFY(printDone(f));
        QVERIFY2(d.messages->questions.isEmpty(), qPrintable(d.messages->questions.join(u' ')));
        // Whatever is told comes within the bounds; a little more time shows nothing follows.
        if (!told.isEmpty())
            QVERIFY2(QTest::qWaitFor([&] { return !d.messages->warnings.isEmpty(); }, 30000),
                     "nothing told");
        if (setup == QLatin1String("cancel")) {
            QVERIFY(QTest::qWaitFor([&] { return jobs(queue, false).size() == 1; }, 5000));
            const Run c = run(QStringLiteral("cancel"),
                              {queue + QLatin1Char('-') + jobs(queue, false).value(0)});
            QVERIFY2(c.code == 0, qPrintable(c.err));
        }
        if (setup != QLatin1String("late yes") && setup != QLatin1String("late no") &&
            setup != QLatin1String("waits"))
            QVERIFY2(QTest::qWaitFor([&] { return printing::jobsFollowed(f.printSession) == 0; }, 30000),
                     "the job is still followed");
        QTest::qWait(setup.startsWith(QLatin1String("late")) ? 4000 : 1500);
        if (told.isEmpty()) {
            QVERIFY2(d.messages->warnings.isEmpty(), qPrintable(d.messages->warnings.join(u' ')));
        } else {
            QCOMPARE(d.messages->warnings.size(), 1);
            QCOMPARE(d.messages->warnings[0],
                     told.contains(QLatin1String("%1")) ? told.arg(described) : told);
        }
        QCOMPARE(f.Label5->caption(), labelKept ? QStringLiteral("名前：テスト") : QString());
        QCOMPARE(f.gamen->raster().hasBackground(), labelKept);

        // The jobs in CUPS.
        QStringList all = jobs(queue, false) + jobs(queue, true);
        if (job.isEmpty()) {
            QVERIFY2(all.isEmpty(), qPrintable(all.join(u' ')));
            return;
        }
        if (setup == QLatin1String("late yes"))
            QVERIFY(QTest::qWaitFor(
                [&] { return jobState(queue, jobs(queue, true).value(0).toInt()).startsWith(job); },
                10000));
        all = jobs(queue, false) + jobs(queue, true);
        QCOMPARE(all.size(), 1);
        const QString state = jobState(queue, all[0].toInt());
        QVERIFY2(state.startsWith(job), qPrintable(state));
    }

    // Every answer of the scheduler comes late: the print has one bound for all its questions,
    // the window goes on meanwhile, and clicks on 印刷 start no second print.
    void slowQuestionsShareOneBound()
    {
        const QString queue =
            addQueue(QStringLiteral("slow"), QStringLiteral("cups-pdf:/"), {}, true);
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);
        ippproxy::Proxy proxy;
        // Two answers of 1600 ms take 3200 ms, just over the 3 seconds named in the expected text.
        // Each alone would be in time, so a separate limit for every question would never run out;
        // only a shared one does.
        proxy.rules << ippproxy::Rule{ippproxy::AnyOp, ippproxy::Rule::Delay, 1600, 0, 0, -1};
        QVERIFY(proxy.listen());
        qputenv("CUPS_SERVER", proxy.address());

        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Dialogs d = script(f, {QStringLiteral("テスト"), QStringLiteral("二回目")});
        // Declines the offer to save a PDF, so the test ends with nothing printed or saved.
        d.messages->answer = false;  // no PDF
        QElapsedTimer clock, sinceTick;
        qint64 longestGap = 0;
        QTimer tick;
        // Each tick measures the time since the one before. If the window's thread were blocked,
        // the next tick would come late and the gap would show for how long.
        connect(&tick, &QTimer::timeout, this,
                [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        bool gridAtOnce = false;
        // All four clicks fall within the 3 seconds of waiting: three on the print button, which
        // must do nothing, and at 900 ms one on the grid button, which must work at once.
        for (int at : {400, 900, 1400, 2000})
            QTimer::singleShot(at, this, [&, at] {
                if (at == 900) {
                    const int before = f.st.gridOn;
                    f.Command4->click();
                    gridAtOnce = f.st.gridOn != before;
                } else {
                    f.Command6->click();
                }
            });
        clock.start();
        sinceTick.start();
        tick.start(20);
        f.Command6->click();
        QVERIFY(QTest::qWaitFor([&] { return !d.messages->questions.isEmpty(); }, 15000));
        // Read as soon as the question appears, before anything else can add to the time.
        const qint64 ms = clock.elapsed();
        tick.stop();
        QVERIFY(printDone(f));
        QTest::qWait(300);

        QCOMPARE(
            d.messages->questions,
            QStringList{QStringLiteral("印刷システムが応答しません。\n3 秒待っても答えがありませ"
                                       "んでした。\n代わりに、このページを PDF ファイルとして保"
                                       "存しますか？")});
        QVERIFY2(ms >= 2900 && ms < 3600, qPrintable(QStringLiteral("told after %1 ms").arg(ms)));
        // With a single question the time limit would prove nothing about sharing, so at least two
        // must have reached the proxy.
        QVERIFY2(proxy.seen.size() >= 2,
                 qPrintable(QStringLiteral("%1 questions").arg(proxy.seen.size())));
        // Far below the 1600 ms of one delayed answer, so a single blocking wait for the scheduler
        // would be noticed.
        QVERIFY2(longestGap < 250,
                 qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));
        QVERIFY(gridAtOnce);
        QCOMPARE(d.input->prompts.size(), 1);  // the clicks meanwhile asked for no name
        QVERIFY(f.Label5->caption().isEmpty());
        QVERIFY(d.messages->warnings.isEmpty());
    }

    void printsOneLandscapePage()
    {
        const QString queue =
            addQueue(QStringLiteral("page"), QStringLiteral("cups-pdf:/"), {}, true);
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);

        Form1 f;  // with the real printer
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.gamen->raster().setDrawWidth(6);
        f.gamen->raster().paintSegment(100, 100, 300, 100, Qt::red);
        f.Command6->click();
        QVERIFY(printDone(f));
        QVERIFY2(d.messages->titles.isEmpty(), qPrintable(d.messages->warnings.join(u' ')));

        // The job CUPS received: one page, landscape.
        const QStringList waiting = jobs(queue, false);
        QCOMPARE(waiting.size(), 1);
        const QString id = waiting[0];
        const QString spooled = QStringLiteral("%1/d%2-001")
                                    .arg(requestRoot())
                                    .arg(id.toInt(), 5, 10, QLatin1Char('0'));
        QFile doc(spooled);
        if (!doc.open(QIODevice::ReadOnly))
            QSKIP(qPrintable(QStringLiteral("cannot read the spooled job %1 (%2); reading "
                                            "CUPS's spool needs root")
                                 .arg(spooled, doc.errorString())));
        const QString copy = out_.filePath(QStringLiteral("spooled.pdf"));
        QFile::remove(copy);
        QVERIFY(doc.copy(copy));
        const PdfInfo sent = pdfInfo(copy);
        QCOMPARE(sent.pages, 1);
        QVERIFY2(sent.width > sent.height,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(sent.width).arg(sent.height)));
        QVERIFY(pdfText(copy).contains(QStringLiteral("名前：テスト")));

        // Let it go, and wait for the page to come out of the PDF printer; the program sees
        // the job end well and says nothing.
        const Run resume =
            run(QStringLiteral("lp"), {QStringLiteral("-i"), queue + QLatin1Char('-') + id,
                                       QStringLiteral("-H"), QStringLiteral("resume")});
        QVERIFY2(resume.code == 0, qPrintable(resume.err));
        QVERIFY2(QTest::qWaitFor([&] { return jobs(queue, false).isEmpty(); }, 120000),
                 "the job did not finish in two minutes");
        QVERIFY(jobs(queue, true).contains(id));
        QVERIFY(QTest::qWaitFor([&] { return printing::jobsFollowed(f.printSession) == 0; }, 5000));
        QVERIFY(d.messages->warnings.isEmpty());
        const QStringList pages =
            QDir(out_.path()).entryList({QStringLiteral("*job_%1*.pdf").arg(id)}, QDir::Files);
        QVERIFY2(pages.size() == 1,
                 qPrintable(QDir(out_.path()).entryList(QDir::Files).join(u' ')));
        const QString printed = out_.filePath(pages[0]);
        QCOMPARE(pdfInfo(printed).pages, 1);
        // The filters kept the page's text as text, in fonts (PostScript makes its letters a font
        // of its own, whose text poppler cannot read back), and made no picture of the page.
        const QStringList fonts = QString::fromUtf8(poppler(QStringLiteral("pdffonts"), {printed}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        QVERIFY2(!fonts.isEmpty(), "no font on the printed page");
        const QStringList images = QString::fromUtf8(poppler(QStringLiteral("pdfimages"),
                                                             {QStringLiteral("-list"), printed}))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        for (const QString& l : images) {
            const QStringList cols = l.simplified().split(QLatin1Char(' '));
            QVERIFY(cols.size() > 4);
            QVERIFY2(cols[3].toInt() < 1000 && cols[4].toInt() < 1000, qPrintable(l));
        }

        // CUPS turned the landscape page onto the printer's portrait sheet: the window stands
        // sideways on it, with its proportions.
        const QImage sheet = pdfPage(printed, 50, out_.filePath(QStringLiteral("sheet")));
        QVERIFY(sheet.height() > sheet.width());
        const QRect win = windowOnPage(sheet);
        QVERIFY2(
            std::abs(win.height() / double(win.width()) -
                     Form1::kInsideWidth / double(Form1::kInsideHeight)) < 0.03,
            qPrintable(
                QStringLiteral("window on the sheet: %1 x %2").arg(win.width()).arg(win.height())));
    }

    // The answer to Create-Job or to Send-Document comes just before or just after the print's
    // bound, for many prints at once: whichever side wins, what each window tells matches the
    // queue. A window told "not printed" has no job that printed; one that printed told nothing.
    void oneOutcomeAtTheBound_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("delayMs");  // the scheduler's answer held this long
        const int bound = printing::Bounds().submitMs;
        QTest::newRow("Create-Job, just before") << int(ippproxy::CreateJob) << bound - 50;
        QTest::newRow("Create-Job, just after") << int(ippproxy::CreateJob) << bound + 50;
        QTest::newRow("Send-Document, just before") << int(ippproxy::SendDocument) << bound - 50;
        QTest::newRow("Send-Document, just after") << int(ippproxy::SendDocument) << bound + 50;
    }
    void oneOutcomeAtTheBound()
    {
        QFETCH(int, op);
        QFETCH(int, delayMs);
        const QString scheme = takingBackend();
        QVERIFY(!scheme.isEmpty());
        const QString queue = addQueue(QStringLiteral("bound"), scheme, {}, false, false);
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);
        ippproxy::Proxy proxy;
        proxy.rules << ippproxy::Rule{op, ippproxy::Rule::Delay, delayMs, 0, 0, -1};
        QVERIFY(proxy.listen());
        qputenv("CUPS_SERVER", proxy.address());

        // The prints run side by side, each in a window of its own.
        constexpr int kRuns = 20;
        std::vector<std::unique_ptr<Form1>> windows;
        std::vector<Dialogs> dialogs;
        for (int i = 0; i < kRuns; ++i) {
            windows.push_back(std::make_unique<Form1>());
            dialogs.push_back(script(*windows.back(), {QStringLiteral("run %1").arg(i)}));
        }
        for (auto& w : windows) w->Command6->click();
        for (auto& w : windows) QVERIFY(printDone(*w, 60000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rt::cups::workersRunning() == 0 &&
                       std::all_of(windows.begin(), windows.end(),
                                   [](const auto& w) { return printing::jobsFollowed(w->printSession) == 0; });
            },
            60000));
        QVERIFY2(QTest::qWaitFor([&] { return jobs(queue, false).isEmpty(); }, 60000),
                 qPrintable(jobs(queue, false).join(u' ')));

        const QString notPrinted = QStringLiteral(
            "印刷できませんでした。\n印刷システムが応答しません。\n5 "
            "秒待っても答えがありませんでした。");
        int toldNotPrinted = 0, toldNothing = 0;
        for (const Dialogs& d : dialogs) {
            QVERIFY2(d.messages->questions.isEmpty(), qPrintable(d.messages->questions.join(u' ')));
            if (d.messages->warnings.isEmpty()) {
                ++toldNothing;
                continue;
            }
            QCOMPARE(d.messages->warnings, QStringList{notPrinted});
            ++toldNotPrinted;
        }
        int completed = 0, cancelled = 0;
        for (const QString& id : jobs(queue, true)) {
            const QString state = jobState(queue, id.toInt());
            if (state.startsWith(QLatin1String("completed")))
                ++completed;
            else if (state.startsWith(QLatin1String("canceled")))
                ++cancelled;
            else
                QFAIL(qPrintable(QStringLiteral("job %1: %2").arg(id, state)));
        }
        qInfo("%d printed, %d told not printed; %d jobs completed, %d cancelled", toldNothing,
              toldNotPrinted, completed, cancelled);
        // Every print made its one job: each that told nothing printed, each told "not
        // printed" was cancelled before any page of it went.
        QCOMPARE(completed, toldNothing);
        QCOMPARE(cancelled, toldNotPrinted);
        QCOMPARE(toldNothing + toldNotPrinted, kRuns);
        // Once the page went, the window waits for its answer: nothing said "not printed".
        if (op == ippproxy::SendDocument) QCOMPARE(toldNotPrinted, 0);
    }

    // The page went, and Send-Document's answer never comes while the worker waits for it.
    // Nothing is said at the bound; then the worker cancels the job. Taken, the page did not
    // print, and the window says so; refused because the page printed already, the window
    // says it may have printed.
    void pageGoneAnswerNever_data()
    {
        QTest::addColumn<bool>("printsAtOnce");
        QTest::addColumn<QString>("told");  // %1 the queue
        QTest::addColumn<QString>("job");
        QTest::newRow("held: cancelled")
            << false << QStringLiteral("印刷できませんでした。\n印刷システムが応答しません。\n")
            << QStringLiteral("canceled");
        QTest::newRow("printed before the cancel")
            << true
            << QStringLiteral(
                   "プリンター「%1」にページを送りましたが、印刷システムから答えがありませんでし"
                   "た。\nページは印刷されるかもしれません。")
            << QStringLiteral("completed");
    }
    void pageGoneAnswerNever()
    {
        QFETCH(bool, printsAtOnce);
        QFETCH(QString, told);
        QFETCH(QString, job);
        const QString queue =
            printsAtOnce ? addQueue(QStringLiteral("gone"), takingBackend(), {}, false, false)
                         : addQueue(QStringLiteral("gone"), QStringLiteral("cups-pdf:/"), {}, true);
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);
        ippproxy::Proxy proxy;
        proxy.rules << ippproxy::Rule{ippproxy::SendDocument,
                                      ippproxy::Rule::Delay,
                                      rt::QtPrinter::kSubmitWorkerMs + 3000,
                                      0,
                                      0,
                                      1};
        QVERIFY(proxy.listen());
        qputenv("CUPS_SERVER", proxy.address());

        Form1 f;
        f.printSession.bounds.submitMs = 2000;
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.Command6->click();
        QVERIFY(QTest::qWaitFor(
            [&] { return jobs(queue, false).size() == 1 || !jobs(queue, true).isEmpty(); }, 5000));
        const QString id = (jobs(queue, false) + jobs(queue, true)).value(0);
        QTest::qWait(f.printSession.bounds.submitMs + 500);
        QVERIFY2(d.messages->warnings.isEmpty(), qPrintable(d.messages->warnings.join(u' ')));
        QVERIFY(printing::inFlight(f.printSession));
        QVERIFY(printDone(f, rt::QtPrinter::kSubmitWorkerMs + 10000));
        QCOMPARE(d.messages->warnings.size(), 1);
        QVERIFY2(d.messages->warnings[0].startsWith(told.arg(queue)),
                 qPrintable(d.messages->warnings[0]));
        // The name stays on the window only while the page may be on paper.
        QCOMPARE(f.Label5->caption(), printsAtOnce ? QStringLiteral("名前：テスト") : QString());
        QVERIFY(QTest::qWaitFor([&] { return jobs(queue, false).isEmpty(); }, 10000));
        QVERIFY2(jobState(queue, id.toInt()).startsWith(job),
                 qPrintable(jobState(queue, id.toInt())));
    }

    // Create-Job's answer never comes while the worker waits for it: the job the scheduler
    // made stays as an empty incoming job. Once the scheduler answers again it is found by its
    // name and user, and cancelled.
    void lostJobCancelledWhenAnswersCome()
    {
        const QString queue =
            addQueue(QStringLiteral("lost"), QStringLiteral("cups-pdf:/"), {}, true);
        QVERIFY(!queue.isEmpty());
        setPrinterEnv(queue);
        // A job of the same name that has its page is not the lost one, and is left alone.
        QFile doc(out_.filePath(QStringLiteral("same-name.txt")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.write("another page\n");
        doc.close();
        const QString title = printing::titleFor(QStringLiteral("テスト"));
        const Run lp = run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-t"),
                                                  title, doc.fileName()});
        QVERIFY2(lp.code == 0, qPrintable(lp.err));
        const QStringList before = jobs(queue, false);
        QCOMPARE(before.size(), 1);

        ippproxy::Proxy proxy;
        using R = ippproxy::Rule;
        proxy.rules
            << R{ippproxy::CreateJob, R::Delay, rt::QtPrinter::kSubmitWorkerMs + 3000, 0, 0, 1}
            // The first search after the worker gave up finds the scheduler not
            // answering yet.
            << R{ippproxy::GetJobs, R::Answer, 0, 0x0502, 0, 1};
        QVERIFY(proxy.listen());
        qputenv("CUPS_SERVER", proxy.address());

        Form1 f;
        f.printSession.bounds.submitMs = 2000;
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(d.messages->warnings,
                 QStringList{QStringLiteral("印刷できませんでした。\n印刷システムが応答しません。"
                                            "\n2 秒待っても答えがありませんでした。")});
        // The scheduler made the job all the same; its answer is what is held.
        QVERIFY(QTest::qWaitFor([&] { return jobs(queue, false).size() == 2; }, 5000));
        QStringList made = jobs(queue, false);
        made.removeAll(before[0]);
        QCOMPARE(made.size(), 1);

        QVERIFY2(QTest::qWaitFor([&] { return jobs(queue, false) == before; },
                                 rt::QtPrinter::kSubmitWorkerMs + 15000),
                 qPrintable(jobs(queue, false).join(u' ')));
        QVERIFY2(jobState(queue, made[0].toInt()).startsWith(QLatin1String("canceled")),
                 qPrintable(jobState(queue, made[0].toInt())));
        QVERIFY2(
            proxy.seen.count(ippproxy::GetJobs) >= 2,
            qPrintable(QStringLiteral("%1 searches").arg(proxy.seen.count(ippproxy::GetJobs))));
        QCOMPARE(proxy.seen.last(), int(ippproxy::CancelJob));
        QVERIFY(QTest::qWaitFor([] { return rt::cups::lostJobs() == 0; }, 5000));
        QCOMPARE(d.messages->warnings.size(), 1);
    }

    // A question that gives up at the deadline it was given ran into the print's own bound,
    // and says so, as the window's own timer does; one that fails before it gives the
    // system's words.
    void workerGivingUpAtTheBound_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("atDeadline");
        QTest::addColumn<QString>("told");
        const QString bound = QStringLiteral("1 秒待っても答えがありませんでした。");
        const QString own = QStringLiteral("Connection timed out");
        QTest::newRow("the queues, at the deadline") << QStringLiteral("queues") << true << bound;
        QTest::newRow("the queue's state, at the deadline")
            << QStringLiteral("state") << true << bound;
        QTest::newRow("the queue's state, before it") << QStringLiteral("state") << false << own;
    }
    void workerGivingUpAtTheBound()
    {
        QFETCH(QString, question);
        QFETCH(bool, atDeadline);
        QFETCH(QString, told);
        // Answers nothing by itself: the test says when the question gave up.
        struct Stalling final : rt::QtPrinter {
            QString stall;
            std::function<void()> giveUp;
            void askQueues(QObject*, int, Done<QueueList> done) override
            {
                if (stall == QLatin1String("queues")) {
                    giveUp = [done] {
                        QueueList r;
                        r.answer = Answer::NoAnswer;
                        r.error = QStringLiteral("Connection timed out");
                        done(r);
                    };
                    return;
                }
                QueueList r;
                r.queues << Queue{QStringLiteral("test"), QString(), true};
                done(r);
            }
            void askState(QObject*, const QString&, int, Done<StateReply> done) override
            {
                giveUp = [done] {
                    StateReply r;
                    r.answer = Answer::NoAnswer;
                    r.error = QStringLiteral("Connection timed out");
                    done(r);
                };
            }
        };
        Form1 f;
        f.printSession.bounds.findMs = 300;
        Dialogs d = script(f, {QStringLiteral("テスト")});
        auto* printer = new Stalling;
        printer->stall = question;
        f.printer.reset(printer);
        f.Command6->click();
        QVERIFY(printer->giveUp);
        // The worker's answer comes at its deadline, before the window's own timer is seen.
        if (atDeadline) QThread::msleep(400);
        printer->giveUp();
        QCOMPARE(d.messages->questions,
                 QStringList{
                     QStringLiteral("印刷システムが応答しません。\n") + told +
                     QStringLiteral("\n代わりに、このページを PDF ファイルとして保存しますか？")});
        QVERIFY(printDone(f));
        QCOMPARE(d.messages->questions.size(), 1);
    }

    // Needs no CUPS. The listener takes the program's connection but sends nothing, so only the
    // program's own time limit can end the wait.
    void schedulerThatNeverAnswers()
    {
        const SilentScheduler silent;
        QVERIFY(silent.listening());
        qputenv("CUPS_SERVER", silent.address());

        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        Dialogs d = script(f, {QStringLiteral("テスト")});
        // The window goes on with its events while it waits: a timer keeps firing.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        // At 100 ms a wait of 2.5 s gives about 25 ticks; the check for 20 leaves some room for a
        // busy machine.
        tick.start(100);
        QElapsedTimer clock;
        clock.start();
        f.Command6->click();
        QVERIFY(QTest::qWaitFor([&] { return !d.messages->questions.isEmpty(); }, 10000));
        const qint64 ms = clock.elapsed();

        // The program did reach the listener.
        const int asked = ::accept4(silent.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Accepting a connection now shows that the program had connected, so the message came
        // from waiting for an answer and not from a failure to connect.
        QVERIFY2(asked >= 0, "the program never asked the scheduler");
        ::close(asked);
        QCOMPARE(d.messages->questions.size(), 1);
        QVERIFY2(d.messages->questions[0].contains(QStringLiteral("応答しません")),
                 qPrintable(d.messages->questions[0]));
        QVERIFY2(d.messages->questions[0].contains(QStringLiteral("PDF")),
                 qPrintable(d.messages->questions[0]));
        // The range lies around the default limit of 3 seconds, with more room above for a slow
        // machine.
        QVERIFY2(ms >= 2500 && ms < 5000, qPrintable(QStringLiteral("told after %1 ms").arg(ms)));
        QVERIFY2(ticks >= 20,
                 qPrintable(QStringLiteral("%1 timer events in %2 ms").arg(ticks).arg(ms)));
        QVERIFY(f.Label5->caption().isEmpty());
    }
};

// Creates the application object that the windows need and runs the tests. The class is declared
// in this source file, so the moc output is included below it.
QTEST_MAIN(TestPrintCups)
#include "test_print_cups.moc"
