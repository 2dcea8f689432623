// SPDX-License-Identifier: GPL-3.0-or-later
// Printing with a name: the dialog, what the print leaves on the window, the page itself, and
// what happens with no printer or a failing one.
#include <sys/stat.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include "app/form1.h"
#include "print/print.h"
#include "printutil.h"
#include "testutil.h"

using namespace printutil;

namespace {

// The prompt exactly as the print handler hands it to the input dialog, with carriage returns as
// line breaks. The real dialog has to show them as line feeds, which realDialogShowsLineBreaks
// checks.
const QString kPrompt =
    QStringLiteral("名前を入力してください。\r\r名前を入力しないと印刷できません。");

// Stands for the printer and notes what the print handler asks of it, and how the window
// looked at the moment its image went to the page.
struct FakePrinter final : rt::Printer {
    // Name of the single default queue offered while `system` is unset. An empty name then means a
    // system without printers.
    QString name = QStringLiteral("fake");
    // The two places where a print can fail: failPrint refuses before a page is recorded, failEnd
    // lets the page be recorded and then reports the document as failed.
    bool failPrint = false, failEnd = false;
    // Holds the orientation, printWindow and endDoc calls in the order they came. Questions about
    // queues and their state are not noted here, so a test can compare the whole list.
    QStringList calls;
    Orientation orient = Portrait;
    QString outputFile;
    // Set by a successful printWindow and cleared by endDoc, so that ending a document that was
    // never begun counts as a failure.
    bool open = false;
    struct Page {
        QString caption;
        // True when the background picture existed and equalled the raster at the moment of
        // printing. Looking after the print would not show whether it was put in place in time.
        bool backgroundIsRaster = false;
        Orientation orientation = Portrait;
        QString outputFile;
        QString target;  // the file or the queue
        QString title;
    };
    // One entry per successful printWindow, taken at that moment. Later changes to the caption,
    // queue or title do not reach entries already stored.
    QList<Page> pages;

    QString queue, title;
    // A system of several queues, when set; otherwise one default queue called `name`.
    std::optional<QList<Queue>> system;
    QString wanted;  // the queue the environment names
    QueueState state;
    Answer queuesAnswer = Answer::Ok, stateAnswer = Answer::Ok;
    QStringList asked;  // the queues whose state was asked
    // Calls `done` before returning, so the answer arrives inside the handler's own call. A set
    // `system` wins over `name`: with an empty list in it there is no queue, even though the name
    // is still "fake".
    void askQueues(QObject*, int, Done<QueueList> done) override
    {
        QueueList r;
        if (system)
            r.queues = *system;
        else if (!name.isEmpty())
            r.queues << Queue{name, QString(), true};
        // The queues are filled in even when the answer is not Ok, so a handler that went by the
        // list and overlooked the answer would print and be caught.
        r.wanted = wanted;
        r.answer = queuesAnswer;
        done(r);
    }
    // Gives the same state for whichever queue is asked about, and notes the name so that a test
    // can tell that the chosen queue, and no other, was looked up.
    void askState(QObject*, const QString& q, int, Done<StateReply> done) override
    {
        asked << q;
        StateReply r;
        r.state = state;
        r.answer = stateAnswer;
        done(r);
    }
    void setQueue(const QString& q) override { queue = q; }
    void setOutputFile(const QString& path) override { outputFile = path; }
    void setTitle(const QString& t) override { title = t; }
    void setOrientation(Orientation o) override
    {
        calls << QStringLiteral("orientation %1").arg(int(o));
        orient = o;
    }
    Orientation orientation() const override { return orient; }
    // Paints nothing; it reads the caption, background, orientation, title and target from the
    // form and the fields set before. The cast holds because the tests here hand it to a Form1.
    // The call is noted before the failure is decided, so a refused print still leaves its trace
    // in `calls`.
    bool printWindow(QWidget& window, const QRect&) override
    {
        calls << QStringLiteral("printWindow");
        if (failPrint) return false;
        auto& f = static_cast<Form1&>(window);
        // Null as long as no background picture has been set, which is why the pointer is checked
        // before the images are compared.
        const QImage* bg = f.gamen->raster().background();
        pages.append({f.Label5->caption(), bg && *bg == f.gamen->raster().image(), orient,
                      outputFile, outputFile.isEmpty() ? queue : outputFile, title});
        open = true;
        return true;
    }
    void endDoc(QObject*, Done<Handed> done) override
    {
        calls << QStringLiteral("endDoc");
        // Remembered first, because the document counts as closed whatever the outcome. After a
        // failed end the next print can begin afresh, as failingPrinter relies on.
        const bool wasOpen = open;
        open = false;
        Handed h;
        if (!wasOpen || failEnd) {
            h.answer = Answer::Failed;
            h.error = lastError();
        }
        done(h);
    }
    bool abandonDoc() override { return true; }
    // Leaves `done` uncalled: the fake keeps no jobs, so a question about one gets no answer.
    void askJob(QObject*, const QString&, int, int, Done<JobReply>) override {}
    // The reason failingPrinter expects to find again in the warning shown to the user.
    QString lastError() const override { return QStringLiteral("紙がありません。"); }
};

FakePrinter* fakePrinter(Form1& f)
{
    // Handed to the form, which owns it from the reset on and drops the printer it had. The
    // returned pointer is for setting up and reading, and is good as long as the form keeps this
    // printer.
    auto* p = new FakePrinter;
    f.printer.reset(p);
    return p;
}

// Everything of the window that a print may change, to tell whether anything did.
struct Snapshot {
    QString caption;
    QImage raster;
    // Empty when the window has no background picture, so that "none" and "a white one" do not
    // compare equal.
    std::optional<QImage> background;
    // The images are copied in full, so painting done after the snapshot cannot reach it.
    explicit Snapshot(const Form1& f)
        : caption(f.Label5->caption()), raster(f.gamen->raster().image().copy())
    {
        if (const QImage* bg = f.gamen->raster().background()) background = bg->copy();
    }
    // Member by member; two QImages are equal when their contents are, so a single differing pixel
    // makes the snapshots differ.
    bool operator==(const Snapshot&) const = default;
};

// Some strokes on the raster, as the pens leave them.
void strokes(Form1& f, const QColor& c, double y)
{
    // Paints straight into the raster, with no mouse events and no pen mode needed. The band is 6
    // high and centred on y, so tests sample it at x = 200, halfway along.
    f.gamen->raster().setDrawWidth(6);
    f.gamen->raster().paintSegment(100, y, 300, y, c);
}

QRgb rasterAt(const Form1& f, int x, int y)
{
    const QImage& r = f.gamen->raster().image();
    // The image counts device pixels while x and y are canvas pixels; at a ratio of 2, canvas x =
    // 200 is read from column 400.
    const qreal dpr = r.devicePixelRatio();
    return r.pixel(int(x * dpr), int(y * dpr));
}

// Compares the named fields through tuples of references. A field added to WindowState is not
// covered until it is listed here too.
bool sameState(const WindowState& a, const WindowState& b)
{
    auto fields = [](const WindowState& s) {
        return std::tie(s.pY, s.qY, s.rY, s.ellTopX, s.ellTopY, s.ellBottomX, s.ellBottomY, s.mTopX,
                        s.mTopY, s.mBottomX, s.mBottomY, s.copyTopX, s.copyTopY, s.copyBottomX,
                        s.copyBottomY, s.xA, s.xB, s.xC, s.xAPrime, s.xBPrime, s.xCPrime, s.copyQX,
                        s.ellExtShown, s.mExtShown, s.dragTarget, s.lastX, s.lastY, s.memoOn,
                        s.lineModeOn, s.penDown, s.lineDrawing, s.lineSlot, s.penColor, s.lineColor,
                        s.gridOn);
    };
    return fields(a) == fields(b);
}

// Bounds with some room, since a pixel of a rendered page may be blended with its neighbours or
// shifted slightly in colour.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }

// Calls `check` with the modal dialog as soon as it is open; `check` must close it.
void whenModalOpens(std::function<void(QWidget*)> check)
{
    // Queued, so the check does not run now but from the event loop that the blocking dialog
    // starts. It therefore has to be posted before the dialog is opened. The active modal widget
    // is looked up at that later moment and may be null, which the callers test for.
    QMetaObject::invokeMethod(
        qApp, [check] { check(QApplication::activeModalWidget()); }, Qt::QueuedConnection);
}

// How much of the box ink covers, sampled every step pixels, anti-aliased edges counted by
// their share: pixelAt(x, y) gives the pixel at a point of the box, ink(c) its share. The box
// is a QRect or a QRectF, each with its own right and bottom edge.
template <class Box, class PixelAt, class Ink>
double inkShare(const Box& box, double step, PixelAt pixelAt, Ink ink)
{
    // The mean of the samples; n goes up together with x in the inner loop. With a step of 0.25 a
    // square of one unit gives 16 samples.
    double sum = 0, n = 0;
    // For a QRect, right() is the last column inside, so a box from 10 with a width of 4 is read
    // at 10, 11 and 12 with step 1. Comparisons stay fair because both sides of one use the same
    // box.
    for (double y = box.top(); y < box.bottom(); y += step)
        for (double x = box.left(); x < box.right(); x += step, ++n) sum += ink(pixelAt(x, y));
    return sum / n;
}

}  // namespace

