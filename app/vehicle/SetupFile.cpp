// Setup files (".svm"): the positions of a car's modifications, its basic slider values and
// its notes, in the keyword grammar of vehicle definition files so that the definition reader
// reads them back over the car.
#include "app/vehicle/VehicleSetup.h"

#include "app/core/FailedSave.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

// Notes are written in pieces of this many characters, one Notes line each.
constexpr size_t kNotesPiece = 128;

constexpr int32_t kSuspensionMods[] = {
    VM_FRONT_ANTISWAY,        VM_REAR_ANTISWAY,         VM_FRONT_TOEIN,          VM_REAR_TOEIN,
    VM_LEFT_CASTER,           VM_RIGHT_CASTER,          VM_LEFT_TRACKBAR,        VM_RIGHT_TRACKBAR,
    VM_FRONT3RD_PACKER,       VM_FRONT3RD_SPRING,       VM_FRONT3RD_SLOW_BUMP,   VM_FRONT3RD_FAST_BUMP,
    VM_FRONT3RD_SLOW_REBOUND, VM_FRONT3RD_FAST_REBOUND, VM_REAR3RD_PACKER,       VM_REAR3RD_SPRING,
    VM_REAR3RD_SLOW_BUMP,     VM_REAR3RD_FAST_BUMP,     VM_REAR3RD_SLOW_REBOUND, VM_REAR3RD_FAST_REBOUND,
};

// The wheel keys in the order a setup file lists them.
constexpr int32_t kWheelModOrder[] = {WM_CAMBER,       WM_PRESSURE,   WM_PACKER,    WM_SPRING,
                                      WM_RIDE_HEIGHT,  WM_SLOW_BUMP,  WM_FAST_BUMP, WM_SLOW_REBOUND,
                                      WM_FAST_REBOUND, WM_BRAKE_DISC, WM_BRAKE_PAD};

// Indexed by wheel, so the order must match the wheel numbers: WriteWheelsAndBasic uses the same w
// for the header and for the row of mWheelMod.
constexpr const char* kWheelSections[W_MAX] = {"[FRONTLEFT]", "[FRONTRIGHT]", "[REARLEFT]", "[REARRIGHT]"};

// Formats single lines into a file that the caller opens and closes; it holds only a reference, so
// the file must outlive it. The outcome of the writes is judged once, by the Close in WriteFile.
class SetupWriter
{
public:
    explicit SetupWriter(SmartFile& file) : mFile(file) {}

    void Line(const char* text) { mFile.FPrintf("%s\n", text); }
    void Setting(const char* key, int32_t value) { mFile.FPrintf("%s=%d\n", key, static_cast<int>(value)); }
    // Saves the position in the modification's range, not the value it stands for, so the same
    // number means something else on a car with another range.
    void Mod(const VehicleSetup& setup, int32_t index)
    {
        Setting(VehicleSetup::ModKeyword(index), setup.mVehicleMod[index].setting);
    }
    // A text that can neither end its quotes nor its line early.
    void Text(const char* key, const std::string& text)
    {
        mFile.FPrintf("%s=\"%s\"\n", key, QuoteSafeText(text.c_str(), QUOTESAFE_REPLACE).c_str());
    }
    // The format gives six decimals, so 0.5 is written as 0.500000.
    void Slider(const char* key, float value) { mFile.FPrintf("%s=%f\n", key, static_cast<double>(value)); }

private:
    SmartFile& mFile;
};

void WriteGeneral(SetupWriter& out, const VehicleSetup& setup)
{
    out.Line("[GENERAL]");
    // Pieces continue while the last one was whole, so empty notes still give one line.
    const std::string notes = setup.mNotes.c_str();
    size_t start = 0;
    std::string piece;
    do
    {
        // start never passes the end: another turn follows only after a full piece, and substr at
        // exactly the end gives an empty string. Notes of 300 characters give pieces of 128, 128
        // and 44; notes of 256 give 128, 128 and an empty one that ends the loop.
        piece = notes.substr(start, kNotesPiece);
        out.Text("Notes", piece);
        start += kNotesPiece;
    } while (piece.size() == kNotesPiece);
    char name[PlayerFile::kMaxProfileName + 1] = "";
    gPlrFile.GetProfileName(name, sizeof(name));
    out.Text("CreatedBy", name);
    const Slot* player = gDynMan.PPlayerOrNull();
    // Without a player's slot the key is still written, with an empty name.
    out.Text("Car", player != nullptr ? player->mVehicleName : "");
    out.Setting("Symmetric", setup.mSymmetric ? 1 : 0);
    for (const int32_t index : {VM_CG_RIGHT, VM_CG_REAR, VM_WEDGE, VM_FRONT_TIRE_COMPOUND,
                                VM_REAR_TIRE_COMPOUND, VM_FUEL, VM_NUM_PITSTOPS})
        out.Mod(setup, index);
    for (int32_t stop = VM_PITSTOP_1; stop <= VM_PITSTOP_8; ++stop)
        out.Mod(setup, stop);
    out.Line("");
}

