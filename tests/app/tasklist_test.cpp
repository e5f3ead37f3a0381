// The task list: adding PDF files as rows (defaults, duplicates, files the
// preview cannot open, passwords), drops, moving and removing rows, the
// selected row's values, retranslation and the width of "File Name".
#include "app/celltexts.h"
#include "convert/utils.h"
#include "modalanswers.h"
#include "tasklistfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// Drives the fixture's VuTreeWidget, with m_host as its preview, and checks the rows it builds,
// the dialogs it raises and the preferences it reads and writes. ModalAnswers answers modal
// dialogs in order and counts them, so an empty ModalAnswers whose answered and unexpected counts
// sum to zero shows that no dialog appeared. Test files come from the fixture's pdf helper, some
// altered on disk by claimNoPages. Rows are read back through taskrow accessors, roleOf and the
// fixture's row and names helpers. Drops are built as Qt drag events and sent straight to the
// viewport, and translation is checked with a translator that marks every word it returns.
const QString kInvalidPages = QStringLiteral("Invalid format or out of range!");

// Expected text of the warning for a name already in the list; the name is quoted as the new file
// spells it.
QString duplicateMessage(const QString& name)
{
    return QStringLiteral("The file \"%1\" has already existed in the list.").arg(name);
}

// Expected text of the refusal for a file that opens but has no pages; it shows the full path, not
// just the file name.
QString notValidMessage(const QString& path)
{
    return QStringLiteral("%1 is not a valid PDF file.").arg(path);
}

// Per-row data is kept as item roles on the status column, so every role check reads that column.
QVariant roleOf(QTreeWidgetItem* item, int role)
{
    return item->data(taskrow::ColumnStatus, role);
}

// A PDF whose page tree claims no pages: the count is changed in place, so
// the cross-reference table stays right.
void claimNoPages(const QString& path)
{
    QByteArray bytes = testfiles::readAll(path);
    const qsizetype at = bytes.indexOf("/Count ");
    ASSERT_GE(at, 0);
    // The digits start right after the 7 characters of "/Count ". Each digit becomes '0', so
    // "/Count 12" turns into "/Count 00" and the file keeps its length.
    qsizetype digit = at + 7;
    while (digit < bytes.size() && QChar::fromLatin1(bytes.at(digit)).isDigit())
        bytes[digit++] = '0';
    ASSERT_TRUE(testfiles::writeAll(path, bytes));
}

using TaskListAdd = TaskListTest;

// Two files with different page counts, so each row can be matched to its own file.
TEST_F(TaskListAdd, ARowHoldsTheFileAndTheDefaultsOfANewTask)
{
    const QString first = pdf(QStringLiteral("first.pdf"), 3);
    const QString second = pdf(QStringLiteral("sub/Second Book.pdf"), 12);
    ModalAnswers none;
    m_list->addToTable({ first, second });
    // No answers are queued, so any dialog raised during the add would show up in one of the two
    // counts.
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
    ASSERT_EQ(rowCount(), 2);

    // Rows follow the order of the paths passed in, so row 1 is the second file.
    QTreeWidgetItem* added = row(1);
    EXPECT_EQ(added->text(taskrow::ColumnBlank), QString());
    EXPECT_EQ(added->text(taskrow::ColumnFileName), QStringLiteral("Second Book.pdf"));
    EXPECT_EQ(added->toolTip(taskrow::ColumnFileName), second);
    // The size cell is the formatted byte size of the file on disk.
    EXPECT_EQ(added->text(taskrow::ColumnSize), utils::sizeToText(QFileInfo(second).size()));
    EXPECT_TRUE(added->text(taskrow::ColumnSize).endsWith(QLatin1String("KB")));
    EXPECT_EQ(added->text(taskrow::ColumnTotalPages), QStringLiteral("12"));
    EXPECT_EQ(row(0)->text(taskrow::ColumnTotalPages), QStringLiteral("3"));
    EXPECT_EQ(added->text(taskrow::ColumnMode), QStringLiteral("Text"));
    EXPECT_EQ(added->text(taskrow::ColumnSelectedPages), QStringLiteral("All"));

    EXPECT_EQ(taskrow::pdfPath(added), second);
    // Roles never set hold an invalid QVariant, while the book fields hold valid empty strings;
    // the test tells the two apart.
    EXPECT_FALSE(roleOf(added, taskrow::RoleConversionZoom).isValid());
    EXPECT_FALSE(roleOf(added, taskrow::RoleStatus).isValid());
    EXPECT_FALSE(roleOf(added, taskrow::RolePassword).isValid());
    EXPECT_FALSE(roleOf(added, taskrow::RoleSeriesIndex).isValid());
    EXPECT_FALSE(roleOf(added, taskrow::RoleArea).isValid());
    // The default title is the file name without its extension.
    EXPECT_EQ(roleOf(added, taskrow::RoleTitle).toString(), QStringLiteral("Second Book"));
    for (const int role : { taskrow::RoleAuthor, taskrow::RoleIsbn, taskrow::RolePublisher,
                            taskrow::RolePublishDate, taskrow::RoleSeries, taskrow::RoleComments,
                            taskrow::RoleCoverPath }) {
        EXPECT_TRUE(roleOf(added, role).isValid()) << role;
        EXPECT_EQ(roleOf(added, role).toString(), QString()) << role;
    }

    // Adding opens each file in the preview, which keeps the last one.
    EXPECT_EQ(m_host->countPage(), 12);
    // Adding leaves every row unselected.
    EXPECT_TRUE(m_list->selectedItems().isEmpty());
}

