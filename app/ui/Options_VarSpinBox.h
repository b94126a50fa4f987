// A spin box bound to an integer of the game or the player file: the arrows step it by its steps
// within its range, and it shows the value's text of the gizmo's value list, translated. The
// application's class, known by its type index (its kind), adds its own effects of a change: a
// driving aid, sound, rule or display box turns its preset ("Difficulty", "Basic Audio", "Basic
// Rules", "Basic Display") to Custom, and a display box shows its value in the warning font
// while it asks more than the machine's detail ratings (Config.ini's OBJDETAIL, TEXDETAIL).
#pragma once

#include "app/player/SettingsMode.h"
#include "app/ui/Options_SpinBox.h"

#include <cstdint>
#include <initializer_list>

namespace qorv
{

class PFDataInt;
struct ModeCopies;

class Options_VarSpinBox : public Options_SpinBox
{
public:
    // The value font of a setting beyond what the machine is rated for.
    static constexpr int32_t kWarningFont = 2;

    Options_VarSpinBox(int32_t arrowLayout, bool disableWhileDriving, int32_t typeIndex)
        : Options_SpinBox(arrowLayout, disableWhileDriving), mAppTypeIndex(typeIndex)
    {
    }

    // Bound to the option: its value within min..max, steps of 1, the value texts (index = value)
    // shown translated or as they stand.
    void Bind(PFDataInt& option, int32_t min, int32_t max, std::initializer_list<const char*> texts,
              bool translate = true);
    // Bound as Bind to the entry of the per-mode option that copies shows; a change is written into
    // the entries copies names.
    template <class Entry>
    void BindModeOption(Entry (&entries)[SETTING_MAXIMUM], const ModeCopies& copies, int32_t min, int32_t max,
                        std::initializer_list<const char*> texts, bool translate = true)
    {
        for (int32_t mode = 0; mode < SETTING_MAXIMUM; ++mode)
            mModeEntries[mode] = &entries[mode];
        BindModeEntries(copies, min, max, texts, translate);
    }

    // The bound value plus mStepUp or less mStepDown, clamped to mMin..mMax and to the step
    // range (a step at an end still counts as a change) and stored through the bound option's
    // clamp, the kind's effects, then shown.
    void Step(bool increase) override;
    // The value clamped to mMin..mMax and its value text shown.
    void ShowValue();
    // The application's effects of a change, chosen by mAppTypeIndex: the kind's preset
    // option becomes Custom (0).
    virtual void OnValueChanged();
    // Every frame: a per-mode box follows the entry of the mode in force (disabled in the
    // championship when it edits no championship entry), the display kinds' warning look, then
    // the value shown again, so a change made elsewhere shows within a frame.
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
    // The option of mBoundValue, whose clamp a step stores through; null for a game value.
    PFDataInt* mBoundOption = nullptr;
    // The per-mode option's entries and its copy table; null for a single value.
    PFDataInt* mModeEntries[SETTING_MAXIMUM] = {};
    const ModeCopies* mModeCopies = nullptr;
    // A step stays within these too: values beyond them are shown when set elsewhere but the
    // arrows do not reach them.
    int32_t mStepMin = INT32_MIN;
    int32_t mStepMax = INT32_MAX;
    uint8_t mTranslateValues = 1;
    uint32_t mContext = 0;
    int32_t mMax = 0;
    int32_t mMin = 0;
    int32_t mStepUp = 0;
    int32_t mStepDown = 0;
    int32_t mAppTypeIndex;

private:
    void BindModeEntries(const ModeCopies& copies, int32_t min, int32_t max, std::initializer_list<const char*> texts,
                         bool translate);
};

} // namespace qorv
