#include "app/player/VehData.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/shell/Config.h"
#include "app/shell/Trace.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace qorv
{

namespace
{

constexpr int32_t kNameSize = 64;

// The physics key of each difficulty type: arcade, pro, sim.
constexpr const char* kPhysicsKeys[] = {"ARC_HDVehicle", "PRO_HDVehicle", "SIM_HDVehicle"};

constexpr const char* kGaugeNames[VehData::GAUGE_MAXIMUM] = {
    "Speedometer", "Tachometer", "WaterTemp", "OilTemp", "OilPressure", "FuelPressure", "FuelVolume",
};

constexpr const char* kElementWords[DigitalDisplay::ELEMENT_MAXIMUM] = {"Fuel", "Speed", "Gear", "LapTime"};

// Cockpit and HUD defaults of each gauge: start value, end value, needle width and height
// factors, start angle, end angle.
constexpr GaugeDef kGaugeDefaults[VehData::GAUGE_MAXIMUM][2] = {
    {{0.0f, 400.0f, 1.0f, 1.0f, 302.0f, 85.0f}, {0.0f, 255.0f, 0.8f, 0.8f, 223.0f, 320.0f}},
    {{0.0f, 10000.0f, 1.0f, 1.0f, 302.0f, 85.0f}, {0.0f, 10000.0f, 1.0f, 1.0f, 227.0f, 313.5f}},
    {{120.0f, 280.0f, 0.5f, 0.5f, 210.0f, 330.0f}, {125.0f, 250.0f, 0.45f, 0.45f, 135.0f, 402.5f}},
    {{120.0f, 280.0f, 0.5f, 0.5f, 210.0f, 330.0f}, {120.0f, 280.0f, 0.45f, 0.45f, 210.0f, 330.0f}},
    {{-3.0f, 100.0f, 0.5f, 0.5f, 210.0f, 330.0f}, {0.0f, 56.78f, 0.45f, 0.45f, 135.0f, 402.5f}},
    {{0.0f, 12.0f, 0.5f, 0.5f, 210.0f, 330.0f}, {0.0f, 12.0f, 0.45f, 0.45f, 210.0f, 330.0f}},
    {{0.0f, 100.0f, 0.5f, 0.5f, 210.0f, 330.0f}, {0.0f, 100.0f, 0.45f, 0.45f, 135.0f, 402.5f}},
};

// A quoted text value into a field, cut to the field's capacity.
template <size_t N> bool ReadText(FileLine& line, const char* key, char (&field)[N])
{
    char value[FileLine::kLineSize];
    if (!line.ReadString(key, value))
        return false;
    SafeStrCopy(field, value, N - 1);
    return true;
}

bool ReadText(FileLine& line, const char* key, String& field)
{
    char value[FileLine::kLineSize];
    if (!line.ReadString(key, value))
        return false;
    field.Assign(value);
    return true;
}

bool ReadVector(FileLine& line, const char* key, float (&v)[3])
{
    return line.ReadFloats(key, &v[0], &v[1], &v[2]);
}

std::string Key(const char* prefix, const char* word)
{
    return std::string(prefix) + word;
}

std::string TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A path below the vehicles folder without a ".." component: the only files a vehicle may
// name as the car it changes into.
bool IsBelowVehiclesFolder(const std::string& path)
{
    const std::string folder =
        std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR);
    const std::string given = platform::NativeSeparators(path);
    const std::string root = platform::NativeSeparators(folder);
    if (root.empty() || given.size() <= root.size() ||
        !platform::EqualsNoCase(std::string_view(given).substr(0, root.size()), root))
        return false;
    return VehMan::IsRelativeDataName(given.substr(root.size()).c_str());
}

} // namespace

VehData::VehData()
{
    mSteeringWheelAxis[2] = 1.0f;
    mFrontWheelsInCockpit = true;
    mSeatLimits[0] = -0.1f;
    mSeatLimits[1] = 0.2f;
    mSeatLimits[2] = 0.05f;
    mSeatLimits[3] = -0.08f;
    mSteeringWheelType = 1;
    mLeftSideSteering = 1;
    for (int32_t g = 0; g < GAUGE_MAXIMUM; ++g)
    {
        mGauges[g][0] = kGaugeDefaults[g][0];
        mGauges[g][1] = kGaugeDefaults[g][1];
    }
    mPlayerSelectable = true;
    mComparativeTime = 1.0f;
    mBodyTint = 0x393939;
    mColor = 0xFFFFFFFF;
}