// Only the text after the last dot is dropped, and a name with no dot is kept whole.
TEST_F(TaskListAdd, TheTitleIsTheFileNameUpToItsLastDot)
{
    const QString dotted = pdf(QStringLiteral("report.final.pdf"), 1);
    const QString plain = pdf(QStringLiteral("scan"), 1);
    m_list->addToTable({ dotted, plain });
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(m_list->bookInfo(row(0)).title, QStringLiteral("report.final"));
    EXPECT_EQ(m_list->bookInfo(row(1)).title, QStringLiteral("scan"));
    EXPECT_EQ(m_list->bookInfo(row(1)).author, QString());
}

// Stored mode 1 gives every new row Picture mode with zoom 100; no area is set.
TEST_F(TaskListAdd, PictureModeByDefaultZoomsTo100WithoutAnArea)
{
    VuPref::setValue(QStringLiteral("selected_mode"), 1);
    m_list->addToTable({ pdf(QStringLiteral("pictures.pdf"), 2) });
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0)->text(taskrow::ColumnMode), QStringLiteral("Picture"));
    EXPECT_EQ(roleOf(row(0), taskrow::RoleConversionZoom).toInt(), 100);
    EXPECT_FALSE(roleOf(row(0), taskrow::RoleArea).isValid());
}

// A stored mode outside the known values yields neither a mode word nor a zoom. Exactly one entry
// tagged with the method name is logged.
TEST_F(TaskListAdd, AnUnknownStoredModeLeavesTheModeEmptyAndIsLogged)
{
    VuPref::setValue(QStringLiteral("selected_mode"), 7);
    const int before = logCount(QStringLiteral("VuTreeWidget::addToTable"));
    m_list->addToTable({ pdf(QStringLiteral("odd.pdf"), 2) });
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0)->text(taskrow::ColumnMode), QString());
    EXPECT_EQ(taskrow::conversionZoom(row(0)), 0);
    EXPECT_EQ(logCount(QStringLiteral("VuTreeWidget::addToTable")), before + 1);
}

