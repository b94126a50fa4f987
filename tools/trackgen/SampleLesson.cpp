#include "tools/trackgen/SampleLesson.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "app/slots/SlotLimits.h"
#include "app/slots/ZipLoc.h"
#include "app/vehicle/Vehicle.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/FileUtil.h"
#include "engine/util/HiResTimer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <sstream>

namespace tools
{
namespace
{

// The instructor's car in the recording: a lesson's replay holds the first slot's car, which
// the driving school plays into its instructor's slot.
constexpr int32_t kInstructorSlot = 0;
constexpr float kFrame = 1.0f / 60.0f;
// The replay's clock starts here; the lesson's line counts from it.
constexpr float kRecordingStart = 100.0f;
// The recording runs on past the line's end, s.
constexpr float kRunOn = 2.0f;
constexpr float kTimeOfDay = 43200.0f;
// The sample cars' body origin stands this high over the ground, m: the line and the replay hold
// the car's place as a lesson recorded from a car holds it.
constexpr float kBodyHeight = 0.41f;
// The instructor's car on the line: the gear the line suggests, its throttle, and the engine's
// speed in that gear at the line's speed (rad/s, about 5,500 rpm), as its gauges show them.
constexpr int32_t kLessonGear = 3;
constexpr float kLessonThrottle = 0.6f;
constexpr float kLessonEngineSpeed = 575.0f;

struct LinePoint
{
    Vector3 position;
    // Unit, along the travel.
    Vector3 heading;
    float distance = 0.0f;
};

// One lesson of the sample circuit: its name, the centre-line point its line starts at and the
// comment its file opens with.
struct SampleLessonPlan
{
    const char* name;
    size_t firstPoint;
    const char* description;
};

// The first three characters of a lesson's name set its place in the lesson list, which shows
// the rest; the sample theory's "Filter" ("0") takes both.
constexpr SampleLessonPlan kSampleLessons[] = {
    {"01_StartStraight", 0, "the start and finish straight"},
    {"02_FirstCorner", 40, "the run down to the first corner and through it"},
};

// The circuit's centre line from firstPoint on, points of it (0: the whole lap, closed on its
// first point).
std::vector<LinePoint> LessonLine(const SampleCircuit& circuit, size_t firstPoint, size_t points)
{
    std::vector<LinePoint> line;
    std::vector<CentrePoint> lap;
    for (const CentrePoint& point : circuit.CentreLine())
    {
        if (point.branch == 0)
            lap.push_back(point);
    }
    if (points == 0)
        lap.push_back(lap.front());
    const size_t wanted = points == 0 ? lap.size() : points;
    for (size_t i = firstPoint; i < lap.size() && line.size() < wanted + 1; ++i)
    {
        LinePoint point;
        point.position = {lap[i].x, lap[i].y + kBodyHeight, lap[i].z};
        if (!line.empty())
            point.distance = line.back().distance + (point.position - line.back().position).Length();
        line.push_back(point);
    }
    // A whole lap keeps its closing point: its heading is the first's.
    if (points == 0)
        line.push_back(line[1]);
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const Vector3 along = line[i + 1].position - line[i].position;
        line[i].heading = along * (1.0f / along.Length());
    }
    line.back().heading = line[line.size() - 2].heading;
    // The last point only gave the heading of the one before it.
    line.pop_back();
    return line;
}

// Where the car driving at speed is after seconds on the line, and its heading.
LinePoint PointAt(const std::vector<LinePoint>& line, float seconds, float speed)
{
    const float distance = seconds * speed;
    size_t i = 0;
    while (i + 1 < line.size() && line[i + 1].distance <= distance)
        ++i;
    LinePoint point = line[i];
    point.position = point.position + point.heading * (distance - point.distance);
    point.distance = distance;
    return point;
}

// The car's yaw facing along heading: a car faces down its own -z axis.
float Yaw(const Vector3& heading)
{
    return std::atan2(-heading.x, -heading.z);
}

std::string LessonText(const std::vector<LinePoint>& line, const char* description)
{
    std::ostringstream out;
    out << "// Eastmoor Park, " << description << ": written by\n"
           "// chicane_trackgen, do not edit.\n"
           "TimeOfDay=43200 WeatherMode=1\n"
           "StartSpeed=25 LineTimeTolerance=3 GhostRelativeTime=0\n"
           "TrackName=\"Eastmoor Park\" VehicleName=\"Aurel\" TeamName=\"Aurel Works\"\n"
           "TiresSurfaceTemp=70 Ghostline=1 SuggestedStats=1\n"
           "MaxGhostCollisionImpulse=0 MaxTrackCollisionImpulse=0\n"
           "// the line\n";
    char text[256];
    for (const LinePoint& point : line)
    {
        // Across the track, level.
        Vector3 across = {-point.heading.z, 0.0f, point.heading.x};
        across = across * (1.0f / across.Length());
        std::snprintf(text, sizeof text,
                      "Pos=(%.3f,%.3f,%.3f) Perp=(%.4f,0,%.4f) Ori=(0,%.4f,0)\n"
                      "Time=%.3f Speed=%.1f Gear=%d\nPedals=(%.1f,0)\n",
                      point.position.x, point.position.y, point.position.z, across.x, across.z,
                      Yaw(point.heading), point.distance / kSampleLessonSpeed, kSampleLessonSpeed, kLessonGear,
                      kLessonThrottle);
        out << text;
    }
    return out.str();
}

// The recorder's clock, stepped with the recorded frames.
class FrameCounter : public HiResCounter
{
public:
    uint64_t Frequency() override { return 1000000; }
    uint64_t Read() override { return mNow; }
    void Advance(float seconds) { mNow += static_cast<uint64_t>(seconds * 1000000.0f); }

private:
    uint64_t mNow = 0;
};

// The one car of the instructor's recording, moved along the line.
class InstructorSlots : public qorv::ReplaySlotTable
{
public:
    InstructorSlots(const std::vector<LinePoint>& line, float speed) : mLine(line), mSpeed(speed) {}

