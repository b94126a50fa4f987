#include "app/replay/ReplayFileNames.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/SceneList.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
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

// Whether a file of that name exists, as a smart file would open it.
bool FileExists(const std::string& name)
{
    char encoded[SmartFile::kEncodedNameSize];
    if (!EncodeFileSafeName(name.c_str(), encoded, sizeof encoded))
        return false;
    std::error_code error;
    return std::filesystem::exists(platform::ResolveDataPath(encoded), error);
}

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
        return base + kReplayExtension;
    char date[32];
    std::snprintf(date, sizeof date, "_%02d%02d%02d_%02d%02d", time.year % 100, time.month, time.day,
                  time.hour, time.minute);
    base += date;
    // A second session begun in the same minute keeps the first one's replay.
    std::string name = base + kReplayExtension;
    for (int32_t n = 2; FileExists(name) || FileExists(HotLapFileName(name)); ++n)
        name = base + "_" + std::to_string(n) + kReplayExtension;
    return name;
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
