/*
 * Takes the track's effects from load to release and advances them frame by frame. Init reads the
 * terrain table and the reactions, and its later steps draw on them for particle systems, material
 * links and the AI grips. Restart paints the groove and starts the marbles anew. Update passes the
 * dust and spray levels of the reactions to the player's car sound, then runs stone chips and
 * trees, and Post gives the session's data back. Materials and the grid terrain hold pointers to
 * terrains, so the terrain table must stay in place while they are used.
 */
#include "app/effects/SpecialFX.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraDef.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/effects/EffectClock.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/Weather.h"
#include "app/render/VidMan.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "app/core/Trace.h"
#include "app/player/SceneList.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/util/FileChecksum.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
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

// The order matters: LoadFile supplies the terrains and reactions that the steps after it use, and
// the grid terrain can be looked up only once the height tree is built. A file that cannot be read
// ends the call before an archive is opened or a particle system made. Without a chosen scene,
// loading goes on with a null description.
int32_t SpecialFX::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Init()");
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    if (scene == nullptr)
        TRACE_LINE(TRACE_ERROR, "No scene file chosen: the terrains are read for no track");
    char path[512];
    GetFilePath(path, sizeof(path));
    int32_t checksum = 0;
    mFileChecksum = FileChecksum(path, kChecksumFirst, kChecksumSecond, checksum) ? checksum : -1;
    if (!LoadFile(path, scene != nullptr ? scene->mDescription : nullptr))
    {
        // Without terrains there is no ground to drive on: the session cannot run. A data
        // error, said in plain words.
        std::fprintf(stderr, "The terrain data file \"%s\" could not be read: the session is not started.\n", path);
        TRACE_LINE(TRACE_ERROR, "Could not open terrain data file \"%s\"", path);
        return -1;
    }
    // The time of day's particle textures are found in their archive while the systems are made.
    const float start =
        gStateMan.IsRestorePending() ? gStateMan.GetSessionTime() : gSteward.GetSessionStartTime(false);
    const std::string archiveName = TimeOfDayArchive(start);
    zelkMASFile* archive = nullptr;
    if (!archiveName.empty() && ZelkOpenMASFile(this, &archive, archiveName.c_str(), 1) != 0)
        archive = nullptr;
    // The folder is on the search list only while the systems are made, and this has to follow
    // LoadFile because the file may name another search path.
    AddParticleFolder();
    CreateReactionSystems();
    RemoveParticleFolder();
    BindEngineMaterials();
    FillReactionSlots();
    // The race groove is painted at the session's restart, after the AI database has laid
    // its line for the session: painting it here too would be undone there.
    const int32_t built = gHTree.Build(2);
    ReadGridTerrain();
    // Runs after ReadGridTerrain so that a season or race value for AIDryGrip or AIWetGrip
    // replaces the grip taken from the terrain.
    ReadTrackMultipliers(scene != nullptr ? scene->mDescription : nullptr);
    FindTreesAndMarbles();
    if (archive != nullptr)
        ZelkCloseMASFile(this, archive, 1);
    // The build's result is handed back only here, so a failed build still lets the remaining
    // steps run and the archive be closed.
    return built;
}

std::string SpecialFX::TimeOfDayArchive(float sessionStart)
{
    if (sessionStart == -1.0f)
        return {};
    char scene[64] = {};
    gSceneList.GetTimeOfDayScene(sessionStart, scene, sizeof scene);
    char archive[80];
    FormatOut(archive, sizeof archive, "STEX%s.QVF", scene);
    return archive;
}

void SpecialFX::FindTreesAndMarbles()
{
    // Trees and instances of an earlier track are dropped first, so the early return without a
    // scene leaves no stale pointers to them.
    mNumTrees = 0;
    mTrees.clear();
    for (zelkInstance*& instance : mMarbleInstances)
        instance = nullptr;
    mMarbles = gMaterialLibrary.FindMaterial("MARBLES", nullptr, false);
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
        return;
    for (int32_t i = 0; i < scene->GetInstanceCount(); ++i)
    {
        zelkInstance* instance = scene->GetInstance(i);
        // Comparing six characters accepts any ending, such as LPTREE01. The match is
        // case-sensitive, and instances without the moveable flag are passed over.
        if (instance != nullptr && (instance->GetFlags() & ZELK_INSTANCE_MOVEABLE) != 0 &&
            std::strncmp(instance->GetName(), "LPTREE", 6) == 0)
            mTrees.emplace_back().Setup(instance);
    }
    mNumTrees = static_cast<int32_t>(mTrees.size());
    scene->FindNumberedInstances("MARBLES", kMarbleInstances, mMarbleInstances);
}

