// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The set-up that most window tests share: every test function starts from a fresh window,
// shown and exposed, as a user meets it.
#include <QObject>
#include <QTest>
#include <memory>

#include "app/form1.h"

namespace testutil {

class WindowTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<Form1> f;

protected Q_SLOTS:
    // A test class with more to set up calls these from its own init() and cleanup().
    void init()
    {
        f = std::make_unique<Form1>();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup() { f.reset(); }
};

}  // namespace testutil
