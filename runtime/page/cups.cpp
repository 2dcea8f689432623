// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/page/cups.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace rt::cups {

namespace {

// The program's end: set once, read by every waiting worker. libcups's connect takes a plain
// int to look at, so this is one.
int quitting = 0;
std::atomic<int> running{0};

bool quitNow() { return __atomic_load_n(&quitting, __ATOMIC_SEQ_CST) != 0; }

// libcups is loaded when printing first asks for it, not with the program: it brings GnuTLS,
// Kerberos, Avahi and more, which a session that never prints would map for nothing.
// clang-format off
#define TRELVANE_CUPS_FUNCTIONS(X) \
    X(cupsAddOption) X(cupsCancelJob2) X(cupsCreateJob) X(cupsDoRequest) X(cupsEncryption) \
    X(cupsFinishDocument) X(cupsFreeDests) X(cupsFreeOptions) X(cupsGetDests2) X(cupsGetOption) \
    X(cupsLastError) X(cupsLastErrorString) X(cupsServer) X(cupsSetPasswordCB2) \
    X(cupsStartDocument) X(cupsUser) X(cupsWriteRequestData) X(httpAssembleURIf) \
    X(httpClose) X(httpConnect2) X(httpSetTimeout) X(ippAddBoolean) X(ippAddInteger) \
    X(ippAddString) X(ippAddStrings) X(ippDelete) X(ippFindAttribute) X(ippFirstAttribute) \
    X(ippGetBoolean) X(ippGetCount) X(ippGetInteger) X(ippGetName) X(ippGetString) \
    X(ippNewRequest) X(ippNextAttribute) X(ippPort)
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

int msUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// One connection to the scheduler. Its waits look every kTickMs at the deadline, the
// program's end and `stop`, and give up on any of them; `timedOut` tells a wait that gave up
// from an error the scheduler sent. The connect itself ends by the deadline too, and at once
// when the program ends.
struct Connection {
    http_t* http = nullptr;
    bool timedOut = false;
    Clock::time_point deadline;
    std::function<bool()> stop;  // one more reason to stop waiting; may be empty

    explicit Connection(Clock::time_point until, std::function<bool()> alsoStop = {})
        : deadline(until), stop(std::move(alsoStop))
    {
        // No prompt on the terminal for a password: the question simply fails.
        lib().cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*,
                                    void*) -> const char* { return nullptr; },
                                 nullptr);
        const int ms = msUntil(deadline);
        if (ms <= 0 || quitNow()) return;
        http = lib().httpConnect2(lib().cupsServer(), lib().ippPort(), nullptr, AF_UNSPEC,
                                  lib().cupsEncryption(), 1, ms, &quitting);
        if (http)
            lib().httpSetTimeout(
                http, kTickMs / 1000.0,
                [](http_t*, void* data) -> int {
                    auto* self = static_cast<Connection*>(data);
                    const bool goOn = Clock::now() < self->deadline && !quitNow() &&
                                      !(self->stop && self->stop());
                    if (!goOn) self->timedOut = true;
                    return goOn ? 1 : 0;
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

// Why a wait that gave up got nothing: the system's word for it, with the scheduler asked.
QString waitRanOut()
{
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(ETIMEDOUT)),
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

QByteArray printerUri(const QString& name)
{
    char uri[1024];
    lib().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           lib().ippPort(), "/printers/%s", name.toUtf8().constData());
    return QByteArray(uri);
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
        if (out.answered)
            out.error = text(lib().cupsLastErrorString());
        else if (c.timedOut)
            out.error = waitRanOut();
        else
            out.error = noConnection();
        lib().ippDelete(response);
        return nullptr;
    }
    return response;
}

QStringList keywords(ipp_attribute_t* attr)
{
    QStringList values;
    if (!attr) return values;
    for (int i = 0; i < lib().ippGetCount(attr); ++i)
        values << text(lib().ippGetString(attr, i, nullptr));
    values.removeAll(QStringLiteral("none"));
    return values;
}

// The first value of the response's attribute as text, or empty when it has none.
QString firstText(ipp_t* response, const char* name, ipp_tag_t tag)
{
    return text(lib().ippGetString(lib().ippFindAttribute(response, name, tag), 0, nullptr));
}

// The queue's name in a printer's address, "ipp://host:631/printers/NAME".
QString queueOfUri(const QString& uri)
{
    const qsizetype at = uri.lastIndexOf(QStringLiteral("/printers/"));
    if (at < 0) return QString();
    return QUrl::fromPercentEncoding(uri.mid(at + 10).toUtf8());
}

}  // namespace

