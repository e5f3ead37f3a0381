// The conversion queue end to end: rows convert one after another into
// real books, with status, progress and a link; invalid page lists, the
// question about converted rows, missing files, stopping and aborting.
#include "mainwindowfixture.h"

#include "convert/utils.h"
#include "pdfdamage.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Both messages are compared word for word with dialog texts.
const QString kInvalidPages = QStringLiteral("Invalid format or out of range!");
const QString kConvertAgain =
    QStringLiteral("Some files have already been converted successfully.\nDo you want to convert them again?");

// Sends every book to an "out" folder inside the test folder, with the custom-folder radio checked
// so rows use that folder.
class Queue : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_out = path(QStringLiteral("out"));
        QDir().mkpath(m_out);
        child<QLineEdit>("lineEditOutFolder")->setText(m_out);
        child<QRadioButton>("radioButtonCustomize")->setChecked(true);
        // The file names of the rows in the order their tasks started.
        QObject::connect(m_list->model(), &QAbstractItemModel::dataChanged, m_list, [this] {
            for (int at = 0; at < rowCount(); ++at) {
                const QString name = row(at)->text(taskrow::ColumnFileName);
                if (taskrow::status(row(at)) == taskrow::StatusConverting && !m_started.contains(name))
                    m_started << name;
                int converting = 0;
                for (int other = 0; other < rowCount(); ++other)
                    converting += taskrow::status(row(other)) == taskrow::StatusConverting ? 1 : 0;
                m_mostConverting = std::max(m_mostConverting, converting);
            }
        });
    }

    // Rows of small PDFs with these names, in this order.
    void addPdfs(const QStringList& names, int pages = 2)
    {
        // Sources go under "in/", so books written beside the source land apart from the output
        // folder.
        QStringList files;
        for (const QString& name : names)
            files << pdf(QStringLiteral("in/") + name, pages);
        addRows(files);
    }

    // Tests assert this is true before reading final statuses, so a run still pending when
    // waitUntil gives up fails the test.
    bool waitForRunEnd() const
    {
        return waitUntil([this] { return !m_window->hasPendingTask(); });
    }

    // Each row's status as an int, in list order, so a whole list can be compared in one
    // expectation.
    QList<int> statuses() const
    {
        QList<int> found;
        for (int at = 0; at < rowCount(); ++at)
            found << taskrow::status(row(at));
        return found;
    }

    // A finished row's link is a QLabel set as the item widget of the status column. The result is
    // nullptr when the row has no such widget.
    QLabel* linkOf(int at) const
    {
        return qobject_cast<QLabel*>(m_list->itemWidget(row(at), taskrow::ColumnStatus));
    }

    // Starts the run and holds its first task after its first page.
    void convertHeld()
    {
        // The gate is shut before on_convert, so the worker stops after its first page. The status
        // check right after the call shows the first task starts before on_convert returns.
        m_gate.shut();
        m_window->on_convert();
        ASSERT_EQ(taskrow::status(row(0)), taskrow::StatusConverting);
        ASSERT_TRUE(m_gate.waitUntilHeld());
    }

    // Answers with button once the held task has ended, with its report
    // delivered or still on its way; the rows' statuses at that moment go
    // to m_whileAsked.
    ModalAnswers::Answer afterTheHeldTask(bool reported, const QString& button)
    {
        // With reported true, finishHeldTask lets the task end and its report arrive. Otherwise
        // only the worker's end is awaited, so the report is still on its way while the dialog is
        // open. Statuses are captured before the button is pressed.
        return [this, reported, button](QWidget* box) {
            if (reported)
                finishHeldTask();
            else
                EXPECT_TRUE(m_gate.openAndWaitForEnd());
            m_whileAsked = statuses();
            pressButton(button)(box);
        };
    }

    // unzip's own test of every entry.
    static void expectSoundBook(const QString& book)
    {
        // The book must exist, unzip -t must exit with 0, and its output must say "No errors
        // detected". The output is printed if either check fails.
        ASSERT_TRUE(QFileInfo(book).isFile()) << book.toStdString();
        QString output;
        EXPECT_EQ(testfiles::runProgram(QStringLiteral("unzip"), { QStringLiteral("-t"), book }, &output), 0)
            << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("No errors detected"))) << output.toStdString();
    }

    QString m_out;
    // File names in the order their tasks first reached Converting.
    QStringList m_started;
    // The most rows seen converting at the same moment.
    int m_mostConverting = 0;
    // Statuses captured by afterTheHeldTask while its dialog was open.
    QList<int> m_whileAsked;
};

