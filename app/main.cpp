#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/desktop.h"
#include "app/form1.h"
#include "app/screen_room.h"

namespace {

const char kNoDisplay[] =
    "trelvane: 画面に接続できないため起動できません (no display; set DISPLAY or "
    "WAYLAND_DISPLAY, or QT_QPA_PLATFORM)\n";

bool envSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

QStringList* heldMessages = nullptr;

// The toolkit aborts when it cannot reach a display; say so in one line and fail instead. Its
// warnings while it starts are held back, so that this line is all the user sees.
void onQtMessage(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && heldMessages) heldMessages->append(msg);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!envSet("QT_QPA_PLATFORM") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    QStringList held;
    heldMessages = &held;
    qInstallMessageHandler(onQtMessage);
    if (const int status = desktop::applyScaleOption(argc, argv); status >= 0) return status;
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    heldMessages = nullptr;
    for (const QString& m : held) std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    desktop::setIdentity();
    desktop::loadQtTranslations(app);
    Form1 window;
    window.show();
    return app.exec();
}