Queues listQueues(Clock::time_point deadline)
{
    Queues out;
    if (!loaded(out)) return out;
    // Where libcups itself looks first for the user's own default.
    out.wanted = QString::fromLocal8Bit(qgetenv("LPDEST"));
    if (out.wanted.isEmpty()) {
        out.wanted = QString::fromLocal8Bit(qgetenv("PRINTER"));
        if (out.wanted == QLatin1String("lp")) out.wanted.clear();  // as libcups takes it
    }
    out.wanted = out.wanted.section(QLatin1Char('/'), 0, 0);  // an instance is of its queue
    Connection c(deadline);
    if (!connected(c, out)) return out;
    cups_dest_t* dests = nullptr;
    const int n = lib().cupsGetDests2(c.http, &dests);
    out.answered = (c.answered() || n > 0) && !c.timedOut;
    if (!out.answered) {
        out.error = c.timedOut ? waitRanOut() : noConnection();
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

namespace {

// Asks for the queue's state on a connection that stands.
void askQueue(Connection& c, const QString& name, QueueInfo& out)
{
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(name).constData());
    ipp_t* response = askFor(c, request,
                             {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                              "printer-state-reasons", "media-default"},
                             out);
    if (!response) return;
    Printer::QueueState& s = out.state;
    if (ipp_attribute_t* a =
            lib().ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        s.accepting = lib().ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = lib().ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        s.stopped = lib().ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    s.reason = firstText(response, "printer-state-message", IPP_TAG_TEXT);
    const QStringList reasons =
        keywords(lib().ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD));
    if (s.reason.isEmpty()) s.reason = reasons.join(QStringLiteral(", "));
    s.media = firstText(response, "media-default", IPP_TAG_ZERO);
    lib().ippDelete(response);
}

}  // namespace

QueueInfo queueInfo(const QString& name, Clock::time_point deadline)
{
    QueueInfo out;
    if (!loaded(out)) return out;
    Connection c(deadline);
    if (!connected(c, out)) return out;
    askQueue(c, name, out);
    return out;
}

namespace {

// Whether the scheduler took a cancel: done, or the job is gone already (never printed, or
// cancelled before). A job that ended otherwise may have printed.
bool cancelTaken(ipp_status_t s)
{
    return s <= IPP_STATUS_OK_EVENTS_COMPLETE || s == IPP_STATUS_ERROR_NOT_FOUND;
}

// The jobs the scheduler may hold without the program knowing their fate.
struct Lost {
    quint64 serial = 0;
    QByteArray queue, name, user;
    int id = 0;             // known: cancelled by it; 0: found by name, user and no document
    qint64 madeBefore = 0;  // the scheduler's time (s since the epoch) it was made by at latest
    int misses = 0;         // answered searches that found nothing
};
std::mutex lostMutex;
QList<Lost> lost;
quint64 lostSerial = 0;

// A search that finds nothing is trusted on its second try only: a request the scheduler was
// still reading when it stopped answering may make its job just after the first.
constexpr int kMissesToForget = 2;

qint64 nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void remember(const QByteArray& queue, const QByteArray& name, int id)
{
    Lost l;
    l.queue = queue;
    l.name = name;
    l.user = QByteArray(lib().cupsUser());
    l.id = id;
    // A little slack for a scheduler on another machine whose clock is not quite ours.
    l.madeBefore = nowSeconds() + 2;
    const std::lock_guard<std::mutex> hold(lostMutex);
    l.serial = ++lostSerial;
    lost << l;
}

// Cancels a job this program made, on a connection of its own with a short bound of its own;
// whether the scheduler took it. One it could not be told of is remembered for later.
bool cancelJob(const QByteArray& queue, const QByteArray& name, int id)
{
    Connection c(Clock::now() + std::chrono::seconds(3));
    const bool taken =
        c.http && cancelTaken(lib().cupsCancelJob2(c.http, queue.constData(), id, 0));
    if (!taken && !c.answered()) remember(queue, name, id);
    return taken;
}

// The ids of the queue's unfinished jobs of that name and user that have no document and were
// made by `madeBefore`; nullopt when the scheduler did not answer.
std::optional<QList<int>> findIncoming(Connection& c, const Lost& l)
{
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_JOBS);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(QString::fromUtf8(l.queue)).constData());
    // The scheduler shows a job's name and user to that user only.
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       l.user.constData());
    lib().ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                       "not-completed");
    Reply out;
    ipp_t* response = askFor(c, request,
                             {"job-id", "job-name", "job-originating-user-name",
                              "number-of-documents", "time-at-creation"},
                             out);
    if (!response) {
        if (out.answered && lib().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return QList<int>();  // the queue itself is gone, and its jobs with it
        if (!out.answered) return std::nullopt;
        return QList<int>();
    }
    QList<int> ids;
    // Each job's attributes form a group of their own, ended by a separator (no name).
    struct Seen {
        int id = 0, documents = -1;
        qint64 made = -1;
        QByteArray name, user;
    } job;
    auto take = [&] {
        if (job.id > 0 && job.documents == 0 && job.made >= 0 && job.made <= l.madeBefore &&
            job.name == l.name && job.user == l.user)
            ids << job.id;
        job = Seen();
    };
    for (ipp_attribute_t* a = lib().ippFirstAttribute(response); a;
         a = lib().ippNextAttribute(response)) {
        const char* n = lib().ippGetName(a);
        if (!n) {
            take();
            continue;
        }
        const QByteArray attr(n);
        if (attr == "job-id")
            job.id = lib().ippGetInteger(a, 0);
        else if (attr == "number-of-documents")
            job.documents = lib().ippGetInteger(a, 0);
        else if (attr == "time-at-creation")
            job.made = lib().ippGetInteger(a, 0);
        else if (attr == "job-name")
            job.name = QByteArray(lib().ippGetString(a, 0, nullptr));
        else if (attr == "job-originating-user-name")
            job.user = QByteArray(lib().ippGetString(a, 0, nullptr));
    }
    take();
    lib().ippDelete(response);
    return ids;
}

}  // namespace

