// A profile of a test's own: the save folder moves below a temporary folder, where the
// profile "Tester" is made for the given player file; the save folder is put back afterwards.
#pragma once

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "engine/util/BlowFishFile.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{

class ProfileFixture
{
public:
    ProfileFixture(const std::string& root, qorv::PlayerFile& player)
        : mOldSaveFolder(qorv::gConfig.GetFolder(qorv::CONFIG_SAVEDIR))
    {
        BlowFishFile::CreateCipher();
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, (root + "/UserData").c_str());
        EXPECT_EQ(0, player.Create("Tester"));
    }
    ~ProfileFixture()
    {
        qorv::gConfig.SetFolder(qorv::CONFIG_SAVEDIR, mOldSaveFolder.c_str());
        BlowFishFile::DestroyCipher();
    }
    ProfileFixture(const ProfileFixture&) = delete;
    ProfileFixture& operator=(const ProfileFixture&) = delete;

private:
    std::string mOldSaveFolder;
};

} // namespace test
