// One whole conversion of a PDF, as the window runs it, for sweeps over many
// real files (scripts/bench/sweep.sh):
//
//   sweep_convert text|picture FILE.pdf OUTDIR [--zoom N]
//
// All pages of the file go to the conversion worker, Picture mode at zoom
// 100 (the zoom of a new row) unless given. The book stays in OUTDIR. One
// tab-separated line is printed:
//
//   file  mode  ok|failed  unreadable-pages  pages  seconds  peak-KiB  book
//
// The unreadable pages are those the row would name in its tooltip ("3,5-7"),
// "-" when none; like the row, a failed task names none. The peak is this
// process's peak resident memory. The exit status is 0 whatever the result:
// this is a measuring tool, and sweep.sh tells timeouts and crashes apart.
#include "benchsupport.h"
#include "convert/pdfgraber.h"
#include "convert/vuconsolethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

namespace {

constexpr int kDefaultPictureZoom = 100;

// Rising pages as the row's tooltip writes them: runs as ranges.
QString pageRuns(const std::vector<int>& pages)
{
    QStringList runs;
    for (size_t first = 0; first < pages.size();) {
        size_t last = first;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        QString run = QString::number(pages[first]);
        if (last > first)
            run += QLatin1Char('-') + QString::number(pages[last]);
        runs << run;
        first = last + 1;
    }
    return runs.isEmpty() ? QStringLiteral("-") : runs.join(QLatin1Char(','));
}

struct outcome {
    bool succeeded = false;
    QString unreadable = QStringLiteral("-");
    double seconds = 0;
};

outcome convert(const QString& pdf, int pageCount, int zoom, const QString& folder, const QString& name)
{
    outcome result;
    VuConsoleThread worker;
    QEventLoop loop;
    QObject::connect(&worker, &VuConsoleThread::sglTaskComplete, &loop,
                     [&](QTreeWidgetItem*, bool, bool succeeded) {
                         result.succeeded = succeeded;
                         loop.quit();
                     });
    QElapsedTimer timer;
    timer.start();
    worker.startTask(nullptr, QStringList(), pageCount, pdf, folder, name, QString(), QString(), zoom, QRect());
    loop.exec();
    worker.wait();
    result.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // The window names unread pages only on a book that was made.
    if (result.succeeded)
        result.unreadable = pageRuns(worker.unreadPages());
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QDir caller(QDir::currentPath());
    // The book templates lie beside the program, as for the program itself.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool modeGiven = !arguments.isEmpty()
        && (arguments[0] == QLatin1String("text") || arguments[0] == QLatin1String("picture"));
    if (arguments.size() < 3 || !modeGiven) {
        std::fprintf(stderr, "usage: sweep_convert text|picture FILE.pdf OUTDIR [--zoom N]\n");
        return 2;
    }
    const bool picture = arguments[0] == QLatin1String("picture");
    const QString pdf = caller.absoluteFilePath(arguments[1]);
    const QString folder = caller.absoluteFilePath(arguments[2]) + QLatin1Char('/');
    int zoom = picture ? kDefaultPictureZoom : 0;
    if (picture && arguments.size() >= 5 && arguments[3] == QLatin1String("--zoom"))
        zoom = arguments[4].toInt();
    QDir().mkpath(folder);
    const QString name = QStringLiteral("book.epub");

    // The page count the window gives the task: that of the opened file.
    int pageCount = 0;
    {
        PDFGraber graber;
        if (graber.open(pdf, QString()))
            pageCount = graber.pageCount();
    }
    outcome result;
    result.unreadable = QStringLiteral("-");
    if (pageCount > 0)
        result = convert(pdf, pageCount, zoom, folder, name);

    std::printf("%s\t%s\t%s\t%s\t%d\t%.3f\t%ld\t%s\n", qUtf8Printable(pdf), picture ? "picture" : "text",
                result.succeeded ? "ok" : "failed", qUtf8Printable(result.unreadable), pageCount, result.seconds,
                bench::statusKib("VmHWM:"), qUtf8Printable(folder + name));
    return 0;
}