int lostJobs()
{
    const std::lock_guard<std::mutex> hold(lostMutex);
    return int(lost.size());
}

int settleLost(Clock::time_point deadline)
{
    QList<Lost> todo;
    {
        const std::lock_guard<std::mutex> hold(lostMutex);
        todo = lost;
    }
    if (todo.isEmpty()) return 0;
    Reply none;
    if (!loaded(none)) return int(todo.size());
    Connection c(deadline);
    if (!c.http) return int(todo.size());
    QList<quint64> settled, missed;
    for (const Lost& l : std::as_const(todo)) {
        if (quitNow() || Clock::now() >= deadline) break;
        if (l.id > 0) {
            lib().cupsCancelJob2(c.http, l.queue.constData(), l.id, 0);
            // Any answer settles it: a job that ended some other way is past cancelling.
            if (c.answered()) settled << l.serial;
            continue;
        }
        const std::optional<QList<int>> ids = findIncoming(c, l);
        if (!ids) continue;
        if (ids->isEmpty()) {
            missed << l.serial;
            continue;
        }
        bool all = true;
        for (int id : *ids)
            all = cancelTaken(lib().cupsCancelJob2(c.http, l.queue.constData(), id, 0)) && all;
        if (all) settled << l.serial;
    }
    const std::lock_guard<std::mutex> hold(lostMutex);
    for (qsizetype i = lost.size() - 1; i >= 0; --i) {
        Lost& l = lost[i];
        if (missed.contains(l.serial)) ++l.misses;
        if (settled.contains(l.serial) || l.misses >= kMissesToForget) lost.removeAt(i);
    }
    return int(lost.size());
}

