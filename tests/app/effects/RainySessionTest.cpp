// A rainy session on the sample circuit on the null device: the cars' wiper rigs and the
// track-side spectators come from the sample content's animation files, and a few hundred
// frames of the game's simulation and view work gather drops, sweep the wipers, sway the trees and run the
// spectators.
#include "app/support/SampleRace.h"

#include "app/animation/AnimationLoader.h"
#include "app/camera/CamMan.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Spectator.h"
#include "app/effects/Weather.h"
#include "app/effects/Windscreen.h"
#include "app/player/PlayerFile.h"
#include "app/render/Render.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv
{
namespace
{

TEST(RainySessionTest, WipersDropsTreesAndSpectatorsRunInTheRain)
{
    test::TempDir dir;
    test::SampleRace race;
    // Spectators show with track animations on and a track detail above Low; trees sway with
    // their option on.
    race.mProfileOptions = []
    {
        gPlrFile.GRAPHIC_track_animations.Set(1);
        gPlrFile.GRAPHIC_track_detail.Set(1);
        gPlrFile.GRAPHIC_swaying_trees.Set(1);
    };
    ASSERT_TRUE(race.Start(dir / "game", 2)) << race.Error();

    // The circuit's objects file places its spectators, each on its skeleton and motions.
    std::vector<Spectator*> spectators;
    for (int32_t i = 0; i < gAnimMan.NumObjects(); ++i)
        if (auto* spectator = dynamic_cast<Spectator*>(gAnimMan.GetObject(i)))
            spectators.push_back(spectator);
    ASSERT_GE(spectators.size(), 4u);
    for (const Spectator* spectator : spectators)
    {
        ASSERT_NE(nullptr, spectator->mActor);
        EXPECT_NE(nullptr, spectator->mActor->FindNodeByName("Bip01 Head"));
        EXPECT_EQ(&spectator->mIdle, spectator->GetState());
    }
    // Both cars' cockpits found their wiper rig: a node per wiper of the model's make.
    Windscreen* player = gDynMan.PSlot(0)->mVehicle.mGraphics.mWindscreen.get();
    Windscreen* computer = gDynMan.PSlot(1)->mVehicle.mGraphics.mWindscreen.get();
    ASSERT_NE(nullptr, player);
    ASSERT_NE(nullptr, computer);
    ASSERT_NE(nullptr, player->mWiperActor);
    EXPECT_EQ(2, player->mNumWipers);
    EXPECT_EQ(2, computer->mNumWipers);
    ASSERT_NE(nullptr, player->mDrops);
    // The drops, dirt spots and cracks are drawn in the sample content's textures.
    for (const zelkParticleSystem* system : {player->mDrops, player->mDirt, player->mCracks})
    {
        ASSERT_NE(nullptr, system);
        EXPECT_NE(nullptr, system->mRender.material->GetTextureStage(0)->mTex) << system->mName;
        EXPECT_EQ("", system->mMissingTexture) << system->mName;
    }
    ASSERT_FALSE(gSpecialFX.mTrees.empty());
    const zelkInstance* wiper = player->mWiper[0];
    const Vector3 rest = wiper->GetPosition();
    const MotionInstance* idle = spectators.front()->mActor->GetMotionSystem().GetCurrent();
    ASSERT_NE(nullptr, idle);
    const double idleFrom = idle->mCurrentTime;
    // Where each tree's top stands still.
    std::vector<zelkVertexPosition> still;
    for (const SwayingTree& tree : gSpecialFX.mTrees)
        still.push_back(tree.mInstance->GetMesh(0)->GetVertex(tree.mInstance->GetMesh(0)->GetVertexCount() - 1));

    WeatherConditions rain;
    rain.rain = 1.0f;
    gWeather.SetCurrentConditions(rain);
    // The player switches the wipers on; the computer's start of their own in the rain.
    player->StartWipers();
    int32_t mostDrops = 0;
    float sweep = 0.0f;
    for (int32_t frame = 0; frame < 240; ++frame)
    {
        race.Frame();
        // The frame's view work, as the game steps it over the driving view.
        gCamMan.Update();
        gSpecialFX.Update();
        gRender.Update();
        // Forced: the headless session's camera stands where its view sees neither the
        // figures nor the cockpit's wipers.
        gAnimMan.Update(1.0 / 40.0, true);
        mostDrops = std::max(mostDrops, player->mDrops->GetActiveCount());
        const Vector3 at = wiper->GetPosition();
        sweep = std::max(sweep, std::fabs(at.z - rest.z));
    }
    EXPECT_GT(mostDrops, 10);
    EXPECT_TRUE(player->AreWipersRunning());
    EXPECT_TRUE(computer->AreWipersRunning());
    EXPECT_GT(sweep, 0.3f);
    // The spectators' idle motion runs; a tree in reach of the camera sways.
    EXPECT_NE(idleFrom, spectators.front()->mActor->GetMotionSystem().GetCurrent()->mCurrentTime);
    bool swayed = false;
    for (size_t t = 0; t < still.size(); ++t)
    {
        const zelkMesh& mesh = *gSpecialFX.mTrees[t].mInstance->GetMesh(0);
        swayed = swayed || std::fabs(mesh.GetVertex(mesh.GetVertexCount() - 1).x - still[t].x) > 1e-4f;
    }
    EXPECT_TRUE(swayed);

    gWeather.SetCurrentConditions(WeatherConditions{});
    race.Stop();
}

} // namespace
} // namespace qorv
