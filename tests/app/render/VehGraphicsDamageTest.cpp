// A car's damage and lights over a hand-built body: parts taken off and put back with their
// lights, the loose part dropped out of sight, impacts on the body's sections (ignored for a
// ghost), repairs and resets only where there are dents, the damage state written and read
// back; the headlight projectors, disc glow, spin-blur frames, tread frames and the dirt
// screen's animation.
#include "app/core/SimClock.h"
#include "app/player/VehMan.h"
#include "app/render/VehGraphics.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkProjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kDamageSlot = 11;
constexpr int32_t kFreshSlot = 12;

// A flat square of four vertices at y = 0.5 facing up, its corners 0.2 m from the centre.
std::unique_ptr<zelkMesh> PanelMesh(const zelkMaterial* material = nullptr)
{
    auto mesh = std::make_unique<zelkMesh>();
    if (material != nullptr)
        mesh->AddSection(material);
    const int32_t a = mesh->AddVertex(-0.2f, 0.5f, -0.2f);
    const int32_t b = mesh->AddVertex(0.2f, 0.5f, -0.2f);
    const int32_t c = mesh->AddVertex(0.2f, 0.5f, 0.2f);
    const int32_t d = mesh->AddVertex(-0.2f, 0.5f, 0.2f);
    mesh->AddTriangle(d, a, b, nullptr);
    mesh->AddTriangle(b, c, d, nullptr);
    return mesh;
}

// A material whose first stage has two frames (a light: 0 off, 1 on).
zelkMaterial* LightMaterial(const char* name)
{
    zelkMaterial* material = gMaterialLibrary.GetMaterial(name);
    zelkTextureStage& stage = *material->GetTextureStage(0);
    stage.mFrameCount = 2;
    const int32_t sequence[2] = {0, 1};
    stage.SetSequence(sequence, 2);
    return material;
}

// The frame the instance's section of material shows.
int32_t FrameOf(const zelkInstance& instance, const zelkMaterial* material)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        for (int32_t s = 0; s < mesh->GetSectionCount(); ++s)
            if (mesh->GetSection(s)->material == material)
                return mesh->GetSection(s)->frameCursor;
    }
    return -1;
}

class VehGraphicsDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gMaterialLibrary.Clear(true);
        for (int32_t slot : {kDamageSlot, kFreshSlot})
        {
            gSlots[slot].mVehicle.mGraphics.Release();
            gSlots[slot].mVehicle.mGraphics.SetOwner(&gSlots[slot]);
        }
        mHead = LightMaterial("HEAD");
        mBrake = LightMaterial("BRAKE");
        mRain = LightMaterial("RAIN");
        Build(G(), mBody);
        Build(Fresh(), mFreshBody);
    }

    void TearDown() override
    {
        G().Release();
        Fresh().Release();
        gMaterialLibrary.Clear(true);
        gSimClock.mTime = 0.0;
    }

    static VehGraphics& G() { return gSlots[kDamageSlot].mVehicle.mGraphics; }
    static VehGraphics& Fresh() { return gSlots[kFreshSlot].mVehicle.mGraphics; }

    // A body with four tyres and spindles, a rear wing (no front wing) and body parts 0..4,
    // each a panel; body part 3 carries the three light materials.
    void Build(VehGraphics& g, std::unique_ptr<zelkInstance>& body)
    {
        body = std::make_unique<zelkInstance>("SLOT", 0x10);
        body->AddMesh(PanelMesh());
        g.mBody.ins = body.get();
        g.mBody.Set(false, false, 0);
        const auto child = [&body](const char* name, const zelkMaterial* material) {
            auto instance = std::make_unique<zelkInstance>(name, 0x10);
            instance->AddMesh(PanelMesh(material));
            instance->SetPosition(0.0f, 0.0f, 1.0f);
            zelkInstance* raw = instance.get();
            body->AttachChild(std::move(instance));
            return raw;
        };
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            g.mWheel[w].tire.ins = child("TIRE", nullptr);
            g.mWheel[w].tire.Set(true, false, 0);
            g.mWheel[w].spindle.ins = child("SPINDLE", nullptr);
            g.mWheel[w].spindle.Set(true, false, 0);
        }
        g.mRearWing.ins = child("RWING", nullptr);
        g.mRearWing.Set(true, false, 0);
        for (int32_t i = 0; i < 5; ++i)
        {
            zelkInstance* part = child(("DEBRIS" + std::to_string(i)).c_str(), i == 3 ? mHead : nullptr);
            if (i == 3)
            {
                part->GetMesh(0)->AddSection(mBrake);
                part->GetMesh(0)->AddSection(mRain);
            }
            g.mBodyPart[i].ins = part;
            g.mBodyPart[i].Set(true, false, 0);
            g.mLights[i].mPart = &g.mBodyPart[i];
            g.mLights[i].mIndex = i;
        }
        g.mLights[3].mHeadlight = mHead;
        g.mLights[3].mBrakeLight = mBrake;
        g.mLights[3].mRainLight = mRain;
        g.mViewMode = 0;
        g.SetupDeformables(DamageRules{});
    }

    std::unique_ptr<zelkInstance> mBody;
    std::unique_ptr<zelkInstance> mFreshBody;
    zelkMaterial* mHead = nullptr;
    zelkMaterial* mBrake = nullptr;
    zelkMaterial* mRain = nullptr;
};

