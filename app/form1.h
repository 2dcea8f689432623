#pragma once
#include <QStyle>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/control_array.h"
#include "app/window_state.h"
#include "runtime/canvas.h"
#include "runtime/controls.h"
#include "runtime/dialogs.h"
#include "runtime/printer.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QStyle;

// The program's only window: every control at its fixed place, the canvas with its items, and
// the window state. Handlers of the subsystems take the window and use these members directly.
class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInsideWidth = 889;
    static constexpr int kInsideHeight = 687;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // --- toolbar and buttons ------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;  // 初期画面
    QPushButton* Command2 = nullptr;  // 終了
    QPushButton* Command3 = nullptr;  // メモ
    QPushButton* Command4 = nullptr;  // 方眼
    QPushButton* Command5 = nullptr;  // 直線
    QPushButton* Command6 = nullptr;  // 印刷
    std::array<QRadioButton*, 8> Option1{};  // pens
    std::array<QRadioButton*, 4> Option2{};  // line colours
    std::array<QCheckBox*, 5> Check1{};      // straight-line slots
    std::array<QLabel*, 2> Label4{};         // 太字, 細字
    std::unique_ptr<rt::OptionGroup> options;  // the twelve options, one exclusive group

    // --- canvas and its items -----------------------------------------------------------
    rt::Canvas* gamen = nullptr;
    ControlArray<rt::LineItem> Line1;   // p, q, r, ell, m (figure::Line)
    ControlArray<rt::LineItem> Line2;   // copy of ell, continuations (figure::Line2Slot)
    ControlArray<rt::LineItem> Line3;   // parallel marks, two for each of p, q, r
    ControlArray<rt::LineItem> Line4;   // straight lines
    ControlArray<rt::LineItem> Line5;   // horizontal grid lines
    ControlArray<rt::LineItem> Line6;   // vertical grid lines
    ControlArray<rt::LabelItem> Label2; // point labels (figure::PointLabel)
    ControlArray<rt::PictureItem> Image1;  // line-name pictures (figure::Picture)
    rt::LabelItem* Label5 = nullptr;    // name label
    rt::CircleShape* Shape1 = nullptr;  // eraser circle

    WindowState st;

    // --- outside services, replaceable by tests -----------------------------------------
    std::unique_ptr<rt::InputDialog> inputDialog;
    std::unique_ptr<rt::Printer> printer;
    std::unique_ptr<rt::MessageBox> messageBox;
    std::unique_ptr<rt::SaveDialog> saveDialog;
    // Ends the program; by default it leaves the event loop at once.
    std::function<void()> endProgram;

    void Form_Load();
    void Command2_Click();

private:
    std::unique_ptr<QStyle> toolbarStyle_;
    void buildToolbar();
    void buildCanvas();
    void bindEvents();
    void setFocusOrder();
};

// Returns the window to its initial screen (start-up, 初期画面, right-button press).
void ShowInitialScreen(Form1& f);