TEST_F(Queue, ConvertMakesABookOfEveryRowOneAfterAnother)
{
    addPdfs({ QStringLiteral("first.pdf"), QStringLiteral("second.pdf"), QStringLiteral("third.pdf") });
    // One row in Picture mode: its zoom reaches the worker too.
    row(1)->setText(taskrow::ColumnMode, QStringLiteral("Picture"));
    // Row 1 is set to Picture mode with zoom 40, and row 2 to page "2". Three kinds of rows all go
    // through the same run.
    taskrow::setConversionZoom(row(1), 40);
    row(2)->setText(taskrow::ColumnSelectedPages, QStringLiteral("2"));

    ModalAnswers none;
    m_window->on_convert();
    // The first task started at once; the others wait.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusConverting, taskrow::StatusWaiting, taskrow::StatusWaiting }));
    EXPECT_EQ(taskrow::progressText(row(0)), QStringLiteral("0"));
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(none.answered() + none.unexpected(), 0);

    EXPECT_EQ(m_started, QStringList({ QStringLiteral("first.pdf"), QStringLiteral("second.pdf"),
                                       QStringLiteral("third.pdf") }));
    // At most one row converted at any moment, in list order.
    EXPECT_EQ(m_mostConverting, 1);
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone, taskrow::StatusDone }));
    // Final progress text is digits, a dot, then two decimals, the same form as "42.50" below.
    const QRegularExpression percent(QStringLiteral("^\\d+\\.\\d\\d$"));
    for (int at = 0; at < rowCount(); ++at) {
        // The expected name is bookNameOf the PDF path plus ".epub". The folder is m_out with a
        // trailing slash.
        const QString name = utils::bookNameOf(taskrow::pdfPath(row(at))) + QStringLiteral(".epub");
        EXPECT_EQ(taskrow::outputName(row(at)), name);
        EXPECT_EQ(taskrow::outputFolder(row(at)), m_out + QLatin1Char('/'));
        EXPECT_TRUE(percent.match(taskrow::progressText(row(at))).hasMatch())
            << taskrow::progressText(row(at)).toStdString();
        expectSoundBook(m_out + QLatin1Char('/') + name);
        QLabel* link = linkOf(at);
        ASSERT_NE(link, nullptr) << at;
        EXPECT_EQ(link->objectName(), QStringLiteral("itemLabel"));
        EXPECT_EQ(link->textInteractionFlags(), Qt::LinksAccessibleByMouse);
        // openExternalLinks is off, so the label opens nothing itself. The next test shows that a
        // click still opens the book.
        EXPECT_FALSE(link->openExternalLinks());
    }
    // Row 0 has no page choice, so its page list is empty. Row 2's "2" becomes the single entry
    // "2".
    EXPECT_TRUE(taskrow::pageList(row(0)).isEmpty());
    EXPECT_EQ(taskrow::pageList(row(2)), QStringList{ QStringLiteral("2") });
    // The work folders are gone.
    EXPECT_EQ(QDir(m_out).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // Convert is enabled again once the run has ended.
    EXPECT_TRUE(child<QPushButton>("pushButtonConvert")->isEnabled());
}

TEST_F(Queue, TheLinkOpensTheBookEvenWithCharactersThatMeanSomethingInMarkup)
{
    OpenedUrls opened;
    // The name holds &, quotes and angle brackets, all of which mean something in markup.
    addPdfs({ QStringLiteral("Tom & \"Jerry\" <1>.pdf") });
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    const QString book = m_out + QStringLiteral("/Tom & \"Jerry\" <1>.epub");
    expectSoundBook(book);

    QLabel* link = linkOf(0);
    ASSERT_NE(link, nullptr);
    link->resize(200, 20);
    // Clicks 20 pixels into the label, halfway down, after sizing it to 200 by 20 so the point
    // falls on the text. Exactly one URL must open, and it must name the book exactly.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(20, link->height() / 2));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toLocalFile(), book);
}

