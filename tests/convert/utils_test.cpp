// Size texts, folder helpers and the word-processor lookup through the
// emulated registry.
#include "convert/utils.h"

#include "convert/logwriter.h"
#include "platform/win32/registry.h"
#include "testfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A byte count and the exact text that sizeToText must give for it.
struct SizeCase {
    qint64 size;
    const char* text;
};

// Googletest calls this to name a parameter in failure output. Only the size is printed, which is
// enough to tell the cases apart.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.size;
}

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, UsesTwoDecimalsAndABinaryUnit)
{
    EXPECT_EQ(utils::sizeToText(GetParam().size), QString::fromLatin1(GetParam().text));
}

// Below 1024 the text is the plain count with "B" and no space or decimals. From 1024 up it is the
// quotient with two decimals. 1536 / 1024 = 1.5 gives "1.50 KB". 1048575 / 1024 = 1023.999 rounds
// to "1024.00 KB" because it is still below 1048576. The last two cases expect a terabyte of 1000
// GB: 1099511627776 / (1000 × 1073741824) = 1.024, shown as "1.02 TB".
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeText,
    ::testing::Values(SizeCase{0, "0B"}, SizeCase{512, "512B"}, SizeCase{1023, "1023B"},
                      SizeCase{1024, "1.00 KB"}, SizeCase{1536, "1.50 KB"},
                      SizeCase{1048575, "1024.00 KB"}, SizeCase{1048576, "1.00 MB"},
                      SizeCase{5 * 1048576 + 524288, "5.50 MB"},
                      SizeCase{Q_INT64_C(1073741824), "1.00 GB"},
                      // the "T" step begins at 1000 GB
                      SizeCase{Q_INT64_C(1073741823999), "1000.00 GB"},
                      SizeCase{Q_INT64_C(1073741824000), "1.00 TB"},
                      SizeCase{Q_INT64_C(1099511627776), "1.02 TB"}));

// The LocalServer32 sub-key path under ClassesRoot. Its presence is what isInstallWord looks for.
const QString kWordServerKey = QStringLiteral("CLSID\\{000209FF-0000-0000-C000-000000000046}\\LocalServer32");

// A registry store and a log of the test's own.
class WordLookup : public ::testing::Test {
protected:
    // TMPDIR and the store path are set before the code under test runs, so its log and registry
    // file land in m_dir. Every test then starts with an empty registry and an empty log.
    void SetUp() override
    {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        win32::setRegistryStorePath(m_dir.path() + QStringLiteral("/registry.ini"));
    }
    // Restores the saved TMPDIR so later tests in the process see the outer value again.
    void TearDown() override
    {
        win32::setRegistryStorePath(QString());
        qputenv("TMPDIR", m_oldTmp);
    }
    QByteArray log() const { return testfiles::readAll(logFilePath()); }

    // Removed when the fixture is destroyed, which is after TearDown has reset the store path.
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
};

// The log must start empty for the count of three to hold. Splitting "a\nb\n" on '\n' gives "a",
// "b" and a final empty element, so three elements mean exactly two logged lines.
TEST_F(WordLookup, MissingKeyLogsTheFailedOpen)
{
    EXPECT_FALSE(utils::isInstallWord());
    const QList<QByteArray> lines = log().split('\n');
    ASSERT_EQ(lines.size(), 3) << log().constData();
    // Only the site prefix is fixed; the text after " : " varies from run to run.
    EXPECT_TRUE(lines[0].startsWith(".\\utils(1113): in utils::isInstallWord : ")) << lines[0].constData();
    EXPECT_EQ(lines[1], QByteArray("RegOpenKeyExW 2"));
}

TEST_F(WordLookup, KeyWithItsServerIsFoundWithoutLogging)
{
    ASSERT_EQ(win32::RegistryKey::setValue(win32::RegistryRoot::ClassesRoot, kWordServerKey, QString(),
                                           QStringLiteral("C:\\Office\\WINWORD.EXE /Automation")),
              win32::kErrorSuccess);
    EXPECT_TRUE(utils::isInstallWord());
    EXPECT_TRUE(log().isEmpty());
}

// The path is lowercased and only a named value is set, with no default value. A true result shows
// that lookup ignores case and that the key's existence alone counts.
TEST_F(WordLookup, KeysDifferingOnlyInCaseAreOneKey)
{
    win32::RegistryKey::setValue(win32::RegistryRoot::ClassesRoot, kWordServerKey.toLower(),
                                 QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
    EXPECT_TRUE(utils::isInstallWord());
}

// The same path under another root, and a path that differs only by the missing "32", must both
// miss. Neither a root mix-up nor a prefix match may count.
TEST_F(WordLookup, OtherKeysAndRootsDoNotCount)
{
    win32::RegistryKey::setValue(win32::RegistryRoot::LocalMachine, kWordServerKey, QString(),
                                 QStringLiteral("winword"));
    win32::RegistryKey::setValue(win32::RegistryRoot::ClassesRoot,
                                 QStringLiteral("CLSID\\{000209FF-0000-0000-C000-000000000046}\\LocalServer"),
                                 QString(), QStringLiteral("winword"));
    EXPECT_FALSE(utils::isInstallWord());
}

// The first query, on a key never opened, must fail. The second open replaces the first. Value
// names match regardless of case ("LEVEL"). An empty name asks for the default value, which was
// never set.
TEST_F(WordLookup, RegistryKeyReadsValuesOfAnOpenKeyOnly)
{
    win32::RegistryKey::setValue(win32::RegistryRoot::CurrentUser, QStringLiteral("Software\\Maker\\Tool"),
                                 QStringLiteral("Level"), 3);
    win32::RegistryKey key;
    QVariant value;
    EXPECT_EQ(key.queryValue(QStringLiteral("Level"), &value), win32::kErrorFileNotFound);
    // A key that holds only sub-keys exists too.
    EXPECT_EQ(key.open(win32::RegistryRoot::CurrentUser, QStringLiteral("Software\\Maker")), win32::kErrorSuccess);
    EXPECT_EQ(key.open(win32::RegistryRoot::CurrentUser, QStringLiteral("Software\\Maker\\Tool")), win32::kErrorSuccess);
    EXPECT_EQ(key.queryValue(QStringLiteral("LEVEL"), &value), win32::kErrorSuccess);
    EXPECT_EQ(value.toInt(), 3);
    EXPECT_EQ(key.queryValue(QString(), &value), win32::kErrorFileNotFound);
    key.close();
    EXPECT_EQ(key.queryValue(QStringLiteral("Level"), &value), win32::kErrorFileNotFound);
    EXPECT_EQ(key.open(win32::RegistryRoot::CurrentUser, QStringLiteral("Software\\Other")),
              win32::kErrorFileNotFound);
}

TEST(MakePath, CreatesMissingFoldersAndAcceptsExistingOnes)
{
    QTemporaryDir dir;
    const QString nested = dir.path() + QStringLiteral("/a/b/c");
    EXPECT_TRUE(utils::makePath(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(utils::makePath(nested));
    ASSERT_TRUE(testfiles::writeAll(dir.path() + QStringLiteral("/file"), "x"));
    // Fails because "file" is a regular file and cannot hold a folder.
    EXPECT_FALSE(utils::makePath(dir.path() + QStringLiteral("/file/sub")));
    EXPECT_TRUE(utils::fileExists(dir.path() + QStringLiteral("/file")));
    EXPECT_FALSE(utils::fileExists(dir.path() + QStringLiteral("/none")));
}

} // namespace
