// The sample cars' graphics in the sample race on the null device: every car's scene is
// generated from its model's generation file and loaded into the track scene, with the parts
// the car's graphics look for and move each frame; cars that meet dent each other's bodies.
#include "app/support/SampleRace.h"

#include "app/animation/AnimationLoader.h"
#include "app/core/GameState.h"
#include "app/core/SessionName.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/render/SteeringAnimation.h"
#include "app/render/VehSceneGen.h"
#include "app/render/VidMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/LooseBody.h"
#include "app/slots/MovingAverage.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/DataNode.h"
#include "engine/util/MemFile.h"
#include "engine/util/Rotation.h"
#include "platform/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VehGraphicsRaceTest, EveryCarOfTheSampleRaceLoadsItsGeneratedScene)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "game", 6)) << race.Error();
    EXPECT_EQ(GetSteeringAverageWindow(), 6);
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot& slot = *gDynMan.PSlot(i);
        const VehGraphics& graphics = slot.mVehicle.mGraphics;
        ASSERT_NE(graphics.mBody.ins, nullptr) << "car " << i;
        char name[16];
        std::snprintf(name, sizeof name, "SLOT%03d", slot.mSlotID);
        EXPECT_STREQ(graphics.mBody.ins->GetName(), name);
        uint32_t tag = 0;
        graphics.mBody.ins->GetTag(&tag, 0x800);
        EXPECT_EQ(tag, static_cast<uint32_t>(slot.mSlotID));
        EXPECT_EQ(graphics.mBody.detachable, 0);
        const bool flatWheels =
            std::string(gVehMan.GetVehicle(slot.mVehicleIndex)->mGraphicsFile.c_str()).find("AW_Touring") !=
            std::string::npos;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            const WheelGraphics& wheel = graphics.mWheel[w];
            EXPECT_TRUE(wheel.tire.IsAttached()) << "car " << i;
            EXPECT_TRUE(wheel.spindle.IsAttached()) << "car " << i;
            // The Aurels take their model's flat wheels ("High Detail Wheels" is off), 0.04 m
            // wide; the other models' tyres are 0.2 m wide. The discs glow.
            EXPECT_NEAR(wheel.tireScale, 0.3675f * (flatWheels ? 0.04f : 0.2f), 1e-4f) << "car " << i;
            EXPECT_NE(wheel.glowMesh[0], nullptr);
            EXPECT_EQ(wheel.glowMesh[1], nullptr);
        }
        EXPECT_TRUE(graphics.mFrontWing.IsAttached());
        EXPECT_TRUE(graphics.mRearWing.IsAttached());
        for (const VehPart& part : graphics.mBodyPart)
            EXPECT_TRUE(part.IsAttached() && part.detachable == 1) << "car " << i;
        EXPECT_NE(graphics.mCockpit, nullptr);
        EXPECT_NE(graphics.mSteeringWheel, nullptr);
        EXPECT_EQ(graphics.mHasDataDisplay, 1);
        // The body stands on the ground; the rear wing (by the gen string) is the highest part.
        EXPECT_NEAR(graphics.mBodyBoundsMin.y, 0.12f, 1e-4f);
        EXPECT_NEAR(graphics.mBodyBoundsMax.y, 1.36f, 1e-4f);
        EXPECT_GE(graphics.mBoundsMax.y, 1.45f - 1e-4f);
        EXPECT_LE(graphics.mLowestPoint, graphics.mBodyBoundsMin.y);
        EXPECT_NE(graphics.mHeadlightBeam[0], nullptr);
        EXPECT_GT(graphics.mRainLightPeriod, 0.6f);
    }

    // The generator writes the detail of the slot's driver: the player's car at "Player
    // Detail" with the high dashboard, a computer car at "Opponent Detail" with the low one;
    // the file's comment-only lines are left out, its empty lines kept.
    const int32_t playerDetail = gPlrFile.GRAPHIC_player_detail.Get();
    const int32_t opponentDetail = gPlrFile.GRAPHIC_opponent_detail.Get();
    gPlrFile.GRAPHIC_player_detail.Set(3);
    gPlrFile.GRAPHIC_opponent_detail.Set(0);
    const Slot& player = *gDynMan.PPlayer();
    const Slot& opponent = *gDynMan.PSlot(1);
    ASSERT_NE(&player, &opponent);
    const std::string scene = dir / "vehgen.scn";
    ASSERT_TRUE(GenerateVehicleSceneFile(scene, player.mVehicleIndex, player.mSlotID));
    std::string text = FileText(scene);
    EXPECT_NE(text.find("\nMESHFILE=BODY.HVX LODOUT=(2400)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n//MESHFILE=BODY.HVX LODOUT=(300)\n"), std::string::npos);
    EXPECT_EQ(text.find("WRITTEN BY"), std::string::npos) << "a comment-only line was written";
    EXPECT_NE(text.find("TEAM.QVF\n\nINSTANCE=SLOT"), std::string::npos) << "an empty line was dropped";
    // The sample has no time-of-day archives: no line names one.
    EXPECT_EQ(text.find("MASFILE=" + VehSceneVehDir() + "OBJ"), std::string::npos);
    ASSERT_TRUE(GenerateVehicleSceneFile(scene, opponent.mVehicleIndex, opponent.mSlotID));
    text = FileText(scene);
    EXPECT_NE(text.find("\nMESHFILE=BODY.HVX LODOUT=(300)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n//MESHFILE=BODY.HVX LODOUT=(2400)\n"), std::string::npos);

    // A slot's start generates its scene into a memory file of its own and destroys it after
    // the load; written to a memory file, the scene holds what the disk file holds, and the
    // scene loader reads it by its name.
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const std::string left = "?|vehgen" + std::to_string(gDynMan.PSlot(i)->mSlotID) + ".scn";
        EXPECT_EQ(std::unique_ptr<zelkFileBuffer>(ZelkLoadFile(nullptr, left.c_str())), nullptr) << left;
    }
    const std::string memory = "?|vehgen-test.scn";
    ASSERT_TRUE(GenerateVehicleSceneFile(memory, opponent.mVehicleIndex, opponent.mSlotID));
    const std::unique_ptr<zelkFileBuffer> generated(ZelkLoadFile(nullptr, memory.c_str()));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(generated->data), static_cast<size_t>(generated->size)),
        text);
    DestroyMemFile(memory.c_str());
    gPlrFile.GRAPHIC_player_detail.Set(playerDetail);
    gPlrFile.GRAPHIC_opponent_detail.Set(opponentDetail);

    // A session with a start time names its time of day's archive in the cars' folder first,
    // when the archive is there: at 14:30 the track's dusk variant, the first later than the
    // start. Without the archives, or without a start time, no line names one. A championship's
    // event takes its start time from the game database (a quick race's is the chosen hour).
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_CHAMPIONSHIP);
    DataNode* raceEntry = gSceneList.GetSeasonRaceEntry(nullptr);
    ASSERT_NE(raceEntry, nullptr);
    const std::string startKey = std::string(GetSessionName(gGameState.mSession, false, true)) + "Start";
    const std::string archive = VehSceneVehDir() + "OBJ2006_Eastmoor_Dusk.QVF";
    std::vector<std::string> archivePaths;
    for (const char* variant : {"_Morning", "", "_Dusk"})
    {
        const std::string name = VehSceneVehDir() + "OBJ2006_Eastmoor" + variant + ".QVF";
        archivePaths.push_back(platform::ResolveDataPath(name));
    }
    struct TimeOfDayCase
    {
        const char* start;
        bool archive;
        bool named;
    };
    const TimeOfDayCase timeCases[] = {
        {"14:30", true, true}, {"14:30", false, false}, {nullptr, true, false}};
    for (const TimeOfDayCase& c : timeCases)
    {
        DataNode* start = nullptr;
        if (c.start != nullptr)
            start = gGameDatabase.AddNode(startKey.c_str(), c.start, nullptr, raceEntry);
        for (const std::string& path : archivePaths)
        {
            if (c.archive)
                std::ofstream(path, std::ios::binary) << "archive";
            else
                std::filesystem::remove(path);
        }
        EXPECT_EQ(gSteward.GetSessionStartTime(false), c.start != nullptr ? 52200.0f : -1.0f);
        ASSERT_TRUE(GenerateVehicleSceneFile(scene, opponent.mVehicleIndex, opponent.mSlotID));
        text = FileText(scene);
        const size_t named = text.find("MASFILE=" + VehSceneVehDir() + "OBJ");
        EXPECT_EQ(named, c.named ? 0u : std::string::npos)
            << "start " << (c.start != nullptr ? c.start : "none") << ", archive " << c.archive << ": "
            << text;
        if (c.named)
        {
            EXPECT_EQ(text.rfind("MASFILE=" + archive + "\n", 0), 0u) << text;
        }
        if (start != nullptr)
            gGameDatabase.RemoveNode(start);
    }
    for (const std::string& path : archivePaths)
        std::filesystem::remove(path);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);

    // The showroom's set files, spin.set plain and expo.set compressed, come first and pick
    // the spin and exposition variants.
    for (const char* set : {"spin.set", "expo.set"})
    {
        const bool expo = std::string(set) == "expo.set";
        ASSERT_TRUE(GenerateVehicleSceneFile(scene, opponent.mVehicleIndex, 0, (VehSceneVehDir() + set).c_str()));
        text = FileText(scene);
        EXPECT_EQ(text.rfind("AMBIENTCOLOR=(150,150,160)\n", 0), 0u) << set << ": " << text;
        const char* variantLines = expo ? "\n//MESHFILE=BODY.HVX\nMESHFILE=BODY.HVX\n//ACTOR=VEHICLE\n"
                                        : "\nMESHFILE=BODY.HVX\n//MESHFILE=BODY.HVX\n//ACTOR=VEHICLE\n";
        EXPECT_NE(text.find(variantLines), std::string::npos) << set;
    }

    // Probing a car's archives: its livery and team archives in its folder; the search paths of
    // its generation file with their folder tokens rewritten, in the file's order.
    const VehData& vehicle = *gVehMan.GetVehicle(opponent.mVehicleIndex);
    const std::string teamDir = VehTeamDir(vehicle.mFilePath.c_str());
    const VehArchiveProbe plan = PlanVehicleArchiveProbe(vehicle);
    EXPECT_TRUE(plan.generationFileOpened);
    ASSERT_GE(plan.archives.size(), 2u);
    EXPECT_EQ(plan.archives[plan.archives.size() - 2], teamDir + vehicle.mNumber + "_TEX.QVF");
    EXPECT_EQ(plan.archives.back(), teamDir + "TEAM.QVF");
    EXPECT_EQ(plan.searchPaths, (std::vector<std::string>{teamDir, VehSceneVehDir()}));
    EXPECT_EQ(plan.masFiles.size(), 1u);
    ProbeVehicleArchives(vehicle);

    // The player's own car is probed for the "Player Livery", a computer car for none, and a
    // car's own skin wins over either; the suffix is the slot's.
    struct SkinCase
    {
        const Slot* slot;
        const char* livery;
        const char* own;
        const char* skin;
    };
    const Slot* own = gDynMan.PPlayerOrNull();
    ASSERT_NE(own, nullptr);
    for (const SkinCase& c : {SkinCase{own, "GOLD", "", "GOLD"}, SkinCase{own, "GOLD", "NIGHT", "NIGHT"},
                              SkinCase{own, "", "", ""}, SkinCase{&opponent, "GOLD", "", ""},
                              SkinCase{&opponent, "GOLD", "NIGHT", "NIGHT"}})
    {
        gPlrFile.GRAPHIC_player_livery.Set(c.livery);
        VehGraphics& car = const_cast<Slot*>(c.slot)->mVehicle.mGraphics;
        car.mSkinName = c.own;
        const VehGraphics::TextureSkin skin = car.GetTextureSkin();
        EXPECT_EQ(skin.name, c.skin) << c.livery << " " << c.own;
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%03d", c.slot->mSlotID);
        EXPECT_EQ(skin.suffix, suffix);
        car.mSkinReady = 0;
        car.ProbeTextureArchives();
        EXPECT_EQ(car.mSkinReady, 1);
        car.mSkinName.clear();
    }
    gPlrFile.GRAPHIC_player_livery.Set("");
    const VehArchiveProbe skinned = PlanVehicleArchiveProbe(vehicle, "GOLD", "NIGHT", "_002");
    EXPECT_EQ(skinned.skin, "NIGHT");
    EXPECT_EQ(skinned.suffix, "_002");
    EXPECT_EQ(skinned.archives, plan.archives);
    EXPECT_EQ(PlanVehicleArchiveProbe(vehicle, "GOLD").skin, "GOLD");

    // Loaded for the session, the sample cars carry a suspension bound to their wheels, their
    // driver, an exhaust flash and a splitter shown whole or broken; the safety car a flashing
    // light bar. The per-frame steps move the suspension with the hubs and run the flash and
    // the light bar through their frames.
    race.RestartAndGoGreen(1);
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        VehGraphics& g = gDynMan.PSlot(i)->mVehicle.mGraphics;
        ASSERT_NE(g.mSuspensionMesh, nullptr) << "car " << i;
        size_t bound = 0;
        for (const WheelGraphics& wheel : g.mWheel)
            bound += wheel.suspVert.size();
        EXPECT_EQ(bound, static_cast<size_t>(g.mSuspensionMesh->GetVertexCount()));
        ASSERT_NE(g.mBackfire, nullptr);
        EXPECT_EQ(g.mBackfire->GetTextureFrameCount(nullptr, 0), 4);
        EXPECT_EQ(g.mWarningLightInstance, nullptr);
        ASSERT_NE(g.mDeactivateInstance, nullptr);
        ASSERT_NE(g.mActivateInstance, nullptr);
        int32_t shown = 0;
        int32_t rendered = 0;
        g.mActivateInstance->GetVisible(&shown, &rendered);
        EXPECT_EQ(rendered, 0) << "the broken splitter shows on a whole car";
        // Every car's driver sits at its wheel, seen from outside with his helmet rolling under
        // its own instance, and shifts with his right hand; the player's own driver is also
        // seen from his cockpit, with the shifting arm and both legs on their solvers. The
        // driver's arms leave the sample's cars no other arms.
        EXPECT_EQ(g.mArms, nullptr) << "car " << i;
        ASSERT_NE(g.mDriver, nullptr) << "car " << i;
        const SteeringAnimation& driver = *g.mDriver;
        EXPECT_NE(driver.mExternal.actor, nullptr) << "car " << i;
        EXPECT_NE(driver.mExternal.steeringPlay, nullptr) << "car " << i;
        EXPECT_NE(driver.mExternal.shift, nullptr) << "car " << i;
        EXPECT_NE(driver.mHeadRoll, nullptr) << "car " << i;
        const bool own = gDynMan.PSlot(i) == gDynMan.PPlayerOrNull();
        EXPECT_EQ(driver.mFirst.actor != nullptr, own) << "car " << i;
        if (own)
        {
            EXPECT_NE(driver.mFirst.steeringPlay, nullptr);
            EXPECT_NE(driver.mArmSolver, nullptr);
            EXPECT_NE(driver.mRightLeg, nullptr);
            EXPECT_NE(driver.mLeftFoot, nullptr);
        }
    }

    // The left front hub rises 5 cm: its suspension vertices follow by their weights, nearly
    // fully at the corners beside the hub.
    VehGraphics& g = gDynMan.PSlot(0)->mVehicle.mGraphics;
    WheelGraphics& wheel = g.mWheel[0];
    ASSERT_FALSE(wheel.suspVert.empty());
    const auto heightOf = [](const SuspVert& v) {
        float y = 0.0f;
        std::memcpy(&y, v.vertex + 4, sizeof y);
        return y;
    };
    g.UpdateSuspensionVertices(0);
    const float before = heightOf(wheel.suspVert[0]);
    wheel.tire.pos.y += 0.05f;
    g.UpdateSuspensionVertices(0);
    EXPECT_GT(wheel.suspVert[0].weight, 0.9f);
    EXPECT_NEAR(heightOf(wheel.suspVert[0]) - before, 0.05f * wheel.suspVert[0].weight, 1e-4f);
    wheel.tire.pos.y -= 0.05f;

    // The player's driver holds the rim where the steering wheel has turned it, seen from the
    // cockpit (the wheel "WHEEL") and from outside ("WHEELEXT"): each hand stays at its place on
    // the rim, the left at ten past, the right at ten to, as the wheel turns by its 120 degrees
    // at full lock either way.
    VehGraphics& mine = gDynMan.PPlayerOrNull()->mVehicle.mGraphics;
    SteeringAnimation& driver = *mine.mDriver;
    struct View
    {
        int32_t mode;
        SteeringAnimation::Rig* rig;
        zelkInstance* instance;
        zelkInstance* wheel;
    };
    for (const View& view : {View{1, &driver.mFirst, driver.mFirstPerson, mine.mSteeringWheel},
                             View{0, &driver.mExternal, driver.mBody, mine.mSteeringWheelExt}})
    {
        ASSERT_NE(view.instance, nullptr) << view.mode;
        ASSERT_NE(view.wheel, nullptr) << view.mode;
        mine.SetViewMode(view.mode, true);
        int32_t shown = 0;
        int32_t rendered = 0;
        view.instance->GetVisible(&shown, &rendered);
        EXPECT_EQ(rendered, 1) << "the driver of view " << view.mode << " shows";
        (view.mode == 1 ? driver.mBody : driver.mFirstPerson)->GetVisible(&shown, &rendered);
        EXPECT_EQ(rendered, 0) << "the other driver is hidden in view " << view.mode;
        for (const float steering : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f})
        {
            mine.SetSteering(steering);
            // The wheel turned as the drawn frames turn it.
            Matrix3 turn;
            AxisAngleToMatrix(turn, mine.mSteeringWheelAxis * (steering * 2.0943952f));
            view.wheel->SetRotation(turn);
            gAnimMan.Update(0.0, true);
            view.instance->UpdateWorldTransform();
            view.wheel->UpdateWorldTransform();
            for (const DriverBone hand : {DB_L_HAND, DB_R_HAND})
            {
                const ActorNode* node = view.rig->actor->FindNodeByName(kDriverBoneNames[hand]);
                ASSERT_NE(node, nullptr);
                const float grip = hand == DB_L_HAND ? 0.5235988f : 2.6179939f;
                const Vector3 rim = view.wheel->ToWorld({0.17f * std::cos(grip), 0.17f * std::sin(grip), 0.0f});
                const Vector3 held = view.instance->ToWorld(node->GetWorldPosition());
                EXPECT_LT((held - rim).Length(), 0.01f)
                    << "view " << view.mode << " steering " << steering << " hand " << hand;
            }
        }
    }
    mine.SetSteering(0.0f);

    // A shift takes the right hand off the rim to the gear stick (the car's ShiftStickPosition)
    // and back, seen from the cockpit, where its solver takes the hand to the knob and pulls
    // it back through the gate, and from outside, by the motion alone.
    const auto handAt = [](const SteeringAnimation::Rig& rig, const zelkInstance& instance, DriverBone bone)
    { return instance.GetPosition() + rig.actor->FindNodeByName(kDriverBoneNames[bone])->GetWorldPosition(); };
    for (const View& view : {View{1, &driver.mFirst, driver.mFirstPerson, mine.mSteeringWheel},
                             View{0, &driver.mExternal, driver.mBody, mine.mSteeringWheelExt}})
    {
        mine.SetViewMode(view.mode, true);
        mine.SetGear(mine.mGear + 1);
        float nearest = 1e9f;
        for (int32_t step = 0; step < 75; ++step)
        {
            driver.Update(0.02f);
            gAnimMan.Update(0.02, true);
            nearest = std::min(nearest, (handAt(*view.rig, *view.instance, DB_R_HAND) - driver.mStick).Length());
        }
        EXPECT_LT(nearest, view.mode == 1 ? 0.04f : 0.01f) << "view " << view.mode;
        EXPECT_GT((handAt(*view.rig, *view.instance, DB_R_HAND) - driver.mStick).Length(), 0.2f)
            << "view " << view.mode << ": the hand is back on the rim";
    }

    // The feet on the pedals: the right on the accelerator and the left on the clutch with the
    // throttle, the right on the brake with the brake alone.
    mine.SetViewMode(1, true);
    struct Pedals
    {
        float throttle;
        float brake;
        Vector3 right;
        Vector3 left;
    };
    for (const Pedals& pedals : {Pedals{1.0f, 0.0f, driver.mAccelerator, driver.mClutch},
                                 Pedals{0.0f, 1.0f, driver.mBrakePedal + Vector3{-0.02f, 0.0f, 0.0f}, driver.mClutch}})
    {
        for (int32_t step = 0; step < 60; ++step)
        {
            mine.SetThrottle(pedals.throttle);
            mine.SetBrake(pedals.brake);
            driver.Update(0.05f);
            gAnimMan.Update(0.05, true);
        }
        const Vector3 right = handAt(driver.mFirst, *driver.mFirstPerson, DB_R_FOOT);
        const Vector3 left = handAt(driver.mFirst, *driver.mFirstPerson, DB_L_FOOT);
        EXPECT_LT((right - (pedals.right - Vector3{0.0f, 0.0f, driver.mRightDepth})).Length(), 0.01f)
            << pedals.throttle << " " << pedals.brake;
        EXPECT_LT((left - (pedals.left - Vector3{0.0f, 0.0f, driver.mLeftDepth})).Length(), 0.01f)
            << pedals.throttle << " " << pedals.brake;
    }
    mine.SetThrottle(0.0f);
    mine.SetBrake(0.0f);

    // A backfire flashes from frame 1 and ends at its duration.
    const double clock = gSimClock.mTime;
    g.StartBackfire();
    gSimClock.mTime += 0.01;
    g.Update();
    EXPECT_GE(g.mBackfireFrame, 1);
    gSimClock.mTime += g.mBackfireDuration;
    g.Update();
    EXPECT_EQ(g.mBackfireFrame, 0);

    // The safety car's light bar of five frames cycles through 1..4 while on.
    VehGraphics& safety = gDynMan.RASlot(0).mVehicle.mGraphics;
    ASSERT_NE(safety.mWarningLightInstance, nullptr);
    EXPECT_EQ(safety.mWarningFrameCount, 5);
    safety.mWarningLightOn = 1;
    bool seen[5] = {};
    for (int32_t step = 0; step < 40; ++step)
    {
        gSimClock.mTime += 0.05;
        safety.Update();
        ASSERT_GE(safety.mWarningFrame, 1);
        ASSERT_LE(safety.mWarningFrame, 4);
        seen[safety.mWarningFrame] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
    safety.mWarningLightOn = 0;
    gSimClock.mTime = clock;

    // A computer car's wings and body parts are the collision manager's pieces of their kinds,
    // and the player's body is the scene's player instance.
    VehGraphics& graphics = gDynMan.PSlot(1)->mVehicle.mGraphics;
    const int32_t id = gDynMan.PSlot(1)->mSlotID;
    zelkScene& trackScene = *gVidMan.GetTrackScene();
    EXPECT_EQ(gCollisionMan.GetObject(COT_WING, 2 * id + 1)->Instance(), graphics.mRearWing.ins);
    EXPECT_EQ(gCollisionMan.GetObject(COT_PART, 8 * id + 3)->Instance(), graphics.mBodyPart[3].ins);
    EXPECT_EQ(trackScene.GetShadowFocus(), player.mVehicle.mGraphics.mBody.ins);

    // A restart without the reset flag resets the dents through the event queue, at the
    // clock's time; the backfire lasts its 32 frames. The wheels' smoke and marks forget the
    // last race: its last puff's time and point, the skid's opacity and the mark's end.
    for (WheelEffectState& wheel : graphics.mWheelEffect)
    {
        wheel.lastEmitTime = 61.0f;
        wheel.lastEmitPoint = {5.0f, 0.0f, 5.0f};
        wheel.hardSkidAlpha = 0.5f;
        wheel.hasMarkPoint = true;
    }
    gMainQueue.Clear();
    graphics.Restart(false, true);
    for (const WheelEffectState& wheel : graphics.mWheelEffect)
    {
        EXPECT_EQ(wheel.lastEmitTime, 0.0f);
        EXPECT_EQ(wheel.lastEmitPoint.x, 0.0f);
        EXPECT_EQ(wheel.hardSkidAlpha, 0.0f);
        EXPECT_FALSE(wheel.hasMarkPoint);
    }
    Event event;
    bool reset = false;
    gMainQueue.RewindIteration();
    while (gMainQueue.NextEvent(event) != 0)
        reset = reset || (event.GetClass() == ECLASS_EFFECT && event.GetType() == ETYPE_GFX_COMMAND &&
                          event.GetOwner() == id);
    EXPECT_TRUE(reset);
    EXPECT_FLOAT_EQ(graphics.mBackfireDuration,
                    32.0f / std::max(1.0f, static_cast<float>(gPlrFile.GRAPHIC_backfire_anim_speed.Get())));

    // Released, the car puts its lost wing back, leaves the scene and its pieces leave the
    // collision manager.
    graphics.DetachPart(1, 0);
    ASSERT_TRUE(graphics.IsRearWingDetached());
    char bodyName[16];
    std::snprintf(bodyName, sizeof bodyName, "SLOT%03d", id);
    graphics.Release();
    EXPECT_EQ(graphics.mBody.ins, nullptr);
    EXPECT_EQ(trackScene.FindInstance(bodyName, nullptr), nullptr);
    EXPECT_EQ(gCollisionMan.GetObject(COT_WING, 2 * id + 1)->Instance(), nullptr);
    race.Stop();
}

