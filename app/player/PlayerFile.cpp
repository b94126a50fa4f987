#include "app/player/PlayerFile.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/DamagedFile.h"
#include "app/core/DataNumber.h"
#include "app/core/FailedSave.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/CareerText.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/FolderAccess.h"
#include "platform/FileSearch.h"
#include "platform/Settings.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace qorv
{

PlayerFile gPlrFile;
GAME_GLOBAL(gPlrFile);

const char* const PlayerFile::kHeader =
    "//*****************************************************************\n"
    "//*                                                               *\n"
    "//*  TAVRIK Player File                                           *\n"
    "//*                                                               *\n"
    "//*  Do not edit!                                                 *\n"
    "//*                                                               *\n"
    "//*****************************************************************\n";

namespace
{

// The installation's settings folder a new profile copies, below the demo's save folder.
constexpr const char* kSettingsFolder = "Settings";
constexpr const char* kQuickChatFile = "quickChatText.txt";
// Vehicles in one session without a scene limit.
constexpr int32_t kMaxSessionVehicles = 16;
// Quick-chat texts the table names; the row has two members more.
constexpr int32_t kQuickChats = 10;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Index just past the last separator of path; 0 without one.
size_t FileNameStart(const std::string& path)
{
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? 0 : last + 1;
}

bool TraceAllowed()
{
    return gGameState.GetState() != GSTATE_DYN;
}

// Whether any component of path (either separator) is "..".
bool HasParentComponent(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

std::string Encoded(const std::string& name)
{
    char out[SmartFile::kEncodedNameSize];
    return EncodeFileSafeName(name.c_str(), out, sizeof(out)) ? std::string(out) : std::string();
}

} // namespace

void PlayerFile::ParseCommandLine(const CommandLine& line)
{
    if (line.Find("noPlayer") >= 0)
        mNoPlayer = 1;
    if (line.Find("+gentelem") >= 0)
        gDynMan.mSptState = 1;
}

int32_t PlayerFile::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Enter()");
    return LoadFirstProfile();
}

int32_t PlayerFile::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Setup()");
    if (Save() != 0)
        return 1;
    return TakeWritten() != 0 ? 1 : 0;
}

int32_t PlayerFile::TakeWritten()
{
    // The options are taken again as the file just written gives them, field by field in
    // memory instead of from the disk; names that would not read back so read the file.
    if (!mMasterList.ReadBack())
        return LoadCurrent();
    TakeFileName(SafeFileName());
    ApplyLoadedOptions();
    return 0;
}

void PlayerFile::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Restart()");
}

void PlayerFile::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered PlayerFile::Post()");
    Save();
}

int32_t PlayerFile::GetInactiveSleepTime() const
{
    if (gNetComm.IsDedicated())
        return -1;
    if (gNetComm.IsServer())
        return 0;
    return GAMEOPT_inactive_sleep_time.Get();
}

bool PlayerFile::MakeProfileName(const char* text, std::string& name)
{
    name.clear();
    if (text == nullptr)
        return false;
    std::string work = WithoutControls(text);
    const size_t first = work.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    work = work.substr(first, work.find_last_not_of(' ') - first + 1);
    // Separators, dots (so never "." or ".."), the drive colon and escapes lose their meaning.
    SanitizeFileName(work.data());
    std::replace(work.begin(), work.end(), ':', '_');
    work.resize(std::min(work.size(), kMaxProfileName));
    name = work;
    return !name.empty();
}

std::string PlayerFile::MakeProfilePath(const std::string& name)
{
    return std::string(gConfig.GetFolder(CONFIG_SAVEDIR)) + name + '\\' + name + ".PLR";
}

int32_t PlayerFile::CountSessionVehicles(int32_t opponents, int32_t mode, bool detailedModel,
                                         int32_t maxVehicles)
{
    if (mode == SETTING_MULTIPLAYER)
        return 0;
    // A scene that allows no car at all would leave the player without his own.
    const int32_t limit = std::clamp(maxVehicles, 1, kMaxSessionVehicles);
    int32_t count = opponents + (detailedModel ? 1 : 0);
    if (count < 1)
        count = 1;
    if (count > limit)
        count = limit;
    return count;
}

