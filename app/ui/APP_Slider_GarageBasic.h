// The garage's four basic setup sliders (downforce, balance, ride, gearing): each a float 0..1 of
// its own that follows its group's value of the garage setup until a press, applies itself to
// that group while pressed and on the release (which refreshes the garage statistics), and is
// inactive at 0.5, showing its value text 0 ("Custom" once laid out), while the setup is custom
// (its detailed settings no longer follow the basic ones) or the page locks the setup.
#pragma once

#include "app/ui/Options_ValueSlider.h"

#include <cstdint>

namespace qorv
{

class VehicleSetup;

class APP_Slider_GarageBasic : public Options_ValueSlider
{
public:
    static constexpr float kLockedValue = 0.5f;

    // group: a BMOD_* value.
    explicit APP_Slider_GarageBasic(int32_t group);

    void* GetBoundValue() override { return &mValue; }
    // The group's value, the statistics when the setup follows the basic settings, and the one
    // value text "Custom".
    void UpdateLayout() override;
    void UpdateValueText() override;
    void Update() override;
    // The value to the group, the slider active and touched; a press on the track's band drags
    // at any x.
    int32_t OnClick() override;
    // The value to the group again and the statistics refreshed; the setup leads again.
    int32_t PreRelease() override;
    bool OnKeys(const uint16_t* keys, int32_t count) override;

    int32_t GetGroup() const { return mGroup; }

    // The setup the slider edits: the garage's.
    VehicleSetup* mSetup;

    float mValue = 0.5f;
    uint8_t mTouched = 0;
    // Set by the page while the setup may not be changed.
    uint8_t mLocked = 0;

private:
    void Apply();

    int32_t mGroup;
};

// The garage slider of the factory name (any case), or null: for the application's factory.
Options_Gizmo* CreateGarageSlider(const char* typeName);

} // namespace qorv