TEST_F(Queue, TheBookNameDropsPdfAndDotsAndAvoidsBooksThatExist)
{
    // "Report.draft.PDF" loses its extension regardless of case, and its remaining dot becomes an
    // underscore, giving "Report_draft".
    addPdfs({ QStringLiteral("Report.draft.PDF") });
    ASSERT_TRUE(testfiles::writeAll(m_out + QStringLiteral("/Report_draft.epub"), "older"));
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    // A Report_draft.epub already exists, so the new book is named with "(1)". The older file
    // still reads "older".
    EXPECT_EQ(taskrow::outputName(row(0)), QStringLiteral("Report_draft(1).epub"));
    expectSoundBook(m_out + QStringLiteral("/Report_draft(1).epub"));
    EXPECT_EQ(testfiles::readAll(m_out + QStringLiteral("/Report_draft.epub")), QByteArray("older"));
}

TEST_F(Queue, NextToTheSourceTheFolderFieldIsNotCheckedByConvertButByConvertSelected)
{
    addPdfs({ QStringLiteral("beside.pdf") });
    const QString file = path(QStringLiteral("plain.txt"));
    ASSERT_TRUE(testfiles::writeAll(file, "x"));
    // The folder field names a path under a plain file, which cannot exist. Only the same-folder
    // mode is chosen.
    child<QLineEdit>("lineEditOutFolder")->setText(file + QStringLiteral("/cannot"));
    child<QRadioButton>("radioButtonSameFoler")->setChecked(true);

    {
        ModalAnswers none;
        // In same-folder mode Convert asks nothing and writes the book next to its source in
        // "in/".
        m_window->on_convert();
        ASSERT_TRUE(waitForRunEnd());
        EXPECT_EQ(none.answered() + none.unexpected(), 0);
    }
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    EXPECT_EQ(taskrow::outputFolder(row(0)), path(QStringLiteral("in/")));
    expectSoundBook(path(QStringLiteral("in/beside.epub")));

    selectOnly({ 0 });
    ModalAnswers refuse({ pressButton(QStringLiteral("No")), pressButton(QStringLiteral("OK")) });
    // Convert Selected checks the field even so. The create question is answered No, then an OK
    // message follows. The row stays Done and nothing queues.
    m_window->on_convertSelection();
    EXPECT_EQ(refuse.texts().value(0),
              QStringLiteral("The specified path does not exist.\nDo you want to create it?"));
    EXPECT_EQ(refuse.answered(), 2);
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    EXPECT_FALSE(m_window->hasPendingTask());
}

TEST_F(Queue, AFailedFolderCheckQueuesNothingAndIsLogged)
{
    addPdfs({ QStringLiteral("kept.pdf") });
    child<QLineEdit>("lineEditOutFolder")->setText(path(QStringLiteral("missing")));
    // The log count is read before and after, so exactly one "outfile path false" line must be
    // added by this refusal.
    const int before = logCount(QStringLiteral("outfile path false"));
    ModalAnswers refuse({ pressButton(QStringLiteral("No")), pressButton(QStringLiteral("OK")) });
    m_window->on_convert();
    EXPECT_EQ(refuse.answered(), 2);
    EXPECT_EQ(logCount(QStringLiteral("outfile path false")), before + 1);
    // The row stays New: nothing was queued.
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusNew);
}

TEST_F(Queue, AnInvalidPageListQueuesNothing)
{
    addPdfs({ QStringLiteral("fine.pdf"), QStringLiteral("short.pdf") }, 3);
    // short.pdf has 3 pages, so page 5 is out of range.
    row(1)->setText(taskrow::ColumnSelectedPages, QStringLiteral("1,5"));
    {
        // The message names the row.
        ModalAnswers ok({ pressButton(QStringLiteral("OK")) });
        m_window->on_convert();
        EXPECT_EQ(ok.texts(), QStringList{ kInvalidPages + QStringLiteral("\n\"short.pdf\", Selected Pages: 1,5") });
    }
    // One invalid row keeps every row out, the valid first one included. Nothing was written.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusNew, taskrow::StatusNew }));
    EXPECT_FALSE(m_window->hasPendingTask());
    EXPECT_TRUE(QDir(m_out).isEmpty());

    // A falling range cannot be turned into pages either.
    row(1)->setText(taskrow::ColumnSelectedPages, QStringLiteral("3-1"));
    ModalAnswers again({ pressButton(QStringLiteral("OK")) });
    m_window->on_convert();
    EXPECT_TRUE(again.texts().value(0).endsWith(QStringLiteral("\"short.pdf\", Selected Pages: 3-1")));
    EXPECT_FALSE(m_window->hasPendingTask());
}