int32_t PlayerFile::SceneVehicleLimit()
{
    char text[32];
    if (gSceneList.GetSeasonRaceValue(text, sizeof(text), "Max Vehicles", nullptr) != 0)
        return kNoSceneLimit;
    return ReadDataInteger("Max Vehicles", text).value;
}

std::string PlayerFile::SafeFileName() const
{
    return mFileName.empty() ? std::string() : Encoded(mFileName);
}

std::string PlayerFile::SafeFolderName() const
{
    const std::string safe = SafeFileName();
    return safe.substr(0, FileNameStart(safe));
}

int32_t PlayerFile::LoadFirstProfile()
{
    ReportProfileFolders();
    FileFinder finder;
    finder.Scan("*.PLR", true, gConfig.GetFolder(CONFIG_SAVEDIR));
    finder.Sort(FILEFINDER_SORT_NEWEST_FIRST);
    if (finder.First())
    {
        const std::string newest = finder.GetPath();
        if (Load(newest.c_str()) == 0)
            return 0;
        // The profile that cannot be read (LoadCurrent said why) is never saved over: the game
        // goes on with a new one of another name, and the menus ask for the player's profile.
        std::error_code ignored;
        if (std::filesystem::equivalent(platform::ResolveDataPath(newest),
                                        platform::ResolveDataPath(Encoded(MakeProfilePath(kPlaceholderProfile))),
                                        ignored))
        {
            std::fprintf(stderr,
                         "No other profile can take the place of \"%s\": the game ends. Make it readable or "
                         "move it away, and start the game again.\n",
                         newest.c_str());
            return -1;
        }
        std::fprintf(stderr, "The game goes on with a new profile, \"%s\"; \"%s\" is left as it is.\n",
                     kPlaceholderProfile, newest.c_str());
        if (TraceAllowed())
            TRACE_LINE(TRACE_ERROR, "Profile %s unreadable; new profile %s made", newest.c_str(), kPlaceholderProfile);
    }

    // A placeholder left from before is taken again rather than made anew.
    const std::string placeholder = MakeProfilePath(kPlaceholderProfile);
    std::error_code error;
    if (std::filesystem::is_regular_file(platform::ResolveDataPath(Encoded(placeholder)), error) &&
        Load(placeholder.c_str()) == 0)
    {
        mAskForProfile = true;
        mPlaceholderProfile = true;
        return 0;
    }
    const int32_t created = Create(kPlaceholderProfile);
    if (created != 0)
        return created;
    // The placeholder just written is taken as written.
    const int32_t result = TakeWritten();
    mAskForProfile = true;
    mPlaceholderProfile = true;
    return result;
}

int32_t PlayerFile::Load(const char* text, bool)
{
    if (text == nullptr)
        return -1;
    const std::string previous = mFileName;
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    const std::string given(text);
    if (!saveFolder.empty() && StrIStr(text, saveFolder.c_str()) != nullptr)
    {
        // A path must lie under the save folder, not merely mention it.
        if (given.size() > kMaxFileName ||
            !platform::EqualsNoCase(given.substr(0, saveFolder.size()), saveFolder) ||
            HasParentComponent(given.substr(saveFolder.size())))
            return -1;
        mFileName = given;
    }
    else
    {
        std::string name;
        if (!MakeProfileName(text, name))
            return -1;
        mFileName = MakeProfilePath(name);
    }
    // A profile that cannot be read leaves the one in use, and its name, as they were: the
    // next save must not write these options over the file that could not be read.
    const int32_t loaded = LoadCurrent();
    if (loaded != 0)
        mFileName = previous;
    return loaded;
}

