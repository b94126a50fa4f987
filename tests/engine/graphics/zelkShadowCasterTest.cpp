/*
 * Checks how shadow casters, shadow receivers and the projectors behind them are numbered, listed,
 * replaced, flagged and freed while a scene changes. The fixture builds one-mesh instances and
 * asks the scene for a caster on each mesh, then reads the caster back from the mesh. The tests
 * next change the instance tree, the scene's switches or the fake device, and look at the outcome
 * through ids, flag bits and list counts. Order matters: a caster made before its instance is
 * attached to a parent ends up different from one made afterwards, and pointers into an instance
 * are dead once it is destroyed.
 */
#include "engine/graphics/zelkShadowCaster.h"

#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkTexture.h"

#include "EngineWithImages.h"
#include "SceneMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using test::MeshOver;

class zelkShadowCasterTest : public test::EngineWithScene
{
protected:
    // An instance (moveable with flag 0x10) of one mesh about the origin, radius 1.
    zelkInstance* MakeInstance(const char* name, uint32_t flags)
    {
        zelkInstance* instance = nullptr;
        mScene->CreateInstance(&instance, name, flags);
        instance->AddMesh(MeshOver({{-1, 0, 0}, {1, 0, 0}}));
        return instance;
    }
    // The check is an EXPECT because gtest's ASSERT returns void and cannot stand in a function
    // with a result. On failure the test therefore runs on with whatever the mesh holds. The 64 by
    // 32 asked for here is the target size the numbering test reads back from the projector.
    zelkShadowCaster* MakeCaster(zelkInstance* instance, uint32_t options = 0)
    {
        EXPECT_EQ(mScene->CreateShadowCaster(instance->GetMesh(0), instance, 64, 32, options), 0) << LastError();
        return instance->GetMesh(0)->mShadowCaster;
    }
};

// Each list numbers its casters by itself in steps of 100, so the third static one (position 2)
// gets 200 while the first moveable one gets 0 again. The steps leave room for children, which
// take the parent's id plus their place, counted from 1.
TEST_F(zelkShadowCasterTest, CastersAreNumberedByListAndChildren)
{
    zelkShadowCaster* statics[3] = {};
    for (int i = 0; i < 3; ++i)
        statics[i] = MakeCaster(MakeInstance(("WALL" + std::to_string(i)).c_str(), 0));
    zelkShadowCaster* moving = MakeCaster(MakeInstance("CAR", 0x10));
    EXPECT_EQ(statics[0]->GetId(), 0);
    EXPECT_EQ(statics[2]->GetId(), 200);
    EXPECT_EQ(moving->GetId(), 0);
    // Only the instance flags differ between the walls and the car: 0 puts a caster in the static
    // list, 0x10 in the moveable one.
    EXPECT_NE(statics[2]->GetFlags() & ZELK_CASTER_STATIC, 0u);
    EXPECT_EQ(moving->GetFlags() & ZELK_CASTER_STATIC, 0u);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_STATIC), 3);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_MOVEABLE), 1);
    ASSERT_NE(statics[2]->GetProjector(), nullptr);
    // The offset and the cull radius are not passed in by the test, so these are the values caster
    // creation fills in by itself.
    EXPECT_FLOAT_EQ(statics[2]->GetProjector()->mOffset, 0.03f);
    EXPECT_FLOAT_EQ(statics[2]->GetProjector()->mCullRadius, 100.0f);
    EXPECT_EQ(statics[2]->GetProjector()->GetTargetWidth(), 64);
    EXPECT_EQ(statics[2]->GetProjector()->GetTargetHeight(), 32);

    // The wall's child takes its caster along: numbered after its parent, out of the lists.
    zelkInstance* wall = statics[2]->GetMesh()->GetInstance();
    zelkInstance* sign = MakeInstance("SIGN", 0);
    zelkShadowCaster* signCaster = MakeCaster(sign);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_STATIC), 4);
    // The sign already has a caster with its own entry, which makes four static ones. Attaching
    // must take that entry out again (back to three) and renumber the caster as the wall's first
    // child, 200 + 1.
    wall->AttachChild(sign);
    EXPECT_EQ(signCaster->GetParent(), statics[2]);
    EXPECT_EQ(signCaster->GetId(), 200 + statics[2]->GetChildCount());
    EXPECT_EQ(signCaster->GetId(), 201);
    EXPECT_NE(signCaster->GetFlags() & ZELK_CASTER_CHILD, 0u);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_STATIC), 3);

    // A caster made on an instance already attached joins its parent's caster at once.
    zelkInstance* light = MakeInstance("LAMP", 0);
    wall->AttachChild(light);
    zelkShadowCaster* lampCaster = MakeCaster(light);
    EXPECT_EQ(lampCaster->GetParent(), statics[2]);
    EXPECT_EQ(lampCaster->GetId(), 202);
    // A caster made under a parent has no projector of its own, so code that walks child casters
    // must allow for null.
    EXPECT_EQ(lampCaster->GetProjector(), nullptr);

    // Detaching puts the sign back in the static list: three walls and the sign make four. The
    // lamp's caster is still a child and is not counted.
    wall->DetachChild(sign);
    EXPECT_EQ(signCaster->GetParent(), nullptr);
    EXPECT_EQ(signCaster->GetFlags() & ZELK_CASTER_CHILD, 0u);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_STATIC), 4);
}

