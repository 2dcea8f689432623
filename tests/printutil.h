// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the printing tests: answering the dialogs, catching the page, reading PDF files
// back with Poppler's tools.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QImage>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/form1.h"
#include "print/print.h"
#include "runtime/page/file_writer.h"
#include "runtime/page/qt_printer.h"

namespace printutil {

// A scheduler that takes the connection and then says nothing, as a stopped cupsd does: the
// kernel completes the connection on a listening socket on 127.0.0.1, and nobody ever reads.
class SilentScheduler {
public:
    SilentScheduler()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~SilentScheduler()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;
    bool listening() const { return port_ != 0; }
    int fd() const { return fd_; }
    // For CUPS_SERVER.
    QByteArray address() const
    {
        return QByteArrayLiteral("127.0.0.1:") + QByteArray::number(port_);
    }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// Answers the name dialog with the next of its answers; the empty text stands for cancel.
struct ScriptedInput final : rt::InputDialog {
    QStringList answers;
    QStringList prompts, titles;
    QString ask(QWidget*, const QString& prompt, const QString& title) override
    {
        prompts << prompt;
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

struct ScriptedMessages final : rt::MessageBox {
    bool answer = false;
    int choice = -1;  // the item taken from a list; -1 cancels
    QStringList questions, warnings, titles;
    QList<QStringList> choices;  // the items offered, per list
    QStringList order;           // "ask", "warn", "choose", as they came
    bool ask(QWidget*, const QString& title, const QString& text, const QString&,
             const QString&) override
    {
        titles << title;
        questions << text;
        order << QStringLiteral("ask");
        return answer;
    }
    void warn(QWidget*, const QString& title, const QString& text) override
    {
        titles << title;
        warnings << text;
        order << QStringLiteral("warn");
    }
    int choose(QWidget*, const QString& title, const QString&, const QStringList& items) override
    {
        titles << title;
        choices << items;
        order << QStringLiteral("choose");
        return choice;
    }
};

struct ScriptedSave final : rt::SaveDialog {
    QString answer;
    int asked = 0;
    QStringList suggested;  // the file names the dialog was opened with
    QString askPdfFile(QWidget*, const QString&, const QString& name) override
    {
        ++asked;
        suggested << name;
        return answer;
    }
};

// The real printer, writing its page to a PDF file. With a name it stands for a system whose
// default printer has that name, and what that queue is handed goes into `file`; without one,
// for a system with no printer at all. It answers at once.
struct PdfPrinter final : rt::QtPrinter {
    QString name;
    QString file;
    void askQueues(QObject*, int, Done<QueueList> done) override
    {
        QueueList r;
        if (!name.isEmpty()) r.queues << Queue{name, QString(), true};
        done(r);
    }
    void askState(QObject*, const QString&, int, Done<StateReply> done) override
    {
        done(StateReply());
    }

protected:
    void send(QObject*, const QString&, const QString&, const QByteArray& pdf,
              Done<Handed> done) override
    {
        Handed h;
        if (!rt::writeFileChecked(file, pdf, h.error)) h.answer = Answer::Failed;
        done(h);
    }
};

// Gives the window a system whose default printer "test" writes its page to `file`.
inline PdfPrinter* pdfPrinter(Form1& f, const QString& file)
{
    auto* printer = new PdfPrinter;
    printer->name = QStringLiteral("test");
    printer->file = file;
    f.printer.reset(printer);
    return printer;
}

// Waits until the window's print has its outcome (a save ends on a thread of its own).
inline bool printDone(const Form1& window, int ms = 20000)
{
    return QTest::qWaitFor([&] { return !printing::inFlight(window.printSession); }, ms);
}

// Sets up the window's dialogs with scripted answers; the pointers stay owned by the window.
struct Dialogs {
    ScriptedInput* input;
    ScriptedMessages* messages;
    ScriptedSave* save;
};

inline Dialogs script(Form1& f, QStringList answers)
{
    auto* input = new ScriptedInput;
    input->answers = std::move(answers);
    auto* messages = new ScriptedMessages;
    auto* save = new ScriptedSave;
    f.inputDialog.reset(input);
    f.messageBox.reset(messages);
    f.saveDialog.reset(save);
    return {input, messages, save};
}

// Runs a Poppler tool; fails the test when it is missing or fails.
inline QByteArray poppler(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 failed (is poppler-utils installed?): %2")
                                    .arg(tool, QString::fromLocal8Bit(p.readAllStandardError()))),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // of the first page, in points
};

inline PdfInfo pdfInfo(const QString& file)
{
    PdfInfo info;
    const QString out = QString::fromUtf8(poppler(QStringLiteral("pdfinfo"), {file}));
    const auto pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(out);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                         QRegularExpression::MultilineOption)
                          .match(out);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

inline QString pdfText(const QString& file)
{
    return QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
}

// The first page as a picture at the given resolution.
inline QImage pdfPage(const QString& file, int dpi, const QString& prefix)
{
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), file, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The box of the pixels in the window's own green, which frames the whole window.
inline QRect windowOnPage(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = line[x];
            if (std::abs(qRed(c) - 192) < 16 && qGreen(c) > 240 && std::abs(qBlue(c) - 192) < 16)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace printutil
