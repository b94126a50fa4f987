// Menus built in code for tests, as a menu file would build them: a full-screen layer added
// to a manager, and named pages added to a layer.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"

namespace test
{

// A layer over the whole menu area (0..1023 x 0..767), owned by the manager.
inline qorv::Options_Layer* AddMenuLayer(qorv::OptionsScreens& menus, const char* name,
                                        int32_t type = qorv::LAYER_NORMAL)
{
    auto* layer = new qorv::Options_Layer(type);
    layer->SetName(name);
    layer->SetRect(0, 767, 0, 1023);
    menus.AddLayer(layer);
    return layer;
}

inline qorv::Options_Page* AddMenuPage(qorv::Options_Layer& layer, const char* name)
{
    auto* page = new qorv::Options_Page();
    page->SetName(name);
    layer.AddPage(page);
    return page;
}

} // namespace test