    void MoveTo(float seconds) { mPoint = PointAt(mLine, seconds, mSpeed); }

    int32_t FirstSlotID() override
    {
        mIterator = kInstructorSlot;
        return mIterator;
    }
    int32_t NextSlotID() override
    {
        mIterator = mIterator == kInstructorSlot ? qorv::kMaxRaceVehicles : qorv::kSlotCount;
        return mIterator;
    }
    int32_t GetPlayerSlotID() const override { return 0; }
    bool IsPlayer(int32_t) const override { return false; }
    int32_t GetControl(int32_t slotID) const override
    {
        return slotID == kInstructorSlot ? qorv::CONTROL_AI : -1;
    }
    void MakeLocationEvent(int32_t slotID, qorv::Event& out, float time) override
    {
        out.Set(qorv::ECLASS_LOC, qorv::ETYPE_ZIPLOC, qorv::Event::kExpandedZipLocSize, slotID, time,
                qorv::ESEND_NORMAL);
        qorv::ZipLoc loc(out);
        loc.SetExpandedPose(mPoint.position, {0.0f, Yaw(mPoint.heading), 0.0f});
        loc.SetVelocityAndRotation(mPoint.heading * mSpeed, {});
        loc.SetGear(kLessonGear);
        loc.SetThrottle(kLessonThrottle);
        loc.SetEngineSpeed(kLessonEngineSpeed);
        loc.SetPartFlags(0);
    }
    qorv::SlotIdentity GetIdentity(int32_t slotID) const override
    {
        qorv::SlotIdentity identity;
        if (slotID != kInstructorSlot)
            return identity;
        identity.mVehicleFile = "GameData\\Teams\\KVLS_2006\\Aurel\\Aurel_Works\\AW_12.car";
        identity.mDriverNames[0] = "Instructor";
        identity.mVehicleName = "Aurel";
        identity.mNumberText = "12";
        identity.mTeamName = "Aurel Works";
        return identity;
    }
    qorv::SlotMotion GetMotion(int32_t slotID) const override
    {
        qorv::SlotMotion motion;
        if (slotID != kInstructorSlot)
            return motion;
        motion.mPosition = mPoint.position;
        motion.mVelocity = mPoint.heading * mSpeed;
        motion.mSpeed = mSpeed;
        motion.mYaw = Yaw(mPoint.heading);
        motion.mThrottle = kLessonThrottle;
        return motion;
    }

private:
    const std::vector<LinePoint>& mLine;
    const float mSpeed;
    LinePoint mPoint;
    int32_t mIterator = 0;
};

// A recorded drive: the line, the speed it is driven at, the recording's kind and its length.
struct RecordedDrive
{
    const std::vector<LinePoint>& line;
    float speed;
    int32_t kind;
    float seconds;
    // Written into a ghost's header: the lap's driver, car and sector values.
    const qorv::HotLapRecord* hotLap;
};

// The drive recorded with the sample session's header fields into target, and read back.
std::string RecordDrive(const RecordedDrive& drive, const std::string& workFolder, const std::string& target)
{
    using namespace qorv;
    const std::string oldFolder = gConfig.GetFolder(CONFIG_REPLAYDIR);
    gConfig.SetFolder(CONFIG_REPLAYDIR, (workFolder + "/").c_str());
    gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    gPlrFile.SCENE_ai_database_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.AIW");
    gPlrFile.GAMEOPT_settings_type.Set(drive.kind == REPLAY_KIND_INSTRUCTOR ? SETTING_DRIVINGSCHOOL : SETTING_DRIVERDUEL);
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(1);
    const int32_t oldSession = gGameState.mSession;
    gGameState.mSession = GSESS_RACE1;
    const float oldTimeOfDay = gSteward.mStartTimeOfDay;
    gSteward.mStartTimeOfDay = kTimeOfDay;

    FrameCounter counter;
    InstructorSlots slots(drive.line, drive.speed);
    auto recorder = std::make_unique<ReplayFileImpl>();
    recorder->mKind = drive.kind;
    recorder->SetFrameCounter(counter);
    recorder->SetSlotTable(slots);
    bool saved = false;
    if (recorder->Open(target.c_str(), true))
    {
        recorder->Reset();
        recorder->SetFidelity(2);
        // The last frame at the drive's end: a ghost's window is its lap.
        const int32_t frames = static_cast<int32_t>(std::ceil(drive.seconds / kFrame));
        for (int32_t frame = 0; frame <= frames; ++frame)
        {
            const float t = std::min(static_cast<float>(frame) * kFrame, drive.seconds);
            counter.Advance(kFrame);
            slots.MoveTo(t);
            recorder->RecordFrame(nullptr, &slots, kRecordingStart + t, frame == frames);
        }
        // A ghost's save takes the lap's sector values from its car's score.
        Score& score = gDynMan.PAbsoluteSlot(kInstructorSlot)->mScore;
        if (drive.hotLap != nullptr)
        {
            recorder->mHotLap = *drive.hotLap;
            for (int32_t sector = 0; sector < NUM_SECTORS; ++sector)
                score.SetSectorValue(sector, drive.hotLap->mSectorTimes[sector]);
        }
        saved = recorder->SaveReplay(true, nullptr);
        score.ResetSectorTimes();
    }
    recorder->DeleteTempFile();
    recorder.reset();

    gConfig.SetFolder(CONFIG_REPLAYDIR, oldFolder.c_str());
    gGameState.mSession = oldSession;
    gSteward.mStartTimeOfDay = oldTimeOfDay;
    gPlrFile.SCENE_file.Reset();
    gPlrFile.SCENE_ai_database_file.Reset();
    gPlrFile.GAMEOPT_settings_type.Reset();
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Reset();
    std::vector<uint8_t> bytes;
    if (!saved || !ReadWholeFile(target.c_str(), bytes))
        return "";
    return std::string(bytes.begin(), bytes.end());
}

// The instructor's replay of a lesson's line, running on past its end.
std::string InstructorReplay(const std::vector<LinePoint>& line, const std::string& workFolder, const char* name)
{
    const RecordedDrive drive{line, kSampleLessonSpeed, qorv::REPLAY_KIND_INSTRUCTOR,
                              line.back().distance / kSampleLessonSpeed + kRunOn, nullptr};
    return RecordDrive(drive, workFolder, workFolder + "/" + name + ".DSI");
}

// A picture of the school's archive: a disc of colour on a clear ground.
std::string SchoolPicture(int32_t width, int32_t height, uint32_t colour)
{
    zelkImage image;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const float cx = 0.5f * static_cast<float>(width);
    const float cy = 0.5f * static_cast<float>(height);
    const float r = 0.5f * static_cast<float>(std::min(width, height)) - 1.0f;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - cx) * (static_cast<float>(height) / static_cast<float>(width));
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r)
                std::memcpy(&image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4],
                            &colour, 4);
        }
    }
    const std::vector<uint8_t> bytes = ZelkWriteTGA(image, true);
    return std::string(bytes.begin(), bytes.end());
}