int32_t PlayerFile::LoadCurrent()
{
    const std::string safe = SafeFileName();
    // The text read is remembered only where the file's stamp is the same before and after:
    // a file changed while it is read is written at the next save.
    platform::FileStamp before;
    const bool stamped = !safe.empty() && platform::StampOf(platform::ResolveDataPath(safe), before);
    BlowFishFile file;
    if (safe.empty())
        return -1;
    if (!file.ReadOpen(safe.c_str(), SFMODE_ASCII))
    {
        ReportUnreadableProfile(safe, platform::LastErrorCode());
        return -1;
    }
    TakeFileName(safe);

    // Bindings missing from the file keep the preset of the attached devices.
    ApplyControlPreset(gHWInput.IsJoystickAttached(0) ? 2 : 1, 0);
    PFDataMasterList::ReadReport report;
    const int32_t found = mMasterList.Read(file, &report);
    BlowFishImage image;
    if (stamped && file.GetWholeImage(image))
        RememberStored(safe, std::move(image));
    else
        mStored = {};
    if (mStored.stamp != before)
        mStored = {};
    file.Close();
    if (found == 0)
        KeepDamagedProfile(safe);
    else if (report.unread > 0)
        KeepPartlyDamagedProfile(safe, report.unread, found);
    if (found > 0)
        ReportOutOfRange(safe, report.outOfRange);
    ApplyLoadedOptions();
    return 0;
}

void PlayerFile::ReportUnreadableProfile(const std::string& path, int32_t error)
{
    std::error_code ignored;
    std::string why;
    if (std::filesystem::is_directory(platform::ResolveDataPath(path), ignored))
        why = "it is a folder, not a file";
    else if (!platform::ErrorText(error, why))
        why = "it cannot be opened";
    std::fprintf(stderr, "The profile \"%s\" cannot be read (%s); it is left as it is, and nothing is saved over it.\n",
                 path.c_str(), why.c_str());
    if (TraceAllowed())
        TRACE_LINE(TRACE_ERROR, "Profile %s cannot be read: %s", path.c_str(), why.c_str());
}

void PlayerFile::ReportProfileFolders()
{
    // The finder lists files only: a folder that bears a profile's name would go unsaid.
    namespace fs = std::filesystem;
    const std::string saveFolder = Encoded(gConfig.GetFolder(CONFIG_SAVEDIR));
    if (saveFolder.empty())
        return;
    std::error_code error;
    fs::recursive_directory_iterator walk(platform::ResolveDataPath(saveFolder),
                                          fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error))
    {
        const fs::directory_entry& entry = *walk;
        std::error_code ignored;
        if (entry.is_symlink(ignored) || !entry.is_directory(ignored) ||
            !platform::WildcardMatch("*.PLR", entry.path().filename().string()))
            continue;
        const std::string shown = saveFolder + fs::relative(entry.path(), platform::ResolveDataPath(saveFolder), ignored).string();
        std::fprintf(stderr, "\"%s\" is a folder, not a profile: it is left as it is, and no profile is loaded from it.\n",
                     shown.c_str());
        if (TraceAllowed())
            TRACE_LINE(TRACE_ERROR, "Profile %s is a folder; not loaded", shown.c_str());
        walk.disable_recursion_pending();
    }
}

void PlayerFile::TakeFileName(const std::string& safe)
{
    // Kept as the disk has it: a name whose folder holds an escape ("X+~2bY") decodes to a
    // text ("X+Y") that encodes to another folder, where a save would make a second profile.
    mFileName = safe;
}

void PlayerFile::ApplyLoadedOptions()
{
    if (gSceneList.FindIndexByFile(SCENE_file.Get().c_str()) < 0)
        TakeCurrentSceneForMissingTrack();
    gSceneList.SelectByFile(SCENE_file.Get().c_str());
    if (DRIVER_vehicle_file.Get().c_str()[0] != '\0' &&
        gVehMan.FindVehicle(DRIVER_vehicle_file.Get().c_str()) == nullptr)
        TakeCurrentVehicleForMissingCar();
    const int32_t mode = std::clamp(GAMEOPT_settings_type.Get(), 0, SETTING_MAXIMUM - 1);
    gDynMan.SetNumVehicles(CountSessionVehicles(GAMEOPT_opponents[mode].Get(), mode,
                                                gDynMan.mLocalPlayer, SceneVehicleLimit()));
    LoadDifficultyDatabase();
    LoadCareer();
    std::string results;
    if (GetResultsFileName(results))
        mCareerResults.Load(results.c_str());
    SelectSettingsMode(GAMEOPT_settings_type.Get());
    // The garage's automatic setups belong to the player's own profile.
    if (this == &gPlrFile)
        gGarageAutoLoadData.LoadAll(*this);
}

