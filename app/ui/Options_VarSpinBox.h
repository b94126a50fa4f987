// A spin box bound to an integer of the game or the player file: the arrows step it by its steps
// within its range, and it shows the value's text of the gizmo's value list, translated. The
// application's class, known by its type index (its kind), adds its own effects of a change: a
// driving aid, sound, rule or display box turns its preset ("Difficulty", "Basic Audio", "Basic
// Rules", "Basic Display") to Custom, and a display box shows its value in the warning font
// while it asks more than the machine's detail ratings (Config.ini's OBJDETAIL, TEXDETAIL).
#pragma once

#include "app/ui/Options_SpinBox.h"

#include <cstdint>

namespace qorv
{

class PFDataInt;

class Options_VarSpinBox : public Options_SpinBox
{
public:
    // The value font of a setting beyond what the machine is rated for.
    static constexpr int32_t kWarningFont = 2;
    // Value texts are shown cut to this many characters.
    static constexpr int32_t kMaxValueText = 63;

    Options_VarSpinBox(int32_t arrowLayout, bool disableWhileDriving, int32_t typeIndex)
        : Options_SpinBox(arrowLayout, disableWhileDriving), mAppTypeIndex(typeIndex)
    {
    }

    // The bound value plus mStepUp or less mStepDown, clamped (a step at an end still counts
    // as a change), the kind's effects, then shown.
    void Step(bool increase) override;
    // The value clamped to mMin..mMax and its value text shown.
    void ShowValue();
    // The application's effects of a change, chosen by mAppTypeIndex: the kind's preset
    // option becomes Custom (0).
    virtual void OnValueChanged();
    // Every frame: the display kinds' warning look, then the value shown again, so a change
    // made elsewhere shows within a frame.
    void RefreshValue() override;
    // The alignment and the report to the summary boxes that list the kind; then the kinds that
    // must not change during a session disable themselves there.
    void UpdateLayout() override;
    void OnPageEnter() override;

    // The preset option a step of the kind turns to Custom; null for kinds outside a preset.
    static PFDataInt* PresetOf(int32_t kind);
    // The value font a display kind shows value in on a machine of those ratings: kWarningFont
    // beyond them, else 0.
    static int32_t ValueFontFor(int32_t kind, int32_t value, int32_t objDetail, int32_t texDetail);
    // The kind the class gave, else the gizmo's type index.
    int32_t GetKind() const { return mAppTypeIndex != 0 ? mAppTypeIndex : mTypeIndex; }

    int32_t* mBoundValue = nullptr;
    uint32_t mContext = 0;
    int32_t mMax = 0;
    int32_t mMin = 0;
    int32_t mStepUp = 0;
    int32_t mStepDown = 0;
    int32_t mAppTypeIndex;
};

} // namespace qorv
