// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seeded, reproducible stream of what users do to the window, with the invariants the
// program promises checked after every event, and shrinking of a failing stream.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figure/placement.h"
#include "printutil.h"
#include "runtime/ui/geometry.h"
#include "testutil.h"

namespace stress {

enum class Kind {
    Button,      // a: 1 = Command1 ... 6 = Command6
    PenOption,   // a: 0 ... 7
    LineColour,  // a: 0 ... 3
    SlotBox,     // a: 0 ... 4
    Picture,     // a: 0 ... 4, pressed and released at its middle
    Press,       // a: Qt button, at x, y
    Move,        // at x, y, with the buttons held
    Release,     // a: Qt button, at x, y
    // What takes the pointer from the canvas, mostly while a button is held there:
    ModalDialog,    // a modal dialog opens and closes; a = 1: the buttons come up over it
    OtherWindow,    // another window becomes active and then this one; a = 1: buttons up there
    ReleaseUnseen,  // the buttons come up where the canvas cannot see it; then a move to x, y
};

struct Event {
    Kind kind;
    int a = 0;
    double x = 0, y = 0;
};

std::string describe(const Event& e);

// What a print asks the user and where the page goes; set by the caller for the Button 6 case.
struct Hooks {
    std::function<void(Form1&)> prepare;  // called on every new window
};

class Runner {
public:
    explicit Runner(Hooks hooks = {}) : hooks_(std::move(hooks)) { reset(); }
    void reset();
    // Applies the event to the real window and checks every invariant; returns the first
    // broken one, or an empty string.
    std::string apply(const Event& e);
    Form1& window() { return *f_; }

private:
    std::string check(const Event& e);
    void activate(QAbstractButton* b);
    Hooks hooks_;
    std::unique_ptr<Form1> f_;
    Qt::MouseButtons held_;
    bool printUnderWay_ = false;  // at the last click on 印刷, which then opened no dialog
};

// Prints answered by script: the name dialog cycles through a cancel, names of every kind and
// an empty answer; the page goes to a PDF file in the folder, as from a default printer or,
// every other time, from a system with no printer whose offer to save a PDF is taken or
// declined.
Hooks printingInto(const QString& folder);

// Draws n events from the seed.
std::vector<Event> generate(uint64_t seed, size_t n);

// Runs the events on a new window; the index of the event after which an invariant broke and
// what broke, or -1.
long run(const std::vector<Event>& events, std::string* what, Hooks hooks = {});

// The shortest list found that still breaks an invariant (delta debugging).
std::vector<Event> shrink(std::vector<Event> events, Hooks hooks = {});

// ------------------------------------------------------------------------------------------

inline std::string describe(const Event& e)
{
    char buf[160];
    switch (e.kind) {
    case Kind::Button: std::snprintf(buf, sizeof buf, "click Command%d", e.a); break;
    case Kind::PenOption: std::snprintf(buf, sizeof buf, "click Option1(%d)", e.a); break;
    case Kind::LineColour: std::snprintf(buf, sizeof buf, "click Option2(%d)", e.a); break;
    case Kind::SlotBox: std::snprintf(buf, sizeof buf, "click Check1(%d)", e.a); break;
    case Kind::Picture: std::snprintf(buf, sizeof buf, "click Image1(%d)", e.a); break;
    case Kind::Press:
        std::snprintf(buf, sizeof buf, "press button %d at (%g, %g)", e.a, e.x, e.y);
        break;
    case Kind::Move: std::snprintf(buf, sizeof buf, "move to (%g, %g)", e.x, e.y); break;
    case Kind::Release:
        std::snprintf(buf, sizeof buf, "release button %d at (%g, %g)", e.a, e.x, e.y);
        break;
    case Kind::ModalDialog:
        std::snprintf(buf, sizeof buf, "a modal dialog opens%s", e.a ? ", buttons up over it" : "");
        break;
    case Kind::OtherWindow:
        std::snprintf(buf, sizeof buf, "another window active%s", e.a ? ", buttons up there" : "");
        break;
    case Kind::ReleaseUnseen:
        std::snprintf(buf, sizeof buf, "buttons up unseen, then move to (%g, %g)", e.x, e.y);
        break;
    }
    return buf;
}

inline void Runner::reset()
{
    f_ = std::make_unique<Form1>();
    f_->endProgram = [] {};  // the exit button is clicked too; the run goes on
    f_->show();
    f_->activateWindow();
    if (hooks_.prepare) hooks_.prepare(*f_);
    held_ = Qt::NoButton;
}

// A user's click when no button is down; while one holds the canvas, the pointer cannot reach
// the control, but the keyboard can: focus and Space.
inline void Runner::activate(QAbstractButton* b)
{
    if (held_ == Qt::NoButton) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
    }
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

inline std::string Runner::apply(const Event& e)
{
    Form1& f = *f_;
    switch (e.kind) {
    case Kind::Button: {
        QPushButton* b[6] = {f.Command1, f.Command2, f.Command3,
                             f.Command4, f.Command5, f.Command6};
        if (e.a == 6 && !hooks_.prepare) break;  // prints only with a scripted dialog
        if (e.a == 6) printUnderWay_ = printing::inFlight(f.printSession);
        activate(b[e.a - 1]);
        break;
    }
    case Kind::PenOption: activate(f.Option1[size_t(e.a)]); break;
    case Kind::LineColour: activate(f.Option2[size_t(e.a)]); break;
    case Kind::SlotBox: activate(f.Check1[size_t(e.a)]); break;
    case Kind::Picture: {
        if (held_ != Qt::NoButton) break;
        const QPointF c = f.Image1[e.a]->rect().center();
        testutil::canvasEvent(f, QEvent::MouseButtonPress, c.x(), c.y(), Qt::LeftButton,
                              Qt::LeftButton);
        testutil::canvasEvent(f, QEvent::MouseButtonRelease, c.x(), c.y(), Qt::LeftButton,
                              Qt::NoButton);
        break;
    }
    case Kind::Press: {
        const auto b = Qt::MouseButton(e.a);
        if (held_ & b) break;  // a button already down cannot go down again
        held_ |= b;
        testutil::canvasEvent(f, QEvent::MouseButtonPress, e.x, e.y, b, held_);
        break;
    }
    case Kind::Move:
        testutil::canvasEvent(f, QEvent::MouseMove, e.x, e.y, Qt::NoButton, held_);
        break;
    case Kind::Release: {
        const auto b = Qt::MouseButton(e.a);
        if (!(held_ & b)) break;
        held_ &= ~b;
        testutil::canvasEvent(f, QEvent::MouseButtonRelease, e.x, e.y, b, held_);
        break;
    }
    case Kind::ModalDialog: {
        QDialog d(&f);
        d.setModal(true);
        d.show();
        if (e.a) held_ = Qt::NoButton;  // the release goes to the dialog, or nowhere
        d.close();
        break;
    }
    case Kind::OtherWindow: {
        // The window the user works in is the active one, as a press on it makes it.
        if (!f.isActiveWindow()) {
            f.activateWindow();
            if (!QTest::qWaitForWindowActive(&f)) return "the window could not be made active";
        }
        QWidget other;
        other.setGeometry(950, 700, 60, 40);
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other)) return "another window could not be made active";
        if (e.a) held_ = Qt::NoButton;
        other.close();
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f)) return "the window could not be made active again";
        break;
    }
    case Kind::ReleaseUnseen:
        held_ = Qt::NoButton;
        testutil::canvasEvent(f, QEvent::MouseMove, e.x, e.y, Qt::NoButton, held_);
        break;
    }
    return check(e);
}

