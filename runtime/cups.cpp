// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/cups.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace rt::cups {

namespace {

// A worker gives up on its own this long after the window stopped waiting, so a scheduler
// that never answers leaves no thread behind for long.
constexpr double kWorkerTimeoutSeconds = 8.0;
constexpr int kConnectMs = 3000;

// libcups is loaded when printing first asks for it, not with the program: it brings GnuTLS,
// Kerberos, Avahi and more, which a session that never prints would map for nothing.
// clang-format off
#define TRELVANE_CUPS_FUNCTIONS(X) \
    X(cupsCancelJob2) X(cupsCreateJob) X(cupsDoRequest) X(cupsEncryption) \
    X(cupsFinishDocument) X(cupsFreeDests) X(cupsGetDests2) X(cupsGetOption) \
    X(cupsLastError) X(cupsLastErrorString) X(cupsServer) X(cupsSetPasswordCB2) \
    X(cupsStartDocument) X(cupsWriteRequestData) X(httpAssembleURIf) X(httpClose) \
    X(httpConnect2) X(httpSetTimeout) X(ippAddString) X(ippAddStrings) X(ippDelete) \
    X(ippFindAttribute) X(ippGetBoolean) X(ippGetCount) X(ippGetInteger) X(ippGetString) \
    X(ippNewRequest) X(ippPort)
// clang-format on

struct Library {
#define TRELVANE_CUPS_MEMBER(f) decltype(&::f) f = nullptr;
    TRELVANE_CUPS_FUNCTIONS(TRELVANE_CUPS_MEMBER)
#undef TRELVANE_CUPS_MEMBER
    QString error;  // why it could not be used; empty once every function is there
};

// Loaded once, by the first thread that asks; the others wait for it. Never unloaded.
const Library& lib()
{
    static const Library loaded = [] {
        Library l;
        constexpr char kFile[] = "libcups.so.2";
        void* so = ::dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
        if (!so) {
            l.error = QString::fromLocal8Bit(::dlerror());
            return l;
        }
        QStringList missing;
#define TRELVANE_CUPS_RESOLVE(f)                             \
    l.f = reinterpret_cast<decltype(&::f)>(::dlsym(so, #f)); \
    if (!l.f) missing << QLatin1String(#f);
        TRELVANE_CUPS_FUNCTIONS(TRELVANE_CUPS_RESOLVE)
#undef TRELVANE_CUPS_RESOLVE
        if (!missing.isEmpty())
            l.error = QStringLiteral("%1: %2").arg(QLatin1String(kFile),
                                                   missing.join(QStringLiteral(", ")));
        return l;
    }();
    return loaded;
}

// Whether the library is there; when not, out says so and why.
template <class Out>
bool loaded(Out& out)
{
    if (lib().error.isEmpty()) return true;
    out.noLibrary = true;
    out.error = lib().error;
    return false;
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// One connection to the scheduler with bounded waits; `timedOut` tells a wait that ran out
// from an error the scheduler sent.
struct Connection {
    http_t* http = nullptr;
    bool timedOut = false;

    Connection()
    {
        // No prompt on the terminal for a password: the question simply fails.
        lib().cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*,
                                    void*) -> const char* { return nullptr; },
                                 nullptr);
        http = lib().httpConnect2(lib().cupsServer(), lib().ippPort(), nullptr, AF_UNSPEC,
                                  lib().cupsEncryption(), 1, kConnectMs, nullptr);
        if (http)
            lib().httpSetTimeout(
                http, kWorkerTimeoutSeconds,
                [](http_t*, void* self) -> int {
                    static_cast<Connection*>(self)->timedOut = true;
                    return 0;  // stop waiting
                },
                this);
    }
    ~Connection()
    {
        if (http) lib().httpClose(http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Whether the last exchange got an answer; false for no connection or a wait that ran out.
    bool answered() const
    {
        if (!http || timedOut) return false;
        const ipp_status_t s = lib().cupsLastError();
        return s != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && s != IPP_STATUS_ERROR_INTERNAL;
    }
};

QString noConnection()
{
    return QStringLiteral("%1 (%2)").arg(text(lib().cupsLastErrorString()),
                                         text(lib().cupsServer()));
}

// Whether the connection stands; when not, out says why.
template <class Out>
bool connected(const Connection& c, Out& out)
{
    if (c.http) return true;
    out.error = noConnection();
    return false;
}

QString printerUri(const QString& name)
{
    char uri[1024];
    lib().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           lib().ippPort(), "/printers/%s", name.toUtf8().constData());
    return QString::fromUtf8(uri);
}

// Sends the request, which it takes, asking for the attributes wanted. Returns the response,
// which the caller deletes, or null with out.error said; out.answered tells a refusal from no
// answer at all.
template <class Out>
ipp_t* askFor(Connection& c, ipp_t* request, std::initializer_list<const char*> wanted, Out& out)
{
    lib().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        int(wanted.size()), nullptr, wanted.begin());
    ipp_t* response = lib().cupsDoRequest(c.http, request, "/");
    out.answered = c.answered() || response;
    if (!response || lib().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (out.answered) out.error = text(lib().cupsLastErrorString());
        lib().ippDelete(response);
        return nullptr;
    }
    return response;
}

QString joined(ipp_attribute_t* attr)
{
    if (!attr) return QString();
    QStringList values;
    for (int i = 0; i < lib().ippGetCount(attr); ++i)
        values << text(lib().ippGetString(attr, i, nullptr));
    return values.join(QLatin1Char(','));
}

// The first value of the response's attribute as text, or empty when it has none.
QString firstText(ipp_t* response, const char* name, ipp_tag_t tag)
{
    return text(lib().ippGetString(lib().ippFindAttribute(response, name, tag), 0, nullptr));
}

}  // namespace

Queues listQueues()
{
    Queues out;
    if (!loaded(out)) return out;
    Connection c;
    if (!connected(c, out)) return out;
    cups_dest_t* dests = nullptr;
    const int n = lib().cupsGetDests2(c.http, &dests);
    out.answered = c.answered() || n > 0;
    if (!out.answered) {
        out.error = text(lib().cupsLastErrorString());
        lib().cupsFreeDests(n, dests);
        return out;
    }
    for (int i = 0; i < n; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance) continue;  // instances are settings of a queue, not other printers
        Printer::Queue q;
        q.name = text(d.name);
        q.description = text(lib().cupsGetOption("printer-info", d.num_options, d.options));
        q.isDefault = d.is_default != 0;
        out.queues << q;
    }
    lib().cupsFreeDests(n, dests);
    return out;
}

QueueInfo queueInfo(const QString& name)
{
    QueueInfo out;
    if (!loaded(out)) return out;
    Connection c;
    if (!connected(c, out)) return out;
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(name).toUtf8().constData());
    ipp_t* response = askFor(c, request,
                             {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                              "printer-state-reasons", "media-default"},
                             out);
    if (!response) return out;
    Printer::QueueState& s = out.state;
    if (ipp_attribute_t* a =
            lib().ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        s.accepting = lib().ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = lib().ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        s.stopped = lib().ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    s.reason = firstText(response, "printer-state-message", IPP_TAG_TEXT);
    if (s.reason.isEmpty()) {
        QStringList reasons =
            joined(lib().ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        reasons.removeAll(QStringLiteral("none"));
        s.reason = reasons.join(QStringLiteral(", "));
    }
    s.media = firstText(response, "media-default", IPP_TAG_ZERO);
    lib().ippDelete(response);
    return out;
}

Submission submit(const QString& queue, const QString& title, const QByteArray& pdf)
{
    Submission out;
    if (!loaded(out)) return out;
    Connection c;
    if (!connected(c, out)) return out;
    const QByteArray name = queue.toUtf8();
    const QByteArray doc = title.toUtf8();
    const int id = lib().cupsCreateJob(c.http, name.constData(), doc.constData(), 0, nullptr);
    out.answered = c.answered() || id > 0;
    if (id <= 0) {
        if (out.answered) out.error = text(lib().cupsLastErrorString());
        return out;
    }
    bool sent = lib().cupsStartDocument(c.http, name.constData(), id, doc.constData(),
                                        CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < pdf.size(); at += kChunk)
        sent = lib().cupsWriteRequestData(c.http, pdf.constData() + at,
                                          size_t(std::min(kChunk, pdf.size() - at))) ==
               HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = lib().cupsFinishDocument(c.http, name.constData());
    out.answered = !c.timedOut;
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        out.error = text(lib().cupsLastErrorString());
        // Whatever part of the job the scheduler holds must not print half a page.
        lib().cupsCancelJob2(c.http, name.constData(), id, 1);
        return out;
    }
    out.jobId = id;
    return out;
}

Job job(int jobId)
{
    Job out;
    if (!loaded(out)) return out;
    Connection c;
    if (!connected(c, out)) return out;
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    lib().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           lib().ippPort(), "/jobs/%d", jobId);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = askFor(
        c, request,
        {"job-state", "job-state-reasons", "job-printer-state-message", "job-state-message"}, out);
    if (!response) return out;
    if (ipp_attribute_t* a = lib().ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        out.state = lib().ippGetInteger(a, 0);
    out.reasons = joined(lib().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
    out.message = firstText(response, "job-printer-state-message", IPP_TAG_TEXT);
    if (out.message.isEmpty()) out.message = firstText(response, "job-state-message", IPP_TAG_TEXT);
    lib().ippDelete(response);
    return out;
}

namespace {
// The loops of waitRepainting now running, innermost last; every answer wakes them to look.
std::vector<QEventLoop*> waiting;
}  // namespace

bool waitRepainting(const std::function<bool()>& ready, int ms)
{
    if (ready()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms);
    waiting.push_back(&loop);
    while (!ready() && deadline.isActive()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    waiting.erase(std::find(waiting.begin(), waiting.end(), &loop));
    return ready();
}

namespace detail {

void startThread(QObject* context, std::function<void()> work, std::function<void()> done)
{
    QThread* thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, context, [done = std::move(done)] {
        done();
        for (QEventLoop* loop : waiting) loop->quit();
    });
    // The thread may outlive its waiter; it cleans up after itself once it ends.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace detail

}  // namespace rt::cups