void PlayerFile::KeepDamagedProfile(const std::string& path)
{
    // An enciphered profile cut short reads as plain text, in which nothing is an option.
    int32_t promised = 0;
    int32_t held = 0;
    const std::string why = BlowFishFile::IsCutShort(path.c_str(), promised, held)
                                ? "it is cut short (written enciphered with " + std::to_string(promised) +
                                      " bytes of text, it holds " + std::to_string(held) +
                                      " bytes of them), so not one option could be read from it"
                                : std::string("not one option could be read from it");
    SetDamagedFileAside("The profile", path, why.c_str(), "the profile goes on with the default options");
    mMasterList.ResetAll();
    // The default track and car need not be installed: a load of them would fail every time.
    TakeCurrentSceneAndVehicle();
}

void PlayerFile::TakeCurrentSceneAndVehicle()
{
    gSceneList.StoreCurrentInPlayerFile(this);
    if (const VehData* vehicle = gVehMan.GetCurrentVehicle())
    {
        DRIVER_vehicle_file.Set(vehicle->mFilePath.c_str());
        DRIVER_name.Set(vehicle->mDrivers[0]);
    }
}

void PlayerFile::TakeCurrentSceneForMissingTrack()
{
    if (gSceneList.GetCurrentEntry() == nullptr)
        return;
    const std::string missing = SCENE_file.Get().c_str();
    gSceneList.StoreCurrentInPlayerFile(this);
    std::fprintf(stderr,
                 "The profile's track \"%s\" is not installed: the profile goes on with the track \"%s\".\n",
                 missing.c_str(), SCENE_file.Get().c_str());
    if (TraceAllowed())
        TRACE_LINE(TRACE_ERROR, "Track %s not installed; %s taken", missing.c_str(),
                   SCENE_file.Get().c_str());
}

void PlayerFile::TakeCurrentVehicleForMissingCar()
{
    const VehData* vehicle = gVehMan.GetCurrentVehicle();
    if (vehicle == nullptr)
        return;
    const std::string missing = DRIVER_vehicle_file.Get().c_str();
    DRIVER_vehicle_file.Set(vehicle->mFilePath.c_str());
    DRIVER_name.Set(vehicle->mDrivers[0]);
    std::fprintf(stderr,
                 "The profile's car \"%s\" is not installed: the profile goes on with the car \"%s\".\n",
                 missing.c_str(), DRIVER_vehicle_file.Get().c_str());
    if (TraceAllowed())
        TRACE_LINE(TRACE_ERROR, "Car %s not installed; %s taken", missing.c_str(),
                   DRIVER_vehicle_file.Get().c_str());
}

void PlayerFile::KeepPartlyDamagedProfile(const std::string& path, int32_t unread, int32_t found)
{
    bool copied = false;
    const std::string kept = KeepDamagedCopy(path, copied);
    const std::string where =
        copied ? "It is kept as \"" + kept + "\"" : "It could not be kept as \"" + kept + "\"";
    std::fprintf(stderr,
                 "The profile \"%s\" is partly damaged: %d of its lines could not be read (%d options were), "
                 "so the options they held are at their defaults. %s before the profile is written again.\n",
                 path.c_str(), unread, found, where.c_str());
    if (TraceAllowed())
        TRACE_LINE(TRACE_ERROR, "Partly damaged profile %s: %d lines unread; %s %s", path.c_str(), unread,
                   copied ? "kept as" : "could not be kept as", kept.c_str());
}

void PlayerFile::ReportOutOfRange(const std::string& path,
                                  const std::vector<std::pair<std::string, std::string>>& outOfRange)
{
    if (outOfRange.empty())
        return;
    // A few are named; a file with many more is said by their number.
    constexpr size_t kNamed = 4;
    std::string named;
    for (size_t i = 0; i < outOfRange.size() && i < kNamed; ++i)
        named += (i > 0 ? ", " : "") + outOfRange[i].first + "=\"" + outOfRange[i].second + "\"";
    if (outOfRange.size() > kNamed)
        named += " and " + std::to_string(outOfRange.size() - kNamed) + " more";
    std::fprintf(stderr,
                 "The profile \"%s\" holds %zu option values outside their limits, each taken as its nearest "
                 "limit: %s.\n",
                 path.c_str(), outOfRange.size(), named.c_str());
    if (TraceAllowed())
        TRACE_LINE(TRACE_ERROR, "Profile %s: %zu values outside their limits taken as the nearest limit: %s",
                   path.c_str(), outOfRange.size(), named.c_str());
}