TEST_F(zelkShadowCasterTest, ANewCasterReplacesTheMeshsOld)
{
    zelkInstance* car = MakeInstance("CAR", 0x10);
    zelkShadowCaster* first = MakeCaster(car);
    ASSERT_NE(first, nullptr);
    // The second caster goes on the same mesh, so the list must still hold one entry and that
    // entry must be the new one. The pointer in first is not used after this call.
    zelkShadowCaster* second = MakeCaster(car, ZELK_CASTER_OPTION_TEXTURED | ZELK_CASTER_OPTION_DYNAMIC);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_MOVEABLE), 1);
    EXPECT_EQ(mScene->GetCaster(ZELK_CASTERS_MOVEABLE, 0), second);
    EXPECT_NE(second->GetFlags() & ZELK_CASTER_TEXTURED, 0u);
    EXPECT_NE(second->GetFlags() & ZELK_CASTER_DYNAMIC, 0u);
    EXPECT_NE(second->GetProjector()->GetFlags() & 0x80, 0u);
}

// The device's capability code picks between the L0 and L1 shaders, and the textured option adds
// TEX to the name. The code is not ranked as one number: 0x400 is greater than 0x202 and still
// gets L0. In these rows a low byte of 2, 4 or 8 leads to L1, and 0 or 1 (257 is 0x101) to L0.
TEST_F(zelkShadowCasterTest, ShadersFollowTheCapabilityCode)
{
    // The four sets are registered before a caster asks for one. Otherwise both sides of the
    // comparison below could be null and agree without proving anything.
    for (const char* name : {"L0SHADOWDRAW", "L0SHADOWDRAWTEX", "L1SHADOWDRAW", "L1SHADOWDRAWTEX"})
        ASSERT_NE(Device().CreateShaderSet(name, 1, "test", "default", "default", "", true), nullptr);
    struct Case
    {
        int32_t code;
        uint32_t options;
        const char* shader;
    };
    const Case cases[] = {
        {0x202, 0, "L1SHADOWDRAW"},
        {0x404, ZELK_CASTER_OPTION_TEXTURED, "L1SHADOWDRAWTEX"},
        {0x408, 0, "L1SHADOWDRAW"},
        {257, ZELK_CASTER_OPTION_TEXTURED, "L0SHADOWDRAWTEX"},
        {0x400, 0, "L0SHADOWDRAW"},
    };
    for (const Case& c : cases)
    {
        // The code has to be in place before the caster is made, as the shader is read straight
        // after creation. A failure prints it in decimal, so 0x202 shows as 514.
        Device().capabilityCode = c.code;
        zelkShadowCaster* caster = MakeCaster(MakeInstance("CAR", 0x10), c.options);
        EXPECT_EQ(caster->GetShader(), Device().FindShader(c.shader, 0)) << c.code;
    }
}