inline Hooks printingInto(const QString& folder)
{
    struct CyclingInput final : rt::InputDialog {
        int n = 0;
        QString ask(QWidget* parent, const QString&, const QString&) override
        {
            // Modal like the real one: the window is blocked while it is up.
            QDialog d(parent);
            d.setModal(true);
            d.show();
            d.close();
            static const QString answers[] = {QString(),
                                              QStringLiteral(" "),
                                              QStringLiteral("山田 花子"),
                                              QStringLiteral("<b>x</b>\n\t\r"),
                                              QString(300, QChar(0x3042)),
                                              QString()};
            return answers[n++ % 6];
        }
    };
    struct CyclingMessages final : rt::MessageBox {
        int n = 0;
        bool ask(QWidget*, const QString&, const QString&, const QString&, const QString&) override
        {
            return (n++ % 2) == 0;
        }
        void warn(QWidget*, const QString&, const QString&) override {}
        int choose(QWidget*, const QString&, const QString&, const QStringList& items) override
        {
            return int(n++ % (items.size() + 1)) - 1;
        }
    };
    // A default printer on every other print; its pages go to a PDF file.
    struct AlternatingPrinter final : rt::QtPrinter {
        explicit AlternatingPrinter(QString file) : file_(std::move(file)) {}
        void askQueues(QObject*, int, Done<QueueList> done) override
        {
            QueueList r;
            if ((asked_++ % 2) == 0) r.queues << Queue{QStringLiteral("stress"), QString(), true};
            done(r);
        }
        void askState(QObject*, const QString&, int, Done<StateReply> done) override
        {
            done(StateReply());
        }
        void send(QObject*, const QString&, const QString&, const QByteArray& pdf,
                  Done<Handed> done) override
        {
            Handed h;
            if (!rt::writeFileChecked(file_, pdf, h.error)) h.answer = Answer::Failed;
            done(h);
        }
        QString file_;
        int asked_ = 0;
    };
    Hooks hooks;
    hooks.prepare = [folder](Form1& f) {
        f.inputDialog = std::make_unique<CyclingInput>();
        f.messageBox = std::make_unique<CyclingMessages>();
        auto save = std::make_unique<printutil::ScriptedSave>();
        save->answer = folder + QStringLiteral("/saved.pdf");
        f.saveDialog = std::move(save);
        f.printer = std::make_unique<AlternatingPrinter>(folder + QStringLiteral("/printed.pdf"));
    };
    return hooks;
}

