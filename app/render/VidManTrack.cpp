// The video manager's share of a session: the engine's switches from the player's graphics
// options, the track's search folders and the track scene, loaded in Init and released in Post.
#include "app/render/VidMan.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

// The track scene's load flags: leave the archive search alone, and the scene bit 21.
constexpr uint32_t kTrackLoadFlags = 0x200200;

// The folder of a path: cut after its last separator, that separator removed.
std::string VidManFolderOf(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// A data folder as the file locator knows it: without a trailing separator, and relative to
// the current folder when it is a folder inside it given from the root.
std::string LocatorFolder(std::string folder)
{
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    const std::filesystem::path path(folder);
    std::error_code error;
    if (folder.empty() || !path.is_absolute())
        return folder;
    const std::filesystem::path inside = path.lexically_relative(std::filesystem::current_path(error));
    if (error || inside.empty() || *inside.begin() == "..")
        return folder;
    std::string relative = inside.generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return relative;
}

// The configured data folders a track's load searches besides the track's own folder.
std::vector<std::string> TrackDataFolders()
{
    std::vector<std::string> folders;
    for (ConfigFolder folder : {CONFIG_SEASONDIR, CONFIG_VEHICLESDIR})
    {
        std::string path = LocatorFolder(gConfig.GetFolder(folder));
        if (!path.empty())
            folders.push_back(std::move(path));
    }
    return folders;
}

void ApplyTextureDetail()
{
    const int32_t detail = gPlrFile.GRAPHIC_texture_detail.Get();
    DIALOG_ASSERT_TEXT(detail >= 0 && detail <= 2, "Texturedetail out of the range [0,2] " << detail);
    ZelkSetTextureDetailReduction(2 - detail);
}

} // namespace

std::string EngineErrorText()
{
    char text[ZELK_LAST_ERROR_SIZE];
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

uint32_t ShadowLoadFlags(int32_t shadows)
{
    if (shadows == 1 || shadows == 2)
        return 0x20000;
    if (shadows == 3)
        return 0x30000;
    if (shadows == 4)
        return 0xF0000;
    return 0;
}

int32_t VidMan::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Init()");
    if (mEngine == nullptr)
    {
        // Without the engine (Enter has not run) there is no scene to load into: the session
        // runs on the track's cached ground alone.
        TRACE_LINE(TRACE_ERROR, "No graphics engine: the track scene is not loaded");
        return 0;
    }
    mFrameRate.Release();
    ApplyGraphicsOptions();
    AddTrackFolders();
    const bool loaded = LoadTrackScene();
    // A load that succeeds empties search list 1; one that fails leaves it as it found it.
    if (!loaded)
        RemoveTrackFolders();
    // Race control finds the pit objects of the new scene in its own Init.
    if (mLowTextureArchive != nullptr)
    {
        ZelkCloseMASFile(this, mLowTextureArchive, 2);
        mLowTextureArchive = nullptr;
    }
    return loaded ? 0 : 1;
}

void VidMan::ApplyGraphicsOptions()
{
    ApplyTextureDetail();
    ZelkSetMipFiltering(gPlrFile.GRAPHIC_mip_mapping.Get() != 0 ? 1 : 0);
    ZelkSetTextureCompression(gPlrFile.GRAPHIC_compressed_textures.Get() != 0 ? 1 : 0);
    ZelkSetVideoTexturesEnabled(gPlrFile.GAMEOPT_play_movies.Get() != 0 ? 1 : 0);
    ApplyTrackDetail(gPlrFile.GRAPHIC_track_detail.Get());
}

void VidMan::ApplyTrackDetail(int32_t detail)
{
    // The track's detail groups drawn at each "Track Detail": 16 alone at the lowest, the
    // groups 8, 4, 2 and 1 added level by level above it.
    uint32_t shown = 0x10;
    if (detail == 1)
        shown = 0x4 | 0x8;
    else if (detail == 2)
        shown = 0x2 | 0x4 | 0x8;
    else if (detail == 3)
        shown = 0x1 | 0x2 | 0x4 | 0x8;
    for (uint32_t group : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u})
        ZelkSetRenderFlags(group, (shown & group) != 0 ? 1 : 0);
}

