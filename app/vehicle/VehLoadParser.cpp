/*
 * Turns a vehicle definition or setup file into a VehicleLoadData and a VehicleSetup. Load reads
 * the file into memory and copies the caller's records into scratch ones, so a key the file leaves
 * out keeps the caller's value. Parse runs the keywords over the scratch records, reads the
 * damage, engine and other files they name, then derives the values that depend on several keys.
 * In vehicle mode the result is checked against limits, and the scratch records are copied back
 * only if no fault was found. The reader is reused from load to load, so Parse must clear what the
 * last file left behind.
 */
#include "app/vehicle/VehLoadParser.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/track/AIDatabase.h"
#include "app/vehicle/DamageFile.h"
#include "app/vehicle/DefinitionLimits.h"
#include "app/vehicle/EngineFile.h"
#include "app/vehicle/TireManager.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// The gear entries lie side by side in the modification list, so this comes to 7 and bounds the
// loops that index from VM_GEAR_1.
constexpr int32_t kMaxForwardGears = VM_GEAR_7 - VM_GEAR_1 + 1;

// Whether the current track's race entry asks for restrictor plates.
bool RestrictorPlateRace()
{
    char value[32] = "";
    // A nonzero result means no value was obtained, which counts as a race without plates.
    if (gSceneList.GetSeasonRaceValue(value, sizeof(value), "RestrictorPlate", nullptr) != 0)
        return false;
    // Case does not matter for the words. A number counts only if its leading integer is 1, so "1"
    // asks for plates while "0" and "2" do not.
    return platform::EqualsNoCase(value, "true") || platform::EqualsNoCase(value, "yes") ||
           std::atoi(value) == 1;
}

// The folder part of a path, separator included; "" when it has none.
std::string FolderOf(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    // Both kinds of slash end a folder: "cars/gt\a.hdc" gives "cars/gt\".
    const size_t separator = text.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : text.substr(0, separator + 1);
}

} // namespace

int32_t LoadVehicleFile(VehicleLoadData& load, const char* file, VehicleSetup& setup, int32_t mode)
{
    return gVehLoadParser.Load(load, file, setup, mode);
}

int32_t VehLoadParser::Load(VehicleLoadData& load, const char* file, VehicleSetup& setup, int32_t newMode)
{
    fileName.Assign(file != nullptr ? file : "");
    // Whatever this file's values make fail is its fault (the files it names have scopes of
    // their own).
    const DataFileScope reading(fileName.c_str());
    fileBuffer.clear();
    fileSize = 0;
    BlowFishFile reader;
    // Leaving here is harmless to the caller, since the records are copied into scratch only after
    // the read.
    if (file == nullptr || !reader.ReadOpen(file, SFMODE_BINARY))
        return -1;
    // The whole file, as far as it can be read: only the bytes that arrived are parsed.
    char chunk[4096];
    int32_t got = 0;
    // The size test comes before the append, so the buffer's length still fits the 32-bit
    // fileSize.
    while ((got = reader.Read(chunk, static_cast<int32_t>(sizeof(chunk)))) > 0 &&
           fileBuffer.size() + static_cast<size_t>(got) <= static_cast<size_t>(INT32_MAX))
        fileBuffer.insert(fileBuffer.end(), chunk, chunk + got);
    fileSize = static_cast<int32_t>(fileBuffer.size());
    reader.Close();

    // Working on copies is what lets a refused file leave the caller's records as they were, and
    // what lets a setup file change just the keys it holds.
    scratch = load;
    // A setup file is laid over a loaded car, whose definitionFile must go on naming the vehicle
    // file.
    if (newMode != VEHFILE_SETUP)
        scratch.definitionFile = fileName;
    setupScratch = setup;
    // Starting values for this file: notes are not inherited from the caller's setup, and both
    // flags stand unless something read later changes them.
    setupScratch.mNotes.Clear();
    setupScratch.mCustom = true;
    setupScratch.mSymmetric = true;
    mode = newMode;
    Parse();
    if (mode == VEHFILE_VEHICLE)
    {
        // A definition beyond any car, with a number that is none or with a quantity its
        // models cannot divide by, is refused whole, as a file that cannot be read.
        const KeyLine definitionLines = [this](const char* section, const char* key, int32_t)
        { return parser.lineOf(section, key); };
        const KeyLine engineFileLines = [this](const char*, const char* key, int32_t occurrence)
        { return EngineKeyLine(engineLines, key, occurrence); };
        // The first fault found is the one reported. The order is unreadable numbers, the
        // definition's limits, the damage file, the gear file, the engine file and last the tyre
        // brand.
        std::string beyond = badNumber;
        if (beyond.empty())
            beyond = FindValueBeyondLimits(scratch, setupScratch, fileName.c_str(), definitionLines);
        if (beyond.empty())
            beyond = damageFault;
        if (beyond.empty())
            beyond = gearFault;
        // engineRead is filled only when an engine file was read, so engineLines then holds the
        // lines of that same file.
        if (beyond.empty() && engineRead.c_str()[0] != '\0')
            beyond = FindEngineValueBeyondLimits(scratch, setupScratch, engineRead.c_str(), engineFileLines);
        if (beyond.empty())
            beyond = tireFault;
        if (!beyond.empty())
        {
            // Each car of a session loads its definition: a refused one is said once a run.
            SayDataErrorOnce("The car's file is refused: " + beyond);
            return -1;
        }
    }
    load = scratch;
    setup = setupScratch;
    return 0;
}

