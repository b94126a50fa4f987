// The "basic" settings that stand for whole groups of options: the controls, display, audio
// and rules presets and the force-feedback device type, and the defaults of a new profile.
#include "app/player/PlayerFile.h"

#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/input/InputRestart.h"
#include "app/player/PFData.h"
#include "app/player/SceneList.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <vector>

namespace qorv
{

namespace
{

// Expands one small preset number into a whole group of options. Controls are written as device
// and key pairs into the binding fields, while display, audio and force-feedback presets are
// tables with one row per option and one column per preset, applied by ApplyColumn. Most fields
// are found by name in the player file's master list, so the names in the tables must match it
// exactly. SetNewProfileDefaults runs the presets in a fixed order, in which later ones overwrite
// options they share with earlier ones.
constexpr int32_t kNoKey = PFDataControl::kUnboundKey;

// Stores a value given as text within the option's limits; a name the table does not know
// changes nothing.
void SetOption(PlayerFile& file, const char* name, const char* value)
{
    PFData* field = file.mMasterList.Find(name);
    DIALOG_ASSERT(field != nullptr);
    if (field != nullptr && value != nullptr)
        field->Parse(value);
}

// A name that is unknown or belongs to a field of another type is passed over without notice,
// because the cast then gives null; SetOption asserts on an unknown name instead.
void SetBinding(PlayerFile& file, const char* name, int32_t device, int32_t key)
{
    if (auto* binding = dynamic_cast<PFDataControl*>(file.mMasterList.Find(name)))
    {
        binding->mDevice = device;
        binding->mKey = key;
    }
}

// The option of one controller and axis in a grid of options.
template <class Field> Field& GridOption(Field* grid, int32_t joystick, int32_t axis)
{
    // The grid is one flat array with a controller's axes side by side, so axis 5 of controller 1
    // sits at kControllerAxes + 5. Neither index is checked.
    return grid[joystick * PlayerOptionTable::kControllerAxes + axis];
}

// The joystick presets all use device 1 and differ in their key numbers, so moving a preset to
// another controller means changing the keys, not the device.
struct DrivingBindings
{
    int32_t device;
    int32_t steerRight, steerLeft, accelerate, brake, shiftUp, shiftDown;
    // The brake of pedal variants 1 and 2.
    int32_t brakeVariant1, brakeVariant2;
};

// Presets 1 (keyboard) to 4 (third joystick).
constexpr DrivingBindings kDrivingBindings[] = {
    {0, 205, 203, 200, 208, 16, 30, 208, 208},
    {1, 1, 2, 4, 3, 13, 14, 12, 5},
    {1, 45, 46, 48, 47, 57, 58, 56, 49},
    {1, 139, 140, 142, 141, 151, 152, 150, 143},
};

struct KeyBinding
{
    const char* name;
    int32_t key;
};

// Applied on device 0 with every nonzero control preset, joystick ones included. Entries with
// kNoKey clear a binding the player may have made.
constexpr KeyBinding kKeyboardBindings[] = {
    {"Control - Clutch In", 16},
    {"Control - Rear Look", 48},
    {"Control - Look Left", 47},
    {"Control - Look Right", 49},
    {"Control - Bias Forward", 26},
    {"Control - Bias Rearward", 27},
    {"Control - Speed Limiter", 38},
    {"Control - Instant Replay", 19},
    {"Control - Display Mode", 57},
    {"Control - Change View", 15},
    {"Control - Pit Request Position", 8},
    {"Control - Pit Request Status", 9},
    {"Control - Pit In Request", 10},
    {"Control - Menu Select", 28},
    {"Control - Pause", 25},
    {"Control - Toggle Mirror", 2},
    {"Control - Toggle HUD", 3},
    {"Control - Menu Up", kNoKey},
    {"Control - Menu Down", kNoKey},
    {"Control - Menu Inc", kNoKey},
    {"Control - Menu Dec", kNoKey},
    {"Control - Toggle Free Look", kNoKey},
    {"Control - Zero Free Look", kNoKey},
    {"Control - Center TrackIR", kNoKey},
};

// A later binding to a device and key that an earlier one holds is unbound.
void RemoveDuplicateBindings(PlayerFile& file)
{
    // The master list's order decides which binding counts as earlier. Keyboard preset 1 gives key
    // 16 of device 0 to both "Control - Shift Up" and "Control - Clutch In", and whichever comes
    // later in the list loses it.
    std::vector<PFDataControl*> bindings;
    file.mMasterList.ForEach(
        [&bindings](PFData& field)
        {
            if (auto* binding = dynamic_cast<PFDataControl*>(&field))
                bindings.push_back(binding);
        });
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        // Unbound entries share one key value and would otherwise match each other. The test also
        // passes over bindings that an earlier round has just cleared.
        if (bindings[i]->mKey == kNoKey)
            continue;
        for (size_t j = i + 1; j < bindings.size(); ++j)
        {
            if (bindings[j]->mDevice == bindings[i]->mDevice && bindings[j]->mKey == bindings[i]->mKey)
            {
                bindings[j]->mDevice = 0;
                bindings[j]->mKey = kNoKey;
            }
        }
    }
}

// A row of option values by preset; null leaves the option as it is.
template <size_t N> struct OptionRow
{
    const char* name;
    const char* values[N];
};

// Column 0 belongs to preset 1 and column 3 to preset 4. The values are text because SetOption
// hands them to the field's own Parse.
constexpr OptionRow<4> kDisplayRows[] = {
    {"Special FX", {"1", "2", "3", "4"}},
    {"Rearview Particles", {"0", "0", "1", "1"}},
    {"Track Detail", {"0", "1", "3", "3"}},
    {"Garage Detail", {"0.3", "0.4", "0.5", "0.6"}},
    {"Skid Detail", {"1", "1", "2", "3"}},
    {"Dust Detail", {"1", "1", "2", "3"}},
    {"Smoke Detail", {"1", "1", "2", "3"}},
    {"Particle Detail", {"1", "1", "2", "3"}},
    {"Specular", {"0", "1", "1", "1"}},
    {"Environment Map", {"0", "0", "0", "1"}},
    {"Shadows", {"1", "2", "3", "4"}},
    {"Headlight Effects", {"0", "0", "1", "2"}},
    {"Skybox Detail", {"0", "2", "2", "2"}},
    {"Pitcrew Detail", {"0", "0", "1", "2"}},
    {"Player Detail", {"0", "1", "2", "3"}},
    {"Opponent Detail", {"0", "1", "2", "3"}},
    {"Reflection Effects", {"0", "1", "1", "1"}},
    {"Shadow Map Size", {"0", "1", "2", "3"}},
    {"Texture Detail", {"0", "1", "2", "2"}},
};

constexpr OptionRow<4> kAudioRows[] = {
    {"Maximum Effects", {"12", "14", "16", "16"}},
    {"Sound Detail", {"0", "1", "2", "3"}},
};

// The column is the device type itself, 0 to 7, with no offset as in the display and audio tables.
// Types 4 and 5 have the same values throughout. The null entries of the last two rows keep the
// player's level and gain for those types.
constexpr OptionRow<8> kForceFeedbackRows[] = {
    {"FFB Throttle FX on steer axis", {"0", "1", "0", "0", "1", "1", "1", "1"}},
    {"FFB Brake FX on steer axis", {"0", "1", "0", "1", "1", "1", "1", "1"}},
    {"FFB steer vibe freq mult", {"0", "0.2", "0.5", "0", "0.07", "0.07", "0.075", "0.2"}},
    {"FFB steer vibe zero magnitude", {"0.12", "0.035", "0.12", "0.12", "0.035", "0.035", "0.035", "0.035"}},
    {"FFB steer force average weight", {"1.0", "0.6", "0.6", "1.0", "0.9", "0.9", "0.9", "0.6"}},
    {"FFB steer force exponent", {"0", "0.8", "2.0", "1.0", "0.75", "0.75", "0.8", "0.8"}},
    {"FFB steer force input max", {"11500", "11500", "11500", "0", "-11500", "-11500", "11500", "11500"}},
    {"FFB steer force output max", {"1.6", "1.8", "1.85", "1.0", "1.7", "1.7", "2.0", "1.8"}},
    {"FFB steer force grip weight", {"0.8", "0.9", "0.7", "1.0", "1.0", "1.0", "1.0", "0.9"}},
    {"FFB steer update thresh", {"0.015", "0.015", "0.015", "0.1", "0.00015", "0.00015", "0.015", "0.015"}},
    {"FFB steer friction coefficient", {"0.1", "0.175", "0.075", "0", "0.1", "0.1", "0.175", "0.175"}},
    {"FFB steer damper coefficient", {"0.1", "0.175", "0.075", "0", "0.1", "0.1", "0.175", "0.175"}},
    {"FFB throttle vibe freq mult", {"0", "0.17", "0.1", "1.0", "0.4", "0.4", "0.5", "0.17"}},
    {"FFB throttle vibe zero magnitude", {"0.175", "0.09", "0.15", "0.5", "0.09", "0.09", "0.09", "0.09"}},
    {"FFB throttle vibe update thresh", {"0.08", "0.08", "0.08", "0.08", "0.02", "0.02", "0.08", "0.08"}},
    {"FFB brake vibe freq mult", {"0", "0.9", "1.0", "0", "0.9", "0.9", "0.9", "0.9"}},
    {"FFB brake vibe zero magnitude", {"0.175", "0.1", "0.15", "0.175", "0.09", "0.09", "0.1", "0.1"}},
    {"FFB brake vibe update thresh", {"0.05", "0.05", "0.05", "0.05", "0.02", "0.02", "0.05", "0.05"}},
    {"FFB rumble strip magnitude", {"0.25", "0.35", "0.275", "1.0", "0.25", "0.25", "0.95", "0.35"}},
    {"FFB rumble strip freq mult", {"0", "0.6", "0.7", "1.0", "0.5", "0.5", "0.6", "0.6"}},
    {"FFB rumble strip pull factor", {"1.25", "1.5", "1.55", "0", "-0.7", "-0.7", "-1.5", "1.5"}},
    {"FFB jolt magnitude", {"0", "1.0", "0.75", "2.0", "1.3", "1.3", "2.0", "1.0"}},
    {"FFB Effects Level", {nullptr, nullptr, nullptr, "4", "4", "4", nullptr, "4"}},
    {"FFB Gain", {nullptr, nullptr, nullptr, nullptr, "0.99", "0.99", nullptr, "1.0"}},
};
// Indexed by device type like the table above, so a new type needs an entry here as well as a
// column there.
constexpr const char* kSpringCoefficients[] = {"0.5", "0", "0.075", "0", "0", "0", "0", "0"};

// Every type's common values.
constexpr OptionRow<1> kForceFeedbackCommon[] = {
    {"FFB steer vibe slope", {"0"}},          {"FFB throttle vibe slope", {"0"}},
    {"FFB brake vibe slope", {"0"}},          {"FFB steer vibe wave type", {"0"}},
    {"FFB throttle vibe wave type", {"0"}},   {"FFB brake vibe wave type", {"0"}},
    {"FFB rumble strip wave type", {"0"}},    {"FFB steer friction saturation", {"1.0"}},
    {"FFB steer damper saturation", {"1.0"}}, {"FFB rumble strip update thresh", {"0.075"}},
};

// Applies column index (0-based) of every row.
template <size_t N, size_t M> void ApplyColumn(PlayerFile& file, const OptionRow<N> (&rows)[M], size_t column)
{
    for (const OptionRow<N>& row : rows)
        if (row.values[column] != nullptr)
            SetOption(file, row.name, row.values[column]);
}

} // namespace