void VidMan::AddTrackFolders()
{
    mTrackFolder.clear();
    if (gSceneList.FindByDescription(gPlrFile.SCENE_desc.Get().c_str()) == 0 &&
        gSceneList.GetCurrentEntry() != nullptr)
    {
        mTrackFolder = LocatorFolder(VidManFolderOf(gSceneList.GetCurrentEntry()->mPath));
    }
    // A player whose track description names no listed track still has the track file: its
    // archive and textures sit beside it.
    if (mTrackFolder.empty())
        mTrackFolder = LocatorFolder(VidManFolderOf(gPlrFile.SCENE_file.Get().c_str()));
    if (!mTrackFolder.empty())
        zelkFileLocator::AddSearchPath(mTrackFolder.c_str(), 1);
    if (gPlrFile.GRAPHIC_reduced_track_textures.Get() != 0)
    {
        std::string lowTextures = gPlrFile.SCENE_file.Get().c_str();
        const size_t dot = lowTextures.find_last_of('.');
        if (dot != std::string::npos && lowTextures.find_first_of("\\/", dot) == std::string::npos)
            lowTextures.erase(dot);
        lowTextures += "_LowTex.QVF";
        if (ZelkOpenMASFile(this, &mLowTextureArchive, lowTextures.c_str(), 2) != 0)
            mLowTextureArchive = nullptr;
    }
    for (const std::string& folder : TrackDataFolders())
        zelkFileLocator::AddSearchPath(folder.c_str(), 1);
}

void VidMan::RemoveTrackFolders()
{
    if (!mTrackFolder.empty())
        zelkFileLocator::RemoveSearchPath(mTrackFolder.c_str(), 1);
    mTrackFolder.clear();
    for (const std::string& folder : TrackDataFolders())
        zelkFileLocator::RemoveSearchPath(folder.c_str(), 1);
}

bool VidMan::LoadTrackScene()
{
    const std::string trackFile = gPlrFile.SCENE_file.Get().c_str();
    // A data error, said in plain words: the session is not started.
    const auto fail = [&trackFile]()
    {
        ReportUnusableTrackScene(trackFile, "it could not be loaded (" + EngineErrorText() + ")");
        return false;
    };
    if (ZelkCreateScene(&mTrackScene) != 0)
    {
        mTrackScene = nullptr;
        return fail();
    }
    // Larger shadow maps for a larger "Shadow Map Size": each step below 2 doubles them.
    mTrackScene->SetShadowSizeShift(static_cast<int32_t>(std::trunc(2.0f - gPlrFile.GRAPHIC_shadow_map_size.Get())));
    // "Shadow Ambient Scale" takes effect with the drawing of shadows on the rendering device.
    const int32_t headlights = gPlrFile.GRAPHIC_headlight_effects.Get();
    mTrackScene->SetLightLimit(headlights == 2 ? 24 : (headlights == 1 ? 18 : 12));
    if (mTrackScene->LoadSceneFile(trackFile.c_str(),
                                   kTrackLoadFlags | ShadowLoadFlags(gPlrFile.GRAPHIC_shadows.Get())) != 0)
    {
        // What the failed load built goes with the scene: a failed session holds no scene.
        fail();
        ZelkDestroyScene(mTrackScene);
        mTrackScene = nullptr;
        return false;
    }
    // A cut, empty or foreign file loads as a scene the session cannot run on: no view to
    // show it, no line to time a lap.
    const std::string fault = TrackSceneFault(*mTrackScene);
    if (!fault.empty())
    {
        ReportUnusableTrackScene(trackFile, fault);
        ZelkDestroyScene(mTrackScene);
        mTrackScene = nullptr;
        return false;
    }
    TRACE_LINE(TRACE_PROGRESS, "Track scene %s loaded: %d instances", trackFile.c_str(),
               mTrackScene->GetInstanceCount());
    return true;
}

std::string VidMan::TrackSceneFault(const zelkScene& scene)
{
    if (scene.GetInstanceCount() == 0)
        return "it holds no objects";
    if (scene.FindView(kMainViewName, nullptr) == nullptr)
        return std::string("it has no main view (\"") + kMainViewName + "\")";
    for (int32_t line = 0; line < Steward::kNumTimingLines; ++line)
    {
        const Steward::TimingLine timing = Steward::GetTimingLine(line);
        if (scene.FindInstance(timing.name, nullptr) == nullptr)
            return std::string("it has no ") + timing.described + " (\"" + timing.name + "\")";
    }
    return std::string();
}

void VidMan::ReportUnusableTrackScene(const std::string& file, const std::string& why)
{
    std::fprintf(stderr, "The track scene \"%s\" cannot be raced on: %s. The session is not started.\n",
                 file.c_str(), why.c_str());
    TRACE_LINE(TRACE_ERROR, "Track scene %s unusable: %s", file.c_str(), why.c_str());
}

void VidMan::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered VidMan::Post()");
    mFrameRate.Release();
    if (mTrackScene != nullptr)
    {
        ZelkDestroyScene(mTrackScene);
        mTrackScene = nullptr;
    }
    if (mEngine == nullptr)
        return;
    ApplyTextureDetail();
    if (!mTrackFolder.empty())
        zelkFileLocator::RemoveSearchPath(mTrackFolder.c_str(), 1);
    mTrackFolder.clear();
}

} // namespace qorv
