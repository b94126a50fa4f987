// The keys of a vehicle file and what each one reads into the record, found with one lookup
// per key of a line instead of trying every keyword on every line.
#pragma once

#include <cstdint>
#include <string_view>

class FileLine;

namespace qorv
{

class VehData;

// What one read of a vehicle file carries from line to line.
struct VehDataReading
{
    static constexpr int32_t kNameSize = 64;

    VehData& record;
    FileLine& line;
    // The physics key of the difficulty type read, such as "SIM_HDVehicle".
    const char* modePhysicsKey;
    bool cameraTargetGiven = false;
    bool mirrorPosGiven = false;
    char physicsName[kNameSize] = "";
    char modePhysicsName[kNameSize] = "";
    char headPhysicsName[kNameSize] = "";
    char graphicsName[kNameSize] = "";
    char soundName[kNameSize] = "";
};

// Reads the key's value on the reading's line; index tells apart the keys of one kind (the
// exhaust, the display, the gauge).
using VehDataKeyAction = void (*)(VehDataReading& reading, const char* key, int32_t index);

struct VehDataKey
{
    VehDataKeyAction action;
    int32_t index;
};

// The key's action, for a key in capitals; null for a key no vehicle file has.
const VehDataKey* FindVehDataKey(std::string_view upperKey);

} // namespace qorv