// Stores the preset number, writes its driving bindings, adds the shared keyboard bindings and
// finally clears duplicates. Preset 0 writes no bindings and only has the duplicates removed. The
// variant counts for the joystick presets alone.
void PlayerFile::ApplyControlPreset(int32_t preset, int32_t variant)
{
    GAMEOPT_basic_controls.Set(preset);
    // clang-format off
    DIALOG_ASSERT((preset >= 0) && (preset <= 4));
    // clang-format on
    // A preset outside the table changes no driving binding.
    if (preset >= 1 && preset <= 4)
    {
        const DrivingBindings& b = kDrivingBindings[preset - 1];
        SetBinding(*this, "Control - Steer Right", b.device, b.steerRight);
        SetBinding(*this, "Control - Steer Left", b.device, b.steerLeft);
        SetBinding(*this, "Control - Accelerate", b.device, b.accelerate);
        SetBinding(*this, "Control - Brake", b.device, b.brake);
        SetBinding(*this, "Control - Shift Up", b.device, b.shiftUp);
        SetBinding(*this, "Control - Shift Down", b.device, b.shiftDown);
        // The keyboard preset also sets speed-sensitive steering; the joystick presets leave that
        // option as it was.
        if (preset == 1)
            DRIVEAIDS_speed_sensitive_steering.Set(0.6f);
        else if (variant == 1)
        {
            // Replaces the brake binding written above, so it has to come after it: for preset 2
            // the brake goes from key 3 to key 12, or to key 5 with variant 2.
            SetBinding(*this, "Control - Brake", 1, b.brakeVariant1);
            // Presets 2 to 4 stand for controllers 0 to 2, hence the subtraction; preset 3 sets
            // axes 1 and 5 of controller 1.
            for (int32_t axis : {1, 5})
                GridOption(CONTROL_axis_center, preset - 2, axis).Parse("1.0");
        }
        else if (variant == 2)
            SetBinding(*this, "Control - Brake", 1, b.brakeVariant2);
    }
    // Tests the stored option, not the argument.
    if (GAMEOPT_basic_controls.Get() != 0)
        for (const KeyBinding& binding : kKeyboardBindings)
            SetBinding(*this, binding.name, 0, binding.key);
    // Comes last so that it sees both the driving and the keyboard bindings, along with those the
    // preset left untouched.
    RemoveDuplicateBindings(*this);
}