// A row has its book whether every page could be read or not.
class ConvertedRows : public Queue, public ::testing::WithParamInterface<int> {
protected:
    // Three rows, the middle one converted before.
    void SetUp() override
    {
        // Row 1 gets the parameter status (Done or Incomplete) and an "old link" label. Whether
        // that text survives shows if its link was replaced.
        Queue::SetUp();
        addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") });
        taskrow::setStatus(row(1), GetParam());
        m_list->setItemWidget(row(1), taskrow::ColumnStatus, new QLabel(QStringLiteral("old link")));
    }

    // Runs Convert and answers the one convert-again question with the given button. It requires
    // that question to be the only dialog and returns the start order.
    QStringList convertAnswering(const QString& answer)
    {
        ModalAnswers answers({ pressButton(answer) });
        m_window->on_convert();
        EXPECT_TRUE(waitForRunEnd());
        EXPECT_EQ(answers.texts(), QStringList{ kConvertAgain });
        EXPECT_EQ(answers.unexpected(), 0);
        return m_started;
    }
};

TEST_P(ConvertedRows, YesConvertsThemAgainInListOrder)
{
    // Yes reconverts b.pdf in its list place, between a and c.
    EXPECT_EQ(convertAnswering(QStringLiteral("Yes")),
              QStringList({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") }));
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone, taskrow::StatusDone }));
    ASSERT_NE(linkOf(1), nullptr);
    // The new run replaced the old link.
    EXPECT_NE(linkOf(1)->text(), QStringLiteral("old link"));
}

TEST_P(ConvertedRows, NoConvertsTheOthers)
{
    // No skips b.pdf: it keeps its status, its old link, and no b.epub appears.
    EXPECT_EQ(convertAnswering(QStringLiteral("No")), QStringList({ QStringLiteral("a.pdf"), QStringLiteral("c.pdf") }));
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, GetParam(), taskrow::StatusDone }));
    ASSERT_NE(linkOf(1), nullptr);
    EXPECT_EQ(linkOf(1)->text(), QStringLiteral("old link"));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/b.epub")));
}

TEST_P(ConvertedRows, CancelConvertsNothing)
{
    EXPECT_EQ(convertAnswering(QStringLiteral("Cancel")), QStringList());
    // Cancel starts nothing. a and c stay New rather than Waiting, and the output folder stays
    // empty.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusNew, GetParam(), taskrow::StatusNew }));
    EXPECT_TRUE(QDir(m_out).isEmpty());
}

TEST_P(ConvertedRows, StoppingKeepsTheBook)
{
    selectOnly({ 1 });
    ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
    // Stop on a row that is only converted, with nothing running, is confirmed with Yes. Its
    // status does not change.
    m_window->on_taskStop();
    EXPECT_EQ(yes.answered(), 1);
    EXPECT_EQ(taskrow::status(row(1)), GetParam());
}

INSTANTIATE_TEST_SUITE_P(WholeOrWithUnreadablePages, ConvertedRows,
                         ::testing::Values(int(taskrow::StatusDone), int(taskrow::StatusIncomplete)));