int32_t VehData::Read()
{
    return Read(gPlrFile.GAMEOPT_difficulty_type.Get());
}

int32_t VehData::Read(int32_t difficultyType)
{
    char physicsName[kNameSize] = "";
    char modePhysicsName[kNameSize] = "";
    char headPhysicsName[kNameSize] = "";
    char graphicsName[kNameSize] = "";
    char soundName[kNameSize] = "";
    mRimType[0] = '\0';
    mTyreType[0] = '\0';
    if (difficultyType < 0 || difficultyType > 2)
        difficultyType = 0;
    const char* modePhysicsKey = kPhysicsKeys[difficultyType];

    BlowFishFile file;
    if (!file.ReadOpen(mFilePath.c_str(), SFMODE_ASCII))
    {
        TRACE_LINE(TRACE_ERROR, "Could not open %s", mFilePath.c_str());
        return READ_NOT_OPENED;
    }

    bool cameraTargetGiven = false;
    bool mirrorPosGiven = false;
    FileLine line;
    line.mStrict = true;
    while (file.ReadLine(line.mLine, static_cast<int32_t>(FileLine::kLineSize)) != nullptr)
    {
        line.ProcessStr();

        ReadText(line, "GenString", mGenString);
        if (ReadVector(line, "Eyepoint", mEyePoint))
        {
            if (!cameraTargetGiven)
                std::memcpy(mCameraTarget, mEyePoint, sizeof(mCameraTarget));
            if (!mirrorPosGiven)
            {
                mMirrorPos[0] = mEyePoint[0];
                mMirrorPos[1] = mEyePoint[1] - 0.09f;
                mMirrorPos[2] = mEyePoint[2] - 0.95f;
            }
        }
        if (ReadVector(line, "CameraTarget", mCameraTarget))
            cameraTargetGiven = true;
        if (ReadVector(line, "MirrorPos", mMirrorPos))
            mirrorPosGiven = true;
        ReadVector(line, "MirrorNorm", mMirrorNorm);
        ReadVector(line, "SteeringWheelAxis", mSteeringWheelAxis);
        ReadVector(line, "FlowCenter", mFlowCenter);
        line.ReadBools("FrontWheelsInCockpit", &mFrontWheelsInCockpit);
        line.ReadFloats("MaxSeatFront", &mSeatLimits[0]);
        line.ReadFloats("MaxSeatRear", &mSeatLimits[1]);
        line.ReadFloats("MaxSeatUp", &mSeatLimits[2]);
        line.ReadFloats("MaxSeatDown", &mSeatLimits[3]);
        line.ReadLongs("SteeringWheelType", &mSteeringWheelType);
        ReadVector(line, "FirstPersonDriverPosition", mFirstPersonDriverPos);
        ReadVector(line, "ExternalDriverPosition", mExternalDriverPos);
        int32_t value = 0;
        if (line.ReadLongs("LeftSideSteering", &value))
            mLeftSideSteering = value != 0 ? 1 : 0;
        ReadVector(line, "ShiftStickPosition", mShiftStickPos);
        ReadVector(line, "ClutchPedalPosition", mClutchPedalPos);
        ReadVector(line, "BrakePedalPosition", mBrakePedalPos);
        ReadVector(line, "AcceleratorPedalPosition", mAcceleratorPedalPos);
        line.ReadFloats("LeftLegBendAngle", &mLeftLegBendAngle);
        line.ReadFloats("RightLegBendAngle", &mRightLegBendAngle);
        ReadVector(line, "FuelCapPositionL", mFuelCapPosL);
        line.ReadFloats("FuelCapAngleL", &mFuelCapAngleL);
        ReadVector(line, "FuelCapPositionR", mFuelCapPosR);
        line.ReadFloats("FuelCapAngleR", &mFuelCapAngleR);
        line.ReadLongs("FuelAnimations", &mFuelAnimations);
        line.ReadLongs("FuelRigType", &mFuelRigType);
        line.ReadLongs("Exhausts", &mExhausts);
        for (int32_t e = 0; e < kNumExhausts; ++e)
        {
            char key[16];
            std::snprintf(key, sizeof(key), "Exhaust%d", static_cast<int>(e + 1));
            ReadVector(line, key, mExhaustPos[e]);
            std::snprintf(key, sizeof(key), "ExhaustVel%d", static_cast<int>(e + 1));
            ReadVector(line, key, mExhaustVel[e]);
        }
        line.ReadFloats("ExhaustAmount", &mExhaustAmount);
        ReadText(line, "RimType", mRimType);
        ReadText(line, "TyreType", mTyreType);
        line.ReadLongs("DigitalDisplays", &mDigitalDisplays);
        for (int32_t n = 0; n < kNumDisplays; ++n)
            ReadDisplay(line, n);
        for (int32_t g = 0; g < GAUGE_MAXIMUM; ++g)
        {
            for (int32_t hud = 0; hud < 2; ++hud)
            {
                const std::string name = std::string(hud != 0 ? "HUD" : "") + kGaugeNames[g];
                GaugeDef& gauge = mGauges[g][hud];
                line.ReadFloats(Key(name.c_str(), "Range").c_str(), &gauge.mStartValue, &gauge.mEndValue,
                                &gauge.mStartAngle, &gauge.mEndAngle);
                line.ReadFloats(Key(name.c_str(), "Needle").c_str(), &gauge.mNeedleWidth,
                                &gauge.mNeedleHeight);
            }
        }

        ReadText(line, "HDVehicle", physicsName);
        ReadText(line, modePhysicsKey, modePhysicsName);
        ReadText(line, "HeadPhysics", headPhysicsName);
        ReadText(line, "Graphics", graphicsName);
        ReadText(line, "Sounds", soundName);

        ReadText(line, "Number", mNumber);
        if (ReadText(line, "Team", mTeam) && mPitGroup[0] == '\0')
            std::memcpy(mPitGroup, mTeam, sizeof(mPitGroup));
        ReadText(line, "PitGroup", mPitGroup);
        ReadText(line, "Driver", mDrivers[0]);
        ReadText(line, "Driver1", mDrivers[0]);
        ReadText(line, "Driver2", mDrivers[1]);
        ReadText(line, "Driver3", mDrivers[2]);
        ReadText(line, "Description", mDescription);
        ReadText(line, "Engine", mEngine);
        ReadText(line, "Manufacturer", mManufacturer);
        ReadText(line, "Classes", mClasses);
        ReadText(line, "Make", mMake);
        ReadText(line, "Model", mModel);
        ReadText(line, "Transmission", mTransmission);
        line.ReadLongs("Valves", &mValves);
        line.ReadFloats("EngineVolume", &mEngineVolume);
        line.ReadLongs("Cylinders", &mCylinders);
        line.ReadLongs("Horsepower", &mHorsepower);
        line.ReadLongs("HorsepowerRpm", &mHorsepowerRpm);
        line.ReadLongs("Torque", &mTorque);
        line.ReadLongs("TorqueRpm", &mTorqueRpm);
        line.ReadLongs("Weight", &mWeight);
        line.ReadFloats("WeightDistributionFront", &mWeightDistributionFront);
        line.ReadBools("RearWheelDrive", &mRearWheelDrive);
        ReadText(line, "FullTeamName", mFullTeamName);
        ReadText(line, "TeamFounded", mTeamFounded);
        ReadText(line, "TeamHeadquarters", mTeamHeadquarters);
        ReadText(line, "TeamStarts", mTeamStarts);
        ReadText(line, "TeamPoles", mTeamPoles);
        ReadText(line, "TeamWins", mTeamWins);
        ReadText(line, "TeamWorldChampionships", mTeamWorldChampionships);
        line.ReadBools("PlayerSelectable", &mPlayerSelectable);
        if (line.ReadLongs("ComparativeTime", &value))
            mComparativeTime = static_cast<float>(value) * 0.01f;
        if (line.ReadLongs("BodyTintR", &value))
            mBodyTint = (static_cast<uint32_t>(value) & 0xFFu) << 16;
        if (line.ReadLongs("BodyTintG", &value))
            mBodyTint |= (static_cast<uint32_t>(value) & 0xFFu) << 8;
        if (line.ReadLongs("BodyTintB", &value))
            mBodyTint |= static_cast<uint32_t>(value) & 0xFFu;
        ReadText(line, "ChangeCarAtRace", mChangeCarAtRace);
        String text;
        if (ReadText(line, "2ndVEHFile", text))
            SetSecondVehFile(text.c_str());
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        if (line.ReadLongs("Color", &red, &green, &blue))
            mColor = 0xFF000000u | (static_cast<uint32_t>(red) & 0xFFu) << 16 |
                     (static_cast<uint32_t>(green) & 0xFFu) << 8 | (static_cast<uint32_t>(blue) & 0xFFu);
        ReadText(line, "DefaultLivery", mDefaultLivery);
        ReadText(line, "DriverLivery", mDriverLivery);
        if (ReadText(line, "TrackLivery", text))
            AddTrackLivery(text.c_str());
        ReadText(line, "PitcrewLivery", mPitcrewLivery);
    }
    file.Close();

    CountImages();
    if (mDescription[0] == '\0')
        std::snprintf(mDescription, sizeof(mDescription), "#%.4s %.50s", mNumber, mTeam);

    // The data files: physics by difficulty, else the common physics; head physics, graphics
    // and sounds. The first missing one ends the search.
    const String folder = GetFolder();
    if (VehMan::FindDataFile(modePhysicsName, ".HDC", folder.c_str(), mPhysicsFile) != 0 &&
        VehMan::FindDataFile(physicsName, ".HDC", folder.c_str(), mPhysicsFile) != 0)
    {
        DIALOG_ASSERT_TEXT(false,
                           "Missing HDC file '" << physicsName << "' in CAR file '" << mFilePath.c_str());
        return READ_MISSING_DATA_FILE;
    }
    struct Lookup
    {
        const char* name;
        const char* extension;
        String& out;
    };
    const Lookup lookups[] = {
        {headPhysicsName, ".HED", mHeadPhysicsFile},
        {graphicsName, ".CAS", mGraphicsFile},
        {soundName, ".AUD", mSoundFile},
    };
    for (const Lookup& lookup : lookups)
    {
        if (VehMan::FindDataFile(lookup.name, lookup.extension, folder.c_str(), lookup.out) != 0)
        {
            DIALOG_ASSERT_TEXT(false, "Missing " << lookup.extension + 1 << " file '" << lookup.name
                                                 << "' in CAR file '" << mFilePath.c_str());
            return READ_MISSING_DATA_FILE;
        }
    }
    return READ_OK;
}

