// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStyle>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/history.h"
#include "app/initial_screen.h"
#include "app/step_recorder.h"
#include "app/snapshot_pack.h"
#include "app/window_snapshot.h"
#include "app/window_state.h"
#include "figure/figure.h"
#include "figure/keyboard.h"
#include "print/print.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/control_array.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/page/printer.h"
#include "tools/tools.h"

class LessonStore;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QStyle;

// The program's only window: every control at its fixed place, the canvas with its items, and
// the window state. It binds the events; the subsystems' handlers get a view of the members
// they use (figureView, toolView, printView).
class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInsideWidth = 889;
    static constexpr int kInsideHeight = 687;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // --- toolbar and buttons ------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;           // 初期画面
    QPushButton* Command2 = nullptr;           // 終了
    QPushButton* Command3 = nullptr;           // メモ
    QPushButton* Command4 = nullptr;           // 方眼
    QPushButton* Command5 = nullptr;           // 直線
    QPushButton* Command6 = nullptr;           // 印刷
    std::array<QRadioButton*, 8> Option1{};    // pens
    std::array<QRadioButton*, 4> Option2{};    // line colours
    std::array<QCheckBox*, 5> Check1{};        // straight-line slots
    std::array<QLabel*, 2> Label4{};           // 太字, 細字
    std::unique_ptr<rt::OptionGroup> options;  // the twelve options, one exclusive group

    // --- canvas and its items -----------------------------------------------------------
    rt::Canvas* gamen = nullptr;
    ControlArray<rt::LineItem> Line1;      // p, q, r, ell, m (figure::Line)
    ControlArray<rt::LineItem> Line2;      // copy of ell, continuations (figure::Line2Slot)
    ControlArray<rt::LineItem> Line3;      // parallel marks, two for each of p, q, r
    ControlArray<rt::LineItem> Line4;      // straight lines
    ControlArray<rt::LineItem> Line5;      // horizontal grid lines
    ControlArray<rt::LineItem> Line6;      // vertical grid lines
    ControlArray<rt::LabelItem> Label2;    // point labels (figure::PointLabel)
    ControlArray<rt::PictureItem> Image1;  // line-name pictures (figure::Picture)
    rt::LabelItem* Label5 = nullptr;       // name label
    rt::CircleShape* Shape1 = nullptr;     // eraser circle
    ControlArray<rt::TextItem> Measure;   // the measurement display (figure::MeasureSlot)

    WindowState st;

    // The window's printing: the print under way, the jobs followed, the bounds they keep.
    // Declared before the services, it outlives them: their answers may be on the way to it.
    printing::Session printSession;

    // --- outside services, replaceable by tests -----------------------------------------
    std::unique_ptr<rt::InputDialog> inputDialog;
    std::unique_ptr<rt::Printer> printer;
    std::unique_ptr<rt::MessageBox> messageBox;
    std::unique_ptr<rt::SaveDialog> saveDialog;
    // Ends the program; by default it leaves the event loop at once.
    std::function<void()> endProgram;

    void Form_Load();
    void Command2_Click();
    // The canvas's pointer events, dispatched by mode to the figure or a tool.
    void gamen_MouseDown(int button, int shift, float x, float y);
    void gamen_MouseMove(int button, int shift, float x, float y);
    void gamen_MouseUp(int button, int shift, float x, float y);
    // A key on the focused canvas: the figure by keyboard. Returns whether the key was used.
    bool gamen_KeyDown(int key, Qt::KeyboardModifiers mods);

    // --- undo, redo and copy --------------------------------------------------------------
    // What the user did to the canvas, a step each, back to the program's start at most.
    SnapshotHistory history;  // packs its old states on a worker
    // Where every step of the canvas, the keys and the buttons begins and ends.
    StepRecorder steps{history, [this] { return current(); }, [this] { stepsChanged(); }};
    // Ctrl+Z, Ctrl+Y (and Ctrl+Shift+Z), Ctrl+C, or what the platform gives them. Undo is
    // enabled while there is something to undo, a step under way included; redo while there
    // is something to redo.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* copyAction = nullptr;
    void Undo();
    void Redo();
    // The layout's area, as the page shows it, to the clipboard as a picture.
    void CopyPicture();
    // The picture CopyPicture puts on the clipboard.
    QImage layoutPicture();

    // --- lesson files --------------------------------------------------------------------
    // Ctrl+S, Ctrl+Shift+S, Ctrl+O and Ctrl+E, or what the platform gives the first three.
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* openAction = nullptr;
    QAction* exportAction = nullptr;
    // Saves to the file of the last save or open, or asks for one the first time.
    void SaveLesson();
    void SaveLessonAs();
    void OpenLesson();
    // The drawing area to an SVG, PDF or PNG file the user chooses.
    void ExportPicture();
    // Shows the lesson in `path` as one step. A file that is no sound lesson is told in one
    // warning and the window stays as it was; returns whether it opened.
    bool openLessonFile(const QString& path);
    // The file the lesson was last saved to or opened from; empty before either.
    QString lessonFile;
    // From now on the lesson is kept in `statePath` after each step; the one kept there by
    // the last run becomes what Ctrl+Z brings back first.
    void keepLesson(const QString& statePath);
    std::unique_ptr<LessonStore> lessonStore;

    figure::View figureView() { return {st, st, Line1, Line2, Line3, Label2, Image1, &Measure}; }
    // The measurement display on or off (Ctrl+M, --measure); told to assistive technology.
    void setMeasureShown(bool shown);
    void toggleMeasure() { setMeasureShown(!st.measureShown); }
    // What assistive technology was told last (a move, a continuation, the display).
    QString told;
    tools::View toolView()
    {
        return {st,      st,     gamen,         Command3, Command4, Command5, Option1,
                Option2, Check1, options.get(), Shape1,   Line4,    Line5,    Line6};
    }
    printing::View printView()
    {
        return {*this,       QRect(0, 0, kInsideWidth, kInsideHeight),
                inputDialog, printer,
                messageBox,  saveDialog,
                Label5,      gamen,
                printSession};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A lesson file dropped from a file manager opens.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    std::unique_ptr<QStyle> toolbarStyle_;
    // Unticking a slot box by hand is a step from the state at the press, before the click
    // changed the box.
    StepRecorder boxStep_{history, [this] { return current(); }, [this] { stepsChanged(); }};
    void updateActions();
    void drawingAhead();
    // After each step's begin and end: the actions, and the kept lesson once a step is done.
    void stepsChanged();
    void bindLessonKeys();
    void saveLessonTo(const QString& path);
    bool saving_ = false;
    std::optional<QString> pendingSave_;  // asked for while a save was under way
    // Ends whatever is under way (a held gesture, a line chosen by key) as its own step.
    void settle();
    void travel(bool back);
    // One of the figure's lines shows as grabbed (red).
    bool grabbedLook() const;
    void bindKeys();
    void announceChoice();
    // Lets go of the line the keyboard has chosen and tells so; false when none is chosen.
    bool letGoByKey();
    void showInitialScreen() { ShowInitialScreen(toolView(), figureView()); }
    // The window's state as it stands, with the pen's own settings where the eraser end has
    // put its own for a while: what a step starts from and ends at.
    WindowSnapshot current() const
    {
        WindowSnapshot s = captureWindow(*this);
        withPenSettings(st, s);
        return s;
    }
    void buildToolbar();
    void buildCanvas();
    void bindEvents();
    void setFocusOrder();
};

// The window to its initial screen, as 初期画面 does it but for the step it makes.
inline void ShowInitialScreen(Form1& f) { ShowInitialScreen(f.toolView(), f.figureView()); }