// Constructing a VuTreeWidget overwrites both preferences: selected_mode goes back to 0 and
// last_show_hint to true, whatever was stored before.
TEST_F(TaskListAdd, TheStartValuesOfTheNewRowPreferencesAreStoredAtConstruction)
{
    VuPref::setValue(QStringLiteral("selected_mode"), 1);
    VuPref::setValue(QStringLiteral("last_show_hint"), false);
    VuTreeWidget fresh;
    EXPECT_EQ(VuPref::value(QStringLiteral("selected_mode")).toInt(), 0);
    EXPECT_TRUE(VuPref::value(QStringLiteral("last_show_hint")).toBool());
    EXPECT_TRUE(fresh.acceptDrops());
    EXPECT_TRUE(fresh.hasMouseTracking());
    EXPECT_EQ(fresh.selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Duplicates are found by file name alone, ignoring case and folder. The refused file gets one
// warning, and the other file of the same call is still added after it.
TEST_F(TaskListAdd, AFileNamedLikeARowIsRefusedIgnoringCase)
{
    m_list->addToTable({ pdf(QStringLiteral("one/Report.pdf"), 2) });
    const QString twin = pdf(QStringLiteral("two/REPORT.PDF"), 3);
    const QString other = pdf(QStringLiteral("two/other.pdf"), 4);
    ModalAnswers answers({ pressButton(QStringLiteral("OK")) });
    m_list->addToTable({ twin, other });
    EXPECT_EQ(answers.texts(), QStringList({ duplicateMessage(QStringLiteral("REPORT.PDF")) }));
    EXPECT_EQ(answers.titles(), QStringList({ VuPref::product_name() }));
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(names(), QStringList({ QStringLiteral("Report.pdf"), QStringLiteral("other.pdf") }));
}

// Both files share a name but arrive in one call; both rows are created and no warning is shown.
TEST_F(TaskListAdd, FilesOfOneCallAreNotComparedWithEachOther)
{
    const QString a = pdf(QStringLiteral("one/same.pdf"), 1);
    const QString b = pdf(QStringLiteral("two/same.pdf"), 1);
    ModalAnswers none;
    m_list->addToTable({ a, b });
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
    EXPECT_EQ(rowCount(), 2);
}

// The missing path gets one error dialog and no row, and the next path in the same call is still
// added.
TEST_F(TaskListAdd, AFileThePreviewCannotOpenIsLeftOut)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
    const QString good = pdf(QStringLiteral("good.pdf"), 2);
    ModalAnswers answers({ pressButton(QStringLiteral("OK")) });
    m_list->addToTable({ missing, good });
    EXPECT_EQ(answers.texts(), QStringList({ QStringLiteral("Failed to open PDF file \"%1\".").arg(missing) }));
    EXPECT_EQ(names(), QStringList({ QStringLiteral("good.pdf") }));
}

// After claimNoPages the preview opens the file but finds no pages, which is reported as not a
// valid PDF.
TEST_F(TaskListAdd, AFileWithoutPagesIsNoValidPdf)
{
    const QString empty = pdf(QStringLiteral("empty.pdf"), 1);
    claimNoPages(empty);
    ModalAnswers answers({ pressButton(QStringLiteral("OK")) });
    m_list->addToTable({ empty });
    EXPECT_EQ(answers.texts(), QStringList({ notValidMessage(empty) }));
    EXPECT_EQ(rowCount(), 0);
}

// A widget built without the fixture's preview creates no rows for an existing PDF.
TEST_F(TaskListAdd, WithoutAPreviewNothingIsAdded)
{
    VuTreeWidget alone;
    alone.addToTable({ pdf(QStringLiteral("a.pdf"), 1) });
    EXPECT_EQ(alone.topLevelItemCount(), 0);
}

// Answers the mode dialog: the mode to choose and whether to tick "Do not
// show this message again".
ModalAnswers::Answer chooseMode(int mode, bool tick)
{
    // The dialog's parts are found by object name. If either is missing, the window is closed
    // without a choice so the modal loop still returns, and the mode checks then fail instead.
    return [mode, tick](QWidget* window) {
        auto* modes = window->findChild<QComboBox*>(QStringLiteral("comboboxMode"));
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("checkBox"));
        if (!modes || !box) {
            window->close();
            return;
        }
        modes->setCurrentIndex(mode);
        box->setChecked(tick);
        pressButton(QStringLiteral("OK"))(window);
    };
}

using TaskListModeDialog = TaskListTest;