void VehData::ReadDisplay(FileLine& line, int32_t n)
{
    if (n < 0 || n >= kNumDisplays)
        return;
    DigitalDisplay& display = mDisplays[n];
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "Display%d", static_cast<int>(n + 1));

    ReadText(line, Key(prefix, "Instance").c_str(), display.mInstance);
    line.ReadLongs(Key(prefix, "RPMBars").c_str(), &display.mRPMBars);
    line.ReadFloats(Key(prefix, "RPMBarsRange").c_str(), &display.mRPMBarsRange[0],
                    &display.mRPMBarsRange[1]);
    line.ReadLongs(Key(prefix, "RPMLights").c_str(), &display.mRPMLights);
    line.ReadFloats(Key(prefix, "RPMLightsRange").c_str(), &display.mRPMLightsRange[0],
                    &display.mRPMLightsRange[1]);
    for (int32_t e = 0; e < DigitalDisplay::ELEMENT_MAXIMUM; ++e)
        ReadDisplayElement(line, display.mElements[e], Key(prefix, kElementWords[e]).c_str());
    if (line.ReadLongs(Key(prefix, "SessionPractice").c_str(), &display.mPracticePos[0],
                       &display.mPracticePos[1]))
        display.mSessionMask |= DISPLAY_SESSION_PRACTICE;
    if (line.ReadLongs(Key(prefix, "SessionWarmup").c_str(), &display.mWarmupPos[0], &display.mWarmupPos[1]))
        display.mSessionMask |= DISPLAY_SESSION_WARMUP;
    if (line.ReadLongs(Key(prefix, "SessionRace").c_str(), &display.mRacePos[0], &display.mRacePos[1]))
        display.mSessionMask |= DISPLAY_SESSION_RACE;
    if (line.ReadLongs(Key(prefix, "ModesPos").c_str(), &display.mModesPos[0], &display.mModesPos[1]))
        display.mModesPosGiven = 1;
}