// A stored preset outside 1 to 4 leaves the single display options as the player set them.
void PlayerFile::ApplyDisplayPreset()
{
    const int32_t preset = GAMEOPT_basic_display.Get();
    if (preset >= 1 && preset <= 4)
        ApplyColumn(*this, kDisplayRows, static_cast<size_t>(preset - 1));
}

void PlayerFile::ApplyAudioPreset()
{
    const int32_t preset = GAMEOPT_basic_audio.Get();
    if (preset >= 1 && preset <= 4)
        ApplyColumn(*this, kAudioRows, static_cast<size_t>(preset - 1));
}

// Rules 1 and 2 set flag rules, race length, wear, fuel and opponents for several modes at once;
// any other value changes nothing.
void PlayerFile::ApplyRulesPreset()
{
    const int32_t rules = GAMEOPT_basic_rules.Get();
    if (rules != 1 && rules != 2)
        return;
    for (int32_t mode : {SETTING_TESTDAY, SETTING_QUICKRACE, SETTING_RACE})
        RACECOND_flag_rules[mode].Set(rules);
    // Rules 1 turns the private test day on and uses a race length of 0.05; rules 2 turns it off
    // and uses 0.5.
    GAMEOPT_private_test_day.Set(rules == 1 ? 1 : 0);
    for (int32_t mode : {SETTING_QUICKRACE, SETTING_RACE})
        GAMEOPT_race_length[mode].Set(rules == 1 ? 0.05f : 0.5f);
    for (int32_t mode :
         {SETTING_TESTDAY, SETTING_QUICKRACE, SETTING_RACE, SETTING_TIMETRIAL, SETTING_DRIVERDUEL})
    {
        GAMEOPT_fuel_mult[mode].Set(1);
        GAMEOPT_tire_mult[mode].Set(1);
    }
    // One grid place is kept for the player: a grid of 20 gives 19 opponents.
    const int32_t opponents = gConfig.GetGridSize() - 1;
    for (int32_t mode : {SETTING_TESTDAY, SETTING_QUICKRACE, SETTING_RACE})
        GAMEOPT_opponents[mode].Set(opponents);
    // Time trial and driver duel get the fuel and tire settings above but run without AI
    // opponents.
    for (int32_t mode : {SETTING_TIMETRIAL, SETTING_DRIVERDUEL})
        GAMEOPT_opponents[mode].Set(0);
    GAMEOPT_quick_race_starting_pos.Set(105);
}

