#include "print/print.h"

#include "app/form1.h"

namespace printing {

namespace {

const QString kTitle = QStringLiteral("印刷");

QString prompt()
{
    return QStringLiteral("名前を入力してください。") + QLatin1Char('\r') + QLatin1Char('\r') +
           QStringLiteral("名前を入力しないと印刷できません。");
}

// With no printer the page can still be kept, as a PDF file. Returns the file name, or the
// empty text when the user wants neither.
QString askForPdfFile(Form1& f)
{
    const bool save = f.messageBox->ask(
        &f, kTitle,
        QStringLiteral("使用できるプリンターがありません。\n"
                       "代わりに、このページを PDF ファイルとして保存しますか？"),
        QStringLiteral("PDF として保存"), QStringLiteral("キャンセル"));
    if (!save) return QString();
    return f.saveDialog->askPdfFile(&f, QStringLiteral("PDF ファイルとして保存"));
}

}  // namespace

void printWithName(Form1& f)
{
    const QString answer = f.inputDialog->ask(&f, prompt(), kTitle);
    if (answer.isEmpty()) return;

    rt::Printer& printer = *f.printer;
    // Without a printer nothing is written on the window unless the page goes to a file.
    QString pdfFile;
    if (printer.defaultPrinterName().isEmpty()) {
        pdfFile = askForPdfFile(f);
        if (pdfFile.isEmpty()) return;
    }
    printer.setOutputFile(pdfFile);

    f.Label5->setCaption(QStringLiteral("名前：") + answer);
    f.gamen->rasterToBackground();
    printer.setOrientation(rt::Printer::Landscape);
    if (printer.printWindow(f) && printer.endDoc()) return;

    const QString what = pdfFile.isEmpty() ? QStringLiteral("印刷できませんでした。")
                                           : QStringLiteral("PDF ファイルを保存できませんでした。");
    const QString why = printer.lastError();
    f.messageBox->warn(&f, kTitle, why.isEmpty() ? what : what + QLatin1Char('\n') + why);
}

}  // namespace printing
