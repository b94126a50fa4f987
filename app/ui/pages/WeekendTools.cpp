/*
 * Lets the host arrange the qualifying order by hand and gives the weekend pages their kick,
 * driver-change and chat controls. Opening the ordering page refills the pool with slot IDs; the
 * panes then move entries between the pool and the order list, both shared globals, and rebuild
 * their rows from them. Enacting is refused until the pool is empty, then writes the places into
 * the slots' scores. The network buttons go through gNetComm unless they were given another
 * object.
 */
#include "app/ui/pages/WeekendTools.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/QualOrderLists.h"
#include "framework/DialogAssert.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace qorv
{

namespace
{

// The name of the driver at the wheel of the slot; "" for an entry that is no slot.
const char* CurrentDriverName(int32_t slotID)
{
    // The range test must precede the indexing of gSlots. Update drops entries with an empty name,
    // so an ID outside the range leaves its list too.
    if (slotID < 0 || slotID >= kMaxRaceVehicles)
        return "";
    Slot& slot = gSlots[slotID];
    return slot.GetDriverInfo(slot.mCurrentDriver).mName;
}

NetComm& Net(NetComm* net)
{
    return net != nullptr ? *net : gNetComm;
}

} // namespace

Options_Gizmo* Options_QualOrderPane::Create(int32_t typeIndex)
{
    const bool pool = typeIndex >= 0 && typeIndex < kAppGizmoTypeCount &&
                      std::strstr(kAppGizmoTypes[typeIndex].name, "LeftPane") != nullptr;
    // A type index out of range, or a name without "LeftPane", gives the order list. A failed
    // allocation returns null instead of throwing.
    return new (std::nothrow) Options_QualOrderPane(pool ? kQualOrderPool : kQualOrderList);
}

void Options_QualOrderPane::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    // No list has a count of -1, so the next Update rebuilds the rows even if the count is the
    // same as before.
    mBuiltCount = -1;
}

void Options_QualOrderPane::Update()
{
    QualOrderList& list = gQualOrderLists[mList];
    // A move between the lists changes both counts, so the other pane notices it without being
    // told.
    if (mBuiltCount == QualOrderCount(list) && mBuiltVehicles == gNumVehicles)
        return;
    RemoveAllItems();
    // The index advances only past a kept entry. If the second of three has no name, i stays 1,
    // the former third entry is read next, and the loop ends at a count of 2.
    for (int32_t i = 0; i < QualOrderCount(list);)
    {
        const char* name = CurrentDriverName(list[i]);
        if (name[0] == '\0')
        {
            // The same place holds the next entry now.
            QualOrderRemove(list, i);
            continue;
        }
        AddItem(name);
        ++i;
    }
    // Taken after the loop because removals may have shortened the list; the count from before
    // would force another rebuild on the next Update.
    mBuiltCount = QualOrderCount(list);
    mBuiltVehicles = gNumVehicles;
}

void Options_QualOrderPane::MoveEntry(int32_t from, int32_t row, int32_t to, int32_t position)
{
    QualOrderList& source = gQualOrderLists[from];
    if (row < 0 || row >= QualOrderCount(source))
        return;
    // The entry leaves its list first, so a full destination can take it only from itself.
    if (from != to && QualOrderCount(gQualOrderLists[to]) >= kQualOrderListSize)
        return;
    // From here until the insertion only this local holds the slot, so the row and the room are
    // checked beforehand. Within one list, position applies to the list already shortened by the
    // removal.
    const int32_t slot = QualOrderRemove(source, row);
    DIALOG_ASSERT(slot >= 0);
    if (slot >= 0)
        QualOrderInsert(gQualOrderLists[to], slot, position);
}

int32_t Options_QualOrderPane::OnDoubleClick()
{
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    const int32_t row = GetRowAtY(y);
    if (row < 0)
        return 0;
    MoveEntry(mList, row, mList == kQualOrderList ? kQualOrderPool : kQualOrderList, -1);
    return 0;
}

