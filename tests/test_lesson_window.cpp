// SPDX-License-Identifier: GPL-3.0-or-later
// Lesson files from the window: the keys and their dialogs, a drop, the command line, and the
// lesson kept for the next start, however the last run ended.
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <sys/stat.h>

#include "app/lesson.h"
#include "app/lesson_store.h"
#include "app/lesson_texts.h"
#include "printutil.h"
#include "tools_testutil.h"
#include "undo_testutil.h"
#include "window_test.h"

namespace T = lesson_texts;

namespace {

// Answers the lesson dialogs from a script and remembers how they were asked.
struct LessonDialogs final : rt::SaveDialog {
    QString saveAnswer, openAnswer;
    QStringList asked;  // "save TITLE SUGGESTED" or "open TITLE", in order
    QList<QList<rt::FileKind>> kinds;
    QString askPdfFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString askSaveFile(QWidget*, const QString& title, const QList<rt::FileKind>& k,
                        const QString& suggested) override
    {
        asked << QStringLiteral("save %1 %2").arg(title, suggested);
        kinds << k;
        return saveAnswer;
    }
    QString askOpenFile(QWidget*, const QString& title, const rt::FileKind& k) override
    {
        asked << QStringLiteral("open %1").arg(title);
        kinds << QList<rt::FileKind>{k};
        return openAnswer;
    }
};

struct Fakes {
    LessonDialogs* dialogs;
    printutil::ScriptedMessages* messages;
};

Fakes fake(Form1& w)
{
    auto d = std::make_unique<LessonDialogs>();
    auto m = std::make_unique<printutil::ScriptedMessages>();
    Fakes out{d.get(), m.get()};
    w.saveDialog = std::move(d);
    w.messageBox = std::move(m);
    return out;
}

void key(Form1& w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
{
    QTest::keyClick(&w, k, mods);
}

// Waits until the file is there and holds a sound lesson, as a save's worker leaves it.
bool savedLesson(const QString& path, Lesson& out)
{
    return QTest::qWaitFor([&] {
        const lesson::ReadResult r = lesson::readFile(path);
        if (r.lesson) out = *r.lesson;
        return r.lesson.has_value();
    }, 10000);
}

}  // namespace

class TestLessonWindow : public testutil::WindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }

    void draw(Form1& w, const QString& script)
    {
        toolstest::Driver d(w);
        QCOMPARE(d.run(script), QString());
        if (w.st.memoOn) w.Command3->click();
        if (w.st.lineModeOn) w.Command5->click();
    }
    std::unique_ptr<Form1> freshWindow()
    {
        auto g = std::make_unique<Form1>();
        g->show();
        if (!QTest::qWaitForWindowExposed(g.get())) return nullptr;
        return g;
    }