// The goal post: a white and red pole, 3 m high, standing on its base.
std::string GoalPostArchive()
{
    zelkMASWriter archive;
    const float centre[3] = {0.0f, 1.5f, 0.0f};
    const float half[3] = {0.15f, 1.5f, 0.15f};
    const std::unique_ptr<zelkMesh> post = SampleBox("GOALPOST", "CONE", centre, half);
    archive.Add("GOALPOST.HVX", SampleMeshBytes(*post), false);
    for (const SampleFile& texture : SampleMaterialTextures("CONE"))
        archive.Add(texture.path, texture.bytes, false);
    // The info texts' pictures: the golden gear of a gold medal, the championship's trophy and
    // the circuit's badge.
    archive.Add("GoldGear_large.tga", SchoolPicture(64, 64, 0xFFE0B030), false);
    archive.Add("trophy_small.tga", SchoolPicture(32, 32, 0xFFD8C060), false);
    archive.Add("Eastmoor_Badge.tga", SchoolPicture(128, 48, 0xFF2E6A3A), false);
    return archive.Bytes();
}

} // namespace

std::vector<SampleFile> MakeSampleDuelFiles(const SampleCircuit& circuit, const std::string& workFolder)
{
    circuit.BuildTree();
    const std::vector<LinePoint> lap = LessonLine(circuit, 0, 0);
    const float length = lap.back().distance;
    const float seconds = length / kSampleDuelSpeed;
    // The lap's driver and car, and its sector values: the sector lines stand a third and two
    // thirds of the way round, which a car at one speed passes a third and two thirds of the lap
    // into it.
    qorv::HotLapRecord hotLap;
    std::snprintf(hotLap.mVehicleName, sizeof hotLap.mVehicleName, "Aurel");
    std::snprintf(hotLap.mNumberText, sizeof hotLap.mNumberText, "12");
    std::snprintf(hotLap.mTeamName, sizeof hotLap.mTeamName, "Aurel Works");
    std::snprintf(hotLap.mDriverName, sizeof hotLap.mDriverName, "%s", kSampleDuelHolder);
    hotLap.mWeather = 1;
    hotLap.mTimeOfDay = kTimeOfDay;
    hotLap.mSectorTimes[0] = seconds;
    hotLap.mSectorTimes[1] = seconds / 3.0f;
    hotLap.mSectorTimes[2] = seconds * 2.0f / 3.0f;
    const RecordedDrive drive{lap, kSampleDuelSpeed, qorv::REPLAY_KIND_GHOST, seconds, &hotLap};
    std::vector<SampleFile> files;
    files.push_back({std::string(kSampleDuelFolder) + "2006_Eastmoor.ddg",
                     RecordDrive(drive, workFolder, workFolder + "/2006_Eastmoor.ddg")});
    char record[512];
    std::snprintf(record, sizeof record,
                  "// The sample circuit's driver-duel challenge: written by chicane_trackgen, do not edit.\n"
                  "2006_Eastmoor\n"
                  "{\n"
                  "  TRACK=\"Eastmoor Park\"\n"
                  "  TRACKLENGTH=%.1f\n"
                  "  DRIVER=\"%s\"\n"
                  "  TIME=%.3f\n"
                  "  CAR=\"Aurel\"\n"
                  "  OCCATION=\"The circuit's opening test day\"\n"
                  "}\n",
                  length, kSampleDuelHolder, kSampleDuelRecord);
    files.push_back({std::string(kSampleDuelFolder) + "Records.gdb", record});
    return files;
}

std::vector<SampleFile> MakeSampleLessonFiles(const SampleCircuit& circuit, const std::string& workFolder)
{
    // The recorder thins the samples against the pose that playback lifts onto the ground.
    circuit.BuildTree();
    std::vector<SampleFile> files;
    for (const SampleLessonPlan& lesson : kSampleLessons)
    {
        const std::vector<LinePoint> line = LessonLine(circuit, lesson.firstPoint, kSampleLessonPoints);
        const std::string path = std::string(kSampleLessonFolder) + lesson.name;
        files.push_back({path + ".ds", LessonText(line, lesson.description)});
        files.push_back({path + ".DSI", InstructorReplay(line, workFolder, lesson.name)});
    }
    files.push_back({kSampleSchoolArchive, GoalPostArchive()});
    return files;
}

} // namespace tools
