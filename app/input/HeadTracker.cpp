/*
 * Starts the head tracker's client library and turns its raw records into a limited head pose.
 * Start runs a chain of NPClient calls that must each answer 0; a failure unloads the library,
 * after which the wrappers answer 4 and Poll returns false. Poll reads one record per call and
 * compares its frame signature with the last one kept, to notice a tracker that has stopped
 * delivering.
 */
#include "app/input/HeadTracker.h"

#include "app/core/Trace.h"
#include "app/input/NPClient.h"
#include "app/player/PlayerFile.h"
#include "engine/util/LittleEndian.h"
#include "framework/GameGlobal.h"
#include "platform/Settings.h"
#include "platform/SharedLibrary.h"

#include <numbers>
#include <string>

namespace qorv
{

HeadTracker gHeadTracker;
GAME_GLOBAL(gHeadTracker);

namespace
{

// Raw angle units to radians: 180 degrees per 16383 units.
constexpr float kTrackerDegreesPerUnit = 0.010986995f;
constexpr float kTrackerRadiansPerDegree = 0.017453292f;
// Raw movement units to fractions of the full range (1 / 16383).
constexpr float kTrackerMoveScale = 6.103888e-05f;

float TrackerLimit(float value, float low, float high)
{
    if (value < low)
        return low;
    return value > high ? high : value;
}

} // namespace

void HeadTracker::Start(platform::WindowId window)
{
    const std::string path = platform::ReadSetting("HeadTrackerLibrary");
    if (path.empty())
        return;
    std::string why;
    if (!platform::IsTrustedLibraryPath(path, why))
    {
        TRACE_LINE(TRACE_PROGRESS, "Head tracker library %s not used: %s", path.c_str(), why.c_str());
        return;
    }
    // A new start must not inherit an old stale count, or its first repeated frame could already
    // zero the pose.
    mLastSignature = 0;
    mStaleCount = 0;
    uint16_t version = 0;
    // The chain stops at the first failure and fixes the order: loading resolves the entry points
    // that the later calls go through.
    const bool started = NPClient_Load(path) == 0 && NPClient_RegisterWindowHandle(window) == 0 &&
                         NPClient_RegisterProgramProfileID(kNPClientProfileId) == 0 &&
                         NPClient_QueryVersion(&version) == 0 && NPClient_RequestData(NPCLIENT_POSE_FLAGS) == 0 &&
                         NPClient_StartDataTransmission() == 0;
    if (!started)
    {
        // Head tracking stays off for the run: every call answers "no library" from now on.
        TRACE_LINE(TRACE_PROGRESS, "Head tracker library %s did not start", path.c_str());
        NPClient_Unload();
    }
}

// The library stays loaded. Without one both calls answer 4, which is ignored here.
void HeadTracker::Stop()
{
    NPClient_StopDataTransmission();
    NPClient_UnregisterWindowHandle();
}

void HeadTracker::Recentre()
{
    NPClient_ReCenter();
}

bool HeadTracker::Poll(float* pitch, float* yaw, float* roll, float* x, float* y, float* z)
{
    uint8_t record[NPCLIENT_DATA_SIZE] = {};
    if (NPClient_GetData(record) != 0)
        return false;
    // Read little-endian, the low half is the status and the high half the frame signature:
    // 0x00070000 is status 0, signature 7.
    const uint32_t header = GetU32(record, 0);
    if ((header & 0xFFFFu) != 0)
        return false;
    const int32_t signature = static_cast<int32_t>(header >> 16);
    if (signature == mLastSignature)
    {
        // The count passes 30 on the 31st repeat in a row; until then the repeated record is
        // converted again, so the pose holds over a short gap.
        if (++mStaleCount > kStalePolls)
        {
            *pitch = *yaw = *roll = *x = *y = *z = 0.0f;
            return true;
        }
    }
    else
    {
        mLastSignature = signature;
        mStaleCount = 0;
    }
    float r = GetFloat(record, 8);
    float p = GetFloat(record, 12);
    float w = GetFloat(record, 16);
    float tx = GetFloat(record, 20);
    float ty = GetFloat(record, 24);
    float tz = GetFloat(record, 28);
    // A zero pose skips the limits, so a limit range that excludes 0 cannot shift it.
    if (p == 0.0f && w == 0.0f && r == 0.0f && tx == 0.0f && ty == 0.0f && tz == 0.0f)
    {
        *pitch = *yaw = *roll = *x = *y = *z = 0.0f;
        return true;
    }
    // A raw 16383 becomes 180 degrees, about 3.14159 radians; pitch and yaw then change sign, roll
    // does not.
    constexpr float angle = kTrackerDegreesPerUnit * kTrackerRadiansPerDegree;
    p = -(p * angle);
    w = -(w * angle);
    r = r * angle;
    tx *= kTrackerMoveScale;
    ty *= kTrackerMoveScale;
    tz *= kTrackerMoveScale;

    const PlayerFile& options = gPlrFile;
    // The angle limits are fractions of pi: an option of 0.5 limits at about 1.5708 radians.
    const float pi = std::numbers::pi_v<float>;
    *x = TrackerLimit(tx, options.CONTROL_trackir_move_left_limit.Get(), options.CONTROL_trackir_move_right_limit.Get());
    *y = TrackerLimit(ty, options.CONTROL_trackir_move_down_limit.Get(), options.CONTROL_trackir_move_up_limit.Get());
    *z = TrackerLimit(tz, options.CONTROL_trackir_move_forward_limit.Get(),
                      options.CONTROL_trackir_move_back_limit.Get());
    *yaw = TrackerLimit(w, options.CONTROL_trackir_yaw_left_limit.Get() * pi,
                        options.CONTROL_trackir_yaw_right_limit.Get() * pi);
    *pitch = TrackerLimit(p, options.CONTROL_trackir_pitch_down_limit.Get() * pi,
                          options.CONTROL_trackir_pitch_up_limit.Get() * pi);
    *roll = TrackerLimit(r, options.CONTROL_trackir_roll_left_limit.Get() * pi,
                         options.CONTROL_trackir_roll_right_limit.Get() * pi);
    return true;
}

} // namespace qorv
