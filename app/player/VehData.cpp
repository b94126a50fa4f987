/*
 * Fills a car's record from its keyword file and then locates the data files named there. Read
 * hands each line's keys to the action table, whose actions write into the record or into the
 * VehDataReading that lasts for one read. The collected names are turned into paths only after the
 * last line, since a key may stand anywhere in the file. Where the file is silent the
 * constructor's defaults remain. AddTrackLivery and SetSecondVehFile are called back by the
 * actions for values that need checking or splitting.
 */
#include "app/player/VehData.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehDataKeys.h"
#include "app/player/VehMan.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileFinder.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qorv
{

namespace
{

// The physics key of each difficulty type: arcade, pro, sim.
constexpr const char* kPhysicsKeys[] = {"ARC_HDVehicle", "PRO_HDVehicle", "SIM_HDVehicle"};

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

// Strips spaces and tabs from both ends; empty text, or text of nothing but blanks, gives an empty
// string.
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
    // Both paths get the same separators before the prefix test, which would otherwise fail on a
    // mere difference of slashes.
    const std::string given = platform::NativeSeparators(path);
    const std::string root = platform::NativeSeparators(folder);
    // An empty root would match as a prefix of every path, and a path no longer than the root
    // names nothing below it.
    if (root.empty() || given.size() <= root.size() ||
        !platform::EqualsNoCase(std::string_view(given).substr(0, root.size()), root))
        return false;
    return VehMan::IsRelativeDataName(given.substr(root.size()).c_str());
}

// A car whose data file is missing is left out of the list: a data error, said in plain
// words on the error output and in the trace, not in a box.
void ReportMissingDataFile(const char* kind, const char* name, const char* carFile)
{
    std::fprintf(stderr, "The car \"%s\" is left out: its %s file \"%s\" is missing.\n", carFile, kind, name);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Missing %s file '%s' in CAR file '%s'", kind, name, carFile);
}

} // namespace

// Sets the defaults that are not zero; the initializers in the class cover the other fields.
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
    const DataFileScope readingFile(mFilePath.c_str());
    // Cleared before the open, so the old rim and tyre names are gone even when the file cannot be
    // opened.
    mRimType[0] = '\0';
    mTyreType[0] = '\0';
    // Any other value falls back to arcade, which keeps the index inside kPhysicsKeys.
    if (difficultyType < 0 || difficultyType > 2)
        difficultyType = 0;
    const char* modePhysicsKey = kPhysicsKeys[difficultyType];

    BlowFishFile file;
    if (!file.ReadOpen(mFilePath.c_str(), SFMODE_ASCII))
    {
        TRACE_LINE(TRACE_ERROR, "Could not open %s", mFilePath.c_str());
        return READ_NOT_OPENED;
    }

    FileLine line;
    line.mStrict = true;
    VehDataReading reading{*this, line, modePhysicsKey};
    std::vector<char> keyBuffer;
    std::vector<const char*> keys;
    while (line.ReadFrom(file))
    {
        line.ProcessStr();
        // Each key of the line is looked up once; a key given twice on a line counts once,
        // as the keyword reads find its first pair.
        const int32_t count = line.SplitKeys(keyBuffer, keys);
        for (int32_t i = 0; i < count; ++i)
        {
            // Upper case is written into the split key itself. The earlier keys of the line are
            // upper case by then, so the exact strcmp below finds a repeat in any spelling.
            char* key = const_cast<char*>(keys[i]);
            // The table's keys are ASCII, compared as EqualsNoCase compares them.
            for (char* c = key; *c != '\0'; ++c)
            {
                if (*c >= 'a' && *c <= 'z')
                    *c = static_cast<char>(*c - 'a' + 'A');
            }
            bool repeated = false;
            for (int32_t j = 0; j < i && !repeated; ++j)
                repeated = std::strcmp(keys[j], key) == 0;
            // A key that the table does not know is passed over without a report.
            const VehDataKey* action = repeated ? nullptr : FindVehDataKey(key);
            if (action != nullptr)
                action->action(reading, key, action->index);
        }
    }
    file.Close();

    // Done before the data files are searched, so a car with a missing file still has its images
    // counted and a description.
    CountImages();
    // Without a description the number and team stand in: number 7 and team Red give "#7 Red". The
    // precisions limit the text to 1 + 4 + 1 + 50 = 56 characters, which fits the 64-byte field.
    if (mDescription[0] == '\0')
        std::snprintf(mDescription, sizeof(mDescription), "#%.4s %.50s", mNumber, mTeam);

    // The data files: physics by difficulty, else the common physics; head physics, graphics
    // and sounds. The first missing one ends the search.
    const String folder = GetFolder();
    // FindDataFile returns 0 for a file it found, so the common physics is tried only after the
    // one for the difficulty has failed. The report then names the common one.
    if (VehMan::FindDataFile(reading.modePhysicsName, ".HDC", folder.c_str(), mPhysicsFile) != 0 &&
        VehMan::FindDataFile(reading.physicsName, ".HDC", folder.c_str(), mPhysicsFile) != 0)
    {
        ReportMissingDataFile("HDC", reading.physicsName, mFilePath.c_str());
        return READ_MISSING_DATA_FILE;
    }
    struct Lookup
    {
        const char* name;
        const char* extension;
        String& out;
    };
    const Lookup lookups[] = {
        {reading.headPhysicsName, ".HED", mHeadPhysicsFile},
        {reading.graphicsName, ".CAS", mGraphicsFile},
        {reading.soundName, ".AUD", mSoundFile},
    };
    for (const Lookup& lookup : lookups)
    {
        if (VehMan::FindDataFile(lookup.name, lookup.extension, folder.c_str(), lookup.out) != 0)
        {
            // Adding 1 skips the dot, so ".HED" is reported as "HED".
            ReportMissingDataFile(lookup.extension + 1, lookup.name, mFilePath.c_str());
            return READ_MISSING_DATA_FILE;
        }
    }
    return READ_OK;
}

