// Profiles on disk for one test: the process works in a fresh folder whose "UserData" is the
// save folder and whose "GameData", holding the sample difficulty database, the season folder;
// the profile cipher is made. What the profile code reports on the error stream is kept out of
// the test's output, and the folders are put back afterwards.
#pragma once

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/support/SampleContent.h"
#include "engine/util/BlowFishFile.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test
{

// The name of the profile in use.
inline std::string CurrentProfileName()
{
    char name[128] = "";
    qorv::gPlrFile.GetProfileName(name, sizeof name);
    return name;
}

class ProfileFoldersFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldSaves = qorv::gConfig.GetFolder(qorv::CONFIG_SAVEDIR);
        mOldSeasons = qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR);
        CopySampleDifficultyDatabase(mDir / "GameData");
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, "UserData\\");
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, "GameData\\");
        BlowFishFile::CreateCipher();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        BlowFishFile::DestroyCipher();
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, mOldSaves.c_str());
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, mOldSeasons.c_str());
    }

    // Profiles made on disk in this order; with gdb each names that game database.
    static void Make(const std::vector<std::string>& names, const char* gdb = nullptr)
    {
        for (const std::string& name : names)
        {
            qorv::PlayerFile made;
            ASSERT_EQ(made.Create(name.c_str()), 0) << name;
            if (gdb == nullptr)
                continue;
            made.GAMEOPT_gdb.Set(gdb);
            made.Save();
        }
    }
    static std::string Current() { return CurrentProfileName(); }

    TempDir mDir;
    CurrentFolder mCurrent{mDir.Path()};

private:
    std::string mOldSaves;
    std::string mOldSeasons;
};

} // namespace test