// Writes the values of the chosen device type and the values common to types 0 to 7, then asks for
// an input restart.
void PlayerFile::ApplyFFBDefaults()
{
    // A custom device (8) keeps its values; the devices are made anew in either case.
    const int32_t type = FFB_device_type.Get();
    if (type >= 0 && type <= 7)
    {
        const size_t column = static_cast<size_t>(type);
        ApplyColumn(*this, kForceFeedbackRows, column);
        ApplyColumn(*this, kForceFeedbackCommon, 0);
        // The spring options exist per controller and axis, so they are written through the grid
        // and not by name; every axis gets the same value, equal in both directions.
        for (int32_t joystick = 0; joystick < kControllers; ++joystick)
        {
            for (int32_t axis = 0; axis < kControllerAxes; ++axis)
            {
                GridOption(FFB_spring_saturation_pos, joystick, axis).Parse("1.0");
                GridOption(FFB_spring_saturation_neg, joystick, axis).Parse("1.0");
                GridOption(FFB_spring_coefficient_pos, joystick, axis).Parse(kSpringCoefficients[column]);
                GridOption(FFB_spring_coefficient_neg, joystick, axis).Parse(kSpringCoefficients[column]);
            }
        }
    }
    // Comes after the writes so that a restart finds the new values in place.
    RestartInputIfInMenus();
}

