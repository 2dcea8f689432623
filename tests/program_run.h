// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built program run as a user runs it, in an environment of the test's making: how it
// ended and what it wrote.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace testutil {

struct ProgramRun {
    bool started = false;
    bool ended = false;  // false: still running after the time given, and killed
    int status = -1;     // the exit code, or -1 after a crash
    QString out, err;
};

// The test's own environment less the variables named.
inline QProcessEnvironment environmentWithout(std::initializer_list<const char*> names)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : names) env.remove(QString::fromLatin1(name));
    return env;
}

inline ProgramRun runProgram(const QString& program, const QStringList& args,
                             const QProcessEnvironment& env, int ms = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    r.started = p.waitForStarted();
    if (!r.started) return r;
    r.ended = p.waitForFinished(ms);
    if (!r.ended) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace testutil
