#include "app/effects/SpecialFX.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/SceneList.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qorv
{

SpecialFX gSpecialFX;
GAME_GLOBAL(gSpecialFX);

void SpecialFX::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Enter()");
}

void SpecialFX::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Setup()");
}

int32_t SpecialFX::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Init()");
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    if (scene == nullptr)
        TRACE_LINE(TRACE_ERROR, "No scene file chosen: the terrains are read for no track");
    char path[512];
    GetFilePath(path, sizeof(path));
    if (!LoadFile(path, scene != nullptr ? scene->mDescription : nullptr))
    {
        TRACE_LINE(TRACE_ERROR, "Could not open terrain data file \"%s\"", path);
        DIALOG_ASSERT(!"Could not open terrain data file (see log)");
        // Without terrains there is no ground: a dedicated server cannot run the session.
        return gNetComm.IsDedicated() ? -1 : 0;
    }
    AddParticleFolder();
    CreateReactionSystems();
    BindEngineMaterials();
    const int32_t built = gHTree.Build(2);
    gAIDatabase.PaintRaceGroove();
    return built;
}

void SpecialFX::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Restart()");
    gAIDatabase.PaintRaceGroove();
}

void SpecialFX::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Post()");
    gHTree.Clear();
    mTerrain.clear();
    ReleaseReactions();
    RemoveParticleFolder();
}

void SpecialFX::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Exit()");
}

void SpecialFX::Update()
{
}

void SpecialFX::SetAnimationPaused(bool)
{
}

void SpecialFX::GetFilePath(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    std::snprintf(buffer, size, "%s%sspecialfx.tec", gConfig.GetFolder(CONFIG_SEASONDIR),
                  gConfig.GetFolder(CONFIG_TRACKSDIR));
}

int32_t SpecialFX::FindTerrain(const char* matName) const
{
    if (matName == nullptr)
        return -1;
    char uppercaseMat[64];
    const size_t length = std::strlen(matName);
    DIALOG_ASSERT(std::strlen(matName) < sizeof(uppercaseMat));
    if (length >= sizeof(uppercaseMat))
        return -1;
    for (size_t i = 0; i <= length; ++i)
        uppercaseMat[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(matName[i])));
    for (size_t i = 0; i < mTerrain.size(); ++i)
        if (mTerrain[i].Matches(uppercaseMat))
            return static_cast<int32_t>(i);
    return -1;
}

const TerrainMaterial* SpecialFX::GetTerrain(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mTerrain.size())
        return nullptr;
    return &mTerrain[static_cast<size_t>(index)];
}

void SpecialFX::AddParticleFolder()
{
    RemoveParticleFolder();
    std::string folder = mParticleSearchPath;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (folder.empty())
        return;
    zelkFileLocator::AddSearchPath(folder.c_str(), 1);
    mParticleFolder = folder;
}

void SpecialFX::RemoveParticleFolder()
{
    if (!mParticleFolder.empty())
        zelkFileLocator::RemoveSearchPath(mParticleFolder.c_str(), 1);
    mParticleFolder.clear();
}

void SpecialFX::BindEngineMaterials()
{
    const int32_t count = gMaterialLibrary.GetMaterialCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const zelkMaterial* mat = gMaterialLibrary.GetMaterialAt(i);
        DIALOG_ASSERT(mat != 0);
        if (mat == nullptr)
            continue;
        const int32_t terrain = FindTerrain(mat->GetName());
        mat->SetUserValue(0, terrain >= 0 ? &mTerrain[static_cast<size_t>(terrain)] : nullptr);
    }
}

} // namespace qorv
