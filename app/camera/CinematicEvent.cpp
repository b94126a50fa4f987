/*
 * Turns one script node into an event that is ready to run: the keyword becomes a type, the timing
 * keys become numbers, and the camera, car, commentary piece or overlay is looked up at once.
 * Parse clears the previous event, reads the common keys, then those of the type. An event with
 * nothing to act on ends as done, so the manager steps past it. Cameras are kept in a HeldCamera,
 * which checks the camera generation at every Get.
 */
#include "app/camera/CinematicEvent.h"

#include "app/camera/CamMan.h"
#include "app/camera/CinematicManager.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/DataNode.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

namespace qorv
{

namespace
{

struct CinematicKeyword
{
    const char* keyword;
    int32_t type;
};

const CinematicKeyword kCinematicTypes[] = {
    {"CAMERA_ACQUIRE_CONTROL", CINEVT_CAMERA_ACQUIRE_CONTROL},
    {"CAMERA_RELEASE_CONTROL", CINEVT_CAMERA_RELEASE_CONTROL},
    {"CAMERA_SELECT", CINEVT_CAMERA_SELECT},
    {"CAMERA_TARGET_SELECT", CINEVT_CAMERA_TARGET_SELECT},
    {"CAMERA_SET_LAST", CINEVT_CAMERA_SET_LAST},
    {"COMMENTARY_START", CINEVT_COMMENTARY_START},
    {"COMMENTARY_STOP", CINEVT_COMMENTARY_STOP},
    {"FLY_OVER", CINEVT_FLY_OVER},
    {"GRIDWALK", CINEVT_GRIDWALK},
    {"WAIT", CINEVT_WAIT},
    {"WAIT_TRIGGER", CINEVT_WAIT_TRIGGER},
    {"SCRIPT_END", CINEVT_SCRIPT_END},
    {"TV_OVERLAY_START", CINEVT_TV_OVERLAY_START},
    {"TV_OVERLAY_STOP", CINEVT_TV_OVERLAY_STOP},
};

// The commentary pieces, by their index.
const char* const kCinematicCommentary[] = {"GREETING", "WELCOME_TO_COUNTRY", "TRACK_INFO", "WEATHER", "CROWD"};

// A key's text, null when the event has no such key.
const char* CinematicKey(const DataNode* node, const char* key)
{
    const DataNode* child = node->FindChild(key);
    return child != nullptr ? child->GetValue() : nullptr;
}

// A number of a key; the fallback when the key is missing or its text is no finite number.
float CinematicFloat(const char* text, float fallback)
{
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // end stays at text when no number was read. Text after a number is accepted, so "2.5s" gives
    // 2.5, while "inf" and "nan" give the fallback.
    return end != text && std::isfinite(value) ? value : fallback;
}

// Leaves *value alone on failure, which lets callers preset a default. Text after the digits is
// ignored: "3x" gives 3.
bool CinematicInt(const char* text, int32_t* value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || read < INT32_MIN || read > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(read);
    return true;
}

// The slot ID of the taking-part car at the place, -1 when none.
int32_t CinematicSlotAtPlace(int32_t place)
{
    // Places count from 1: with 20 cars, 0 and 21 give -1 without a search.
    if (place < 1 || place > gNumVehicles)
        return -1;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot->mScore.mPlace == place)
            return slot->ID();
    }
    return -1;
}

} // namespace

// The generation is stored beside the pointer so that Get can reject a stale camera without
// touching the memory it points to.
void HeldCamera::Hold(CameraDef* camera)
{
    mCamera = camera;
    mGeneration = gCamMan.GetCameraGeneration();
}

CameraDef* HeldCamera::Get() const
{
    if (mCamera == nullptr)
        return nullptr;
    return mGeneration == gCamMan.GetCameraGeneration() ? mCamera : nullptr;
}

int32_t CinematicEventType(const char* keyword)
{
    for (const CinematicKeyword& entry : kCinematicTypes)
    {
        if (StrIEqual(entry.keyword, keyword))
            return entry.type;
    }
    return CINEVT_NONE;
}

// mOwner is kept, since Parse clears the event and then still asks the owner for cameras and
// trigger times. The invalid status makes the manager's Update stop at this event.
void CinematicEvent::Clear()
{
    mNode = nullptr;
    mProbability = 0.0f;
    mTime = 0.0f;
    mTimingMode = 0;
    mIterations = 0;
    mWait = 0;
    mType = CINEVT_NONE;
    mParameter = 0;
    mStatus = CINEVT_INVALID;
    mCamera.Clear();
}

