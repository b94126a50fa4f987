#include "app/replay/ReplayFileNames.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/SceneList.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/FolderLookBurst.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qorv
{
namespace
{

constexpr size_t kMaxTrackName = 127;
constexpr size_t kMaxDescription = 255;
constexpr const char* kReplayExtension = ".Vcr";

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The path a smart file would open the name at; "" when it cannot be encoded.
std::string PathOf(const std::string& name)
{
    char encoded[SmartFile::kEncodedNameSize];
    if (!EncodeFileSafeName(name.c_str(), encoded, sizeof encoded))
        return "";
    return platform::ResolveDataPath(encoded);
}

// Whether a file of that name exists, as a smart file would open it.
bool FileExists(const std::string& name)
{
    const std::string path = PathOf(name);
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// The name with "_n" before its extension (n from 2 on), or as it stands for n below 2.
std::string NumberedName(const std::string& name, int32_t n)
{
    if (n < 2)
        return name;
    const size_t dot = name.find_last_of('.');
    const size_t separator = name.find_last_of("\\/");
    const bool extension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string base = extension ? name.substr(0, dot) : name;
    return base + "_" + std::to_string(n) + (extension ? name.substr(dot) : std::string());
}

// Replays of one folder that take numbered names before one is free: far more than a folder
// holds of one track and minute.
constexpr int32_t kMostNumbers = 100000;
// Claims lost to other games on the same folder before one is given up.
constexpr int32_t kClaimAttempts = 16;
// A replay's permissions, less the process's mask, as every saved file's.
constexpr unsigned kReplayFileMode = 0644;

} // namespace

std::string FileNameComponent(std::string_view text)
{
    std::string component = WithoutControls(text);
    SanitizeFileName(component.data());
    std::replace(component.begin(), component.end(), ':', '_');
    return component;
}

std::string ReplayFileName(const std::string& folder, std::string_view trackName, bool dated,
                           const platform::LocalDateTime& time)
{
    std::string_view track = trackName.substr(0, std::min(trackName.size(), kMaxTrackName));
    const size_t comma = track.find(',');
    if (comma != std::string_view::npos && comma > 0)
        track = track.substr(0, comma);
    std::string base = FileNameComponent(track);
    if (base.empty())
        base = "VCR";
    base = folder + base;
    if (!dated)
        return UnusedReplayFileName(base + kReplayExtension);
    char date[32];
    std::snprintf(date, sizeof date, "_%02d%02d%02d_%02d%02d", time.year % 100, time.month, time.day,
                  time.hour, time.minute);
    base += date;
    return UnusedReplayFileName(base + kReplayExtension);
}

std::string UnusedReplayFileName(const std::string& name)
{
    // A second session begun in the same minute (or, undated, on the same track) keeps the
    // first one's replay.
    for (int32_t n = 1; n < kMostNumbers; ++n)
    {
        const std::string numbered = NumberedName(name, n);
        if (!FileExists(numbered) && !FileExists(HotLapFileName(numbered)))
            return numbered;
    }
    return name;
}

std::string ClaimReplayFileName(const std::string& name)
{
    for (int32_t attempt = 0; attempt < kClaimAttempts; ++attempt)
    {
        const std::string unused = UnusedReplayFileName(name);
        const std::string path = PathOf(unused);
        if (path.empty())
            return "";
        const platform::FileDescriptor file = platform::CreateNewFile(path, kReplayFileMode);
        if (file != platform::INVALID_FILE)
        {
            platform::CloseFile(file);
            return unused;
        }
        // Taken between the look and the claim, the next look passes it; anything else fails.
        if (errno != EEXIST)
            return "";
    }
    return "";
}

void ReleaseReplayFileName(const std::string& name)
{
    const std::string path = PathOf(name);
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 &&
        !error)
    {
        std::filesystem::remove(path, error);
        platform::NoteFolderChange();
    }
}

std::string HotLapFileName(const std::string& replayName)
{
    std::string base = replayName;
    const size_t dot = base.find_last_of('.');
    const size_t separator = base.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        base.resize(dot);
    return base + " " + FileNameComponent(gDictionary.Translate("HOT LAP")) + kReplayExtension;
}

void TitleCaseInPlace(char* text)
{
    DIALOG_ASSERT_TEXT(text != nullptr, "str != 0");
    if (text == nullptr || text[0] == '\0')
        return;
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    for (char* c = text + 1; *c != '\0'; ++c)
    {
        if (IsLetter(c[-1]))
        {
            if (*c >= 'A' && *c <= 'Z')
                *c = static_cast<char>(*c - 'A' + 'a');
        }
        else if (*c >= 'a' && *c <= 'z')
        {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
}

std::string TimeAttackFolder(const char* sceneDescription)
{
    char name[kMaxDescription + 1];
    CopyOut(name, sizeof name, sceneDescription != nullptr ? sceneDescription : "");
    TitleCaseInPlace(name);
    return std::string(gConfig.GetFolder(CONFIG_TIMEATTACKDIR)) +
           FileNameComponent(gDictionary.Translate(name)) + "\\";
}

void CreateTimeAttackFolders()
{
    MakeDirectoryPath(gConfig.GetFolder(CONFIG_TIMEATTACKDIR));
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        if (const SceneEntry* scene = gSceneList.GetEntry(i))
            MakeDirectoryPath(TimeAttackFolder(scene->mDescription).c_str());
    }
}

} // namespace qorv