void Options_QualOrderPane::OnHoldStart()
{
    Options_SelectBox::OnHoldStart();
    if (mParentOptionsScreens == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    const int32_t row = GetRowAtY(y);
    // The drag names its source by the list itself, and the row as its value.
    if (row >= 0)
        mParentOptionsScreens->StartDrag(kDragName, &gQualOrderLists[mList], row, nullptr);
}

int32_t Options_QualOrderPane::AcceptsDrop(const char* name)
{
    return name != nullptr && std::strcmp(name, kDragName) == 0 ? 1 : 0;
}

bool Options_QualOrderPane::OnDrop(const char* name, void* data, int32_t value)
{
    if (AcceptsDrop(name) != 1)
        return false;
    // The pointer is only compared with the two list addresses, never read through, so a drag of
    // the same name from any other source is turned down. MoveEntry checks the range of the row.
    int32_t from = -1;
    if (data == &gQualOrderLists[kQualOrderList])
        from = kQualOrderList;
    else if (data == &gQualOrderLists[kQualOrderPool])
        from = kQualOrderPool;
    if (from < 0)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->GetMousePos(&x, &y);
    MoveEntry(from, value, mList, GetRowAtY(y));
    // A reorder within one list leaves its count unchanged, so Update would not see it without
    // this reset.
    mBuiltCount = -1;
    return false;
}

Options_Gizmo* Options_EnactQualPositionsButton::Create(int32_t typeIndex)
{
    const bool opens = typeIndex >= 0 && typeIndex < kAppGizmoTypeCount &&
                       std::strstr(kAppGizmoTypes[typeIndex].name, "Goto") != nullptr;
    return new (std::nothrow) Options_EnactQualPositionsButton(opens);
}

// One class serves both buttons, told apart by mOpensPage; the pool condition is tested again in
// EnactQualOrder at the click.
int32_t Options_EnactQualPositionsButton::OnUpdate()
{
    if (mOpensPage != 0)
        SetDisabled(gGameState.mSession != GSESS_WARMUP);
    else
        SetDisabled(QualOrderCount(gQualOrderLists[kQualOrderPool]) != 0);
    return 0;
}

bool Options_EnactQualPositionsButton::EnactQualOrder()
{
    if (QualOrderCount(gQualOrderLists[kQualOrderPool]) != 0)
        return false;
    const QualOrderList& order = gQualOrderLists[kQualOrderList];
    // An order of slots 7, 2, 5 gives them places 1, 2 and 3. An ID at or above kMaxRaceVehicles
    // is skipped but still uses up its place. With both lists empty nothing is set and the result
    // is still true.
    for (int32_t i = 0; i < QualOrderCount(order); ++i)
    {
        if (order[i] < kMaxRaceVehicles)
            gSlots[order[i]].PScore()->SetQualifyingPlace(i + 1);
    }
    return true;
}

void Options_EnactQualPositionsButton::StartQualOrder()
{
    // Clearing first keeps cars from being listed twice when the page is opened again; an order
    // begun earlier is lost.
    ClearQualOrderLists();
    for (int32_t i = 0; i < gNumVehicles && i < kMaxRaceVehicles; ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        // The lists hold slot IDs, not the loop index, because the IDs are what later index
        // gSlots.
        if (slot != nullptr && slot->ID() < kMaxRaceVehicles)
            QualOrderInsert(gQualOrderLists[kQualOrderPool], slot->ID(), -1);
    }
}

int32_t Options_EnactQualPositionsButton::PreRelease()
{
    if (mOpensPage != 0)
        StartQualOrder();
    else
        EnactQualOrder();
    return 0;
}

void Options_KickPlayerButton::OnPageEnter()
{
    Options_Button::OnPageEnter();
    SetVisible(Net(mNet).IsServerDedicated());
}

// A null name changes the target but leaves the old caption in place.
void Options_KickPlayerButton::SetTarget(int32_t slot, const char* driverName)
{
    mTarget = slot;
    if (driverName != nullptr)
        SetCaptionIfChanged(driverName);
}

std::string Options_KickPlayerButton::CommandText() const
{
    std::string text = GetCaption(3).c_str();
    // Nothing is put between caption and number, so any space needed must be part of caption 3.
    text += std::to_string(mTarget);
    if (text.size() > kMaxCommandLength)
        text.resize(kMaxCommandLength);
    return text;
}

int32_t Options_KickPlayerButton::PreRelease()
{
    if (!Net(mNet).IsActive())
        return 0;
    if (mTarget < 0)
    {
        if (mParentOptionsScreens != nullptr)
            mParentOptionsScreens->ShowStatusText(gDictionary.Translate("Please Select Player"), 0);
        return 0;
    }
    // A vote call like any other chat line: the dedicated server counts the votes and kicks
    // only when the vote passes.
    const std::string text = CommandText();
    if (!text.empty())
        Net(mNet).SendChat(text.c_str(), false);
    // Without a target the next click asks for a player instead of calling a second vote on the
    // same slot.
    mTarget = -1;
    SetCaption1("select player");
    return 0;
}

Options_Gizmo* Options_ChangeDriverButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChangeDriverButton();
}

int32_t Options_ChangeDriverButton::OnUpdate()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    SetDisabled(player == nullptr || player->GetNumDrivers() != 2 || !Net(mNet).AmIParticipant());
    return 0;
}

int32_t Options_ChangeDriverButton::PreRelease()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (IsDisabled() || player == nullptr)
        return 0;
    // Turns driver 0 into 1 and 1 into 0. This swap works only for two drivers, which is why
    // OnUpdate disables the button for any other number.
    Net(mNet).ChangeDrivers(std::abs(player->mCurrentDriver - 1));
    return 0;
}

Options_Gizmo* Options_PostRaceChatButton::Create(int32_t)
{
    return new (std::nothrow) Options_PostRaceChatButton();
}

void Options_PostRaceChatButton::OnPageEnter()
{
    Options_Button::OnPageEnter();
    SetVisible(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER);
}

int32_t Options_PostRaceChatButton::PreRelease()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_MULTIPLAYER || mParentOptionsScreens == nullptr)
        return 0;
    // The role is read at the click, so one button serves host and client alike.
    mParentOptionsScreens->GoToPageByName(Net(mNet).IsServer() ? kHostChatPage : kClientChatPage, 0);
    return -1;
}

void Options_ChatOutputBox::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    // The constructor sets the same limit; repeating it after the base layout makes this the last
    // value set.
    SetMaxRows(kMaxChatRows);
}

} // namespace qorv
