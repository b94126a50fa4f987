// The steward's session tests start from the sample track as the current scene, without
// walkthrough or reconnaissance, and put their session values into the game database where
// the steward looks for them.
#pragma once

#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/util/DataNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test
{

class StewardSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string path = "Eastmoor.trk";
        qorv::gSceneList.AddScene(path.data());
        qorv::gSceneList.SetCurrent(0);
        qorv::gPlrFile.RACECOND_walkthrough[qorv::SETTING_CURRENT].Set(0);
        qorv::gPlrFile.RACECOND_reconnaissance[qorv::SETTING_CURRENT].Set(0);
    }

    // The session value key = value in "DefaultScoring" (node 0), the scene's season-race
    // entry (1), its "SceneOrder" node (2) or the database's top level (3).
    static void Put(int32_t node, const char* key, const char* value)
    {
        DataTree& database = qorv::gGameDatabase;
        if (node == 3)
        {
            database.AddNode(key, value, nullptr, nullptr);
            return;
        }
        static const char* const kTops[] = {"DefaultScoring", "SeasonRaces", "SceneOrder"};
        DataNode* top = database.Find(kTops[node]);
        if (top == nullptr)
            top = database.AddNode(kTops[node], nullptr, nullptr, nullptr);
        DataNode* parent = top;
        if (node != 0)
        {
            parent = top->FindChild("Eastmoor");
            if (parent == nullptr)
                parent = database.AddNode("Eastmoor", nullptr, nullptr, top);
        }
        database.AddNode(key, value, nullptr, parent);
    }
};

} // namespace test
