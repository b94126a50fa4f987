/*
 * Turns a gizmo type name into a newly made gizmo. The manager is asked first; when it makes
 * nothing, a fixed table of generic names is searched without regard to case, and the matching
 * row's maker is called. Each maker is a template instance with its class and constructor
 * arguments built in, so rows for very different widgets share one function pointer type. The
 * result is a bare pointer that may be null, so the caller has to check it before linking it into
 * a list.
 */
#include "app/ui/Options_GizmoFactory.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Animation.h"
#include "app/ui/Options_3DObjectGizmo.h"
#include "app/ui/Options_BinkAnimButton.h"
#include "app/ui/Options_BinkAnimation.h"
#include "app/ui/Options_Button.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_DropDown.h"
#include "app/ui/Options_DropDownMenuSpinBox.h"
#include "app/ui/Options_InputBox.h"
#include "app/ui/Options_ScrollBox.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_SliderBar.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/Options_TabNavBar.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_TextBox.h"
#include "app/ui/Options_ThreeColoredBorder.h"
#include "app/ui/Options_ToggleButton.h"
#include "platform/DataPath.h"

#include <new>

namespace qorv
{

namespace
{

// The arguments are part of the instance: Make<Options_Text, 2, -1> is a function without
// parameters that calls Options_Text(2, -1).
template <typename Gizmo, auto... Arguments> Options_Gizmo* Make()
{
    // A failed allocation gives null instead of throwing, and callers see it as a gizmo that was
    // not made.
    return new (std::nothrow) Gizmo(Arguments...);
}

} // namespace

// A row whose gizmo kind is not built yet makes nothing until that kind adds its maker.
const GenericGizmoType kGenericGizmoTypes[kGenericGizmoTypeCount] = {
    {"Generic_Button_Normal", &Make<Options_Button, 0>},
    {"Generic_Button_Toggle", &Make<Options_ToggleButton, 0>},
    {"Generic_Slider", &Make<Options_SliderBar>},
    {"Generic_Text_Align_Left", &Make<Options_Text, 1, -1>},
    {"Generic_Text_Align_Center", &Make<Options_Text, 2, -1>},
    {"Generic_Text_Align_Right", &Make<Options_Text, 3, -1>},
    {"Generic_Text_Box", &Make<Options_TextBox>},
    {"Generic_Text_InputBox", &Make<Options_InputBox>},
    {"Generic_SelectBox", &Make<Options_SelectBox>},
    {"Generic_ThreeColoredBorder", &Make<Options_ThreeColoredBorder, 0x7C7C7Cu, 0x323232u, 0x0C0C0Cu>},
    {"Generic_Static_Picture", &Make<Options_StaticPicture>},
    {"Generic_Animation", &Make<Options_Animation>},
    {"Generic_DropDownMenu", nullptr}, // makes nothing, by design
    {"Generic_DropDownMenuSpinBox", &Make<Options_DropDownMenuSpinBox>},
    {"Generic_BinkAnimation", &Make<Options_BinkAnimation>},
    {"Generic_BinkAnimButton", &Make<Options_BinkAnimButton>},
    {"Generic_3DObjectGizmo", &Make<Options_3DObjectGizmo>},
    {"Generic_ScrollBox", &Make<Options_ScrollBox>},
    {"Generic_CheckBox", &Make<Options_CheckBox>},
    {"Generic_DropDown", &Make<Options_DropDown>},
    {"Generic_Tab_NavBar", &Make<Options_TabNavBar>},
};

Options_Gizmo* CreateGenericGizmo(OptionsScreens* manager, const char* typeName)
{
    if (typeName == nullptr)
        return nullptr;
    // Asking the manager first lets it replace a generic kind by answering to the same name.
    // Without a manager only the table is used.
    Options_Gizmo* gizmo = manager != nullptr ? manager->CreateGizmo(typeName) : nullptr;
    if (gizmo == nullptr)
    {
        for (const GenericGizmoType& type : kGenericGizmoTypes)
        {
            if (platform::EqualsNoCase(type.name, typeName))
            {
                // A matching row ends the search even when its maker is null, so
                // Generic_DropDownMenu gives null.
                gizmo = type.make != nullptr ? type.make() : nullptr;
                break;
            }
        }
    }
    // Already linked into a list: a single-instance gizmo the application placed before.
    if (gizmo != nullptr && gizmo->GetNextSibling() != nullptr)
        return nullptr;
    // Null here covers an unknown name, a row without a maker and a failed allocation alike.
    return gizmo;
}

} // namespace qorv