TEST_F(VehGraphicsDamageTest, PartsComeOffAndGoBackWithTheirLights)
{
    const zelkInstance& lamp = *G().mBodyPart[3].ins;
    G().mHeadlightsOn = 1;
    G().mBrakeLightOn = 1;
    G().mRainLightOn = 0;
    for (const zelkMaterial* m : {mHead, mBrake, mRain})
        G().mLights[3].Switch(true, m == mHead ? 0 : (m == mBrake ? 1 : 2));
    EXPECT_EQ(FrameOf(lamp, mHead), 1);

    G().SetPartState(6 + 3, 1);
    EXPECT_EQ(G().GetPartState(9), 1);
    EXPECT_EQ(FrameOf(lamp, mHead), 0);
    EXPECT_EQ(FrameOf(lamp, mBrake), 0);
    EXPECT_EQ(FrameOf(lamp, mRain), 0);

    G().SetPartState(6 + 3, 0);
    EXPECT_EQ(G().GetPartState(9), 0);
    EXPECT_EQ(FrameOf(lamp, mHead), 1);
    EXPECT_EQ(FrameOf(lamp, mBrake), 1);
    EXPECT_EQ(FrameOf(lamp, mRain), 0);

    // No front wing: part 4 changes nothing.
    G().SetPartState(4, 1);
    EXPECT_EQ(G().GetPartState(4), 0);
    EXPECT_FALSE(G().IsAnyPartDetached());
}

TEST_F(VehGraphicsDamageTest, ALoosePartDropsOutOfSightAndAWheelLosesItsBlurAndSpindle)
{
    VehPart& wing = G().mRearWing;
    const Vector3 rest = wing.ins->GetPosition();
    G().DetachPart(1, 0);
    EXPECT_EQ(wing.attached, 0);
    EXPECT_FLOAT_EQ(wing.ins->GetPosition().y, rest.y - 3.4028235e38f);
    G().AttachPart(1);
    EXPECT_EQ(wing.attached, 1);
    EXPECT_FLOAT_EQ(wing.ins->GetPosition().y, rest.y);

    WheelGraphics& wheel = G().mWheel[W_RL];
    G().SetWheelSpinBlur(W_RL, 80.0f);
    EXPECT_EQ(wheel.rimState, 2);
    G().DetachWheel(W_RL, 0);
    EXPECT_EQ(wheel.rimState, 0);
    int32_t shown = 1;
    int32_t rendered = 1;
    wheel.spindle.ins->GetVisible(&shown, &rendered);
    EXPECT_EQ(shown + rendered, 0);
    EXPECT_EQ(G().GetPartState(W_RL), 1);
    G().AttachWheel(W_RL);
    wheel.spindle.ins->GetVisible(&shown, &rendered);
    EXPECT_EQ(shown + rendered, 2);
}

