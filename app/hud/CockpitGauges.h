// The player's car's working cockpit dials: every frame of the cockpit view each dial's
// texture in the cockpit model gets its face back and a needle drawn into it at the live
// value. The vehicle definition gives each dial's range, angles and needle size.
#pragma once

#include "app/hud/DataDisplay.h"
#include "app/hud/Gauge.h"

#include "app/player/VehData.h"

#include <cstdint>

struct zelkTexture;

namespace qorv
{

// The view mode of a car's graphics that shows its cockpit.
constexpr int32_t kCockpitViewMode = 1;
// Speedometer, rev counter, water and oil temperature, oil and fuel pressure, fuel volume.
constexpr int32_t kCockpitDialCount = 7;

class CockpitGauges
{
public:
    // The player's vehicle's dials, once per session (later calls do nothing until Release).
    // 1.
    int32_t Load();
    // One frame, while the player's car shows its cockpit and "Show LCD in Cockpit" is on.
    void Update();
    void Release();
    // The data displays' instances shown or hidden, as the player's car changes view.
    void ShowDisplays(bool visible);

    bool IsLoaded() const { return mLoaded != 0; }
    const Gauge& GetGauge(int32_t dial) const { return mGauges[dial]; }
    // The cockpit model's texture the dial draws into; null when the dial is empty.
    zelkTexture* GetTarget(int32_t dial) const { return mTargets[dial]; }
    float GetRangeMin(int32_t dial) const { return mRangeMin[dial]; }
    float GetRangeMax(int32_t dial) const { return mRangeMax[dial]; }
    // The dial's value in its own units (km/h, rpm, °F, psi, litres), before clamping.
    static float GetDialValue(int32_t dial);
    int32_t GetDisplayCount() const { return mDisplayCount; }
    DataDisplay& GetDisplay(int32_t index) { return mDisplays[index]; }

private:
    void LoadDial(int32_t dial, const VehData& car, const char* name, const char* alternative1,
                  const char* alternative2);
    void UpdateDial(int32_t dial);

    int32_t mLoaded = 0;
    int32_t mDisplayCount = 0;
    DataDisplay mDisplays[VehData::kNumDisplays];
    zelkTexture* mTargets[kCockpitDialCount] = {};
    Gauge mGauges[kCockpitDialCount];
    float mRangeMin[kCockpitDialCount] = {};
    float mRangeMax[kCockpitDialCount] = {};
};

extern CockpitGauges gCockpitGauges;

} // namespace qorv