void VehLoadParser::Parse()
{
    // With the filter on, a setup file is held to the setting keys and cannot alter the car's
    // definition.
    parser.setFilterEnabled(mode == VEHFILE_SETUP);
    // The keywords write into these buffers. A name left from the previous car would make this one
    // load that car's files.
    for (char* name : {damageName, physicalModelName, restrictorEngineName, normalEngineName, wheelDriveName})
        name[0] = '\0';
    engineRead.Clear();
    engineLines.clear();
    damageFault.clear();
    gearFault.clear();
    tireFault.clear();
    savedGears = 0;
    gearsSeen = 0;
    custom = -1;
    undertrayGiven = false;
    parser.parse(fileBuffer.data(), fileSize, fileName.c_str());
    badNumber.clear();
    if (const KeywordParser::BadNumber& bad = parser.firstBadNumber(); bad.line != 0)
        badNumber =
            DefinitionReport(fileName.c_str(), bad.line, bad.keyword + "=" + bad.text + " is no number");
    // Done once the whole file is read, because a position and its range may come in either order.
    KeepPositionsInRange();

    if (undertrayGiven)
        scratch.defaultUndertray = false;
    setupScratch.mGarageDisplayFlags = scratch.garageDisplayFlags;
    setupScratch.mWedgePushrod = scratch.wedgePushrod;
    setupScratch.mApplySlowToFastDampers = scratch.applySlowToFastDampers;
    setupScratch.mSpringBasedAntiSway = scratch.springBasedAntiSway;

    // Both scratch records are handed to the engine reader, so this comes before the figures and
    // gear settings worked out below.
    ReadReferencedFiles();

    // The estimated fuel for one lap, with the player's fuel options multiplied in. At 2.5 litres
    // a lap the setup gets 1 / 2.5 = 0.4 laps per litre; a product of zero or less gives 0 instead
    // of a division by zero.
    const double perLap = gSpecialFX.mPlayerFuelMult * scratch.fuelEstimate * scratch.fuelConsumption *
                          gAIDatabase.mLapLength * gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get();
    setupScratch.mLapsPerLitre = perLap > 0.0 ? 1.0 / perLap : 0.0;

    if (wheelDriveName[0] != '\0')
    {
        // The position in this list is the number stored: REAR 0, FOUR 1, FRONT 2. An unknown word
        // leaves driveType as it was.
        const char* const drives[] = {"REAR", "FOUR", "FRONT"};
        for (int32_t type = 0; type < 3; ++type)
        {
            if (platform::EqualsNoCase(wheelDriveName, drives[type]))
                scratch.driveType = type;
        }
    }
    for (int32_t gear = 0; gear < kMaxForwardGears; ++gear)
        setupScratch.mVehicleMod[VM_GEAR_1 + gear].avail = gear < scratch.forwardGears;
    RemapGears();
    // -1 means the key was absent, and mCustom then keeps the true that Load gave it.
    if (custom != -1)
        setupScratch.mCustom = custom != 0;
    setupScratch.ApplyConstraints(-1, -1);
    CompletePitStops();
}

void VehLoadParser::KeepPositionsInRange()
{
    // A range read after its position may have left the position outside it.
    for (auto& wheel : setupScratch.mWheelMod)
    {
        for (Modification& mod : wheel)
            mod.setting = mod.Clamp(mod.setting);
    }
    for (Modification& mod : setupScratch.mVehicleMod)
        mod.setting = mod.Clamp(mod.setting);
}