// Gives a new profile its starting options. Bindings are written on first creation only; otherwise
// just the preset number is set and the existing bindings stay.
void PlayerFile::SetNewProfileDefaults(bool firstCreation)
{
    if (firstCreation)
    {
        // The first controller wins over the second, and without either the keyboard preset is
        // used. Preset 4 is not chosen here.
        const int32_t preset = gHWInput.IsJoystickAttached(0) ? 2 : gHWInput.IsJoystickAttached(1) ? 3 : 1;
        ApplyControlPreset(preset, 0);
    }
    else
    {
        GAMEOPT_basic_controls.Set(1);
    }
    // Takes the display preset from the configuration, and has to precede ApplyDisplayPreset,
    // which reads it. A preset of 0 is kept, so the single display options stay untouched.
    if (GAMEOPT_basic_display.Get() > 0)
        GAMEOPT_basic_display.Set(gConfig.mObjDetail);
    if (gSceneList.GetCurrentEntry() != nullptr)
        gSceneList.FindByDescription(gSceneList.GetCurrentEntry()->mDescription);
    ApplyFFBDefaults();
    // The rules preset follows the difficulty preset and wins where both write. In quick race mode
    // at difficulty 1 the opponents are first set to 3, and rules 1 or 2 then raise them to the
    // grid size less one.
    ApplyDifficultyPreset();
    ApplyRulesPreset();
    ApplyDisplayPreset();
    ApplyAudioPreset();
}

} // namespace qorv
