// The list commands, the preview following the selection, the enabled
// state of the controls, and the questions on closing the window.
#include "mainwindowfixture.h"

#include "dialogs/epubinfoeditdialog.h"
#include "dialogs/settings.h"
#include "preview/hostwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Fixture for the list commands. Its helpers fill the list with generated PDFs and read back file
// names, selection flags and the preview widget, walking rows 0 to rowCount()-1 so results come in
// list order.
class ListCommands : public MainWindowTest {
protected:
    // Makes one PDF per name, each with the same page count (3 unless given), and adds them all in
    // one addRows call, so the rows follow the order of names.
    void addPdfs(const QStringList& names, int pages = 3)
    {
        QStringList files;
        for (const QString& name : names)
            files << pdf(name, pages);
        addRows(files);
    }

    // The file-name column of every row, top to bottom. Tests compare it with an expected list to
    // see removals and moves.
    QStringList names() const
    {
        QStringList found;
        for (int at = 0; at < rowCount(); ++at)
            found << row(at)->text(taskrow::ColumnFileName);
        return found;
    }

    // One flag per row, in list order, for whether that row is selected. With three rows and only
    // the middle one selected, this is {false, true, false}.
    QList<bool> selection() const
    {
        QList<bool> found;
        for (int at = 0; at < rowCount(); ++at)
            found << row(at)->isSelected();
        return found;
    }

    // Looks up the preview widget by its object name. Its countPage() is how these tests see which
    // document, if any, is on show.
    HostWindow* preview() const { return child<HostWindow>("widgetPDFView"); }
};

// Remove and Clear each ask first. Only Yes changes the list, and No on Clear leaves both
// remaining rows in place.
TEST_F(ListCommands, RemoveAndClearAskFirst)
{
    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") });
    // Only b.pdf is selected, so a confirmed remove must leave a.pdf and c.pdf in their order.
    selectOnly({ 1 });
    {
        // Each ModalAnswers is scoped to its own block, so its answers and counts belong only to
        // the call made inside it.
        ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
        m_window->on_removeFile();
        EXPECT_EQ(yes.answered(), 1);
    }
    EXPECT_EQ(names(), QStringList({ QStringLiteral("a.pdf"), QStringLiteral("c.pdf") }));
    {
        ModalAnswers no({ pressButton(QStringLiteral("No")) });
        // Besides the No answer, the exact wording of the question is checked.
        m_window->on_clearFiles();
        EXPECT_EQ(no.texts(),
                  QStringList{ QStringLiteral("Are you sure you want to clear all the items from the list?") });
    }
    EXPECT_EQ(rowCount(), 2);
    // A second Clear, answered Yes this time, must empty the list.
    ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
    m_window->on_clearFiles();
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ListCommands, SelectAllInvertAndMove)
{
    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf") });
    // Inverting {true, false, false} gives {false, true, true}. After select-all, inverting again
    // leaves nothing selected.
    selectOnly({ 0 });
    m_window->on_selectInverse();
    EXPECT_EQ(selection(), QList<bool>({ false, true, true }));
    m_window->slotSelectAll();
    EXPECT_EQ(selection(), QList<bool>({ true, true, true }));
    m_window->on_selectInverse();
    EXPECT_EQ(selection(), QList<bool>({ false, false, false }));

    // With c.pdf selected at index 2, one move up swaps it with b.pdf, giving a, c, b.
    selectOnly({ 2 });
    m_window->on_moveUp();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("a.pdf"), QStringLiteral("c.pdf"), QStringLiteral("b.pdf") }));
    // The second move takes c.pdf to the top, and the third finds it there and changes nothing.
    // Because c keeps moving, the selection must follow the moved row.
    m_window->on_moveUp();
    m_window->on_moveUp();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("c.pdf"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf") }));
    // Moving down from the top puts c.pdf back below a.pdf.
    m_window->on_moveDown();
    EXPECT_EQ(names(), QStringList({ QStringLiteral("a.pdf"), QStringLiteral("c.pdf"), QStringLiteral("b.pdf") }));
}

