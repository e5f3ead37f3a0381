/*
 * Edits the program's preferences in a fixed-size dialog. The constructor loads every tab's
 * widgets from the stored preferences and only then connects their change signals to
 * on_Settings_Changed, which turns Apply on. It then drops every tab but General from the tab bar.
 * OK and Apply save all tabs in order, and the temporary-folder check of General can refuse the
 * whole save. Cancel only rejects.
 */
#include "dialogs/settings.h"
#include "ui_settings.h"

#include "dialogs/dialogprefs.h"
#include "platform/os/tempfolder.h"
#include "platform/vuframe0/vuapplication.h"
#include "platform/vuframe0/vumainwindow.h"
#include "platform/vuframe0/vumessagebox.h"
#include "platform/vuframe0/vupaths.h"
#include "platform/vuframe0/vuwidgethelper.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Applied by setFixedSize once the widgets are set up.
const QSize kDialogSize(690, 596);

// Update-check intervals in days, by position in the "updateFreq" list.
const int kIntervals[] = {1, 7, 30};
// Position 1, a weekly check: used when the stored interval matches no entry or the selection is
// out of range.
constexpr int kDefaultIntervalIndex = 1;

// Positions in the .ui file's tab order; they stay valid only while tabs are removed from the
// highest position down.
enum Tab { TabGeneral = 0, TabWord = 1, TabExcel = 2, TabHtml = 3 };

// Lets "C:\a" and "C:\a\" compare equal in isTemporaryFolderValid.
QString withTrailingSeparator(const QString& path)
{
    return path.endsWith(QDir::separator()) ? path : path + QDir::separator();
}

// An interval missing from the list falls back to a week: 14 gives position 1, which is 7 days.
int intervalIndex(int days)
{
    for (int i = 0; i < 3; ++i) {
        if (kIntervals[i] == days)
            return i;
    }
    return kDefaultIntervalIndex;
}

// An out-of-range position, such as -1 for an empty selection, gives 7 days.
int intervalDays(int index)
{
    return index >= 0 && index < 3 ? kIntervals[index] : kIntervals[kDefaultIntervalIndex];
}

} // namespace

Settings::Settings(QWidget* parent)
    : VuDialog(parent, Qt::MSWindowsFixedSizeDialogHint)
    , ui(std::make_unique<Ui::SettingsClass>())
{
    ui->setupUi(this);

    // Each tab is loaded before its change signals are connected, so loading
    // leaves Apply disabled.
    loadTabGeneral();
    // The Word tab has no loader; its reset button is the only thing connected for it.
    connect(ui->resetToDefaultWord, &QPushButton::clicked, this, &Settings::on_Settings_Changed);
    loadTabExcel();
    loadTabHtml();

    // Only "General" is offered; the other tabs' widgets stay with the
    // dialog and keep their loaded values.
    ui->tabWidget->removeTab(TabHtml);
    ui->tabWidget->removeTab(TabExcel);
    ui->tabWidget->removeTab(TabWord);
    ui->tabWidget->setCurrentIndex(TabGeneral);

    // The Apply button starts disabled, whatever the .ui file says.
    ui->buttonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
    widgetHelper()->setAllWindowTitle(tr("Settings"));
    setFixedSize(kDialogSize);
}

Settings::~Settings() = default;

// The system temporary folder, then the company key, then the product key, joined and given native
// separators.
QString Settings::defaultTemporaryDir()
{
    const QString temp = systemTempFolder();
    return QDir::toNativeSeparators(temp + QLatin1Char('/') + VuPref::company_root_key() + QLatin1Char('/')
                                    + VuPref::product_key());
}