void SpecialFX::ReadGridTerrain()
{
    Vector3 position;
    Vector3 direction;
    gAIDatabase.GetGridPosition(0, position, direction);
    HTreeQuery query;
    query.Set(position.x, position.y, position.z, 10.0, nullptr);
    const HTreePoly* poly = gHTree.FindPoly(query);
    if (poly == nullptr || poly->mTerrain == nullptr)
        return;
    mGridTerrain = poly->mTerrain;
    mDryGripFactor = mGridTerrain->mDryGrip;
    // The terrain stores its wet grip as a loss: a dry grip of 1.0 with a loss of 0.25 gives 0.75
    // in the wet. Without a polygon or terrain under the grid position, neither factor is touched.
    mWetGripFactor = mGridTerrain->mDryGrip - mGridTerrain->mWetGripLoss;
}

void SpecialFX::ReadTrackMultipliers(const char* description)
{
    // Only the wear and fuel multipliers are reset; the two grips keep what ReadGridTerrain set
    // unless a key below replaces them.
    mTireWearFactor = 1.0f;
    mAIFuelMult = 1.0f;
    mPlayerTireWear = 1.0f;
    mPlayerFuelMult = 1.0f;
    const struct
    {
        const char* key;
        float* value;
    } keys[] = {
        {"AIDryGrip", &mDryGripFactor},        {"AIWetGrip", &mWetGripFactor},
        {"AITireWear", &mTireWearFactor},      {"AIFuelMult", &mAIFuelMult},
        {"PlayerTireWear", &mPlayerTireWear}, {"PlayerFuelMult", &mPlayerFuelMult},
    };
    for (const auto& entry : keys)
    {
        char value[33] = "";
        // A nonzero result leaves the field as it is. Text that does not start with a number is
        // read as 0.
        if (gSceneList.GetSeasonRaceValue(value, sizeof value, entry.key, description) == 0)
            *entry.value = static_cast<float>(std::atof(value));
    }
}

void SpecialFX::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Restart()");
    gAIDatabase.PaintRaceGroove();
    RestartMarbles();
}

namespace
{

constexpr int32_t kMarblesRunning = 2;
constexpr int32_t kMarblesHeld = 6;
// Seconds the marbles' whole sequence runs: once over a session.
constexpr float kMarblesAnimationTime = 1800.0f;

// The marbles' animated first stage; null unless it has more than one frame.
zelkTextureStage* MarblesStage(const zelkMaterial* material)
{
    zelkTextureStage* stage = material != nullptr ? material->GetTextureStage(0) : nullptr;
    return stage != nullptr && stage->mFrameCount > 1 ? stage : nullptr;
}

void SetMarblesMode(zelkTextureStage& stage, bool held)
{
    // The frames share the sequence time equally, so 9 frames last 200 seconds each. Both callers
    // get the stage from MarblesStage, which rules out a count of 0.
    stage.mFramePeriod = kMarblesAnimationTime / static_cast<float>(stage.mFrameCount);
    stage.mAnimType = held ? kMarblesHeld : kMarblesRunning;
}

} // namespace

void SpecialFX::RestartMarbles()
{
    zelkTextureStage* stage = MarblesStage(mMarbles);
    if (stage == nullptr)
        return;
    SetMarblesMode(*stage, gGameState.mSession == GSESS_TESTDAY && gPlrFile.GAMEOPT_private_test_day.Get() != 0);
    for (zelkInstance* instance : mMarbleInstances)
    {
        if (instance == nullptr)
            continue;
        instance->FreezeTextureAnimation(mMarbles, 0);
        instance->ResumeTextureAnimation(mMarbles, 0);
    }
}

void SpecialFX::UpdateTrees(float dt, const Vector3& camera, float cameraSpeed)
{
    // The faster the camera moves, the nearer a tree must be to sway: at speed 50 the reach is
    // 230, and from 107.5 on it is 0.
    const float reach = std::max(0.0f, 430.0f - 4.0f * cameraSpeed);
    const float rain = gWeather.GetRain();
    for (SwayingTree& tree : mTrees)
        tree.Update(dt, camera, reach, rain);
}

void SpecialFX::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Post()");
    // The tree's polygons refer to terrains, so the tree is cleared before the terrain table.
    gHTree.Clear();
    mTrees.clear();
    mNumTrees = 0;
    mTerrain.clear();
    ReleaseReactions();
    mGridTerrain = nullptr;
}

void SpecialFX::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SpecialFX::Exit()");
}