TEST_F(zelkShadowCasterTest, ShadowDirectionAndTheLightACasterFollows)
{
    zelkShadowCaster* caster = MakeCaster(MakeInstance("CAR", 0x10));
    // With no light created by the test, the first directional light is the default one. Its
    // pointer is good only until the next directional light is created.
    zelkLight* defaultLight = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0);
    EXPECT_EQ(caster->GetLight(), defaultLight);
    // The scene file's first directional light frees the default light: the caster takes the
    // new one rather than holding the freed one.
    zelkLight* sun = nullptr;
    ASSERT_EQ(mScene->CreateLight(&sun, "SUN", ZELK_LIGHT_DIRECTIONAL, ZELK_LIGHT_ACTIVE), 0);
    EXPECT_EQ(caster->GetLight(), sun);

    // The new direction reaches a caster that already exists and is kept as given: a normalised
    // (0,-1,1) would have a z of about 0.707, not 1.
    mScene->SetShadowDirection(Vector3{0, -1, 1});
    EXPECT_NE(caster->GetFlags() & ZELK_CASTER_FIXED_DIRECTION, 0u);
    EXPECT_FLOAT_EQ(caster->GetDirection().z, 1.0f);
    // A zero vector is no direction but the way to switch the fixed direction off again.
    mScene->SetShadowDirection(Vector3{0, 0, 0});
    EXPECT_EQ(caster->GetFlags() & ZELK_CASTER_FIXED_DIRECTION, 0u);
}