TEST_F(ListCommands, BookInformationGoesBackIntoTheFirstSelectedRowHoweverTheDialogCloses)
{
    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf") });
    selectOnly({ 1 });
    // Row 1 is marked done and has no series index yet. This lets the test see whether the dialog
    // writes fields back and whether it touches the status.
    taskrow::setStatus(row(1), taskrow::StatusDone);
    ASSERT_FALSE(row(1)->data(taskrow::ColumnStatus, taskrow::RoleSeriesIndex).isValid());
    {
        // The answer checks that the dialog is an EpubInfoEditDialog, types a title, then rejects.
        // The row must still read "b" afterwards, so the typed text is not taken.
        ModalAnswers cancel({ [](QWidget* window) {
            EXPECT_NE(qobject_cast<EpubInfoEditDialog*>(window), nullptr);
            window->findChild<QLineEdit*>(QStringLiteral("bookNameLlineEdit"))->setText(QStringLiteral("typed"));
            static_cast<QDialog*>(window)->reject();
        } });
        m_window->on_editEpubInfo();
        EXPECT_EQ(cancel.answered(), 1);
    }
    // Written back unchanged: every field is present now.
    EXPECT_EQ(m_list->bookInfo(row(1)).title, QStringLiteral("b"));
    // The series index exists after the rejected dialog, and the done status is kept. A write-back
    // of unchanged values leaves the row converted.
    EXPECT_TRUE(row(1)->data(taskrow::ColumnStatus, taskrow::RoleSeriesIndex).isValid());
    EXPECT_EQ(taskrow::status(row(1)), int(taskrow::StatusDone));

    // This time a new title and author are accepted with OK. Both reach row 1, and only that row
    // changes.
    ModalAnswers ok({ [](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("bookNameLlineEdit"))->setText(QStringLiteral("New Title"));
        window->findChild<QLineEdit*>(QStringLiteral("AuthorLineEdit"))->setText(QStringLiteral("Somebody"));
        pressButton(QStringLiteral("OK"))(window);
    } });
    m_window->on_editEpubInfo();
    EXPECT_EQ(ok.answered(), 1);
    EXPECT_EQ(m_list->bookInfo(row(1)).title, QStringLiteral("New Title"));
    EXPECT_EQ(m_list->bookInfo(row(1)).author, QStringLiteral("Somebody"));
    // The converted book no longer matches: it goes in again without asking.
    EXPECT_EQ(taskrow::status(row(1)), int(taskrow::StatusIdle));
    // Row 0 was not selected, so its title is still "a".
    EXPECT_EQ(m_list->bookInfo(row(0)).title, QStringLiteral("a"));

    // Nothing selected: no dialog.
    m_list->clearSelection();
    // No answers are given here. Keeping the sum of answered and unexpected dialogs at zero is how
    // the test shows that none appeared.
    ModalAnswers none;
    m_window->on_editEpubInfo();
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
}

TEST_F(ListCommands, SettingsRunsTheSettingsDialogOverTheWindow)
{
    bool seen = false;
    // Records whether the dialog is a Settings parented to the main window, then rejects it to
    // close it.
    ModalAnswers answers({ [&](QWidget* window) {
        seen = qobject_cast<Settings*>(window) && window->parentWidget() == m_window.get();
        static_cast<QDialog*>(window)->reject();
    } });
    m_window->on_settings();
    EXPECT_TRUE(seen);
}

