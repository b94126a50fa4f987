// A flag marshal at a post beside the track: it stands idle and waves the flag race control
// gives its post, the flag shown as the texture frame of its mesh. Loaded, it joins the
// steward's list of posts, kept in order of its lap distance; destroyed, it leaves it. A marshal
// never loaded (no actor, no mesh) is a post all the same, for the steward's tests.
#pragma once

#include "app/animation/CharacterObject.h"
#include "app/animation/ObjectMotion.h"

#include <cstdint>

namespace qorv
{

// The local flag of a marshal post (codes 0 to 8); a received flag is checked against
// RF_MAXIMUM.
enum PostFlag : int32_t
{
    POST_FLAG_NONE = 0,
    POST_FLAG_YELLOW = 2,    // a slow car is ahead of the post
    POST_FLAG_RED = 3,       // the session is stopped
    POST_FLAG_BLUE = 5,      // the car approaching must let a faster one pass
    POST_FLAG_CHEQUERED = 8, // at the finish line at the end
};

class FlagMarshal;

// Idle: switches to waving once the marshal has a flag.
class MarshalIdleState : public ObjectMotion
{
public:
    void Update(float dt) override;

    FlagMarshal* mOwner = nullptr;
};

// Waving: shows the flag's frame; a new flag with a frame changes the frame, one without
// sends the marshal back to idle.
class MarshalFlagState : public ObjectMotion
{
public:
    void Enter(AnimState* previous) override;
    void Update(float dt) override;

    FlagMarshal* mOwner = nullptr;
    int32_t mShown = POST_FLAG_NONE;
};

class FlagMarshal : public CharacterObject
{
public:
    FlagMarshal() = default;
    ~FlagMarshal() override;

    // The texture frame of a flag code; -1 for none (code 0, or a code outside 0 .. 8).
    static int32_t FlagFrame(int32_t flag);

    // The actor on the instance; motions are the idle one, the waving one for a post left of
    // the track and the one for a post right of it (without all three the marshal plays
    // nothing). Then idle, at its lap distance in the steward's list.
    bool Load(const char* actorFile, zelkInstance* instance,
              const std::vector<std::string>* motions) override;
    // No flag, idle.
    void Reset() override;
    // Moves the marshal and sorts it into the steward's list again by its new lap distance.
    void SetPosition(const Vector3& position, float heading) override;
    float GetTrackDistance() const { return mLapDistance; }
    void SetFlag(int32_t flag) { mFlag = flag; }
    int32_t GetFlag() const { return mFlag; }
    void SetPendingFlag(int32_t flag) { mPendingFlag = flag; }
    int32_t GetPendingFlag() const { return mPendingFlag; }
    // The pending flag becomes the flag; the states follow on their next update.
    void ApplyPendingFlag();

    MarshalIdleState mIdle;
    MarshalFlagState mFlagState;
    // Metres along the lap from the finish line.
    float mLapDistance = 0.0f;
    // The flag shown now; the marshal's animation follows it.
    int32_t mFlag = POST_FLAG_NONE;
    // The flag race control decides for the post in its current update.
    int32_t mPendingFlag = POST_FLAG_NONE;

private:
    // The lap distance of the instance's position (0 without an instance).
    float LapDistanceHere() const;
};

} // namespace qorv
