// A car's graphics once a frame over hand-built instances: the steering wheel's turn and the
// model's own driver arms, the warning light's and the backfire's frames, the rain lights
// against the wetness, a ghost's alpha by distance; the suspension's binding and its moves with
// the hub, the wheel pivots and the detail multiplier.
#include "app/animation/AnimationLoader.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/ArmSteering.h"
#include "app/render/VehGraphics.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace qorv
{
namespace
{

constexpr int32_t kUpdateSlot = 13;

// An instance with one mesh whose section's material has a first stage of frames frames.
std::unique_ptr<zelkInstance> AnimatedInstance(const char* name, int32_t frames)
{
    zelkMaterial* material = gMaterialLibrary.GetMaterial(name);
    zelkTextureStage& stage = *material->GetTextureStage(0);
    stage.mFrameCount = frames;
    std::vector<int32_t> sequence;
    for (int32_t i = 0; i < frames; ++i)
        sequence.push_back(i);
    stage.SetSequence(sequence.data(), frames);
    auto instance = std::make_unique<zelkInstance>(name, 0x10);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddSection(material);
    mesh->AddVertex(0.0f, 0.0f, 0.0f);
    instance->AddMesh(std::move(mesh));
    return instance;
}

class VehGraphicsUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gMaterialLibrary.Clear(true);
        G().Release();
        G().SetOwner(&gSlots[kUpdateSlot]);
        gSimClock.mTime = 0.0;
    }
    void TearDown() override
    {
        G().Release();
        gMaterialLibrary.Clear(true);
        gSimClock.mTime = 0.0;
        gWeather.SetCurrentConditions(WeatherConditions{});
        gPlrFile.GRAPHIC_ghost_min_alpha_distance.Set(2.5f);
        gPlrFile.GRAPHIC_ghost_max_alpha_distance.Set(200.0f);
    }
    static VehGraphics& G() { return gSlots[kUpdateSlot].mVehicle.mGraphics; }
};

TEST_F(VehGraphicsUpdateTest, TheSteeringWheelTurnsAThirdOfATurnAtFullLock)
{
    zelkInstance wheel("WHEEL", 0x10);
    wheel.SetOrientation(0.3f, 0.2f, 0.1f);
    G().mSteeringWheel = &wheel;
    G().mSteeringWheelAxis = {0.0f, 0.0f, 1.0f};
    G().mSteering = 1.0f;
    G().Update();
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    wheel.GetOrientation(&a, &b, &c);
    EXPECT_NEAR(a, 0.0f, 1e-6f);
    EXPECT_NEAR(b, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(c), 2.0943952f, 1e-5f);
    G().mSteering = 0.0f;
    G().Update();
    wheel.GetOrientation(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0.0f);
    G().mSteeringWheel = nullptr;
}

TEST_F(VehGraphicsUpdateTest, WarningLightAndBackfireFrames)
{
    // Two frames: frame 1 constantly while on; five: 1 .. 4 at 9 frames a second.
    for (int32_t frames : {2, 5})
    {
        auto light = AnimatedInstance(frames == 2 ? "BAR2" : "BAR5", frames);
        G().mWarningLightInstance = light.get();
        G().mWarningFrameCount = light->GetTextureFrameCount(nullptr, 0);
        G().mWarningFrame = -1;
        G().mWarningLightOn = 1;
        const int32_t expected[2][5] = {{1, 1, 1, 1, 1}, {1, 2, 3, 4, 1}};
        for (int32_t step = 0; step < 5; ++step)
        {
            gSimClock.mTime = step / 9.0;
            G().Update();
            EXPECT_EQ(G().mWarningFrame, expected[frames == 5][step]) << frames << " " << step;
        }
        G().mWarningLightOn = 0;
        G().Update();
        EXPECT_EQ(light->GetTextureFrame(), 0);
        G().mWarningLightInstance = nullptr;
    }

    auto flash = AnimatedInstance("FLASH", 32);
    G().mBackfire = flash.get();
    G().mBackfireStart = 1.0f;
    G().mBackfireDuration = 0.5f;
    gSimClock.mTime = 1.25;
    G().Update();
    EXPECT_GT(G().mBackfireFrame, 0);
    gSimClock.mTime = 1.5;
    G().Update();
    EXPECT_EQ(G().mBackfireFrame, 0);
    G().mBackfire = nullptr;
}