// The cars' bodies are what they meet each other and the track's loose objects with: two
// computer cars put side by side with their centres 1 m apart, overlapping, touch and are
// pushed apart, and race on; one of the circuit's cones put in a car's path is knocked aside.
TEST(VehGraphicsRaceTest, TwoCarsPutSideBySideTouchAndPartAndACarKnocksAConeAside)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "game", 3)) << race.Error();
    race.RestartAndGoGreen(1);
    race.Run(4.0);
    // Each wheel of the simpler model's cars is drawn with its set-up's alignment: toe as its
    // steering base, camber as its lean (the detailed model poses the player's wheels itself).
    bool aligned = false;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        if (gDynMan.PSlot(i) == gDynMan.PPlayerOrNull())
            continue;
        const VehGraphics& graphics = gDynMan.PSlot(i)->mVehicle.mGraphics;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            EXPECT_FLOAT_EQ(graphics.mWheel[w].steerBase, graphics.mModel.mToe[w]) << "car " << i;
            EXPECT_FLOAT_EQ(graphics.mWheel[w].spindle.ori.z, graphics.mModel.mCamber[w]) << "car " << i;
            aligned = aligned || graphics.mModel.mToe[w] != 0.0f || graphics.mModel.mCamber[w] != 0.0f;
        }
    }
    EXPECT_TRUE(aligned) << "no car has toe or camber";
    Vehicle& a = gDynMan.PSlot(1)->mVehicle;
    Vehicle& b = gDynMan.PSlot(2)->mVehicle;
    ASSERT_NE(a.mGraphics.mBody.ins, nullptr);
    ASSERT_NE(b.mGraphics.mBody.ins, nullptr);
    const Vector3 side{a.mOrientation(0, 0), a.mOrientation(1, 0), a.mOrientation(2, 0)};
    b.SetPosition(a.mPosition + side * 1.0f, a.mAngles);
    b.SetVelocity(a.mVelocity);
    b.UpdateGraphicsTransform();
    race.Run(0.25);
    const float apart = std::fabs(Vector3::Dot(b.mPosition - a.mPosition, side));
    EXPECT_GT(apart, 1.5f) << "the cars still overlap";
    race.Run(5.0);
    for (const Vehicle* car : {&a, &b})
    {
        EXPECT_GT(car->mOrientation(1, 1), 0.35f) << "a car turned over";
        EXPECT_GT(car->GetSpeed(), 10.0f) << "a car stopped";
    }
    // The grid has room for the safety car: its start spot, one row behind the last place of
    // a full field, lies on the road and clear of every car's grid spot.
    Vector3 safetyCar;
    Vector3 safetyCarHeading;
    gSteward.GetGridPosition(gSlots[kMaxRaceVehicles + AV_SAFETY_CAR], safetyCar, safetyCarHeading);
    float nearest = 1e9f;
    for (int32_t w = 0; w < gAIDatabase.mNumWaypoints; ++w)
        if (const Waypoint* waypoint = gAIDatabase.GetWaypoint(w))
            nearest = std::min(nearest, (waypoint->mPos - safetyCar).Length());
    EXPECT_LT(nearest, 5.0f) << "the safety car starts off the road";
    for (int32_t spot = 0; spot < kMaxRaceVehicles; ++spot)
    {
        Vector3 place;
        Vector3 heading;
        gAIDatabase.GetGridPosition(spot, place, heading);
        EXPECT_GT((place - safetyCar).Length(), 6.0f) << "the safety car starts on grid spot " << spot;
    }

    CollisionObject& cone = *gCollisionMan.GetObject(COT_CONE, 0);
    ASSERT_NE(cone.Instance(), nullptr) << "the circuit has no cones";
    const Vector3 heading = a.mVelocity * (1.0f / std::max(a.GetSpeed(), 1.0f));
    Vector3 spot = a.mPosition + heading * 8.0f;
    HTreeQuery ground;
    ground.Set(spot.x, spot.y + 2.0, spot.z, 10.0, nullptr);
    ASSERT_NE(gHTree.FindPoly(ground), nullptr);
    spot.y = static_cast<float>(ground.height);
    cone.Body()->SetInitialPose(spot, {});
    cone.Reset();
    race.Run(1.0);
    EXPECT_GT((cone.Body()->GetPosition() - spot).Length(), 1.0f) << "the cone stands where it was put";

    // Put beside it again closing at 4 m/s, the car hits hard enough to dent: the contact
    // reaches both bodies' graphics as impacts.
    const Vector3 across{a.mOrientation(0, 0), a.mOrientation(1, 0), a.mOrientation(2, 0)};
    b.SetPosition(a.mPosition + across * 1.9f, a.mAngles);
    b.SetVelocity(a.mVelocity - across * 4.0f);
    b.UpdateGraphicsTransform();
    race.Run(0.25);
    EXPECT_GT(a.mGraphics.mDeformable[0].GetNumActions(), 0);
    EXPECT_GT(b.mGraphics.mDeformable[0].GetNumActions(), 0);
    race.Stop();
}

