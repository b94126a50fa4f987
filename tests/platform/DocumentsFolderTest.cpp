/*
 * Steers DocumentsFolder through three environment variables and checks which source wins:
 * XDG_DOCUMENTS_DIR, then the user-dirs.dirs file, then an existing Documents folder under HOME,
 * then HOME itself, and an empty string without HOME. Locals are destroyed in reverse order, so a
 * second ScopedEnv for the same variable goes before the first. The last test covers
 * IsFolderWritable.
 */
#include "platform/DocumentsFolder.h"
#include "platform/FolderAccess.h"
#include "support/Fifo.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

using test::ScopedEnv;

} // namespace

TEST(DocumentsFolder, UserDirsFileNamesTheFolder)
{
    test::TempDir home;
    home.Write(".config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    ScopedEnv h("HOME", home.Path().c_str());
    // Both variables are cleared so that the settings of whoever runs the tests do not decide the
    // result.
    ScopedEnv x("XDG_CONFIG_HOME", nullptr);
    ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);
    // $HOME is expanded and the closing slash dropped. The folder was not created, so a name from
    // the file is taken without having to exist.
    EXPECT_EQ(home / "Dokumente", platform::DocumentsFolder());

    test::TempDir config;
    config.Write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    // With this variable set, the file is read straight from the folder it names rather than from
    // .config under HOME.
    ScopedEnv x2("XDG_CONFIG_HOME", config.Path().c_str());
    EXPECT_EQ("/srv/docs", platform::DocumentsFolder());
}

TEST(DocumentsFolder, TheVariableComesFirst)
{
    test::TempDir home;
    home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n");
    ScopedEnv h("HOME", home.Path().c_str());
    ScopedEnv x("XDG_CONFIG_HOME", nullptr);
    const std::string variable = home / "FromVariable/";
    ScopedEnv d("XDG_DOCUMENTS_DIR", variable.c_str());
    EXPECT_EQ(home / "FromVariable", platform::DocumentsFolder());
    // $HOME is expanded in the variable's value just as in the file's.
    ScopedEnv d2("XDG_DOCUMENTS_DIR", "$HOME/Papers");
    EXPECT_EQ(home / "Papers", platform::DocumentsFolder());
    // A relative value is passed over for the file's.
    ScopedEnv d3("XDG_DOCUMENTS_DIR", "Papers");
    EXPECT_EQ(home / "FromFile", platform::DocumentsFolder());
}

TEST(DocumentsFolder, APipeForTheUserDirsFileIsPassedOver)
{
    test::TempDir home;
    ScopedEnv h("HOME", home.Path().c_str());
    ScopedEnv x("XDG_CONFIG_HOME", home.Path().c_str());
    ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);
    ASSERT_TRUE(test::MakeFifo(home / "user-dirs.dirs"));
    std::string folder;
    // Opening a pipe to read normally waits for a writer. Once it is passed over, and with no
    // Documents folder there, the home folder is what remains.
    EXPECT_TRUE(test::FinishesWithoutBlocking(home / "user-dirs.dirs",
                                              [&] { folder = platform::DocumentsFolder(); }));
    EXPECT_EQ(home.Path(), folder);
}

TEST(DocumentsFolder, FallsBackToDocumentsThenHome)
{
    test::TempDir home;
    ScopedEnv h("HOME", home.Path().c_str());
    ScopedEnv x("XDG_CONFIG_HOME", nullptr);
    ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);
    // There is no Documents folder yet. Making one changes the next answer, so the result must not
    // be remembered between calls.
    EXPECT_EQ(home.Path(), platform::DocumentsFolder());
    std::filesystem::create_directory(home / "Documents");
    EXPECT_EQ(home / "Documents", platform::DocumentsFolder());
    // A relative entry is no folder one could rely on.
    home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Docs\"\n");
    EXPECT_EQ(home / "Documents", platform::DocumentsFolder());
}

TEST(DocumentsFolder, WithoutHomeThereIsNone)
{
    ScopedEnv h("HOME", nullptr);
    ScopedEnv x("XDG_CONFIG_HOME", nullptr);
    ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ("", platform::DocumentsFolder());
}

TEST(FolderAccess, WritableFoldersOnly)
{
    test::TempDir dir;
    dir.Write("file.txt", "x");
    EXPECT_TRUE(platform::IsFolderWritable(dir.Path()));
    EXPECT_FALSE(platform::IsFolderWritable(dir / "missing"));
    // A file that can be written to is still refused, since the question is about folders.
    EXPECT_FALSE(platform::IsFolderWritable(dir / "file.txt"));
    EXPECT_TRUE(platform::IsFolderWritable(""));
}
