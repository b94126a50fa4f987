/*
 * Plays back input that a script sets up in place of real devices. Keyboard reads and controller
 * reads each take their next result from a queue, and only an Ok result delivers any state. Key
 * changes come in two forms: queued events that one successful read consumes, and held keys that
 * stay until they are changed. A controller's handle is its index in the controller list, so every
 * controller call goes through the same bounds check.
 */
#include "platform/ScriptedInputDevices.h"

namespace qorv
{

namespace
{

// An empty queue means Ok, so a script queues results only up to its last failure.
InputResult TakeScriptedResult(std::deque<InputResult>& results)
{
    if (results.empty())
        return InputResult::Ok;
    const InputResult result = results.front();
    results.pop_front();
    return result;
}

} // namespace

bool ScriptedInputDevices::Create()
{
    if (mCreated)
        return true;
    // Failed attempts count too, and a later call may try again.
    ++mCreates;
    mCreated = mCreateSucceeds;
    return mCreated;
}

InputResult ScriptedInputDevices::ReadKeyboard(uint8_t state[256])
{
    // The hook gets the zero-based number of this read and runs before the queues are looked at,
    // so what it queues already affects this read.
    if (mBeforeKeyboardRead)
        mBeforeKeyboardRead(mKeyboardReads);
    ++mKeyboardReads;
    const InputResult result = TakeScriptedResult(mKeyboardResults);
    // A failed read leaves the buffer untouched and the pending events queued for the next
    // successful one.
    if (result != InputResult::Ok)
        return result;
    mLatch.BeginRead();
    for (const auto& [code, down] : mPendingKeys)
        mLatch.OnKey(code, down);
    mPendingKeys.clear();
    mLatch.CopyState(state);
    // Held keys are merged over the latch's result, so they can add a pressed key but never clear
    // one.
    for (int32_t code = 0; code < 256; ++code)
        state[code] |= mKeys[code];
    return result;
}

void ScriptedInputDevices::PushKey(int32_t code, bool down)
{
    mPendingKeys.emplace_back(code, down);
}

void ScriptedInputDevices::SetKey(int32_t code, bool down)
{
    if (code >= 0 && code < 256)
        mKeys[code] = down ? 0x80 : 0;
}

std::string ScriptedInputDevices::ControllerName(int32_t index)
{
    ScriptedController* controller = Find(index);
    return controller != nullptr ? controller->mName : "";
}

int32_t ScriptedInputDevices::Open(int32_t index)
{
    ScriptedController* controller = Find(index);
    if (controller == nullptr)
        return -1;
    ++controller->mOpens;
    return index;
}

void ScriptedInputDevices::Close(int32_t)
{
}

InputResult ScriptedInputDevices::Acquire(int32_t handle)
{
    ScriptedController* controller = Find(handle);
    if (controller == nullptr)
        return InputResult::NotInitialised;
    ++controller->mAcquires;
    return controller->mAcquireResult;
}

InputResult ScriptedInputDevices::ReadController(int32_t handle, ControllerState& state)
{
    ScriptedController* controller = Find(handle);
    if (controller == nullptr)
        return InputResult::NotInitialised;
    const InputResult result = TakeScriptedResult(controller->mReadResults);
    if (result == InputResult::Ok)
        state = controller->mState;
    return result;
}

bool ScriptedInputDevices::GetCaps(int32_t handle, ControllerCaps& caps)
{
    ScriptedController* controller = Find(handle);
    if (controller == nullptr)
        return false;
    caps = controller->mCaps;
    return true;
}

bool ScriptedInputDevices::GetAxisRange(int32_t handle, int32_t axis, AxisRange& range)
{
    ScriptedController* controller = Find(handle);
    if (controller == nullptr || axis < 0 || axis >= 8)
        return false;
    range = controller->mRanges[axis];
    return true;
}

ScriptedController* ScriptedInputDevices::Find(int32_t handle)
{
    if (handle < 0 || static_cast<size_t>(handle) >= mControllers.size())
        return nullptr;
    return &mControllers[static_cast<size_t>(handle)];
}

} // namespace qorv
