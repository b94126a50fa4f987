// The graphics settings' spin boxes of the options pages: each steps one graphics option of the
// player file through its levels and shows the level's name ("Low" .. "Full", "Near" .. "Very
// Far", the number of visible vehicles). The shadow map's box steps a float option over the
// sizes -1, 1, 2 and 3. Most are disabled on pages shown while driving.
#pragma once

#include "app/ui/Options_VarSpinBox.h"

#include <cstdint>

namespace qorv
{

class PFDataFloat;
class PFDataInt;

struct GraphicsSpinBoxKind
{
    const char* factoryName;
    // The bound option: an int's levels, or (float non-null) the float's sizes.
    PFDataInt* option;
    PFDataFloat* floatOption;
    // Null-terminated level names; none: the number itself.
    const char* const* valueTexts;
    bool disableWhileDriving;
    // A step turns the display preset to Custom, so the preset no longer overrides the level.
    bool resetsDisplayPreset;
    int32_t minimum;
    int32_t maximum;
};

inline constexpr int32_t kGraphicsSpinBoxKinds = 10;
// The kinds in their factory names' order, bound to gPlrFile's options.
const GraphicsSpinBoxKind* GetGraphicsSpinBoxKinds();

class APP_GraphicsSpinBox : public Options_VarSpinBox
{
public:
    explicit APP_GraphicsSpinBox(const GraphicsSpinBoxKind& kind);

    // The float option's size as a level, or the int option's value, shown.
    void RefreshValue() override;
    void Step(bool increase) override;
    void OnPageEnter() override;

    const GraphicsSpinBoxKind& GetKind() const { return mKind; }

private:
    const GraphicsSpinBoxKind& mKind;
    int32_t mLevel = 0;
};

// The graphics spin box of the factory name (any case), the display preset's box among them, or
// null: for the application's factory.
Options_Gizmo* CreateGraphicsSpinBox(const char* typeName);

} // namespace qorv