// Most tests follow one path: build a Form1, script the answers of its dialogs, give it a printer,
// click Command6, wait for printDone, then read the dialogs' notes, the printer's pages and the
// window. The printer is the fake for what the handler asks, or a PDF printer when the page itself
// is examined with the poppler tools. The tests of the real dialogs and of writeFileChecked go
// without a form. A print may finish after the click returns, so results are read after printDone.
class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // The save dialog keeps its history in Qt's settings; not in the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // --- the name dialog ------------------------------------------------------------------

    void dialogAsksWithTitleAndPrompt()
    {
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子")});
        fakePrinter(f);
        f.Command6->click();
        QVERIFY(printDone(f));
        // Whole lists are compared, so a second question would fail the test just as a wrong text
        // would.
        QCOMPARE(d.input->titles, QStringList{QStringLiteral("印刷")});
        QCOMPARE(d.input->prompts, QStringList{kPrompt});
    }

    // A lone space has to come back untrimmed, since it counts as a name. Cancel and an accepted
    // empty field both give an empty string, even when something was typed before cancelling.
    void realDialogShowsLineBreaks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a name") << QStringLiteral("花子") << true << QStringLiteral("花子");
        QTest::newRow("one space") << QStringLiteral(" ") << true << QStringLiteral(" ");
        QTest::newRow("empty field") << QString() << true << QString();
        QTest::newRow("cancel") << QStringLiteral("花子") << false << QString();
    }
    void realDialogShowsLineBreaks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, answer);
        QString title, label, initial;
        // Chosen so that the height check below fails, 0 against 3 x 1, if the dialog or its label
        // is never found.
        int labelHeight = 0, lineHeight = 1;
        whenModalOpens([&](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            if (!dialog) {
                // Closes whatever other dialog came up, so that the blocked call returns and the
                // comparisons report the failure instead of the run hanging.
                if (w) w->close();
                return;
            }
            title = dialog->windowTitle();
            label = dialog->labelText();
            initial = dialog->textValue();
            if (auto* l = dialog->findChild<QLabel*>()) {
                labelHeight = l->sizeHint().height();
                lineHeight = l->fontMetrics().height();
            }
            dialog->setTextValue(typed);
            // One of the two must happen, or `ask` would not return. The variables captured by
            // reference are still alive, as `ask` is called from this same function.
            accept ? dialog->accept() : dialog->reject();
        });
        rt::QtInputDialog real;
        const QString got = real.ask(nullptr, kPrompt, QStringLiteral("印刷"));
        QCOMPARE(title, QStringLiteral("印刷"));
        QCOMPARE(label,
                 QStringLiteral("名前を入力してください。\n\n名前を入力しないと印刷できません。"));
        QVERIFY(initial.isEmpty());
        // Three lines: the two sentences with an empty line between them.
        QVERIFY2(labelHeight >= 3 * lineHeight,
                 qPrintable(QStringLiteral("%1 < 3 x %2").arg(labelHeight).arg(lineHeight)));
        QCOMPARE(got, answer);
    }

    // Run both on a fresh window and after a print, because the second case has a name on the
    // label and a background picture that must survive.
    void emptyAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("printedBefore");
        QTest::newRow("nothing printed yet") << false;
        QTest::newRow("after a print") << true;
    }
    void emptyAnswerChangesNothing()
    {
        // The dialog gives the empty text both for cancel and for an empty field.
        QFETCH(bool, printedBefore);
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("一郎"), QString()});
        FakePrinter* printer = fakePrinter(f);
        strokes(f, Qt::red, 100);
        // The first scripted name serves this earlier print. Without it that name is removed, so
        // that in both cases the next answer given is the empty one.
        if (printedBefore) {
            f.Command6->click();
            QVERIFY(printDone(f));
        } else
            d.input->answers.removeFirst();
        strokes(f, Qt::blue, 200);  // the raster now differs from any background
        // Forgets the calls of the earlier print, so that the list compared below shows what the
        // cancelled one did.
        printer->calls.clear();
        const Snapshot before(f);

        f.Command6->click();

        QVERIFY(printDone(f));
        QCOMPARE(d.input->prompts.size(), printedBefore ? 2 : 1);
        QVERIFY(Snapshot(f) == before);
        QCOMPARE(printer->calls, QStringList());
        // Landscape is left from the earlier print; Portrait is the value the fake starts with.
        // Either way the cancelled print has not set it.
        QCOMPARE(printer->orientation(),
                 printedBefore ? rt::Printer::Landscape : rt::Printer::Portrait);
        QVERIFY(d.messages->titles.isEmpty());
        // An empty name ends the print before it is decided where the page goes, so no file is
        // asked for either.
        QCOMPARE(d.save->asked, 0);
    }

    // --- a print --------------------------------------------------------------------------

    void printWritesNameThenPrints_data()
    {
        // Names are taken as typed: surrounding spaces stay, markup is text, and 20000 characters
        // are neither refused nor shortened on the label.
        QTest::addColumn<QString>("name");
        QTest::newRow("a name") << QStringLiteral("山田 花子");
        QTest::newRow("one space") << QStringLiteral(" ");
        QTest::newRow("spaces around") << QStringLiteral("  花子  ");
        QTest::newRow("markup") << QStringLiteral("<b>太</b>&amp;<br><img src=x>");
        // Control characters are left out (controlCharactersLeftOut); format ones stay.
        QTest::newRow("line breaks and format characters")
            << QString::fromUtf16(u"a\nc\rd\u200e\u202eh");
        QTest::newRow("very long") << QString(20000, QChar(u'名'));
    }
    void printWritesNameThenPrints()
    {
        QFETCH(QString, name);
        Form1 f;
        Dialogs d = script(f, {name});
        FakePrinter* printer = fakePrinter(f);
        strokes(f, Qt::red, 100);
        // A mode other than the starting one, so that a print that reset the modes would show in
        // sameState.
        f.st.memoOn = 1;
        const WindowState st = f.st;

        f.Command6->click();

        QVERIFY(printDone(f));
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：") + name);
        // The order matters: the fake stores the orientation with the page, so it has to be set
        // before printWindow, and the document is ended last. The 2 is the number of Landscape.
        QCOMPARE(printer->calls,
                 (QStringList{QStringLiteral("orientation 2"), QStringLiteral("printWindow"),
                              QStringLiteral("endDoc")}));
        // The page was made after the name and the background picture were in place.
        QCOMPARE(printer->pages.size(), 1);
        QCOMPARE(printer->pages[0].caption, QStringLiteral("名前：") + name);
        QVERIFY(printer->pages[0].backgroundIsRaster);
        QCOMPARE(printer->pages[0].orientation, rt::Printer::Landscape);
        QVERIFY(printer->pages[0].outputFile.isEmpty());  // to the printer, not a file
        QVERIFY(d.messages->titles.isEmpty());
        QVERIFY(sameState(st, f.st));  // modes, pens, figure untouched
        // The label grows with its caption and is painted without crashing.
        QVERIFY(f.Label5->size().width() > 0);
        const QImage canvas = testutil::grabCanvas(f);
        QVERIFY(testutil::isWhite(canvas.pixel(700, 600)));
    }

    // Each row gives the system's queues and its answers, the user's choices, and then what must
    // follow: where the page went and a piece of the one message shown. The enum values travel as
    // int and are cast back in the test.
    void whereThePageGoes_data()
    {
        using Q = rt::Printer::Queue;
        using A = rt::Printer::Answer;
        // Neither is a default, so the list is offered. A queue with a description appears as the
        // description with the name in brackets, one without by its name. After the queues comes
        // the PDF entry, so with two queues index 2 means PDF.
        const QList<Q> two{{QStringLiteral("staff"), QStringLiteral("職員室"), false},
                           {QStringLiteral("room2"), QString(), false}};
        QTest::addColumn<QList<Q>>("queues");
        QTest::addColumn<int>("queuesAnswer");
        QTest::addColumn<int>("stateAnswer");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("choice");    // answer to the list, when it is offered
        QTest::addColumn<bool>("savePdf");  // answer to the PDF offer, when it is made
        QTest::addColumn<QString>("page");  // where the page went; empty: no page
        QTest::addColumn<QString>("told");  // what a question, list or warning said; empty: nothing
        // The default stands second, so a handler that just took the first queue would send the
        // page to the wrong one.
        const QList<Q> withDefault{{QStringLiteral("staff"), QString(), false},
                                   {QStringLiteral("room2"), QString(), true}};
        QTest::newRow("the default") << withDefault << int(A::Ok) << int(A::Ok) << true << false
                                     << -1 << false << QStringLiteral("room2") << QString();
        QTest::newRow("no default, one chosen")
            << two << int(A::Ok) << int(A::Ok) << true << false << 1 << false
            << QStringLiteral("room2") << QStringLiteral("職員室（staff）|room2|PDF として保存");
        // The -1 stands for a cancelled list. The list was shown, so there is something told, but
        // no page follows.
        QTest::newRow("no default, choice cancelled")
            << two << int(A::Ok) << int(A::Ok) << true << false << -1 << false << QString()
            << QStringLiteral("職員室（staff）|room2|PDF として保存");
        QTest::newRow("no default, PDF chosen")
            << two << int(A::Ok) << int(A::Ok) << true << false << 2 << false
            << QStringLiteral("saved.pdf")
            << QStringLiteral("職員室（staff）|room2|PDF として保存");
        // A queue that refuses jobs gets no page at all, whereas a stopped one, in the next row,
        // gets it and the user is told that it waits.
        QTest::newRow("refuses jobs")
            << withDefault << int(A::Ok) << int(A::Ok) << false << false << -1 << false << QString()
            << QStringLiteral("受け付けていません");
        QTest::newRow("stopped") << withDefault << int(A::Ok) << int(A::Ok) << true << true << -1
                                 << false << QStringLiteral("room2")
                                 << QStringLiteral("再開されたときに印刷されます");
        // When the printing system does not answer, a PDF is offered in its place; accepting leads
        // to the save dialog and the file named there.
        QTest::newRow("no answer for the queues, PDF taken")
            << withDefault << int(A::NoAnswer) << int(A::Ok) << true << false << -1 << true
            << QStringLiteral("saved.pdf") << QStringLiteral("応答しません");
        QTest::newRow("no answer for the state, PDF declined")
            << withDefault << int(A::Ok) << int(A::NoAnswer) << true << false << -1 << false
            << QString() << QStringLiteral("応答しません");
        QTest::newRow("no printing system, PDF taken")
            << withDefault << int(A::Missing) << int(A::Ok) << true << false << -1 << true
            << QStringLiteral("saved.pdf") << QStringLiteral("ライブラリを読み込めない");
        QTest::newRow("no printing system at the state, PDF declined")
            << withDefault << int(A::Ok) << int(A::Missing) << true << false << -1 << false
            << QString() << QStringLiteral("ライブラリを読み込めない");
        // The queue is known but its state could not be read. The user gets a message and nothing
        // is printed, even though the fake's state says that jobs are accepted.
        QTest::newRow("state unknown")
            << withDefault << int(A::Ok) << int(A::Failed) << true << false << -1 << false
            << QString() << QStringLiteral("状態がわかりません");
    }
    void whereThePageGoes()
    {
        QFETCH(QList<rt::Printer::Queue>, queues);
        QFETCH(int, queuesAnswer);
        QFETCH(int, stateAnswer);
        QFETCH(bool, accepting);
        QFETCH(bool, stopped);
        QFETCH(int, choice);
        QFETCH(bool, savePdf);
        QFETCH(QString, page);
        QFETCH(QString, told);
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子"), QStringLiteral("太郎")});
        FakePrinter* printer = fakePrinter(f);
        printer->system = queues;
        printer->queuesAnswer = rt::Printer::Answer(queuesAnswer);
        printer->stateAnswer = rt::Printer::Answer(stateAnswer);
        printer->state.accepting = accepting;
        printer->state.stopped = stopped;
        // Set in every row, though only the row of the refusing queue looks for it in the message.
        printer->state.reason = QStringLiteral("点検中");
        d.messages->choice = choice;
        d.messages->answer = savePdf;
        d.save->answer = QStringLiteral("saved.pdf");
        strokes(f, Qt::red, 100);
        // Taken just before the click, to show below that a print which did not happen leaves the
        // caption, raster and background alone.
        const Snapshot before(f);

        f.Command6->click();

        QVERIFY(printDone(f));
        // Questions, warnings and offered lists go into one list, the list entries joined with a
        // bar. One expected piece of text then serves for all three, and the size check proves
        // that the user was told exactly one thing.
        QStringList said = d.messages->questions + d.messages->warnings;
        for (const QStringList& items : d.messages->choices) said << items.join(u'|');
        if (told.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(u' ')));
        } else {
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].contains(told), qPrintable(said[0]));
        }
        for (const QString& t : std::as_const(d.messages->titles))
            QCOMPARE(t, QStringLiteral("印刷"));
        if (told == QLatin1String("受け付けていません"))
            QVERIFY(said[0].contains(QStringLiteral("点検中")));
        if (page.isEmpty()) {
            // Nothing printed, and nothing on the window changed.
            QVERIFY(printer->pages.isEmpty());
            // The name had already been typed by then, yet it must not show on the label when no
            // page came of it.
            QVERIFY(Snapshot(f) == before);
            return;
        }
        QCOMPARE(printer->pages.size(), 1);
        QCOMPARE(printer->pages[0].target, page);
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：花子"));
        // The state was asked once, of the queue that then got the page. For a saved PDF there is
        // no such queue to compare with.
        if (page != QLatin1String("saved.pdf")) QCOMPARE(printer->asked, QStringList{page});

        // A queue chosen from the list is used again without asking; a PDF choice is not kept.
        if (choice >= 0) {
            // Makes a second list count as cancelled. If the chosen queue were not remembered, the
            // list would come up again and the second page would be missing. After a PDF choice
            // the list does have to come back, so two lists are expected.
            d.messages->choice = -1;
            f.Command6->click();
            QVERIFY(printDone(f));
            if (page == QLatin1String("saved.pdf")) {
                QCOMPARE(d.messages->choices.size(), 2);
            } else {
                QCOMPARE(d.messages->choices.size(), 1);
                QCOMPARE(printer->pages.size(), 2);
                QCOMPARE(printer->pages[1].target, page);
            }
        }
    }

    void environmentNamingNoQueueIsToldFirst()
    {
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子")});
        FakePrinter* printer = fakePrinter(f);
        printer->system =
            QList<rt::Printer::Queue>{{QStringLiteral("staff"), QStringLiteral("職員室"), false},
                                      {QStringLiteral("room2"), QString(), false}};
        // Names a queue that is not in the list above.
        printer->wanted = QStringLiteral("gone");
        // Picks the first entry, which is the queue the page is expected at.
        d.messages->choice = 0;
        f.Command6->click();
        QVERIFY(printDone(f));
        // The warning has to come before the list, as its text asks the user to choose a printer
        // next.
        QCOMPARE(d.messages->order,
                 (QStringList{QStringLiteral("warn"), QStringLiteral("choose")}));
        QCOMPARE(d.messages->warnings[0],
                 QStringLiteral("PRINTER／LPDEST に指定されたプリンター「gone」はありません。\n"
                                "印刷するプリンターを選んでください。"));
        QCOMPARE(printer->pages.size(), 1);
        QCOMPARE(printer->pages[0].target, QStringLiteral("staff"));
    }

    // The title and the file name treat the same name differently. Slashes and backslashes stay in
    // the title but become underscores in the file name; leading dots are dropped from the file
    // name, so that the file is not hidden; a line break becomes a space in the title.
    void pageCarriesTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");  // of the job and the PDF
        QTest::addColumn<QString>("file");   // the save dialog's suggestion
        QTest::newRow("a name") << QStringLiteral("山田") << QStringLiteral("山田 - Trelvane")
                                << QStringLiteral("山田.pdf");
        QTest::newRow("folder separators")
            << QStringLiteral("a/b\\c") << QStringLiteral("a/b\\c - Trelvane")
            << QStringLiteral("a_b_c.pdf");
        QTest::newRow("a hidden file's dots and a line break")
            << QStringLiteral("..\n隠し") << QStringLiteral(".. 隠し - Trelvane")
            << QStringLiteral("隠し.pdf");
        // A name of nothing but a space leaves no text for either, so the title is the program's
        // name alone and the file gets a general one.
        QTest::newRow("only a space")
            << QStringLiteral(" ") << QStringLiteral("Trelvane") << QStringLiteral("印刷.pdf");
        // This character takes 3 bytes in UTF-8. The title holds 81 x 3 + 11 = 254 bytes, and one
        // more would make 257. The file name holds 83 x 3 + 4 = 253, and one more would make 256.
        QTest::newRow("very long") << QString(300, QChar(u'名'))
                                   << QString(81, QChar(u'名')) + QStringLiteral(" - Trelvane")
                                   << QString(83, QChar(u'名')) + QStringLiteral(".pdf");
    }
    void pageCarriesTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, file);
        Form1 f;
        // The same name twice, once for the printer and once for the PDF, whose save dialog shows
        // the suggested file name.
        Dialogs d = script(f, {name, name});
        FakePrinter* printer = fakePrinter(f);
        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(printer->pages.size(), 1);
        QCOMPARE(printer->pages[0].title, title);
        QVERIFY(title.toUtf8().size() <= 255);          // an IPP job name's limit
        printer->system = QList<rt::Printer::Queue>();  // no printer: the PDF is offered
        d.messages->answer = true;
        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(d.save->suggested, QStringList{file});
        QVERIFY(file.toUtf8().size() <= 255);
    }

    // The job title is cut at a character's end, never inside one, whatever its length in
    // UTF-16 or UTF-8; 244 bytes are left for the name beside " - Trelvane".
    void titleCutAtACharacter_data()
    {
        // The rows surround the limit of 255 - 11 = 244 bytes. Two-byte letters fill it exactly
        // with 122. With the three-byte letter and accent, 81 pairs make 243. Flags take 8 bytes
        // each, so 30 make 240 and the next would be cut in half.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");                       // the title's name part
        const QString acute = QString::fromUtf16(u"e\u0301");    // 3 bytes, one character
        const QString face = QString::fromUtf16(u"\U0001F600");  // a surrogate pair, 4 bytes
        const QString flag = QString::fromUtf16(u"\U0001F1EF\U0001F1F5");  // two pairs, one
        QTest::newRow("ASCII") << QString(300, QLatin1Char('a')) << QString(244, QLatin1Char('a'));
        QTest::newRow("two-byte") << QString(200, QChar(u'é')) << QString(122, QChar(u'é'));
        // The single letter in front moves the limit into the middle of a pair: 1 + 60 x 4 = 241
        // fits, while a 61st would end at 245. Without that letter 61 would fit exactly and
        // nothing would be tested.
        QTest::newRow("a pair not split")
            << QStringLiteral("a") + face.repeated(100) << QStringLiteral("a") + face.repeated(60);
        QTest::newRow("a combining mark kept with its letter")
            << acute.repeated(100) << acute.repeated(81);
        QTest::newRow("a flag's two halves together") << flag.repeated(40) << flag.repeated(30);
        // Exactly at the limit nothing may be cut, which would catch a comparison that is off by
        // one.
        QTest::newRow("fits exactly")
            << QString(244, QLatin1Char('b')) << QString(244, QLatin1Char('b'));
    }
    void titleCutAtACharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        // Called directly, as the title depends on nothing but the name; no window or printer is
        // needed.
        const QString title = printing::titleFor(name);
        QCOMPARE(title, kept + QStringLiteral(" - Trelvane"));
        QVERIFY(title.toUtf8().size() <= 255);
    }

    void longNameCutQuickly()
    {
        // The longest name the dialog takes, in characters of every width: cut in one pass.
        const QString name =
            QString::fromUtf16(u"名e\u0301a\U0001F600").repeated(32767 / 5).left(32767);
        // Covers both cuts together. Work that grows with the square of the length, such as
        // dropping one character and encoding the rest again, would not stay within the limit at
        // more than 32000 characters.
        QElapsedTimer t;
        t.start();
        const QString title = printing::titleFor(name);
        const QString file = printing::fileNameFor(name);
        const qint64 ms = t.elapsed();
        QVERIFY(title.toUtf8().size() <= 255 && file.toUtf8().size() <= 255);
        // Guards against a fast but wrong result: the beginning has to be intact, the combining
        // mark and the surrogate pair included.
        QVERIFY(title.startsWith(QString::fromUtf16(u"名e\u0301a\U0001F600名")));
        QVERIFY2(ms < 20, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // Control characters would show as boxes: left out on the label, the page and the title,
    // but for the line breaks.
    void controlCharactersLeftOut_data()
    {
        // The label and page keep line breaks and the title does not, hence two expected texts for
        // each name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");  // on the label and the page
        QTest::addColumn<QString>("title");
        QTest::newRow("BEL") << QStringLiteral("花\a子") << QStringLiteral("花子")
                             << QStringLiteral("花子 - Trelvane");
        // Just the escape character goes. The rest of the sequence is ordinary printable text and
        // stays.
        QTest::newRow("ESC sequence") << QStringLiteral("\x1b[31m赤") << QStringLiteral("[31m赤")
                                      << QStringLiteral("[31m赤 - Trelvane");
        // The NUL is added as a QChar of its own, because fromUtf16 stops reading at the first
        // zero it meets.
        QTest::newRow("DEL and NUL")
            << QString::fromUtf16(u"a\u007Fb") + QChar(u'\0') + QStringLiteral("c")
            << QStringLiteral("abc") << QStringLiteral("abc - Trelvane");
        // U+0085 belongs to the control characters that are dropped; it is not kept as a line
        // break.
        QTest::newRow("C1 controls") << QString::fromUtf16(u"\u0085一\u009B郎\u0080")
                                     << QStringLiteral("一郎") << QStringLiteral("一郎 - Trelvane");
        QTest::newRow("tab and backspace") << QStringLiteral("a\tb\bc") << QStringLiteral("abc")
                                           << QStringLiteral("abc - Trelvane");
        // On the label each break stays in the form it was typed, here CR LF, then CR, then LF. In
        // the title a break becomes one space, CR LF together as well, and the one at the end
        // leaves nothing.
        QTest::newRow("line breaks kept")
            << QStringLiteral("一郎\a\r\n二郎\r三郎\n") << QStringLiteral("一郎\r\n二郎\r三郎\n")
            << QStringLiteral("一郎 二郎 三郎 - Trelvane");
        // What was typed is not empty, so the page is still printed, with no name behind the
        // prefix and the program's name alone as title.
        QTest::newRow("only controls")
            << QStringLiteral("\a\x1b") << QString() << QStringLiteral("Trelvane");
    }
    void controlCharactersLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        Form1 f;
        script(f, {name});
        FakePrinter* printer = fakePrinter(f);
        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：") + shown);
        QCOMPARE(printer->pages.size(), 1);
        QCOMPARE(printer->pages[0].caption, QStringLiteral("名前：") + shown);
        QCOMPARE(printer->pages[0].title, title);
    }

    void nameIsPlainText()
    {
        // Shown as markup, this would be one red character; as plain text it is black.
        Form1 f;
        script(f, {QStringLiteral("<font color=\"#ff0000\">赤</font>")});
        fakePrinter(f);
        f.Command6->click();
        QVERIFY(printDone(f));
        // Cuts the grab down to the label, so that coloured items elsewhere on the canvas cannot
        // disturb the count.
        const QRect label = f.Label5->rect().toAlignedRect();
        const QImage canvas = testutil::grabCanvas(f).copy(label);
        int dark = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                QVERIFY(!isRed(canvas.pixel(x, y)));
                dark += testutil::isDark(canvas.pixel(x, y));
            }
        // Proves that the name was drawn; on an empty label the absence of red would mean nothing.
        QVERIFY(dark > 50);
    }

    // --- the page ------------------------------------------------------------------------

    void pageShowsTheWindow()
    {
        // Declared before the form, so it is destroyed after it and the folder is still there
        // while the form and its printer are taken down.
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("テスト")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        strokes(f, Qt::red, 100);
        f.Command6->click();
        QVERIFY(printDone(f));

        const PdfInfo info = pdfInfo(printer->file);
        QCOMPARE(info.pages, 1);
        QVERIFY2(info.width > info.height, "the page is landscape");

        // Rendered at 100 dpi, which is enough to find the window and to read single points of it.
        const QImage page = pdfPage(printer->file, 100, dir.filePath(QStringLiteral("page")));
        QVERIFY(page.width() > page.height());
        const QRect win = windowOnPage(page);
        // Proportions kept, centred, as large as the page allows (the window is less wide
        // for its height than the page, so it fills the height but for the margins).
        QVERIFY2(
            std::abs(win.width() / double(win.height()) -
                     Form1::kInsideWidth / double(Form1::kInsideHeight)) < 0.01,
            qPrintable(
                QStringLiteral("window on the page: %1 x %2").arg(win.width()).arg(win.height())));
        // QRect::right() is the last column inside the rectangle, hence the 1 taken off the page's
        // width. The margins on opposite sides may differ by 3 pixels through rounding and soft
        // edges.
        QVERIFY(std::abs(win.left() - (page.width() - 1 - win.right())) <= 3);
        QVERIFY(std::abs(win.top() - (page.height() - 1 - win.bottom())) <= 3);
        QVERIFY(win.height() > 0.9 * page.height());

        // Page pixels to one window pixel. Every point below is found from the window's corner on
        // the page and this factor.
        const double s = win.width() / double(Form1::kInsideWidth);
        auto at = [&](double cx, double cy) {  // a canvas pixel on the page
            // The canvas is a child of the form and its contents begin inside its frame, so both
            // offsets come before the canvas coordinates.
            const QPoint window = f.gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
            return page.pixel(int(win.left() + (window.x() + cx) * s),
                              int(win.top() + (window.y() + cy) * s));
        };
        QVERIFY(testutil::isWhite(at(700, 100)));  // the canvas
        QVERIFY(testutil::isDark(at(420, 275)));   // the line p
        QVERIFY(isRed(at(200, 100)));              // the stroke
        // The label's box is sampled twice, in its own place and 30 lower. Ink in the first and
        // none in the second shows that the name stands where it should and does not run on below.
        int dark = 0, darkBelow = 0;
        const QRectF label = f.Label5->rect();
        for (double y = label.top(); y < label.bottom(); y += 0.5)
            for (double x = label.left(); x < label.right(); x += 0.5) {
                dark += testutil::isDark(at(x, y));
                darkBelow += testutil::isDark(at(x, y + 30));
            }
        QVERIFY2(dark > 20, "the name label is on the page");
        QCOMPARE(darkBelow, 0);

        // Text stays text, sharp at any resolution, and the window is no picture of pixels:
        // the largest image on the page is the canvas raster.
        QVERIFY(pdfText(printer->file).contains(QStringLiteral("名前：テスト")));
        QVERIFY(pdfText(printer->file).contains(QStringLiteral("初期画面")));
        // Each line describes one image. The first two lines of the tool's output, the column
        // titles and the rule beneath them, are skipped.
        const QStringList images =
            QString::fromUtf8(
                poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printer->file}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .mid(2);
        for (const QString& line : images) {
            const QStringList cols = line.simplified().split(QLatin1Char(' '));
            QVERIFY(cols.size() > 4);
            // The fourth column is the image's width in pixels.
            QVERIFY2(cols[3].toInt() <= rt::Canvas::kWidth, qPrintable(line));
        }
    }

    // Compares a pen stroke with a line item of the same width on the same page, so the stroke is
    // measured against something the page is known to hold as a line and not against fixed
    // numbers.
    void pageIsSharpAndLossless()
    {
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("テスト")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        // A thick pen stroke, part of it erased, and beside it a straight line of the same
        // width and colour, which the page gets as a line.
        f.gamen->raster().setDrawWidth(6);
        // Fifty segments of 4 pixels, as a pen drawn along would leave them, and not one long
        // segment that might hide seams.
        for (int x = 100; x < 300; x += 4)
            f.gamen->raster().paintSegment(x, 100, x + 4, 100, Qt::red);
        f.gamen->raster().setDrawWidth(25);
        // A segment of no length leaves the round tip of the pen: a white disc 25 wide about (250,
        // 100), which covers the 6-pixel band from edge to edge at that place.
        f.gamen->raster().paintSegment(250, 100, 250, 100, Qt::white);
        rt::LineItem* line = f.Line4[0];
        line->setEnds(100, 200, 300, 200);
        line->setWidth(6);
        line->setColor(Qt::red);
        line->setVisible(true);
        f.Command6->click();
        QVERIFY(printDone(f));

        // No image on the page is stored lossily.
        const QStringList images =
            QString::fromUtf8(
                poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printer->file}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .mid(2);
        for (const QString& l : images) {
            const QStringList cols = l.simplified().split(QLatin1Char(' '));
            QVERIFY(cols.size() > 8);
            // The ninth column names the encoding; jpeg and jpx are the two lossy kinds looked
            // for.
            QVERIFY2(cols[8] != QLatin1String("jpeg") && cols[8] != QLatin1String("jpx"),
                     qPrintable(l));
        }

        // At 300 dpi the stroke's edge goes from white to full red as quickly as the line's.
        const QImage page = pdfPage(printer->file, 300, dir.filePath(QStringLiteral("page")));
        const QRect win = windowOnPage(page);
        QVERIFY(!win.isEmpty());
        const double s = win.width() / double(Form1::kInsideWidth);
        const QPoint origin = f.gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // Walks down one page column from 8 above the centre to 8 below it and sorts the pixels:
        // nearly pure red is full, nearly white is left out, and what lies between belongs to an
        // edge. A blurred stroke would show more partial pixels than the line.
        auto edgePixels = [&](double cx, double cy) {  // across a red band centred at cy
            const int x = int(win.left() + (origin.x() + cx) * s);
            int partial = 0, full = 0;
            for (int y = int(win.top() + (origin.y() + cy - 8) * s);
                 y <= int(win.top() + (origin.y() + cy + 8) * s); ++y) {
                const QRgb c = page.pixel(x, y);
                if (qRed(c) > 200 && qGreen(c) < 30)
                    ++full;
                else if (qGreen(c) < 225)
                    ++partial;
            }
            return std::pair(partial, full);
        };
        // Both are read at x = 150, clear of the ends at 100 and 300 and of the erased place at
        // 250.
        const auto [strokeEdge, strokeFull] = edgePixels(150, 100);
        const auto [lineEdge, lineFull] = edgePixels(150, 200);
        QVERIFY2(strokeFull > 10 && lineFull > 10,
                 qPrintable(QStringLiteral("%1 %2").arg(strokeFull).arg(lineFull)));
        QVERIFY2(std::abs(strokeFull - lineFull) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(strokeFull).arg(lineFull)));
        // One pixel of leeway, because the two bands can meet the page's pixel rows at different
        // fractions.
        QVERIFY2(strokeEdge <= lineEdge + 1,
                 qPrintable(QStringLiteral("edge of the stroke %1 px, of the line %2 px")
                                .arg(strokeEdge)
                                .arg(lineEdge)));
        // The eraser's white went onto the page too, in its place.
        const auto [erasedEdge, erasedFull] = edgePixels(250, 100);
        // The scan reaches 8 pixels either way and the erased disc 12.5, so no full red may be
        // left in this column.
        QCOMPARE(erasedFull, 0);
        Q_UNUSED(erasedEdge);
    }

    void heavyTextAsHeavyOnPageAsOnScreen_data()
    {
        QTest::addColumn<QString>("what");
        // A share of the screen's ink: with 0.05, the page must lie between 95 and 105 percent of
        // it.
        QTest::addColumn<double>("within");  // page against screen
        QTest::newRow("the heading") << QStringLiteral("heading") << 0.05;
        QTest::newRow("メモ on, in bold") << QStringLiteral("memo on") << 0.05;
        QTest::newRow("メモ off") << QStringLiteral("memo off") << 0.05;
        // The screen's made-up bold of the labels' serif face at 29 pixels comes out about 7 %
        // lighter than the same thickened outline on paper (before, the page was a third
        // lighter than the screen).
        QTest::newRow("the point label A") << QStringLiteral("label A") << 0.08;
    }
    void heavyTextAsHeavyOnPageAsOnScreen()
    {
        QFETCH(QString, what);
        QFETCH(double, within);
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("テスト")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (what == QLatin1String("memo on")) f.Command3->click();
        // The bold caption is what tells the two memo rows apart, so it is made sure of before
        // anything is measured.
        QCOMPARE(f.Command3->font().bold(), what == QLatin1String("memo on"));
        f.Command6->click();
        QVERIFY(printDone(f));
        // How much of the box the letters cover, anti-aliased edges counted by their share: the
        // heading's light green on dark green, a caption's dark letters on the button's face.
        const bool heading = what == QLatin1String("heading");
        // Button and heading geometry counts from the form's corner, a label's rect from the
        // canvas. Adding this offset brings label A into the same coordinates as the others.
        const QPoint canvas = f.gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // The button's box is drawn in by 5 on each side to keep its border out of the ink count.
        const QRect box = heading ? f.Label1->geometry()
                          : what == QLatin1String("label A")
                              ? f.Label2[0]->rect().toAlignedRect().translated(canvas)
                              : f.Command3->geometry().adjusted(5, 5, -5, -5);
        // Turns a colour into a share between 0 and 1. For the heading, green 128 is background
        // and 255 is letter; for dark text, gray 235 is background and 0 is full ink. Values
        // outside are clamped, so a slightly lighter background counts as none.
        auto ink = [&](QRgb c) {
            return heading ? std::clamp((qGreen(c) - 128) / 127.0, 0.0, 1.0)
                           : std::clamp((235 - qGray(c)) / 235.0, 0.0, 1.0);
        };
        auto coverage = [&](auto pixelAt, double step) {
            return inkShare(box, step, pixelAt, ink);
        };
        const QImage screen = f.grab().toImage();
        const double onScreen =
            coverage([&](double x, double y) { return screen.pixel(int(x), int(y)); }, 1);
        const QImage page = pdfPage(printer->file, 300, dir.filePath(QStringLiteral("page")));
        const QRect win = windowOnPage(page);
        const double s = win.width() / double(Form1::kInsideWidth);
        // Four samples per window pixel in each direction, since at 300 dpi the page has more than
        // one pixel there. The mean does not depend on the step, so it can be set against the
        // screen's.
        const double onPage = coverage(
            [&](double x, double y) {
                return page.pixel(int(win.left() + x * s), int(win.top() + y * s));
            },
            0.25);
        // Rules out an empty box, for which the comparison of the two shares would say nothing.
        QVERIFY2(onScreen > 0.02, qPrintable(QString::number(onScreen)));
        QVERIFY2(onPage > (1 - within) * onScreen && onPage < (1 + within) * onScreen,
                 qPrintable(QStringLiteral("screen %1, page %2").arg(onScreen).arg(onPage)));
    }

    // All measurements are divided by the one at scale 1, so the test asks for a constant weight
    // and not for a particular amount of ink.
    void boldLabelKeepsItsWeightAtEveryScale()
    {
        // The point label A's ink, drawn for the screen at the projector's scales and on the
        // page, against the screen at scale 1.
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("テスト")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        // A precondition: with a regular font the test would pass without looking at bold at all.
        QVERIFY(f.Label2[0]->font().bold());
        const QRectF box = f.Label2[0]->rect();
        auto share = [&](auto pixelAt, double step) {
            return inkShare(box, step, pixelAt,
                            [](QRgb c) { return std::clamp((235 - qGray(c)) / 235.0, 0.0, 1.0); });
        };
        // Draws the canvas into an image of s times its size. With the device pixel ratio set, the
        // painter goes on using canvas coordinates. The step of 1 / s then reads about one sample
        // per device pixel, at scale 2 every half canvas pixel.
        auto onScreen = [&](double s) {
            QImage img(QSize(int(rt::Canvas::kWidth * s), int(rt::Canvas::kHeight * s)),
                       QImage::Format_RGB32);
            img.setDevicePixelRatio(s);
            img.fill(Qt::white);
            QPainter p(&img);
            f.gamen->paintContents(p, QRect(0, 0, rt::Canvas::kWidth, rt::Canvas::kHeight),
                                   {rt::PaintTarget::Screen, s});
            // Ends the painting before the image is read.
            p.end();
            return share([&](double x, double y) { return img.pixel(int(x * s), int(y * s)); },
                         1 / s);
        };
        const double one = onScreen(1);
        QVERIFY2(one > 0.1, qPrintable(QString::number(one)));
        for (double s : {1.5, 2.0, 3.0}) {
            const double at = onScreen(s);
            QVERIFY2(
                std::abs(at / one - 1) < 0.05,
                qPrintable(QStringLiteral("scale 1: %1, scale %2: %3").arg(one).arg(s).arg(at)));
        }
        f.Command6->click();
        QVERIFY(printDone(f));
        const QImage page = pdfPage(printer->file, 300, dir.filePath(QStringLiteral("page")));
        const QRect win = windowOnPage(page);
        const double k = win.width() / double(Form1::kInsideWidth);
        const QPoint origin = f.gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // The same share taken from the printed page, with the canvas point carried over by the
        // window's place and scale as in the other page tests.
        const double paper = share(
            [&](double x, double y) {
                return page.pixel(int(win.left() + (origin.x() + x) * k),
                                  int(win.top() + (origin.y() + y) * k));
            },
            0.25);
        // The serif face's made-up bold at scale 1 comes out a little lighter than its outline.
        QVERIFY2(std::abs(paper / one - 1) < 0.08,
                 qPrintable(QStringLiteral("scale 1: %1, page: %2").arg(one).arg(paper)));
    }

    void pageHoldsNoTransparency()
    {
        // A filter that knows no transparency would turn the whole page into one picture; an
        // image below 300 ppi would print soft beside sharp text.
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("テスト")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Command3->click();  // memo on: its options enabled, one of them chosen
        // Puts a ticked box on the page too, so that its mark is among the things drawn without
        // transparency.
        f.Check1[1]->setChecked(true);
        f.Command6->click();
        QVERIFY(printDone(f));
        const QStringList images =
            QString::fromUtf8(
                poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printer->file}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .mid(2);
        for (const QString& l : images) {
            const QStringList cols = l.simplified().split(QLatin1Char(' '));
            QVERIFY(cols.size() > 8);
            QVERIFY2(cols[2] == QLatin1String("image"), qPrintable(l));  // no smask, no stencil
            // The 13th and 14th columns are the resolution in both directions as placed on the
            // page. The row's length is checked first, so a shorter line fails instead of reading
            // past its end.
            QVERIFY2(cols.size() > 13 && cols[12].toInt() >= 300 && cols[13].toInt() >= 300,
                     qPrintable(l));
            QVERIFY2(cols[8] != QLatin1String("jpeg") && cols[8] != QLatin1String("jpx"),
                     qPrintable(l));
        }
        // No graphics state with a constant alpha below one, and no soft mask.
        QFile pdf(printer->file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Latin-1 gives one character for each byte, so binary parts of the file pass through and
        // the patterns below can search the whole of it.
        const QString raw = QString::fromLatin1(pdf.readAll());
        // CA is the opacity of strokes and ca that of fills in a PDF graphics state; 1 means
        // opaque.
        const QRegularExpression alpha(QStringLiteral("/(CA|ca) ([0-9.]+)"));
        for (auto m = alpha.globalMatch(raw); m.hasNext();) {
            const auto hit = m.next();
            QVERIFY2(hit.captured(2).toDouble() >= 1.0, qPrintable(hit.captured(0)));
        }
        // Looks for a reference to a mask object, which begins with a number. An entry that names
        // no mask is not matched.
        QVERIFY(!raw.contains(QRegularExpression(QStringLiteral("/SMask\\s+\\d"))));
        QVERIFY(!raw.contains(QStringLiteral("/ShadingType")));
        // The controls' captions are text.
        const QString text = pdfText(printer->file);
        for (const QString& caption : {QStringLiteral("初期画面"), QStringLiteral("消しゴム"),
                                       QStringLiteral("直線"), QStringLiteral("太字")})
            QVERIFY2(text.contains(caption), qPrintable(caption));
    }

    // Prints from two windows that differ in nothing but their size and compares the pages pixel
    // by pixel.
    void maximizedWindowPrintsTheSamePage()
    {
        QTemporaryDir dir;
        QImage pages[2];
        for (int i = 0; i < 2; ++i) {
            Form1 f;
            script(f, {QStringLiteral("テスト")});
            auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("%1.pdf").arg(i)));
            f.show();
            if (i == 1) f.resize(1700, 1100);  // as large as a maximized window on a big screen
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            strokes(f, Qt::red, 100);
            f.Command6->click();
            QVERIFY(printDone(f));
            pages[i] = pdfPage(printer->file, 60, dir.filePath(QStringLiteral("page%1").arg(i)));
        }
        QCOMPARE(pages[1].size(), pages[0].size());
        QCOMPARE(windowOnPage(pages[1]), windowOnPage(pages[0]));
        qsizetype differ = 0;
        for (int y = 0; y < pages[0].height(); ++y)
            for (int x = 0; x < pages[0].width(); ++x)
                differ += pages[0].pixel(x, y) != pages[1].pixel(x, y);
        // One pixel in a thousand may differ, which leaves room for rounding at edges but not for
        // a control that moved.
        QVERIFY2(differ < pages[0].width() * pages[0].height() / 1000,
                 qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
    }

    void secondPrintShowsOnlySecondName()
    {
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("一郎"), QStringLiteral("二郎")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("1.pdf")));
        f.Command6->click();
        QVERIFY(printDone(f));
        // The printer belongs to the form and stays in use, so the second print just gets another
        // file and the first page is kept for comparison.
        printer->file = dir.filePath(QStringLiteral("2.pdf"));
        f.Command6->click();
        QVERIFY(printDone(f));

        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：二郎"));
        QVERIFY(pdfText(dir.filePath(QStringLiteral("1.pdf"))).contains(QStringLiteral("一郎")));
        const QString second = pdfText(dir.filePath(QStringLiteral("2.pdf")));
        QVERIFY(second.contains(QStringLiteral("名前：二郎")));
        QVERIFY(!second.contains(QStringLiteral("一郎")));
        // The second print is a document of its own, not a further page after the first.
        QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("2.pdf"))).pages, 1);
        QCOMPARE(printer->orientation(), rt::Printer::Landscape);
    }

    void multiLineName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF") << QStringLiteral("一郎\n二郎")
                            << QStringList{QStringLiteral("名前：一郎"), QStringLiteral("二郎")};
        QTest::newRow("CR") << QStringLiteral("一郎\r二郎")
                            << QStringList{QStringLiteral("名前：一郎"), QStringLiteral("二郎")};
        // Counted as two breaks, CR LF would leave an empty line between the names and make the
        // label three lines high.
        QTest::newRow("CRLF, one break")
            << QStringLiteral("一郎\r\n二郎")
            << QStringList{QStringLiteral("名前：一郎"), QStringLiteral("二郎")};
        QTest::newRow("pasted, all three")
            << QStringLiteral("line1\nline2\rline3\r\nthe longest line of all")
            << QStringList{QStringLiteral("名前：line1"), QStringLiteral("line2"),
                           QStringLiteral("line3"), QStringLiteral("the longest line of all")};
    }
    void multiLineName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        Form1 f;
        script(f, {name});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        f.Command6->click();
        QVERIFY(printDone(f));
        // The caption keeps the break characters as typed; splitting into lines happens when the
        // label is measured and drawn.
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：") + name);

        // The box holds every line, and is as wide as the widest.
        const QFontMetricsF fm(f.Label5->font());
        qreal widest = 0;
        // The width is that of the longest line rounded up, not that of the whole name in one row;
        // the height is the font's line height times the number of lines.
        for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
        QCOMPARE(f.Label5->size().width(), std::ceil(widest));
        QCOMPARE(f.Label5->size().height(), std::ceil(fm.height() * double(lines.size())));

        // On screen: ink in every line's band, the widest line reaching the right end.
        const QImage canvas = testutil::grabCanvas(f);
        const QRect box = f.Label5->rect().toAlignedRect();
        for (int i = 0; i < lines.size(); ++i) {
            int dark = 0, right = 0;
            // Where this line's own text ends. Ink more than 2 pixels past it would mean that
            // another line was drawn into the band or that the text was not broken.
            const int x1 = box.left() + int(fm.horizontalAdvance(lines[i]));
            for (int y = box.top() + int(fm.height() * i);
                 y < box.top() + int(fm.height() * (i + 1)); ++y)
                for (int x = box.left(); x < box.right(); ++x) {
                    const bool ink = testutil::isDark(canvas.pixel(x, y));
                    dark += ink;
                    right += ink && x > x1 + 2;
                }
            QVERIFY2(dark > 10, qPrintable(QStringLiteral("line %1 shows nothing").arg(i)));
            QCOMPARE(right, 0);  // nothing beyond the line's own end
        }
        // On the page: each line as a line of its own.
        const QStringList pageLines = pdfText(printer->file).split(QLatin1Char('\n'));
        // Compares whole lines, so two names run together on the page would not match.
        for (const QString& l : lines)
            QVERIFY2(pageLines.contains(l),
                     qPrintable(l + QStringLiteral(" not on the page: ") + pageLines.join(u'|')));
    }

    void rightToLeftTextSameOnScreenAndPage()
    {
        // Right-to-left override: the wide letters stand at the right end on the screen.
        const QString name = QString::fromUtf16(u"\u202EMMMM........\u202C");
        QTemporaryDir dir;
        Form1 f;
        script(f, {name});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        f.Command6->click();
        QVERIFY(printDone(f));
        const QRectF label = f.Label5->rect();
        // The width of the prefix, which is not reversed and has to stay out of the measurement.
        const double start =
            QFontMetricsF(f.Label5->font()).horizontalAdvance(QStringLiteral("名前："));
        // The share of the ink in the right half of the overridden part.
        auto rightShare = [&](auto pixelAt) {
            double left = 0, right = 0;
            // Halfway between the end of the prefix and the label's right edge: with a prefix of
            // 60 and a width of 160, that is 110 from the left.
            const double mid = label.left() + (start + label.width()) / 2;
            for (double y = label.top(); y < label.bottom(); y += 0.5)
                for (double x = label.left() + start; x < label.right(); x += 0.5)
                    (x < mid ? left : right) += testutil::isDark(pixelAt(x, y));
            // The lower bound of 1 keeps an empty label from dividing by zero; it then gives 0 and
            // fails the checks.
            return right / std::max(1.0, left + right);
        };
        const QImage canvas = testutil::grabCanvas(f);
        const double screen =
            rightShare([&](double x, double y) { return canvas.pixel(int(x), int(y)); });
        const QImage page = pdfPage(printer->file, 200, dir.filePath(QStringLiteral("page")));
        const QRect win = windowOnPage(page);
        const double s = win.width() / double(Form1::kInsideWidth);
        const QPoint origin = f.gamen->pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        const double paper = rightShare([&](double x, double y) {
            return page.pixel(int(win.left() + (origin.x() + x) * s),
                              int(win.top() + (origin.y() + y) * s));
        });
        // The letters carry far more ink than the dots. Drawn in typing order they would stand in
        // the left half and the share would fall below one half.
        QVERIFY2(screen > 0.65, qPrintable(QString::number(screen)));
        QVERIFY2(paper > 0.65,
                 qPrintable(QStringLiteral("screen %1, page %2").arg(screen).arg(paper)));
    }

    // --- the background picture -------------------------------------------------------------

    void strokesAtThePrintComeBack()
    {
        Form1 f;
        script(f, {QStringLiteral("一郎"), QStringLiteral("二郎")});
        fakePrinter(f);
        strokes(f, Qt::red, 100);
        strokes(f, Qt::red, 150);
        f.Command6->click();
        QVERIFY(printDone(f));
        // After the print: one of its strokes erased, a new one drawn.
        strokes(f, Qt::white, 150);
        // The raster now differs from the print in both directions, a stroke less and a stroke
        // more, so restoring has to bring one back and remove the other.
        strokes(f, Qt::blue, 200);
        QVERIFY(testutil::isWhite(rasterAt(f, 200, 150)));
        QVERIFY(!isRed(rasterAt(f, 200, 200)));

        ShowInitialScreen(f);
        QVERIFY(isRed(rasterAt(f, 200, 100)));
        QVERIFY(isRed(rasterAt(f, 200, 150)));              // erased since, back again
        QVERIFY(testutil::isWhite(rasterAt(f, 200, 200)));  // drawn since, gone
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：一郎"));
        // The raster was checked above; this shows that the visible canvas was repainted from it
        // as well.
        const QImage shown = testutil::grabCanvas(f);
        QVERIFY(isRed(shown.pixel(200, 150)));
        QVERIFY(testutil::isWhite(shown.pixel(200, 200)));

        // The latest print decides: what stood at it comes back, and nothing older.
        strokes(f, Qt::white, 100);
        // Changes what the second print finds: 100 is white, 150 red and 250 blue. After the
        // initial screen exactly this has to be there, not the picture of the first print.
        strokes(f, Qt::blue, 250);
        f.Command6->click();
        QVERIFY(printDone(f));
        strokes(f, Qt::white, 250);
        ShowInitialScreen(f);
        QVERIFY(testutil::isWhite(rasterAt(f, 200, 100)));
        QVERIFY(isRed(rasterAt(f, 200, 150)));
        QVERIFY(!testutil::isWhite(rasterAt(f, 200, 250)));
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：二郎"));
    }

    // --- no printer, a failing printer ------------------------------------------------------

    void noPrinter_data()
    {
        // Three ways through the offer of a PDF. Just the last yields a page; the other two have
        // to leave the window as it was.
        QTest::addColumn<bool>("wantPdf");
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("declined") << false << false;
        QTest::newRow("save dialog cancelled") << true << false;
        QTest::newRow("saved as PDF") << true << true;
    }
    void noPrinter()
    {
        QFETCH(bool, wantPdf);
        QFETCH(bool, chooseFile);
        QTemporaryDir dir;
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子")});
        auto* printer = new PdfPrinter;  // no name: the system has no printer
        f.printer.reset(printer);
        d.messages->answer = wantPdf;
        const QString file = dir.filePath(QStringLiteral("花子.pdf"));
        // Left alone otherwise, which stands for a cancelled save dialog.
        if (chooseFile) d.save->answer = file;
        strokes(f, Qt::red, 100);
        const Snapshot before(f);

        f.Command6->click();

        QVERIFY(printDone(f));
        QCOMPARE(d.messages->questions.size(), 1);
        QVERIFY(d.messages->questions[0].contains(QStringLiteral("プリンターがありません")));
        QVERIFY(d.messages->questions[0].contains(QStringLiteral("PDF")));
        QCOMPARE(d.messages->titles[0], QStringLiteral("印刷"));
        QCOMPARE(d.save->asked, wantPdf ? 1 : 0);
        QVERIFY(d.messages->warnings.isEmpty());
        if (!chooseFile) {
            QVERIFY(Snapshot(f) == before);
            QVERIFY(!QFile::exists(file));
            return;
        }
        // The same page as a printer gets, with the name on it.
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：花子"));
        // Saving counts as a full print: the strokes become the background picture just as they do
        // for a page sent to a printer.
        QVERIFY(f.gamen->raster().background() &&
                *f.gamen->raster().background() == f.gamen->raster().image());
        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, 1);
        QVERIFY(info.width > info.height);
        QVERIFY(pdfText(file).contains(QStringLiteral("名前：花子")));
        // The next document goes to the printer again, not to the file.
        QVERIFY(!printer->documentOpen());
    }

    // Fails at the beginning, at the end, and in writing the file. The window must come out the
    // same in each case, although in the second the page had already been made with the name on
    // the label.
    void failingPrinter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cannot begin") << QStringLiteral("print");
        QTest::newRow("cannot finish") << QStringLiteral("end");
        QTest::newRow("PDF file cannot be written") << QStringLiteral("file");
    }
    void failingPrinter()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子"), QStringLiteral("太郎")});
        FakePrinter* fake = nullptr;
        PdfPrinter* real = nullptr;
        if (how == QLatin1String("file")) {
            real = new PdfPrinter;
            f.printer.reset(real);
            d.messages->answer = true;
            // The folder does not exist, so the file cannot be created, and its path has to turn
            // up in the warning.
            d.save->answer = dir.filePath(QStringLiteral("no such folder/page.pdf"));
        } else {
            fake = fakePrinter(f);
            fake->failPrint = how == QLatin1String("print");
            fake->failEnd = how == QLatin1String("end");
        }
        strokes(f, Qt::red, 100);
        const Snapshot before(f);
        const WindowState st = f.st;

        f.Command6->click();

        QVERIFY(printDone(f));
        QCOMPARE(d.messages->warnings.size(), 1);
        QCOMPARE(d.messages->titles.last(), QStringLiteral("印刷"));
        const QString text = d.messages->warnings[0];
        QVERIFY2(text.contains(QStringLiteral("できませんでした")), qPrintable(text));
        // The warning must pass on the particular reason: the path for a file, the printer's own
        // last error for the fake.
        QVERIFY2(text.contains(real ? QStringLiteral("no such folder")
                                    : QStringLiteral("紙がありません")),
                 qPrintable(text));
        // No page, so nothing a print leaves behind: the label and the background picture,
        // the strokes, the figure and the modes are as they were.
        QVERIFY(Snapshot(f) == before);
        QVERIFY(sameState(st, f.st));

        // The printer is usable again afterwards.
        if (fake) {
            // The second answer of the script is used from here on. Success shows that the failure
            // left no document open and no print marked as running.
            fake->failPrint = fake->failEnd = false;
            fake->calls.clear();
            f.Command6->click();
            QVERIFY(printDone(f));
            QCOMPARE(fake->calls.last(), QStringLiteral("endDoc"));
        } else {
            QVERIFY(!real->documentOpen());
            d.save->answer = dir.filePath(QStringLiteral("page.pdf"));
            f.Command6->click();
            QVERIFY(printDone(f));
            QCOMPARE(pdfInfo(d.save->answer).pages, 1);
        }
        // Still the one warning from the failed attempt, so the second print went through without
        // any.
        QCOMPARE(d.messages->warnings.size(), 1);
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：太郎"));
    }

    void failedSaveLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("existing");  // a file of that name is there before
        QTest::newRow("full file system, new file") << QStringLiteral("tmpfs") << false;
        QTest::newRow("full file system, file there") << QStringLiteral("tmpfs") << true;
        QTest::newRow("full device") << QStringLiteral("/dev/full") << false;
    }
    void failedSaveLeavesNoTrace()
    {
        QFETCH(QString, where);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        QString target;
        bool mounted = false;
        // Runs on every way out, early returns of failed checks included. It is declared after the
        // folder and so runs before the folder is removed, which could not be done while something
        // is mounted on it.
        const auto unmount = qScopeGuard([&] {
            if (mounted) QProcess::execute(QStringLiteral("umount"), {dir.path()});
        });
        if (where == QLatin1String("tmpfs")) {
            // A file system too small for the page (a page is some hundred kilobytes).
            QProcess mount;
            // Mounting needs rights that an ordinary user lacks, so a refusal skips the row
            // instead of failing it.
            mount.start(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=16k"), QStringLiteral("tmpfs"), dir.path()});
            if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
                QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs (needs root): %1")
                                     .arg(QString::fromLocal8Bit(mount.readAllStandardError()))));
            mounted = true;
            target = dir.filePath(QStringLiteral("page.pdf"));
        } else {
            // Writing to this device fails with "no space left", which gives the same error
            // without a mount.
            if (!QFileInfo::exists(where)) QSKIP("no /dev/full here");
            target = where;
        }
        const QByteArray old = "an earlier page";
        // Content that fits the small file system and can be recognised afterwards, to show that a
        // failed save has not touched the earlier file.
        if (existing) {
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QCOMPARE(earlier.write(old), old.size());
        }

        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子")});
        f.printer.reset(new PdfPrinter);  // no printer: the page is saved
        d.messages->answer = true;
        d.save->answer = target;
        strokes(f, Qt::red, 100);
        const Snapshot before(f);
        f.Command6->click();
        QVERIFY(printDone(f));

        QCOMPARE(d.messages->warnings.size(), 1);
        QVERIFY2(d.messages->warnings[0].contains(QStringLiteral("ディスクに空きがありません")),
                 qPrintable(d.messages->warnings[0]));
        QVERIFY2(d.messages->warnings[0].contains(QStringLiteral("保存できませんでした")),
                 qPrintable(d.messages->warnings[0]));
        QVERIFY(Snapshot(f) == before);  // no page, no name on the label
        if (mounted) {
            // Only what was there before: no half-written page, no file left beside it.
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(left, existing ? QStringList{QStringLiteral("page.pdf")} : QStringList());
            if (existing) {
                QFile kept(target);
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), old);
            }
        } else {
            // Had a finished file been moved over the path, an ordinary file would now stand in
            // place of the device.
            QVERIFY(!QFileInfo(target).isFile());  // the device is still a device
        }
    }

    // --- saves off the window's thread -------------------------------------------------------

    void slowSaveLeavesTheWindowGoing()
    {
        QTemporaryDir dir;
        Form1 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The second name is there for the second click below; if that click did open the dialog,
        // it would be answered and the count of prompts would give it away.
        Dialogs d = script(f, {QStringLiteral("花子"), QStringLiteral("太郎")});
        f.printer.reset(new PdfPrinter);  // no printer: the page is saved
        d.messages->answer = true;
        d.save->answer = dir.filePath(QStringLiteral("page.pdf"));
        // Atomic, because the hook sets it on the thread that saves while the test reads it on the
        // window's thread.
        std::atomic<bool> syncing{false};
        // Stops the save just before its data is forced to disk, for longer than the wait for a
        // repaint below. Without the delay the save could be over before the window was tried.
        rt::setBeforeFileSync([&] {
            syncing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        });
        // The hook is global and refers to a local variable, so it has to go on every way out or a
        // later save would use a variable that no longer exists.
        const auto noHook = qScopeGuard([] { rt::setBeforeFileSync({}); });
        struct Paints : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::Paint;
                // Counts and lets the event go on; returning true would swallow the paint events
                // being watched for.
                return false;
            }
        } paints;
        f.gamen->installEventFilter(&paints);

        f.Command6->click();
        QVERIFY(QTest::qWaitFor([&] { return syncing.load(); }, 5000));
        // The disk is slow: the window takes clicks and repaints meanwhile.
        const int before = paints.n;
        f.Command4->click();  // the grid
        QVERIFY(f.st.gridOn);
        QVERIFY2(QTest::qWaitFor([&] { return paints.n > before; }, 1000),
                 "the canvas did not repaint during the save");
        // Makes sure the repaint happened during the save and not after it, without which the
        // checks above would prove nothing.
        QVERIFY(printing::inFlight(f.printSession));
        f.Command6->click();  // 印刷 waits for the outcome
        QCOMPARE(d.input->prompts.size(), 1);
        QVERIFY(printDone(f));
        QCOMPARE(pdfInfo(d.save->answer).pages, 1);
        QCOMPARE(f.Label5->caption(), QStringLiteral("名前：花子"));
        QVERIFY(d.messages->warnings.isEmpty());
    }

    // The limit is 255 bytes, not characters: 251 + 4 is just allowed, so is 83 x 3 + 6, and 252 +
    // 4 is one too many.
    void savedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("255 bytes")
            << QString(251, QLatin1Char('a')) + QStringLiteral(".pdf") << true;
        QTest::newRow("255 bytes, Japanese")
            << QString(83, QChar(u'名')) + QStringLiteral("ab.pdf") << true;
        QTest::newRow("256 bytes")
            << QString(252, QLatin1Char('a')) + QStringLiteral(".pdf") << false;
    }
    void savedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        Form1 f;
        Dialogs d = script(f, {QStringLiteral("花子")});
        f.printer.reset(new PdfPrinter);
        d.messages->answer = true;
        d.save->answer = dir.filePath(name);
        f.Command6->click();
        QVERIFY(printDone(f));
        if (saved) {
            QVERIFY2(d.messages->warnings.isEmpty(), qPrintable(d.messages->warnings.join(u' ')));
            QCOMPARE(pdfInfo(d.save->answer).pages, 1);
        } else {
            QCOMPARE(d.messages->warnings.size(), 1);
            QVERIFY2(d.messages->warnings[0].contains(QStringLiteral("ファイル名が長すぎます")),
                     qPrintable(d.messages->warnings[0]));
        }
        // Exactly the saved file or nothing, hidden files included, so neither outcome leaves a
        // working file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 saved ? QStringList{name} : QStringList());
    }

    void saveOverAFileKeepsItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0604") << 0604;
        // A file without write permission is replaced all the same and is read-only again
        // afterwards.
        QTest::newRow("0444, read-only") << 0444;
    }
    void saveOverAFileKeepsItsMode()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.pdf"));
        {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier page");
        }
        // Set explicitly, because the mode of a newly created file depends on the umask of whoever
        // runs the test.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        QString error;
        QVERIFY2(rt::writeFileChecked(file, "%PDF-1.4 new", error), qPrintable(error));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
        // The mask drops the bits for the kind of file and keeps the permissions along with the
        // setuid, setgid and sticky bits.
        QCOMPARE(int(st.st_mode & 07777), mode);
        QFile now(file);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), QByteArray("%PDF-1.4 new"));
    }

    // The program ended by a signal in the middle of a save: nothing is left beside the target,
    // and the earlier file stays as it was. The save runs in a copy of this test program.
    void signalDuringASave_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalDuringASave()
    {
        QFETCH(int, sig);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.pdf"));
        {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier page");
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes main of the child run slowSave on this file instead of the tests.
        env.insert(QStringLiteral("TRELVANE_TEST_SLOW_SAVE"), file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // The names of the working files that a save keeps in the target's folder until it is
        // finished.
        const auto beside = [&] {
            return QDir(dir.path())
                .entryList({QStringLiteral(".trelvane-*")}, QDir::Files | QDir::Hidden);
        };
        // The file beside the target is written and waits for the disk.
        QByteArray said;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Collected across calls, since the word may arrive in pieces.
                         said += child.readAllStandardOutput();
                         return said.contains("syncing");
                     },
                     10000),
                 "the save did not start");
        // The working file has to be there now; otherwise its absence after the signal would prove
        // nothing.
        QVERIFY(!beside().isEmpty());
        QVERIFY(::kill(pid_t(child.processId()), sig) == 0);
        QVERIFY(child.waitForFinished(10000));
        // QProcess reports a process ended by a signal as crashed. One that caught the signal,
        // tidied up and left through exit would count as a normal end and fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);  // ended by the signal
        QCOMPARE(beside(), QStringList());
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier page"));
    }

    // Follows the record of strokes through a print, an initial screen and its upper bound. The
    // record is what lets a page show strokes as shapes; once it is gone the page falls back to
    // pixels.
    void strokeRecordStaysBounded()
    {
        QTemporaryDir dir;
        Form1 f;
        script(f, {QStringLiteral("一郎"), QStringLiteral("二郎")});
        auto* printer = pdfPrinter(f, dir.filePath(QStringLiteral("page.pdf")));
        rt::Canvas& c = *f.gamen;
        c.raster().setDrawWidth(3);
        // Ten segments, so ten entries in the record, which printing leaves as it is.
        for (int i = 0; i < 10; ++i) c.raster().paintSegment(100 + i, 100, 101 + i, 100, Qt::red);
        f.Command6->click();
        QVERIFY(printDone(f));
        QCOMPARE(c.raster().strokeCount(), size_t(10));
        // After the initial screen only what the background picture needs is kept.
        for (int i = 0; i < 50; ++i) c.raster().paintSegment(100, 200 + i, 100, 201 + i, Qt::blue);
        QCOMPARE(c.raster().strokeCount(), size_t(60));
        ShowInitialScreen(f);
        // The ten of the print remain and the fifty drawn since are dropped, so going back to the
        // initial screen again and again does not make the record grow.
        QCOMPARE(c.raster().strokeCount(), size_t(10));
        QVERIFY(c.raster().strokes().has_value());

        // Past its bound the record is dropped, and the page shows the raster's pixels instead.
        for (size_t i = 0; i <= rt::Raster::kMaxStrokes; ++i)
            c.raster().paintSegment(200 + double(i % 300), 300, 201 + double(i % 300), 300,
                                    Qt::red);
        // No value means that the record was given up, which is different from a record with no
        // strokes in it.
        QVERIFY(!c.raster().strokes().has_value());
        QCOMPARE(c.raster().strokeCount(), size_t(0));
        f.Command6->click();
        QVERIFY(printDone(f));
        const QImage page = pdfPage(printer->file, 60, dir.filePath(QStringLiteral("page")));
        const QRect win = windowOnPage(page);
        const double s = win.width() / double(Form1::kInsideWidth);
        const QPoint origin = c.pos() + QPoint(rt::Canvas::kFrame, rt::Canvas::kFrame);
        // A point inside the band of strokes: they have to be on the page although no record of
        // them is left.
        QVERIFY(isRed(page.pixel(int(win.left() + (origin.x() + 350) * s),
                                 int(win.top() + (origin.y() + 300) * s))));
        // A new initial screen starts from the picture of that print, whose record is gone too.
        ShowInitialScreen(f);
        QVERIFY(!c.raster().strokes().has_value());
        QCOMPARE(c.raster().strokeCount(), size_t(0));
    }

    // --- the real message box and save dialog ---------------------------------------------

    void realMessageBox_data()
    {
        // Escape has to count as the second button, so that closing the box is not taken for
        // consent.
        QTest::addColumn<int>("press");  // 0 first button, 1 second, 2 Escape
        QTest::addColumn<bool>("answer");
        QTest::newRow("first button") << 0 << true;
        QTest::newRow("second button") << 1 << false;
        QTest::newRow("escape") << 2 << false;
    }
    void realMessageBox()
    {
        QFETCH(int, press);
        QFETCH(bool, answer);
        // The tags are there to show that the text is displayed as typed and not read as markup.
        const QString text = QStringLiteral("<b>使用できるプリンターがありません。</b>");
        QString shown, title;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
        whenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                if (w) w->close();
                return;
            }
            shown = box->text();
            title = box->windowTitle();
            format = box->textFormat();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            if (press == 2) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() ==
                        (press == 0 ? QStringLiteral("はい") : QStringLiteral("いいえ")))
                        b->click();
            }
            // Without this a box that had no matching button would stay open and `ask` would not
            // return.
            if (box->isVisible()) box->close();
        });
        rt::QtMessageBox real;
        const bool got = real.ask(nullptr, QStringLiteral("印刷"), text, QStringLiteral("はい"),
                                  QStringLiteral("いいえ"));
        QCOMPARE(title, QStringLiteral("印刷"));
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(got, answer);
    }

    void realChoiceDialog_data()
    {
        QTest::addColumn<int>("row");  // the item the user moves to; -1 leaves the first
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("answer");
        // Nothing is selected by the test, so the answer 0 shows that the dialog starts with its
        // first item chosen.
        QTest::newRow("OK on the first") << -1 << true << 0;
        QTest::newRow("the last one") << 2 << true << 2;
        // An item is selected and then the dialog is rejected: the answer must be -1 and not the
        // selected row.
        QTest::newRow("cancelled") << 1 << false << -1;
    }
    void realChoiceDialog()
    {
        QFETCH(int, row);
        QFETCH(bool, accept);
        QFETCH(int, answer);
        const QStringList items{QStringLiteral("職員室（staff）"), QStringLiteral("<b>教室</b>"),
                                QStringLiteral("PDF として保存")};
        QString title;
        QStringList shown;
        whenModalOpens([&](QWidget* w) {
            // Null both when no dialog is open and when the open one holds no list; the two are
            // told apart below so that a stray dialog still gets closed.
            auto* list = w ? w->findChild<QListWidget*>() : nullptr;
            if (!list) {
                if (w) w->close();
                return;
            }
            title = w->windowTitle();
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            if (row >= 0) list->setCurrentRow(row);
            auto* dialog = qobject_cast<QDialog*>(w);
            accept ? dialog->accept() : dialog->reject();
        });
        rt::QtMessageBox real;
        const int got =
            real.choose(nullptr, QStringLiteral("印刷"), QStringLiteral("選んでください。"), items);
        QCOMPARE(title, QStringLiteral("印刷"));
        QCOMPARE(shown, items);  // as typed, markup included
        QCOMPARE(got, answer);
    }

    void saveDialogNeverOpensSpecialFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("kernel log") << QStringLiteral("/proc/kmsg");
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("named pipe named like a PDF file") << QStringLiteral("fifo.pdf");
    }
    void saveDialogNeverOpensSpecialFiles()
    {
        // Reading any of these blocks until something writes to it.
        QFETCH(QString, file);
        QTemporaryDir dir;
        if (!file.startsWith(QLatin1Char('/'))) {
            file = dir.filePath(file);
            // Opening a pipe for reading waits until something opens it for writing, and nothing
            // here does.
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        } else if (!QFileInfo::exists(file)) {
            QSKIP("no /proc/kmsg here");
        }
        // Asked on a thread of its own, so a read that blocks fails the test instead of
        // hanging it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto type = std::make_shared<QString>();
        std::thread([done, type, file] {
            rt::NameOnlyIconProvider icons;
            const QFileInfo info(file);
            *type = icons.type(info);
            icons.icon(info);
            *done = true;
        }).detach();
        // Waits for the flag, which the thread sets after the type is written, so the text can be
        // read here once the flag is seen.
        QVERIFY2(QTest::qWaitFor([&] { return done->load(); }, 3000),
                 qPrintable(file + QStringLiteral(": the icon provider did not return")));
        QVERIFY(!type->isEmpty());

        // The real dialog, with /proc/ typed into its file name, goes on answering.
        bool answered = false, listed = false;
        whenModalOpens([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) {
                if (w) w->close();
                return;
            }
            // The dialog lists the folder, the special file among its entries.
            const QString folder = QFileInfo(file).absolutePath();
            // The dialog's own model of the folder. Its signal tells when the listing is finished,
            // entries of every kind included.
            auto* model = dialog->findChild<QFileSystemModel*>();
            bool loaded = false;
            if (model)
                connect(model, &QFileSystemModel::directoryLoaded, dialog,
                        [&](const QString& path) { loaded = loaded || path == folder; });
            // Comes after the connection above, so that the signal cannot be missed.
            dialog->setDirectory(folder);
            if (auto* name = dialog->findChild<QLineEdit*>())
                QTest::keyClicks(name, folder + QLatin1Char('/'));
            // Runs the event loop inside the dialog's own, so the listing goes on while this
            // waits.
            listed = model && QTest::qWaitFor([&] { return loaded; }, 10000);
            int ticks = 0;
            // A timer that is due at once fires when the event loop next comes round. If it does,
            // the dialog is not stuck in a read.
            QTimer::singleShot(0, dialog, [&] { ++ticks; });
            answered = QTest::qWaitFor([&] { return ticks > 0; }, 2000);
            dialog->reject();
        });
        rt::QtSaveDialog real;
        // The dialog is rejected by the posted check, so an empty path is the right answer.
        QCOMPARE(real.askPdfFile(nullptr, QStringLiteral("PDF として保存")), QString());
        QVERIFY2(listed, "the dialog never listed the folder");
        QVERIFY(answered);
    }

    void realSaveDialog()
    {
        QTemporaryDir dir;
        QString title;
        whenModalOpens([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) {
                if (w) w->close();
                return;
            }
            title = dialog->windowTitle();
            dialog->setDirectory(dir.path());
            // A name without a suffix, so that the result shows whether ".pdf" is added.
            dialog->selectFile(dir.filePath(QStringLiteral("印刷")));
            // Called by name through the meta-object, as accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        rt::QtSaveDialog real;
        const QString got = real.askPdfFile(nullptr, QStringLiteral("PDF として保存"));
        QCOMPARE(title, QStringLiteral("PDF として保存"));
        QCOMPARE(got, dir.filePath(QStringLiteral("印刷.pdf")));  // the suffix added
    }
};

// A save that waits for a very slow disk, ended from outside by the test.
int slowSave(const QString& file)
{
    // Reports that the file is written and then holds the save there. The flush is needed because
    // output to a pipe is buffered, and the test would otherwise not see the word in time.
    rt::setBeforeFileSync([] {
        std::printf("syncing\n");
        std::fflush(stdout);
        // Longer than the test waits for the child, so it is the signal that ends the program and
        // not the end of the save.
        std::this_thread::sleep_for(std::chrono::seconds(60));
    });
    QString error;
    return rt::writeFileChecked(file, QByteArray(100000, 'x'), error) ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Checked before the application object is made: the child just saves a file and needs neither
    // a display nor the tests.
    if (const QString file = qEnvironmentVariable("TRELVANE_TEST_SLOW_SAVE"); !file.isEmpty())
        return slowSave(file);
    QApplication app(argc, argv);
    // Fonts given in points are then turned into pixels at 96 dpi whatever the screen reports,
    // which keeps the measured text sizes the same from one machine to the next.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_print.moc"