void VehLoadParser::ReadReferencedFiles()
{
    if (damageName[0] != '\0' && mode != VEHFILE_DEFINITION)
    {
        // The player's low-damage option decides which file name is looked for.
        const std::string name = DamageFileName(damageName, gPlrFile.GAMEOPT_low_damage_file.Get() != 0);
        String found;
        if (Locate(name.c_str(), ".DMG", found) == 0)
        {
            // Locating alone records the path and leaves the damage values untouched. A file that
            // is not found changes neither.
            if (mode != VEHFILE_LOCATE)
                ReadDamageFile(found.c_str(), scratch.damage, &damageFault);
            scratch.damageFile = found;
        }
    }
    if (physicalModelName[0] != '\0' && mode != VEHFILE_DEFINITION)
    {
        const int32_t result = Locate(physicalModelName, ".SP", scratch.physicalModelFile);
        DIALOG_ASSERT(result != -1 && "Could not find .SP File");
    }
    if (mode == VEHFILE_VEHICLE || mode == VEHFILE_LOCATE)
    {
        const bool restrictor = RestrictorPlateRace();
        // Both engine files are looked up whatever the race, so both paths are recorded; the race
        // only decides which one is read.
        const bool restrictorFound = restrictorEngineName[0] != '\0' &&
                                     Locate(restrictorEngineName, ".ENG", scratch.restrictorEngineFile) == 0;
        const bool normalFound =
            normalEngineName[0] != '\0' && Locate(normalEngineName, ".ENG", scratch.normalEngineFile) == 0;
        const bool found = restrictor ? restrictorFound : normalFound;
        const char* wanted = restrictor ? restrictorEngineName : normalEngineName;
        if (!found && wanted[0] != '\0' && mode == VEHFILE_VEHICLE && gGameState.GetState() != GSTATE_DYN)
            TRACE_LINE(TRACE_ERROR,
                       "%s: the engine file \"%s\" was not found; the car keeps its engine values",
                       fileName.c_str(), wanted);
        if (found && mode == VEHFILE_VEHICLE)
        {
            engineRead.Assign(restrictor ? scratch.restrictorEngineFile.c_str()
                                         : scratch.normalEngineFile.c_str());
            ReadEngineFile(engineRead.c_str(), scratch, setupScratch, &engineLines);
        }
    }
}

int32_t VehLoadParser::Locate(const char* name, const char* extension, String& out) const
{
    return VehMan::FindDataFile(name, extension, FolderOf(fileName.c_str()).c_str(), out);
}

void VehLoadParser::TakeTireBrand(const char* name)
{
    // One byte is kept for the terminator. A longer name is dropped whole and the brand stays what
    // it was.
    if (std::strlen(name) > static_cast<size_t>(VehicleLoadData::kTireBrandSize - 1))
    {
        DIALOG_ASSERT_TEXT(false,
                           "Tirebrand name can be maximum 63 characters, this string is to long: " << name);
        return;
    }
    CopyOut(scratch.tireBrand, sizeof(scratch.tireBrand), name);
    // A brand set by the season's race entry wins over the one the car's file names.
    char override[VehicleLoadData::kTireBrandSize] = "";
    if (gSceneList.GetSeasonRaceValue(override, sizeof(override), "TireBrandOverride", nullptr) == 0)
        CopyOut(scratch.tireBrand, sizeof(scratch.tireBrand), override);
    StripExtension(scratch.tireBrand);
    setupScratch.SetTireBrandName(scratch.tireBrand);
    const TireBrand* brand = gTireMan.FindBrand(scratch.tireBrand);
    // An unknown brand leaves its name in both records, while the compound counts, file path and
    // tag keep their earlier values.
    if (brand == nullptr)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "*.hdc file references unknown tire compound \"%s\"", scratch.tireBrand);
        DIALOG_ASSERT(!"Unknown tire compound in *.hdc file");
        return;
    }
    tireFault = brand->GetFault();
    // The compound count is the range of both axles' choice; KeepPositionsInRange later pulls a
    // saved choice back inside it.
    setupScratch.mVehicleMod[VM_FRONT_TIRE_COMPOUND].number = brand->NumCompounds();
    setupScratch.mVehicleMod[VM_REAR_TIRE_COMPOUND].number = brand->NumCompounds();
    scratch.tireBrandFile.Assign(brand->GetPath());
    // Added as unsigned numbers, where overflow wraps: a checksum of 0x02000000 gives 0x805D0B21,
    // which is stored as a negative tag.
    scratch.tireBrandTag = static_cast<int32_t>(static_cast<uint32_t>(brand->GetChecksum()) +
                                                static_cast<uint32_t>(kTireBrandTagOffset));
}

