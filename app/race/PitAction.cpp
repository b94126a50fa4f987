/*
 * Prepares a car's pit crew and switches the pit stop cinematic. Init drops the old crew, opens
 * the shared crew folder and archive, and hands over to LoadCrew, which scans the car's generated
 * scene for tyre meshes, folders and archives, makes these findable and then loads a PitCrew.
 * Search paths and archives are global state of the file locator, so each one added for a car is
 * taken back before Init returns. The two PitModel methods at the end choose between the scripted
 * cinematic and a fixed camera, and undo that choice.
 */
#include "app/race/PitAction.h"

#include "app/animation/AnimationLoader.h"
#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/PitCrew.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <strings.h>

namespace qorv
{
namespace
{

// The pit marshal's object description.
constexpr const char* kPitMarshalDescription = "PitMarshall.ani";
// The generated scene keeps at most this many folders and archives for the car.
constexpr size_t kPitSceneFolders = 9;
constexpr size_t kPitSceneArchives = 10;
constexpr size_t kPitFolderSize = 256;
constexpr size_t kPitArchiveSize = 64;
constexpr size_t kTireMeshNameSize = 64;
// Instances of the generated scene nest at most this deep.
constexpr int32_t kPitSceneDepth = 32;

// A filler exactly at the origin stands for a filler the car does not have.
bool IsZeroFiller(const Vector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The index is the wheel order used throughout: 0 left front, 1 right front, 2 left rear, 3 right
// rear. The whole name must match, in either case; -1 means no wheel.
int32_t TireWheelOf(const char* name)
{
    static const char* const kTires[4] = {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
    for (int32_t w = 0; w < 4; ++w)
    {
        if (strcasecmp(name, kTires[w]) == 0)
            return w;
    }
    return -1;
}

// The first part of a value, without a leading parenthesis.
std::string FirstPart(const char* value)
{
    // "(lf.hvx,2)" becomes "lf.hvx". Null gives an empty text, and blanks are kept.
    std::string text = value != nullptr ? value : "";
    if (!text.empty() && text.front() == '(')
        text.erase(0, 1);
    const size_t cut = text.find_first_of(",)");
    if (cut != std::string::npos)
        text.resize(cut);
    return text;
}

// What one scan carries through its recursion. Everything is borrowed from the caller: lists
// points to four vectors, while folders and archives may be null when they are not wanted.
struct TireScan
{
    SmartFile& file;
    int32_t detail;
    std::vector<TireMesh>* lists;
    std::vector<std::string>* folders;
    std::vector<std::string>* archives;
};

// Reads an instance's block up to its "}" (or the end of the file).
void CollectTireMeshes(TireScan& scan, int32_t wheel, int32_t depth)
{
    FileLine line;
    while (line.ReadFrom(scan.file))
    {
        const int32_t kind = line.ProcessStr();
        // At depth 0 there is no open block to leave, so a stray brace there does not end the
        // scan.
        if (kind == FILELINE_BRACE && line.mLine[0] == '}' && line.mLine[1] == '\0' && depth > 0)
            return;
        if (kind != FILELINE_DATA)
            continue;
        line.mStrict = false;
        char name[kPitFolderSize] = {};
        if (line.ReadNamePair("INSTANCE", name, sizeof name))
        {
            if (depth >= kPitSceneDepth)
            {
                TRACE_LINE(TRACE_ERROR, "pitmod: instance %s nested too deep in the car's scene", name);
                continue;
            }
            // An instance that is not named after a wheel inherits the wheel around it, so meshes
            // nested deeper inside "LFTIRE" still count for the left front.
            const int32_t inner = TireWheelOf(name);
            CollectTireMeshes(scan, inner >= 0 ? inner : wheel, depth + 1);
            continue;
        }
        // Folders and archives are taken from the top level only, and a mesh there belongs to no
        // wheel.
        if (depth == 0)
        {
            if (line.FindKeyword("SEARCHPATH") && scan.folders != nullptr)
            {
                if (scan.folders->size() < kPitSceneFolders)
                    scan.folders->push_back(std::string(line.mValue).substr(0, kPitFolderSize - 1));
                else
                    TRACE_LINE(TRACE_ERROR, "pitmod: SEARCHPATH %s past the first 9 is skipped", line.mValue);
            }
            if (line.FindKeyword("MASFILE") && scan.archives != nullptr)
            {
                if (scan.archives->size() < kPitSceneArchives)
                    scan.archives->push_back(std::string(line.mValue).substr(0, kPitArchiveSize - 1));
                else
                    TRACE_LINE(TRACE_ERROR, "pitmod: MASfile %s past the first 10 is skipped", line.mValue);
            }
            continue;
        }
        if (wheel < 0 || !line.FindKeyword("MESHFILE"))
            continue;
        // Must be copied now, because the later FindKeyword for the shadow entry makes mValue hold
        // that entry's value.
        std::string mesh = FirstPart(line.mValue);
        float lodIn = -1.0f;
        float lodOut = -1.0f;
        line.ReadFloats("LODIN", &lodIn);
        line.ReadFloats("LODOUT", &lodOut);
        // Keeps only meshes drawn at distance 0: a range of 0 to 50 passes, 20 to 50 does not, and
        // neither does one that ends at 0.
        if (!(lodIn <= 0.0f && 0.0f < lodOut))
            continue;
        uint8_t shadow = 0;
        if (line.FindKeyword("SHADOWOBJECT") && strcasecmp(FirstPart(line.mValue).c_str(), "TRUE") == 0)
        {
            if (scan.detail < 2)
                continue;
            shadow = 1;
        }
        mesh = mesh.substr(0, kTireMeshNameSize);
        std::string upper = mesh;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The upper-case copy serves this search alone, so the stored name keeps its case:
        // "tire_lf" becomes "tire_lf.HVX" and "Tire.hvx" stays as it is.
        if (upper.find(".HVX") == std::string::npos)
            mesh += ".HVX";
        DIALOG_ASSERT((wheel >= 0) && (wheel < 4));
        // Inserting at the front reverses the file order: meshes A, B, C end up as C, B, A.
        scan.lists[wheel].insert(scan.lists[wheel].begin(), TireMesh{mesh, shadow});
    }
}

} // namespace

bool PitAction::WantsCrew(const Slot& slot, int32_t detail)
{
    if (slot.mSlotID > 103 || slot.mVehicle.GetControl() == CONTROL_REMOTE)
        return false;
    // Without a player the pointer is null and equals no slot's address, so below full detail
    // nobody gets a crew.
    return detail == 2 || &slot == gDynMan.PPlayerOrNull();
}

std::string PitAction::CrewListName(bool leftPits, const Vector3& fillerL, const Vector3& fillerR)
{
    const bool left = !IsZeroFiller(fillerL);
    const bool right = !IsZeroFiller(fillerR);
    // With neither filler set the letter is 'R', the same as for a right filler only. Left-handed
    // pits and two fillers give "PITCREWLB.ANI".
    const char fuel = left && right ? 'B' : left ? 'L' : 'R';
    return std::string("PITCREW") + (leftPits ? 'L' : 'R') + fuel + ".ANI";
}

std::string PitAction::LiveryArchiveName(int32_t number, bool ultra)
{
    // The number is padded to three digits: 7 gives "007_TEX.QVF" or "007_ULTRA_TEX.QVF".
    char name[64];
    std::snprintf(name, sizeof name, ultra ? "%03d_ULTRA_TEX.QVF" : "%03d_TEX.QVF", number);
    return name;
}

bool PitAction::ReadTireMeshes(const char* path, int32_t detail, std::vector<TireMesh> lists[4],
                               std::vector<std::string>* folders, std::vector<std::string>* archives)
{
    DIALOG_ASSERT(path != 0);
    if (path == nullptr)
        return false;
    SmartFile file;
    if (!file.ReadOpen(path, SFMODE_ASCII))
        return false;
    // The scan adds to the caller's lists without clearing them, and starts outside any wheel (-1)
    // at the top level.
    TireScan scan{file, detail, lists, folders, archives};
    CollectTireMeshes(scan, -1, 0);
    file.Close();
    return true;
}

void PitAction::Init(PitModel& pit, const char* scenePath)
{
    // Comes before the test for a crew, so a car that no longer wants one does not keep its old
    // one.
    pit.ReleaseCrew();
    pit.mStopPending = 0;
    Slot* slot = pit.mSlot;
    const int32_t detail = gPlrFile.GRAPHIC_pitcrew_detail.Get();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (slot != nullptr && WantsCrew(*slot, detail))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Entered PitAction::Init()");
        std::string pitFolder = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_PITSDIR);
        // LoadCrew joins this folder and the list name with its own backslash, so a trailing
        // separator must go.
        if (!pitFolder.empty() && (pitFolder.back() == '\\' || pitFolder.back() == '/'))
            pitFolder.pop_back();
        zelkFileLocator::AddSearchPath(pitFolder.c_str(), 2);
        zelkMASFile* crewArchive = nullptr;
        const bool crewOpen = zelkFileLocator::OpenArchive(&crewArchive, "CREW.QVF", 2, true);
        // The pit marshal beside the player's garage, once a session, with or without a crew.
        gAnimMan.LoadObject(kPitMarshalDescription);
        // In kinds 7, 8 and 9, or without a scene, the marshal above is still loaded but no crew
        // is.
        if (scenePath != nullptr && mode != 7 && mode != 8 && mode != 9)
            LoadCrew(pit, *slot, scenePath, detail, pitFolder);
        if (crewOpen)
            zelkFileLocator::CloseArchive(crewArchive, 2);
        zelkFileLocator::RemoveSearchPath(pitFolder.c_str(), 2);
    }
    // Runs for every car, whether or not it got a crew.
    pit.LoadItemEnables();
}

void PitAction::LoadCrew(PitModel& pit, Slot& slot, const char* scenePath, int32_t detail, const std::string& pitFolder)
{
    CrewScriptVehicle vehicle;
    std::vector<TireMesh> tires[4];
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    const bool read = ReadTireMeshes(scenePath, detail, tires, &folders, &archives);
    for (int32_t w = 0; w < 4; ++w)
    {
        for (const TireMesh& tire : tires[w])
            vehicle.mWheelMeshes[w].push_back(tire.mName);
    }
    // A slot without a vehicle record loads its crew without fillers or livery.
    const bool known = slot.mVehicleIndex >= 0 && slot.mVehicleIndex < gVehMan.NumVehicles();
    const VehData* data = known ? gVehMan.GetVehicle(slot.mVehicleIndex) : nullptr;
    std::vector<zelkMASFile*> opened;
    // Only archives that really opened are remembered, so a car without a livery or team archive
    // simply goes on and the closing loop has nothing to undo for it.
    const auto open = [&opened](const std::string& name)
    {
        zelkMASFile* archive = nullptr;
        if (zelkFileLocator::OpenArchive(&archive, name.c_str(), 2, true))
            opened.push_back(archive);
    };
    std::string vehicleFolder;
    if (data != nullptr)
    {
        vehicle.mFillerL = {data->mFuelCapPosL[0], data->mFuelCapPosL[1], data->mFuelCapPosL[2]};
        vehicle.mFillerR = {data->mFuelCapPosR[0], data->mFuelCapPosR[1], data->mFuelCapPosR[2]};
        vehicle.mFillerAngleL = data->mFuelCapAngleL;
        vehicle.mFillerAngleR = data->mFuelCapAngleR;
        vehicle.mFillerClass = data->mFuelAnimations;
        vehicle.mMeshVariant = data->mFuelRigType;
        vehicleFolder = data->GetFolder().c_str();
        zelkFileLocator::AddSearchPath(vehicleFolder.c_str(), 2);
    }
    if (gPlrFile.GRAPHIC_livery_ultrarez.Get())
        open(LiveryArchiveName(slot.mNumber, true));
    open(LiveryArchiveName(slot.mNumber, false));
    open("TEAM.QVF");
    // The failure branch must not return early: the archives and the vehicle folder opened above
    // are still released at the end.
    if (!read)
    {
        TRACE_LINE(TRACE_ERROR, "pitmod: Could not open %s", scenePath);
        DIALOG_ASSERT(!"Could not open vehicle graphics generation file");
    }
    else
    {
        for (const std::string& folder : folders)
            zelkFileLocator::AddSearchPath(folder.c_str(), 2);
        for (const std::string& archive : archives)
            open(archive);
        pit.mNormalPitCrew = std::make_unique<PitCrew>();
        char instanceName[32];
        std::snprintf(instanceName, sizeof instanceName, "PITCREWNORMAL%02d", slot.mSlotID);
        const std::string list =
            pitFolder + "\\" + CrewListName(gAIDatabase.mLeftHandedPits, vehicle.mFillerL, vehicle.mFillerR);
        // The result is not used. After a failed load the PitCrew object stays, without an
        // instance and out of its cycle, and its Update then posts only the state event. Detail 0
        // asks for the reduced crew.
        pit.mNormalPitCrew->Load(&slot, list.c_str(), vehicle, instanceName, detail == 0);
        for (const std::string& folder : folders)
            zelkFileLocator::RemoveSearchPath(folder.c_str(), 2);
    }
    // Whatever the scene held, no later car finds this car's archives or folders.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        zelkFileLocator::CloseArchive(*it, 2);
    if (!vehicleFolder.empty())
        zelkFileLocator::RemoveSearchPath(vehicleFolder.c_str(), 2);
}

void PitModel::LoadPitStopCinematic()
{
    mCinematicOn = 1;
    // With the locked camera on, the scripts are not even loaded and the fixed camera below is
    // used.
    if (gPlrFile.GAMEOPT_locked_pit_cam.Get() == 0 && mCinematic->LoadScripts(PitScriptFile("pitstop.grd").c_str()))
    {
        mCinematic->SelectScript("Pitstop");
        mCinematic->Start();
        return;
    }
    // Without the script the stop is filmed from the pit-side camera (which stays put while
    // "Locked Pit Cam" is on).
    gCamMan.SelectSpecialCamera(gAIDatabase.mLeftHandedPits ? VCAM_RIGHT_OF_PITS : VCAM_LEFT_OF_PITS);
}

void PitModel::EndPitStopCinematic()
{
    mCinematicOn = 0;
    // An idle cinematic means the stop was filmed by the special camera, which has to be given
    // back here; a running one is ended through its own Stop.
    if (mCinematic->GetStatus() == CINEMATIC_IDLE)
        gCamMan.RestoreNormalCamera();
    else
        mCinematic->Stop();
}

} // namespace qorv