private Q_SLOTS:
    void init()
    {
        WindowTest::init();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        WindowTest::cleanup();
        dir.reset();
    }

    // Ctrl+S asks the first time and suggests the day's name; Ctrl+O in a fresh window gives
    // the same window, pixel for pixel, in figure mode; Ctrl+Z there goes back to what it showed.
    void saveThenOpen_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("measure");
        QTest::newRow("strokes and a drag") << QStringLiteral("M D P3 D") << false;
        QTest::newRow("lines, grid, measurements") << QStringLiteral("L D C2 D G") << true;
    }
    void saveThenOpen()
    {
        QFETCH(QString, script);
        QFETCH(bool, measure);
        testutil::drag(*f, 400, 125, 440, 125);
        draw(*f, script);
        f->setMeasureShown(measure);
        const Fakes a = fake(*f);
        const QString file = path("授業.trelvane");
        a.dialogs->saveAnswer = file;
        key(*f, Qt::Key_S);
        QCOMPARE(a.dialogs->asked,
                 QStringList{QStringLiteral("save %1 %2").arg(
                     T::kSaveTitle, T::kSuggestedName.arg(QDate::currentDate().toString(Qt::ISODate)))});
        QCOMPARE(a.dialogs->kinds.first().first().suffix, QStringLiteral("trelvane"));
        Lesson saved;
        QVERIFY(savedLesson(file, saved));
        const Lesson now = captureLesson(*f);
        QCOMPARE(saved.measurementsShown, measure);
        QCOMPARE(saved.gridOn, now.gridOn);
        QVERIFY(saved.lines == now.lines);
        QVERIFY(saved.figure == now.figure);
        QVERIFY(saved == now);
        QCOMPARE(a.messages->warnings, QStringList());

        auto g = freshWindow();
        QVERIFY(g);
        const Fakes b = fake(*g);
        draw(*g, QStringLiteral("M P5 D"));  // its own lesson, memo left on below
        g->Command3->click();
        const undotest::Look own = undotest::look(*g);
        b.dialogs->openAnswer = file;
        key(*g, Qt::Key_O);
        QCOMPARE(b.dialogs->asked, QStringList{QStringLiteral("open %1").arg(T::kOpenTitle)});
        QCOMPARE(b.messages->warnings, QStringList());
        QCOMPARE(int(g->st.memoOn), 0);
        QCOMPARE(g->st.measureShown, measure);
        QVERIFY(captureLesson(*g) == saved);
        QCOMPARE(testutil::grabCanvas(*g), testutil::grabCanvas(*f));
        QCOMPARE(g->lessonFile, file);

        key(*g, Qt::Key_Z);
        // The measurement display is a view of the figure, never a step: it stays as it is.
        QCOMPARE(g->st.measureShown, measure);
        g->setMeasureShown(false);
        COMPARE_LOOK(undotest::look(*g), own);
    }

    // Opening replaces the name and the picture a print left: its undo gives back the window's
    // own, its redo the lesson's, and a step after that leaves them as they are.
    void openGivesBackNameAndPicture()
    {
        draw(*f, QStringLiteral("M D"));
        f->Label5->setCaption(QStringLiteral("名前：山田"));
        f->gamen->raster().toBackground();
        const QString file = path("printed.trelvane");
        const Fakes a = fake(*f);
        a.dialogs->saveAnswer = file;
        key(*f, Qt::Key_S);
        Lesson saved;
        QVERIFY(savedLesson(file, saved));
        const QImage lessonShown = testutil::grabCanvas(*f);

        auto g = freshWindow();
        QVERIFY(g);
        const Fakes b = fake(*g);
        draw(*g, QStringLiteral("M P5 D"));
        g->Label5->setCaption(QStringLiteral("名前：佐藤"));
        g->gamen->raster().toBackground();
        const QImage own = testutil::grabCanvas(*g);
        b.dialogs->openAnswer = file;
        key(*g, Qt::Key_O);
        QCOMPARE(g->Label5->caption(), QStringLiteral("名前：山田"));
        QCOMPARE(testutil::grabCanvas(*g), lessonShown);
        key(*g, Qt::Key_Z);
        QCOMPARE(g->Label5->caption(), QStringLiteral("名前：佐藤"));
        QCOMPARE(testutil::grabCanvas(*g), own);
        key(*g, Qt::Key_Y);
        QCOMPARE(g->Label5->caption(), QStringLiteral("名前：山田"));
        QCOMPARE(testutil::grabCanvas(*g), lessonShown);
        QVERIFY(captureLesson(*g) == saved);
        key(*g, Qt::Key_Z);
        // A step of its own keeps the name and clears to the window's own printed picture.
        g->Command1->click();
        QCOMPARE(g->Label5->caption(), QStringLiteral("名前：佐藤"));
        QCOMPARE(testutil::grabCanvas(*g), own);
        QCOMPARE(b.messages->warnings, QStringList());
    }

    // Later saves go to the same file without asking; Ctrl+Shift+S asks again and the saves
    // after it go to the new file.
    void saveAs()
    {
        const Fakes a = fake(*f);
        const QString first = path("first.trelvane"), second = path("second.trelvane");
        a.dialogs->saveAnswer = first;
        key(*f, Qt::Key_S);
        Lesson l;
        QVERIFY(savedLesson(first, l));
        draw(*f, QStringLiteral("M D"));
        key(*f, Qt::Key_S);
        QCOMPARE(a.dialogs->asked.size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return savedLesson(first, l) && l == captureLesson(*f); }, 10000));

        a.dialogs->saveAnswer = second;
        key(*f, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(a.dialogs->asked.size(), 2);
        QVERIFY(a.dialogs->asked.last().endsWith(QStringLiteral("first.trelvane")));
        QVERIFY(savedLesson(second, l));
        draw(*f, QStringLiteral("G"));
        key(*f, Qt::Key_S);
        QCOMPARE(a.dialogs->asked.size(), 2);
        QVERIFY(QTest::qWaitFor([&] { return savedLesson(second, l) && l.gridOn; }, 10000));
        QVERIFY(savedLesson(first, l));
        QVERIFY(!l.gridOn);
        // A cancelled dialog saves nothing.
        a.dialogs->saveAnswer.clear();
        key(*f, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(a.dialogs->asked.size(), 3);
        QCOMPARE(f->lessonFile, second);
        QCOMPARE(a.messages->warnings, QStringList());
    }

    // A save that cannot be written: one warning naming the file, and the next Ctrl+S asks
    // again since no file holds the lesson.
    void saveFailureIsTold()
    {
        const Fakes a = fake(*f);
        a.dialogs->saveAnswer = path("no-such-folder/授業.trelvane");
        key(*f, Qt::Key_S);
        QVERIFY(QTest::qWaitFor([&] { return !a.messages->warnings.isEmpty(); }, 10000));
        QCOMPARE(a.messages->warnings.size(), 1);
        QVERIFY(a.messages->warnings.first().startsWith(T::kCannotSave.arg(QStringLiteral("授業.trelvane"), QString())));
        QCOMPARE(a.messages->titles, QStringList{T::kTitle});
        QCOMPARE(f->lessonFile, QString());
        key(*f, Qt::Key_S);
        QCOMPARE(a.dialogs->asked.size(), 2);
    }

    // A bad file, by the dialog, a drop or the command line's path: one message naming the
    // file and why, the window exactly as it was and nothing to undo added.
    void badFileKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("byDrop");
        QTest::newRow("not a lesson, by the dialog") << "text" << T::kNotALesson << false;
        QTest::newRow("not a lesson, dropped") << "text" << T::kNotALesson << true;
        QTest::newRow("truncated, dropped") << "half" << T::kTruncated << true;
        QTest::newRow("folder, by the dialog") << "folder" << T::kFolder << false;
        QTest::newRow("vanished, by the dialog") << "missing" << T::kMissing << false;
    }
    void badFileKeepsTheWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, byDrop);
        draw(*f, QStringLiteral("M D"));
        testutil::drag(*f, 400, 125, 440, 125);
        QString target = path("bad.trelvane");
        if (kind == u"text" || kind == u"half") {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            const QByteArray good = lesson::encode(captureLesson(*f));
            out.write(kind == u"text" ? QByteArray("授業の準備\n") : good.left(good.size() / 2));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(target));
        }
        const Fakes a = fake(*f);
        const undotest::Look before = undotest::look(*f);
        const bool couldUndo = f->undoAction->isEnabled();
        if (byDrop) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(target)});
            QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.get(), &drop);
            QVERIFY(QTest::qWaitFor([&] { return !a.messages->warnings.isEmpty(); }, 5000));
        } else {
            a.dialogs->openAnswer = target;
            key(*f, Qt::Key_O);
        }
        QCOMPARE(a.messages->warnings, QStringList{T::kCannotOpen.arg(QStringLiteral("bad.trelvane"), reason)});
        COMPARE_LOOK(undotest::look(*f), before);
        QCOMPARE(f->undoAction->isEnabled(), couldUndo);
        QCOMPARE(f->lessonFile, QString());
    }

    // A drop of one local lesson opens it; a drop of anything else is not taken.
    void drop_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one local file") << QList<QUrl>{QUrl()} << true;
        QTest::newRow("two files") << QList<QUrl>{QUrl(), QUrl()} << false;
        QTest::newRow("a web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.trelvane"))} << false;
    }
    void drop()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, taken);
        auto g = freshWindow();
        QVERIFY(g);
        draw(*g, QStringLiteral("M D G"));
        const QString file = path("dropped.trelvane");
        QCOMPARE(lesson::saveNow(file, lesson::capture(*g)), QString());
        const Lesson saved = captureLesson(*g);
        for (QUrl& u : urls)
            if (u.isEmpty()) u = QUrl::fromLocalFile(file);
        const Fakes a = fake(*f);
        const Lesson own = captureLesson(*f);
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.get(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.get(), &drop);
        QTest::qWait(50);
        QVERIFY(captureLesson(*f) == (taken ? saved : own));
        QCOMPARE(a.messages->warnings, QStringList());
    }

    // The real dialog: the kind chosen gives a name typed without a suffix its suffix; the
    // open dialog lists the lesson filter alone.
    void realDialogs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first kind") << 0 << QStringLiteral("図.svg");
        QTest::newRow("third kind chosen") << 2 << QStringLiteral("図.png");
    }
    void realDialogs()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const QList<rt::FileKind> kinds = {{QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")},
                                           {QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")},
                                           {QStringLiteral("PNG (*.png)"), QStringLiteral("png")}};
        QStringList filters;
        QMetaObject::invokeMethod(qApp, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            filters = d->nameFilters();
            d->setDirectory(dir->path());
            d->selectNameFilter(kinds[kind].filter);
            // What a user's choice in the list tells the dialog.
            Q_EMIT d->filterSelected(kinds[kind].filter);
            d->selectFile(path("図"));
            QMetaObject::invokeMethod(d, "accept");
        }, Qt::QueuedConnection);
        rt::QtSaveDialog real;
        QCOMPARE(real.askSaveFile(nullptr, T::kExportTitle, kinds), path(expected.toUtf8().constData()));
        QCOMPARE(filters, (QStringList{"SVG (*.svg)", "PDF (*.pdf)", "PNG (*.png)"}));

        QMetaObject::invokeMethod(qApp, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            filters = d->nameFilters();
            QMetaObject::invokeMethod(d, "reject");
        }, Qt::QueuedConnection);
        QCOMPARE(real.askOpenFile(nullptr, T::kOpenTitle, {T::kFilter, QStringLiteral("trelvane")}), QString());
        QCOMPARE(filters, QStringList{T::kFilter});
    }

    // Ctrl+E offers SVG, PDF and PNG and writes the kind chosen.
    void exportByKey()
    {
        const Fakes a = fake(*f);
        const QString file = path("図.pdf");
        a.dialogs->saveAnswer = file;
        key(*f, Qt::Key_E);
        QCOMPARE(a.dialogs->asked.size(), 1);
        QVERIFY(a.dialogs->asked.first().startsWith(QStringLiteral("save ") + T::kExportTitle));
        QStringList suffixes;
        for (const rt::FileKind& k : a.dialogs->kinds.first()) suffixes << k.suffix;
        QCOMPARE(suffixes, (QStringList{"svg", "pdf", "png"}));
        QVERIFY(QTest::qWaitFor([&] {
            QFile out(file);
            return out.open(QIODevice::ReadOnly) && out.read(5) == "%PDF-";
        }, 10000));
        QCOMPARE(a.messages->warnings, QStringList());
    }

    // The kept lesson: written after each step, undo and open; at the next start the window
    // shows its initial screen and Ctrl+Z brings the kept lesson back. A bad state file is put
    // aside without a word.
    void keptLessonComesBack()
    {
        const QString state = path("state/trelvane/last.trelvane");
        f->keepLesson(state);
        QVERIFY(!f->undoAction->isEnabled());
        draw(*f, QStringLiteral("M D P2 D"));
        // A print's name and picture come back with the rest.
        f->Label5->setCaption(QStringLiteral("名前：山田"));
        f->gamen->raster().toBackground();
        draw(*f, QStringLiteral("L D"));
        testutil::drag(*f, 400, 125, 440, 125);
        Lesson kept;
        QVERIFY(QTest::qWaitFor([&] { return savedLesson(state, kept) && kept == captureLesson(*f); }, 10000));
        const QImage shown = testutil::grabCanvas(*f);
        f.reset();

        auto g = freshWindow();
        QVERIFY(g);
        const Fakes a = fake(*g);
        const undotest::Look initial = undotest::look(*g);
        g->keepLesson(state);
        COMPARE_LOOK(undotest::look(*g), initial);
        QVERIFY(g->undoAction->isEnabled());
        key(*g, Qt::Key_Z);
        QVERIFY(captureLesson(*g) == kept);
        QCOMPARE(g->Label5->caption(), QStringLiteral("名前：山田"));
        QCOMPARE(testutil::grabCanvas(*g), shown);
        // The undo is a change of the lesson too: the initial screen is kept now.
        key(*g, Qt::Key_Y);
        QCOMPARE(g->Label5->caption(), QString());
        QVERIFY(!g->gamen->raster().hasBackground());
        QVERIFY(QTest::qWaitFor([&] { return savedLesson(state, kept) && kept == captureLesson(*g); }, 10000));
        QCOMPARE(a.messages->warnings, QStringList());
        g.reset();

        QFile bad(state);
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not a lesson");
        bad.close();
        auto h = freshWindow();
        QVERIFY(h);
        const Fakes b = fake(*h);
        h->keepLesson(state);
        QVERIFY(!h->undoAction->isEnabled());
        QVERIFY(!QFile::exists(state));
        QVERIFY(QFile::exists(state + QStringLiteral(".bad")));
        QCOMPARE(b.messages->warnings, QStringList());
    }

    // A pipe where the state file goes is neither read nor written: the start and the steps
    // go on as if there were none, and nothing waits on it.
    void stateFileThatIsAPipe()
    {
        const QString state = path("last.trelvane");
        QCOMPARE(::mkfifo(QFile::encodeName(state).constData(), 0600), 0);
        f->keepLesson(state);
        QVERIFY(!f->undoAction->isEnabled());
        draw(*f, QStringLiteral("M D"));
        QVERIFY(!f->lessonStore->busy());
        f->lessonStore->flush();
        QVERIFY(QFileInfo(state).isFile() == false);
        QVERIFY(!QFile::exists(state + QStringLiteral(".bad")));
    }

    // The real program: a lesson on its command line opens, is kept, and survives SIGKILL; the
    // next start brings it back with Ctrl+Z. A bad one on the command line leaves the window
    // running on its initial screen.
    void keptThroughSigkill()
    {
        draw(*f, QStringLiteral("M D P4 D G"));
        const QString file = path("lesson.trelvane");
        QCOMPARE(lesson::saveNow(file, lesson::capture(*f)), QString());
        const Lesson saved = captureLesson(*f);
        const QImage shown = testutil::grabCanvas(*f);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), path("state"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TRELVANE_BINARY), {file});
        QVERIFY(p.waitForStarted());
        const QString state = path("state/trelvane/last.trelvane");
        Lesson kept;
        QVERIFY(savedLesson(state, kept));
        QVERIFY(p.state() == QProcess::Running);
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());
        QVERIFY(kept == saved);

        // A lesson on the command line that cannot be read: the window goes on with its
        // initial screen, and the kept lesson stays as it was.
        p.start(QStringLiteral(TRELVANE_BINARY), {path("missing.trelvane")});
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(1500));
        p.kill();
        QVERIFY(p.waitForFinished());
        QVERIFY(savedLesson(state, kept));
        QVERIFY(kept == saved);

        auto g = freshWindow();
        QVERIFY(g);
        g->keepLesson(state);
        key(*g, Qt::Key_Z);
        QVERIFY(captureLesson(*g) == saved);
        QCOMPARE(testutil::grabCanvas(*g), shown);
    }
};

QTEST_MAIN(TestLessonWindow)
#include "test_lesson_window.moc"
