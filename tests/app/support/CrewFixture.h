// A pit crew's world for tests: the graphics engine on the recording device in a temporary
// current folder, tiny HVX meshes written there, and skeletons and motions registered in code.
#pragma once

#include "engine/graphics/EngineWithImages.h"

#include "app/animation/AnimationLoader.h"
#include "app/race/PitCrew.h"
#include "app/race/PitCrewScript.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "support/HVXSamples.h"

#include <string>

namespace test
{

class CrewFixture : public EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
        AddFile("MAN.HVX", MakeHVXFile({"MAN", 1, true, false, 6}));
        AddFile("PROP.HVX", MakeHVXFile({"PROP", 1, true, false, 6}));
        AddFile("WHEEL.HVX", MakeHVXFile({"WHEEL", 1, true, false, 6}));
        qorv::AnimationLoader::RegisterSkeleton("MAN.SKL", &MakeMan);
        AddMotion("IDLE", 1.0f, 0.0f);
        AddMotion("WORK", 2.0f, 0.0f);
        AddMotion("WALK", 1.0f, 1.5f);
    }
    void TearDown() override
    {
        mCrew.Reset();
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }

    // A mechanic: a root with the wheel men's attach nodes and two arms.
    static std::unique_ptr<qorv::AnimationActor> MakeMan()
    {
        auto man = std::make_unique<qorv::AnimationActor>("MAN");
        qorv::ActorNode* root = man->AddNode("Bip01", nullptr, {});
        man->AddNode("WT_wheelAttachNode", root, {0.3f, 1.0f, 0.2f});
        man->AddNode("WT_wheelAttachNode02", root, {-0.3f, 1.0f, 0.2f});
        man->AddNode("TE_RIGHTAttachNode", root, {0.4f, 1.2f, 0.0f});
        man->AddNode("FU_Cap_LOCK", root, {0.0f, 1.0f, 0.5f});
        return man;
    }

    // A motion whose root walks z metres along z over its length.
    static void AddMotion(const char* name, float length, float z)
    {
        qorv::SkeletalMotion motion(name, length);
        qorv::MotionPart& root = motion.AddPart("Bip01");
        root.mPosition.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
        root.mPosition.AddKey(length, {0.0f, 0.0f, z});
        qorv::AnimationLoader::RegisterMotion((std::string(name) + ".FXM").c_str(), motion);
    }

    // Reads the script text into the crew (with an instance of its own).
    void Read(const std::string& script)
    {
        if (mCrew.mInstance == nullptr)
            mCrew.mInstance = new zelkInstance("PITCREWNORMAL00", 0x10000004);
        qorv::ReadCrewScript(mCrew, script.c_str(), mVehicle);
    }

    qorv::CrewScriptVehicle mVehicle;
    qorv::PitCrew mCrew;
};

} // namespace test