TEST_F(Queue, SkippedAbortedAndMissingRowsStayOutWhileStoppedOnesGoIn)
{
    addPdfs({ QStringLiteral("skipped.pdf"), QStringLiteral("aborted.pdf"), QStringLiteral("stopped.pdf"),
              QStringLiteral("gone.pdf"), QStringLiteral("fine.pdf") });
    // Rows with Skipped and Abort status stay out of Convert. The Idle row, one that was stopped,
    // goes back in.
    taskrow::setStatus(row(0), taskrow::StatusSkipped);
    taskrow::setStatus(row(1), taskrow::StatusAbort);
    taskrow::setStatus(row(2), taskrow::StatusIdle);
    const QString gone = taskrow::pdfPath(row(3));
    // The fourth row's file is removed before Convert.
    ASSERT_TRUE(QFile::remove(gone));
    const int before = logCount(QStringLiteral("file:: ") + gone + QStringLiteral(" is not existed"));

    m_window->on_convert();
    // The missing file is found during on_convert: the row is Skipped before the run proceeds, and
    // one log line is added.
    EXPECT_EQ(taskrow::status(row(3)), taskrow::StatusSkipped);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(m_started, QStringList({ QStringLiteral("stopped.pdf"), QStringLiteral("fine.pdf") }));
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusSkipped, taskrow::StatusAbort, taskrow::StatusDone,
                                       taskrow::StatusSkipped, taskrow::StatusDone }));
    EXPECT_EQ(logCount(QStringLiteral("file:: ") + gone + QStringLiteral(" is not existed")), before + 1);
}

TEST_F(Queue, APdfThatVanishesWhileQueuedIsSkippedAndEndsTheRun)
{
    addPdfs({ QStringLiteral("one.pdf"), QStringLiteral("two.pdf"), QStringLiteral("three.pdf") });
    m_window->on_convert();
    ASSERT_EQ(taskrow::status(row(0)), taskrow::StatusConverting);
    // row(1)'s file disappears while it waits behind row 0.
    ASSERT_TRUE(QFile::remove(taskrow::pdfPath(row(1))));
    ASSERT_TRUE(waitForRunEnd());
    // When its turn comes, row 1 is Skipped and the run ends there. Row 2 drops from Waiting to
    // Idle and never starts.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusSkipped, taskrow::StatusIdle }));
    EXPECT_EQ(m_started, QStringList{ QStringLiteral("one.pdf") });
}

TEST_F(Queue, APdfReplacedByANamedPipeIsSkippedUnopened)
{
    addPdfs({ QStringLiteral("one.pdf"), QStringLiteral("pipe.pdf") });
    const QString pipe = taskrow::pdfPath(row(1));
    ASSERT_TRUE(QFile::remove(pipe));
    // A named pipe now stands at the PDF's path. Opening a pipe for reading would wait for a
    // writer.
    const testfiles::Fifo fifo(pipe);
    ASSERT_TRUE(fifo.isValid());
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusSkipped }));
    // The row is Skipped and the pipe was never opened.
    EXPECT_FALSE(fifo.wasOpened());
}

TEST_F(Queue, AFailedTaskShowsFailedAndTheNextOneStarts)
{
    addPdfs({ QStringLiteral("broken.pdf"), QStringLiteral("good.pdf") });
    // The file now holds plain text, so it cannot be read as a PDF.
    ASSERT_TRUE(testfiles::writeAll(taskrow::pdfPath(row(0)), "this is no PDF any more"));
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusFailed, taskrow::StatusDone }));
    // A failed row gets no link and no book, and the next row is still converted.
    EXPECT_EQ(linkOf(0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/broken.epub")));
    expectSoundBook(m_out + QStringLiteral("/good.epub"));
}

// A book made without a page that could not be read is no plain success:
// the row says how many pages, and which, and shows no link.
TEST_F(Queue, ARowThatCouldNotReadEveryPageNamesThePages)
{
    addPdfs({ QStringLiteral("damaged.pdf") }, 3);
    const QString file = taskrow::pdfPath(row(0));
    // Rewrites the PDF through testpdf::withoutObjectHolding with "(Page 2)". The test expects
    // page 2 to be the only unread page.
    ASSERT_TRUE(testfiles::writeAll(file, testpdf::withoutObjectHolding(testfiles::readAll(file), "(Page 2)", true)));
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    // The book is still written and sound, but the row reads Incomplete and lists page 2, with no
    // link.
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusIncomplete);
    EXPECT_EQ(taskrow::unreadPages(row(0)), QList<int>({ 2 }));
    EXPECT_EQ(linkOf(0), nullptr);
    expectSoundBook(m_out + QStringLiteral("/damaged.epub"));
}

