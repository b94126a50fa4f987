// Points the configuration's season, tracks and vehicles folders into a fresh folder and
// empties the game database around each test.
#pragma once

#include "app/core/Config.h"
#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{

class DataFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t f = 0; f < 3; ++f)
            mSaved[f] = qorv::gConfig.GetFolder(kFolders[f]);
        qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR, (mDir.Path() + "/GameData\\").c_str());
        qorv::gConfig.SetFolder(qorv::CONFIG_TRACKSDIR, "Locations\\");
        qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams\\");
        qorv::gGameDatabase.Clear();
    }
    void TearDown() override
    {
        for (int32_t f = 0; f < 3; ++f)
            qorv::gConfig.SetFolder(kFolders[f], mSaved[f].c_str());
        qorv::gGameDatabase.Clear();
    }

    // Writes a file below the season folder; name uses "/" or "\". Returns the path as the
    // game names it: the season folder followed by name with "\" separators.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::string slashed = name;
        std::string backslashed = name;
        for (char& c : slashed)
            c = c == '\\' ? '/' : c;
        for (char& c : backslashed)
            c = c == '/' ? '\\' : c;
        mDir.Write("GameData/" + slashed, bytes);
        return Season() + backslashed;
    }
    std::string Season() const { return qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR); }
    // A scene of the scene list: Locations/name/name.trk with its season-race file, whose
    // entry holds body's lines.
    void AddScene(const std::string& name, const std::string& body) const
    {
        Write("Locations/" + name + "/" + name + ".gdb", name + "\n{\n" + body + "}\n");
        std::string path = Write("Locations/" + name + "/" + name + ".trk", "// scene\n");
        qorv::gSceneList.AddScene(path.data());
    }

    static constexpr qorv::ConfigFolder kFolders[3] = {qorv::CONFIG_SEASONDIR, qorv::CONFIG_TRACKSDIR,
                                                       qorv::CONFIG_VEHICLESDIR};
    TempDir mDir;
    std::string mSaved[3];
};

} // namespace test
