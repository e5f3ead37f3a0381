/*
 * Tests for Vu::tempPath, Vu::isFolderNameValid, Vu::isFolderWritable, Vu::docPath, Vu::outputPath
 * and Vu::moveCenter. For each test, the TempFolder fixture points TMPDIR at a fresh folder and
 * restores the previous value afterwards. The expected temporary path is that folder plus the
 * product key, '-' and the user id. The tests plant an open folder, a symbolic link or a plain
 * file at that name and check that the result is a folder of mode 0700 owned by the user. The
 * documents-folder test swaps HOME the same way around its calls.
 */
#include "platform/vuframe0/vupaths.h"

#include "platform/vuframe0/vupref.h"

#include "testfiles.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the system's temporary folder (TMPDIR) at a fresh folder.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saved so TearDown can put the environment back for later tests.
        m_previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("TMPDIR", m_previous); }

    QString usualName() const
    {
        // For user id 1000 this ends in "-1000" after the product key.
        return m_dir.path() + QLatin1Char('/') + VuPref::product_key() + QLatin1Char('-')
            + QString::number(::getuid());
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
};

struct stat statOf(const QString& path)
{
    // Zeroed so a failed lstat yields mode 0, which fails the directory and permission checks.
    // lstat reports a symbolic link itself, not its target.
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

TEST_F(TempFolder, IsAPrivateFolderOfThisUser)
{
    const QString path = Vu::tempPath();
    EXPECT_EQ(path, usualName());
    const struct stat st = statOf(path);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the permission bits are compared; 0700 is read, write and search for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(Vu::tempPath(), path);
}

TEST_F(TempFolder, OpenFolderIsClosedToOthers)
{
    // The umask may strip bits from mkdir's 0777, so the folder is opened fully with chmod before
    // the call.
    ASSERT_EQ(::mkdir(QFile::encodeName(usualName()).constData(), 0777), 0);
    ::chmod(QFile::encodeName(usualName()).constData(), 0777);
    EXPECT_EQ(Vu::tempPath(), usualName());
    EXPECT_EQ(statOf(usualName()).st_mode & 0777, 0700u);
}

TEST_F(TempFolder, PlantedLinkIsNotFollowed)
{
    QTemporaryDir elsewhere;
    // A link at the expected name pointing into another folder; the call must choose a different
    // path and write nothing into the link's target.
    ASSERT_TRUE(QFile::link(elsewhere.path(), usualName()));
    const QString path = Vu::tempPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NE(path, usualName());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(statOf(path).st_mode & 0777, 0700u);
    // The chosen folder must not resolve into the link's target.
    EXPECT_EQ(QFileInfo(path).canonicalFilePath().startsWith(elsewhere.path()), false);
    // The replacement stays the same for the rest of the run.
    EXPECT_EQ(Vu::tempPath(), path);
    EXPECT_TRUE(testfiles::listFiles(elsewhere.path()).isEmpty());
}

TEST_F(TempFolder, PlantedFileIsNotUsed)
{
    ASSERT_TRUE(testfiles::writeAll(usualName(), "x"));
    const QString path = Vu::tempPath();
    EXPECT_NE(path, usualName());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(TempFolder, AMissingOrUnwritableSystemFolderGivesWayToTmp)
{
    // Never a folder made elsewhere (the root folder) in its place.
    const QString own = QLatin1Char('/') + VuPref::product_key() + QLatin1Char('-') + QString::number(::getuid());
    // Canonical because /tmp may itself be a link, and the results are compared by prefix.
    const QString tmp = QDir(QStringLiteral("/tmp")).canonicalPath();
    ASSERT_TRUE(testfiles::writeAll(m_dir.filePath(QStringLiteral("file")), "x"));
    // Two unusable settings: a TMPDIR that does not exist and one that names a regular file.
    for (const QString& name : {QStringLiteral("no/such/folder"), QStringLiteral("file")}) {
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(name)));
        EXPECT_TRUE(Vu::tempPath().startsWith(tmp + own)) << Vu::tempPath().toStdString();
    }
    // own is a path at the root folder; nothing may have been created there.
    EXPECT_FALSE(QFileInfo::exists(own));
}