Submission submit(const QString& queue, const QString& title, const QByteArray& pdf,
                  Handover& handover)
{
    Submission out;
    if (!loaded(out)) return out;
    // Until the job's id is known the worker waits for it even after the window gave up, so
    // that a job made late can be cancelled.
    Connection c(handover.deadline);
    if (!connected(c, out)) return out;
    const QByteArray name = queue.toUtf8();
    const QByteArray doc = title.toUtf8();
    // On this connection while it still answers, else on one of its own.
    auto cancel = [&](int id) {
        if (c.timedOut || !c.answered()) return cancelJob(name, doc, id);
        const bool taken = cancelTaken(lib().cupsCancelJob2(c.http, name.constData(), id, 0));
        if (!taken && !c.answered()) remember(name, doc, id);
        return taken;
    };
    // The window gave up before anything was asked: nothing is sent at all.
    if (handover.state.load() == Handover::Abandoned) return out;
    // A queue that turns the page into PostScript (a PDF printer, say) keeps its text as text
    // only through this renderer; others turned the fonts into bare outlines. Queues without
    // that step ignore the option.
    cups_option_t* options = nullptr;
    const int optionCount =
        lib().cupsAddOption("pdftops-renderer", "pdftocairo", 0, &options);
    const int id =
        lib().cupsCreateJob(c.http, name.constData(), doc.constData(), optionCount, options);
    lib().cupsFreeOptions(optionCount, options);
    out.answered = (c.answered() || id > 0) && !c.timedOut;
    if (id <= 0) {
        if (out.answered)
            out.error = text(lib().cupsLastErrorString());
        else
            remember(name, doc, 0);  // the scheduler may have made it all the same
        return out;
    }
    // The decision: the page goes from here on, or not at all.
    int expected = Handover::Running;
    if (!handover.state.compare_exchange_strong(expected, Handover::Handed)) {
        cancel(id);
        return out;
    }
    bool sent = lib().cupsStartDocument(c.http, name.constData(), id, doc.constData(),
                                        CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < pdf.size(); at += kChunk)
        sent = lib().cupsWriteRequestData(c.http, pdf.constData() + at,
                                          size_t(std::min(kChunk, pdf.size() - at))) ==
               HTTP_STATUS_CONTINUE;
    const ipp_status_t finished =
        sent ? lib().cupsFinishDocument(c.http, name.constData()) : IPP_STATUS_ERROR_INTERNAL;
    const bool refused = c.answered() && finished > IPP_STATUS_OK_EVENTS_COMPLETE;
    out.answered = !c.timedOut;
    if (sent && !c.timedOut && finished <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        out.jobId = id;
        return out;
    }
    // Not taken whole: whatever part of the job the scheduler holds must not print. Unless it
    // said no itself, it may have the page all the same, and only a cancel it takes says
    // otherwise.
    out.error = c.timedOut ? waitRanOut() : text(lib().cupsLastErrorString());
    const bool cancelled = cancel(id);
    out.mayPrint = !refused && !cancelled;
    return out;
}

Job job(const QString& queue, int jobId, Clock::time_point deadline)
{
    Job out;
    if (!loaded(out)) return out;
    Connection c(deadline);
    if (!connected(c, out)) return out;
    // Asked by the queue's address and the id together: a scheduler started anew may give the
    // same id to another queue's job, and the job's own printer address tells.
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(queue).constData());
    lib().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ipp_t* response = askFor(
        c, request,
        {"job-state", "job-state-reasons", "job-printer-state-message", "job-printer-uri"}, out);
    Printer::JobState& s = out.state;
    if (!response) {
        if (out.answered && lib().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
            s.notFound = true;
            out.error.clear();
        }
        return out;
    }
    if (ipp_attribute_t* a = lib().ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        switch (lib().ippGetInteger(a, 0)) {
        case IPP_JSTATE_PENDING: s.phase = Printer::JobState::Pending; break;
        case IPP_JSTATE_HELD: s.phase = Printer::JobState::Held; break;
        case IPP_JSTATE_PROCESSING: s.phase = Printer::JobState::Processing; break;
        case IPP_JSTATE_STOPPED: s.phase = Printer::JobState::Stopped; break;
        case IPP_JSTATE_CANCELED: s.phase = Printer::JobState::Canceled; break;
        case IPP_JSTATE_ABORTED: s.phase = Printer::JobState::Aborted; break;
        case IPP_JSTATE_COMPLETED: s.phase = Printer::JobState::Completed; break;
        default: break;
        }
    }
    s.reasons = keywords(lib().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
    s.jobMessage = firstText(response, "job-printer-state-message", IPP_TAG_TEXT);
    const QString printer = firstText(response, "job-printer-uri", IPP_TAG_URI);
    s.elsewhere = !printer.isEmpty() && queueOfUri(printer) != queue;
    lib().ippDelete(response);
    // While the job waits, the queue's own words say why.
    if (!s.elsewhere && s.phase != Printer::JobState::Completed &&
        s.phase != Printer::JobState::Canceled && s.phase != Printer::JobState::Aborted) {
        QueueInfo q;
        askQueue(c, queue, q);
        if (q.answered && q.error.isEmpty()) {
            s.printerStopped = q.state.stopped;
            s.printerMessage = q.state.reason;
        }
    }
    return out;
}

void quit() { __atomic_store_n(&quitting, 1, __ATOMIC_SEQ_CST); }

int workersRunning() { return running.load(); }

namespace detail {

void startThread(QObject* context, std::function<void()> work, std::function<void()> done)
{
    ++running;
    QThread* thread = QThread::create([work = std::move(work)] {
        work();
        --running;
    });
    QObject::connect(thread, &QThread::finished, context, [done = std::move(done)] { done(); });
    // The thread may outlive its asker; it cleans up after itself once it ends.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace detail

}  // namespace rt::cups