TEST_F(ListCommands, OneSelectedRowIsPreviewedWithItsPageChoice)
{
    // The two rows have 3 and 5 pages, so countPage tells which one is previewed.
    addPdfs({ QStringLiteral("three.pdf") }, 3);
    addPdfs({ QStringLiteral("five.pdf") }, 5);
    // Row 1 gets its page choice before it is selected, so the page field can show "2-4" and the
    // range radio gets chosen.
    row(1)->setText(taskrow::ColumnSelectedPages, QStringLiteral("2-4"));
    auto* curPage = child<QLineEdit>("lineEditCurPage");
    auto* pages = child<QLineEdit>("lineEditPageStr");

    selectOnly({ 1 });
    // Selecting five.pdf alone shows all 5 pages, starting at page 1 with the counter " / 5". The
    // choice "2-4" only fills the range field and turns on its tips.
    EXPECT_EQ(preview()->countPage(), 5);
    EXPECT_EQ(curPage->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>("labelPageShow")->text(), QStringLiteral(" / 5"));
    EXPECT_EQ(pages->text(), QStringLiteral("2-4"));
    EXPECT_TRUE(child<QRadioButton>("radioButtonPageRange")->isChecked());
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(child<QLabel>("labelPageTips")->isEnabled());

    // Two rows: nothing is previewed and the page fields empty.
    row(0)->setSelected(true);
    EXPECT_EQ(preview()->countPage(), 0);
    EXPECT_TRUE(curPage->text().isEmpty());
    EXPECT_EQ(child<QLabel>("labelPageShow")->text(), QStringLiteral(" / 0"));
    EXPECT_TRUE(pages->text().isEmpty());
    EXPECT_TRUE(child<QRadioButton>("radioButtonPageAll")->isChecked());
    EXPECT_FALSE(pages->isEnabled());

    // One again, whose pages read ALL in capitals.
    row(0)->setText(taskrow::ColumnSelectedPages, QStringLiteral("ALL"));
    // "ALL" in capitals still counts as every page: the all-pages radio is checked and the field
    // and tips are disabled. The field still shows the text as typed.
    selectOnly({ 0 });
    EXPECT_EQ(preview()->countPage(), 3);
    EXPECT_EQ(pages->text(), QStringLiteral("ALL"));
    EXPECT_TRUE(child<QRadioButton>("radioButtonPageAll")->isChecked());
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(child<QLabel>("labelPageTips")->isEnabled());
}

TEST_F(ListCommands, APasswordFileIsPreviewedWithItsPassword)
{
    // The password has spaces on both ends and is typed the same way at the prompt. Selecting the
    // row later asks nothing, so the row reuses it exactly.
    const QString locked = pdf(QStringLiteral("locked.pdf"), 4, QStringLiteral(" spaced "));
    {
        ModalAnswers prompt({ typeAndPress(QStringLiteral(" spaced "), QStringLiteral("OK")) });
        addRows({ locked });
    }
    ModalAnswers none;
    selectOnly({ 0 });
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
    EXPECT_EQ(preview()->countPage(), 4);
}

TEST_F(ListCommands, ARowWithoutItsPasswordAsksForItWhenSelected)
{
    // The prompt shown while adding is cancelled, so the row holds no usable password.
    const QString locked = pdf(QStringLiteral("locked.pdf"), 4, QStringLiteral("pw"));
    {
        ModalAnswers cancel({ pressButton(QStringLiteral("Cancel")) });
        addRows({ locked });
    }
    // The first pass cancels the prompt and the second gives the password. clearSelection ends
    // each pass, so the next selectOnly is a fresh selection that asks again.
    for (const bool give : { false, true }) {
        // Given up: nothing is opened, nor fails to open.
        ModalAnswers prompt({ give ? typeAndPress(QStringLiteral("pw"), QStringLiteral("OK"))
                                   : pressButton(QStringLiteral("Cancel")) });
        selectOnly({ 0 });
        EXPECT_EQ(prompt.answered(), 1);
        EXPECT_EQ(prompt.unexpected(), 0);
        // A cancelled prompt opens nothing (0 pages). The right password shows all 4.
        EXPECT_EQ(preview()->countPage(), give ? 4 : 0);
        m_list->clearSelection();
    }
    // Once the password has opened the file, the row's total-pages column reads 4.
    EXPECT_EQ(row(0)->text(taskrow::ColumnTotalPages), QStringLiteral("4"));
}

