// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small proxy in front of the real scheduler that misbehaves on purpose, one IPP operation at a
// time: it delays the scheduler's answer, answers in its place (with an error, after a delay),
// or changes the job id a request asks about. It listens on 127.0.0.1 only and speaks to the
// scheduler on 127.0.0.1:631; the program is pointed at it with CUPS_SERVER. It runs on the
// test's thread, which keeps the event loop turning while it waits.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

namespace ippproxy {

// IPP operation codes used by the tests.
enum Op : int {
    CreateJob = 0x0005,
    SendDocument = 0x0006,
    CancelJob = 0x0008,
    GetJobAttributes = 0x0009,
    GetJobs = 0x000A,
    GetPrinterAttributes = 0x000B,
    AnyOp = -1
};

struct Rule {
    int op = AnyOp;
    enum Action { Delay, Answer, RewriteJobId } action = Delay;
    int delayMs = 0;      // Delay: the scheduler's answer held this long; Answer: before answering
    int status = 0x0400;  // Answer: the IPP status sent back
    int jobId = 0;        // RewriteJobId: asked instead
    int times = -1;       // how many requests it applies to; -1 every one
};

class Proxy : public QObject {
public:
    QList<Rule> rules;
    QList<int> seen;  // the operations of every request, in order

    Proxy()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = server_.nextPendingConnection()) accept(c);
        });
    }
    bool listen() { return server_.listen(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return server_.serverPort(); }
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(port()); }