TEST_F(Queue, AProtectedPdfConvertsWithThePasswordGivenWhenItWasAdded)
{
    const QString locked = pdf(QStringLiteral("in/locked.pdf"), 2, QStringLiteral("s3cret"));
    {
        ModalAnswers prompt({ typeAndPress(QStringLiteral("s3cret"), QStringLiteral("OK")) });
        addRows({ locked });
    }
    // The password typed when the file was added is kept on the row and used for the conversion.
    ASSERT_EQ(taskrow::password(row(0)), QStringLiteral("s3cret"));
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    expectSoundBook(m_out + QStringLiteral("/locked.epub"));
}

TEST_F(Queue, AProtectedPdfWhosePromptWasCancelledAsksAgainWhenConverted)
{
    const QString locked = pdf(QStringLiteral("in/locked.pdf"), 2, QStringLiteral("s3cret"));
    {
        ModalAnswers cancel({ pressButton(QStringLiteral("Cancel")) });
        addRows({ locked });
    }
    // The prompt was cancelled when the row was added, so Convert asks exactly once, and the typed
    // password lets it finish.
    ModalAnswers prompt({ typeAndPress(QStringLiteral("s3cret"), QStringLiteral("OK")) });
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(prompt.answered(), 1);
    EXPECT_EQ(prompt.unexpected(), 0);
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
}

TEST_F(Queue, ConvertSelectedTakesTheSelectedRowsInListOrder)
{
    addPdfs({ QStringLiteral("p.pdf"), QStringLiteral("q.pdf"), QStringLiteral("r.pdf") });
    // Rows are selected in reverse order, yet they start in list order: p, then r. q stays New.
    row(2)->setSelected(true);
    row(0)->setSelected(true);
    m_window->on_convertSelection();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(m_started, QStringList({ QStringLiteral("p.pdf"), QStringLiteral("r.pdf") }));
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusNew, taskrow::StatusDone }));
}

TEST_F(Queue, AbortStopsTheRunAndLeavesEveryRowIdle)
{
    addPdfs({ QStringLiteral("x.pdf"), QStringLiteral("y.pdf"), QStringLiteral("z.pdf") });
    convertHeld();
    {
        // Abort answered No changes nothing: row 1 is still waiting.
        ModalAnswers no({ pressButton(QStringLiteral("No")) });
        m_window->on_convertCancel();
        EXPECT_EQ(no.texts(), QStringList{ QStringLiteral("Are you sure you want to cancel the conversion?") });
    }
    EXPECT_EQ(taskrow::status(row(1)), taskrow::StatusWaiting);
    {
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        m_window->on_convertCancel();
        EXPECT_EQ(yes.answered(), 1);
    }
    // After Yes, Convert stays disabled while the held worker has not yet stopped. The waiting
    // rows are Idle at once.
    EXPECT_FALSE(child<QPushButton>("pushButtonConvert")->isEnabled());
    EXPECT_EQ(taskrow::status(row(1)), taskrow::StatusIdle);
    EXPECT_EQ(taskrow::status(row(2)), taskrow::StatusIdle);
    // The stop reached the worker before its book was closed.
    m_gate.open();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusIdle, taskrow::StatusIdle, taskrow::StatusIdle }));
    // Only x.pdf ever started, and it ends Idle with no book and no link.
    EXPECT_EQ(m_started, QStringList{ QStringLiteral("x.pdf") });
    EXPECT_TRUE(child<QPushButton>("pushButtonConvert")->isEnabled());
    // No book and no work folder is left behind.
    EXPECT_TRUE(QDir(m_out).isEmpty())
        << QDir(m_out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(linkOf(0), nullptr);
}

TEST_F(Queue, AQuestionHoldsTheQueueAndNoGoesOnWhereItWas)
{
    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") });
    convertHeld();
    // While the cancel question is open, the held task ends and reports. Row 0 turns Done, but
    // rows 1 and 2 keep waiting.
    ModalAnswers no({ afterTheHeldTask(true, QStringLiteral("No")) });
    m_window->on_convertCancel();
    EXPECT_EQ(m_whileAsked, QList<int>({ taskrow::StatusDone, taskrow::StatusWaiting, taskrow::StatusWaiting }));
    // Right after No, row 1 is converting, so the queue resumes where it was held.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusConverting, taskrow::StatusWaiting }));
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone, taskrow::StatusDone }));
}