bool Settings::isTemporaryFolderValid(const QString& text)
{
    if (text.isEmpty())
        return false;
    QString path = text;
    if (path.endsWith(QDir::separator()))
        path.chop(1);

    // The text as typed against its cleaned absolute form: relative paths,
    // "." and ".." parts and doubled separators differ.
    const QString native = withTrailingSeparator(QDir::toNativeSeparators(path));
    // For example, "C:\temp\..\x" cleans to "C:\x\", so it differs from the text as typed and is
    // refused.
    const QString absolute =
        withTrailingSeparator(QDir::toNativeSeparators(QDir(QDir(path).absolutePath()).absolutePath()));
    if (native != absolute)
        return false;

    // The search starts after the drive root, so the colon of "D:\" passes while "D:\a:b" is
    // refused.
    static const QRegularExpression forbidden(QStringLiteral("\"|\\*|:|<|>|`|!|#|\\?|\\|"));
    const QFileInfoList roots = QDir::drives();
    for (const QFileInfo& drive : roots) {
        const QString root = withTrailingSeparator(QDir::toNativeSeparators(drive.filePath()));
        // The drive comparison ignores case, so "c:\" matches a root of "C:\". A text under no
        // drive root, such as a network path, falls through and is refused.
        if (native.startsWith(root, Qt::CaseInsensitive))
            return native.indexOf(forbidden, root.size()) < 0;
    }
    return false;
}

void Settings::loadTabGeneral()
{
    ui->lineEdit->setText(dialogprefs::temporaryDir());
    ui->lineEdit->setCursorPosition(0);

    // Without a main window (no update check to set) the framework's
    // defaults are shown and nothing is stored for it.
    const VuMainWindow* window = VuApplication::mainWindow();
    // With no main window, the check is shown on at the weekly interval, and saveTabGeneral stores
    // neither value.
    ui->checkUpdate->setChecked(window ? window->autoCheckUpdate() : true);
    ui->updateFreq->setCurrentIndex(window ? intervalIndex(window->autoCheckUpdateInterval())
                                           : kDefaultIntervalIndex);
    // This set-up is needed because toggled fires only on a change, so the connection below would
    // never set the first state.
    ui->updateFreq->setEnabled(ui->checkUpdate->isChecked());

    connect(ui->checkUpdate, &QCheckBox::toggled, ui->updateFreq, &QComboBox::setEnabled);
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, &Settings::on_Settings_Changed);
    connect(ui->checkUpdate, &QCheckBox::toggled, this, &Settings::on_Settings_Changed);
    connect(ui->updateFreq, &QComboBox::currentIndexChanged, this, &Settings::on_Settings_Changed);
    connect(ui->resetToDefaultGeneral, &QPushButton::clicked, this, &Settings::on_Settings_Changed);
    ui->groupBoxPower->hide();
}

void Settings::loadTabExcel()
{
    // The stored value 0, and any value other than 1 or 2, shows "all in one sheet".
    switch (dialogprefs::excelConvertSetting.value()) {
    case 1:
        ui->radioButtonPageOneSheet->setChecked(true);
        break;
    case 2:
        ui->radioButtonOnlyTable->setChecked(true);
        break;
    default:
        ui->radioButtonAllOneSheet->setChecked(true);
        break;
    }
    ui->checkBoxAutoExcelSettings->setChecked(dialogprefs::openSettingBeforeConvert.value());

    // Within a group, a radio-button switch emits toggled twice, once for each button; either
    // signal enables Apply.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->radioButtonAllOneSheet),
                                    static_cast<QAbstractButton*>(ui->radioButtonPageOneSheet),
                                    static_cast<QAbstractButton*>(ui->radioButtonOnlyTable),
                                    static_cast<QAbstractButton*>(ui->checkBoxAutoExcelSettings)})
        connect(button, &QAbstractButton::toggled, this, &Settings::on_Settings_Changed);
    connect(ui->resetToDefaultExcel, &QPushButton::clicked, this, &Settings::on_Settings_Changed);
}