private:
    struct Link {
        QPointer<QTcpSocket> client, server;
        QByteArray in;         // from the client, not yet a whole request
        QByteArray held;       // from the scheduler, held back
        qint64 holdUntil = 0;  // ms since the epoch of `clock`
        bool closing = false;
    };
    QTcpServer server_;
    QElapsedTimer clock_;

    void accept(QTcpSocket* c)
    {
        if (!clock_.isValid()) clock_.start();
        auto link = std::make_shared<Link>();
        link->client = c;
        link->server = new QTcpSocket(c);
        link->server->connectToHost(QHostAddress(QHostAddress::LocalHost), 631);
        connect(c, &QTcpSocket::readyRead, c, [this, link] {
            link->in += link->client->readAll();
            pump(*link);
        });
        connect(link->server, &QTcpSocket::readyRead, c, [this, link] {
            link->held += link->server->readAll();
            flush(link);
        });
        connect(link->server, &QTcpSocket::disconnected, c, [this, link] {
            link->closing = true;
            flush(link);
        });
        connect(c, &QTcpSocket::disconnected, c, [c] { c->deleteLater(); });
    }

    void flush(const std::shared_ptr<Link>& link)
    {
        if (!link->client) return;
        const qint64 wait = link->holdUntil - clock_.elapsed();
        if (wait > 0) {
            // Precise: the tests hold answers to within a few ms of the print's bound.
            QTimer::singleShot(int(wait), Qt::PreciseTimer, link->client,
                               [this, link] { flush(link); });
            return;
        }
        if (!link->held.isEmpty()) {
            link->client->write(link->held);
            link->held.clear();
        }
        if (link->closing) link->client->disconnectFromHost();
    }

    // The first rule that takes this operation, used up by one.
    const Rule* take(int op)
    {
        for (Rule& r : rules)
            if ((r.op == AnyOp || r.op == op) && r.times != 0) {
                if (r.times > 0) --r.times;
                return &r;
            }
        return nullptr;
    }

    // Takes whole requests off the client's bytes and deals with each.
    void pump(Link& link)
    {
        for (;;) {
            const qsizetype end = link.in.indexOf("\r\n\r\n");
            if (end < 0) return;
            QByteArray head = link.in.left(end + 2);
            qsizetype at = end + 4;
            QByteArray body;
            const QByteArray lower = head.toLower();
            if (lower.contains("transfer-encoding: chunked")) {
                for (;;) {
                    const qsizetype eol = link.in.indexOf("\r\n", at);
                    if (eol < 0) return;
                    bool ok = false;
                    const qsizetype size =
                        link.in.mid(at, eol - at).split(';').first().trimmed().toLongLong(&ok, 16);
                    if (!ok) return;
                    if (link.in.size() < eol + 2 + size + 2) return;
                    body += link.in.mid(eol + 2, size);
                    at = eol + 2 + size + 2;
                    if (size == 0) break;
                }
            } else {
                qsizetype length = 0;
                for (const QByteArray& line : lower.split('\n'))
                    if (line.startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                if (link.in.size() < at + length) return;
                body = link.in.mid(at, length);
                at += length;
            }
            link.in.remove(0, at);
            handle(link, head, body);
        }
    }

    void handle(Link& link, QByteArray head, QByteArray body)
    {
        const int op = body.size() >= 8 ? (uchar(body[2]) << 8 | uchar(body[3])) : 0;
        seen << op;
        // The proxy says "go on" itself and asks the scheduler without it.
        QList<QByteArray> lines = head.split('\n');
        QByteArray out;
        for (const QByteArray& l : lines) {
            const QByteArray t = l.trimmed().toLower();
            if (t.startsWith("expect:") || t.startsWith("transfer-encoding:") ||
                t.startsWith("content-length:") || t.isEmpty())
                continue;
            out += l.trimmed() + "\r\n";
        }
        const Rule* rule = take(op);
        if (rule && rule->action == Rule::Answer) {
            const QByteArray answer = ippAnswer(body, rule->status);
            QPointer<QTcpSocket> client = link.client;
            QTimer::singleShot(rule->delayMs, Qt::PreciseTimer, link.client, [client, answer] {
                if (client)
                    client->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                        "Content-Length: " +
                        QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
            });
            return;
        }
        if (rule && rule->action == Rule::RewriteJobId) setJobId(body, rule->jobId);
        if (rule && rule->action == Rule::Delay) link.holdUntil = clock_.elapsed() + rule->delayMs;
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        link.server->write(out);
    }

    static void attr(QByteArray& out, int tag, const QByteArray& name, const QByteArray& value)
    {
        out += char(tag);
        out += char(name.size() >> 8);
        out += char(name.size() & 0xff);
        out += name;
        out += char(value.size() >> 8);
        out += char(value.size() & 0xff);
        out += value;
    }

    // An answer of its own to the request: the status and the attributes every answer has.
    static QByteArray ippAnswer(const QByteArray& request, int status)
    {
        QByteArray out;
        out += char(2);
        out += char(0);
        out += char(status >> 8);
        out += char(status & 0xff);
        out += request.mid(4, 4);  // the request's id
        out += char(0x01);
        attr(out, 0x47, "attributes-charset", "utf-8");
        attr(out, 0x48, "attributes-natural-language", "en");
        attr(out, 0x41, "status-message", "injected by the test's proxy");
        out += char(0x03);
        return out;
    }

    // Puts another value into the request's job-id.
    static void setJobId(QByteArray& body, int id)
    {
        qsizetype at = 8;
        while (at < body.size()) {
            const int tag = uchar(body[at]);
            if (tag == 0x03) return;
            if (tag < 0x10) {
                ++at;
                continue;
            }
            if (at + 3 > body.size()) return;
            const int nameLen = uchar(body[at + 1]) << 8 | uchar(body[at + 2]);
            const QByteArray name = body.mid(at + 3, nameLen);
            const qsizetype v = at + 3 + nameLen;
            if (v + 2 > body.size()) return;
            const int valueLen = uchar(body[v]) << 8 | uchar(body[v + 1]);
            if (name == "job-id" && tag == 0x21 && valueLen == 4) {
                for (int i = 0; i < 4; ++i) body[v + 2 + i] = char((id >> (24 - 8 * i)) & 0xff);
                return;
            }
            at = v + 2 + valueLen;
        }
    }
};

}  // namespace ippproxy