// The user stops a row whose book was finished while the question was open:
// the book stays, with its link, and the run goes on.
TEST_F(Queue, StoppingARowThatFinishedMeanwhileKeepsItsBook)
{
    addPdfs({ QStringLiteral("done.pdf"), QStringLiteral("next.pdf") });
    // Row 0 is held mid-conversion and then selected for Stop.
    convertHeld();
    selectOnly({ 0 });
    ModalAnswers yes({ afterTheHeldTask(true, QStringLiteral("Yes")) });
    m_window->on_taskStop();
    // By the time Yes is pressed, row 0 is already Done. The stop leaves it Done, and row 1 still
    // converts.
    EXPECT_EQ(m_whileAsked, QList<int>({ taskrow::StatusDone, taskrow::StatusWaiting }));
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone }));
    ASSERT_NE(linkOf(0), nullptr);
    expectSoundBook(m_out + QStringLiteral("/done.epub"));
}

// The abort reaches a worker that has finished its book but not yet
// reported: the book is kept and its row shows it.
TEST_F(Queue, AnAbortAfterTheBookWasFinishedKeepsTheBookAndStartsNothingMore)
{
    addPdfs({ QStringLiteral("kept.pdf"), QStringLiteral("never.pdf") });
    convertHeld();
    // The held worker has finished its book, but its report is still pending when Yes aborts the
    // run.
    ModalAnswers yes({ afterTheHeldTask(false, QStringLiteral("Yes")) });
    m_window->on_convertCancel();
    ASSERT_TRUE(waitForRunEnd());
    // Row 0 keeps its book and link. Row 1 never starts and ends Idle.
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusIdle }));
    EXPECT_EQ(m_started, QStringList{ QStringLiteral("kept.pdf") });
    ASSERT_NE(linkOf(0), nullptr);
    expectSoundBook(m_out + QStringLiteral("/kept.epub"));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/never.epub")));
}

TEST_F(Queue, StoppingTheConvertingRowGoesOnWithTheNext)
{
    addPdfs({ QStringLiteral("long.pdf"), QStringLiteral("next.pdf") });
    convertHeld();
    selectOnly({ 0 });
    {
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        // Stop on the held row is confirmed, and the row turns Idle at once. Once released, the
        // worker leaves no long.epub, and next.pdf converts.
        m_window->on_taskStop();
        EXPECT_EQ(yes.texts(), QStringList{ QStringLiteral("Are you sure you want to stop the selected items?") });
    }
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusIdle);
    m_gate.open();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusIdle, taskrow::StatusDone }));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/long.epub")));

    // A stopped row goes in with the next "Convert"; the converted one is
    // asked about.
    m_started.clear();
    // next.pdf is already converted, so Convert asks again. With No, only long.pdf is converted.
    ModalAnswers no({ pressButton(QStringLiteral("No")) });
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(m_started, QStringList{ QStringLiteral("long.pdf") });
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone }));
}

// Converted rows queued again go back to their books and links when the
// run is stopped before it made new ones: by Abort (the Stop button too)
// or by stopping the selected rows. The next "Convert" asks about them.
class StoppedRerun : public Queue, public ::testing::WithParamInterface<void (MainWindow::*)()> {
};

TEST_P(StoppedRerun, RowsQueuedAgainGoBackToTheirBooks)
{
    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf") });
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    // Keeps each book's link tooltip from the first run so they can be compared after the stopped
    // rerun.
    const QStringList books({ linkOf(0)->toolTip(), linkOf(1)->toolTip() });
    m_list->selectAll();
    {
        // Yes answers the convert-again question, so both rows queue and row 0 is held.
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        convertHeld();
    }
    {
        // The stop (Abort or Stop Selected, by parameter) is confirmed while row 0 is still held.
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        (m_window.get()->*GetParam())();
    }
    // The held task now ends. Its report must not replace the restored links.
    finishHeldTask();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(statuses(), QList<int>({ taskrow::StatusDone, taskrow::StatusDone }));
    for (const int at : { 0, 1 }) {
        ASSERT_NE(linkOf(at), nullptr);
        EXPECT_EQ(linkOf(at)->toolTip(), books[at]);
    }
    // Only a.epub and b.epub are in the folder: the stopped rerun added no other file.
    EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({ QStringLiteral("a.epub"), QStringLiteral("b.epub") }));
    ModalAnswers cancel({ pressButton(QStringLiteral("Cancel")) });
    m_window->on_convert();
    // The rows count as converted again, so the next Convert asks the same question.
    EXPECT_EQ(cancel.texts(), QStringList{ kConvertAgain });
}

