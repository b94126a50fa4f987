// The car-choice column of the vehicle pages ("APP_MakeDisplay"): one model button per
// distinct model of the player's make in the vehicle list (of the cars the player may choose), stacked under the display's corner
// 5 units apart in the frame its caption 2 names. It passes the mouse on to its buttons (the
// manager sends input only to top-level gizmos), highlights the one under the mouse every
// frame, and rebuilds itself at each page entry and whenever the current car's make changes.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "engine/util/String.h"

#include <cstdint>
#include <vector>

namespace qorv
{

struct VehData;

class APP_MakeDisplay : public Options_Gizmo
{
public:
    static constexpr int32_t kButtonGap = 5;

    APP_MakeDisplay() = default;
    ~APP_MakeDisplay() override;
    static Options_Gizmo* Create() { return new APP_MakeDisplay(); }

    // Every child drawn in child order; 0, the four values unchanged.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    int32_t OnLostFocus() override;
    void OnPageEnter() override { RebuildModelButtons(); }
    // The first child under the mouse takes the press and its answer is returned; 0 when the
    // press is on none.
    int32_t OnClick() override;
    int32_t OnRelease() override;
    int32_t OnHold() override;
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override;
    // CheckMakeAndHover, then every child's update.
    void Update() override;

    // The buttons of the player's vehicle ("Vehicle File", made current) rebuilt and laid out.
    // Without that vehicle or its make the display stays empty, which is reported.
    void RebuildModelButtons();
    // A button for the record's model unless one shows it already (in any case) or the player
    // may not choose the car.
    void AddModelButton(const VehData* record);
    // A rebuild when the current car's make is no longer the one shown; then the children
    // under the mouse take the focus look and the others lose it, without the focus sound.
    void CheckMakeAndHover();

    int32_t GetButtonCount() const { return static_cast<int32_t>(mModelButtons.size()); }
    Options_Gizmo* GetButton(int32_t index) const { return mModelButtons.at(index); }

    String mMake;

private:
    // Every child, in child order.
    template <class Step> void ForEachChild(Step step)
    {
        for (Options_Gizmo* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            step(*child);
    }
    void DeleteModelButtons();
    void LayOutModelButtons();

    // Children of the display (which hold them), in the order built.
    std::vector<Options_Gizmo*> mModelButtons;
    bool mReportedNoVehicle = false;
};

} // namespace qorv
