// Input devices that a test scripts: the keyboard's bytes and each controller's state, caps,
// ranges and the answers of its next reads and acquires are set directly, and the calls made
// are counted. Keys also come as events queued for the next read, kept as the SDL layer keeps
// its window's key events (several in one read, a tap within one read seen once).
#pragma once

#include "platform/InputDevices.h"
#include "platform/KeyLatch.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace qorv
{

struct ScriptedController
{
    std::string mName = "Scripted Controller";
    ControllerState mState;
    ControllerCaps mCaps{true, 0, false};
    AxisRange mRanges[8] = {{0, 65535}, {0, 65535}, {0, 65535}, {0, 65535},
                            {0, 65535}, {0, 65535}, {0, 65535}, {0, 65535}};
    // Answers of the next reads; Ok once empty.
    std::deque<InputResult> mReadResults;
    // Answer of every acquire.
    InputResult mAcquireResult = InputResult::Ok;
    int32_t mAcquires = 0;
    int32_t mOpens = 0;
};

class ScriptedInputDevices final : public InputDevices
{
public:
    bool Create() override;
    bool HasKeyboard() override { return mHasKeyboard; }
    InputResult ReadKeyboard(uint8_t state[256]) override;
    const std::vector<KeyEvent>& KeyEventsOfLastRead() const override { return mLatch.Events(); }
    int32_t CountControllers() override { return static_cast<int32_t>(mControllers.size()); }
    std::string ControllerName(int32_t index) override;
    int32_t Open(int32_t index) override;
    void Close(int32_t handle) override;
    InputResult Acquire(int32_t handle) override;
    InputResult ReadController(int32_t handle, ControllerState& state) override;
    bool GetCaps(int32_t handle, ControllerCaps& caps) override;
    bool GetAxisRange(int32_t handle, int32_t axis, AxisRange& range) override;

    // Presses (true) or releases a key by scan code 0..255; it stays so until set again.
    void SetKey(int32_t code, bool down);
    // A key event for the next read, after those queued before it.
    void PushKey(int32_t code, bool down);

    bool mCreateSucceeds = true;
    int32_t mCreates = 0;
    bool mHasKeyboard = true;
    uint8_t mKeys[256] = {};
    // Runs before each keyboard read, with the number of reads before it: a loop that polls
    // the keyboard itself (a modal frame loop) meets the keys its script sets for that poll.
    std::function<void(int32_t read)> mBeforeKeyboardRead;
    // Answers of the next keyboard reads; Ok once empty.
    std::deque<InputResult> mKeyboardResults;
    // Handles are indexes into this list.
    std::vector<ScriptedController> mControllers;

private:
    ScriptedController* Find(int32_t handle);
    bool mCreated = false;
    // Key events not yet read, in order, and the state they left.
    std::vector<std::pair<int32_t, bool>> mPendingKeys;
    KeyLatch mLatch;
    int32_t mKeyboardReads = 0;
};

} // namespace qorv