// A car model's own driver arms ("ARMS", a mesh whose nodes follow the tracks of its
// "CATSTEER.FXM" motion beside the car's files, one part per hand) show for the car the camera
// follows only, their hands put round the rim by the steering, a frame's step early.
TEST_F(VehGraphicsUpdateTest, TheArmsOfTheFollowedCarTurnWithTheWheel)
{
    // The hands' tracks: the left round the rim from its right at full lock one way (0 s) to
    // its left at full lock the other (2 s), the right opposite it.
    SkeletalMotion steer("CATSTEER", 2.0f);
    for (int32_t hand = 0; hand < 2; ++hand)
    {
        MotionPart& part = steer.AddPart(hand == 0 ? "LEFTHAND" : "RIGHTHAND");
        for (int32_t k = 0; k <= 8; ++k)
        {
            const float time = 0.25f * static_cast<float>(k);
            const float angle = (hand == 0 ? 0.0f : 3.14159265f) + (time - 1.0f) * 2.0943952f;
            part.mPosition.AddKey(time, {0.17f * std::cos(angle), 0.05f + 0.17f * std::sin(angle), -0.15f});
        }
    }
    AnimationLoader::RegisterMotion("ArmsCar/CATSTEER.FXM", steer);
    // The arms' mesh: a node per hand on tracks 0 and 1, each at an unturned place.
    zelkInstance arms("ARMS", 0x10);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddVertex(0.0f, 0.0f, 0.0f);
    mesh->mNodes.assign(2 * static_cast<size_t>(ZELK_MESH_NODE_SIZE), 0);
    for (size_t hand = 0; hand < 2; ++hand)
    {
        uint8_t* node = mesh->mNodes.Edit() + hand * ZELK_MESH_NODE_SIZE;
        node[4] = static_cast<uint8_t>(hand);
        const int32_t one = 1;
        const int32_t two = 2;
        const float unit = 1.0f;
        std::memcpy(node + ZELK_MESH_NODE_PLACEMENT, &one, 4);
        for (size_t d = 0; d < 4; ++d)
            std::memcpy(node + ZELK_MESH_NODE_PLACEMENT + 4 + 4 * (5 * d), &unit, 4);
        std::memcpy(node + ZELK_MESH_NODE_PLACEMENT + 68, &two, 4);
        for (size_t d = 0; d < 3; ++d)
            std::memcpy(node + ZELK_MESH_NODE_PLACEMENT + 96 + 4 * d, &unit, 4);
    }
    arms.AddMesh(std::move(mesh));
    G().mArms = &arms;
    G().mArmsEnabled = 1;
    G().mNumArmParts = 1;
    G().mArmPart[0] = arms.GetMesh(0);
    G().mSteerData = LoadArmSteering("ArmsCar/");
    ASSERT_NE(G().mSteerData, nullptr);
    G().mSteerAnim[0] = BindArmSteering(*G().mArmPart[0], G().mSteerData.get());
    ASSERT_NE(G().mSteerAnim[0], nullptr);
    const auto handAt = [&](int32_t hand)
    {
        zelkMatrix m;
        std::memcpy(&m, G().mArmPart[0]->mNodes.data() + hand * ZELK_MESH_NODE_SIZE + ZELK_MESH_NODE_PLACEMENT + 4,
                    sizeof m);
        return std::pair<float, float>(m.m[3][0], m.m[3][1]);
    };
    gDynMan.SetCurrentSlot(kUpdateSlot);
    for (const float steering : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f})
    {
        G().mSteering = steering;
        G().Update();
        int32_t shown = 0;
        int32_t rendered = 0;
        arms.GetVisible(&shown, &rendered);
        EXPECT_EQ(rendered, 1);
        for (int32_t hand = 0; hand < 2; ++hand)
        {
            const double angle = (hand == 0 ? 0.0 : 3.14159265) + (steering - 0.025) * 2.0943952;
            EXPECT_NEAR(handAt(hand).first, 0.17 * std::cos(angle), 0.01) << steering << " hand " << hand;
            EXPECT_NEAR(handAt(hand).second, 0.05 + 0.17 * std::sin(angle), 0.01) << steering << " hand " << hand;
        }
    }
    // Another car's arms are hidden.
    gDynMan.SetCurrentSlot(kUpdateSlot + 1);
    G().Update();
    int32_t shown = 1;
    int32_t rendered = 1;
    arms.GetVisible(&shown, &rendered);
    EXPECT_EQ(rendered, 0);
    G().mArms = nullptr;
    G().mArmPart[0] = nullptr;
    G().mSteerAnim[0] = nullptr;
    G().mNumArmParts = 0;
}

