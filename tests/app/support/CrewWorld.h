// What the pit crew's scripts name, without the test framework, for the crew's tests and its
// fuzz entry: a mechanic's skeleton and three motions registered in code, and tiny HVX meshes.
#pragma once

#include "app/animation/AnimationLoader.h"
#include "app/support/SkinnedActors.h"
#include "support/HVXSamples.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test
{

// The crew's meshes MAN.HVX, PROP.HVX and WHEEL.HVX.
inline HVXShape CrewMeshShape(const char* name)
{
    return {name, 1, true, false, 6};
}

// A mechanic: a root with the wheel men's attach nodes, the lead's hand node and the fuel cap,
// and the mesh of MAN.HVX on the root.
inline std::unique_ptr<qorv::AnimationActor> MakeCrewMan()
{
    auto man = std::make_unique<qorv::AnimationActor>("MAN");
    qorv::ActorNode* root = man->AddNode("Bip01", nullptr, {});
    GiveSkinnedMesh(*root, *MakeHVXMesh(CrewMeshShape("MAN")));
    man->AddNode("WT_wheelAttachNode", root, {0.3f, 1.0f, 0.2f});
    man->AddNode("WT_wheelAttachNode02", root, {-0.3f, 1.0f, 0.2f});
    man->AddNode("TE_RIGHTAttachNode", root, {0.4f, 1.2f, 0.0f});
    man->AddNode("FU_Cap_LOCK", root, {0.0f, 1.0f, 0.5f});
    return man;
}

// A motion "<name>.FXM" whose root walks z metres along z over its length.
inline void AddCrewMotion(const char* name, float length, float z)
{
    qorv::SkeletalMotion motion(name, length);
    qorv::MotionPart& root = motion.AddPart("Bip01");
    root.mPosition.AddKey(0.0f, {0.0f, 0.0f, 0.0f});
    root.mPosition.AddKey(length, {0.0f, 0.0f, z});
    qorv::AnimationLoader::RegisterMotion((std::string(name) + ".FXM").c_str(), motion);
}

// Registers the skeleton "MAN.SKL" and the motions IDLE, WORK and WALK.
inline void RegisterCrewAnimations()
{
    qorv::AnimationLoader::RegisterSkeleton("MAN.SKL", &MakeCrewMan);
    AddCrewMotion("IDLE", 1.0f, 0.0f);
    AddCrewMotion("WORK", 2.0f, 0.0f);
    AddCrewMotion("WALK", 1.0f, 1.5f);
}

// The files of the meshes MAN.HVX, PROP.HVX and WHEEL.HVX.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> CrewMeshFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const char* name : {"MAN", "PROP", "WHEEL"})
        files.emplace_back(std::string(name) + ".HVX", MakeHVXFile(CrewMeshShape(name)));
    return files;
}

} // namespace test
