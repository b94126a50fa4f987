/*
 * Checks how animated material textures step from frame to frame. Time enters through the material
 * library, whose timers mark a stage's next frame as due; the mesh update then moves a section's
 * cursor, and the stage's sequence turns that cursor into a frame number. The tests drive this
 * path by rendering in steps, by setting the due flag by hand, or through the instance's freeze,
 * hold, resume and set calls. The material library is global, so the fixture empties it before and
 * after a test.
 */
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class zelkTextureAnimationTest : public test::EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        gMaterialLibrary.Clear(true);
    }
    // Undoes SetUp in reverse order, so the library drops its materials while the device is still
    // up.
    void TearDown() override
    {
        gMaterialLibrary.Clear(true);
        EngineOnDevice::TearDown();
    }

    // A material whose first stage plays a sequence of count entries 0 .. count - 1 at one
    // frame a second, on a mesh section of a fresh instance.
    zelkMeshSection* Animate(const char* name, int32_t animType, int32_t count)
    {
        zelkMaterial* material = gMaterialLibrary.GetMaterial(name);
        zelkTextureStage& stage = *material->GetTextureStage(0);
        stage.mFrameCount = count;
        // Entry and frame number are the same here: a count of 4 gives 0, 1, 2, 3.
        std::vector<int32_t> sequence;
        for (int32_t i = 0; i < count; ++i)
            sequence.push_back(i);
        stage.SetSequence(sequence.data(), count);
        stage.mAnimType = animType;
        stage.mFramePeriod = 1.0f;
        gMaterialLibrary.AddAnimatedStage(&stage);
        mInstance = Create(name);
        auto mesh = std::make_unique<zelkMesh>();
        mesh->SetFlags(ZELK_MESH_ANIMATED_TEXTURES);
        mSection = mesh->AddSection(material);
        // The instance takes ownership of the mesh, so only a raw pointer is kept. A second
        // Animate call overwrites mInstance, mMesh and mSection.
        mMesh = mInstance->AddMesh(std::move(mesh));
        return mSection;
    }
    // One scene render after a second.
    void Render()
    {
        gMaterialLibrary.AdvanceTextureTimers(1.0f);
        mMesh->UpdateTextureAnimation(mInstance);
    }

    zelkInstance* mInstance = nullptr;
    zelkMesh* mMesh = nullptr;
    zelkMeshSection* mSection = nullptr;
};

TEST_F(zelkTextureAnimationTest, SectionsRunTheirSequencesByType)
{
    struct SequenceCase
    {
        int32_t animType;
        uint32_t sectionFlags;
        std::vector<int32_t> entries; // the sequence entry shown after each frame
        bool hidden;
    };
    // With four entries a cycle goes from 3 back to 0, a one-shot stays on 3, and a pendulum turns
    // round at both ends without repeating them. The transient also hides its instance. Held and
    // frozen sections, and type 9, stay on entry 0.
    const SequenceCase cases[] = {
        {ZELK_ANIM_CYCLE, 0, {1, 2, 3, 0, 1}, false},
        {ZELK_ANIM_ONE_SHOT, 0, {1, 2, 3, 3, 3}, false},
        {ZELK_ANIM_PENDULUM, 0, {1, 2, 3, 2, 1, 0, 1}, false},
        // Bits 4-15 of the type are variants of it.
        {ZELK_ANIM_CYCLE | 0x30, 0, {1, 2, 3, 0}, false},
        {ZELK_ANIM_TRANSIENT, 0, {1, 2, 3, 1}, true},
        {ZELK_ANIM_CYCLE, ZELK_SECTION_HELD, {0, 0, 0}, false},
        {ZELK_ANIM_CYCLE, ZELK_SECTION_FROZEN, {0, 0, 0}, false},
        {9, 0, {0, 0}, false},
    };
    for (const SequenceCase& c : cases)
    {
        // The cases share the name SIGN, so the library is emptied to keep the previous case's
        // type and timer out of this one.
        gMaterialLibrary.Clear(true);
        zelkMeshSection* section = Animate("SIGN", c.animType, 4);
        section->flags = c.sectionFlags;
        const zelkTextureStage& stage = *section->material->GetTextureStage(0);
        std::vector<int32_t> shown;
        bool hiddenAtEnd = false;
        while (shown.size() < c.entries.size())
        {
            // The first render after the period only marks the frame due and wraps the timer.
            Render();
            Render();
            // The cursor is mapped to its entry before comparing, because a raw cursor may be
            // negative and then stands for the entry at its absolute value.
            const int32_t frame = ZelkSequenceFrame(stage.mSequence.data(), 4, section->frameCursor, 0);
            shown.push_back(frame);
            // Stays set once the instance was hidden after any step, not just the last one.
            hiddenAtEnd = hiddenAtEnd || !mInstance->IsVisible();
        }
        EXPECT_EQ(shown, c.entries) << c.animType << " " << c.sectionFlags;
        EXPECT_EQ(hiddenAtEnd, c.hidden) << c.animType;
    }
}