inline std::string Runner::check(const Event& e)
{
    Form1& f = *f_;
    const WindowState& s = f.st;
    if (!f.Label5->caption().isEmpty() && !f.Label5->caption().startsWith(QStringLiteral("名前：")))
        return "the name label shows something else than a name";
    if (s.memoOn && s.lineModeOn) return "both tool modes on";
    if (s.lineModeOn && (s.lineSlot < 1 || s.lineSlot > 5))
        return "lineSlot out of 1...5 in straight-line mode";

    auto finite = [](double v) { return std::isfinite(v); };
    auto lineFinite = [&](const ControlArray<rt::LineItem>& arr) {
        for (auto* l : arr)
            if (!finite(l->X1()) || !finite(l->Y1()) || !finite(l->X2()) || !finite(l->Y2()))
                return false;
        return true;
    };
    for (const auto* arr : {&f.Line1, &f.Line2, &f.Line3, &f.Line4, &f.Line5, &f.Line6})
        if (!lineFinite(*arr)) return "a line coordinate is not finite";
    for (auto* l : f.Label2)
        if (!finite(l->left()) || !finite(l->top())) return "a label coordinate is not finite";
    for (auto* p : f.Image1)
        if (!finite(p->left()) || !finite(p->top())) return "a picture coordinate is not finite";
    if (!finite(f.Shape1->left()) || !finite(f.Shape1->top()))
        return "the circle's place is not finite";

    const bool figureMode = !s.memoOn && !s.lineModeOn;
    if (figureMode && e.kind == Kind::Move) {
        using figure::crossingX;
        const figure::Transversal ell{s.ellTopX, s.ellTopY, s.ellBottomX, s.ellBottomY};
        const figure::Transversal m{s.mTopX, s.mTopY, s.mBottomX, s.mBottomY};
        const double want[6] = {crossingX(ell, s.pY), crossingX(ell, s.qY), crossingX(ell, s.rY),
                                crossingX(m, s.pY),   crossingX(m, s.qY),   crossingX(m, s.rY)};
        const double have[6] = {s.xA, s.xB, s.xC, s.xAPrime, s.xBPrime, s.xCPrime};
        const double hs[6] = {s.pY, s.qY, s.rY, s.pY, s.qY, s.rY};
        for (int i = 0; i < 6; ++i) {
            if (!(have[i] == want[i]) && !(std::isnan(have[i]) && std::isnan(want[i])))
                return "crossing " + std::to_string(i) + " is not on its line";
            const auto& t = i < 3 ? ell : m;
            const float left = rt::toSingle(figure::labelLeft(t, have[i]));
            const float top = rt::toSingle(figure::labelTop(hs[i]));
            if (std::isfinite(left) && f.Label2[i]->left() != left)
                return "label " + std::to_string(i) + " is not where the rule puts it";
            if (i != 2 && i != 5 && std::isfinite(top) && f.Label2[i]->top() != top)
                return "label " + std::to_string(i) + " top is not where the rule puts it";
        }
    }

    QRadioButton* sel = f.options->selected();
    const bool eraser = sel == f.Option1[3] || sel == f.Option1[7];
    if (f.Shape1->visible() != (s.memoOn == 1 && eraser)) return "eraser circle visibility";
    if (rt::isBold(f.Command3) != (s.memoOn == 1)) return "bold memo caption";
    if (rt::isBold(f.Command5) != (s.lineModeOn == 1)) return "bold straight-line caption";
    if (rt::isBold(f.Command4) != (s.gridOn == 1)) return "bold grid caption";
    for (auto* o : f.Option1)
        if (o->isEnabled() != (s.memoOn == 1)) return "pen options enabled outside memo mode";
    for (auto* o : f.Option2)
        if (o->isEnabled() != (s.lineModeOn == 1))
            return "colour options enabled outside straight-line mode";
    for (auto* l : f.Line5)
        if (l->visible() != (s.gridOn == 1)) return "grid visibility";
    for (int i = 0; i < 5; ++i) {
        const rt::LineItem* l = f.Line4[i];
        const bool standing = !testutil::parked(l);
        const bool drawing = s.lineDrawing == 1 && s.lineSlot - 1 == i;
        if (standing && !drawing && !f.Check1[size_t(i)]->isChecked())
            return "straight line " + std::to_string(i + 1) + " stands with its box unticked";
    }

    // Nothing outlives its button: with no button down, and right after anything that takes
    // the pointer from the canvas or changes the mode by the keyboard, nothing is red, nothing
    // inks and nothing follows the pointer.
    const bool takenAway =
        e.kind == Kind::ModalDialog || e.kind == Kind::OtherWindow ||
        e.kind == Kind::ReleaseUnseen ||
        (e.kind == Kind::Button &&
         (e.a == 3 || e.a == 5 || (e.a == 6 && hooks_.prepare && !printUnderWay_)));
    if (held_ == Qt::NoButton || takenAway) {
        if (s.penDown) return "the pen inks with no button down";
        if (s.lineDrawing) return "a straight line follows the pointer with no button down";
        if (s.dragTarget != figure::DragTarget::Nothing)
            return "the figure follows the pointer with no button down";
        for (rt::LineItem* l :
             {f.Line1[0], f.Line1[1], f.Line1[3], f.Line1[4], f.Line2[1], f.Line2[2]})
            if (l->color() == QColor(255, 0, 0))
                return "a line of the figure stays red with no button down";
        const rt::LineItem* copy = f.Line2[0];
        if (copy->color() == QColor(255, 0, 0) && !testutil::parked(copy))
            return "the copy of ell stays red with no button down";
    }
    if (held_ == Qt::NoButton && f.gamen->gestureHeld())
        return "the canvas holds a press with no button down";
    return {};
}

