// Installing again over a dealer's installation: the program's own files are replaced, the dealer's
// data and pictures are left byte for byte as they were. The install script runs for real on a
// stand-in build folder.
#include "core/CoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestPaths.h"

namespace install_test {

namespace {

class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Both paths lie inside m_dir, so the whole tree goes away with the temporary folder; home
        // is not created here, so a first install must make it itself.
        build = m_dir.filePath(QStringLiteral("build"));
        home = m_dir.filePath(QStringLiteral("Orvane"));
        // Every built file below lies at the build root or in one of these three app subfolders.
        for (const char* folder : { "app/RDB", "app/Rpt", "app/Image" })
            ASSERT_TRUE(QDir(build).mkpath(QString::fromLatin1(folder)));
        // The trailing number in each file's bytes marks the build it came from, so a later test
        // can tell a kept old copy from a replaced one.
        builtFile(QStringLiteral("orvane"), "program 1");
        builtFile(QStringLiteral("Brunzel.EXE"), "archiver 1");
        builtFile(QStringLiteral("app/RDB/OILBasic.MDB"), "template 1");
        // dbPost.mdb is shipped as a sample, yet it is also a file the dealer fills, which the
        // reinstall test relies on.
        builtFile(QStringLiteral("app/RDB/dbPost.mdb"), "postal sample");
        builtFile(QStringLiteral("app/Rpt/ClientList.Rpt"), "list 1");
        builtFile(QStringLiteral("app/Image/loginbg.jpg"), "login picture 1");
        builtFile(QStringLiteral("app/Image/SoftwareInfoMsg.jpg"), "notice picture 1");
    }

    // Paths are relative to the build folder, e.g. "app/RDB/OILBasic.MDB" becomes
    // <tmp>/build/app/RDB/OILBasic.MDB.
    void builtFile(const QString& name, const QByteArray& bytes) { writeFile(QDir(build).filePath(name), bytes); }
    // Paths are relative to home; the app/ prefix of the build tree is not there, so built
    // "app/Rpt/ClientList.Rpt" is checked as installed("Rpt/ClientList.Rpt").
    QString installed(const QString& name) const { return QDir(home).filePath(name); }

    // A failed ASSERT here returns only from install(); the calling test goes on, and its later
    // checks report against whatever the script left behind.
    void install()
    {
        QProcess script;
        script.start(QStringLiteral("bash"),
            { QStringLiteral(ORVANE_TEST_SOURCE_DIR "/scripts/install.sh"), build, home });
        // A script still running after 60 seconds fails the test instead of blocking it.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
        // Standard error is read only to explain a non-zero exit.
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    QTemporaryDir m_dir;
    QString build;
    QString home;
};

// Home does not exist before this install, so every file and folder checked here comes from the
// script.
TEST_F(InstallTest, AFirstInstallBringsTheWholeApplicationFolder)
{
    install();
    EXPECT_EQ(fileBytes(installed(QStringLiteral("orvane"))), "program 1");
    // Both the program and the archiver must come out runnable.
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("orvane"))).isExecutable());
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Brunzel.EXE"))), "archiver 1") << "the archiver lies beside the program";
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("Brunzel.EXE"))).isExecutable());
    // Maps is expected although the build tree has no app/Maps, so the script makes that folder
    // itself.
    for (const char* folder : { "RDB", "Rpt", "Image", "Maps" })
        EXPECT_TRUE(QFileInfo(installed(QString::fromLatin1(folder))).isDir()) << folder;
    EXPECT_EQ(fileBytes(installed(QStringLiteral("RDB/OILBasic.MDB"))), "template 1");
    EXPECT_EQ(fileBytes(installed(QStringLiteral("RDB/dbPost.mdb"))), "postal sample");
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Rpt/ClientList.Rpt"))), "list 1");
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Image/loginbg.jpg"))), "login picture 1");
}