void Settings::loadTabHtml()
{
    if (dialogprefs::htmlConvertSetting.value() == 1)
        ui->radioButtonPageOneHtml->setChecked(true);
    else
        ui->radioButtonAllOneHtml->setChecked(true);
    ui->checkBoxAutoRotate->setChecked(dialogprefs::autoRotate.value());
    ui->checkBoxKeepLink->setChecked(dialogprefs::keepLink.value());
    ui->checkBoxIgnorePicture->setChecked(dialogprefs::ignorePicture.value());
    ui->comboBoxColor->setCurrentIndex(dialogprefs::backgroundColor.value());
    ui->horizontalSliderCompress->setValue(dialogprefs::pictureCompressRate.value());
    // The slider's valueChanged signal is not yet connected, so the label is filled by hand.
    on_compressRateChanged(ui->horizontalSliderCompress->value());

    connect(ui->horizontalSliderCompress, &QSlider::valueChanged, this, &Settings::on_compressRateChanged);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->radioButtonAllOneHtml),
                                    static_cast<QAbstractButton*>(ui->radioButtonPageOneHtml),
                                    static_cast<QAbstractButton*>(ui->checkBoxAutoRotate),
                                    static_cast<QAbstractButton*>(ui->checkBoxKeepLink),
                                    static_cast<QAbstractButton*>(ui->checkBoxIgnorePicture)})
        connect(button, &QAbstractButton::toggled, this, &Settings::on_Settings_Changed);
    connect(ui->comboBoxColor, &QComboBox::currentIndexChanged, this, &Settings::on_Settings_Changed);
    connect(ui->horizontalSliderCompress, &QSlider::valueChanged, this, &Settings::on_Settings_Changed);
    connect(ui->resetToDefaultHtml, &QPushButton::clicked, this, &Settings::on_Settings_Changed);
}

