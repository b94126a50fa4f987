// The shared-memory telemetry block: the state of the car on screen in a 180-byte named block
// that other programs on the machine (dashboards, motion rigs, loggers) read while the game
// runs. Created at start-up, filled once per frame while a session runs and "Write Shared
// Memory" is on, set to its "no data" values at every restart and at the end of a session,
// and removed at exit.
#pragma once

#include "platform/SharedBlock.h"

#include <cstddef>
#include <string>

namespace qorv
{

class CommandLine;

class SharedMemory
{
public:
    static constexpr size_t kSize = 180;
    // The block's name; readers open /dev/shm/qvf2.
    static constexpr const char* kDefaultName = "/qvf2";

    // Offsets of the block's fields.
    static constexpr size_t kEngineSpeed = 24;
    static constexpr size_t kRevLimit = 28;
    static constexpr size_t kFuelPressure = 32;
    static constexpr size_t kFuel = 36;
    static constexpr size_t kFuelCapacity = 40;
    static constexpr size_t kWaterTemp = 44;
    static constexpr size_t kOilTemp = 48;
    static constexpr size_t kOilPressure = 52;
    static constexpr size_t kSpeed = 56;
    static constexpr size_t kSessionLaps = 60;
    static constexpr size_t kLapsCompleted = 64;
    static constexpr size_t kBestLap = 68;
    static constexpr size_t kLastLap = 72;
    static constexpr size_t kCurrentLap = 76;
    static constexpr size_t kPlace = 80;
    static constexpr size_t kNumCars = 84;
    static constexpr size_t kGear = 88;
    static constexpr size_t kTyreTemps = 92;
    static constexpr size_t kStopGos = 140;
    static constexpr size_t kPosition = 144;
    static constexpr size_t kPositionAgain = 156;
    static constexpr size_t kRotationRates = 168;

    // "telemetry=" names the block ("/" and a name without further "/"), for a second game on
    // the machine or a test of its own.
    void ParseCommandLine(const CommandLine& line);
    // Creates and maps the block under the name given (the command line's, else
    // kDefaultName), then resets it; without a block every other operation does nothing and
    // the game runs on without telemetry.
    void Open();
    void Open(const std::string& name);
    // The "no data" values.
    void Reset();
    // Unmaps the block and removes its name.
    void Close();
    // Fills the block from the car on screen.
    void Update();
    bool IsOpen() const { return mBlock.Data() != nullptr; }
    const uint8_t* Data() const { return mBlock.Data(); }

private:
    // The player-only fields as "no data".
    void ResetPlayerFields();

    platform::SharedBlock mBlock;
    std::string mName = kDefaultName;
};

extern SharedMemory gSharedMemory;

} // namespace qorv