// Two installs with the dealer's own work in between, then a third with only the login picture
// rebuilt.
TEST_F(InstallTest, InstallingAgainReplacesTheProgramsFilesAndKeepsTheDealers)
{
    // The first install gives the baseline that the dealer's files are then written over.
    install();
    // The dealer works: a year file, a tax register, the full postal list, a picture of the shop's own.
    writeFile(installed(QStringLiteral("RDB/OIL2026.MDB")), "the dealer's year");
    writeFile(installed(QStringLiteral("RDB/dbTax.mdb")), "the dealer's invoices");
    // The new build below also ships dbPost.mdb, but the dealer's full list must survive it.
    writeFile(installed(QStringLiteral("RDB/dbPost.mdb")), "the full postal list");
    // Overwrites a picture the install itself brought, so the kept copy cannot be told apart by
    // its name alone.
    writeFile(installed(QStringLiteral("Image/loginbg.jpg")), "the shop's own log-in picture");
    writeFile(installed(QStringLiteral("Image/mainbg.jpg")), "the shop's background");
    // A new version of the program.
    builtFile(QStringLiteral("orvane"), "program 2");
    builtFile(QStringLiteral("Brunzel.EXE"), "archiver 2");
    builtFile(QStringLiteral("app/RDB/OILBasic.MDB"), "template 2");
    builtFile(QStringLiteral("app/RDB/dbPost.mdb"), "postal sample 2");
    builtFile(QStringLiteral("app/Rpt/ClientList.Rpt"), "list 2, corrected");
    // A report that is new in this build must appear in home.
    builtFile(QStringLiteral("app/Rpt/PurchList.Rpt"), "a new list");
    // Shipped again with new bytes, yet the dealer's copy must stay in place.
    builtFile(QStringLiteral("app/Image/loginbg.jpg"), "login picture 2");
    // The dealer never touched this picture, so it is replaced like any program file.
    builtFile(QStringLiteral("app/Image/SoftwareInfoMsg.jpg"), "notice picture 2");

    install();

    // The first six entries must come from the new build; the last five are the dealer's and must
    // be unchanged.
    const struct
    {
        const char* file;
        QByteArray bytes;
    } expected[] = {
        { "orvane", "program 2" },
        { "Brunzel.EXE", "archiver 2" },
        { "RDB/OILBasic.MDB", "template 2" },
        { "Rpt/ClientList.Rpt", "list 2, corrected" },
        { "Rpt/PurchList.Rpt", "a new list" },
        { "Image/SoftwareInfoMsg.jpg", "notice picture 2" },
        { "RDB/OIL2026.MDB", "the dealer's year" },
        { "RDB/dbTax.mdb", "the dealer's invoices" },
        { "RDB/dbPost.mdb", "the full postal list" },
        { "Image/loginbg.jpg", "the shop's own log-in picture" },
        { "Image/mainbg.jpg", "the shop's background" },
    };
    // Each file is compared byte for byte, and its name is added to the failure message.
    for (const auto& e : expected)
        EXPECT_EQ(fileBytes(installed(QString::fromLatin1(e.file))), e.bytes) << e.file;

    // The dealer's picture stays for good, however often the program is installed again.
    builtFile(QStringLiteral("app/Image/loginbg.jpg"), "login picture 3");
    // A third round shows the dealer's picture is kept on every later install, not only on the
    // first one after the change.
    install();
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Image/loginbg.jpg"))), "the shop's own log-in picture");
}

// Pictures left in Image/ before installs kept a record are taken for the dealer's.
TEST_F(InstallTest, APictureFoundWithoutARecordIsKept)
{
    // Home and its Image folder exist before any run of the script, so no earlier install has
    // recorded what lies there.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Image")));
    writeFile(installed(QStringLiteral("Image/SoftwareInfoMsg.jpg")), "a notice from somewhere");
    // The unrecorded picture already in place must be kept, while loginbg.jpg, which was absent,
    // is installed from the build.
    install();
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Image/SoftwareInfoMsg.jpg"))), "a notice from somewhere");
    EXPECT_EQ(fileBytes(installed(QStringLiteral("Image/loginbg.jpg"))), "login picture 1");
}

} // namespace

} // namespace install_test