void WriteBody(SetupWriter& out, const VehicleSetup& setup)
{
    // Both fenders use the same key, so the section header alone tells left from right.
    out.Line("[LEFTFENDER]");
    out.Setting("FenderFlareSetting", setup.mVehicleMod[VM_LEFT_FENDER_FLARE].setting);
    out.Line("");
    out.Line("[RIGHTFENDER]");
    out.Setting("FenderFlareSetting", setup.mVehicleMod[VM_RIGHT_FENDER_FLARE].setting);
    out.Line("");
    out.Line("[FRONTWING]");
    out.Mod(setup, VM_FRONT_WING);
    out.Line("");
    out.Line("[REARWING]");
    out.Mod(setup, VM_REAR_WING);
    out.Line("");
    out.Line("[BODYAERO]");
    out.Mod(setup, VM_RADIATOR);
    out.Mod(setup, VM_BRAKE_DUCT);
    out.Line("");
    out.Line("[SUSPENSION]");
    for (const int32_t index : kSuspensionMods)
        out.Mod(setup, index);
    out.Line("");
    out.Line("[CONTROLS]");
    for (const int32_t index : {VM_STEER_LOCK, VM_REAR_BRAKE, VM_BRAKE_PRESSURE, VM_HANDBRAKE_PRESS})
        out.Mod(setup, index);
    out.Line("");
    out.Line("[ENGINE]");
    for (const int32_t index : {VM_REV_LIMIT, VM_ENGINE_MAP, VM_ENGINE_BRAKING_MAP})
        out.Mod(setup, index);
    out.Line("");
}

void WriteDriveline(SetupWriter& out, const VehicleSetup& setup)
{
    out.Line("[DRIVELINE]");
    out.Mod(setup, VM_FINAL_DRIVE);
    out.Mod(setup, VM_GEAR_REVERSE);
    for (int32_t gear = VM_GEAR_1; gear <= VM_GEAR_7; ++gear)
    {
        // A forward gear whose avail is false gets no line, so the number of gear lines varies
        // from car to car; the final drive, reverse and differential keys are written regardless.
        if (setup.mVehicleMod[gear].avail)
            out.Mod(setup, gear);
    }
    for (const int32_t index : {VM_DIFF_PUMP, VM_DIFF_POWER, VM_DIFF_COAST, VM_DIFF_PRELOAD})
        out.Mod(setup, index);
    out.Line("");
}

void WriteWheelsAndBasic(SetupWriter& out, const VehicleSetup& setup)
{
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        out.Line(kWheelSections[w]);
        for (const int32_t type : kWheelModOrder)
            out.Setting(VehicleSetup::WheelModKeyword(type), setup.mWheelMod[w][type].setting);
        out.Line("");
    }
    out.Line("[BASIC]");
    // The order must follow the indexes of mBasicValue. A new slider needs its name here too, or a
    // null pointer would reach the text format in Slider.
    const char* const sliders[BMOD_MAXIMUM] = {"Downforce", "Balance", "Ride", "Gearing"};
    for (int32_t slider = 0; slider < BMOD_MAXIMUM; ++slider)
        out.Slider(sliders[slider], setup.mBasicValue[slider]);
    out.Setting("Custom", setup.mCustom ? 1 : 0);
    out.Line("");
}

} // namespace

// Returns 0 both when the file was written and when there was nothing to save, and -1 when opening
// or closing fails. With force the setup is written even if unchanged.
int32_t VehicleSetup::WriteFile(const char* path, bool force)
{
    if (!force && !mChanged)
        return 0;
    SmartFile file;
    if (path == nullptr || !file.WriteOpen(path, SFCOMPRESS_OFF, SFMODE_ASCII, true, false))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Failed to open %s for writing", path != nullptr ? path : "");
        return -1;
    }
    // Gears are saved in ascending order, and kept so in memory.
    for (int32_t gear = VM_GEAR_1 + 1; gear <= VM_GEAR_7; ++gear)
        mVehicleMod[gear].setting = std::max(mVehicleMod[gear].setting, mVehicleMod[gear - 1].setting);

    // The sections read the positions straight from this setup, so they must be written after the
    // gears were raised: 4, 3, 6 becomes 4, 4, 6. Equal neighbours are left as they are here,
    // unlike in KeepGearOrder.
    SetupWriter out(file);
    WriteGeneral(out, *this);
    WriteBody(out, *this);
    WriteDriveline(out, *this);
    WriteWheelsAndBasic(out, *this);
    // The file replaces the old one only when it was written whole.
    if (!file.Close())
    {
        // mChanged stays set, so a later call without force tries again.
        ReportFailedSave(path);
        return -1;
    }
    mChanged = false;
    return 0;
}

} // namespace qorv