// The brake-disc glow is written into the disc's vertices when its alpha step changes, not
// every frame: a colour written over the mesh in between stays until the glow moves.
TEST_F(VehGraphicsUpdateTest, TheDiscGlowIsWrittenOnlyWhenItChanges)
{
    std::unique_ptr<zelkInstance> disc = AnimatedInstance("DISCGLOW", 1);
    zelkMesh& mesh = *disc->GetMesh(0);
    WheelGraphics& wheel = G().mWheel[0];
    wheel.glowMesh[0] = &mesh;
    struct Step
    {
        float glow;
        uint32_t colour;
    };
    for (const Step& step : {Step{0.5f, 0x7FFFFFFFu}, Step{0.5f, 0x12345678u}, Step{0.501f, 0x12345678u},
                             Step{1.0f, 0xFEFFFFFFu}, Step{0.0f, 0x00FFFFFFu}})
    {
        wheel.brakeGlowIntensity = step.glow;
        G().Update();
        EXPECT_EQ(mesh.GetVertexColor(0), step.colour) << step.glow;
        mesh.SetVertexColorAt(0, 0x12345678u);
    }
    wheel.glowMesh[0] = nullptr;
}

// On the null device (no window) nobody sees the wheels, the discs or the steering wheel: the
// tyre's instance is not placed, the glow not written and the steering wheel not turned, and
// the first frame drawn shows the pose, the glow and the turn of its moment.
TEST_F(VehGraphicsUpdateTest, TheWheelsDiscGlowAndSteeringWheelWaitForADrawnFrame)
{
    zelkInstance tyre("TYRE", 0x10);
    tyre.SetPositionAndRotation({0.0f, 0.0f, 0.0f}, Matrix3{});
    VehPart& shown = G().mWheel[0].tire;
    shown.ins = &tyre;
    shown.attached = 1;
    shown.pos = {0.7f, 0.3f, -1.2f};
    std::unique_ptr<zelkInstance> disc = AnimatedInstance("DISCGLOW", 1);
    zelkMesh& mesh = *disc->GetMesh(0);
    mesh.SetVertexColorAt(0, 0x12345678u);
    WheelGraphics& wheel = G().mWheel[0];
    wheel.glowMesh[0] = &mesh;
    zelkInstance steering("WHEEL", 0x10);
    steering.SetOrientation(0.3f, 0.2f, 0.1f);
    G().mSteeringWheel = &steering;
    G().mSteeringWheelAxis = {0.0f, 0.0f, 1.0f};
    G().mSteering = 1.0f;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    {
        test::NullDevice device;
        for (float glow : {0.5f, 1.0f})
        {
            wheel.brakeGlowIntensity = glow;
            G().Update();
            EXPECT_EQ(mesh.GetVertexColor(0), 0x12345678u) << glow;
            steering.GetOrientation(&a, &b, &c);
            EXPECT_NEAR(c, 0.1f, 1e-6f) << glow;
            EXPECT_EQ(tyre.GetPosition().x, 0.0f) << glow;
        }
        device.Draws(true);
        G().Update();
        EXPECT_EQ(mesh.GetVertexColor(0), 0xFEFFFFFFu);
        steering.GetOrientation(&a, &b, &c);
        EXPECT_NEAR(std::fabs(c), 2.0943952f, 1e-5f);
        EXPECT_EQ(tyre.GetPosition().x, 0.7f);
    }
    G().mSteeringWheel = nullptr;
    wheel.glowMesh[0] = nullptr;
    shown = VehPart::OnCar();
}