String VehData::GetFolder() const
{
    std::string folder = mFilePath.c_str();
    const size_t separator = folder.rfind('\\');
    // A path without a backslash gives an empty folder, which CollectImages takes as nothing to
    // scan.
    folder.resize(separator != std::string::npos ? separator + 1 : 0);
    return String(folder.c_str());
}

int32_t VehData::CountImages()
{
    std::string imageName = PathFileName(mFilePath.c_str());
    StripExtension(imageName.data());
    // The extension was cut in the character buffer only, so the string's length has to follow
    // before the new one is added: car.veh becomes car.tga.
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
        // Without a separator find_last_of gives npos, and npos + 1 is 0: the directory comes out
        // empty and the size test below drops the path.
        const size_t nameStart = path.find_last_of("\\/") + 1;
        const std::string directory = path.substr(0, nameStart);
        if (directory.size() < 2)
            continue;
        // The search starts in front of the trailing separator to cut out the folder's own name.
        // For V\Red\Red.tga the directory has 6 characters, dirStart is 2 and holder is "Red", so
        // the image counts.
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
    // The first comma divides the value and later ones belong to the livery: "Oval, Night, Blue"
    // gives track "Oval" and livery "Night, Blue".
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
    {
        TRACE_LINE(TRACE_ERROR, "Format is: TrackLivery=\"<trackname>,<liveryname>\" in file \"%s\"",
                   mFilePath.c_str());
        SayDataErrorOnce("\"" + std::string(mFilePath.c_str()) + "\": TrackLivery=\"" + std::string(value) +
                         "\" is not \"<trackname>,<liveryname>\"; it is left out (\"VEH format problem\")");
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
    // An empty value skips the check and simply empties the field.
    if (!upper.empty() && !IsBelowVehiclesFolder(upper))
    {
        TRACE_LINE(TRACE_ERROR, "2ndVEHFile \"%s\" in %s is not a vehicle file of the vehicles folder", value,
                   mFilePath.c_str());
        // A refused value also removes one accepted from an earlier line.
        mSecondVehFile.Clear();
        return;
    }
    mSecondVehFile.Assign(upper.c_str());
}

} // namespace qorv