TEST_F(zelkShadowCasterTest, TextureCastersAndSuppression)
{
    AddDDS("BLOB.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    zelkShadowCaster* plain = MakeCaster(MakeInstance("POST", 0));
    zelkShadowCaster* blob = MakeCaster(MakeInstance("CAR", 0x10));
    // The failing name is tried first, while the flag is still clear, so that the next check shows
    // a failed load leaves it clear. The good name then differs in case from the file added, which
    // the lookup must accept.
    EXPECT_EQ(blob->SetTexture("missing.dds"), -1);
    EXPECT_EQ(blob->GetFlags() & ZELK_CASTER_TEXTURE, 0u);
    ASSERT_EQ(blob->SetTexture("blob.dds"), 0) << LastError();
    EXPECT_NE(blob->GetFlags() & ZELK_CASTER_TEXTURE, 0u);
    // Enabling scene shadows suppresses the caster that has a texture and leaves the plain one
    // alone. Disabling them lifts the suppression.
    mScene->SetShadowsEnabled(1);
    EXPECT_NE(blob->GetFlags() & ZELK_CASTER_SUPPRESSED, 0u);
    EXPECT_EQ(plain->GetFlags() & ZELK_CASTER_SUPPRESSED, 0u);
    mScene->SetShadowsEnabled(0);
    EXPECT_EQ(blob->GetFlags() & ZELK_CASTER_SUPPRESSED, 0u);
}

// Bit 0x40000 admits static receivers and 0x80000 moveable ones. The mesh flag and the instance
// list are checked apart because they can differ: a mesh marked as texture receiver gets its
// instance listed but is not flagged as a shadow receiver.
TEST_F(zelkShadowCasterTest, ReceiversJoinOnlyUnderTheirSwitch)
{
    struct Case
    {
        uint32_t sceneFlags;
        bool moveable;
        uint32_t meshFlags;
        bool receives;
        bool listed;
    };
    const Case cases[] = {
        {0x40000, false, 0, true, true},
        {0x80000, false, 0, false, false},
        {0x80000, true, 0, true, true},
        {0x40000, false, ZELK_MESH_TEXTURE_RECEIVER, false, true},
    };
    for (const Case& c : cases)
    {
        // The shadow bits are masked out first, so a switch set for the row before cannot admit
        // this row's receiver.
        mScene->SetFlags((mScene->GetFlags() & ~ZELK_SCENE_SHADOWS) | c.sceneFlags);
        zelkInstance* road = MakeInstance("ROAD", c.moveable ? 0x10 : 0);
        zelkMesh* mesh = road->GetMesh(0);
        mesh->SetFlags(mesh->GetFlags() | c.meshFlags);
        if (c.moveable)
            mScene->AddMoveableShadowReceiver(road, mesh);
        else
            mScene->AddStaticShadowReceiver(road, mesh);
        // For a static row this is a repeat, and the instance must still be listed once. For the
        // moveable row the static switch is off, and the moveable list must keep its single entry.
        mScene->AddStaticShadowReceiver(road, mesh);
        EXPECT_EQ(mesh->HasFlag(ZELK_MESH_SHADOW_RECEIVER), c.receives) << c.sceneFlags;
        const auto& list = mScene->GetShadowReceivers(c.moveable);
        EXPECT_EQ(std::count(list.begin(), list.end(), road), c.listed ? 1 : 0) << c.sceneFlags;
        ZelkDestroyInstance(road);
    }
}

TEST_F(zelkShadowCasterTest, ProjectorsOfAnInstanceSwitchOnAndOff)
{
    zelkInstance* car = MakeInstance("CAR", 0x10);
    zelkInstance* wing = MakeInstance("WING", 0x10);
    zelkShadowCaster* carCaster = MakeCaster(car);
    // Both casters are made before the attach. One made on an instance already attached has no
    // projector, and the checks below read the wing's.
    zelkShadowCaster* wingCaster = MakeCaster(wing);
    car->AttachChild(wing);
    // The second argument carries the switch to attached children. Both projectors go off first,
    // so when only the car's is turned on again, the wing's staying off shows that 0 stops at the
    // instance itself.
    car->EnableProjectors(0, 1);
    EXPECT_EQ(carCaster->GetProjector()->GetFlags() & ZELK_PROJECTOR_ENABLED, 0u);
    EXPECT_EQ(wingCaster->GetProjector()->GetFlags() & ZELK_PROJECTOR_ENABLED, 0u);
    car->EnableProjectors(1, 0);
    EXPECT_NE(carCaster->GetProjector()->GetFlags() & ZELK_PROJECTOR_ENABLED, 0u);
    EXPECT_EQ(wingCaster->GetProjector()->GetFlags() & ZELK_PROJECTOR_ENABLED, 0u);
}

// Run under the address sanitizer: every record goes exactly once.
TEST_F(zelkShadowCasterTest, DestroyingAnInstanceFreesItsRecordsOnce)
{
    AddDDS("LAMP.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    zelkInstance* car = MakeInstance("CAR", 0x10);
    zelkInstance* wing = MakeInstance("WING", 0x10);
    MakeCaster(car);
    MakeCaster(wing);
    car->AttachChild(wing);
    zelkProjector* lamp = nullptr;
    ASSERT_EQ(mScene->CreateProjector("LAMP", Vector3{}, Vector3{0, -1, 0}, 1.0f, 100.0f, "lamp.dds", 1, &lamp, 0),
              0);
    // The lamp hangs on the wing while the street projector has no parent. That difference decides
    // which of the two is left after the car is destroyed.
    lamp->SetParent(wing);
    zelkProjector* street = nullptr;
    ASSERT_EQ(mScene->CreateProjector("STREET", Vector3{}, Vector3{0, -1, 0}, 1.0f, 100.0f, "lamp.dds", 1, &street,
                                      0),
              0);
    zelkLight* headlight = nullptr;
    mScene->CreateLight(&headlight, "HEAD", ZELK_LIGHT_OMNI, ZELK_LIGHT_ACTIVE);
    headlight->Attach(wing);
    zelkReflectionMapper* mapper = nullptr;
    ASSERT_EQ(mScene->CreateReflectionMapper("PAINT", ZELK_MAPPER_CUBIC, true, car, &mapper), 0);
    ASSERT_EQ(mapper->AddReflector("WING", mScene), 0);
    ASSERT_EQ(mapper->AddReflector("CAR", mScene), 0);

    // Only the car is named here, but the wing goes with it, and so do both casters, the lamp and
    // the headlight. From here on, car, wing, lamp and headlight must not be dereferenced.
    ZelkDestroyInstance(car);
    EXPECT_EQ(mScene->GetCasterCount(ZELK_CASTERS_MOVEABLE), 0);
    EXPECT_EQ(mScene->GetProjectorCount(0), 1);
    // The street projector survives because it belongs to no instance, but it is marked stale.
    EXPECT_NE(street->GetFlags() & ZELK_PROJECTOR_STALE, 0u);
    EXPECT_EQ(mScene->GetLights(ZELK_LIGHT_OMNI)->Count(), 0);
    // The mapper outlives the instance it tracked. It has to drop that pointer and its reflector
    // entries for both instances, or it would hold freed ones.
    EXPECT_EQ(mapper->GetTrackedInstance(), nullptr);
    EXPECT_EQ(mapper->GetFlags() & ZELK_MAPPER_TRACKING, 0u);
    EXPECT_TRUE(mapper->GetReflectors().empty());
    EXPECT_EQ(ZelkDestroyScene(mScene), 0);
    // The scene is already destroyed, so the fixture must not be left holding its pointer.
    mScene = nullptr;
    EXPECT_EQ(ZelkFindTexture("RMAP000TEX", 1), nullptr);
}

} // namespace
