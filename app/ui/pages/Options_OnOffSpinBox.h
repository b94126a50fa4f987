// A spin box bound to an on/off byte of the game or the player file: either arrow turns it over,
// and it shows "ON" or "OFF" (or the gizmo's two value texts, for off and on), translated,
// following a change made elsewhere within a frame. The application's class supplies the byte; a
// kind that belongs to a preset turns the preset to Custom when it is turned over.
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>

namespace qorv
{

class Options_OnOffSpinBox : public Options_SpinBox
{
public:
    Options_OnOffSpinBox(int32_t arrowLayout, bool disableWhileDriving)
        : Options_SpinBox(arrowLayout, disableWhileDriving)
    {
    }

    // The bound byte; a null answer is a fault of the class, reported.
    virtual uint8_t* GetTarget() = 0;

    // Unless disabled, 0 becomes 1 and anything else 0, whichever arrow; then the kind's preset
    // becomes Custom.
    void Step(bool increase) override;
    // The state shown again whenever the byte changed.
    void RefreshValue() override;
    void OnPageEnter() override;
    // The alignment and the report to the summary boxes that list the gizmo's kind.
    void UpdateLayout() override;

    // -1 before anything is shown, else the state shown.
    int32_t mShownState = -1;

private:
    void ShowState(bool on);
};

} // namespace qorv
