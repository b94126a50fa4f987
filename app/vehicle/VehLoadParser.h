// Vehicle definition files and the files they name: one reader, built once, that reads a car's
// definition into a VehicleLoadData and a VehicleSetup, then finds and reads its damage,
// engine, gear-ratio and tyre files. The same reader, restricted to the setting keys, reads a
// setup file over a car already loaded.
//
// The definition is a sectioned keyword file:
//
//     [GENERAL]
//     Mass=1040.0
//     TireBrand="Kestrel"
//     FuelRange=(0,1,100)
//     [DRIVELINE]
//     GearFile="AW_34.GRB"
//
// The reader writes into one pair of scratch records, so it is not re-entrant and runs on the
// main thread only.
#pragma once

#include <string>

#include "app/vehicle/EngineFile.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/String.h"
#include "framework/KeywordParser.h"

#include <cstdint>
#include <vector>

namespace qorv
{

// What LoadVehicleFile reads.
enum VehicleFileMode : int32_t
{
    VEHFILE_VEHICLE = 0,    // a vehicle file, with its damage and engine files
    VEHFILE_SETUP = 1,      // a setup file over the records a vehicle file filled: setting keys only
    VEHFILE_LOCATE = 2,     // a vehicle file; its files are located, not read
    VEHFILE_DEFINITION = 3, // the vehicle file alone
};

class VehLoadParser
{
public:
    static constexpr size_t kNameSize = 256;
    // The sections of the four wheels' keys, in wheel order.
    static constexpr const char* kWheelSections[W_MAX] = {"FRONTLEFT", "FRONTRIGHT", "REARLEFT", "REARRIGHT"};
    // Added to a tyre brand's file checksum to make the brand tag; the same on every machine.
    static constexpr int32_t kTireBrandTagOffset = 0x7E5D0B21;

    // Builds every context and keyword of the grammar.
    VehLoadParser();
    VehLoadParser(const VehLoadParser&) = delete;
    VehLoadParser& operator=(const VehLoadParser&) = delete;

    int32_t Load(VehicleLoadData& load, const char* file, VehicleSetup& setup, int32_t mode);

private:
    // The grammar's registrations, section by section.
    void BindGeneral();
    void BindAero();
    void BindSuspension();
    void BindControlsAndEngine();
    void BindDriveline();
    void BindWheels();
    void BindBasic();

    void Parse();
    void KeepPositionsInRange();
    void ReadReferencedFiles();
    void RemapGears();
    void CompletePitStops();

    // Keyword actions that reach further than one value.
    void TakeTireBrand(const char* name);
    void TakeGearFile(const char* name);
    void TakeForwardGears(int32_t gears);
    void CountGearSetting(int32_t gear);

    // Locates name (extension added when it has none) from the file's folder; 0, or -1.
    int32_t Locate(const char* name, const char* extension, String& out) const;

    VehicleLoadData scratch;
    String fileName;
    // The engine file read for this vehicle file, "" when none was, and the lines of its keys.
    String engineRead;
    EngineFileLines engineLines;
    // The damage file's first broken-off piece of no mass, the first pair of the gear file
    // read that is no ratio, and the tyre brand's first value its models cannot divide by, as
    // their reports; "" when there is none.
    std::string damageFault;
    std::string gearFault;
    std::string tireFault;
    std::vector<char> fileBuffer;
    int32_t fileSize = 0;
    KeywordParser parser;
    VehicleSetup setupScratch;
    int32_t mode = VEHFILE_VEHICLE;
    bool undertrayGiven = false;
    // The definition's first value that holds no number, as its report; "" when there is none.
    std::string badNumber;
    char damageName[kNameSize] = {};
    char physicalModelName[kNameSize] = {};
    char restrictorEngineName[kNameSize] = {};
    char normalEngineName[kNameSize] = {};
    char wheelDriveName[kNameSize] = {};
    // Distinct "Gear<n>Setting" keys read (at most 7), and which.
    int32_t savedGears = 0;
    uint32_t gearsSeen = 0;
    // "Custom"; -1 when not given.
    int32_t custom = -1;
};

extern VehLoadParser gVehLoadParser;

// Reads file into load and setup in the given mode (VehicleFileMode). 0, or -1 when the file
// cannot be opened or a vehicle file, or the engine, gear or tyre file it names, holds a value
// beyond any car or one its models cannot divide by (DefinitionLimits.h; said once a run,
// naming the file, the line, the key and the value); both records are then untouched.
int32_t LoadVehicleFile(VehicleLoadData& load, const char* file, VehicleSetup& setup, int32_t mode);

} // namespace qorv