// The text of instance name's block in a generated scene, from its INSTANCE line to the next
// sibling's; npos when the scene has none.
size_t BlockOf(const std::string& text, const std::string& name, size_t& end)
{
    const size_t start = text.find("\nINSTANCE=" + name + "\n") + 1;
    if (start == 0)
        return std::string::npos;
    // Through the "}" that closes the block's "{", past the blocks nested in it.
    int32_t depth = 0;
    for (size_t at = text.find('{', start); at != std::string::npos; at = text.find_first_of("{}", at + 1))
    {
        depth += text[at] == '{' ? 1 : -1;
        if (depth == 0)
        {
            end = text.find('\n', at) + 1;
            return start;
        }
    }
    end = text.size();
    return start;
}

// A car loaded again from its scene edited as each case needs: a wheel without its spindle
// turns its tyre alone, a spindle with two disc-glow meshes takes both (the tyre's third is
// left), nine extra tyres give eight, the headlight beams follow the driver and the player's
// "Headlight Effects", a ghost has no dirt screen, and a dedicated server loads nothing.
TEST(VehGraphicsRaceTest, ACarsGraphicsLoadWhatItsSceneAndTheOptionsGive)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "game", 1)) << race.Error();
    Slot& slot = *gDynMan.PSlot(0);
    VehGraphics& g = slot.mVehicle.mGraphics;
    const std::string generated = dir / "vehgen-edit.scn";
    ASSERT_TRUE(GenerateVehicleSceneFile(generated, slot.mVehicleIndex, slot.mSlotID));
    std::string text = FileText(generated);
    size_t end = 0;
    // No left front spindle.
    const size_t lfSpindle = BlockOf(text, "LFSPINDLE", end);
    ASSERT_NE(lfSpindle, std::string::npos) << text;
    text.replace(lfSpindle, std::string("INSTANCE=LFSPINDLE").size(), "INSTANCE=LFHUB");
    // The right front spindle's mesh twice, and once more below its tyre.
    const size_t rfSpindle = BlockOf(text, "RFSPINDLE", end);
    ASSERT_NE(rfSpindle, std::string::npos);
    const size_t mesh = text.find("MESHFILE=", rfSpindle);
    const std::string meshLine = text.substr(mesh, text.find('\n', mesh) + 1 - mesh);
    text.insert(text.find('\n', mesh) + 1, meshLine);
    const size_t rfTyre = BlockOf(text, "RFTIRE", end);
    text.insert(text.find('\n', text.find("MESHFILE=", rfTyre)) + 1, meshLine);
    // Nine extra tyres by the right rear one, half a metre behind it.
    const size_t rrTyre = BlockOf(text, "RRTIRE", end);
    ASSERT_NE(rrTyre, std::string::npos);
    const std::string block = text.substr(rrTyre, end - rrTyre);
    std::string extra;
    for (int32_t i = 0; i < 9; ++i)
    {
        std::string copy = block;
        copy.replace(0, std::string("INSTANCE=RRTIRE").size(), "INSTANCE=AUX" + std::to_string(i) + "RRTIRE");
        const size_t pos = copy.find("POS=(");
        ASSERT_NE(pos, std::string::npos) << copy;
        const size_t close = copy.find(')', pos);
        const size_t comma = copy.rfind(',', close);
        const float z = std::stof(copy.substr(comma + 1, close - comma - 1)) + 0.5f;
        copy.replace(comma + 1, close - comma - 1, std::to_string(z));
        extra += copy;
    }
    text.insert(rrTyre, extra);
    const std::string scene = dir / "edited.scn";
    std::ofstream(scene, std::ios::binary) << text;

    const int32_t savedControl = slot.mVehicle.GetControl();
    const int32_t savedHeadlights = gPlrFile.GRAPHIC_headlight_effects.Get();
    const int32_t savedDirt = gPlrFile.GRAPHIC_windscreen_dirt_buildup.Get();
    gPlrFile.GRAPHIC_windscreen_dirt_buildup.Set(1);
    g.Release();
    g.Init(scene, 0, 0, false);
    ASSERT_NE(g.mBody.ins, nullptr);
    const WheelGraphics& lf = g.mWheel[W_FL];
    EXPECT_EQ(lf.spindle.ins, nullptr);
    EXPECT_EQ(lf.spindle.pos.x, lf.tire.pos.x);
    EXPECT_EQ(lf.spindle.pos.z, lf.tire.pos.z);
    EXPECT_EQ(lf.spindle.ori.y, lf.tire.ori.y);
    EXPECT_EQ(lf.spindle.rot(0, 0), lf.tire.rot(0, 0));
    const WheelGraphics& rf = g.mWheel[W_FR];
    ASSERT_NE(rf.spindle.ins, nullptr);
    ASSERT_EQ(rf.spindle.ins->GetMeshCount(), 2);
    EXPECT_NE(rf.spindle.ins->GetMesh(0), rf.spindle.ins->GetMesh(1));
    EXPECT_EQ(rf.glowMesh[0], rf.spindle.ins->GetMesh(1));
    EXPECT_EQ(rf.glowMesh[1], rf.spindle.ins->GetMesh(0));
    ASSERT_EQ(g.mNumAuxWheels, 8);
    for (int32_t i = 0; i < g.mNumAuxWheels; ++i)
    {
        EXPECT_EQ(g.mAuxWheel[i].wheel, W_RR);
        EXPECT_NEAR(g.mAuxWheel[i].offset.z, 0.5f, 1e-4f);
    }
    EXPECT_NE(g.mDirtScreen, nullptr);

    // A ghost loads with the ghost scene flag, cleared again, and destroys its dirt screen.
    zelkScene& trackScene = *gVidMan.GetTrackScene();
    g.Release();
    g.Init(scene, 0, 0, true);
    EXPECT_EQ(g.mGhost, 1);
    EXPECT_EQ(g.mDirtScreen, nullptr);
    EXPECT_EQ(trackScene.GetFlags() & 0x10000000u, 0u);
    EXPECT_EQ(trackScene.FindInstance("DIRTSCREEN", g.mBody.ins), nullptr);

    struct Case
    {
        int32_t control;
        int32_t headlights;
        bool beams;
    };
    const Case cases[] = {
        {CONTROL_PLAYER, 0, true}, {CONTROL_PLAYER, 1, false}, {CONTROL_AI, 1, true}, {CONTROL_AI, 2, false}};
    for (const Case& c : cases)
    {
        slot.mVehicle.SetControl(c.control, false);
        gPlrFile.GRAPHIC_headlight_effects.Set(c.headlights);
        g.Release();
        g.Init(scene, 0, 0, false);
        for (zelkProjector* beam : g.mHeadlightBeam)
            EXPECT_EQ(beam != nullptr, c.beams) << "control " << c.control << " effects " << c.headlights;
    }

    // The "Shadows" option chooses the shadow lists the car's scene loads with; the load ORs
    // them into the scene's flags, beside the static receivers' bit every load sets. The scene
    // starts each case with none, so what it has after the load is what the car asked for.
    struct ShadowCase
    {
        int32_t shadows;
        uint32_t loadFlags;
    };
    const ShadowCase shadowCases[] = {{0, 0}, {2, 0x20000}, {3, 0x30000}, {4, 0xF0000}, {1, 0x20000}};
    const int32_t savedShadows = gPlrFile.GRAPHIC_shadows.Get();
    const uint32_t sceneFlags = trackScene.GetFlags();
    for (const ShadowCase& c : shadowCases)
    {
        gPlrFile.GRAPHIC_shadows.Set(c.shadows);
        g.Release();
        trackScene.SetFlags(trackScene.GetFlags() & ~ZELK_SCENE_SHADOW_BITS);
        g.Init(scene, 0, 0, false);
        EXPECT_NE(g.mBody.ins, nullptr) << "shadows " << c.shadows;
        EXPECT_EQ(trackScene.GetFlags() & ZELK_SCENE_SHADOW_BITS, c.loadFlags | ZELK_SCENE_STATIC_RECEIVERS)
            << "shadows " << c.shadows;
    }
    trackScene.SetFlags(sceneFlags);
    gPlrFile.GRAPHIC_shadows.Set(savedShadows);

    // A dedicated server loads no scene and finds no wheels.
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    g.Release();
    g.Init(scene, 0, 0, false);
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    EXPECT_EQ(g.mBody.ins, nullptr);
    for (const WheelGraphics& wheel : g.mWheel)
        EXPECT_EQ(wheel.tire.ins, nullptr);
    char name[16];
    std::snprintf(name, sizeof name, "SLOT%03d", slot.mSlotID);
    EXPECT_EQ(trackScene.FindInstance(name, nullptr), nullptr);

    // Probing opens the car's archives and closes them again: its meshes, which only its team
    // archive holds, are found in no archive before or after.
    const VehData& vehicle = *gVehMan.GetVehicle(slot.mVehicleIndex);
    zelkLocation where;
    const bool before = zelkFileLocator::Locate(true, false, "BODY.HVX", where) && where.inArchive;
    ProbeVehicleArchives(vehicle);
    const bool after = zelkFileLocator::Locate(true, false, "BODY.HVX", where) && where.inArchive;
    EXPECT_FALSE(before);
    EXPECT_FALSE(after) << "an archive stayed open";
    zelkMASFile* team = nullptr;
    ASSERT_TRUE(zelkFileLocator::OpenArchive(&team, (VehTeamDir(vehicle.mFilePath.c_str()) + "TEAM.QVF").c_str(), 1,
                                             false));
    EXPECT_TRUE(zelkFileLocator::Locate(true, false, "BODY.HVX", where) && where.inArchive);
    zelkFileLocator::CloseArchive(team, 1);

    g.Release();
    slot.mVehicle.SetControl(savedControl, false);
    gPlrFile.GRAPHIC_headlight_effects.Set(savedHeadlights);
    gPlrFile.GRAPHIC_windscreen_dirt_buildup.Set(savedDirt);
    race.Stop();
}

} // namespace
} // namespace qorv
