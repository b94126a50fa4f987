// The multiplayer weekend's tools on the monitor pages: the host's qualifying-order panes and
// the buttons that open and enact the order, the kick button of a dedicated server's session,
// the driver change of a shared car, the post-race chat button and the two chat outputs. Each
// acts through the multiplayer layer, the slots and the flow object; the gizmos only keep the
// page state.
#pragma once

#include "app/ui/Options_Button.h"
#include "app/ui/Options_SelectBox.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class NetComm;

// "APP_Selbox_Multiplayer_QualOrder_LeftPane" (the pool) and "..._RightPane" (the order): one
// row per entry of its list, named by the slot's current driver. A double click sends the row
// to the other list's end; a held row drags ("Qual Order Object") onto either pane, landing at
// the row under the pointer.
class Options_QualOrderPane : public Options_SelectBox
{
public:
    static constexpr const char* kDragName = "Qual Order Object";

    explicit Options_QualOrderPane(int32_t list) : mList(static_cast<uint8_t>(list)) {}
    static Options_Gizmo* Create(int32_t typeIndex);

    void OnPageEnter() override;
    // Rebuilt when its list's count or the number of cars changed since the last rebuild; a
    // slot whose driver has no name leaves the list then.
    void Update() override;
    int32_t OnDoubleClick() override;
    void OnHoldStart() override;
    int32_t AcceptsDrop(const char* name) override;
    // The dragged entry leaves its list and goes in at the row under the pointer (below the
    // last row: that row; an empty pane: first). A drop onto a full other list moves nothing.
    bool OnDrop(const char* name, void* data, int32_t value) override;

    // Moves entry row of list from onto list to at position (-1 the end).
    static void MoveEntry(int32_t from, int32_t row, int32_t to, int32_t position);

    uint8_t mList;
    int32_t mBuiltCount = -1;
    int32_t mBuiltVehicles = -1;
};

// "APP_Button_GotoMultiplayerEnactQualPositions" (opens the ordering page with every car in the
// pool, only in the warm-up)
// and "APP_Button_MultiplayerEnactQualPositions" (gives every placed car its qualifying place,
// only once the pool is empty).
class Options_EnactQualPositionsButton : public Options_Button
{
public:
    explicit Options_EnactQualPositionsButton(bool opensPage) : mOpensPage(opensPage ? 1 : 0) {}
    static Options_Gizmo* Create(int32_t typeIndex);
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
    // With an empty pool, the places 1, 2, ... in list order; false (nothing set) otherwise.
    static bool EnactQualOrder();
    // The order empty and every car of the session in the pool, in slot order.
    static void StartQualOrder();

    uint8_t mOpensPage;
};

// "APP_Button_Multiplayer_KickPlayer" (single-instance): shown in a dedicated server's session;
// a click calls the server's vote on kicking the chosen slot. The text is caption 3 (the vote
// command) and the slot number, sent as an ordinary chat line: the server kicks only on a
// passed vote.
class Options_KickPlayerButton : public Options_Button
{
public:
    static constexpr int32_t kTypeIndex = 126;
    static constexpr size_t kMaxCommandLength = 159;

    // The multiplayer layer it sends through (gNetComm when null).
    explicit Options_KickPlayerButton(NetComm* net = nullptr) : mNet(net) {}
    void OnPageEnter() override;
    int32_t PreRelease() override;
    // The host race grid's choice: the slot and the driver's name as the caption.
    void SetTarget(int32_t slot, const char* driverName);
    // Caption 3 and the slot number, cut to kMaxCommandLength.
    std::string CommandText() const;

    int32_t mTarget = -1;
    NetComm* mNet;
};

// "App_ChangeDriver_Button": enabled while the player's car has two drivers and this machine
// drives it; a click hands the car to the other driver.
class Options_ChangeDriverButton : public Options_Button
{
public:
    explicit Options_ChangeDriverButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

    NetComm* mNet;
};

// "App_PostRaceChat_Button": shown in multiplayer, where a click goes to the host's or the
// client's chat page instead of the menu file's actions.
class Options_PostRaceChatButton : public Options_Button
{
public:
    static constexpr const char* kHostChatPage = "MPHOSTCHAT";
    static constexpr const char* kClientChatPage = "MPCLIENTCHAT";

    explicit Options_PostRaceChatButton(NetComm* net = nullptr) : mNet(net) {}
    static Options_Gizmo* Create(int32_t);
    void OnPageEnter() override;
    int32_t PreRelease() override;

    NetComm* mNet;
};

// "APP_Unique_Selbox_Multiplayer_ChatOutput_Host" and "..._Client" (single-instance 25 and 26):
// the chat lines Options::AddChatLine adds, the oldest rows dropped past 64.
class Options_ChatOutputBox : public Options_SelectBox
{
public:
    static constexpr int32_t kHostTypeIndex = 25;
    static constexpr int32_t kClientTypeIndex = 26;
    static constexpr int32_t kMaxChatRows = 64;

    Options_ChatOutputBox() { SetMaxRows(kMaxChatRows); }
    void UpdateLayout() override;
};

} // namespace qorv