// With the hint on and the box never ticked, each file raises its own dialog, and each row takes
// that file's choice.
TEST_F(TaskListModeDialog, AskedForEveryFileUntilTheBoxIsTicked)
{
    VuPref::setValue(QStringLiteral("last_show_hint"), true);
    const QStringList paths = { pdf(QStringLiteral("a.pdf"), 1), pdf(QStringLiteral("b.pdf"), 1),
                                pdf(QStringLiteral("c.pdf"), 1) };
    {
        ModalAnswers answers({ chooseMode(0, false), chooseMode(1, false), chooseMode(0, false) });
        m_list->addToTable(paths);
        EXPECT_EQ(answers.answered(), 3);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(rowCount(), 3);
    EXPECT_EQ(row(0)->text(taskrow::ColumnMode), QStringLiteral("Text"));
    EXPECT_EQ(row(1)->text(taskrow::ColumnMode), QStringLiteral("Picture"));
    // A Picture choice sets zoom 100 on that row only.
    EXPECT_EQ(taskrow::conversionZoom(row(1)), 100);
    EXPECT_EQ(row(2)->text(taskrow::ColumnMode), QStringLiteral("Text"));
    // Unticked choices write nothing back: the mode keeps the 0 set at construction and the hint
    // stays on.
    EXPECT_EQ(VuPref::value(QStringLiteral("selected_mode")).toInt(), 0);
    EXPECT_TRUE(VuPref::value(QStringLiteral("last_show_hint")).toBool());
}

// The first queued answer closes the open error for the missing file; the second answers the mode
// dialog for a.pdf.
TEST_F(TaskListModeDialog, TheTickedChoiceHoldsForTheFollowingFilesAndLaterCalls)
{
    VuPref::setValue(QStringLiteral("last_show_hint"), true);
    const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
    {
        // The file the preview cannot open is not asked for.
        ModalAnswers answers({ pressButton(QStringLiteral("OK")), chooseMode(1, true) });
        m_list->addToTable({ missing, pdf(QStringLiteral("a.pdf"), 1), pdf(QStringLiteral("b.pdf"), 1) });
        // b.pdf raises no dialog because the box was ticked on a.pdf, so only two dialogs appear.
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    // Ticking stores the chosen mode and turns the hint off. A later call therefore asks nothing
    // and applies Picture with zoom 100.
    EXPECT_EQ(VuPref::value(QStringLiteral("selected_mode")).toInt(), 1);
    EXPECT_FALSE(VuPref::value(QStringLiteral("last_show_hint")).toBool());
    ModalAnswers none;
    m_list->addToTable({ pdf(QStringLiteral("c.pdf"), 1) });
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
    ASSERT_EQ(rowCount(), 3);
    for (int at = 0; at < rowCount(); ++at) {
        EXPECT_EQ(row(at)->text(taskrow::ColumnMode), QStringLiteral("Picture")) << at;
        EXPECT_EQ(taskrow::conversionZoom(row(at)), 100) << at;
    }
}

using TaskListPassword = TaskListTest;

// One wrong password, then the right one. The prompt is shown again after the failure, and only
// the accepted text is stored on the row.
TEST_F(TaskListPassword, TheAcceptedPasswordIsKeptAsTyped)
{
    // Blanks around a password belong to it.
    const QString password = QStringLiteral(" geheim ");
    const QString path = pdf(QStringLiteral("locked.pdf"), 6, password);
    ModalAnswers answers({ typeAndPress(QStringLiteral("wrong"), QStringLiteral("OK")),
                           typeAndPress(password, QStringLiteral("OK")) });
    m_list->addToTable({ path });
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_EQ(answers.unexpected(), 0);
    // The first prompt's text ends with the path of the locked file.
    EXPECT_TRUE(answers.texts().value(0).endsWith(path));
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0)->text(taskrow::ColumnTotalPages), QStringLiteral("6"));
    // A file unlocked on a later try is an ordinary idle row with its page count filled in.
    EXPECT_EQ(taskrow::status(row(0)), int(taskrow::StatusIdle));
    EXPECT_EQ(roleOf(row(0), taskrow::RolePassword).toString(), password);

    row(0)->setSelected(true);
    EXPECT_EQ(m_list->selectedPassword(), password);
    // What the preview is given back opens the file.
    EXPECT_TRUE(m_host->openPDF(m_list->selectedPdfPath(), m_list->selectedPassword()));
    EXPECT_EQ(m_host->countPage(), 6);
}

// Exactly three prompts appear. After the third failure the row is still added, but it is marked
// skipped, has no page count and stores no password.
TEST_F(TaskListPassword, ThreeWrongPasswordsSkipTheRow)
{
    const QString path = pdf(QStringLiteral("locked.pdf"), 2, QStringLiteral("right"));
    ModalAnswers answers({ typeAndPress(QStringLiteral("a"), QStringLiteral("OK")),
                           typeAndPress(QStringLiteral("b"), QStringLiteral("OK")),
                           typeAndPress(QStringLiteral("c"), QStringLiteral("OK")) });
    m_list->addToTable({ path });
    EXPECT_EQ(answers.answered(), 3);
    EXPECT_EQ(answers.unexpected(), 0);
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0)->text(taskrow::ColumnTotalPages), QString());
    EXPECT_EQ(taskrow::status(row(0)), int(taskrow::StatusSkipped));
    EXPECT_FALSE(taskrow::hasPassword(row(0)));
}

