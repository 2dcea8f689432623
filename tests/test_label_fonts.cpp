// SPDX-License-Identifier: GPL-3.0-or-later
// The point labels in whichever Japanese face is installed: the IPA fonts, or Noto CJK where
// they are not. The labels' boxes are fixed (29 pixels high, as wide as the design gives), and
// each caption must stand whole inside its box.
//   TRELVANE_FONT_DIRS=DIR[:DIR...] test_label_fonts   runs with the fonts of those folders only
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

#include "app/form1.h"

class TestLabelFonts : public QObject {
    Q_OBJECT
private slots:
    void captionsInsideTheirBoxes()
    {
        Form1 f;
        for (int i = 0; i < 6; ++i) {
            const rt::LabelItem* l = f.Label2[i];
            const QFontMetricsF fm(l->font());
            // Drawn from the box's top-left corner, the baseline a line's ascent below it.
            const QRectF ink = fm.tightBoundingRect(l->caption()).translated(0, fm.ascent());
            // A pixel of slack at the sides: the bold the font engine makes up widens the ink
            // by one, and IPA's Ａ then touches the edge of its box as the design drew it.
            const QRectF box = QRectF(QPointF(0, 0), l->size()).adjusted(-1, 0, 1, 0);
            QVERIFY2(box.contains(ink),
                     qPrintable(QStringLiteral("%1 in %2: ink %3,%4 %5 x %6 in a box %7 x %8")
                                    .arg(l->caption(), QFontInfo(l->font()).family())
                                    .arg(ink.left())
                                    .arg(ink.top())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(box.width())
                                    .arg(box.height())));
            QCOMPARE(l->size().height(), 29.0);
        }
        // Still letters of a size to read on a projector: at least half the box high.
        const QFontMetricsF fm(f.Label2[0]->font());
        QVERIFY2(fm.tightBoundingRect(f.Label2[0]->caption()).height() >= 14.5,
                 qPrintable(QFontInfo(f.Label2[0]->font()).family()));
    }
};

int main(int argc, char** argv)
{
    // A font configuration of its own, with only the folders given, before Qt asks fontconfig.
    QTemporaryDir dir;
    const QByteArray dirs = qgetenv("TRELVANE_FONT_DIRS");
    if (!dirs.isEmpty()) {
        if (!dir.isValid()) return 1;
        QByteArray conf = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        for (const QByteArray& d : dirs.split(':')) conf += "  <dir>" + d + "</dir>\n";
        conf += "  <cachedir>" + dir.path().toUtf8() +
                "</cachedir>\n"
                "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
        QFile file(dir.filePath(QStringLiteral("fonts.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(conf) != conf.size()) return 1;
        file.close();
        qputenv("FONTCONFIG_FILE", file.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestLabelFonts t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_label_fonts.moc"