// True means that a node with a "Type" key was read, not that the event can act: an unknown type
// also returns true, with the status done.
bool CinematicEvent::Parse(DataNode* node)
{
    Clear();
    mNode = node;
    if (node == nullptr)
        return false;
    const char* typeText = CinematicKey(node, "Type");
    if (typeText == nullptr)
        return false;
    mType = CinematicEventType(typeText);
    if (mType != CINEVT_NONE)
    {
        mProbability = CinematicFloat(CinematicKey(node, "Probability"), 1.0f);
        const char* time = CinematicKey(node, "Time");
        mTimingMode = 2;
        // A script a modder wrote: said in plain words, once, and read as relative.
        if (time != nullptr && time[0] != '+')
            SayDataErrorOnce("\"" + (mOwner != nullptr ? mOwner->GetScriptFile() : std::string()) +
                             "\": the cinematic event time \"" + time +
                             "\" is absolute, which is not supported; it counts as \"+" + time + "\"");
        // "+2.5" and "2.5" both give 2.5. A missing key gives 0, which makes the event due at
        // once.
        mTime = CinematicFloat(time != nullptr && time[0] == '+' ? time + 1 : time, 0.0f);
        int32_t trigger = 0;
        // Scripts count triggers from 1, the table from 0, so TimeTrigger 1 takes entry 0 and
        // replaces Time. A number out of range leaves the Time value standing.
        if (CinematicInt(CinematicKey(node, "TimeTrigger"), &trigger) && mOwner != nullptr && trigger >= 1 &&
            trigger <= mOwner->GetTriggerCount())
            mTime = mOwner->GetTriggerTime(trigger - 1);
        mIterations = 1;
        // The preset 1 survives a missing or unreadable key, and 0 or less is raised to 1, because
        // an event without passes would be skipped.
        CinematicInt(CinematicKey(node, "Iterations"), &mIterations);
        if (mIterations < 1)
            mIterations = 1;
        const char* wait = CinematicKey(node, "Wait");
        // Anything but "no", a missing key included, means waiting: the manager then restarts its
        // event clock when a pass is over.
        mWait = wait != nullptr && StrIEqual(wait, "no") ? 0 : 1;
    }

    mStatus = CINEVT_READY;
    switch (mType)
    {
    case CINEVT_NONE:
        mStatus = CINEVT_DONE;
        break;
    case CINEVT_CAMERA_SELECT:
    case CINEVT_CAMERA_SET_LAST:
    {
        // Looked up now and not when the event fires, so "<last>" means the last camera noted by
        // the time of parsing.
        CameraDef* camera = mOwner != nullptr ? mOwner->FindCamera(CinematicKey(node, "Camera")) : nullptr;
        mCamera.Hold(camera);
        if (camera == nullptr)
            mStatus = CINEVT_DONE;
        break;
    }
    case CINEVT_CAMERA_TARGET_SELECT:
    {
        int32_t place = 0;
        // A readable Position wins over Driver, even if no car holds that place. The car is fixed
        // here, so later changes of place do not alter the target.
        if (CinematicInt(CinematicKey(node, "Position"), &place))
            mParameter = CinematicSlotAtPlace(place);
        else
        {
            const char* driver = CinematicKey(node, "Driver");
            const Slot* player = gDynMan.PPlayerOrNull();
            // The whole chain of conditions is the test of the conditional: the player's ID is
            // taken when all three hold, else -1.
            mParameter = driver != nullptr && StrIEqual(driver, "<PLAYER>") && player != nullptr ? player->ID() : -1;
        }
        if (mParameter < 0)
            mStatus = CINEVT_DONE;
        break;
    }
    case CINEVT_COMMENTARY_START:
    {
        const char* piece = CinematicKey(node, "Commentary");
        mParameter = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kCinematicCommentary)); ++i)
        {
            if (piece != nullptr && StrIEqual(piece, kCinematicCommentary[i]))
                mParameter = i;
        }
        if (mParameter < 0)
            mStatus = CINEVT_DONE;
        break;
    }
    case CINEVT_TV_OVERLAY_START:
    case CINEVT_TV_OVERLAY_STOP:
        if (!CinematicInt(CinematicKey(node, "Overlay"), &mParameter))
            mStatus = CINEVT_DONE;
        break;
    default:
        break;
    }
    // With no passes left, Update goes from done to the next event. Otherwise it would set this
    // one back to ready and fire it with nothing to act on.
    if (mStatus == CINEVT_DONE)
        mIterations = 0;
    return true;
}

} // namespace qorv
