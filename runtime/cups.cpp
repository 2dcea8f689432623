// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/cups.h"

#include <cups/cups.h>
#include <QEventLoop>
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

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// One connection to the scheduler with bounded waits; `timedOut` tells a wait that ran out
// from an error the scheduler sent.
struct Connection {
    http_t* http = nullptr;
    bool timedOut = false;

    Connection()
    {
        // No prompt on the terminal for a password: the question simply fails.
        cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*,
                              void*) -> const char* { return nullptr; },
                           nullptr);
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            kConnectMs, nullptr);
        if (http)
            httpSetTimeout(
                http, kWorkerTimeoutSeconds,
                [](http_t*, void* self) -> int {
                    static_cast<Connection*>(self)->timedOut = true;
                    return 0;  // stop waiting
                },
                this);
    }
    ~Connection()
    {
        if (http) httpClose(http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Whether the last exchange got an answer; false for no connection or a wait that ran out.
    bool answered() const
    {
        if (!http || timedOut) return false;
        const ipp_status_t s = cupsLastError();
        return s != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && s != IPP_STATUS_ERROR_INTERNAL;
    }
};

QString noConnection()
{
    return QStringLiteral("%1 (%2)").arg(text(cupsLastErrorString()), text(cupsServer()));
}

QString printerUri(const QString& name)
{
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.toUtf8().constData());
    return QString::fromUtf8(uri);
}

// Sends the request, which it takes, asking for the attributes wanted. Returns the response,
// which the caller deletes, or null with out.error said; out.answered tells a refusal from no
// answer at all.
template <class Out>
ipp_t* askFor(Connection& c, ipp_t* request, std::initializer_list<const char*> wanted, Out& out)
{
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(wanted.size()), nullptr, wanted.begin());
    ipp_t* response = cupsDoRequest(c.http, request, "/");
    out.answered = c.answered() || response;
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (out.answered) out.error = text(cupsLastErrorString());
        ippDelete(response);
        return nullptr;
    }
    return response;
}

QString joined(ipp_attribute_t* attr)
{
    if (!attr) return QString();
    QStringList values;
    for (int i = 0; i < ippGetCount(attr); ++i) values << text(ippGetString(attr, i, nullptr));
    return values.join(QLatin1Char(','));
}

}  // namespace

Queues listQueues()
{
    Queues out;
    Connection c;
    if (!c.http) {
        out.error = noConnection();
        return out;
    }
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(c.http, &dests);
    out.answered = c.answered() || n > 0;
    if (!out.answered) {
        out.error = text(cupsLastErrorString());
        cupsFreeDests(n, dests);
        return out;
    }
    for (int i = 0; i < n; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance) continue;  // instances are settings of a queue, not other printers
        Printer::Queue q;
        q.name = text(d.name);
        q.description = text(cupsGetOption("printer-info", d.num_options, d.options));
        q.isDefault = d.is_default != 0;
        out.queues << q;
    }
    cupsFreeDests(n, dests);
    return out;
}

QueueInfo queueInfo(const QString& name)
{
    QueueInfo out;
    Connection c;
    if (!c.http) {
        out.error = noConnection();
        return out;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(name).toUtf8().constData());
    ipp_t* response = askFor(c, request,
                             {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                              "printer-state-reasons", "media-default"},
                             out);
    if (!response) return out;
    Printer::QueueState& s = out.state;
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        s.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        s.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    s.reason = text(ippGetString(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT),
                                 0, nullptr));
    if (s.reason.isEmpty()) {
        QStringList reasons =
            joined(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        reasons.removeAll(QStringLiteral("none"));
        s.reason = reasons.join(QStringLiteral(", "));
    }
    s.media =
        text(ippGetString(ippFindAttribute(response, "media-default", IPP_TAG_ZERO), 0, nullptr));
    ippDelete(response);
    return out;
}

Submission submit(const QString& queue, const QString& title, const QByteArray& pdf)
{
    Submission out;
    Connection c;
    if (!c.http) {
        out.error = noConnection();
        return out;
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray doc = title.toUtf8();
    const int id = cupsCreateJob(c.http, name.constData(), doc.constData(), 0, nullptr);
    out.answered = c.answered() || id > 0;
    if (id <= 0) {
        if (out.answered) out.error = text(cupsLastErrorString());
        return out;
    }
    bool sent = cupsStartDocument(c.http, name.constData(), id, doc.constData(), CUPS_FORMAT_PDF,
                                  1) == HTTP_STATUS_CONTINUE;
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < pdf.size(); at += kChunk)
        sent =
            cupsWriteRequestData(c.http, pdf.constData() + at,
                                 size_t(std::min(kChunk, pdf.size() - at))) == HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(c.http, name.constData());
    out.answered = !c.timedOut;
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        out.error = text(cupsLastErrorString());
        // Whatever part of the job the scheduler holds must not print half a page.
        cupsCancelJob2(c.http, name.constData(), id, 1);
        return out;
    }
    out.jobId = id;
    return out;
}

Job job(int jobId)
{
    Job out;
    Connection c;
    if (!c.http) {
        out.error = noConnection();
        return out;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = askFor(
        c, request,
        {"job-state", "job-state-reasons", "job-printer-state-message", "job-state-message"}, out);
    if (!response) return out;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        out.state = ippGetInteger(a, 0);
    out.reasons = joined(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
    out.message = text(ippGetString(
        ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr));
    if (out.message.isEmpty())
        out.message = text(ippGetString(
            ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT), 0, nullptr));
    ippDelete(response);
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