// Rain is emitted before the reactions are updated, so new drops take part in the same frame's
// update. The dust amount of every car is cleared first and only the player's car receives the
// frame's total, so the other cars stay at 0.
void SpecialFX::Update()
{
    for (int32_t i = 0; i < gNumVehicles; ++i)
        if (Vehicle* vehicle = gDynMan.PVehicle(i))
            vehicle->mSound.mDustAmount = 0.0f;
    gSortedFlowKeys.Build();

    float dust = 0.0f;
    float spray = 0.0f;
    // An instant replay counts as running even while the game is paused.
    const bool running = gGameState.mPaused == 0 || gReplayMan.mFile.IsInstantReplay();
    if (running)
    {
        Reaction* rain = mReactionSlot[RS_RAIN];
        const float level = gWeather.GetRain();
        if (level > 0.0f && rain != nullptr)
        {
            const CameraDef* camera = gCamMan.GetActiveCamera();
            // Without a camera there is nowhere to rain: the frame's effects end here.
            if (camera == nullptr)
                return;
            // The eye's world position is the negated view position; the rain falls a
            // quarter second ahead of it.
            Vector3 centre = Vector3{} - camera->mPosition + camera->mVelocity * 0.25f;
            // With a view position of -100 and a camera velocity of 40 along one axis, the eye is
            // at 100 and the rain is centred on 110.
            rain->EmitRain(centre, level);
        }
    }
    for (int32_t i = 0; i < mNumReactions; ++i)
    {
        Reaction& reaction = mReactions[static_cast<size_t>(i)];
        const int32_t type = reaction.mType;
        const bool sprayType = type == RT_SPRAY || type == RT_SPRAY2;
        // While paused the smoke family and spray go on fading; marks, sparks, rain and the
        // plain particles stand still.
        if (!running && !(sprayType || IsSmokeFamily(type) || type == RT_SHARDSMOKE || type == RT_SHARDS1 ||
                          type == RT_SHARDS2))
            continue;
        // All dust reactions are handed the same variable, and both spray types share another, so
        // several reactions of a kind feed one level. The other types get null.
        reaction.Update(type == RT_DUST ? &dust : sprayType ? &spray : nullptr);
    }

    if (Slot* player = gDynMan.PPlayerOrNull())
    {
        player->RVehicle().mSound.mDustAmount = dust;
        player->RVehicle().mSound.mSprayAmount = spray;
        UpdateStoneChips(*player, static_cast<float>(gSimClock.mFrameStep));
    }
    // With a setting other than 1 the trees are not updated. The sway comes last, so the returns
    // from here on skip nothing else.
    if (gPlrFile.GRAPHIC_swaying_trees.Get() != 1)
        return;
    const CameraDef* camera = gCamMan.GetActiveCamera();
    if (camera == nullptr)
        return;
    // The eye's world position is the negated view position.
    const Vector3 eye = Vector3{} - camera->mPosition;
    UpdateTrees(EffectStep(), eye, std::sqrt(Vector3::Dot(camera->mVelocity, camera->mVelocity)));
}

void SpecialFX::SetAnimationPaused(bool paused)
{
    // Changes the stage's mode without freezing and resuming the instances, which RestartMarbles
    // does to begin again at the first frame.
    if (zelkTextureStage* stage = MarblesStage(mMarbles))
        SetMarblesMode(*stage, paused);
}

void SpecialFX::GetFilePath(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    // Nothing is put between the three parts, so both configured folders have to end in their own
    // separator.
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
    // At most 63 characters fit beside the terminator. This test keeps the copy below within the
    // buffer even if execution continues past the assertion.
    if (length >= sizeof(uppercaseMat))
        return -1;
    // The loop runs up to and including length so that the terminator is copied too. The cast to
    // unsigned char is needed because toupper is undefined for negative values other than EOF.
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
    // A folder still registered from an earlier call leaves the list first, since only one can be
    // remembered for removal.
    RemoveParticleFolder();
    std::string folder = mParticleSearchPath;
    // Trailing separators are stripped, so "FX//" is added as "FX". A path that is empty or made
    // only of separators adds nothing.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (folder.empty())
        return;
    zelkFileLocator::AddSearchPath(folder.c_str(), 1);
    // Kept exactly as it was added, so that RemoveParticleFolder passes the same string even if
    // the search path has changed since.
    mParticleFolder = folder;
}

void SpecialFX::RemoveParticleFolder()
{
    if (!mParticleFolder.empty())
        zelkFileLocator::RemoveSearchPath(mParticleFolder.c_str(), 1);
    // Clearing the name makes a second call do nothing, which AddParticleFolder relies on when no
    // folder is registered.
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
        // The stored pointer leads into the terrain vector, so replacing or resizing the table
        // calls for binding again. Writing null for an unmatched name also removes a link left by
        // an earlier binding.
        mat->SetUserValue(0, terrain >= 0 ? &mTerrain[static_cast<size_t>(terrain)] : nullptr);
    }
}

} // namespace qorv