int32_t PlayerFile::Save()
{
    const std::string target = SafeFileName();
    if (target.empty())
        return -1;
    SmartFile::CheckWritable(target.c_str());
    // A profile folder that is missing or closed is said plainly, not as a failed open.
    mUnsavedProfile.clear();
    if (!platform::IsFolderWritable(SafeFolderName()))
    {
        ReportFailedSave(target.c_str());
        mUnsavedProfile = target;
        return -1;
    }
    if (TraceAllowed())
        TRACE_LINE(TRACE_PROGRESS, "Attempting to save to %s", target.c_str());

    // The enciphered text replaces the profile in one rename at the close, and only when it
    // was written whole: at every moment the old or the new profile is there. A file not
    // closed is dropped.
    std::string text = mMasterList.Text(kHeader);
    if (HoldsStored(target, text))
    {
        if (TraceAllowed())
            TRACE_LINE(TRACE_PROGRESS, "%s holds these options already: not written", target.c_str());
    }
    else
    {
        // The blocks of the text as last read or written that are unchanged are taken as they are.
        BlowFishFile file;
        BlowFishImage image;
        bool written = file.WriteOpen(target.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false);
        written = written && file.PutString(text.c_str());
        written = written && file.CloseReusing(mStored.image, image);
        if (TraceAllowed())
            TRACE_LINE(TRACE_PROGRESS, "Retcode: %d for renaming to %s", written ? 0 : -1, target.c_str());
        if (!written)
        {
            mStored = {};
            ReportFailedSave(target.c_str());
            mUnsavedProfile = target;
            return -1;
        }
        RememberStored(target, std::move(image));
    }

    SaveCareer();
    if (this == &gPlrFile)
        gGarageAutoLoadData.SaveAll(*this);

    std::string results;
    if (GetResultsFileName(results))
        mCareerResults.Save(results.c_str());
    return 0;
}

void PlayerFile::RememberStored(const std::string& path, BlowFishImage image)
{
    // Taken after the write's rename or the read: a writer in between, or one within the
    // file system's clock resolution after it, may leave this stamp on other text, so a stamp
    // of a change that recent is not proof alone.
    if (!platform::SettledStampOf(platform::ResolveDataPath(path), mStored.stamp, mStored.settled))
    {
        mStored = {};
        return;
    }
    mStored.path = path;
    mStored.image = std::move(image);
}

bool PlayerFile::HoldsStored(const std::string& path, const std::string& text) const
{
    if (mStored.path.empty() || mStored.path != path || mStored.image.text != text)
        return false;
    platform::FileStamp stamp;
    if (!platform::StampOf(platform::ResolveDataPath(path), stamp) || stamp != mStored.stamp)
        return false;
    if (mStored.settled)
        return true;
    BlowFishFile file;
    BlowFishImage held;
    return file.ReadOpen(path.c_str(), SFMODE_ASCII) && file.GetWholeImage(held) && held.text == text;
}

