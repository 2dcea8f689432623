// SPDX-License-Identifier: GPL-3.0-or-later
// trelvane --export, run as a batch runs it: the built program as a process with no display,
// its exit status, its one line on standard error, and the file it leaves.
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/export.h"
#include "app/form1.h"
#include "app/lesson.h"
#include "program_run.h"

namespace {

using Run = testutil::ProgramRun;

// The program with no display of any kind and no platform asked for, in the given locale.
Run run(const QStringList& args, const QString& lang)
{
    // LC_ALL and LC_MESSAGES would override LANG and LANGUAGE would come before it for messages,
    // so a setting on the host could change the language under test. A QT_QPA_PLATFORM left in
    // place would hide a program that can't start without a display.
    QProcessEnvironment env = testutil::environmentWithout(
        {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY",
         "QT_QPA_PLATFORM"});
    env.insert(QStringLiteral("LANG"), lang);
    return testutil::runProgram(QStringLiteral(TRELVANE_BINARY), args, env);
}

const QString kEnglish = QStringLiteral("en_GB.UTF-8");
const QString kJapanese = QStringLiteral("ja_JP.UTF-8");

}  // namespace

// dir_ is shared by writes and drawsTheLesson, so their file names must stay apart. failures makes
// a folder of its own because it checks the full listing.
class TestExportCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    // Each kind written from its name, with no display: status 0, nothing said, the file whole.
    void writes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::addRow("svg") << QStringLiteral("sheet.svg") << QByteArray("<?xml");
        QTest::addRow("pdf") << QStringLiteral("sheet.pdf") << QByteArray("%PDF-");
        // The hex escape stops at P, which is no hex digit, so this is four bytes: 0x89, P, N, G.
        QTest::addRow("png") << QStringLiteral("sheet.png") << QByteArray("\x89PNG");
        QTest::addRow("suffix in capitals") << QStringLiteral("SHEET.SVG") << QByteArray("<?xml");
    }
    void writes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(name);
        // On a file system that ignores case, SHEET.SVG is the sheet.svg of an earlier row, and
        // that old file could pass for a new one. The result is ignored because there is usually
        // nothing to remove.
        QFile::remove(path);
        const Run r = run({QStringLiteral("--export"), path}, kEnglish);
        QVERIFY(r.ended);
        // Compared before the status, so that a failed export shows its message in the test log
        // and not just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString());
        QCOMPARE(r.status, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A file shorter than the expected start gives fewer bytes and so compares unequal.
        QVERIFY(file.read(starts.size()) == starts);
        // Only the PNG row has a size in pixels to check; the reader's size() doesn't need the
        // whole picture decoded.
        if (starts.startsWith("\x89PNG")) QCOMPARE(QImageReader(path).size(), QSize(2406, 1878));
    }

    // A lesson given after the file is what the file shows: the same picture as the window's
    // own export of that lesson, and not the initial screen's.
    void drawsTheLesson()
    {
        QVERIFY(dir_.isValid());
        Form1 w;
        w.gamen->raster().setDrawWidth(3);
        // Forty separate strokes, blue for even i and red for odd: the first runs from (100, 200)
        // to (110, 260), the last from (490, 200) to (500, 221).
        for (int i = 0; i < 40; ++i)
            w.gamen->raster().paintSegment(100 + 10 * i, 200, 110 + 10 * i, 260 - i, i % 2 ? Qt::red : Qt::blue);
        w.Command4->click();  // the grid
        const QString lessonPath = dir_.filePath(QStringLiteral("lesson.trelvane"));
        // The capture has to follow the strokes and the grid click, or the lesson would lack them.
        // An empty string from saveNow means it succeeded.
        QCOMPARE(lesson::saveNow(lessonPath, lesson::capture(w)), QString());
        const QString mine = dir_.filePath(QStringLiteral("mine.png"));
        QString error;
        // The expected picture comes from the same window in this process, with nothing changed
        // since the capture.
        QVERIFY2(exporting::exportFile(*w.gamen, mine, error), qPrintable(error));

        const QString out = dir_.filePath(QStringLiteral("lesson.png"));
        const QString initial = dir_.filePath(QStringLiteral("initial.png"));
        Run r = run({QStringLiteral("--export"), out, lessonPath}, kEnglish);
        QVERIFY(r.ended);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // With no lesson argument the program draws its initial screen, which serves as the
        // counterexample below.
        r = run({QStringLiteral("--export"), initial}, kEnglish);
        QCOMPARE(r.status, 0);
        const QImage got(out), expected(mine), start(initial);
        // Two null images compare equal, so without this check two files that both failed to load
        // would pass the next comparison.
        QVERIFY(!got.isNull());
        // QImage equality requires equal formats, so both sides are brought to one format first.
        QCOMPARE(got.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        // Equality alone would also hold if both exports left the lesson's drawing out.
        QVERIFY(got.convertToFormat(QImage::Format_RGB32) != start.convertToFormat(QImage::Format_RGB32));
    }

    // Every failure: status 1 and one line saying why, in the terminal's language; no file left.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");  // "@" stands for the temporary folder
        QTest::addColumn<QString>("lang");
        // The pattern excludes the final newline. It uses .* for the temporary folder, whose path
        // differs from run to run, and escapes the dots of file names.
        QTest::addColumn<QString>("line");  // a regular expression for the whole line
        const QString at = QStringLiteral("@/");
        QTest::addRow("unknown kind")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.gif")} << kEnglish
            << QStringLiteral("trelvane: --export writes a file named \\.svg, \\.pdf or \\.png, not '.*/a\\.gif'");
        // The option and its value are one argument here, so the @ is replaced in the middle of
        // the string.
        QTest::addRow("no suffix")
            << QStringList{QStringLiteral("--export=") + at + QStringLiteral("a")} << kEnglish
            << QStringLiteral("trelvane: --export writes a file named .*, not '.*/a'");
        QTest::addRow("missing file name") << QStringList{QStringLiteral("--export")} << kEnglish
                                           << QStringLiteral("trelvane: the option '--export' needs a value");
        // failures() never creates the folder "none", so the parent of the output file is missing.
        QTest::addRow("no folder")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("none/a.svg")} << kEnglish
            << QStringLiteral("trelvane: cannot write '.*/none/a\\.svg': no such folder");
        // The suffix is a valid one, so the refusal comes from the folder that failures() makes
        // under this name.
        QTest::addRow("a folder of that name")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("taken.png")} << kEnglish
            << QStringLiteral("trelvane: cannot write '.*/taken\\.png': a folder of that name exists");
        // The output name is usable and x.trelvane is never created, so only the lesson can fail.
        // The listing check then proves that no a.svg was left.
        QTest::addRow("lesson")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.svg"),
                           at + QStringLiteral("x.trelvane")}
            << kEnglish << QStringLiteral("trelvane: cannot open the lesson '.*/x\\.trelvane': no such file");
        QTest::addRow("not a lesson")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.svg"),
                           at + QStringLiteral("notes.trelvane")}
            << kEnglish
            << QStringLiteral("trelvane: cannot open the lesson '.*/notes\\.trelvane': not a lesson file of this program");
        QTest::addRow("a folder as the lesson")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.svg"),
                           at + QStringLiteral("taken.png")}
            << kEnglish << QStringLiteral("trelvane: cannot open the lesson '.*/taken\\.png': a folder, not a file");
        // Neither lesson exists, yet the line expected is about their number and names the second
        // one.
        QTest::addRow("two lessons")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.svg"),
                           QStringLiteral("x.trelvane"), QStringLiteral("y.trelvane")}
            << kEnglish << QStringLiteral("trelvane: --export draws one lesson at most; .*'y\\.trelvane'");
        // The full-width brackets are ordinary characters in a regular expression, so they need no
        // escape and form no group.
        QTest::addRow("ja unknown kind")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.gif")} << kJapanese
            << QStringLiteral("trelvane: --export で書き出せるのは.*（「.*/a\\.gif」は使えません）");
        QTest::addRow("ja no folder")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("none/a.pdf")} << kJapanese
            << QStringLiteral("trelvane: ファイル「.*/none/a\\.pdf」に書き込めません：フォルダーがありません。");
        QTest::addRow("ja lesson")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.png"),
                           at + QStringLiteral("x.trelvane")}
            << kJapanese
            << QStringLiteral("trelvane: 授業ファイル「.*/x\\.trelvane」を開けません。 理由：ファイルが見つかりません。");
        QTest::addRow("ja not a lesson")
            << QStringList{QStringLiteral("--export"), at + QStringLiteral("a.png"),
                           at + QStringLiteral("notes.trelvane")}
            << kJapanese
            << QStringLiteral("trelvane: 授業ファイル「.*/notes\\.trelvane」を開けません。 理由：このプログラムの授業ファイルではありません。");
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lang);
        QFETCH(QString, line);
        // A new folder for each row keeps the listing at the end exact, whatever an earlier row
        // did.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
        QFile notes(dir.filePath(QStringLiteral("notes.trelvane")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("授業の準備\n");
        // Closing flushes the text to disk before the program is started to read it.
        notes.close();
        // args is this row's own copy, so it can be changed in place: "@/a.gif" becomes the
        // folder's path followed by "/a.gif", and "x.trelvane" without an @ stays as it is.
        for (QString& a : args) a.replace(QLatin1Char('@'), dir.path());
        const Run r = run(args, lang);
        QVERIFY(r.ended);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // One newline, and that at the very end, means exactly one complete line; empty output
        // fails too.
        QVERIFY2(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(r.err));
        // Without the anchors a match inside a longer line would pass, and extra text around the
        // message would go unnoticed.
        const QRegularExpression expected(QRegularExpression::anchoredPattern(line));
        // The newline is cut off because the anchored pattern has to match everything it is given.
        QVERIFY2(expected.match(r.err.chopped(1)).hasMatch(), qPrintable(r.err));
        // Nothing written, nothing left beside: the folder holds what it held.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("notes.trelvane"), QStringLiteral("taken.png")}));
    }

    // --help names the option in both languages.
    void helpListsExport_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("says");
        QTest::addRow("en") << kEnglish << QStringLiteral("with no window and no display needed");
        QTest::addRow("ja") << kJapanese << QStringLiteral("ウィンドウは開かず、画面がなくても動く");
    }
    void helpListsExport()
    {
        QFETCH(QString, lang);
        QFETCH(QString, says);
        const Run r = run({QStringLiteral("--help")}, lang);
        QCOMPARE(r.status, 0);
        // The space after the name keeps a longer option that merely begins with --export from
        // matching.
        QVERIFY(r.out.contains(QStringLiteral("--export ")));
        QVERIFY(r.out.contains(QStringLiteral(".png")));
        // The phrase is searched for as plain text, so a line break put inside it in the help
        // would fail this check.
        QVERIFY2(r.out.contains(says), qPrintable(r.out));
    }
};

// The macro also creates the application object in the test process, which the Form1 in
// drawsTheLesson needs as a widget.
QTEST_MAIN(TestExportCli)
#include "test_export_cli.moc"