// What updateUiState sets, control by control.
class WindowState : public ListCommands {
protected:
    // One flag per control group. operator== compares all 14 through std::tie, so a difference in
    // any one flag makes the check fail.
    struct Seen {
        bool radios, folder, add, drops, remove, clear, editInfo, convertShown, convertEnabled, cancelShown,
            cancelEnabled, open, editors, pageControls;
        bool operator==(const Seen& o) const
        {
            return std::tie(radios, folder, add, drops, remove, clear, editInfo, convertShown, convertEnabled,
                            cancelShown, cancelEnabled, open, editors, pageControls)
                == std::tie(o.radios, o.folder, o.add, o.drops, o.remove, o.clear, o.editInfo, o.convertShown,
                            o.convertEnabled, o.cancelShown, o.cancelEnabled, o.open, o.editors, o.pageControls);
        }
    };

    // Calls updateUiState first, so the flags reflect the list as it is now. pageControls is true
    // only if all six page widgets are enabled; radios and folder each need both of their widgets
    // enabled.
    Seen seen()
    {
        m_window->updateUiState();
        bool pages = true;
        for (const char* name : { "toolButtonFirstPage", "toolButtonBefore", "lineEditCurPage", "toolButtonNext",
                                  "toolButtonLastPage", "groupBoxPageRange" })
            pages = pages && child(name)->isEnabled();
        return { child("radioButtonSameFoler")->isEnabled() && child("radioButtonCustomize")->isEnabled(),
                 child("lineEditOutFolder")->isEnabled() && child("pushButtonBrowse")->isEnabled(),
                 child("pushButtonAddFiles")->isEnabled(),
                 m_list->acceptDrops(),
                 child("pushButtonRemove")->isEnabled(),
                 child("pushButtonClear")->isEnabled(),
                 child("pushButtonEditEPUB")->isEnabled(),
                 !child("pushButtonConvert")->isHidden(),
                 child("pushButtonConvert")->isEnabled(),
                 !child("pushButtonCancel")->isHidden(),
                 child("pushButtonCancel")->isEnabled(),
                 child("pushButtonOpen")->isEnabled(),
                 m_list->editorsEnabled(),
                 pages };
    }
};

TEST_F(WindowState, ControlsFollowTheStateOfTheList)
{
    // Empty: the output choice keeps its state.
    child("radioButtonSameFoler")->setEnabled(false);
    // One output radio is disabled by hand before the call. On an empty list updateUiState leaves
    // the radios as they are, so radios reads false.
    const Seen empty = seen();
    EXPECT_FALSE(child("radioButtonSameFoler")->isEnabled());
    // Empty list: adding files and drops stay on; remove, clear, book info and the page controls
    // are off. Convert is shown but disabled, and Cancel is hidden.
    EXPECT_TRUE(empty == (Seen{ false, true, true, true, false, false, false, true, false, false, false, true, true,
                                false }));

    addPdfs({ QStringLiteral("a.pdf"), QStringLiteral("b.pdf") });
    m_list->clearSelection();
    // Rows but no selection: the radios, Clear and Convert are enabled. Remove, book info and the
    // page controls stay off.
    EXPECT_TRUE(seen() == (Seen{ true, true, true, true, false, true, false, true, true, false, false, true, true,
                                 false }));
    selectOnly({ 0 });
    // One selected row turns on Remove, book info and the page controls.
    EXPECT_TRUE(seen() == (Seen{ true, true, true, true, true, true, true, true, true, false, false, true, true,
                                 true }));
    selectOnly({ 0, 1 });
    // Two selected rows keep Remove on, but book info and the page controls go off. Both need
    // exactly one row.
    EXPECT_TRUE(seen() == (Seen{ true, true, true, true, true, true, false, true, true, false, false, true, true,
                                 false }));

    taskrow::setStatus(row(1), taskrow::StatusWaiting);
    // A waiting row means a run: only Cancel (shown and enabled) and Open stay usable. Everything
    // that edits the list or output is off, including the editors.
    EXPECT_TRUE(seen() == (Seen{ false, false, false, false, false, false, false, false, false, true, true, true,
                                 false, false }));
    taskrow::setStatus(row(1), taskrow::StatusIdle);
    // Back to idle, the row editors come back on.
    EXPECT_TRUE(seen().editors);
}

// Adds nothing of its own; the closing tests reuse the list helpers.
class Closing : public ListCommands {};

