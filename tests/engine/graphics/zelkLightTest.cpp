/*
 * Checks the scene's lights: creating and activating them, their stored values, which of them
 * reach a mesh, where an attached light ends up, and the colour terms computed from light, scene
 * and material. Lights made through Light go into a list per type kept by the scene; SelectLights
 * picks from one such list and leaves its choice on the instance. Object supplies that instance
 * together with mMesh, which is passed to SelectLights separately. The scene starts with a default
 * directional light, which some tests rely on.
 */
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkScene.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class zelkLightTest : public test::EngineOnDevice
{
protected:
    zelkLight* Light(const char* name, int32_t type, uint32_t flags = ZELK_LIGHT_ACTIVE)
    {
        zelkLight* light = nullptr;
        EXPECT_EQ(mScene->CreateLight(&light, name, type, flags), 0);
        return light;
    }
    // A moveable instance at the origin with one mesh of the radius about it.
    zelkInstance* Object(float radius)
    {
        zelkInstance* instance = Create("OBJECT");
        auto mesh = std::make_unique<zelkMesh>();
        mesh->AddVertex(-radius, 0, 0);
        mesh->AddVertex(radius, 0, 0);
        mMesh = instance->AddMesh(std::move(mesh));
        instance->UpdateWorldTransform();
        return instance;
    }
    zelkMesh* mMesh = nullptr;
};

TEST_F(zelkLightTest, OnlyTheDefaultLightGivesWayToADirectionalLight)
{
    zelkLight* sun = Light("SUN", ZELK_LIGHT_DIRECTIONAL);
    PtrList<zelkLight>& directional = *mScene->GetLights(ZELK_LIGHT_DIRECTIONAL);
    // The count is 1 and not 2: the first directional light has replaced the default one. The
    // second light below must not push out the first.
    ASSERT_EQ(directional.Count(), 1);
    EXPECT_EQ(directional.PeekAt(0), sun);
    Light("MOON", ZELK_LIGHT_DIRECTIONAL);
    EXPECT_EQ(directional.Count(), 2);
    EXPECT_EQ(directional.PeekAt(0), sun);
}

TEST_F(zelkLightTest, ALightOfAnUnknownTypeIsRefused)
{
    for (const int32_t type : {0, 1, 6, -1})
    {
        zelkLight* light = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->PeekAt(0); // anything not null
        EXPECT_NE(mScene->CreateLight(&light, "ODD", type, ZELK_LIGHT_ACTIVE), 0) << type;
        // The output is set to null on failure, so a caller cannot go on with the pointer it held
        // before.
        EXPECT_EQ(light, nullptr) << type;
        EXPECT_NE(mScene->CreateLight(nullptr, "ODD", type, 0), 0) << type;
    }
}

TEST_F(zelkLightTest, ActivationCountsOnlyChanges)
{
    zelkLight* lamp = Light("LAMP", ZELK_LIGHT_OMNI, 0);
    EXPECT_EQ(mScene->GetActiveLightCount(ZELK_LIGHT_OMNI), 0);
    lamp->SetActive(1);
    lamp->SetActive(1);
    EXPECT_EQ(mScene->GetActiveLightCount(ZELK_LIGHT_OMNI), 1);
    EXPECT_NE(mScene->GetFlags() & ZELK_SCENE_OMNI_CHANGED, 0u);
    lamp->SetActive(0);
    lamp->SetActive(0);
    EXPECT_EQ(mScene->GetActiveLightCount(ZELK_LIGHT_OMNI), 0);
    zelkLight* spot = Light("SPOT", ZELK_LIGHT_SPOT, ZELK_LIGHT_ACTIVE | ZELK_LIGHT_SHADOW);
    EXPECT_EQ(spot->GetFlags() & 0x3u, 0x3u);
    EXPECT_NE(mScene->GetFlags() & ZELK_SCENE_SPOT_CHANGED, 0u);
}

