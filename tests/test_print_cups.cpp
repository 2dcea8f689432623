// A print through a real CUPS queue: a cups-pdf queue of the test's own, made this process's
// default printer, receives the window's page; the job CUPS got is looked at in its spool
// before it is let go, and the page that comes out is read back.
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/form1.h"
#include "printutil.h"

using namespace printutil;

namespace {

const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kServerRoot = QStringLiteral("/etc/cups");

struct Run {
    bool started = false;
    int code = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    r.started = p.waitForStarted(10000);
    if (!r.started) return r;
    p.waitForFinished(60000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// Where the scheduler keeps its jobs' documents.
QString requestRoot()
{
    QFile conf(kServerRoot + QStringLiteral("/cups-files.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const auto m = QRegularExpression(QStringLiteral("^\\s*RequestRoot\\s+(\\S+)"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromLocal8Bit(conf.readAll()));
        if (m.hasMatch()) return m.captured(1);
    }
    return QStringLiteral("/var/spool/cups");
}

}  // namespace

class TestPrintCups : public QObject {
    Q_OBJECT
    QString queue_;
    QString queueConf_;
    QTemporaryDir out_;
    bool added_ = false;

    // The ids of the queue's jobs that are not finished, or of the finished ones.
    QStringList jobs(bool finished)
    {
        const Run r = run(QStringLiteral("lpstat"),
                          {QStringLiteral("-W"),
                           finished ? QStringLiteral("completed") : QStringLiteral("not-completed"),
                           QStringLiteral("-o"), queue_});
        QStringList ids;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const auto m = QRegularExpression(QStringLiteral("^(\\S+)-(\\d+)\\s")).match(line);
            if (m.hasMatch() && m.captured(1) == queue_) ids << m.captured(2);
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        const Run status = run(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        if (!status.started) QSKIP("CUPS's client tools are not installed (no lpstat)");
        if (!status.out.contains(QStringLiteral("is running")))
            QSKIP(qPrintable(QStringLiteral("the CUPS scheduler is not running (lpstat -r: %1)")
                                 .arg((status.out + status.err).trimmed())));
        if (!QFile::exists(kBackend) || !QFile::exists(kPpd))
            QSKIP("CUPS's PDF printer is not installed (printer-driver-cups-pdf)");
        QVERIFY(out_.isValid());
        QFile::setPermissions(out_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther);

        queue_ = QStringLiteral("trelvane_test_%1").arg(QCoreApplication::applicationPid());
        // cups-pdf reads a configuration of the queue's own: its pages go to our folder.
        queueConf_ = QStringLiteral("%1/cups-pdf-%2.conf").arg(kServerRoot, queue_);
        QFile conf(queueConf_);
        if (!conf.open(QIODevice::WriteOnly))
            QSKIP(qPrintable(QStringLiteral("cannot set up a PDF queue: %1 cannot be written "
                                            "(%2); adding printers needs root")
                                 .arg(queueConf_, conf.errorString())));
        conf.write(QStringLiteral("Out %1\nLog %1\n").arg(out_.path()).toLocal8Bit());
        conf.close();

        // Jobs wait in the queue until the test has looked at them.
        const Run add = run(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), queue_, QStringLiteral("-E"),
                             QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + queue_,
                             QStringLiteral("-P"), kPpd, QStringLiteral("-o"),
                             QStringLiteral("job-hold-until-default=indefinite")});
        if (add.code != 0) {
            QFile::remove(queueConf_);
            QSKIP(qPrintable(QStringLiteral("cannot add a CUPS queue (lpadmin: %1)")
                                 .arg(add.started ? add.err : QStringLiteral("not installed"))));
        }
        added_ = true;
        // The user's default printer, for this process only; the system's stays as it is.
        qputenv("LPDEST", queue_.toLocal8Bit());
        qputenv("PRINTER", queue_.toLocal8Bit());
    }

    void cleanupTestCase()
    {
        if (!added_) return;
        const Run r = run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue_});
        QFile::remove(queueConf_);
        QCOMPARE(r.code, 0);
        QVERIFY(!run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).out.contains(queue_));
    }

    void printsOneLandscapePage()
    {
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), queue_);

        Form1 f;  // with the real printer
        Dialogs d = script(f, {QStringLiteral("テスト")});
        f.gamen->setDrawWidth(6);
        f.gamen->paintSegment(100, 100, 300, 100, Qt::red);
        f.Command6->click();
        QVERIFY2(d.messages->titles.isEmpty(), qPrintable(d.messages->warnings.join(u' ')));

        // The job CUPS received: one page, landscape.
        const QStringList waiting = jobs(false);
        QCOMPARE(waiting.size(), 1);
        const QString id = waiting[0];
        const QString spooled =
            QStringLiteral("%1/d%2-001").arg(requestRoot()).arg(id.toInt(), 5, 10, QLatin1Char('0'));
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

        // Let it go, and wait for the page to come out of the PDF printer.
        const Run resume = run(QStringLiteral("lp"), {QStringLiteral("-i"),
                                                      queue_ + QLatin1Char('-') + id,
                                                      QStringLiteral("-H"), QStringLiteral("resume")});
        QVERIFY2(resume.code == 0, qPrintable(resume.err));
        QVERIFY2(QTest::qWaitFor([&] { return jobs(false).isEmpty(); }, 120000),
                 "the job did not finish in two minutes");
        QVERIFY(jobs(true).contains(id));
        const QStringList pages = QDir(out_.path()).entryList({QStringLiteral("*job_%1*.pdf").arg(id)},
                                                              QDir::Files);
        QCOMPARE(pages.size(), 1);
        const QString printed = out_.filePath(pages[0]);
        QCOMPARE(pdfInfo(printed).pages, 1);

        // CUPS turned the landscape page onto the printer's portrait sheet: the window stands
        // sideways on it, with its proportions.
        const QImage sheet = pdfPage(printed, 50, out_.filePath(QStringLiteral("sheet")));
        QVERIFY(sheet.height() > sheet.width());
        const QRect win = windowOnPage(sheet);
        QVERIFY2(std::abs(win.height() / double(win.width()) -
                          Form1::kInsideWidth / double(Form1::kInsideHeight)) < 0.03,
                 qPrintable(QStringLiteral("window on the sheet: %1 x %2")
                                .arg(win.width()).arg(win.height())));
    }
};

QTEST_MAIN(TestPrintCups)
#include "test_print_cups.moc"