// Cancel ends the prompting at once, after a single dialog. The locked row is skipped with a
// reason, and the plain file after it is added with no status role set.
TEST_F(TaskListPassword, AGivenUpPromptSkipsTheRowAndTheNextFileGoesOn)
{
    const QString locked = pdf(QStringLiteral("locked.pdf"), 2, QStringLiteral("right"));
    const QString plain = pdf(QStringLiteral("plain.pdf"), 5);
    ModalAnswers answers({ pressButton(QStringLiteral("Cancel")) });
    m_list->addToTable({ locked, plain });
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(answers.unexpected(), 0);
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(taskrow::status(row(0)), int(taskrow::StatusSkipped));
    EXPECT_EQ(taskrow::reason(row(0)), QStringLiteral("The PDF is protected, and no password that opens it was given."));
    EXPECT_EQ(row(0)->text(taskrow::ColumnTotalPages), QString());
    EXPECT_FALSE(roleOf(row(1), taskrow::RoleStatus).isValid());
    EXPECT_EQ(row(1)->text(taskrow::ColumnTotalPages), QStringLiteral("5"));
}

// The right password is accepted on the first try. The second dialog is the not-valid refusal,
// since the unlocked file reports no pages, and no row is kept.
TEST_F(TaskListPassword, AnUnlockedFileWithoutPagesIsRefused)
{
    const QString path = pdf(QStringLiteral("locked.pdf"), 1, QStringLiteral("right"));
    claimNoPages(path);
    ModalAnswers answers({ typeAndPress(QStringLiteral("right"), QStringLiteral("OK")),
                           pressButton(QStringLiteral("OK")) });
    m_list->addToTable({ path });
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(answers.texts().value(1), notValidMessage(path));
    EXPECT_EQ(rowCount(), 0);
}

// Drops, as a file manager sends them.
class TaskListDrop : public TaskListTest {
protected:
    // The mime data lives on the stack and is only borrowed by the events for the length of this
    // call.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        dropData(&data);
    }

    // Enter, move and drop are sent in that order at one point inside the viewport. The enter and
    // move events must be accepted before the drop is sent.
    void dropData(QMimeData* data)
    {
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_list->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_list->viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_list->viewport(), &dropped);
    }
};

// A folder, a text file and two PDFs whose extensions differ in case. Only the PDFs become rows,
// in drop order.
TEST_F(TaskListDrop, OnlyPdfFilesAreAdded)
{
    const QString lower = pdf(QStringLiteral("lower.pdf"), 2);
    const QString upper = pdf(QStringLiteral("UPPER.PDF"), 3);
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testfiles::writeAll(text, QByteArray("notes")));
    QSignalSpy finished(m_list, &VuTreeWidget::sglAddFileFinished);
    const int before = logCount(QStringLiteral("no pdf file"));

    drop({ QUrl::fromLocalFile(m_dir.path()), QUrl::fromLocalFile(lower), QUrl::fromLocalFile(text),
           QUrl::fromLocalFile(upper) });
    EXPECT_EQ(names(), QStringList({ QStringLiteral("lower.pdf"), QStringLiteral("UPPER.PDF") }));
    // One drop emits sglAddFileFinished once, whatever it held.
    EXPECT_EQ(finished.count(), 1);
    // The folder and the text file each log one "no pdf file" entry, hence the count rises by two.
    EXPECT_EQ(logCount(QStringLiteral("no pdf file")), before + 2);
}

// Neither URL is a local PDF file: one is a folder and one is a web address. The finish signal
// still fires once.
TEST_F(TaskListDrop, ADropWithoutPdfFilesStillFinishes)
{
    QSignalSpy finished(m_list, &VuTreeWidget::sglAddFileFinished);
    drop({ QUrl::fromLocalFile(m_dir.path()), QUrl(QStringLiteral("https://example.org/book.pdf")) });
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(finished.count(), 1);
}

