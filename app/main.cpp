// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/desktop.h"
#include "app/export_cli.h"
#include "app/form1.h"
#include "app/lesson_store.h"
#include "app/screen_room.h"
#include "app/texts.h"

namespace {

bool envSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

QStringList* heldMessages = nullptr;
bool displayUnreachable = false;
QString platformName;    // as asked for by -platform or QT_QPA_PLATFORM; empty for the default
QString platformReason;  // the toolkit's last word on why its platform plugin failed
const char* noDisplayLine = texts::kNoDisplayEnglish;  // chosen with the command line's language

// The toolkit aborts when its platform plugin cannot start. Say why in one line and fail
// instead: "no display" only when the display server could not be reached, and any other
// failure (an unknown or broken plugin) named as what it is. The toolkit's warnings while it
// starts are held back, so that this line is all the user sees.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const QLatin1String category(context.category ? context.category : "");
    // The xcb plugin's own words when it cannot connect to the X server.
    if (category == QLatin1String("qt.qpa.xcb") &&
        msg.startsWith(QLatin1String("could not connect to display")))
        displayUnreachable = true;
    if (category.startsWith(QLatin1String("qt.qpa")) && type != QtDebugMsg && type != QtInfoMsg &&
        !msg.contains(QLatin1String("even though it was found")))
        platformReason = msg;
    if (type == QtFatalMsg) {
        if (displayUnreachable) {
            std::fputs(noDisplayLine, stderr);
        } else {
            const QString why =
                platformReason.isEmpty() ? msg.section(QLatin1Char('\n'), 0, 0) : platformReason;
            const QString line =
                (platformName.isEmpty() ? texts::kNoPlatform
                                        : texts::kNoPlatformNamed.arg(platformName)) +
                QStringLiteral(" (Qt platform plugin%1 failed: %2)\n")
                    .arg(platformName.isEmpty() ? QString()
                                                : QStringLiteral(" \"%1\"").arg(platformName),
                         why.simplified());
            std::fputs(line.toLocal8Bit().constData(), stderr);
        }
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && heldMessages) heldMessages->append(msg);
}

// An export says one line when it fails and nothing when it works: the toolkit's notes on the
// session it runs without (no runtime folder, a window never shown) are no concern of a batch.
// What ends the program still says why, on one line.
void onExportQtMessage(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtFatalMsg) return;
    std::fputs(QStringLiteral("trelvane: %1\n").arg(msg.simplified()).toLocal8Bit().constData(),
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// --export: the window is made but never shown, on the offscreen platform, so that no display
// is needed; set before the application object exists, as the scale is.
int exportWithoutWindow(int argc, char** argv, const cmdline::Result& cmd, bool japanese)
{
    qInstallMessageHandler(onExportQtMessage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    desktop::setIdentity();
    Form1 window;
    return exporting::runExport(window, cmd.exportFile, cmd.lesson, japanese);
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line first: --help and --version answer without a display.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const bool japanese = cmdline::japaneseMessages();
    const cmdline::Result cmd = cmdline::parse(args, japanese);
    if (cmd.action == cmdline::Action::Export) return exportWithoutWindow(argc, argv, cmd, japanese);
    if (cmd.action != cmdline::Action::Run) {
        std::FILE* to = cmd.action == cmdline::Action::Fail ? stderr : stdout;
        std::fputs(cmd.text.toLocal8Bit().constData(), to);
        return cmd.status;
    }

    noDisplayLine = japanese ? texts::kNoDisplayJapanese : texts::kNoDisplayEnglish;
    // The plugin the toolkit will try: its -platform argument wins over QT_QPA_PLATFORM.
    platformName = cmd.platform.isEmpty() ? QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"))
                                          : cmd.platform;
    if (platformName.isEmpty() && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        std::fputs(noDisplayLine, stderr);
        return 1;
    }
    QStringList held;
    heldMessages = &held;
    qInstallMessageHandler(onQtMessage);
    if (cmd.scaleGiven) desktop::applyScale(argc, argv, cmd.scale);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    heldMessages = nullptr;
    for (const QString& m : held) std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    desktop::setIdentity();
    desktop::loadQtTranslations(app);
    Form1 window;
    if (cmd.measure) window.setMeasureShown(true);
    // The lesson the last run left is what Ctrl+Z brings back first; one given on the command
    // line opens as a step after it.
    window.keepLesson(LessonStore::defaultPath());
    window.show();
    if (cmd.lesson) window.openLessonFile(*cmd.lesson);
    const int status = app.exec();
    window.lessonStore->flush();
    return status;
}