TEST_F(zelkLightTest, NamesColoursAndPlanes)
{
    zelkLight* lamp = Light("A_VERY_LONG_LIGHT_NAME", ZELK_LIGHT_VOLUME);
    EXPECT_STREQ(lamp->GetName(), "A_VERY_LONG_LIG");
    lamp->SetColorPacked(3, 0xFF8000);
    lamp->SetIntensity(3, 2.0f);
    float r = 0, g = 0, b = 1;
    // GetColor returns colour times intensity without capping it: 0xFF8000 is 255, 128, 0, so red
    // is 1 * 2 and green is 128 / 255 * 2, about 1.004.
    lamp->GetColor(3, &r, &g, &b);
    EXPECT_NEAR(r, 2.0f, 1e-5f);
    EXPECT_NEAR(g, 2.0f * 128.0f / 255.0f, 1e-5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(lamp->GetIntensity(4), 0.0f);
    // Cleared first, so that the flag found afterwards can only come from SetColor, which raises
    // it even for index 9.
    lamp->SetFlags(0);
    lamp->SetColor(9, 1, 2, 3);
    EXPECT_EQ(lamp->GetFlags(), uint32_t{ZELK_LIGHT_COLOUR_CHANGED});
    lamp->SetPlane(2, 1, 0, 0, 5);
    lamp->SetPlane(6, 1, 0, 0, 5);
    // The distance is stored negated, 5 as -5, and the call for plane 6 leaves plane 2 alone.
    EXPECT_EQ(lamp->GetPlane(2).d, -5.0f);
}

TEST_F(zelkLightTest, ZeroDirectionStaysZero)
{
    zelkLight* sun = Light("SUN", ZELK_LIGHT_DIRECTIONAL);
    // Scaling to length 1 would divide by zero here, so the zero vector has to be kept as it is.
    sun->SetDirection(0, 0, 0);
    float x = 1, y = 1, z = 1;
    sun->GetDirection(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    sun->SetDirection(0, 0, 4);
    // Null outputs are skipped, and (0, 0, 4) comes back at length 1.
    sun->GetDirection(nullptr, nullptr, &z);
    EXPECT_EQ(z, 1.0f);
}

TEST_F(zelkLightTest, RangeAndRadiusDecideALight)
{
    struct Case
    {
        float radius;
        int32_t lit;
    };
    for (const Case& c : {Case{6.0f, 1}, Case{4.0f, 0}})
    {
        zelkInstance* object = Object(c.radius);
        zelkLight* lamp = Light("LAMP", ZELK_LIGHT_OMNI);
        lamp->SetRange(5.0f);
        lamp->SetPosition(10, 0, 0);
        // The light's range and the mesh's radius are added and compared with the distance: 10 is
        // within 5 + 6, so the first case is lit, but not within 5 + 4.
        mScene->SelectLights(0, object, mMesh, *mScene->GetLights(ZELK_LIGHT_OMNI));
        EXPECT_EQ(object->GetLightCount(), c.lit) << c.radius;
        ZelkDestroyInstance(object);
        mScene->GetLights(ZELK_LIGHT_OMNI)->Remove(lamp, true);
    }
}

TEST_F(zelkLightTest, NearestFixedLightsBeforeMoveableOnes)
{
    zelkInstance* object = Object(1.0f);
    mScene->SetLightLimit(6);
    std::vector<zelkLight*> fixed;
    // Eight lights at distances 1 .. 8; the one at distance 1 is moveable.
    for (int32_t i = 0; i < 8; ++i)
    {
        zelkLight* lamp = Light("LAMP", ZELK_LIGHT_OMNI);
        lamp->SetRange(1000.0f);
        lamp->SetPosition(static_cast<float>(i + 1), 0, 0);
        if (i == 0)
            lamp->SetFlags(lamp->GetFlags() | ZELK_LIGHT_MOVEABLE);
        else
            fixed.push_back(lamp);
    }
    PtrList<zelkLight>& omni = *mScene->GetLights(ZELK_LIGHT_OMNI);
    // Eight candidates exceed the limit of 6, so they are ranked: the fixed lights at distances 2
    // to 7 fill the slots, and the moveable one is left out although it is nearest.
    mScene->SelectLights(0, object, mMesh, omni);
    ASSERT_EQ(object->GetLightCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(object->GetLight(i), fixed[static_cast<size_t>(i)]);

    // With only four fixed lights in reach, the moveable one joins them (in list order, as
    // five candidates need no sorting).
    for (size_t i = 4; i < fixed.size(); ++i)
        fixed[i]->SetActive(0);
    mScene->SelectLights(0, object, mMesh, omni);
    ASSERT_EQ(object->GetLightCount(), 5);
    EXPECT_EQ(object->GetLight(0), omni.PeekAt(0));
    EXPECT_EQ(object->GetLight(4), fixed[3]);

    // The detail raises the limit, but never past the twelve slots of an instance.
    for (size_t i = 4; i < fixed.size(); ++i)
        fixed[i]->SetActive(1);
    for (int32_t i = 0; i < 10; ++i)
        Light("MORE", ZELK_LIGHT_OMNI)->SetRange(1000.0f);
    // Eighteen lights are now in reach, more than the twelve slots, so the cap and not the supply
    // decides the count.
    mScene->SetShadowDetail(24);
    mScene->SelectLights(0, object, mMesh, omni);
    EXPECT_EQ(object->GetLightCount(), 12);
}

TEST_F(zelkLightTest, AnAttachedLightFollowsItsInstance)
{
    zelkInstance* car = Create("CAR");
    zelkLight* lamp = Light("LAMP", ZELK_LIGHT_SPOT);
    lamp->Attach(car);
    lamp->SetPosition(0, 0, 1);
    lamp->SetDirection(0, 0, 1);
    car->SetPositionAndOrientation(10, 0, 0, 0, 1.5707963f, 0);
    car->UpdateWorldTransform();
    // The car's world transform is updated before the light's. A quarter turn about y takes the
    // local (0, 0, 1) to (1, 0, 0); the position also gains the car's 10, while the direction is
    // only rotated.
    lamp->UpdateWorld(nullptr, 0);
    float x = 0, z = 0, dx = 0;
    lamp->GetWorldPosition(&x, nullptr, &z);
    lamp->GetDirection(&dx, nullptr, nullptr);
    EXPECT_NEAR(x, 11.0f, 1e-5f);
    EXPECT_NEAR(z, 0.0f, 1e-5f);
    EXPECT_NEAR(dx, 1.0f, 1e-5f);

    // A free light takes the record's matrix, or its local values.
    zelkLight* free = Light("FREE", ZELK_LIGHT_OMNI);
    free->SetPosition(1, 2, 3);
    zelkMatrixRecord shifted;
    shifted.matrix.m[3][0] = 5.0f;
    // The record shifts x from 1 to 6 for this update only; without a record the next call falls
    // back to the local 1.
    free->UpdateWorld(&shifted, 0);
    free->GetWorldPosition(&x, nullptr, nullptr);
    EXPECT_EQ(x, 6.0f);
    free->UpdateWorld(nullptr, 1);
    free->GetWorldPosition(&x, nullptr, nullptr);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(zelkLightTest, LightingTerms)
{
    float out[4] = {};
    zelkMath::ComputeShadowColor(nullptr, nullptr, out);
    for (float v : out)
        EXPECT_FLOAT_EQ(v, 0.5f);

    zelkLight* lamp = Light("LAMP", ZELK_LIGHT_OMNI);
    lamp->SetColor(2, 255, 0, 0);
    lamp->SetIntensity(2, 0.5f);
    zelkMaterial material("PAINT");
    material.mFlags = ZELK_MATERIAL_SCALE_DIFFUSE;
    material.mDiffuse.r = 0.8f;
    material.mDiffuse.a = 0.25f;
    material.mSpecular.r = 0.4f;
    material.mEmissive.b = 0.9f;
    mScene->SetAmbientColor(255, 255, 255);

    struct Case
    {
        const char* term;
        float expected[4];
    };
    float shadow[4], ambient[4], diffuse[4], specular[4] = {};
    // Red gives 1 - (0.5 - 1) = 1.5 and the others 1 - (0 - 1) = 2, so values above 1 are kept;
    // the fourth is the weighted sum of the three, 1.85.
    zelkMath::ComputeShadowColor(mScene, lamp, shadow);
    zelkMath::ComputeAmbientTerm(mScene, lamp, &material, ambient);
    zelkMath::ComputeDiffuseTerm(lamp, &material, diffuse);
    zelkMath::ComputeSpecularTerm(lamp, &material, specular);
    // shadow: 1 - (C - A) with C = (0.5, 0, 0), A = 1; ambient: min(1, M A + E), alpha 0.25;
    // diffuse: M k C k with k = 0.5; specular: C M.
    const Case cases[] = {
        {"shadow", {1.5f, 2.0f, 2.0f, 0.3f * 1.5f + 0.59f * 2.0f + 0.11f * 2.0f}},
        {"ambient", {1.0f, 1.0f, 1.0f, 0.25f}},
        {"diffuse", {0.8f * 0.25f * 0.5f, 0.0f, 0.0f, 0.0f}},
        {"specular", {0.5f * 0.4f, 0.0f, 0.0f, 0.0f}},
    };
    const float* results[] = {shadow, ambient, diffuse, specular};
    for (size_t t = 0; t < 4; ++t)
    {
        // The specular term is compared in its three colours only; its fourth value is not
        // checked.
        for (int32_t i = 0; i < (t == 3 ? 3 : 4); ++i)
            EXPECT_NEAR(results[t][i], cases[t].expected[i], 1e-5f) << cases[t].term << " " << i;
    }
    material.mAmbient.r = 0.2f;
    mScene->SetAmbientColor(128, 128, 128);
    zelkMath::ComputeAmbientTerm(mScene, lamp, &material, ambient);
    EXPECT_NEAR(ambient[0], 0.2f * 128.0f * 0.003921569f, 1e-5f);
    EXPECT_NEAR(ambient[2], 1.0f, 1e-5f);
    zelkMath::ComputeAmbientTerm(nullptr, nullptr, nullptr, ambient);
    EXPECT_EQ(ambient[0], 1.0f);
    EXPECT_EQ(ambient[3], 1.0f);
}

} // namespace