TEST_F(Closing, AnEmptyListQuitsWithoutAsking)
{
    ModalAnswers none;
    // Closing with an empty list is expected to end the program without any dialog.
    EXPECT_TRUE(quitsAfter([this] { m_window->widgetFrame()->close(); }));
    EXPECT_EQ(none.answered() + none.unexpected(), 0);
}

TEST_F(Closing, RowsAskBeforeQuitting)
{
    addPdfs({ QStringLiteral("a.pdf") });
    {
        ModalAnswers no({ pressButton(QStringLiteral("No")) });
        // With a row present, close() asks first. No makes close() return false and keeps the
        // window visible.
        EXPECT_FALSE(m_window->widgetFrame()->close());
        EXPECT_EQ(no.texts(), QStringList{ QStringLiteral("Are you sure you want to exit?") });
    }
    EXPECT_TRUE(m_window->widgetFrame()->isVisible());
    ModalAnswers yes({ pressButton(QStringLiteral("Yes")) });
    // Yes on the same question lets the close end the program.
    EXPECT_TRUE(quitsAfter([this] { m_window->widgetFrame()->close(); }));
    EXPECT_EQ(yes.answered(), 1);
}

TEST_F(Closing, DuringARunNoKeepsConvertingAndYesStopsAndQuits)
{
    const QString out = path(QStringLiteral("out"));
    QDir().mkpath(out);
    child<QLineEdit>("lineEditOutFolder")->setText(out);
    // Both rows have 2 pages and go to a real output folder, so each run writes books.
    addPdfs({ QStringLiteral("one.pdf"), QStringLiteral("two.pdf") }, 2);
    const QString question = QStringLiteral("There are one or more tasks running. Are you sure you want to exit?");

    // The first task ends while the question is open; the second starts
    // only after the answer.
    m_gate.shut();
    m_window->on_convert();
    // on_convert starts the first task, and the shut gate stops it. waitUntilHeld returns once the
    // worker is waiting there.
    ASSERT_TRUE(m_gate.waitUntilHeld());
    {
        int secondWhileAsked = -1;
        // While the exit question is open, the held task is finished and row 1's status is read.
        // It must still be Waiting, so the second task does not start while the question is
        // pending.
        ModalAnswers no({ [&](QWidget* box) {
            finishHeldTask();
            secondWhileAsked = taskrow::status(row(1));
            pressButton(QStringLiteral("No"))(box);
        } });
        EXPECT_FALSE(m_window->widgetFrame()->close());
        EXPECT_EQ(no.texts(), QStringList{ question });
        EXPECT_EQ(secondWhileAsked, taskrow::StatusWaiting);
    }
    // After No, the run carries on and converts both rows while the window stays.
    ASSERT_TRUE(waitUntil([this] { return !m_window->hasPendingTask(); }));
    EXPECT_EQ(taskrow::status(row(0)), taskrow::StatusDone);
    EXPECT_EQ(taskrow::status(row(1)), taskrow::StatusDone);
    EXPECT_TRUE(m_window->widgetFrame()->isVisible());

    // Again, now with Yes while the task is held: the window stays until the
    // worker has stopped, then the program ends and the next row does not
    // start.
    addPdfs({ QStringLiteral("three.pdf"), QStringLiteral("four.pdf") }, 2);
    m_gate.shut();
    // The first No answers the convert-again question, which comes up because rows 0 and 1 are
    // already done, so only the new rows queue. The Yes answers the exit question.
    ModalAnswers yes({ pressButton(QStringLiteral("No")), pressButton(QStringLiteral("Yes")) });
    EXPECT_TRUE(quitsAfter([this] {
        m_window->on_convert();
        ASSERT_TRUE(m_gate.waitUntilHeld());
        EXPECT_FALSE(m_window->widgetFrame()->close());
        // The Yes has already been given while the worker was held. Opening the gate lets the
        // worker stop, and only then should the program end.
        m_gate.open();
    }));
    EXPECT_EQ(yes.texts().value(1), question);
    // Row 3 never started and still reads Waiting. Neither new book was written.
    EXPECT_EQ(taskrow::status(row(3)), taskrow::StatusWaiting);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/three.epub")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/four.epub")));
}

} // namespace
