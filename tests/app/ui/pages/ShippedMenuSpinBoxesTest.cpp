// Every spin box of every shipped menu file, on every page and layer, can be stepped both ways
// with the mouse: both its arrows lie inside its box, each wide enough to point at, apart, and the
// box takes the pointer in the middle of each for that arrow.
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenuMouse.h"
#include "support/MenuResources.h"
#include "support/SpinBoxArrows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

class ShippedMenuSpinBoxesTest : public test::MenuResources
{
protected:
    void TearDown() override
    {
        test::ResetMenuMouse();
        MenuResources::TearDown();
    }
};

// "where: name: faults" for each spin box among the gizmos and their children whose arrows are wrong,
// or that does not take the pointer in the middle of an arrow for that arrow.
void CollectArrowFaults(OptionsScreens& menus, const Options_Gizmo* first, const std::string& where,
                        int32_t& boxes, std::vector<std::string>& faults)
{
    for (const Options_Gizmo* gizmo = first; gizmo != nullptr; gizmo = gizmo->GetNextSibling())
    {
        if (const auto* box = dynamic_cast<const Options_SpinBox*>(gizmo))
        {
            ++boxes;
            std::string fault = test::ArrowFaults(*box);
            for (const auto& [arrow, name] :
                 {std::pair{SPIN_DECREASE, "decrease"}, std::pair{SPIN_INCREASE, "increase"}})
            {
                if (!fault.empty())
                    break;
                const test::ArrowSpan span = test::SpanOf(*box, arrow);
                test::MenuMouseAt(menus, box->mLeft + (span.first + span.last) / 2,
                                  (box->mTop + box->mBottom) / 2);
                if (box->WhichArrow() != arrow)
                    fault = std::string(" the pointer in the middle of the ") + name + " arrow is not on it;";
            }
            if (!fault.empty())
                faults.push_back(where + ": " + box->GetName() + ":" + fault);
        }
        CollectArrowFaults(menus, gizmo->GetFirstChild(), where, boxes, faults);
    }
}

TEST_F(ShippedMenuSpinBoxesTest, EverySpinBoxOfEveryMenuFileHasBothArrowsInsideItsBox)
{
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CHICANE_SOURCE_DIR) + "/content/UIData"))
    {
        if (entry.path().extension() == ".mnu")
            files.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        CopyContent("UIData/" + file);
    Scan();
    for (const std::string& file : files)
    {
        AppOptionsScreens menus;
        menus.SetMenuFile(("UIData\\" + file).c_str());
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0) << file;
        int32_t boxes = 0;
        std::vector<std::string> faults;
        for (int32_t i = 0; i < menus.GetLayerCount(); ++i)
        {
            const Options_Layer* layer = menus.GetLayer(i);
            for (const Options_Page* page = layer->mFirstPage; page != nullptr; page = page->mNextPage)
                CollectArrowFaults(menus, page->mFirstGizmo, file + " page " + page->GetName(), boxes,
                                   faults);
            CollectArrowFaults(menus, layer->mFirstGizmo, file + " layer " + layer->GetName(), boxes, faults);
        }
        CollectArrowFaults(menus, menus.GetFloatingGizmos(), file + " floating", boxes, faults);
        std::string list;
        for (const std::string& fault : faults)
            list += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " of the " << boxes << " spin boxes of " << file
                                    << ":" << list;
        menus.FreeAll();
    }
}

} // namespace
} // namespace qorv