TEST_F(VehGraphicsUpdateTest, RainLightsFollowTheWetnessAroundTheirThreshold)
{
    G().mRainLightThreshold = 0.05f;
    struct Case
    {
        float onPath, offPath;
        uint8_t on;
    };
    for (const Case& c : {Case{0.04f, 0.04f, 0}, Case{0.04f, 0.07f, 1}, Case{0.02f, 0.07f, 0}})
    {
        WeatherConditions wet;
        wet.onPathWetness = c.onPath;
        wet.offPathWetness = c.offPath;
        gWeather.SetCurrentConditions(wet);
        G().Update();
        EXPECT_EQ(G().mRainLightOn, c.on) << c.onPath << " " << c.offPath;
    }
}

TEST_F(VehGraphicsUpdateTest, AGhostsAlphaByDistance)
{
    gPlrFile.GRAPHIC_ghost_min_alpha_value.Set(0.2f);
    gPlrFile.GRAPHIC_ghost_max_alpha_value.Set(1.0f);
    gPlrFile.GRAPHIC_ghost_min_alpha_distance.Set(2.5f);
    gPlrFile.GRAPHIC_ghost_max_alpha_distance.Set(12.5f);
    EXPECT_FLOAT_EQ(GhostAlpha(2.5f), 0.2f);
    EXPECT_FLOAT_EQ(GhostAlpha(7.5f), 0.6f);
    EXPECT_FLOAT_EQ(GhostAlpha(12.5f), 1.0f);
    // Equal distances: a step, never a division by zero.
    gPlrFile.GRAPHIC_ghost_max_alpha_distance.Set(2.5f);
    EXPECT_FLOAT_EQ(GhostAlpha(2.5f), 0.2f);
    EXPECT_FLOAT_EQ(GhostAlpha(2.6f), 1.0f);
    gPlrFile.GRAPHIC_ghost_min_alpha_value.Set(0.0f);
}