// A dropped file whose name matches an existing row in another case gets the same duplicate
// warning as a direct add.
TEST_F(TaskListDrop, ADroppedFileGoesThroughTheSameChecks)
{
    addRows({ QStringLiteral("kept.pdf") });
    const QString twin = pdf(QStringLiteral("other/KEPT.pdf"), 1);
    ModalAnswers answers({ pressButton(QStringLiteral("OK")) });
    drop({ QUrl::fromLocalFile(twin) });
    EXPECT_EQ(answers.texts(), QStringList({ duplicateMessage(QStringLiteral("KEPT.pdf")) }));
    EXPECT_EQ(rowCount(), 1);
}

// Rows dragged from another QTreeWidget carry item data rather than file URLs. The widget accepts
// the drag, but the drop adds no rows.
TEST_F(TaskListDrop, RowsOfAnotherItemViewAreNotTakenOver)
{
    QTreeWidget other;
    other.setColumnCount(2);
    auto* foreign = new QTreeWidgetItem(&other, QStringList({ QStringLiteral("x"), QStringLiteral("y") }));
    std::unique_ptr<QMimeData> data(other.model()->mimeData({ other.indexFromItem(foreign) }));
    ASSERT_TRUE(data);
    dropData(data.get());
    EXPECT_EQ(rowCount(), 0);
}

using TaskListMove = TaskListTest;

// Rows 1 and 2 move up together past row 1's neighbour, giving 2,3,1,4,5.
TEST_F(TaskListMove, ASelectedBlockMovesUpAsAWholeAndStopsAtTheTop)
{
    addRows({ QStringLiteral("1.pdf"), QStringLiteral("2.pdf"), QStringLiteral("3.pdf"),
              QStringLiteral("4.pdf"), QStringLiteral("5.pdf") });
    row(1)->setSelected(true);
    row(2)->setSelected(true);
    EXPECT_TRUE(m_list->canMoveUp());
    m_list->moveSelectedUp();
    const QStringList moved = { QStringLiteral("2.pdf"), QStringLiteral("3.pdf"), QStringLiteral("1.pdf"),
                                QStringLiteral("4.pdf"), QStringLiteral("5.pdf") };
    EXPECT_EQ(names(), moved);
    // The selection follows the moved rows to their new places.
    EXPECT_TRUE(row(0)->isSelected());
    EXPECT_TRUE(row(1)->isSelected());
    EXPECT_EQ(m_list->selectedItems().size(), 2);
    EXPECT_FALSE(m_list->canMoveUp());
    EXPECT_TRUE(m_list->canMoveDown());
    // With the block at the top, a further call changes nothing.
    m_list->moveSelectedUp();
    EXPECT_EQ(names(), moved);
}

// Rows 0 and 3 are selected. Only row 0 can move, because row 3 is already last.
TEST_F(TaskListMove, SeparateRowsMoveDownEachByOnePlace)
{
    addRows({ QStringLiteral("1.pdf"), QStringLiteral("2.pdf"), QStringLiteral("3.pdf"),
              QStringLiteral("4.pdf") });
    row(0)->setSelected(true);
    row(3)->setSelected(true);
    EXPECT_TRUE(m_list->canMoveDown());
    m_list->moveSelectedDown();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("2.pdf"), QStringLiteral("1.pdf"), QStringLiteral("3.pdf"),
                                     QStringLiteral("4.pdf") }));
    // The second call moves 1.pdf to index 2, directly above the selected 4.pdf at the bottom. The
    // third call then moves nothing, since a selected row held at the end also holds the selected
    // row next to it.
    m_list->moveSelectedDown();
    m_list->moveSelectedDown();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("2.pdf"), QStringLiteral("3.pdf"), QStringLiteral("1.pdf"),
                                     QStringLiteral("4.pdf") }));
    EXPECT_FALSE(m_list->canMoveDown());
    EXPECT_TRUE(m_list->canMoveUp());
}

