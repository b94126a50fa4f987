/*
 * Connects one control function to its input and turns that input into a digital and an analog
 * value. Bind resolves a stored binding to a scan code or to a catalogue record, and Update reads
 * that source once the devices have been polled. Binding also writes shared state: the keyboard's
 * mode table and the held flag of a digital record, so the order in which controls are bound can
 * matter.
 */
#include "app/input/HWControl.h"

#include "app/input/HWCatalogue.h"
#include "app/input/HWKeyboard.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

void SetControlKeyMode(HWKeyboard& keyboard, int32_t code, int32_t mode)
{
    if (code >= 0 && code < 256)
        keyboard.mKeyModes[code] = static_cast<uint8_t>(mode);
}

} // namespace

int32_t HWControl::Bind(BindingValue value, int32_t mode, HWKeyboard& keyboard, HWCatalogue& catalogue)
{
    switch (value.mKind)
    {
    case KIND_KEY:
        if (value.mCode < 0 || value.mCode > 255)
        {
            DIALOG_ASSERT_TEXT(false, "Key binding out of range: " << value.mCode);
            value.mCode = kUnboundCode;
            mode = 0;
        }
        // The old key's mode is cleared while mCode still names it; after the assignment below it
        // could no longer be found.
        SetControlKeyMode(keyboard, mCode, 0);
        mKind = KIND_KEY;
        mCode = value.mCode;
        mTriggerMode = mode;
        SetControlKeyMode(keyboard, mCode, mode);
        mDigitalSource = nullptr;
        mAnalogSource = nullptr;
        return mCode;
    case KIND_DIGITAL:
    {
        if (value.mCode < 0 || value.mCode > HW_LAST_ID)
        {
            DIALOG_ASSERT_TEXT(false, "Hardware control binding out of range: " << value.mCode);
            value.mCode = HW_NONE;
        }
        SetControlKeyMode(keyboard, mCode, 0);
        mTriggerMode = 0;
        mCode = kUnboundCode;
        SetControlKeyMode(keyboard, kUnboundCode, 0);
        mDigitalSource = catalogue.FindDigital(value.mCode);
        mAnalogSource = nullptr;
        if (mDigitalSource != nullptr)
        {
            // The flag belongs to the shared record, so when two controls use one button the last
            // one bound decides for both.
            mDigitalSource->mHeld = mode == 2 ? 1 : 0;
            mKind = KIND_DIGITAL;
            return 0;
        }
        // Half-axes are stored under the digital kind too, so an identifier without a digital
        // record is tried as analog. If that also fails, kind 0 with the code 89 set above leaves
        // the unbound key.
        mAnalogSource = catalogue.FindAnalog(value.mCode);
        mKind = mAnalogSource != nullptr ? KIND_ANALOG : KIND_KEY;
        return mAnalogSource != nullptr ? 0 : -1;
    }
    case KIND_ANALOG:
        DIALOG_ASSERT(!"Not implemented");
        return -1;
    default:
        return -1;
    }
}

void HWControl::Update(const HWKeyboard& keyboard, bool suspended)
{
    if (suspended)
    {
        mDigital = 0;
        mAnalog = 0.0f;
        return;
    }
    switch (mKind)
    {
    case KIND_KEY:
        mDigital = mCode >= 0 && mCode < 256 && (keyboard.mEnabledKeyMask & 1u) != 0 &&
                           (keyboard.mKeyState[mCode] & HWKeyboard::kKeyFired) != 0
                       ? 1
                       : 0;
        mAnalog = mDigital != 0 ? 1.0f : 0.0f;
        break;
    case KIND_DIGITAL:
        DIALOG_ASSERT(mDigitalSource != 0);
        mDigital = mDigitalSource != nullptr && mDigitalSource->mValue != 0 ? 1 : 0;
        mAnalog = mDigital != 0 ? 1.0f : 0.0f;
        break;
    case KIND_ANALOG:
        DIALOG_ASSERT(mAnalogSource != 0);
        // A minus half holds -1..0, so its sign is dropped: -0.75 reads 0.75 and counts as down.
        // Exactly 0.5 does not.
        mAnalog = mAnalogSource != nullptr ? std::fabs(mAnalogSource->mValue) : 0.0f;
        mDigital = mAnalog > 0.5f ? 1 : 0;
        break;
    default:
        DIALOG_ASSERT(!"Bad hardware control type");
        break;
    }
}

} // namespace qorv