INSTANTIATE_TEST_SUITE_P(AbortOrStopSelected, StoppedRerun,
                         ::testing::Values(&MainWindow::on_convertCancel, &MainWindow::on_taskStop),
                         [](const auto& info) { return std::string(info.index == 0 ? "Abort" : "StopSelected"); });

// A row Stop gave back may be edited before its task has ended: the task's
// late report does not bring the old book back over the edit.
TEST_F(Queue, AnEditMadeWhileAStoppedTaskEndsOutlastsItsReport)
{
    addPdfs({ QStringLiteral("a.pdf") });
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    selectOnly({ 0 });
    {
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        convertHeld();
    }
    {
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        m_window->on_taskStop();
    }
    // After Stop the row is back to Done, with its old book.
    ASSERT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    // Changing the zoom edits the row, which turns it Idle.
    taskrow::setConversionZoom(row(0), 60);
    ASSERT_EQ(taskrow::status(row(0)), taskrow::StatusIdle);
    // The stopped task's report arrives after the edit and leaves the row Idle.
    finishHeldTask();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusIdle);
}

// A failed or skipped row says why, over its Status word and over the
// whole row: the log's reason, as one sentence.
TEST_F(Queue, FailedAndSkippedRowsGiveTheirReasonAsTooltip)
{
    addPdfs({ QStringLiteral("broken.pdf"), QStringLiteral("gone.pdf") });
    ASSERT_TRUE(testfiles::writeAll(taskrow::pdfPath(row(0)), "this is no PDF any more"));
    ASSERT_TRUE(QFile::remove(taskrow::pdfPath(row(1))));
    m_window->on_convert();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_EQ(statuses(), QList<int>({ taskrow::StatusFailed, taskrow::StatusSkipped }));
    // Sends a tooltip help event at the cell's centre to the list viewport and reads the tooltip
    // text. It hides the tooltip before returning, so the next call starts with none shown.
    const auto tipOver = [this](int at, int column) {
        const QRect cell = m_list->visualRect(m_list->indexFromItem(row(at), column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), m_list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(m_list->viewport(), &help);
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        return tip;
    };
    const QString broken = taskrow::pdfPath(row(0));
    const QString failed = tipOver(0, taskrow::ColumnStatus);
    // The failed row's reason starts "Cannot open " with the path and a colon, and ends with a
    // full stop.
    EXPECT_TRUE(failed.startsWith(QStringLiteral("Cannot open ") + broken + QStringLiteral(": "))) << qPrintable(failed);
    EXPECT_TRUE(failed.endsWith(QLatin1Char('.')));
    // The Size column shows the same reason. The file-name column shows the path, a line break,
    // then the reason.
    EXPECT_EQ(tipOver(0, taskrow::ColumnSize), failed);
    EXPECT_EQ(tipOver(0, taskrow::ColumnFileName), broken + QLatin1Char('\n') + failed);
    // A file removed before Convert gets a fixed sentence.
    EXPECT_EQ(tipOver(1, taskrow::ColumnStatus),
              QStringLiteral("The PDF file is gone: it was moved, renamed or deleted after it was added."));
}

TEST_F(Queue, AStaleProgressReportDoesNotRestartAStoppedRow)
{
    addPdfs({ QStringLiteral("quiet.pdf") });
    taskrow::setStatus(row(0), taskrow::StatusIdle);
    // A progress report for an Idle row does not make it Converting again.
    m_window->slotRefreshTaskProcess(row(0), 42.5);
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusIdle);

    taskrow::setStatus(row(0), taskrow::StatusConverting);
    // For a converting row, 42.5 is shown with two decimals as "42.50".
    m_window->slotRefreshTaskProcess(row(0), 42.5);
    EXPECT_EQ(taskrow::progressText(row(0)), QStringLiteral("42.50"));
    taskrow::setStatus(row(0), taskrow::StatusIdle);
}

} // namespace