// A ghost 2.5 m from the player's car fades to the minimum alpha, except over the menus and in
// the driving school until the lesson is driven and its countdown is over.
TEST_F(VehGraphicsUpdateTest, AGhostFadesByDistanceOnlyWhileItsRaceIsDriven)
{
    gPlrFile.GRAPHIC_ghost_min_alpha_value.Set(0.2f);
    gPlrFile.GRAPHIC_ghost_max_alpha_value.Set(1.0f);
    gPlrFile.GRAPHIC_ghost_max_alpha_distance.Set(12.5f);
    const int32_t oldMode = gPlrFile.GAMEOPT_settings_type.Get();
    gDynMan.SetPlayerSlot(0);
    zelkInstance body("GHOST", 0x10);
    G().mBody.ins = &body;
    G().mGhost = 1;
    G().mBody.pos = gSlots[0].mVehicle.mGraphics.mBody.pos + Vector3{2.5f, 0.0f, 0.0f};
    const uint32_t oldFlags = gSlots[kUpdateSlot].mSlotFlags;
    gSlots[kUpdateSlot].mSlotFlags |= SLOTFLAG_ACTIVE;
    struct Case
    {
        const char* name;
        int32_t mode;
        bool menus;
        uint8_t lessonState;
        float lessonTimer;
        uint8_t faded;
    };
    const Case cases[] = {
        {"a race", SETTING_QUICKRACE, false, 0, 0.0f, 1},
        {"the menus over a race", SETTING_QUICKRACE, true, 0, 0.0f, 0},
        {"the menus over the replay studio", SETTING_REPLAY_PLAYBACK, true, 0, 0.0f, 1},
        {"a lesson not yet driven", SETTING_DRIVINGSCHOOL, false, 1, 0.0f, 0},
        {"a lesson counting down", SETTING_DRIVINGSCHOOL, false, 2, 0.5f, 0},
        {"a lesson driven", SETTING_DRIVINGSCHOOL, false, 2, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mMenuMode = c.menus;
        gDrivingSchool.mState = c.lessonState;
        gDrivingSchool.mTimer = c.lessonTimer;
        G().Update();
        EXPECT_EQ(G().mGhostFaded, c.faded) << c.name;
        EXPECT_EQ((body.GetFlags() & 0x8) != 0, c.faded != 0) << c.name;
    }
    gPlrFile.GAMEOPT_settings_type.Set(oldMode);
    gGameState.mMenuMode = false;
    gDrivingSchool.mState = 0;
    gDrivingSchool.mTimer = 0.0f;
    gSlots[kUpdateSlot].mSlotFlags = oldFlags;
    G().mGhost = 0;
    G().mBody = {};
}

TEST_F(VehGraphicsUpdateTest, SuspensionVerticesFollowTheHubByTheirWeight)
{
    zelkInstance suspension("SUSPENSION", 0x10);
    auto owned = std::make_unique<zelkMesh>();
    const float tyreX = 0.8f;
    owned->AddVertex(0.1f, 0.3f, 1.2f);                 // at |x| 0.1: stays
    owned->AddVertex(tyreX - 0.09f, 0.3f, 1.2f);        // at tyre x - 0.09: follows fully
    owned->AddVertex(-(tyreX - 0.09f), 0.3f, -1.2f);    // the left rear's
    zelkMesh* mesh = suspension.AddMesh(std::move(owned));
    G().mSuspension = &suspension;
    const Vector3 tyres[W_MAX] = {{-tyreX, 0.3f, 1.2f}, {tyreX, 0.3f, 1.2f}, {-tyreX, 0.3f, -1.2f}, {tyreX, 0.3f, -1.2f}};
    zelkInstance tyre("TIRE", 0x10);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        G().mWheel[w].tire.ins = &tyre;
        G().mWheel[w].tire.attached = 1;
        G().mWheel[w].tire.pos = tyres[w];
    }
    G().BindSuspensionVertices();
    ASSERT_EQ(G().mWheel[W_FR].suspVert.size(), 2u);
    EXPECT_FLOAT_EQ(G().mWheel[W_FR].suspVert[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(G().mWheel[W_FR].suspVert[1].weight, 1.0f);
    EXPECT_EQ(G().mWheel[W_RL].suspVert.size(), 1u);

    // The hub rises by 0.05 m.
    G().mWheel[W_FR].tire.pos.y += 0.05f;
    G().UpdateSuspensionVertices(W_FR);
    EXPECT_FLOAT_EQ(mesh->GetVertex(0).y, 0.3f);
    EXPECT_NEAR(mesh->GetVertex(1).y, 0.35f, 1e-6f);
    for (WheelGraphics& wheel : G().mWheel)
        wheel.tire = {};
    G().mSuspension = nullptr;
}

TEST_F(VehGraphicsUpdateTest, WheelPivotsAndTheDetailMultiplier)
{
    zelkInstance body("SLOT", 0x10);
    auto tyre = std::make_unique<zelkInstance>("TIRE", 0x10);
    auto owned = std::make_unique<zelkMesh>();
    owned->AddVertex(0.0f, -0.3f, -0.3f);
    owned->AddVertex(0.2f, 0.3f, 0.3f);
    owned->mLodOut = 100.0f;
    zelkMesh* mesh = tyre->AddMesh(std::move(owned));
    tyre->SetPosition(0.8f, 0.0f, 1.2f);
    zelkInstance* raw = tyre.get();
    body.AttachChild(std::move(tyre));
    G().CentreWheelMeshes(raw, nullptr);
    // The instance moves to the bounds' centre, the vertices the other way: the world stays.
    EXPECT_FLOAT_EQ(raw->GetPosition().x, 0.9f);
    EXPECT_FLOAT_EQ(raw->GetPosition().x + mesh->GetVertex(1).x, 1.0f);
    EXPECT_FLOAT_EQ(raw->GetPosition().z + mesh->GetVertex(0).z, 0.9f);

    G().mBody.ins = &body;
    G().SetLODMultiplier(2.0f);
    EXPECT_FLOAT_EQ(mesh->mLodOut, 200.0f);
    G().SetLODMultiplier(3.0f);
    EXPECT_FLOAT_EQ(mesh->mLodOut, 300.0f);
    G().SetLODMultiplier(3.0f);
    EXPECT_FLOAT_EQ(mesh->mLodOut, 300.0f);
    G().mBody.ins = nullptr;
    G().mLODMultiplier = 1.0f;
}

} // namespace
} // namespace qorv
