/*
 * Creates reflection mappers through the fixture's scene and checks what each kind of mapper holds
 * afterwards: its views, its render target texture, its id and name, and its tracking flag.
 * MakeMapper is the common way in, and it lets a test leave out the target so that CreateTarget
 * can be called later by hand. The scene numbers the mappers it creates, and that number ends up
 * in the texture's name, so the order of creation matters to the tests.
 */
#include "engine/graphics/zelkReflectionMapper.h"

#include "engine/graphics/zelkTexture.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class zelkReflectionMapperTest : public test::EngineWithScene
{
protected:
    // Records a failed creation together with the engine's last error text but does not stop the
    // test. The pointer starts as null, so null comes back when creation stored nothing.
    zelkReflectionMapper* MakeMapper(const char* name, int32_t type, bool targetNow = true,
                                     zelkInstance* tracked = nullptr)
    {
        zelkReflectionMapper* mapper = nullptr;
        EXPECT_EQ(mScene->CreateReflectionMapper(name, type, targetNow, tracked, &mapper), 0) << LastError();
        return mapper;
    }
};

TEST_F(zelkReflectionMapperTest, CubeViewsAndTheirFaces)
{
    zelkReflectionMapper* mapper = MakeMapper("PAINT", ZELK_MAPPER_CUBIC);
    ASSERT_EQ(mapper->GetViewCount(), 6);
    // This is 90 * 0.01745433, slightly more than half of pi; the table's 3.1417794 is 180 times
    // the same factor. Recomputing either from an exact pi would move the expected angles.
    const float turn = 1.5708897f;
    const float faces[6][3] = {{0, -turn, 0}, {0, turn, 0}, {turn, 0, 0}, {-turn, 0, 0}, {0, 0, 0}, {0, 3.1417794f, 0}};
    for (int32_t i = 0; i < 6; ++i)
    {
        zelkView* view = mapper->GetView(i);
        EXPECT_EQ(std::string(view->GetName()), "REFVIEW0" + std::to_string(i));
        float a = 0, b = 0, c = 0;
        view->GetOrientation(&a, &b, &c);
        EXPECT_FLOAT_EQ(a, faces[i][0]) << i;
        EXPECT_FLOAT_EQ(b, faces[i][1]) << i;
        EXPECT_FLOAT_EQ(c, faces[i][2]) << i;
        // A later orientation keeps the face's angle added.
        view->SetOrientation(0.25f, 0, 0);
        // Only the first angle is asked for, and the others are passed as null. For face 2 the sum
        // is 0.25 + 1.5708897 = 1.8208897.
        view->GetOrientation(&a, nullptr, nullptr);
        EXPECT_FLOAT_EQ(a, 0.25f + faces[i][0]) << i;
        float nearClip = 0, farClip = 0, fovX = 0, fovY = 0;
        view->GetClipPlanes(&nearClip, &farClip);
        view->GetFieldOfView(&fovX, &fovY);
        EXPECT_FLOAT_EQ(nearClip, 0.3f);
        EXPECT_FLOAT_EQ(farClip, 2000.0f);
        EXPECT_FLOAT_EQ(fovY, turn);
        EXPECT_NE(view->GetFlags() & ZELK_VIEW_ACTIVE, 0u);
        EXPECT_EQ(view->GetFlags() & 0x60u, 0u);
        EXPECT_EQ(view->GetRenderTarget(), mapper->GetTexture());
    }
    // The mapper's views are its own, not the scene's.
    EXPECT_EQ(mScene->GetViewCount(0), 0);
    EXPECT_EQ(mScene->GetViewCount(1), 0);

    zelkReflectionMapper* sphere = MakeMapper("GLASS", ZELK_MAPPER_SPHERICAL, false);
    ASSERT_EQ(sphere->GetViewCount(), 1);
    EXPECT_STREQ(sphere->GetView(0)->GetName(), "REFVIEW");
    float fovY = 0;
    sphere->GetView(0)->GetFieldOfView(nullptr, &fovY);
    // 170 degrees times 0.01745433 gives 2.967236.
    EXPECT_FLOAT_EQ(fovY, 2.967236f);
    EXPECT_EQ(sphere->GetTexture(), nullptr);
}

TEST_F(zelkReflectionMapperTest, TargetsAreNumberedByMapper)
{
    zelkReflectionMapper* mappers[4] = {};
    // The fourth mapper is created without a target, so the test can set its texture size before
    // calling CreateTarget itself.
    for (int32_t i = 0; i < 4; ++i)
        mappers[i] = MakeMapper(("M" + std::to_string(i)).c_str(), ZELK_MAPPER_SPHERICAL, i != 3);
    EXPECT_EQ(mappers[3]->GetId(), 3);
    EXPECT_EQ(mappers[3]->GetTexture(), nullptr);
    // The size has to be set before CreateTarget, which makes the texture 64 wide from it; the
    // later call returns 0 and keeps the existing texture.
    mappers[3]->mTextureSize = 64;
    ASSERT_EQ(mappers[3]->CreateTarget(), 0);
    ASSERT_NE(mappers[3]->GetTexture(), nullptr);
    EXPECT_STREQ(mappers[3]->GetTexture()->GetName(), "RMAP003TEX");
    EXPECT_EQ(mappers[3]->GetTexture()->mWidth, 64);
    EXPECT_EQ(ZelkFindTexture("RMAP003TEX", 1), mappers[3]->GetTexture());
    // A second call keeps the target.
    zelkTexture* target = mappers[3]->GetTexture();
    EXPECT_EQ(mappers[3]->CreateTarget(), 0);
    EXPECT_EQ(mappers[3]->GetTexture(), target);
}

TEST_F(zelkReflectionMapperTest, FailuresAndNames)
{
    // Type 3 is accepted as long as no target is wanted, and yields a mapper without views; asking
    // for the target at once makes the creation itself fail. The name of 40 letters is cut to 31.
    zelkReflectionMapper* odd = MakeMapper(std::string(40, 'r').c_str(), 3, false);
    EXPECT_EQ(std::string(odd->GetName()), std::string(31, 'r'));
    EXPECT_EQ(odd->GetViewCount(), 0);
    EXPECT_EQ(odd->CreateTarget(), -1);
    EXPECT_EQ(LastError(), "No zelkView allocated - no use for a texture.");

    zelkReflectionMapper* refused = nullptr;
    EXPECT_EQ(mScene->CreateReflectionMapper("ODD", 3, true, nullptr, &refused), -1);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(LastError(), "Error creating reflection mapper ODD");

    EXPECT_EQ(odd->AddReflector("NOBODY", mScene), -1);
    EXPECT_EQ(LastError(), "Could not locate reflector instance NOBODY");
}

TEST_F(zelkReflectionMapperTest, TrackingAMoveableInstance)
{
    zelkInstance* car = nullptr;
    zelkInstance* stand = nullptr;
    mScene->CreateInstance(&car, "CAR", 0x10);
    mScene->CreateInstance(&stand, "STAND", 0);
    // The tracked instance is handed over at creation here, which must set the flag just as a
    // later call would; setting null must clear it again.
    zelkReflectionMapper* mapper = MakeMapper("PAINT", ZELK_MAPPER_CUBIC, false, car);
    EXPECT_NE(mapper->GetFlags() & ZELK_MAPPER_TRACKING, 0u);
    mapper->SetTrackedInstance(stand);
    EXPECT_EQ(mapper->GetTrackedInstance(), stand);
    mapper->SetTrackedInstance(nullptr);
    EXPECT_EQ(mapper->GetFlags() & ZELK_MAPPER_TRACKING, 0u);
}

} // namespace
