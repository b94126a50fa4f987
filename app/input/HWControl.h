// One control function's record: its binding (a key, a digital hardware control or an analog
// half-axis) and this frame's digital (0/1) and analog (0..1) values.
#pragma once

#include <cstdint>

namespace qorv
{

class HWCatalogue;
class HWKeyboard;
struct HWAnalogRecord;
struct HWDigitalRecord;

// A binding value as the player profile stores it: kind 0 a scan code, kind 1 a hardware
// control identifier.
struct BindingValue
{
    int32_t mKind = 0;
    int32_t mCode = 89;
};

// A constructed record is the unbound key (kind 0, code 89).
struct HWControl
{
    static constexpr int32_t kUnboundCode = 89;
    enum Kind : int32_t
    {
        KIND_KEY = 0,
        KIND_DIGITAL = 1,
        KIND_ANALOG = 2,
    };

    int32_t mKind = KIND_KEY;
    int32_t mCode = kUnboundCode;
    int32_t mTriggerMode = 0;
    HWDigitalRecord* mDigitalSource = nullptr;
    HWAnalogRecord* mAnalogSource = nullptr;
    int32_t mDigital = 0; // 0 or 1
    float mAnalog = 0.0f; // 0..1

    bool IsUnbound() const { return mKind == KIND_KEY && mCode == kUnboundCode; }
    bool IsAnalog() const { return mKind == KIND_ANALOG; }
    bool IsDown() const { return mDigital != 0; }

    // Binds the record. A key answers its scan code; a hardware control 0 (source found) or
    // -1 (none: the record is the unbound key). A key outside 0..255 or an identifier outside
    // 0..202 is refused and reported; the record is then the unbound key.
    int32_t Bind(BindingValue value, int32_t mode, HWKeyboard& keyboard, HWCatalogue& catalogue);
    // This frame's values; suspended (an automatic launch drives the game) reads 0.
    void Update(const HWKeyboard& keyboard, bool suspended);
};

} // namespace qorv
