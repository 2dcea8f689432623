// SPDX-License-Identifier: GPL-3.0-or-later
// The list of printers the print dialog offers when there is no default: every queue's name is
// shown whole, also the parts of its letters that reach below the line (an underscore, g, y).
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "app/form1.h"
#include "runtime/ui/dialogs.h"

namespace {

bool dark(QRgb c) { return qGray(c) < 128; }

// The rows of `img` (within x0..x1) that hold a dark pixel.
QList<int> inkRows(const QImage& img, int x0, int x1)
{
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (dark(img.pixel(x, y))) {
                rows << y;
                break;
            }
    return rows;
}

}  // namespace

class TestQueueChooser : public QObject {
    Q_OBJECT
private slots:
    void namesShownWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("underscore") << QStringLiteral("Office_Printer");
        QTest::newRow("underscores and descenders") << QStringLiteral("gym_copy_jp");
        QTest::newRow("description with its name") << QStringLiteral("職員室（staff_room_2）");
        QTest::newRow("only an underscore") << QStringLiteral("_");
    }
    void namesShownWhole()
    {
        QFETCH(QString, name);
        Form1 window;  // the chooser takes the window's fonts, as when printing
        window.show();
        const QStringList items = {QStringLiteral("first"), name, name,
                                   QStringLiteral("PDF として保存")};
        QImage shown;
        QFont font;
        QRect row;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* list = dialog->findChild<QListWidget*>();
            if (list) {
                // The second of the two: an item that is neither current nor the last.
                row = list->visualItemRect(list->item(2));
                font = list->font();
                shown = list->viewport()->grab().toImage();
            }
            dialog->reject();
        });
        rt::QtMessageBox box;
        QCOMPARE(
            box.choose(&window, QStringLiteral("印刷"), QStringLiteral("選んでください"), items),
            -1);
        QVERIFY2(!shown.isNull(), "no chooser was shown");
        QVERIFY(!row.isEmpty());

        // The grab is in device pixels (a scaled screen has more of them than the list has).
        const qreal dpr = shown.devicePixelRatio();
        const QRect deviceRow(QPointF(row.topLeft() * dpr).toPoint(),
                              QSizeF(QSizeF(row.size()) * dpr).toSize());

        // The same text drawn with room to spare, at the height the item gives it.
        QImage free(QSizeF(QSizeF(row.width(), row.height() * 4) * dpr).toSize(),
                    QImage::Format_RGB32);
        free.setDevicePixelRatio(dpr);
        free.fill(Qt::white);
        {
            QPainter p(&free);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(0, row.height() * 3 / 2, row.width(), row.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, name);
        }
        const QList<int> whole = inkRows(free, 0, free.width());
        QVERIFY(!whole.isEmpty());
        const int inkHeight = whole.last() - whole.first() + 1;

        const QImage item = shown.copy(deviceRow);
        const QList<int> drawn = inkRows(item, 0, item.width());
        QVERIFY(!drawn.isEmpty());
        // Nothing touches the item's top or bottom edge, and the ink is as tall as it is free.
        QVERIFY2(drawn.first() > 0 && drawn.last() < item.height() - 1,
                 qPrintable(QStringLiteral("ink rows %1..%2 in an item %3 high")
                                .arg(drawn.first())
                                .arg(drawn.last())
                                .arg(item.height())));
        QCOMPARE(drawn.last() - drawn.first() + 1, inkHeight);
    }
};

QTEST_MAIN(TestQueueChooser)
#include "test_queue_chooser.moc"