int32_t PlayerFile::Create(const char* text)
{
    std::string name;
    if (!MakeProfileName(text, name))
        return -1;
    const std::string path = MakeProfilePath(name);
    const std::string safe = Encoded(path);
    if (safe.empty() || safe.size() > kMaxFileName)
        return -1;
    // A profile of that name (its folder, or a link in its place, in any letter case) is never
    // written over: its player would lose it. Anything else there fails as the save does.
    std::error_code error;
    const std::string folder = safe.substr(0, FileNameStart(safe) - 1);
    const std::filesystem::file_status there = std::filesystem::symlink_status(platform::ResolveDataPath(folder), error);
    if (std::filesystem::is_directory(there) || std::filesystem::is_symlink(there))
    {
        std::fprintf(stderr, "The profile \"%s\" is not made: \"%s\" exists already.\n", name.c_str(),
                     folder.c_str());
        TRACE_LINE(TRACE_ERROR, "Profile %s not made: %s exists", name.c_str(), folder.c_str());
        return -1;
    }

    mFileName = path;
    if (!MakeDirectoryPath(SafeFolderName().c_str()))
    {
        ReportFailedSave(SafeFileName().c_str());
        mUnsavedProfile = SafeFileName();
        return -1;
    }

    TakeCurrentSceneAndVehicle();
    CopyDefaultSettings();
    if (this == &gPlrFile)
        SetNewProfileDefaults(true);
    if (this == &gPlrFile)
        gGarageAutoLoadData.Clear();
    TranslateQuickChats();
    // A new player starts without a career or results, whichever profile this object held.
    mCareer.Reset();
    mCareerResults.ResetEntries();
    return Save();
}

void PlayerFile::CopyDefaultSettings()
{
    const std::string folder = SafeFolderName();
    const std::string saveFolder = Encoded(gConfig.GetFolder(CONFIG_SAVEDIR));
    const std::string quickChats = saveFolder + kQuickChatFile;
    if (std::filesystem::is_regular_file(platform::ResolveDataPath(quickChats)))
        CopyFile(quickChats.c_str(), (folder + kQuickChatFile).c_str());

    // A demo installation's profile settings, when the program's settings name its folder.
    const std::string installDir = platform::ReadSetting("InstallDir");
    if (installDir.empty())
        return;
    const std::string from = installDir + '\\' + saveFolder + kSettingsFolder;
    const std::string to = folder + kSettingsFolder;
    if (MakeDirectoryPath(to.c_str()))
        CopyFolderFiles(from.c_str(), to.c_str());
}

bool PlayerFile::GetResultsFileName(std::string& name) const
{
    const std::string folder = SafeFolderName();
    if (folder.size() + std::strlen(CareerResults::kFileName) > kMaxResultsFileName)
    {
        DIALOG_ASSERT(!"Overflow constructing cup stats filename!!!!");
        return false;
    }
    name = folder + CareerResults::kFileName;
    return true;
}

int32_t PlayerFile::GetProfileFolderName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return -1;
    CopyOut(buffer, size, SafeFolderName().c_str());
    return 0;
}

int32_t PlayerFile::GetProfileName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return -1;
    const std::string& networkName = gNetComm.GetCommandLineName();
    if (!networkName.empty())
    {
        CopyOut(buffer, size, networkName.c_str());
        return 0;
    }
    std::string name = mFileName.substr(FileNameStart(mFileName));
    if (const char* extension = StrIStr(name.c_str(), ".PLR"))
        name.resize(static_cast<size_t>(extension - name.c_str()));
    char decoded[SmartFile::kEncodedNameSize];
    if (DecodeFileSafeName(name.c_str(), decoded, sizeof(decoded)))
        name = decoded;
    name = WithoutControls(name);
    CopyOut(buffer, size, name.c_str());
    return 0;
}

void PlayerFile::GetVehicleFileName(char* wBuffer, size_t size) const
{
    DIALOG_ASSERT((wBuffer != 0) && "Cannot get vehicle filename to NULL buffer");
    if (wBuffer == nullptr || size == 0)
        return;
    const std::string value = DRIVER_vehicle_file.Get().c_str();
    const size_t last = value.find_last_of('\\');
    CopyOut(wBuffer, size, (last == std::string::npos ? value : value.substr(last + 1)).c_str());
}

void PlayerFile::GetVehicleFilePath(char* wBuffer, size_t size) const
{
    GetVehicleFileName(wBuffer, size);
}

void PlayerFile::TranslateQuickChats()
{
    for (int32_t i = 0; i < kQuickChats; ++i)
    {
        // The translation comes back in a buffer that the next call overwrites.
        const std::string text = CHAT_quick_chat[i].Get().c_str();
        CHAT_quick_chat[i].Set(gDictionary.Translate(text.c_str()));
    }
}

} // namespace qorv