void VehLoadParser::TakeGearFile(const char* name)
{
    if (name[0] == '\0' || mode == VEHFILE_DEFINITION)
        return;
    String found;
    if (Locate(name, ".GRB", found) != 0)
    {
        // A gear file named but not found leaves the car no gears, as one that gives none:
        // the definition is refused (the limits name it) instead of asserting at every tick.
        if (mode == VEHFILE_VEHICLE)
        {
            setupScratch.mGearTable.mGear.clear();
            setupScratch.mGearTable.mFinal.clear();
            scratch.gearFile.Assign(name);
        }
        return;
    }
    if (mode != VEHFILE_LOCATE)
        gearFault = setupScratch.LoadGearFile(found.c_str());
    scratch.gearFile = found;
}

void VehLoadParser::TakeForwardGears(int32_t gears)
{
    // Gear modifications end at the seventh; beyond it lie the pit-stop plan's.
    DIALOG_ASSERT_TEXT(gears >= 1 && gears <= kMaxForwardGears,
                       "ForwardGears must be 1 to 7, found " << gears);
    scratch.forwardGears = gears < 1 ? 1 : (gears > kMaxForwardGears ? kMaxForwardGears : gears);
}

void VehLoadParser::CountGearSetting(int32_t gear)
{
    // One bit per gear, so a key given twice counts once. The shift needs gear to be between 0 and
    // 31.
    if ((gearsSeen & (1u << gear)) == 0)
    {
        gearsSeen |= 1u << gear;
        ++savedGears;
    }
}

// Spreads gear settings saved for one number of gears over a car with another, by straight-line
// interpolation. With 5 saved and 6 needed, the second gear falls at 1 * 4 / 5 = 0.8 between the
// first two saved values; 10 and 20 give 18.
void VehLoadParser::RemapGears()
{
    const int32_t gears = scratch.forwardGears;
    // One gear would divide by zero below, one saved setting leaves nothing to interpolate, and
    // equal counts need no change.
    if (gears <= 1 || savedGears <= 1 || savedGears == gears)
        return;
    // Copied out first, because the loop below writes to the same entries it would otherwise still
    // be reading.
    int32_t saved[kMaxForwardGears] = {};
    for (int32_t k = 0; k < savedGears; ++k)
        saved[k] = setupScratch.mVehicleMod[VM_GEAR_1 + k].setting;
    for (int32_t i = 0; i < gears; ++i)
    {
        const float p =
            static_cast<float>(i) * static_cast<float>(savedGears - 1) / static_cast<float>(gears - 1);
        int32_t value = 0;
        // The two ends are taken directly, so saved[k + 1] below stays within the settings that
        // were saved.
        if (p <= 0.0f)
            value = saved[0];
        else if (p >= static_cast<float>(savedGears - 1))
            value = saved[savedGears - 1];
        else
        {
            const int32_t k = static_cast<int32_t>(p);
            value = static_cast<int32_t>(saved[k] + (saved[k + 1] - saved[k]) * (p - static_cast<float>(k)) +
                                         0.5f);
        }
        Modification& mod = setupScratch.mVehicleMod[VM_GEAR_1 + i];
        // A value outside this gear's own range is dropped and the gear keeps its setting.
        if (value >= 0 && value < mod.number)
            mod.setting = value;
    }
}

void VehLoadParser::CompletePitStops()
{
    // 0 to 8 planned stops.
    setupScratch.mVehicleMod[VM_NUM_PITSTOPS].number = 9;
    const Modification& fuel = setupScratch.mVehicleMod[VM_FUEL];
    const Modification& third = setupScratch.mVehicleMod[VM_PITSTOP_3];
    for (int32_t stop = VM_PITSTOP_4; stop <= VM_PITSTOP_8; ++stop)
    {
        Modification& mod = setupScratch.mVehicleMod[stop];
        // A nonzero number means the stop already has a range of its own, which is kept.
        if (mod.number != 0)
            continue;
        mod.base = fuel.base;
        mod.step = fuel.step;
        mod.number = fuel.number;
        // Stop three's position, kept inside the fuel range it now has.
        mod.setting = mod.Clamp(third.setting);
        mod.defaultSetting = mod.Clamp(third.defaultSetting);
        mod.avail = third.avail;
    }
}

} // namespace qorv