// The moved row has every kind of state set: password, area, done status, output file, page list
// and an open-book link widget.
TEST_F(TaskListMove, AMovedRowKeepsItsDataAndItsLink)
{
    addRows({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf") });
    QTreeWidgetItem* done = row(1);
    taskrow::setPassword(done, QStringLiteral("pw"));
    taskrow::setArea(done, QRect(1, 2, 3, 4));
    taskrow::setStatus(done, taskrow::StatusDone);
    taskrow::setOutputFolder(done, m_dir.path());
    taskrow::setOutputName(done, QStringLiteral("b.epub"));
    done->setText(taskrow::ColumnSelectedPages, QStringLiteral("1-3"));
    m_list->showBookLink(done);
    QPointer<QWidget> oldLink(m_list->itemWidget(done, taskrow::ColumnStatus));
    const QString path = taskrow::pdfPath(done);
    const QString size = done->text(taskrow::ColumnSize);

    done->setSelected(true);
    m_list->moveSelectedUp();
    // The old link is deleted only when deferred deletes are run. Without this line the QPointer
    // would not yet be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTreeWidgetItem* moved = row(0);
    EXPECT_EQ(moved->text(taskrow::ColumnFileName), QStringLiteral("b.pdf"));
    EXPECT_EQ(moved->toolTip(taskrow::ColumnFileName), path);
    EXPECT_EQ(moved->text(taskrow::ColumnSize), size);
    EXPECT_EQ(moved->text(taskrow::ColumnSelectedPages), QStringLiteral("1-3"));
    EXPECT_EQ(taskrow::status(moved), int(taskrow::StatusDone));
    EXPECT_EQ(taskrow::password(moved), QStringLiteral("pw"));
    EXPECT_EQ(taskrow::area(moved), QRect(1, 2, 3, 4));
    EXPECT_EQ(taskrow::pdfPath(moved), path);
    // The moved row has the same item flags as a row that never moved.
    EXPECT_EQ(moved->flags(), row(1)->flags());
    EXPECT_TRUE(oldLink.isNull());
    // The link over the moved row opens its book.
    auto* link = qobject_cast<QLabel*>(m_list->itemWidget(moved, taskrow::ColumnStatus));
    ASSERT_NE(link, nullptr);
    QSignalSpy opened(m_list, &VuTreeWidget::sglOpenBook);
    // The label is widened and clicked at x 20 so the click lands on its text. The signal then
    // carries the output folder joined with the output name.
    link->resize(200, 20);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(20, link->height() / 2));
    EXPECT_EQ(opened.value(0).value(0).toString(), m_dir.filePath(QStringLiteral("b.epub")));
}

using TaskListRemove = TaskListTest;

// Removal first asks for confirmation. "No" keeps all three rows; "Yes" removes the selected rows
// 0 and 2 and leaves b.pdf.
TEST_F(TaskListRemove, RemovingAsksFirst)
{
    addRows({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") });
    row(0)->setSelected(true);
    row(2)->setSelected(true);
    {
        ModalAnswers answers({ pressButton(QStringLiteral("No")) });
        m_list->removeSelected();
        EXPECT_EQ(answers.texts(), QStringList({ QStringLiteral(
                                       "Are you sure you want to remove the selected items from the list?") }));
        EXPECT_EQ(answers.titles(), QStringList({ VuPref::product_name() }));
        EXPECT_EQ(rowCount(), 3);
    }
    ModalAnswers answers({ pressButton(QStringLiteral("Yes")) });
    m_list->removeSelected();
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(names(), QStringList({ QStringLiteral("b.pdf") }));
}

using TaskListSelection = TaskListTest;

// The selected-row getters return values only while exactly one row is selected. With none or two
// selected they return empty strings.
TEST_F(TaskListSelection, TheValuesOfExactlyOneSelectedRow)
{
    addRows({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf") });
    row(1)->setText(taskrow::ColumnSelectedPages, QStringLiteral(" 2-4 "));
    EXPECT_EQ(m_list->selectedPdfPath(), QString());
    row(1)->setSelected(true);
    EXPECT_EQ(m_list->selectedPdfPath(), m_dir.filePath(QStringLiteral("b.pdf")));
    EXPECT_EQ(m_list->selectedPassword(), QString());
    // The page text is returned with its surrounding blanks trimmed.
    EXPECT_EQ(m_list->selectedPageText(), QStringLiteral("2-4"));
    m_list->setSelectedPageText(QStringLiteral("1,2"));
    EXPECT_EQ(row(1)->text(taskrow::ColumnSelectedPages), QStringLiteral("1,2"));

    row(0)->setSelected(true);
    EXPECT_EQ(m_list->selectedPdfPath(), QString());
    EXPECT_EQ(m_list->selectedPageText(), QString());
    // With two rows selected the setter changes neither row.
    m_list->setSelectedPageText(QStringLiteral("7"));
    EXPECT_EQ(row(0)->text(taskrow::ColumnSelectedPages), QStringLiteral("All"));
    EXPECT_EQ(row(1)->text(taskrow::ColumnSelectedPages), QStringLiteral("1,2"));
}

TEST_F(TaskListSelection, AClickBesideTheRowsLeavesNoCurrentRow)
{
    addRows({ QStringLiteral("a.pdf") });
    m_list->setCurrentItem(row(0));
    ASSERT_TRUE(m_list->currentIndex().isValid());
    // A point 5 px above the bottom of the viewport lies below the only row; the assertion
    // confirms that no index is there.
    const QPoint empty(50, m_list->viewport()->height() - 5);
    ASSERT_FALSE(m_list->indexAt(empty).isValid());
    // A right click on empty space clears the current index.
    QTest::mouseClick(m_list->viewport(), Qt::RightButton, Qt::NoModifier, empty);
    EXPECT_FALSE(m_list->currentIndex().isValid());
}

using TaskListLayout = TaskListTest;

// When the widget grows by 100 px, File Name grows by the same 100 px. At 300 px wide it ends up
// at exactly 150.
TEST_F(TaskListLayout, TheFileNameColumnFollowsTheWidth)
{
    QHeaderView* header = m_list->header();
    m_list->resize(800, 400);
    const int wide = header->sectionSize(taskrow::ColumnFileName);
    m_list->resize(900, 400);
    EXPECT_EQ(header->sectionSize(taskrow::ColumnFileName), wide + 100);
    m_list->resize(300, 400);
    EXPECT_EQ(header->sectionSize(taskrow::ColumnFileName), 150);
}

using TaskListRetranslate = TaskListTest;

// The page list, mode and zoom are set so that one row keeps the default "All", one has a page
// list and one is in Picture mode.
TEST_F(TaskListRetranslate, TheCellWordsFollowTheLanguageAndPageListsStay)
{
    addRows({ QStringLiteral("all.pdf"), QStringLiteral("range.pdf"), QStringLiteral("picture.pdf") });
    row(1)->setText(taskrow::ColumnSelectedPages, QStringLiteral("1-3"));
    taskrow::setConversionZoom(row(2), 60);
    row(2)->setText(taskrow::ColumnMode, QStringLiteral("Picture"));

    // The marking translator wraps each word in angle brackets. Every translated string then shows
    // in the cells and combo boxes.
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    m_list->retranslateCells();
    QCoreApplication::removeTranslator(&marking);

    EXPECT_EQ(row(0)->text(taskrow::ColumnSelectedPages), QStringLiteral("<All>"));
    // A custom page list is not a word to translate and stays as it is.
    EXPECT_EQ(row(1)->text(taskrow::ColumnSelectedPages), QStringLiteral("1-3"));
    EXPECT_EQ(row(0)->text(taskrow::ColumnMode), QStringLiteral("<Text>"));
    EXPECT_EQ(row(2)->text(taskrow::ColumnMode), QStringLiteral("<Picture>"));
    // Both combo boxes are found by object name, and their entries are retranslated along with the
    // cells.
    auto* pages = m_list->findChild<QComboBox*>(QStringLiteral("item_combox"));
    auto* modes = m_list->findChild<QComboBox*>(QStringLiteral("item_combobox_mode_selector"));
    ASSERT_TRUE(pages && modes);
    EXPECT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->itemText(0), QStringLiteral("<All>"));
    EXPECT_EQ(pages->itemText(1), QStringLiteral("<Pages: e.g.(1,3,4,5-10)>"));
    EXPECT_EQ(modes->itemText(0), QStringLiteral("<Text>"));
    EXPECT_EQ(modes->itemText(1), QStringLiteral("<Picture>"));

    // Back in English, the translated "All" is recognised as the word too.
    m_list->retranslateCells();
    EXPECT_EQ(row(0)->text(taskrow::ColumnSelectedPages), QStringLiteral("All"));
    EXPECT_EQ(row(2)->text(taskrow::ColumnMode), QStringLiteral("Picture"));
}

} // namespace