TEST_F(VehGraphicsDamageTest, ImpactsRepairsAndResetsReachTheSections)
{
    // The body, the rear wing and body parts 0..4.
    ASSERT_EQ(G().mNumDeformables, 7);
    G().AddRepair(1.0f);
    for (int32_t s = 0; s < G().mNumDeformables; ++s)
    {
        EXPECT_EQ(G().mDeformable[s].GetNumActions(), 0);
    }
    // A hit at the body's panel, far from the parts (which stand 1 m back).
    G().AddImpact(2.0f, {0.0f, 0.5f, -0.8f}, {0.0f, -0.1f, 0.0f});
    EXPECT_EQ(G().mDeformable[0].GetNumActions(), 1);
    // Each part's point is its own: relative to the part's rest position.
    EXPECT_FLOAT_EQ(G().mDeformable[1].GetAction(0).point.z, -1.8f);
    G().AddRepair(3.0f);
    G().AddReset(4.0f);
    EXPECT_EQ(G().mDeformable[0].GetNumActions(), 3);
    EXPECT_EQ(G().mDeformable[0].GetAction(2).kind, DeformAction::kReset);

    G().mGhost = 1;
    G().AddImpact(5.0f, {0.0f, 0.5f, 0.0f}, {0.0f, -0.1f, 0.0f});
    EXPECT_EQ(G().mDeformable[0].GetNumActions(), 3);
    G().mGhost = 0;

    G().ResetDeformation();
    EXPECT_EQ(G().mDeformable[0].GetNumActions(), 0);
}

// The sections go body, front wing, rear wing, body parts 0..7, each only when shown: seven
// on the fixture's car, all eleven once the front wing and parts 5..7 are there too.
TEST_F(VehGraphicsDamageTest, TheSectionsFollowThePartsInTheirOrder)
{
    const auto sectionsOf = [](VehGraphics& g) {
        std::vector<const zelkMesh*> meshes;
        for (int32_t s = 0; s < g.mNumDeformables; ++s)
            meshes.push_back(g.mDeformable[s].GetMeshes()[0].mesh);
        return meshes;
    };
    const auto meshOf = [](const VehPart& part) { return static_cast<const zelkMesh*>(part.ins->GetMesh(0)); };
    std::vector<const zelkMesh*> expected = {meshOf(G().mBody), meshOf(G().mRearWing)};
    for (int32_t i = 0; i < 5; ++i)
        expected.push_back(meshOf(G().mBodyPart[i]));
    EXPECT_EQ(sectionsOf(G()), expected);

    const auto add = [&](VehPart& part, const char* name) {
        auto instance = std::make_unique<zelkInstance>(name, 0x10);
        instance->AddMesh(PanelMesh());
        part.ins = instance.get();
        mBody->AttachChild(std::move(instance));
        part.Set(true, false, 0);
    };
    add(G().mFrontWing, "FWING");
    for (int32_t i = 5; i < 8; ++i)
        add(G().mBodyPart[i], ("DEBRIS" + std::to_string(i)).c_str());
    G().SetupDeformables(DamageRules{});
    expected = {meshOf(G().mBody), meshOf(G().mFrontWing), meshOf(G().mRearWing)};
    for (const VehPart& part : G().mBodyPart)
        expected.push_back(meshOf(part));
    EXPECT_EQ(sectionsOf(G()), expected);
    EXPECT_EQ(G().mNumDeformables, 11);
}