class Generator {
public:
    explicit Generator(uint64_t seed) : rng_(seed) {}
    Event next()
    {
        if (pending_.empty()) fill();
        const Event e = pending_.front();
        pending_.erase(pending_.begin());
        return e;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double real(double lo, double hi)
    {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    // Places that matter: the press regions' edges at the default figure, the strip, far off.
    double coordinate(bool horizontal)
    {
        switch (pick(0, 9)) {
        case 0: return horizontal ? (pick(0, 1) ? 50 : 51) : 125 + pick(-50, 50);
        case 1: return horizontal ? 400 + pick(-31, 31) : 275 + pick(-51, 51);
        case 2: return horizontal ? 475 + pick(-31, 31) : 350 + pick(-51, 51);
        case 3: return horizontal ? 250 + pick(-51, 51) : 125;
        case 4: return (pick(0, 1) ? 1 : -1) * real(1e3, 1e6);
        case 5: return horizontal ? real(-20, 0) : real(626, 650);
        default: return horizontal ? real(0, 802) : real(0, 626);
        }
    }
    void fill()
    {
        static const Qt::MouseButton buttons[3] = {Qt::LeftButton, Qt::RightButton,
                                                   Qt::MiddleButton};
        auto button = [&] { return buttons[pick(0, 9) < 8 ? 0 : pick(1, 2)]; };
        const int r = pick(0, 99);
        if (held_ != Qt::NoButton) {
            // A drag goes on: mostly moves, sometimes another button, a control reached by the
            // keyboard or something that takes the pointer away, then the release.
            if (r < 62) {
                pending_.push_back({Kind::Move, 0, coordinate(true), coordinate(false)});
            } else if (r < 70) {
                control();
            } else if (r < 72) {
                const int up = pick(0, 1);
                if (up) held_ = Qt::NoButton;
                pending_.push_back({Kind::ModalDialog, up});
            } else if (r < 73) {
                const int up = pick(0, 1);
                if (up) held_ = Qt::NoButton;
                pending_.push_back({Kind::OtherWindow, up});
            } else if (r < 74) {
                held_ = Qt::NoButton;
                pending_.push_back({Kind::ReleaseUnseen, 0, coordinate(true), coordinate(false)});
            } else if (r < 79) {
                const Qt::MouseButton b = button();
                if (!(held_ & b)) held_ |= b;
                pending_.push_back({Kind::Press, int(b), coordinate(true), coordinate(false)});
            } else {
                const Qt::MouseButton b = (held_ & Qt::LeftButton)    ? Qt::LeftButton
                                          : (held_ & Qt::RightButton) ? Qt::RightButton
                                                                      : Qt::MiddleButton;
                held_ &= ~b;
                pending_.push_back({Kind::Release, int(b), coordinate(true), coordinate(false)});
            }
            return;
        }
        if (r < 32) {
            control();
        } else if (r < 36) {
            pending_.push_back({Kind::Picture, pick(0, 4)});
        } else if (r < 39) {
            // Drag q to the height of the top ends, where a turn cannot be computed.
            pending_.push_back({Kind::Move, 0, 20, 350});
            pending_.push_back({Kind::Press, Qt::LeftButton, 20, 350});
            pending_.push_back({Kind::Move, 0, 20, 125});
            pending_.push_back({Kind::Release, Qt::LeftButton, 20, 125});
        } else if (r < 55) {
            const Qt::MouseButton b = button();
            held_ |= b;
            pending_.push_back({Kind::Press, int(b), coordinate(true), coordinate(false)});
        } else {
            pending_.push_back({Kind::Move, 0, coordinate(true), coordinate(false)});
        }
    }
    // One of the toolbar's controls, in the proportions users reach them.
    void control()
    {
        const int r = pick(0, 31);
        if (r < 8)
            pending_.push_back({Kind::Button, pick(1, 6)});
        else if (r < 18)
            pending_.push_back({Kind::PenOption, pick(0, 7)});
        else if (r < 24)
            pending_.push_back({Kind::LineColour, pick(0, 3)});
        else
            pending_.push_back({Kind::SlotBox, pick(0, 4)});
    }
    Qt::MouseButtons held_;
    std::mt19937_64 rng_;
    std::vector<Event> pending_;
};

inline std::vector<Event> generate(uint64_t seed, size_t n)
{
    Generator g(seed);
    std::vector<Event> out;
    out.reserve(n);
    while (out.size() < n) out.push_back(g.next());
    return out;
}

inline long run(const std::vector<Event>& events, std::string* what, Hooks hooks)
{
    Runner runner(std::move(hooks));
    for (size_t i = 0; i < events.size(); ++i) {
        // Let the window paint now and then, so painting runs on the states reached too.
        if (i % 64 == 63) QApplication::processEvents();
        std::string broken = runner.apply(events[i]);
        if (!broken.empty()) {
            if (what) *what = broken;
            return long(i);
        }
    }
    return -1;
}

inline std::vector<Event> shrink(std::vector<Event> events, Hooks hooks)
{
    std::string what;
    long at = run(events, &what, hooks);
    if (at < 0) return events;
    events.resize(size_t(at) + 1);
    size_t chunk = events.size() / 2;
    while (chunk >= 1) {
        bool removed = false;
        for (size_t start = 0; start + chunk <= events.size();) {
            std::vector<Event> trial(events.begin(), events.begin() + long(start));
            trial.insert(trial.end(), events.begin() + long(start + chunk), events.end());
            const long a = run(trial, nullptr, hooks);
            if (a >= 0) {
                trial.resize(size_t(a) + 1);
                events = std::move(trial);
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) chunk /= 2;
    }
    return events;
}

}  // namespace stress