void VehData::ReadDisplayElement(FileLine& line, DisplayElement& element, const char* prefix)
{
    char size[kNameSize] = "";
    char alignment[kNameSize] = "";
    if (line.ReadNamePair(Key(prefix, "HeadingParams").c_str(), size, alignment))
        ParseTextParams(size, alignment, element.mHeadingSize, element.mHeadingAlignment);
    if (line.ReadLongs(Key(prefix, "HeadingPos").c_str(), &element.mHeadingPos[0], &element.mHeadingPos[1]))
        element.mHeadingShown = 1;
    size[0] = '\0';
    alignment[0] = '\0';
    if (line.ReadNamePair(Key(prefix, "Params").c_str(), size, alignment))
        ParseTextParams(size, alignment, element.mValueSize, element.mValueAlignment);
    if (line.ReadLongs(Key(prefix, "Pos").c_str(), &element.mValuePos[0], &element.mValuePos[1]))
        element.mValueShown = 1;
}

String VehData::GetFolder() const
{
    std::string folder = mFilePath.c_str();
    const size_t separator = folder.rfind('\\');
    folder.resize(separator != std::string::npos ? separator + 1 : 0);
    return String(folder.c_str());
}

int32_t VehData::CountImages()
{
    std::string imageName = PathFileName(mFilePath.c_str());
    StripExtension(imageName.data());
    imageName.resize(std::strlen(imageName.c_str()));
    imageName += ".tga";
    SafeStrCopy(mImageName, imageName.c_str(), sizeof(mImageName) - 1);

    PtrList<String> images;
    CollectImages(images);
    mImageCount = images.Count();
    return mImageCount;
}