TEST_F(zelkTextureAnimationTest, TheSceneRenderMovesTheMeshesOfItsAnimatedList)
{
    zelkMeshSection* listed = Animate("SIGN", ZELK_ANIM_CYCLE, 4);
    // The mesh has to join before the next Animate call, which points mMesh at the BOARD mesh.
    mScene->JoinAnimatedMeshes(mMesh);
    zelkMeshSection* unlisted = Animate("BOARD", ZELK_ANIM_CYCLE, 4);
    // Marking both stages due by hand bypasses the clock, so the scene's list decides which mesh
    // moves.
    for (zelkTextureStage* stage : gMaterialLibrary.GetAnimatedStages())
        stage->mFlags |= ZELK_STAGE_FRAME_DUE;
    mScene->Render(0);
    EXPECT_EQ(listed->frameCursor, 1);
    EXPECT_EQ(unlisted->frameCursor, 0);
}

TEST_F(zelkTextureAnimationTest, TheClockWrapsWithTheRemainder)
{
    Animate("SIGN", ZELK_ANIM_CYCLE, 2);
    zelkTextureStage& stage = *mSection->material->GetTextureStage(0);
    stage.mFramePeriod = 0.25f;
    // The timer is compared with the period before the elapsed time is added, so this call only
    // stores 0.6 even though the period is 0.25.
    gMaterialLibrary.AdvanceTextureTimers(0.6f);
    EXPECT_EQ(stage.mFlags & ZELK_STAGE_FRAME_DUE, 0u);
    // This call finds 0.6 stored, marks the frame due and wraps to 0.6 - 2 * 0.25 = 0.1. Its own
    // 0.6 is not added; that would have given 1.2 and a remainder of 0.2.
    gMaterialLibrary.AdvanceTextureTimers(0.6f);
    EXPECT_NE(stage.mFlags & ZELK_STAGE_FRAME_DUE, 0u);
    EXPECT_FLOAT_EQ(stage.mAnimTimer, 0.1f);
    // A call that does not wrap clears the due mark again and adds its time: 0.1 + 0.05 = 0.15.
    gMaterialLibrary.AdvanceTextureTimers(0.05f);
    EXPECT_EQ(stage.mFlags & ZELK_STAGE_FRAME_DUE, 0u);
    EXPECT_FLOAT_EQ(stage.mAnimTimer, 0.15f);
}

TEST_F(zelkTextureAnimationTest, TheInstanceFreezesHoldsResumesAndSetsItsSections)
{
    zelkMeshSection* section = Animate("SIGN", ZELK_ANIM_CYCLE, 4);
    const zelkMaterial* sign = section->material;
    const zelkMaterial* other = gMaterialLibrary.GetMaterial("OTHER");
    EXPECT_EQ(mInstance->GetTextureFrameCount(nullptr, 0), 4);
    EXPECT_EQ(mInstance->GetTextureFrameCount(sign, 1), 0);
    EXPECT_EQ(mInstance->GetTextureFrameCount(other, 0), 0);

    mInstance->SetTextureFrame(2, nullptr, 0);
    EXPECT_EQ(section->frameCursor, 2);
    EXPECT_EQ(mInstance->GetTextureFrame(), 2);
    // Frames 0 to 3 exist, so 4 is ignored and the cursor stays at 2.
    mInstance->SetTextureFrame(4, sign, 0);
    EXPECT_EQ(section->frameCursor, 2);
    mInstance->SetTextureFrame(3, other, 0);
    EXPECT_EQ(section->frameCursor, 2);

    // With a material given, stage 5 still freezes the section although the material has no such
    // animated stage. Freezing also rewinds the cursor from 2 to 0.
    mInstance->FreezeTextureAnimation(sign, 5);
    EXPECT_EQ(section->frameCursor, 0);
    constexpr uint32_t kAnimationBits = ZELK_SECTION_FROZEN | ZELK_SECTION_HELD;
    EXPECT_EQ(section->flags & kAnimationBits, ZELK_SECTION_FROZEN);
    // Holding adds its bit and leaves the frozen bit set.
    mInstance->HoldTextureAnimation(nullptr, 0);
    EXPECT_EQ(section->flags & kAnimationBits, kAnimationBits);
    // The cursor ends at 0 after the resume, although frame 1 was asked for while the section was
    // frozen and held.
    mInstance->SetTextureFrame(1, nullptr, 0);
    mInstance->ResumeTextureAnimation(nullptr, 0);
    EXPECT_EQ(section->flags & kAnimationBits, 0u);
    EXPECT_EQ(section->frameCursor, 0);
    // Without a material, a scan from past the stages finds nothing animated.
    mInstance->FreezeTextureAnimation(nullptr, 1);
    EXPECT_EQ(section->flags & kAnimationBits, 0u);
}

} // namespace
