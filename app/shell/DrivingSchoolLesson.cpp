// The driving school's lesson files: the track's lesson folder, the lesson's settings (weather,
// setup, time of day) and its ghost line with the lesson's parameters.
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/shell/DrivingSchool.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "engine/util/FileLine.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace qorv
{
namespace
{

// Reads a driving lesson's text files line by line, trying each known key on every data line, so
// keys may come in any order and the last one found wins. One path applies the lesson's weather,
// time of day and setup to the game; another replaces the ghost line's nodes and parameters, which
// drawing and progress then use; a third only asks whether observing is disabled. Every file is
// opened through the same helper, which tells the player when it can't be read, so callers only
// choose what a failure returns.
constexpr int32_t kLessonMessagePriority = 3;
constexpr float kLessonMessageSeconds = 5.0f;
// Seconds since midnight, 12 * 3600; it stands when a lesson names no time of day.
constexpr float kNoon = 43200.0f;

void TellMissingFile(const std::string& path)
{
    // The translated text is itself the format, so each translation must keep exactly one %s. A
    // long path is cut to fit the buffer.
    char text[512];
    std::snprintf(text, sizeof text, gDictionary.Translate("Driving school: can't find this file! (%s)"),
                  path.c_str());
    gMessageCenter.PostMessage(text, kLessonMessagePriority, MSG_DEFAULT_COLOUR, kLessonMessageSeconds);
}

bool OpenLesson(SmartFile& file, const std::string& path)
{
    if (file.ReadOpen(path.c_str(), SFMODE_ASCII))
        return true;
    TellMissingFile(path);
    return false;
}

// A text of the line into a field of its size, cut to fit.
void ReadText(FileLine& line, const char* key, char* field, size_t size)
{
    // The field stays untouched when the key is absent, so an earlier value or the default
    // survives.
    std::string text;
    if (!line.ReadString(key, text))
    {
        // Not the line's first pair: its value up to the next blank, without its quotes.
        if (!line.FindKeyword(key) || line.mValue == nullptr)
            return;
        text = line.mValue;
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    }
    CopyOut(field, size, text.c_str());
}

void ReadVector(FileLine& line, const char* key, Vector3& out)
{
    // Starts from the current vector and is stored only after a successful read, so a line without
    // the key leaves the previous node's vector in place.
    float v[3] = {out.x, out.y, out.z};
    if (line.ReadFloats(key, &v[0], &v[1], &v[2]))
        out = {v[0], v[1], v[2]};
}

// The lesson's setup as a bare file name: what the file names after its last separator,
// without line ends; "" for none, "." or "..".
std::string BareSetupName(const std::string& value)
{
    std::string name = value;
    while (!name.empty() && (name.back() == '\r' || name.back() == '\n'))
        name.pop_back();
    // Example: "..\Setups\wet.svm" becomes "wet.svm" here and "WET.SVM" below. A value ending in a
    // separator becomes empty, which means no setup.
    const size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name == "." || name == "..")
        return "";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for accented letters.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string LessonPath(const char* lesson, const char* extension)
{
    // No separator is added, so the folder has to end with its own.
    return DrivingSchool::GetTrackFolder() + lesson + extension;
}

} // namespace

std::string DrivingSchool::GetTrackFolder()
{
    // Worked out anew at each call, so it follows the scene currently chosen in the profile.
    return SceneList::LessonFolderOf(gPlrFile.SCENE_file.Get().c_str());
}

bool DrivingSchool::LoadLessonSettings(const char* lesson, bool restart)
{
    const std::string path = LessonPath(lesson, ".ds");
    SmartFile file;
    if (!OpenLesson(file, path))
        return false;
    // The defaults are set only once the file is open: a missing file leaves the former lesson's
    // settings as they were.
    mTimeOfDay = kNoon;
    mWeatherMode = 1;
    mSetupFile.clear();
    FileLine line;
    line.mStrict = false;
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        line.ReadLongs("WeatherMode", &mWeatherMode);
        std::string setup;
        if (line.ReadString("SetupFile", setup))
            mSetupFile = BareSetupName(setup);
        if (line.ReadFloats("TimeOfDay", &mTimeOfDay))
        {
            gSteward.mStartTimeOfDay = mTimeOfDay;
            gWeather.Update();
        }
    }
    file.Close();
    // The bare name is joined to the lesson folder, so a path written in the lesson file can't
    // lead elsewhere.
    if (!mSetupFile.empty())
        gGarageAutoLoadData.LoadSetup((GetTrackFolder() + mSetupFile).c_str(), true);
    // Set before the restart below, so that the weather restarts with the lesson's mode already in
    // the profile.
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(mWeatherMode);
    gWeather.Restart(restart ? 1 : 0);
    return true;
}