void Settings::on_Settings_Changed()
{
    ui->buttonBox->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void Settings::on_compressRateChanged(int value)
{
    // The slider value 80 shows as "80%".
    ui->labelCompress->setText(QStringLiteral("%1%").arg(value));
}

// Enter or leaving the field: a missing folder is made (one level), and a
// folder that exists is shown with native separators. Only an absolute path
// is made: a relative one would land in the program's own folder, and OK
// refuses it anyway.
void Settings::on_lineEdit_editingFinished()
{
    const QString text = ui->lineEdit->text();
    if (text.isEmpty())
        return;
    // mkdir makes one level only: for "C:\a\b" with "C:\a" missing it fails, and the text is left
    // as typed.
    bool exists = QDir(text).exists();
    if (!exists && QDir::isAbsolutePath(text))
        exists = QDir().mkdir(text);
    if (exists)
        ui->lineEdit->setText(QDir::toNativeSeparators(text));
}

void Settings::on_browse_clicked()
{
    // The stored folder, not the field: the field may hold an unfinished edit.
    const QString start = dialogprefs::temporaryDir();
    // The stored folder is made first so that the folder dialog opens inside it.
    if (!QDir(start).exists())
        QDir().mkpath(start);
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Select one folder"), start, QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        ui->lineEdit->setText(QDir::toNativeSeparators(folder));
}

// A text OK would refuse is refused here too: a relative one, the empty one
// included, would name a folder in the current one, which is the program's
// own installation folder.
void Settings::on_open_clicked()
{
    if (!isTemporaryFolderValid(ui->lineEdit->text())) {
        refuseTemporaryFolder();
        return;
    }
    const QString folder = ui->lineEdit->text();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    // openUrl is tried only when the folder exists after mkpath; either failure gives the same
    // alert.
    const bool opened = QDir(folder).exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        VuMessageBox::alert(tr("Failed to open folder \"%1\".").arg(QDir::toNativeSeparators(folder)), QString(),
                            nullptr);
}

void Settings::on_resetToDefaultGeneral_clicked()
{
    // Changes only the widgets; nothing is stored until OK or Apply. The interval goes to position
    // 0, a daily check.
    ui->lineEdit->setText(defaultTemporaryDir());
    ui->checkUpdate->setChecked(true);
    ui->updateFreq->setCurrentIndex(0);
}

void Settings::on_resetToDefaultWord_clicked()
{
}

void Settings::on_resetToDefaultExcel_clicked()
{
    ui->radioButtonAllOneSheet->setChecked(true);
    ui->checkBoxAutoExcelSettings->setChecked(true);
}

void Settings::on_resetToDefaultHtml_clicked()
{
    ui->radioButtonAllOneHtml->setChecked(true);
    ui->checkBoxAutoRotate->setChecked(true);
    ui->comboBoxColor->setCurrentIndex(0);
    ui->checkBoxKeepLink->setChecked(true);
    ui->checkBoxIgnorePicture->setChecked(true);
    // valueChanged updates the label to "100%" and enables Apply.
    ui->horizontalSliderCompress->setValue(100);
}

void Settings::on_buttonBox_clicked(QAbstractButton* button)
{
    // A button that is not a standard one maps to NoButton and is ignored below.
    const QDialogButtonBox::StandardButton which = ui->buttonBox->standardButton(button);
    if (which == QDialogButtonBox::Cancel) {
        reject();
        return;
    }
    if (which != QDialogButtonBox::Ok && which != QDialogButtonBox::Apply)
        return;
    // Stops at the first tab that refuses, so later tabs are not saved and the dialog stays open
    // with Apply still enabled.
    if (!saveTabGeneral() || !saveTabExcel() || !saveTabHtml())
        return;
    if (which == QDialogButtonBox::Ok)
        accept();
    else
        button->setEnabled(false);
}

// Switches to index 0, where the folder field is, before the alert, then selects the text for
// retyping.
void Settings::refuseTemporaryFolder()
{
    ui->tabWidget->setCurrentIndex(TabGeneral);
    VuMessageBox::alert(tr("The selected path is incorrect, please select again."), QString(), nullptr);
    ui->lineEdit->setFocus();
    ui->lineEdit->selectAll();
}

bool Settings::saveTabGeneral()
{
    const QString text = ui->lineEdit->text();
    if (!isTemporaryFolderValid(text)) {
        refuseTemporaryFolder();
        return false;
    }
    if (!QDir(text).exists())
        QDir().mkpath(text);
    // A folder that still does not exist after mkpath, or one that cannot be written, is refused
    // the same way as a malformed path.
    if (text.isEmpty() || !QDir(text).exists() || !Vu::isFolderWritable(QDir(text).absolutePath())) {
        refuseTemporaryFolder();
        return false;
    }
    // Stored as typed, not normalised.
    dialogprefs::setTemporaryDir(text);
    // Without a main window the update settings are dropped, matching loadTabGeneral's shown
    // defaults.
    if (VuMainWindow* window = VuApplication::mainWindow()) {
        window->setAutoCheckUpdate(ui->checkUpdate->isChecked());
        window->setAutoCheckUpdateInterval(intervalDays(ui->updateFreq->currentIndex()));
    }
    return true;
}

bool Settings::saveTabWord()
{
    return true;
}

bool Settings::saveTabExcel()
{
    // With neither of the other buttons checked, the setting is 0, "all in one sheet".
    int setting = 0;
    if (ui->radioButtonPageOneSheet->isChecked())
        setting = 1;
    else if (ui->radioButtonOnlyTable->isChecked())
        setting = 2;
    dialogprefs::excelConvertSetting.setValue(setting);
    dialogprefs::openSettingBeforeConvert.setValue(ui->checkBoxAutoExcelSettings->isChecked());
    return true;
}

bool Settings::saveTabHtml()
{
    dialogprefs::htmlConvertSetting.setValue(ui->radioButtonPageOneHtml->isChecked() ? 1 : 0);
    dialogprefs::autoRotate.setValue(ui->checkBoxAutoRotate->isChecked());
    dialogprefs::backgroundColor.setValue(ui->comboBoxColor->currentIndex());
    dialogprefs::keepLink.setValue(ui->checkBoxKeepLink->isChecked());
    dialogprefs::ignorePicture.setValue(ui->checkBoxIgnorePicture->isChecked());
    dialogprefs::pictureCompressRate.setValue(ui->horizontalSliderCompress->value());
    return true;
}
