/*
 * Chooses, loads and saves the setup files the cars drive with. At a session's start
 * PrepareSlotSetups takes the player's setup from the table, copies it to the temporary setup and
 * gives the car that path, while the garage's own copy waits in mPendingSetup until it is asked
 * for. Methods that show, save or reset gSetupModel therefore call LoadPendingSetup first, or they
 * would act on the setup held before. The table is read at its first lookup and written back when
 * SetAutoLoadFile changes it. The other cars take a path from the race entry or, through
 * AssignAISetups, a setup found near their vehicle file.
 */
#include "app/vehicle/GarageAutoLoad.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/GaragePaths.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/DataNode.h"
#include "engine/util/FileLine.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/FileUtil.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/FileSearch.h"

#include <cstring>

namespace qorv
{

GarageAutoLoadTable gGarageAutoLoadData;
GAME_GLOBAL(gGarageAutoLoadData);

namespace
{

// The return value repeats the asserted test, so Load and Save still turn back with 1 when
// execution goes on after the assertion.
bool ValidFile(SmartFile* fp)
{
    DIALOG_ASSERT((fp != 0) && (fp->IsOpen()) && "Bad File pointer passed to GarageAutoLoadData::Load");
    return fp != nullptr && fp->IsOpen();
}

// The session preference of the current session.
int32_t CurrentPreference()
{
    return IsQualifyingSession(gGameState.mSession) ? kGarageQualifySetup : kGarageRaceSetup;
}

// The vehicle list entry of the player's "Vehicle File"; null when the list has none.
const VehData* PlayerVehicle()
{
    const int32_t index = gVehMan.FindIndex(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    return index >= 0 ? gVehMan.GetVehicle(index) : nullptr;
}

// The class decides only when both sides have one: an entry without a class, or a player's car
// missing from the vehicle list, matches on the track alone. FindEntry follows the same rule with
// the class as text.
bool Matches(const GarageAutoLoadData& entry, const char* track, const VehData* vehicle)
{
    return StrIEqual(entry.mTrack.c_str(), track) && (entry.mClasses.empty() || vehicle == nullptr ||
                                                      StrIEqual(vehicle->mClasses, entry.mClasses.c_str()));
}

// A folder can be found under the name too, so the directory bit is tested: a folder called
// "ai.svm" is not taken for a setup.
bool FileExists(const std::string& path)
{
    platform::FindData data;
    return platform::StatFindData(platform::ResolveDataPath(path), data) &&
           (data.attributes & platform::FILE_ATTR_DIRECTORY) == 0;
}

// The profile's folder from its file path: up to and including the last backslash.
std::string ProfileFolder(const PlayerFile& playerFile)
{
    return PathFolder(playerFile.GetFileName());
}

} // namespace

// Reads on from the line after the heading, which ReadFile has consumed, and leaves the file
// behind the entry's empty line. The braces match no key and are passed over; keys may come in any
// order, and one that is absent keeps the member's default. Without the empty line the next
// entry's values would be read into this one and replace its own.
int32_t GarageAutoLoadData::Load(SmartFile* fp)
{
    if (!ValidFile(fp))
        return 1;
    FileLine line;
    // A value that does not scan is skipped without a report: the file is outside data.
    line.mStrict = false;
    while (line.ReadFrom(*fp))
    {
        if (line.ProcessStr() == FILELINE_EMPTY)
            break;
        char text[FileLine::kLineSize] = {};
        int32_t session = 0;
        if (line.ReadString("Track", text))
            mTrack = text;
        else if (line.ReadString("Classes", text))
            mClasses = text;
        else if (line.ReadString("File", text))
            mFile = text;
        else if (line.ReadLongs("Session", &session))
            mSession = session;
    }
    return 0;
}

int32_t GarageAutoLoadData::Save(SmartFile* fp) const
{
    if (!ValidFile(fp))
        return 1;
    fp->FPrintf("AutoLoadEntry\n{\n");
    fp->FPrintf("  Track=\"%s\"\n", mTrack.c_str());
    fp->FPrintf("  Classes=\"%s\"\n", mClasses.c_str());
    fp->FPrintf("  %s=%d\n", "Session", mSession);
    fp->FPrintf("  File=\"%s\"\n", mFile.c_str());
    // The second line break makes the empty line at which Load stops.
    fp->FPrintf("}\n\n");
    return 0;
}

void GarageAutoLoadTable::UpdateTempSetupPath(const PlayerFile& playerFile)
{
    // The folder keeps its last backslash, so the name is joined directly:
    // "UserData\Driver1\Driver1.plr" gives "UserData\Driver1\tempGarage.svm".
    mTempSetupPath = ProfileFolder(playerFile) + kTempSetupName;
}

int32_t GarageAutoLoadTable::GetAutoLoadFileName(const PlayerFile& playerFile, char* out, size_t size) const
{
    if (out == nullptr || size == 0)
        return 1;
    out[0] = '\0';
    std::string name = playerFile.GetFileName();
    if (name.empty())
        return 1;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += kFileExtension;
    // The terminating null needs a byte as well: a name of 64 characters is refused for a size of
    // 64 and fits from 65 on. out is still "" from above when the name is refused.
    if (name.size() >= size || name.size() >= kGaragePathSize)
        return 1;
    CopyOut(out, size, name.c_str());
    return 0;
}

void GarageAutoLoadTable::LoadAll(const PlayerFile& playerFile)
{
    UpdateTempSetupPath(playerFile);
    mEntries.clear();
    // Set before the file is opened, so a profile without a table counts as read: later lookups do
    // not search for the file again, and SaveAll may create it.
    mLoaded = true;
    char name[kGaragePathSize];
    if (GetAutoLoadFileName(playerFile, name, sizeof(name)) != 0)
        return;
    char profile[kGaragePathSize] = {};
    playerFile.GetProfileFolderName(profile, sizeof(profile));
    ReadFile(name, profile);
}

bool GarageAutoLoadTable::ReadFile(const char* name, const char* profileFolder)
{
    SmartFile file;
    if (!file.ReadOpen(name, SFMODE_ASCII))
        return false;
    FileLine line;
    while (line.ReadFrom(file))
    {
        // Lines outside an entry are skipped until a heading turns up. Load then goes on reading
        // from the same file, so this loop resumes after the entry.
        if (line.ProcessStr() != FILELINE_DATA || !StrIEqual(line.mLine, "AutoLoadEntry"))
            continue;
        GarageAutoLoadData entry;
        entry.Load(&file);
        // A table is the player's own, but nothing it names may lead out of his folder.
        if (entry.mFile.empty() || !platform::IsInsideFolder(entry.mFile, profileFolder))
        {
            ReportGarageProblem("The auto-load setup \"%s\" lies outside the profile folder; it is ignored.",
                                entry.mFile.c_str());
            continue;
        }
        mEntries.push_back(entry);
    }
    file.Close();
    return true;
}

void GarageAutoLoadTable::SaveAll(const PlayerFile& playerFile)
{
    // A table never read would write over the entries the file holds.
    char name[kGaragePathSize];
    if (mLoaded && GetAutoLoadFileName(playerFile, name, sizeof(name)) == 0)
        WriteFile(name);
}

bool GarageAutoLoadTable::WriteFile(const char* name) const
{
    SmartFile file;
    if (!file.WriteOpen(name, SFCOMPRESS_OFF, SFMODE_ASCII, true, false))
    {
        ReportGarageProblem("The auto-load table \"%s\" cannot be written.", name);
        return false;
    }
    for (const GarageAutoLoadData& entry : mEntries)
        entry.Save(&file);
    // Success is reported only once Close has succeeded, because until then the new table has not
    // taken the old one's place.
    if (!file.Close())
    {
        ReportGarageProblem("The auto-load table \"%s\" was not saved; the old one is kept.", name);
        return false;
    }
    return true;
}

// Writes nothing, so entries changed since the last save are lost. With mLoaded false, SaveAll
// does nothing until a lookup or LoadAll has read a table again.
void GarageAutoLoadTable::Clear()
{
    mTempSetupPath.clear();
    mPendingSetup.clear();
    mCurrentSetupName.clear();
    mSelection.clear();
    mEntries.clear();
    mLoaded = false;
}

// The first match in table order wins. The pointer leads into mEntries and holds only until an
// entry is added or removed.
GarageAutoLoadData* GarageAutoLoadTable::FindEntry(const char* track, const char* classes)
{
    for (GarageAutoLoadData& entry : mEntries)
    {
        if (StrIEqual(entry.mTrack.c_str(), track) &&
            (entry.mClasses.empty() || classes == nullptr || StrIEqual(entry.mClasses.c_str(), classes)))
            return &entry;
    }
    return nullptr;
}

int32_t GarageAutoLoadTable::GetAutoLoadFile(char* out, size_t size)
{
    DIALOG_ASSERT(size > 0 && "bufSize > 0");
    if (out == nullptr || size == 0)
        return 1;
    out[0] = '\0';
    if (!mLoaded)
        LoadAll(gPlrFile);
    const char* track = gPlrFile.SCENE_desc.Get().c_str();
    const VehData* vehicle = PlayerVehicle();
    const int32_t preference = CurrentPreference();
    const GarageAutoLoadData* candidate = nullptr;
    for (const GarageAutoLoadData& entry : mEntries)
    {
        if (!Matches(entry, track, vehicle))
            continue;
        // The first match stands until one with the session's preference replaces it, and that one
        // stays. In qualifying (3), matches with the sessions 6, 3, 3 give the second; matches
        // with 6, 6 give the first, so a setup for the other sessions is still used when there is
        // no better one.
        if (candidate == nullptr || (entry.mSession == preference && candidate->mSession != preference))
            candidate = &entry;
    }
    if (candidate == nullptr)
        return 1;
    CopyOut(out, size, candidate->mFile.c_str());
    return 0;
}

int32_t GarageAutoLoadTable::SetAutoLoadFile(const char* file, const char* track, bool update)
{
    if (!mLoaded)
        LoadAll(gPlrFile);
    const std::string trackText = track != nullptr ? track : gPlrFile.SCENE_desc.Get().c_str();
    const VehData* vehicle = PlayerVehicle();
    const std::string classes = vehicle != nullptr ? vehicle->mClasses : "";
    // Without a known vehicle null is passed, which lets the class of any entry match; an empty
    // text would match only entries without a class.
    GarageAutoLoadData* entry = FindEntry(trackText.c_str(), vehicle != nullptr ? classes.c_str() : nullptr);
    if (entry != nullptr)
    {
        // Leaves before the selection and the file are touched. CreateTrackFolders relies on this
        // to offer a default setup without replacing the player's own choice.
        if (!update)
            return 1;
        entry->mFile = file != nullptr ? file : "";
        // An entry found through its empty class is narrowed to the class of the player's car
        // here; its session preference stays as it was.
        entry->mClasses = classes;
    }
    else
    {
        GarageAutoLoadData added;
        added.mTrack = trackText;
        added.mClasses = classes;
        added.mSession = CurrentPreference();
        added.mFile = file != nullptr ? file : "";
        mEntries.push_back(added);
    }
    mSelection = file != nullptr ? file : "";
    SaveAll(gPlrFile);
    return 0;
}

void GarageAutoLoadTable::RemoveEntry(const char* file)
{
    // A copy: file may be an entry's own text, which the erase frees.
    const std::string name = file != nullptr ? file : "";
    std::erase_if(mEntries, [&](const GarageAutoLoadData& entry)
                  { return StrIEqual(entry.mFile.c_str(), name.c_str()); });
    // Otherwise the selection would go on naming a setup that the table no longer offers.
    if (StrIEqual(mSelection.c_str(), name.c_str()))
        mSelection.clear();
}

// With the root "UserData\Driver1\CarSetups\", the setup
// "UserData\Driver1\CarSetups\Eastmoor\Fast.svm" is shown as "Eastmoor\Fast", or "Eastmoor\Fast*"
// while changed. A setup outside the root, such as "Setups\Wet.svm", is shown as "Wet", and no
// setup as " - ".
void GarageAutoLoadTable::GetSetupName(char* out, size_t size, bool& modified)
{
    if (out == nullptr || size == 0)
        return;
    LoadPendingSetup();
    const std::string root = gGarageFileManager.GetRoot();
    std::string name = mCurrentSetupName;
    if (!root.empty() && name.size() >= root.size() &&
        StrIEqual(name.substr(0, root.size()).c_str(), root.c_str()))
        name.erase(0, root.size());
    else if (const size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    char decoded[kGaragePathSize] = {};
    // Names below the root are stored file-safe encoded, as GarageFileManager makes them, and are
    // shown decoded.
    DecodeFileSafeName(name.c_str(), decoded, sizeof(decoded));
    name = decoded;
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        name = " - ";
    modified = gSetupModel.mChanged;
    // The star is added only where it fits with the terminating null: a name of 6 characters needs
    // a size of 8. In a smaller buffer the name goes without it, and modified still tells the
    // caller.
    if (modified && name.size() + 1 < size)
        name += '*';
    CopyOut(out, size, name.c_str());
}

void GarageAutoLoadTable::LoadPendingSetup()
{
    if (mPendingSetup.empty())
        return;
    // The path is moved out of the member because LoadSetup clears mPendingSetup before it reads
    // its argument. It also means that a setup that fails to load is not tried again at each call.
    std::string path;
    path.swap(mPendingSetup);
    // Not remembered: the file is the temporary setup already, and mCurrentSetupName must keep the
    // name of the setup it was copied from.
    LoadSetup(path.c_str(), false);
}

// Builds the garage's setup in two layers, first the car's definition and then the setup file over
// it. The order matters, since the setup is read into what the definition has left in gSetupModel.
int32_t GarageAutoLoadTable::LoadSetup(const char* path, bool remember)
{
    // A setup loaded here replaces the one that waited.
    mPendingSetup.clear();
    if (path == nullptr || path[0] == '\0')
    {
        DIALOG_ASSERT(!"Trying to load empty file!");
        return 1;
    }
    const Slot* player = gDynMan.PPlayerOrNull();
    // The index is checked against the vehicle list before it is used, since a slot may carry
    // none.
    if (player == nullptr || player->mVehicleIndex < 0 || player->mVehicleIndex >= gVehMan.NumVehicles())
        return 1;
    const VehData* vehicle = gVehMan.GetVehicle(player->mVehicleIndex);

    gSetupModel.mUnitSystem = gPlrFile.GAMEOPT_measurement_units.Get();
    gSetupModel.SetUnitTexts();
    // The entry's definition, as the car itself loads it (Vehicle::Load).
    if (LoadVehicleFile(gVehicleDefs, vehicle->mPhysicsFile.c_str(), gSetupModel, VEHFILE_VEHICLE) != 0)
        return 1;
    // Taken between the two loads, so that ClearSetup goes back to the definition's values and not
    // to those of the setup read next.
    gSetupModel.StoreAsDefaults();
    int32_t result = 1;
    if (LoadVehicleFile(gVehicleDefs, path, gSetupModel, VEHFILE_SETUP) == 0)
    {
        gSetupModel.mChanged = false;
        // The copy is what the car itself loads. If it fails, the garage still holds the setup, so
        // the failure is reported and the result stays 0.
        if (remember)
        {
            mCurrentSetupName = path;
            if (!CopyFile(path, mTempSetupPath.c_str()))
                ReportGarageProblem("The setup \"%s\" could not be copied for the car.", path);
        }
        result = 0;
    }
    // Done after a failed setup too, because the definition has replaced the former contents by
    // then.
    gSetupModel.UpdateStatisticsText();
    return result;
}

// A waiting setup is loaded first, or the garage's former contents would be written under the new
// name. The name shown changes only after the file is written, and the temporary setup is left
// alone.
int32_t GarageAutoLoadTable::SaveSetupAs(const char* path, bool remember)
{
    LoadPendingSetup();
    if (path == nullptr || gSetupModel.WriteFile(path, true) != 0)
        return 1;
    if (remember)
        mCurrentSetupName = path;
    return 0;
}

void GarageAutoLoadTable::SaveTempSetup()
{
    LoadPendingSetup();
    // Read after the waiting setup is loaded, since that load resets the flag. It is put back
    // after the write because the temporary file is not a save by the player: the "*" beside the
    // name must stay.
    const bool changed = gSetupModel.mChanged;
    gSetupModel.WriteFile(mTempSetupPath.c_str(), true);
    gSetupModel.mChanged = changed;
}

void GarageAutoLoadTable::ReloadSetup()
{
    // After Clear there is no path to write to until LoadAll or PrepareSlotSetups sets one again.
    if (mPendingSetup.empty() && !mTempSetupPath.empty())
        SaveTempSetup();
}

void GarageAutoLoadTable::ClearSetup()
{
    // The defaults are the definition's, taken when the setup waiting is loaded.
    LoadPendingSetup();
    gSetupModel.ResetToDefaults();
    mCurrentSetupName.clear();
}

int32_t GarageAutoLoadTable::GetAISetupFile(char* out, size_t size)
{
    DIALOG_ASSERT(size > 0 && "bufSize > 0");
    if (out == nullptr || size == 0)
        return 1;
    out[0] = '\0';
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    if (entry == nullptr)
        return 1;
    const char* key = "SettingsCopy";
    const DataNode* chosen = entry->FindChild(key);
    // Each later find replaces the earlier one. An entry with all three keys gives
    // "SettingsAIQual" in qualifying and "SettingsAI" otherwise; one with "SettingsCopy" alone
    // gives that in both. key changes together with chosen because MakeSaveFolderPath takes the
    // pair.
    if (const DataNode* ai = entry->FindChild("SettingsAI"))
    {
        key = "SettingsAI";
        chosen = ai;
    }
    if (const DataNode* qualifying = entry->FindChild("SettingsAIQual");
        qualifying != nullptr && IsQualifyingSession(gGameState.mSession))
    {
        key = "SettingsAIQual";
        chosen = qualifying;
    }
    std::string path;
    // One byte of size is held back for the terminating null.
    if (chosen == nullptr || !MakeSaveFolderPath(key, chosen->GetValue(), size - 1, path))
        return 1;
    CopyOut(out, size, path.c_str());
    return 0;
}

std::string GarageAutoLoadTable::ChooseAISetup(const char* vehicleFile, const std::string& aiSetup) const
{
    if (gPlrFile.GAMEOPT_vehicle_specific_ai_setups.Get() == 0)
        return aiSetup;
    const std::string track = gPlrFile.SCENE_desc.Get().c_str();
    const std::string suffix = IsQualifyingSession(gGameState.mSession) ? ".qual" : ".race";
    // The track's name must stay one file name beside the vehicle.
    if (!platform::IsBareFileName(track + suffix + ".svm"))
        return aiSetup;
    const std::string own = PathFolder(vehicleFile != nullptr ? vehicleFile : "");
    const std::string parent = own + "..\\";
    // The first file that exists wins, from the most particular to the most general. For a car in
    // "Vehicles\Car7\" at Eastmoor in a race the order is "Eastmoor.race.svm" there, the same name
    // one folder up, "Eastmoor.svm" in both places, and at last "ai.svm" beside the car only.
    for (const std::string& candidate : {own + track + suffix + ".svm", parent + track + suffix + ".svm",
                                         own + track + ".svm", parent + track + ".svm", own + "ai.svm"})
    {
        if (candidate.size() < kGaragePathSize && FileExists(candidate))
            return candidate;
    }
    return aiSetup;
}

void GarageAutoLoadTable::AssignAISetups()
{
    char aiSetup[128];
    // The result needs no test: on failure the text is "", which ChooseAISetup hands back when the
    // vehicle has no setup of its own.
    GetAISetupFile(aiSetup, sizeof(aiSetup));
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        Slot* slot = gDynMan.PSlot(index);
        if (slot->mVehicle.GetControl() == CONTROL_PLAYER)
            continue;
        const std::string setup = ChooseAISetup(slot->mVehicleFile, aiSetup);
        CopyOut(slot->mSetupFile, sizeof(slot->mSetupFile), setup.c_str());
    }
}

// The player's setup waits for the garage even when no file could be copied: LoadSetup then still
// reads the definition and stores its defaults before it fails on the missing file.
void GarageAutoLoadTable::PrepareSlotSetups(int32_t index)
{
    char aiSetup[128];
    GetAISetupFile(aiSetup, sizeof(aiSetup));
    // With 20 vehicles, index 5 prepares slot 5 alone, while -1 or 20 prepares the slots 0 to 19.
    const bool one = index >= 0 && index < gNumVehicles;
    const int32_t first = one ? index : 0;
    const int32_t last = one ? index + 1 : gNumVehicles;
    for (int32_t i = first; i < last; ++i)
    {
        Slot* slot = gDynMan.PSlot(i);
        if (slot->mVehicle.GetControl() != CONTROL_PLAYER)
        {
            // Only the race entry's setup is given here; AssignAISetups is the step that looks for
            // setups near the vehicle.
            CopyOut(slot->mSetupFile, sizeof(slot->mSetupFile), aiSetup);
            continue;
        }
        // Without a profile there is no temporary setup: the car keeps its definition's.
        UpdateTempSetupPath(gPlrFile);
        if (gPlrFile.GetFileName()[0] == '\0')
        {
            slot->mSetupFile[0] = '\0';
            continue;
        }
        // The former file must go first. Where nothing is copied below, the car would otherwise
        // start with the setup of an earlier session.
        ULVRemoveFile(mTempSetupPath.c_str());
        // A restored game state brings its own garage setup, saved beside the state file.
        char selection[kGaragePathSize] = {};
        if (gStateMan.IsRestorePending() &&
            CopyFile(gStateMan.GetGarageCopyPath().c_str(), mTempSetupPath.c_str()))
        {
            mSelection.clear();
        }
        else if (GetAutoLoadFile(selection, sizeof(selection)) == 0)
        {
            mSelection = selection;
            // A setup that is gone stops being offered.
            if (!CopyFile(selection, mTempSetupPath.c_str()))
            {
                // Only the table in memory changes; the file follows at the next SaveAll.
                RemoveEntry(selection);
                mSelection.clear();
            }
        }
        else
        {
            mSelection.clear();
        }
        // The garage shows the setup chosen, not the temporary copy. After a restored state, or
        // with no setup, the name is empty.
        mCurrentSetupName = mSelection;
        // A path cut short would name another file, so the car gets none instead.
        if (mTempSetupPath.size() >= sizeof(slot->mSetupFile))
        {
            ReportGarageProblem("The temporary setup \"%s\" does not fit the car's setup name.",
                                mTempSetupPath.c_str());
            slot->mSetupFile[0] = '\0';
        }
        else
        {
            CopyOut(slot->mSetupFile, sizeof(slot->mSetupFile), mTempSetupPath.c_str());
        }
        // The garage shows it: it is loaded there when the garage's setup is first asked for.
        mPendingSetup = mTempSetupPath;
    }
}

// An ID that no slot has prepares nothing. It must not be passed on as an index, since one outside
// the range prepares every slot.
void GarageAutoLoadTable::PrepareSlotSetupsByID(int32_t id)
{
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        if (gDynMan.PSlot(index)->mSlotID == id)
        {
            PrepareSlotSetups(index);
            return;
        }
    }
}

} // namespace qorv