void DrivingSchool::ClearGhostLine()
{
    mNodes.clear();
    // -1 means no line: the nearest-node search then returns null and the progress update returns
    // false.
    mCurrentNode = -1;
    gSpecialFX.ClearReactionMarks(RT_GROOVE);
    gSpecialFX.ClearReactionMarks(RT_WETGROOVE);
    gSpecialFX.ClearReactionMarks(RT_DSRACELINE);
    // A lesson is driven dry.
    WeatherConditions dry;
    dry.ambientTemp = gWeather.GetAmbientTemperature();
    dry.trackTemp = dry.ambientTemp;
    gWeather.SetCurrentConditions(dry);
}

bool DrivingSchool::LoadGhostLine(const char* path)
{
    // Cleared before the file is opened, so a failed load leaves no line from the former lesson.
    ClearGhostLine();
    DIALOG_ASSERT_TEXT(mNodes.empty(), "first==0");
    SmartFile file;
    if (!OpenLesson(file, path))
        return false;
    mLesson = LessonParameters{};
    GhostNode node;
    FileLine line;
    line.mStrict = false;
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        LessonParameters& p = mLesson;
        line.ReadBools("DisableObserve", &p.mObserveDisabled);
        line.ReadLongs("SuggestedStats", &p.mSuggestedStats);
        line.ReadLongs("Ghostline", &p.mGhostLineStyle);
        line.ReadFloats("GoalXOffset", &p.mGoalXOffset);
        line.ReadFloats("GoalYOffset", &p.mGoalYOffset);
        line.ReadFloats("LineTimeTolerance", &p.mLineTimeTolerance);
        line.ReadFloats("StartSpeed", &p.mStartSpeed);
        line.ReadFloats("GhostRelativeTime", &p.mGhostRelativeTime);
        line.ReadFloats("MaxGhostCollisionImpulse", &p.mMaxGhostImpulse);
        line.ReadFloats("MaxTrackCollisionImpulse", &p.mMaxTrackImpulse);
        ReadText(line, "TrackName", p.mTrackName, sizeof p.mTrackName);
        ReadText(line, "VehicleName", p.mVehicleName, sizeof p.mVehicleName);
        ReadText(line, "TeamName", p.mTeamName, sizeof p.mTeamName);
        double celsius = 0.0;
        if (line.ReadDoubles("TiresSurfaceTemp", &celsius))
            p.mTyreSurfaceTemp = celsius + kCelsiusToKelvin;
        // The pedals must end each node's group. For example, Pos, Time, Pedals, Pos, Pedals gives
        // two nodes, the second with the first one's time; values after the last Pedals are
        // dropped.
        ReadVector(line, "Pos", node.mPosition);
        ReadVector(line, "Perp", node.mPerpendicular);
        ReadVector(line, "Ori", node.mOrientation);
        line.ReadFloats("Time", &node.mTime);
        line.ReadFloats("Speed", &node.mSpeed);
        line.ReadLongs("Gear", &node.mGear);
        // A node is complete with its pedals; the other values carry over to the next.
        if (line.ReadFloats("Pedals", &node.mPedals[0], &node.mPedals[1]))
            mNodes.push_back(node);
    }
    file.Close();
    mCurrentNode = mNodes.empty() ? -1 : 0;
    // A readable file without nodes also returns false, though its parameters are already in
    // place.
    return !mNodes.empty();
}

bool DrivingSchool::IsObserveDisabled(const char* lesson)
{
    const std::string path = LessonPath(lesson, ".ds");
    SmartFile file;
    if (!OpenLesson(file, path))
        return true;
    // A file without the key allows observing, while a file that can't be opened disables it.
    bool disabled = false;
    FileLine line;
    line.mStrict = false;
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() == FILELINE_DATA)
            line.ReadBools("DisableObserve", &disabled);
    }
    return disabled;
}

} // namespace qorv
