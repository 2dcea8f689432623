// SPDX-License-Identifier: GPL-3.0-or-later
// Lesson files in the window: saving, opening (by the dialog, a drop or the command line),
// exporting the drawing area, and the lesson kept for the next start.
#include <QAction>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "app/export_window.h"
#include "app/form1.h"
#include "app/lesson.h"
#include "app/lesson_store.h"
#include "app/lesson_texts.h"
#include "figure/measure_label.h"

namespace {

namespace T = lesson_texts;

const rt::FileKind kLessonKind{T::kFilter, QStringLiteral("trelvane")};

// The one local file a drop carries, or the empty text.
QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return QString();
    return urls.first().toLocalFile();
}

}  // namespace

void Form1::bindLessonKeys()
{
    auto action = [this](QKeySequence::StandardKey standard, const QKeySequence& own,
                         void (Form1::*fn)()) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        if (!keys.contains(own)) keys << own;
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        return a;
    };
    saveAction = action(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S), &Form1::SaveLesson);
    saveAsAction = action(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                          &Form1::SaveLessonAs);
    openAction = action(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O), &Form1::OpenLesson);
    exportAction = new QAction(this);
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction, &QAction::triggered, this, &Form1::ExportPicture);
    addAction(exportAction);
    // Undo and redo change the lesson as a step does; they are connected before these.
    for (QAction* a : {undoAction, redoAction})
        connect(a, &QAction::triggered, this, [this] {
            if (lessonStore) lessonStore->changed();
        });
}

void Form1::stepsChanged()
{
    updateActions();
    if (steps.open() || boxStep_.open()) return;
    if (lessonStore) lessonStore->changed();
    drawingAhead();
}

void Form1::drawingAhead()
{
    // With the pen in hand the next step is likely a stroke: the pixels the kept states share
    // are copied meanwhile on a worker, for the pen to draw on.
    if (st.memoOn != 0) gamen->raster().prepareToDraw();
}

void Form1::SaveLesson()
{
    if (lessonFile.isEmpty()) return SaveLessonAs();
    saveLessonTo(lessonFile);
}

void Form1::SaveLessonAs()
{
    const QString suggested =
        lessonFile.isEmpty()
            ? T::kSuggestedName.arg(QDate::currentDate().toString(Qt::ISODate))
            : QFileInfo(lessonFile).fileName();
    const QString path = saveDialog->askSaveFile(this, T::kSaveTitle, {kLessonKind}, suggested);
    if (!path.isEmpty()) saveLessonTo(path);
}

void Form1::saveLessonTo(const QString& path)
{
    // One save at a time, so that a later one never lands before an earlier one.
    if (saving_) {
        pendingSave_ = path;
        return;
    }
    saving_ = true;
    lesson::save(this, path, lesson::capture(*this), [this, path](const QString& error) {
        saving_ = false;
        if (error.isEmpty()) lessonFile = path;
        else messageBox->warn(this, T::kTitle, error);
        if (pendingSave_) {
            const QString next = *pendingSave_;
            pendingSave_.reset();
            saveLessonTo(next);
        }
    });
}

void Form1::OpenLesson()
{
    const QString path = saveDialog->askOpenFile(this, T::kOpenTitle, kLessonKind);
    if (!path.isEmpty()) openLessonFile(path);
}

bool Form1::openLessonFile(const QString& path)
{
    settle();
    const lesson::ReadResult r = lesson::readFile(path);
    if (!r.lesson) {
        messageBox->warn(this, T::kTitle, r.message);
        return false;
    }
    // One step, which also gives back the name label and the background picture that the
    // lesson replaces.
    steps.commit();
    WindowSnapshot before = current();
    before.scene = captureScene(*this);
    const LessonScene scene = *before.scene;
    applyLesson(*this, *r.lesson);
    if (stepChanged(before, current()) || !sameScene(scene, captureScene(*this)))
        history.record(std::move(before));
    stepsChanged();
    lessonFile = path;
    return true;
}

void Form1::ExportPicture()
{
    const QList<rt::FileKind> kinds = {{QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")},
                                       {QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")},
                                       {QStringLiteral("PNG (*.png)"), QStringLiteral("png")}};
    const QString suggested = lessonFile.isEmpty()
                                  ? T::kSuggestedExport
                                  : QFileInfo(lessonFile).completeBaseName() + QStringLiteral(".svg");
    const QString path = saveDialog->askSaveFile(this, T::kExportTitle, kinds, suggested);
    if (!path.isEmpty()) exporting::exportFromWindow(*this, path);
}

void Form1::dragEnterEvent(QDragEnterEvent* e)
{
    if (!droppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* e)
{
    const QString path = droppedFile(e->mimeData());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    // Opened once the drop is over: a warning must not hold the file manager's drag.
    QPointer<Form1> self(this);
    QTimer::singleShot(0, this, [self, path] {
        if (self) self->openLessonFile(path);
    });
}

void Form1::keepLesson(const QString& statePath)
{
    lessonStore = std::make_unique<LessonStore>(*this, statePath);
    std::optional<Lesson> last = LessonStore::readLast(statePath);
    if (!last) return;
    // The window stays at its initial screen; the last lesson is the step Ctrl+Z goes back to.
    const WindowSnapshot start = current();
    const bool measure = st.measureShown;
    // The window keeps its name label and background picture; the kept lesson's come back
    // with its undo, as after opening it.
    const rt::Raster::Background background = gamen->raster().backgroundState();
    const QString caption = Label5->caption();
    applyLesson(*this, *last);
    WindowSnapshot kept = current();
    kept.scene = captureScene(*this);
    gamen->raster().restoreBackground(background);
    restoreWindow(*this, start);
    Label5->setCaption(caption);
    setMeasureShown(measure);
    figure::placeMeasures(figureView());
    if (stepChanged(kept, start) || !sameScene(*kept.scene, captureScene(*this)))
        history.record(std::move(kept));
    updateActions();
}
