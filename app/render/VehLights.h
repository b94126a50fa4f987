// The light materials of one of a car's model parts (body parts 0 to 4): frame 0 of such a
// material shows the light off, frame 1 on. Each car claims its model's shared materials
// ("HEADLIGHT_<MAKE>_<NUMBER>") under its own name ("..._<slot>"), so cars of one model switch
// their lights independently.
#pragma once

#include <cstdint>

class zelkMaterial;

namespace qorv
{

class Slot;
struct VehPart;

class VehLights
{
public:
    // Light sets: 0 headlight, 1 brake light, any other the rain light.
    static constexpr int32_t kHeadlight = 0;
    static constexpr int32_t kBrakeLight = 1;
    static constexpr int32_t kRainLight = 2;

    // Binds part index (0..4) of the slot's car and finds its materials: all three for parts
    // 2 and 3, the headlight alone for 0, 1 and 4.
    void Init(const Slot* slot, const VehPart* body, int32_t index);
    // The shared material of the car's model renamed for the slot, or the slot's own already
    // renamed one; null when neither exists.
    static zelkMaterial* FindMaterial(const Slot* slot, const char* light);
    // Shows set which on or off; while the part is off the car the light always shows off.
    void Switch(bool on, int32_t which) const;
    // Clears the part and the materials.
    void Release() { *this = VehLights{}; }

    const VehPart* mPart = nullptr;
    zelkMaterial* mHeadlight = nullptr;
    zelkMaterial* mBrakeLight = nullptr;
    zelkMaterial* mRainLight = nullptr;
    int32_t mIndex = 0;
};

} // namespace qorv
