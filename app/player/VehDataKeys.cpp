/*
 * Maps each keyword of a vehicle file to an action that reads its value from the current line.
 * VehData::Read looks up a key by its upper-case form and calls the action with the reading, the
 * key and the index stored beside the action. Most actions write a member of the record; others
 * keep data file names in the reading, which Read resolves after the last line, or set flags there
 * that later actions consult. The table is built once, on the first lookup, and is only read
 * afterwards. Keys that differ by a number share one action, and the index tells it which exhaust,
 * gauge or display is meant.
 */
#include "app/player/VehDataKeys.h"

#include "app/player/VehData.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace qorv
{
namespace
{

// The position of a name is its gauge's index in mGauges, so the order must stay that of
// VehData::Gauge.
constexpr const char* kGaugeNames[VehData::GAUGE_MAXIMUM] = {
    "Speedometer", "Tachometer", "WaterTemp", "OilTemp", "OilPressure", "FuelPressure", "FuelVolume",
};

// The position of a word is the element's index in mElements; the words become the middle part of
// the display keys.
constexpr const char* kElementWords[DigitalDisplay::ELEMENT_MAXIMUM] = {"Fuel", "Speed", "Gear", "LapTime"};

// A quoted text value into a field, cut to the field's capacity.
template <size_t N> bool ReadText(FileLine& line, const char* key, char (&field)[N])
{
    // The value is read into a buffer of line size first, so a text longer than the field is cut
    // by the copy. If the read fails the field keeps what it had.
    char value[FileLine::kLineSize];
    if (!line.ReadString(key, value))
        return false;
    // N - 1 leaves room for the terminator: the 8-byte mNumber takes at most 7 characters.
    SafeStrCopy(field, value, N - 1);
    return true;
}

// The overload for String members, which need no cut. VEHDATA_TEXT picks between the two by the
// type of the member, so a field can change from an array to a String without touching its table
// entry.
bool ReadText(FileLine& line, const char* key, String& field)
{
    char value[FileLine::kLineSize];
    if (!line.ReadString(key, value))
        return false;
    field.Assign(value);
    return true;
}

// The result tells the caller whether the vector was given, which decides about the derived
// positions in Eyepoint.
bool ReadVector(FileLine& line, const char* key, float (&v)[3])
{
    return line.ReadFloats(key, &v[0], &v[1], &v[2]);
}

// The actions that take a member straight from the line, one per member kind.
#define VEHDATA_TEXT(member)                                                                                 \
    [](VehDataReading& r, const char* key, int32_t) { ReadText(r.line, key, r.record.member); }
// Takes members of exactly three floats; another array size does not compile, because ReadVector
// binds to float[3].
#define VEHDATA_VECTOR(member)                                                                               \
    [](VehDataReading& r, const char* key, int32_t) { ReadVector(r.line, key, r.record.member); }
// Also takes a single element of an array, as the four seat limits do.
#define VEHDATA_FLOAT(member)                                                                                \
    [](VehDataReading& r, const char* key, int32_t) { r.line.ReadFloats(key, &r.record.member); }
// Stores the number as it was read; keys that need a range or a conversion have an action of their
// own.
#define VEHDATA_LONG(member)                                                                                 \
    [](VehDataReading& r, const char* key, int32_t) { r.line.ReadLongs(key, &r.record.member); }
// The macros' lambdas capture nothing. Whatever distinguishes two keys must come through the
// member name or the index.
#define VEHDATA_BOOL(member)                                                                                 \
    [](VehDataReading& r, const char* key, int32_t) { r.line.ReadBools(key, &r.record.member); }

// Besides the eye point, this derives the camera target and the mirror position from it unless the
// file gives them. The flags make the order of the lines irrelevant: a value given earlier is
// kept, and one given later overwrites the derived one.
void Eyepoint(VehDataReading& r, const char* key, int32_t)
{
    VehData& v = r.record;
    if (!ReadVector(r.line, key, v.mEyePoint))
        return;
    if (!r.cameraTargetGiven)
        std::memcpy(v.mCameraTarget, v.mEyePoint, sizeof(v.mCameraTarget));
    if (!r.mirrorPosGiven)
    {
        // The mirror is set off from the eye on the second and third axes: an eye at (0.35, 0.80,
        // 0.10) puts it at (0.35, 0.71, -0.85).
        v.mMirrorPos[0] = v.mEyePoint[0];
        v.mMirrorPos[1] = v.mEyePoint[1] - 0.09f;
        v.mMirrorPos[2] = v.mEyePoint[2] - 0.95f;
    }
}

// One action serves the three difficulty keys and keeps only the name for the difficulty being
// read; the other two are ignored. The key arrives in upper case while modePhysicsKey is in mixed
// case, hence the comparison without case.
void ModePhysics(VehDataReading& r, const char* key, int32_t)
{
    if (platform::EqualsNoCase(key, r.modePhysicsKey))
        ReadText(r.line, key, r.modePhysicsName);
}

// The index is twice the gauge plus 0 for the cockpit or 1 for the HUD: 7 gives gauge 3, the oil
// temperature, on the HUD. The value order is start value, end value, start angle, end angle; the
// needle factors that lie between them in GaugeDef have their own key.
void GaugeRange(VehDataReading& r, const char* key, int32_t index)
{
    GaugeDef& gauge = r.record.mGauges[index / 2][index % 2];
    r.line.ReadFloats(key, &gauge.mStartValue, &gauge.mEndValue, &gauge.mStartAngle, &gauge.mEndAngle);
}

// Uses the same index as GaugeRange, so the two keys of a gauge reach the same GaugeDef in either
// order.
void GaugeNeedle(VehDataReading& r, const char* key, int32_t index)
{
    GaugeDef& gauge = r.record.mGauges[index / 2][index % 2];
    r.line.ReadFloats(key, &gauge.mNeedleWidth, &gauge.mNeedleHeight);
}

// Display keys: index is the display times the element count plus the element.
DisplayElement& Element(VehDataReading& r, int32_t index)
{
    // With four elements, index 6 is display 1, element 2: the gear on the second display.
    const int32_t elements = DigitalDisplay::ELEMENT_MAXIMUM;
    return r.record.mDisplays[index / elements].mElements[index % elements];
}

// Reads a size word and an alignment word and has them translated into the two numbers. When the
// pair cannot be read, both keep their values.
void ElementParams(const char* key, VehDataReading& r, int32_t& size, int32_t& alignment)
{
    char sizeWord[VehDataReading::kNameSize] = "";
    char alignmentWord[VehDataReading::kNameSize] = "";
    if (r.line.ReadNamePair(key, sizeWord, alignmentWord))
        ParseTextParams(sizeWord, alignmentWord, size, alignment);
}

// Shared by the three session keys; the member pointer selects which of the display's position
// pairs is filled. The session's bit is set only when the position was read, and bits of other
// sessions stay, so the mask collects the sessions that were given a position.
void SessionPosition(VehDataReading& r, const char* key, int32_t index,
                     int32_t (DigitalDisplay::*position)[2], int32_t bit)
{
    DigitalDisplay& display = r.record.mDisplays[index];
    if (r.line.ReadLongs(key, &(display.*position)[0], &(display.*position)[1]))
        display.mSessionMask |= bit;
}

// Owns the names and the map from name to action. It is complete when the constructor returns and
// offers only lookups after that, so the pointers from Find stay valid as long as the table lives.
class KeyTable
{
public:
    KeyTable()
    {
        // Room for every key at once: the table is not grown key by key.
        mKeys.reserve(kRoom);
        AddSimpleKeys();
        AddNumberedKeys();
    }

    // The comparison is exact, so the key must already be in upper case; an unknown key gives
    // null, which Read passes over.
    const VehDataKey* Find(std::string_view key) const
    {
        const auto found = mKeys.find(key);
        return found != mKeys.end() ? &found->second : nullptr;
    }

private:
    // Registers a key under its upper-case form. emplace keeps the first entry, so adding the same
    // name a second time would have no effect.
    void Add(const std::string& key, VehDataKeyAction action, int32_t index = 0)
    {
        // The name is stored and put in upper case before the map sees it. The map's key is only a
        // view of these characters, and changing them after the insertion would break its hash. A
        // deque does not move its elements when it grows at the end, which keeps the earlier views
        // valid.
        std::string& upper = mNames.emplace_back(key);
        for (char& c : upper)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        mKeys.emplace(upper, VehDataKey{action, index});
    }

    void AddSimpleKeys()
    {
        Add("GenString", VEHDATA_TEXT(mGenString));
        Add("Eyepoint", Eyepoint);
        Add("CameraTarget",
            [](VehDataReading& r, const char* key, int32_t) {
                // The read stands first in the condition because || would skip it once the flag is
                // set. The old flag is kept, so a later line that fails to read does not undo a
                // target already given.
                r.cameraTargetGiven = ReadVector(r.line, key, r.record.mCameraTarget) || r.cameraTargetGiven;
            });
        // Works like CameraTarget: the flag stops Eyepoint from replacing a mirror position that
        // the file gives.
        Add("MirrorPos", [](VehDataReading& r, const char* key, int32_t)
            { r.mirrorPosGiven = ReadVector(r.line, key, r.record.mMirrorPos) || r.mirrorPosGiven; });
        Add("MirrorNorm", VEHDATA_VECTOR(mMirrorNorm));
        Add("SteeringWheelAxis", VEHDATA_VECTOR(mSteeringWheelAxis));
        Add("FlowCenter", VEHDATA_VECTOR(mFlowCenter));
        Add("FrontWheelsInCockpit", VEHDATA_BOOL(mFrontWheelsInCockpit));
        // The four limits share one array in the order front, rear, up, down.
        Add("MaxSeatFront", VEHDATA_FLOAT(mSeatLimits[0]));
        Add("MaxSeatRear", VEHDATA_FLOAT(mSeatLimits[1]));
        Add("MaxSeatUp", VEHDATA_FLOAT(mSeatLimits[2]));
        Add("MaxSeatDown", VEHDATA_FLOAT(mSeatLimits[3]));
        Add("SteeringWheelType", VEHDATA_LONG(mSteeringWheelType));
        Add("FirstPersonDriverPosition", VEHDATA_VECTOR(mFirstPersonDriverPos));
        Add("ExternalDriverPosition", VEHDATA_VECTOR(mExternalDriverPos));
        Add("LeftSideSteering",
            [](VehDataReading& r, const char* key, int32_t)
            {
                // Reduces the number to 0 or 1, so 2 and -1 both store 1. Without a readable
                // number the default of 1 stays.
                int32_t value = 0;
                if (r.line.ReadLongs(key, &value))
                    r.record.mLeftSideSteering = value != 0 ? 1 : 0;
            });
        Add("ShiftStickPosition", VEHDATA_VECTOR(mShiftStickPos));
        Add("ClutchPedalPosition", VEHDATA_VECTOR(mClutchPedalPos));
        Add("BrakePedalPosition", VEHDATA_VECTOR(mBrakePedalPos));
        Add("AcceleratorPedalPosition", VEHDATA_VECTOR(mAcceleratorPedalPos));
        Add("LeftLegBendAngle", VEHDATA_FLOAT(mLeftLegBendAngle));
        Add("RightLegBendAngle", VEHDATA_FLOAT(mRightLegBendAngle));
        Add("FuelCapPositionL", VEHDATA_VECTOR(mFuelCapPosL));
        Add("FuelCapAngleL", VEHDATA_FLOAT(mFuelCapAngleL));
        Add("FuelCapPositionR", VEHDATA_VECTOR(mFuelCapPosR));
        Add("FuelCapAngleR", VEHDATA_FLOAT(mFuelCapAngleR));
        Add("FuelAnimations", VEHDATA_LONG(mFuelAnimations));
        Add("FuelRigType", VEHDATA_LONG(mFuelRigType));
        Add("Exhausts", VEHDATA_LONG(mExhausts));
        Add("ExhaustAmount", VEHDATA_FLOAT(mExhaustAmount));
        Add("RimType", VEHDATA_TEXT(mRimType));
        Add("TyreType", VEHDATA_TEXT(mTyreType));
        Add("DigitalDisplays", VEHDATA_LONG(mDigitalDisplays));

        // The names of the data files go into the reading, not the record, because Read turns them
        // into paths only when the whole file is known.
        Add("HDVehicle",
            [](VehDataReading& r, const char* key, int32_t) { ReadText(r.line, key, r.physicsName); });
        for (const char* mode : {"ARC_HDVehicle", "PRO_HDVehicle", "SIM_HDVehicle"})
            Add(mode, ModePhysics);
        Add("HeadPhysics",
            [](VehDataReading& r, const char* key, int32_t) { ReadText(r.line, key, r.headPhysicsName); });
        Add("Graphics",
            [](VehDataReading& r, const char* key, int32_t) { ReadText(r.line, key, r.graphicsName); });
        Add("Sounds",
            [](VehDataReading& r, const char* key, int32_t) { ReadText(r.line, key, r.soundName); });

        Add("Number", VEHDATA_TEXT(mNumber));
        Add("Team",
            [](VehDataReading& r, const char* key, int32_t)
            {
                VehData& v = r.record;
                // The team doubles as the pit group while none is set. A PitGroup line read
                // earlier is kept, and one read later replaces the team's name. Both fields have
                // the same size, so the copy takes the terminator along.
                if (ReadText(r.line, key, v.mTeam) && v.mPitGroup[0] == '\0')
                    std::memcpy(v.mPitGroup, v.mTeam, sizeof(v.mPitGroup));
            });
        Add("PitGroup", VEHDATA_TEXT(mPitGroup));
        // Driver and Driver1 fill the same slot; if a file has both, the one read last wins.
        Add("Driver", VEHDATA_TEXT(mDrivers[0]));
        Add("Driver1", VEHDATA_TEXT(mDrivers[0]));
        Add("Driver2", VEHDATA_TEXT(mDrivers[1]));
        Add("Driver3", VEHDATA_TEXT(mDrivers[2]));
        Add("Description", VEHDATA_TEXT(mDescription));
        Add("Engine", VEHDATA_TEXT(mEngine));
        Add("Manufacturer", VEHDATA_TEXT(mManufacturer));
        Add("Classes", VEHDATA_TEXT(mClasses));
        Add("Make", VEHDATA_TEXT(mMake));
        Add("Model", VEHDATA_TEXT(mModel));
        Add("Transmission", VEHDATA_TEXT(mTransmission));
        Add("Valves", VEHDATA_LONG(mValves));
        Add("EngineVolume", VEHDATA_FLOAT(mEngineVolume));
        Add("Cylinders", VEHDATA_LONG(mCylinders));
        Add("Horsepower", VEHDATA_LONG(mHorsepower));
        Add("HorsepowerRpm", VEHDATA_LONG(mHorsepowerRpm));
        Add("Torque", VEHDATA_LONG(mTorque));
        Add("TorqueRpm", VEHDATA_LONG(mTorqueRpm));
        Add("Weight", VEHDATA_LONG(mWeight));
        Add("WeightDistributionFront", VEHDATA_FLOAT(mWeightDistributionFront));
        Add("RearWheelDrive", VEHDATA_BOOL(mRearWheelDrive));
        Add("FullTeamName", VEHDATA_TEXT(mFullTeamName));
        Add("TeamFounded", VEHDATA_TEXT(mTeamFounded));
        Add("TeamHeadquarters", VEHDATA_TEXT(mTeamHeadquarters));
        Add("TeamStarts", VEHDATA_TEXT(mTeamStarts));
        Add("TeamPoles", VEHDATA_TEXT(mTeamPoles));
        Add("TeamWins", VEHDATA_TEXT(mTeamWins));
        Add("TeamWorldChampionships", VEHDATA_TEXT(mTeamWorldChampionships));
        Add("PlayerSelectable", VEHDATA_BOOL(mPlayerSelectable));
        Add("ComparativeTime",
            [](VehDataReading& r, const char* key, int32_t)
            {
                // The file holds hundredths as a whole number: 102 becomes 1.02, and 100 equals
                // the default of 1.0.
                int32_t value = 0;
                if (r.line.ReadLongs(key, &value))
                    r.record.mComparativeTime = static_cast<float>(value) * 0.01f;
            });
        // The three channels of the body tint: red sets the whole tint, green and blue add to it.
        Add("BodyTintR",
            [](VehDataReading& r, const char* key, int32_t)
            {
                // The mask keeps the low 8 bits, so 300 would become 44. Red assigns the whole
                // tint and therefore has to come before green and blue in the file, or it erases
                // them.
                int32_t value = 0;
                if (r.line.ReadLongs(key, &value))
                    r.record.mBodyTint = (static_cast<uint32_t>(value) & 0xFFu) << 16;
            });
        // Sets bits in the tint that red started: red 32, green 64 and blue 128 build up as
        // 0x200000, 0x204000 and 0x204080.
        Add("BodyTintG",
            [](VehDataReading& r, const char* key, int32_t)
            {
                int32_t value = 0;
                if (r.line.ReadLongs(key, &value))
                    r.record.mBodyTint |= (static_cast<uint32_t>(value) & 0xFFu) << 8;
            });
        Add("BodyTintB",
            [](VehDataReading& r, const char* key, int32_t)
            {
                int32_t value = 0;
                if (r.line.ReadLongs(key, &value))
                    r.record.mBodyTint |= static_cast<uint32_t>(value) & 0xFFu;
            });
        Add("ChangeCarAtRace", VEHDATA_TEXT(mChangeCarAtRace));
        Add("2ndVEHFile",
            [](VehDataReading& r, const char* key, int32_t)
            {
                // The value passes through SetSecondVehFile instead of being stored directly,
                // since only a path below the vehicles folder may be kept.
                String text;
                if (ReadText(r.line, key, text))
                    r.record.SetSecondVehFile(text.c_str());
            });
        // One key carries all three channels, so the colour is replaced as a whole and its alpha
        // is full: 255, 128, 0 gives 0xFFFF8000.
        Add("Color",
            [](VehDataReading& r, const char* key, int32_t)
            {
                int32_t red = 0;
                int32_t green = 0;
                int32_t blue = 0;
                if (r.line.ReadLongs(key, &red, &green, &blue))
                    r.record.mColor = 0xFF000000u | (static_cast<uint32_t>(red) & 0xFFu) << 16 |
                                      (static_cast<uint32_t>(green) & 0xFFu) << 8 |
                                      (static_cast<uint32_t>(blue) & 0xFFu);
            });
        Add("DefaultLivery", VEHDATA_TEXT(mDefaultLivery));
        Add("DriverLivery", VEHDATA_TEXT(mDriverLivery));
        // Each line that has this key adds a pair to the list instead of replacing the last one.
        Add("TrackLivery",
            [](VehDataReading& r, const char* key, int32_t)
            {
                String text;
                if (ReadText(r.line, key, text))
                    r.record.AddTrackLivery(text.c_str());
            });
        Add("PitcrewLivery", VEHDATA_TEXT(mPitcrewLivery));
    }

    void AddNumberedKeys()
    {
        for (int32_t e = 0; e < VehData::kNumExhausts; ++e)
        {
            // The names count from 1 and the arrays from 0: "Exhaust1" carries index 0.
            const std::string number = std::to_string(e + 1);
            Add(
                "Exhaust" + number,
                [](VehDataReading& r, const char* key, int32_t index)
                { ReadVector(r.line, key, r.record.mExhaustPos[index]); },
                e);
            Add(
                "ExhaustVel" + number,
                [](VehDataReading& r, const char* key, int32_t index)
                { ReadVector(r.line, key, r.record.mExhaustVel[index]); },
                e);
        }
        for (int32_t g = 0; g < VehData::GAUGE_MAXIMUM; ++g)
        {
            for (int32_t hud = 0; hud < 2; ++hud)
            {
                // Cockpit keys have no prefix. "HUDTachometerRange" is gauge 1 with hud 1 and so
                // carries index 3, which GaugeRange splits again with / 2 and % 2.
                const std::string name = std::string(hud != 0 ? "HUD" : "") + kGaugeNames[g];
                Add(name + "Range", GaugeRange, g * 2 + hud);
                Add(name + "Needle", GaugeNeedle, g * 2 + hud);
            }
        }
        for (int32_t n = 0; n < VehData::kNumDisplays; ++n)
            AddDisplayKeys(n);
    }

    // Adds the keys of one display. Those of the whole display carry its number n, those of an
    // element the combined index that Element takes apart, so an action must use the index in the
    // form it was registered with.
    void AddDisplayKeys(int32_t n)
    {
        const std::string prefix = "Display" + std::to_string(n + 1);
        Add(
            prefix + "Instance",
            [](VehDataReading& r, const char* key, int32_t index)
            { ReadText(r.line, key, r.record.mDisplays[index].mInstance); },
            n);
        Add(
            prefix + "RPMBars",
            [](VehDataReading& r, const char* key, int32_t index)
            { r.line.ReadLongs(key, &r.record.mDisplays[index].mRPMBars); },
            n);
        Add(
            prefix + "RPMBarsRange",
            [](VehDataReading& r, const char* key, int32_t index)
            {
                // The range is two floats, low index first as given in the file; the number of
                // bars comes from a separate key, so either may be given alone.
                DigitalDisplay& display = r.record.mDisplays[index];
                r.line.ReadFloats(key, &display.mRPMBarsRange[0], &display.mRPMBarsRange[1]);
            },
            n);
        Add(
            prefix + "RPMLights",
            [](VehDataReading& r, const char* key, int32_t index)
            { r.line.ReadLongs(key, &r.record.mDisplays[index].mRPMLights); },
            n);
        Add(
            prefix + "RPMLightsRange",
            [](VehDataReading& r, const char* key, int32_t index)
            {
                DigitalDisplay& display = r.record.mDisplays[index];
                r.line.ReadFloats(key, &display.mRPMLightsRange[0], &display.mRPMLightsRange[1]);
            },
            n);
        for (int32_t e = 0; e < DigitalDisplay::ELEMENT_MAXIMUM; ++e)
        {
            const std::string element = prefix + kElementWords[e];
            // Must mirror the split in Element: display times element count plus element.
            const int32_t index = n * DigitalDisplay::ELEMENT_MAXIMUM + e;
            Add(
                element + "HeadingParams",
                [](VehDataReading& r, const char* key, int32_t i)
                {
                    DisplayElement& el = Element(r, i);
                    ElementParams(key, r, el.mHeadingSize, el.mHeadingAlignment);
                },
                index);
            Add(
                element + "HeadingPos",
                [](VehDataReading& r, const char* key, int32_t i)
                {
                    // A heading is marked as shown only when its position was read; size and
                    // alignment alone do not turn it on.
                    DisplayElement& el = Element(r, i);
                    if (r.line.ReadLongs(key, &el.mHeadingPos[0], &el.mHeadingPos[1]))
                        el.mHeadingShown = 1;
                },
                index);
            Add(
                element + "Params",
                [](VehDataReading& r, const char* key, int32_t i)
                {
                    DisplayElement& el = Element(r, i);
                    ElementParams(key, r, el.mValueSize, el.mValueAlignment);
                },
                index);
            Add(
                element + "Pos",
                [](VehDataReading& r, const char* key, int32_t i)
                {
                    // The value has its own position and mark, so an element can show its value
                    // without a heading.
                    DisplayElement& el = Element(r, i);
                    if (r.line.ReadLongs(key, &el.mValuePos[0], &el.mValuePos[1]))
                        el.mValueShown = 1;
                },
                index);
        }
        // The three session keys differ only in the position pair and the mask bit they hand to
        // SessionPosition; the two must belong to the same session.
        Add(
            prefix + "SessionPractice",
            [](VehDataReading& r, const char* key, int32_t index)
            { SessionPosition(r, key, index, &DigitalDisplay::mPracticePos, DISPLAY_SESSION_PRACTICE); },
            n);
        Add(
            prefix + "SessionWarmup",
            [](VehDataReading& r, const char* key, int32_t index)
            { SessionPosition(r, key, index, &DigitalDisplay::mWarmupPos, DISPLAY_SESSION_WARMUP); },
            n);
        Add(
            prefix + "SessionRace",
            [](VehDataReading& r, const char* key, int32_t index)
            { SessionPosition(r, key, index, &DigitalDisplay::mRacePos, DISPLAY_SESSION_RACE); },
            n);
        Add(
            prefix + "ModesPos",
            [](VehDataReading& r, const char* key, int32_t index)
            {
                // The flag records that the position came from the file, as 0, 0 could not be told
                // from a position never given.
                DigitalDisplay& display = r.record.mDisplays[index];
                if (r.line.ReadLongs(key, &display.mModesPos[0], &display.mModesPos[1]))
                    display.mModesPosGiven = 1;
            },
            n);
    }

    // The number of keys the map can take without rehashing, not a limit: with more keys the table
    // would still work.
    static constexpr size_t kRoom = 512;
    // The names live here, each where it was put; the map's keys point into them.
    std::deque<std::string> mNames;
    // Declared after mNames and so destroyed before it; the views in the map never outlive the
    // characters they point to.
    std::unordered_map<std::string_view, VehDataKey> mKeys;
};

} // namespace

const VehDataKey* FindVehDataKey(std::string_view upperKey)
{
    // Built on the first call, which C++ makes happen once even with several threads, and kept
    // until the program ends. Callers may therefore hold on to the returned pointer.
    static const KeyTable sTable;
    return sTable.Find(upperKey);
}

} // namespace qorv