TEST_F(VehGraphicsDamageTest, CarsOfOneDefinitionShareItsDamageRulesUntilAFileChanges)
{
    test::TempDir dir;
    dir.Write("Car.HDC", "[GENERAL]\nDamageFile=\"Car\"\n");
    const std::string damage = dir.Write("Car.DMG", "ForceFieldSphere=(0,0,0,0.5)\n");
    for (const char* data : {"Car.HED", "Car.CAS", "Car.AUD"})
        dir.Write(data, "// data\n");
    dir.Write("Car.car",
              "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
    // The definition's files are found beside it, in the folder before its last '\\'.
    const std::string car = dir.Path() + "\\Car.car";
    const char* paths[] = {car.c_str()};
    ASSERT_EQ(gVehMan.LoadVehicles(paths, 1), 1);
    for (int32_t slot : {kDamageSlot, kFreshSlot})
        gSlots[slot].mVehicleIndex = 0;
    G().LoadDamageRules();
    Fresh().LoadDamageRules();
    for (VehGraphics* g : {&G(), &Fresh()})
    {
        ASSERT_GT(g->mNumDeformables, 0);
        EXPECT_EQ(g->mDeformable[0].GetZones().size(), 1u);
    }
    // A damage file written again, a size of its own, is read again.
    dir.Write("Car.DMG", "ForceFieldSphere=(0,0,0,0.5)\nForceFieldSphere=(0,0,1,0.25)\n");
    Fresh().LoadDamageRules();
    EXPECT_EQ(Fresh().mDeformable[0].GetZones().size(), 2u);
    std::filesystem::remove(damage);
    G().LoadDamageRules();
    EXPECT_EQ(G().mDeformable[0].GetZones().size(), 0u);
    for (int32_t slot : {kDamageSlot, kFreshSlot})
        gSlots[slot].mVehicleIndex = -1;
    gVehMan.LoadVehicles(nullptr, 0);
}

TEST_F(VehGraphicsDamageTest, AHitsContactIsHandedOnOnlyByACarWithSections)
{
    BodyHit hit;
    hit.mSecond = {0.0f, -0.1f, 0.0f};
    hit.mThird = {0.0f, 1.0f, 0.0f};
    const Vector3 point{0.0f, 0.5f, -0.8f};
    EXPECT_TRUE(G().ForwardCollision(point, hit));
    const int32_t sections = G().mNumDeformables;
    G().mNumDeformables = 0;
    EXPECT_FALSE(G().ForwardCollision(point, hit));
    G().mNumDeformables = sections;
}

TEST_F(VehGraphicsDamageTest, ADamageStateWrittenAndReadBackRestoresTheCar)
{
    G().AddImpact(2.0f, {-0.2f, 0.5f, -0.2f}, {0.0f, -0.05f, 0.0f});
    G().SetPartState(6 + 1, 1);
    G().SetPartState(W_RR, 1);
    G().mHeadlightsOn = 1;
    VehGraphics::DamageState saved;
    G().GetDamageState(saved);
    std::vector<uint8_t> bytes(VehGraphics::DamageState::kSize + 7, 0xEE);
    saved.Write(bytes.data());
    EXPECT_EQ(bytes[VehGraphics::DamageState::kSize], 0xEE);
    EXPECT_EQ(bytes[VehGraphics::DamageState::kSize - 1], 1);

    gSimClock.mTime = 30.0;
    VehGraphics::DamageState read;
    read.Read(bytes.data());
    Fresh().SetDamageState(read);
    EXPECT_EQ(Fresh().GetPartState(6 + 1), 1);
    EXPECT_EQ(Fresh().GetPartState(W_RR), 1);
    EXPECT_EQ(Fresh().GetPartState(6 + 2), 0);
    EXPECT_EQ(Fresh().mHeadlightsOn, 1);
    ASSERT_EQ(Fresh().mDeformable[0].GetNumActions(), 1);
    EXPECT_EQ(Fresh().mDeformable[0].GetAction(0).time, 30.0f);
    // The dent shows on the fresh car's body.
    EXPECT_FLOAT_EQ(Fresh().mBody.ins->GetMesh(0)->GetVertex(0).y, G().mBody.ins->GetMesh(0)->GetVertex(0).y);
    EXPECT_LT(Fresh().mBody.ins->GetMesh(0)->GetVertex(0).y, 0.5f);
}

// A section's tables are made at its first action: a car hit on its first tick, before anything
// asked for them, dents like one whose tables were made at set-up, the rules' limit and zone
// kept and each detachable part's offset its own.
TEST_F(VehGraphicsDamageTest, ACarHitBeforeItsTablesAreMadeDentsAsOneWhoseTablesWereMadeAtSetUp)
{
    DamageRules rules;
    // Body corner c (0.2, 0.5, 0.2) may move 2 cm; corner a (-0.2, 0.5, -0.2), hit straight
    // down by 0.15 m to y = 0.35, is pushed out of a zone of 5 cm round y = 0.36 to y = 0.41.
    rules.restrictions.push_back({{0.2f, 0.5f, 0.2f}, 0.01f, 0.0004f});
    rules.forceFields.push_back({{-0.2f, 0.36f, -0.2f}, 0.0025f, {}});
    G().SetupDeformables(rules);
    Fresh().SetupDeformables(rules);
    for (int32_t s = 0; s < G().mNumDeformables; ++s)
        G().mDeformable[s].GetMeshes();
    struct Hit
    {
        float time;
        Vector3 point;
        Vector3 velocity;
    };
    const Hit hits[] = {
        {0.0f, {-0.2f, 0.5f, -0.2f}, {0.0f, -0.15f, 0.0f}},
        {0.0f, {0.2f, 0.5f, 0.2f}, {0.0f, -0.1f, 0.0f}},
        // On the parts, which stand 1 m back.
        {0.5f, {0.2f, 0.5f, 0.8f}, {0.04f, -0.08f, 0.0f}},
    };
    const auto sections = [](VehGraphics& g) {
        std::vector<zelkMesh*> meshes;
        for (VehPart* part : {&g.mBody, &g.mRearWing, &g.mBodyPart[0], &g.mBodyPart[4]})
            meshes.push_back(part->ins->GetMesh(0));
        return meshes;
    };
    for (const Hit& hit : hits)
    {
        G().AddImpact(hit.time, hit.point, hit.velocity);
        Fresh().AddImpact(hit.time, hit.point, hit.velocity);
        const std::vector<zelkMesh*> made = sections(G());
        const std::vector<zelkMesh*> late = sections(Fresh());
        for (size_t m = 0; m < made.size(); ++m)
            for (int32_t v = 0; v < made[m]->GetVertexCount(); ++v)
            {
                // Position, normal and colour.
                EXPECT_EQ(0, std::memcmp(made[m]->GetVertexBytes(v), late[m]->GetVertexBytes(v), 24))
                    << hit.time << " mesh " << m << " vertex " << v;
                EXPECT_EQ(made[m]->GetVertexColor(v), late[m]->GetVertexColor(v)) << hit.time << " mesh " << m;
            }
    }
    const zelkMesh& body = *Fresh().mBody.ins->GetMesh(0);
    EXPECT_NEAR(body.GetVertex(0).y, 0.41f, 1e-5f);
    EXPECT_NEAR(body.GetVertex(2).y, 0.48f, 1e-5f);
    EXPECT_LT(Fresh().mBodyPart[0].ins->GetMesh(0)->GetVertex(1).y, 0.45f);
}

TEST_F(VehGraphicsDamageTest, TheHeadlightProjectorsFollowTheLamps)
{
    zelkProjector both;
    zelkProjector single;
    single.SetPosition(0.6f, 0.4f, 2.0f);
    G().mHeadlightBeam[0] = &both;
    G().mHeadlightBeam[1] = &single;
    struct Case
    {
        const char* what;
        bool lamp0, lamp1, lights;
        bool bothOn, singleOn;
        float singleX;
    };
    const Case cases[] = {
        {"both lamps", true, true, true, true, false, 0.6f},
        {"lamp 0 only", true, false, true, false, true, 0.6f},
        {"lamp 1 only", false, true, true, false, true, -0.6f},
        {"neither", false, false, true, false, false, -0.6f},
        {"lights off", true, true, false, false, false, -0.6f},
    };
    for (const Case& c : cases)
    {
        G().mBodyPart[0].attached = c.lamp0 ? 1 : 0;
        G().mBodyPart[1].attached = c.lamp1 ? 1 : 0;
        G().mHeadlightsOn = c.lights ? 1 : 0;
        G().UpdateHeadlights();
        EXPECT_EQ((both.GetFlags() & ZELK_PROJECTOR_ENABLED) != 0, c.bothOn) << c.what;
        EXPECT_EQ((single.GetFlags() & ZELK_PROJECTOR_ENABLED) != 0, c.singleOn) << c.what;
        EXPECT_FLOAT_EQ(single.GetPosition().x, c.singleX) << c.what;
    }
    G().mHeadlightBeam[0] = G().mHeadlightBeam[1] = nullptr;
}

TEST_F(VehGraphicsDamageTest, GlowBlurTreadAndDirtFrames)
{
    zelkMesh& disc = *G().mWheel[0].tire.ins->GetMesh(0);
    VehGraphics::SetDiscGlow(&disc, 1.0f);
    EXPECT_EQ(disc.GetVertexColor(0), 0xFEFFFFFFu);
    VehGraphics::SetDiscGlow(&disc, 0.5f);
    EXPECT_EQ(disc.GetVertexColor(0), 0x7FFFFFFFu);

    // Spin rates to blur levels; each level is written once until the tread type changes.
    zelkInstance& tyre = *G().mWheel[W_FR].tire.ins;
    struct Case
    {
        float rate;
        int32_t level;
    };
    for (const Case& c : {Case{15.9f, 0}, Case{16.0f, 1}, Case{63.9f, 1}, Case{-64.0f, 2}, Case{0.0f, 0}})
    {
        G().SetWheelSpinBlur(W_FR, c.rate);
        EXPECT_EQ(G().mWheel[W_FR].rimState, c.level) << c.rate;
    }
    G().mTreadMaterial[0] = mHead;
    tyre.SetTextureFrame(7);
    G().SetWheelSpinBlur(W_FR, 1.0f);
    EXPECT_EQ(tyre.GetTextureFrame(), 7); // the same level: untouched
    G().SetTreadType(6);
    EXPECT_EQ(G().mTreadFrame, 2);
    G().SetWheelSpinBlur(W_FR, 1.0f);
    EXPECT_EQ(tyre.GetTextureFrame(), 2); // the frames rewritten, the tread's frame last
    G().mTreadMaterial[0] = nullptr;

    // A dirt texture of one frame never animates; one of two does.
    zelkInstance& screen = *G().mBodyPart[4].ins;
    G().mDirtScreen = &screen;
    zelkMaterial* still = gMaterialLibrary.GetMaterial("DIRT");
    G().mScreenDirtMaterial = still;
    G().SetDirtScreenAnimMode(true);
    EXPECT_EQ(still->GetTextureStage(0)->mAnimType, 0);
    G().mScreenDirtMaterial = mRain;
    G().SetDirtScreenAnimMode(true);
    EXPECT_EQ(mRain->GetTextureStage(0)->mAnimType, 6);
    G().SetDirtScreenAnimMode(false);
    EXPECT_EQ(mRain->GetTextureStage(0)->mAnimType, 2);
    G().mDirtScreen = nullptr;
    G().mScreenDirtMaterial = nullptr;
}

} // namespace
} // namespace qorv