void VehData::CollectImages(PtrList<String>& list) const
{
    const std::string folder = GetFolder().c_str();
    if (folder.empty())
        return;
    FileFinder images;
    images.Scan("*.tga", true, folder);
    for (bool more = images.First(); more; more = images.Next())
    {
        const std::string path = images.GetPath();
        const size_t nameStart = path.find_last_of("\\/") + 1;
        const std::string directory = path.substr(0, nameStart);
        if (directory.size() < 2)
            continue;
        const size_t dirStart = directory.find_last_of("\\/", directory.size() - 2) + 1;
        const std::string holder = directory.substr(dirStart, directory.size() - 1 - dirStart);
        std::string name = path.substr(nameStart);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.resize(dot);
        if (!platform::EqualsNoCase(name, holder))
            continue;
        String* image = new String(path.c_str());
        if (directory == folder)
            list.Prepend(image, true);
        else
            list.Append(image, true);
    }
}

void VehData::AddTrackLivery(const char* value)
{
    const std::string_view text(value);
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
    {
        TRACE_LINE(TRACE_ERROR, "Format is: TrackLivery=\"<trackname>,<liveryname>\" in file \"%s\"",
                   mFilePath.c_str());
        DIALOG_ASSERT(!"VEH format problem ... see log file");
        return;
    }
    std::string track(text.substr(0, comma));
    track = TrimBlanks(track);
    while (!track.empty() && (track.back() == ',' || track.back() == ' ' || track.back() == '\t'))
        track.pop_back();
    const std::string livery = TrimBlanks(text.substr(comma + 1));
    mTrackLiveries.Prepend(track.c_str(), livery.c_str());
}

void VehData::SetSecondVehFile(const char* value)
{
    std::string upper = value;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!upper.empty() && !IsBelowVehiclesFolder(upper))
    {
        TRACE_LINE(TRACE_ERROR, "2ndVEHFile \"%s\" in %s is not a vehicle file of the vehicles folder", value,
                   mFilePath.c_str());
        mSecondVehFile.Clear();
        return;
    }
    mSecondVehFile.Assign(upper.c_str());
}

} // namespace qorv