TEST(FolderName, ValidNames)
{
    QTemporaryDir dir;
    EXPECT_TRUE(Vu::isFolderNameValid(QStringLiteral("/home/ann/books"), true));
    // A folder need not exist yet; the second argument set to true rejects relative paths, since
    // "relative/books" passes only with false.
    EXPECT_TRUE(Vu::isFolderNameValid(QStringLiteral("/not/yet/there"), true));
    EXPECT_TRUE(Vu::isFolderNameValid(dir.path(), true));
    EXPECT_TRUE(Vu::isFolderNameValid(QStringLiteral("/home/ann/Bücher %1 \\ x"), true));
    EXPECT_TRUE(Vu::isFolderNameValid(QStringLiteral("relative/books"), false));
    // A 255-byte name component is accepted and a 256-byte one is refused, counting UTF-8 bytes,
    // not characters.
    EXPECT_TRUE(Vu::isFolderNameValid(QLatin1Char('/') + QString(255, QLatin1Char('a')), true));
}

TEST(FolderName, InvalidNames)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.pdf");
    ASSERT_TRUE(testfiles::writeAll(file, "%PDF"));
    EXPECT_FALSE(Vu::isFolderNameValid(QString(), true));
    EXPECT_FALSE(Vu::isFolderNameValid(QStringLiteral("   "), true));
    EXPECT_FALSE(Vu::isFolderNameValid(QStringLiteral("relative/books"), true));
    EXPECT_FALSE(Vu::isFolderNameValid(QStringLiteral("/home/ann\nbooks"), true));
    EXPECT_FALSE(Vu::isFolderNameValid(QStringLiteral("/home/ann") + QChar(0) + QStringLiteral("x"),
                                       true));
    EXPECT_FALSE(Vu::isFolderNameValid(QLatin1Char('/') + QString(256, QLatin1Char('a')), true));
    // 128 two-byte letters are 256 bytes.
    EXPECT_FALSE(Vu::isFolderNameValid(QLatin1Char('/') + QString(128, QChar(0x00fc)), true));
    // An existing file is not a valid folder name.
    EXPECT_FALSE(Vu::isFolderNameValid(file, true));
}

TEST(FolderWritable, OnlyExistingFoldersThatTakeAFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.pdf");
    ASSERT_TRUE(testfiles::writeAll(file, "%PDF"));
    // The probe needs an existing folder that accepts a new file.
    EXPECT_TRUE(Vu::isFolderWritable(dir.path()));
    EXPECT_FALSE(Vu::isFolderWritable(dir.path() + QStringLiteral("/missing")));
    EXPECT_FALSE(Vu::isFolderWritable(file));
    EXPECT_FALSE(Vu::isFolderWritable(QString()));
    // The probe leaves nothing behind.
    EXPECT_EQ(testfiles::listFiles(dir.path()), QStringList { QStringLiteral("a.pdf") });
}

TEST(FolderWritable, ReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    QTemporaryDir dir;
    const QString locked = dir.path() + QStringLiteral("/locked");
    // 0500 keeps read and search but removes write; the mode is set back to 0700 afterwards so
    // QTemporaryDir can delete the folder.
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    EXPECT_FALSE(Vu::isFolderWritable(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST(Folders, OutputFolderLiesInTheDocumentsFolder)
{
    const QByteArray previous = qgetenv("HOME");
    QTemporaryDir home;
    // HOME is restored before any check, so every later test sees the real value.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString doc = Vu::docPath();
    const QString output = Vu::outputPath();
    qputenv("HOME", previous);
    EXPECT_TRUE(doc.startsWith(home.path())) << qPrintable(doc);
    // The output folder is the product name inside the documents folder, and asking for its path
    // does not create it.
    EXPECT_EQ(output, doc + QLatin1Char('/') + VuPref::product_name());
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST(MoveCenter, CentresOverTheParentWindow)
{
    QWidget parent;
    parent.setGeometry(100, 80, 600, 400);
    // Shown so the parent has a real frame geometry; one pixel of tolerance covers halving an odd
    // size difference.
    parent.show();
    QDialog dialog(&parent);
    dialog.resize(200, 100);
    Vu::moveCenter(&dialog);
    const QPoint centre = dialog.frameGeometry().center();
    EXPECT_LE(qAbs(centre.x() - parent.frameGeometry().center().x()), 1);
    EXPECT_LE(qAbs(centre.y() - parent.frameGeometry().center().y()), 1);
}

TEST(MoveCenter, WithoutParentCentresOnTheScreen)
{
    QWidget widget;
    widget.resize(300, 200);
    Vu::moveCenter(&widget);
    // The available geometry leaves out the screen's panels.
    const QRect area = widget.screen()->availableGeometry();
    EXPECT_LE(qAbs(widget.frameGeometry().center().x() - area.center().x()), 1);
    EXPECT_LE(qAbs(widget.frameGeometry().center().y() - area.center().y()), 1);
    // A null widget is passed to check that the call returns without failing.
    Vu::moveCenter(nullptr);
}

} // namespace
