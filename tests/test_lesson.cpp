// SPDX-License-Identifier: GPL-3.0-or-later
// Lesson files: what the window holds comes back the same in a fresh window, and a bad file
// is told in one message while the window stays as it was.
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

#include "app/lesson.h"
#include "app/lesson_texts.h"
#include "tools_testutil.h"
#include "undo_testutil.h"
#include "window_test.h"

namespace T = lesson_texts;

namespace {

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(data), data.size());
}

QByteArray withSection(QByteArray body, const char* tag, const QByteArray& payload)
{
    body.append(tag, 4);
    for (int i = 0; i < 4; ++i) body.append(char(uchar(quint32(payload.size()) >> (8 * i))));
    return body + payload;
}

// A picture section whose PNG says it is w x h, followed by a 1 x 1 picture's data.
QByteArray pictureSection(quint32 w, quint32 h)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    one.save(&buf, "PNG");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(uchar(w >> (24 - 8 * i)));
        png[20 + i] = char(uchar(h >> (24 - 8 * i)));
    }
    const float dpr = 1;
    return QByteArray(reinterpret_cast<const char*>(&dpr), 4) + png;
}

}  // namespace

class TestLesson : public testutil::WindowTest {
    Q_OBJECT

    // The tools' script, with F a drag of ell's top end, Q a drag of q, N a print's leavings
    // (the name label and the background picture) and W ten thousand strokes past the record's
    // bound, painted directly. Ends in figure mode, as an opened lesson does.
    void run(Form1& w, const QString& script)
    {
        toolstest::Driver d(w);
        for (const QString& t : script.split(u' ', Qt::SkipEmptyParts)) {
            if (t == QStringLiteral("F"))
                testutil::drag(w, 400, 125, 440, 125);
            else if (t == QStringLiteral("Q"))
                testutil::drag(w, 30, 350, 30, 380);
            else if (t == QStringLiteral("N")) {
                w.Label5->setCaption(QStringLiteral("名前：山田 花子"));
                w.gamen->raster().toBackground();
            } else if (t == QStringLiteral("W")) {
                w.gamen->raster().setDrawWidth(3);
                for (size_t i = 0; i <= rt::Raster::kMaxStrokes; ++i) {
                    // Short segments: the bound is on their number, and long ones are slow.
                    const double x = 100 + double(i % 600), y = 40 + double(i / 600 % 500);
                    w.gamen->raster().paintSegment(x, y, x + 2, y + 1, i % 2 ? Qt::red : Qt::blue);
                }
                QVERIFY(!w.gamen->raster().strokes());  // the pixels are all there is
            } else
                QCOMPARE(d.run(t), QString());
        }
        if (w.st.memoOn) w.Command3->click();
        if (w.st.lineModeOn) w.Command5->click();
    }

    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("initial screen") << QString();
        QTest::newRow("strokes") << QStringLiteral("M D P3 D P7 D");
        QTest::newRow("eraser over a stroke") << QStringLiteral("M P1 D P7 D");
        QTest::newRow("figure drags") << QStringLiteral("F Q");
        QTest::newRow("straight lines, boxes, colours") << QStringLiteral("L D C0 D C2 D T1");
        QTest::newRow("grid") << QStringLiteral("G");
        QTest::newRow("continuations") << QStringLiteral("K");
        QTest::newRow("printed name over strokes") << QStringLiteral("M D N D");
        QTest::newRow("all together") << QStringLiteral("F M D P2 D G L D C1 D K N M D");
        QTest::newRow("record past its bound, printed") << QStringLiteral("W N M D");
    }
    // Saved, read back into a fresh window: the same field for field and pixel for pixel.
    void roundTrip()
    {
        QFETCH(QString, script);
        run(*f, script);
        const undotest::Look before = undotest::look(*f);
        const Lesson saved = captureLesson(*f);
        const QString file = path("lesson.trelvane");
        QCOMPARE(lesson::saveNow(file, lesson::capture(*f)), QString());

        Form1 g;
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(openLesson(g, file), QString());
        QVERIFY(captureLesson(g) == saved);
        COMPARE_LOOK(undotest::look(g), before);
        QCOMPARE(testutil::grabCanvas(g), testutil::grabCanvas(*f));
    }

    // Opening over a window in the middle of its own lesson gives the lesson as it was saved,
    // in figure mode, with nothing of what was there before.
    void openReplacesAnotherLesson()
    {
        run(*f, QStringLiteral("F L D G"));
        const QString file = path("lesson.trelvane");
        QCOMPARE(lesson::saveNow(file, lesson::capture(*f)), QString());
        const undotest::Look saved = undotest::look(*f);

        Form1 g;
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        toolstest::Driver d(g);
        QCOMPARE(d.run(QStringLiteral("M P4 D")), QString());  // memo still on
        g.Label5->setCaption(QStringLiteral("名前：別の人"));
        g.gamen->raster().toBackground();
        QCOMPARE(openLesson(g, file), QString());
        QCOMPARE(int(g.st.memoOn), 0);
        COMPARE_LOOK(undotest::look(g), saved);
    }

    void badFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a lesson") << "text" << T::kNotALesson;
        QTest::newRow("empty") << "empty" << T::kNotALesson;
        QTest::newRow("header cut") << "header" << T::kTruncated;
        QTest::newRow("truncated") << "half" << T::kTruncated;
        QTest::newRow("junk after the data") << "junk" << T::kDamaged;
        QTest::newRow("newer version") << "newer" << T::kNewerVersion.arg(2).arg(lesson::kVersion);
        QTest::newRow("not finite") << "nan" << T::kBadValue.arg(QStringLiteral("図の位置"));
        QTest::newRow("stroke far out") << "far" << T::kBadValue.arg(QStringLiteral("書き込みの線"));
        QTest::newRow("more strokes than the record holds") << "many" << T::kTooManyStrokes.arg(rt::Raster::kMaxStrokes);
        QTest::newRow("picture of absurd size") << "huge" << T::kPictureTooLarge;
        QTest::newRow("picture of the wrong size") << "small" << T::kBadPicture;
        QTest::newRow("picture damaged") << "badpng" << T::kBadPicture;
        QTest::newRow("a section twice") << "twice" << T::kDamaged;
        QTest::newRow("a section missing") << "nofigure" << T::kDamaged;
        QTest::newRow("folder") << "folder" << T::kFolder;
        QTest::newRow("FIFO") << "fifo" << T::kNotPlainFile;
        QTest::newRow("vanished") << "missing" << T::kMissing;
        QTest::newRow("unreadable") << "unreadable" << T::kUnreadable.arg(QString::fromLocal8Bit(std::strerror(EIO)));
        QTest::newRow("above the size bound") << "large" << T::kTooLarge.arg(lesson::kMaxFileBytes / (1024 * 1024));
    }
    // One message naming the file and the reason; the window as it was.
    void badFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        run(*f, QStringLiteral("M D F"));
        const Lesson good = captureLesson(*f);
        const QByteArray file = lesson::encode(good);
        QString target = path("bad.trelvane");
        Lesson bad = good;
        if (kind == u"text") writeBytes(target, "授業の準備\n");
        else if (kind == u"empty") writeBytes(target, {});
        else if (kind == u"header") writeBytes(target, file.left(11));
        else if (kind == u"half") writeBytes(target, file.left(file.size() / 2));
        else if (kind == u"junk") writeBytes(target, file + "junk");
        else if (kind == u"newer") writeBytes(target, lesson::pack(lesson::body(good), 2));
        else if (kind == u"nan") {
            bad.figure.pY = std::nan("");
            writeBytes(target, lesson::encode(bad));
        } else if (kind == u"far") {
            bad.strokes.back().x2 = 1e7f;
            writeBytes(target, lesson::encode(bad));
        } else if (kind == u"many") {
            bad.strokes.resize(rt::Raster::kMaxStrokes + 1, good.strokes.front());
            writeBytes(target, lesson::encode(bad));
        } else if (kind == u"huge" || kind == u"small" || kind == u"badpng") {
            bad.strokesComplete = false;
            bad.strokes.clear();
            bad.pixels = QImage(rt::Canvas::kWidth, rt::Canvas::kHeight, QImage::Format_RGB32);
            bad.pixels.fill(Qt::white);
            QByteArray body = lesson::body(bad);
            body.truncate(body.lastIndexOf("PIXL"));
            QByteArray pic = kind == u"huge"    ? pictureSection(100000, 100000)
                             : kind == u"small" ? pictureSection(1, 1)
                                                : pictureSection(rt::Canvas::kWidth, rt::Canvas::kHeight);
            writeBytes(target, lesson::pack(withSection(body, "PIXL", pic)));
        } else if (kind == u"twice") {
            const QByteArray body = lesson::body(good);
            writeBytes(target, lesson::pack(body + body));
        } else if (kind == u"nofigure") {
            const QByteArray body = lesson::body(good);
            const quint32 len = quint32(uchar(body[4])) | quint32(uchar(body[5])) << 8;
            writeBytes(target, lesson::pack(body.mid(8 + qsizetype(len))));
        } else if (kind == u"folder") {
            target = path("folder.trelvane");
            QVERIFY(QDir().mkpath(target));
        } else if (kind == u"fifo") {
            target = path("pipe.trelvane");
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == u"missing") {
            target = path("gone.trelvane");
        } else if (kind == u"unreadable") {
            target = QStringLiteral("/proc/self/mem");  // a plain file that no one can read at 0
        } else if (kind == u"large") {
            QFile big(target);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(lesson::kMaxFileBytes + 1));  // sparse: costs the disk nothing
        }
        const undotest::Look before = undotest::look(*f);
        const QString told = openLesson(*f, target);
        QCOMPARE(told, T::kCannotOpen.arg(QFileInfo(target).fileName(), reason));
        COMPARE_LOOK(undotest::look(*f), before);
    }

    // Sizes at rest and with ten thousand strokes, and the window's share of a save: the
    // record is shared with the canvas, so the window's thread copies none of it.
    void sizeAndSaveTime()
    {
        const QByteArray rest = lesson::encode(captureLesson(*f));
        QVERIFY2(rest.size() < 4096, qPrintable(QString::number(rest.size())));
        f->Command3->click();
        f->Option1[3]->click();
        double x = 100, y = 100;
        for (int i = 0; i < 10000; ++i) {
            // A pen's path: small steps, turning slowly, in whole pixels as the pointer gives.
            const double nx = std::round(400 + 300 * std::sin(i * 0.013) + 20 * std::sin(i * 0.31));
            const double ny = std::round(313 + 250 * std::cos(i * 0.011) + 20 * std::cos(i * 0.27));
            f->gamen->raster().paintSegment(x, y, nx, ny, Qt::red);
            x = nx, y = ny;
        }
        QCOMPARE(f->gamen->raster().strokeCount(), size_t(10000));
        QElapsedTimer t;
        t.start();
        lesson::Capture c = lesson::capture(*f);
        const qint64 windowNs = t.nsecsElapsed();
        t.restart();
        const QByteArray full = lesson::encode(c);
        const qint64 workerNs = t.nsecsElapsed();
        qInfo("lesson at rest: %lld bytes; 10000 strokes: %lld bytes; a save's share on the "
              "window's thread: %.3f ms, on the worker: %.3f ms",
              qint64(rest.size()), qint64(full.size()), double(windowNs) / 1e6,
              double(workerNs) / 1e6);
        QVERIFY2(full.size() < 1024 * 1024, qPrintable(QString::number(full.size())));
        QVERIFY2(windowNs < 8'000'000, qPrintable(QString::number(windowNs)));
        QString why;
        const auto back = lesson::decode(full, why);
        QVERIFY2(back, qPrintable(why));
        QCOMPARE(back->strokes.size(), size_t(10000));
    }

    // A name longer than a file keeps is cut between characters, and the file still opens.
    void overlongNameIsCutBetweenCharacters()
    {
        Lesson l = captureLesson(*f);
        l.nameCaption = QStringLiteral("名前：") + QString(40000, QChar(0x5C71));
        QString why;
        const auto back = lesson::decode(lesson::encode(l), why);
        QVERIFY2(back, qPrintable(why));
        QVERIFY(back->nameCaption.size() > 20000);
        QVERIFY(l.nameCaption.startsWith(back->nameCaption));
        QVERIFY(back->nameCaption.toUtf8().size() <= 65536);
    }

    // The save runs on a worker and tells its outcome, failure or success, on the window's
    // thread.
    void saveOffThreadTellsItsOutcome()
    {
        const QString file = path("kept.trelvane");
        QString told = QStringLiteral("not yet");
        // A file in a folder that is not there cannot be made: the save fails whole.
        const QString nowhere = path("no-such-folder/kept.trelvane");
        lesson::save(f.get(), nowhere, lesson::capture(*f), [&](const QString& e) { told = e; });
        QTRY_VERIFY(told != QStringLiteral("not yet"));
        QVERIFY2(told.startsWith(T::kCannotSave.arg(QStringLiteral("kept.trelvane"), QString())),
                 qPrintable(told));
        QVERIFY(!QFile::exists(nowhere));

        told = QStringLiteral("not yet");
        run(*f, QStringLiteral("M D"));
        lesson::save(f.get(), file, lesson::capture(*f), [&](const QString& e) { told = e; });
        QTRY_COMPARE(told, QString());
        QVERIFY(lesson::readFile(file).lesson.has_value());
    }
};

QTEST_MAIN(TestLesson)
#include "test_lesson.moc"
