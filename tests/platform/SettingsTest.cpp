/*
 * Checks where the settings file is looked for and how a value is read from it. The path comes
 * from the environment, so each test swaps the variables for its own scope and points them at a
 * temporary folder or at nothing. A value that cannot be found reads as an empty string, whatever
 * the cause.
 */
#include "platform/Settings.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Settings, FileLiesUnderTheConfigFolder)
{
    test::TempDir home;
    test::ScopedEnv h("HOME", home.Path().c_str());
    {
        test::ScopedEnv x("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(home.Path() + "/.config/chicane/settings", platform::SettingsFilePath());
    }
    // HOME is still set, yet this folder wins and is used without a ".config" part.
    test::ScopedEnv x("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ("/somewhere/config/chicane/settings", platform::SettingsFilePath());
}

TEST(Settings, ReadsTrimmedValuesByExactKey)
{
    test::TempDir config;
    test::ScopedEnv x("XDG_CONFIG_HOME", config.Path().c_str());
    EXPECT_EQ("", platform::ReadSetting("InstallDir")); // no file yet

    // The key must match in case, and the first match wins over the later "/second". Blanks and
    // the carriage return around key and value go, while the blank inside "demo game" stays.
    config.Write("chicane/settings", "# the demo\r\n"
                                     "installdir=/wrong/case\n"
                                     "  InstallDir =  /opt/demo game \r\n"
                                     "InstallDir=/second\n"
                                     "Empty=\n"
                                     "NoEquals\n");
    EXPECT_EQ("/opt/demo game", platform::ReadSetting("InstallDir"));
    EXPECT_EQ("", platform::ReadSetting("Empty"));
    EXPECT_EQ("", platform::ReadSetting("NoEquals"));
    EXPECT_EQ("", platform::ReadSetting("Missing"));
    EXPECT_EQ("", platform::ReadSetting(""));
}

// A line that starts with a zero byte is read past, not read before its start.
TEST(Settings, AZeroByteAtALinesStartIsReadPast)
{
    test::TempDir config;
    test::ScopedEnv x("XDG_CONFIG_HOME", config.Path().c_str());
    // The length is given because the text holds a zero byte. It stops just before the final line
    // feed, so the last line is also read without one.
    config.Write("chicane/settings", std::string("I.0.0\x01\n\0InstallDir=/hidden\nUnlockCode=WXYZ\n", 42));
    EXPECT_EQ("WXYZ", platform::ReadSetting("UnlockCode"));
    EXPECT_EQ("", platform::ReadSetting("InstallDir"));
}

TEST(Settings, NothingWithoutAHome)
{
    test::ScopedEnv h("HOME", nullptr);
    test::ScopedEnv x("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ("", platform::SettingsFilePath());
    EXPECT_EQ("", platform::ReadSetting("InstallDir"));
}

} // namespace
