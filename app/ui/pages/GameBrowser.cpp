/*
 * Turns the stored answers of a game search into list rows, a join address and the rule texts of
 * the selected game. These readers fetch an answer by index through GetFoundServerAnswer, from a
 * scripted list when one is set, else from the multiplayer layer's query. A row's key is that
 * index, so selection leads back to the answer only while the results stay as they were at the
 * last refill. Update refills the list when the multiplayer layer reports a change. The sort
 * headers reorder no rows themselves: one kind passes a column on, the other moves only its mark,
 * and a global pointer per kind holds the header pressed last.
 */
#include "app/ui/pages/GameBrowser.h"

#include "app/core/Dictionary.h"
#include "app/net/NetComm.h"
#include "app/net/NetSessionInfo.h"
#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryFields.h"
#include "app/net/ServerQueryGlue.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <new>
#include <set>

namespace qorv
{

// Not an owner. Buttons are compared with it by address, so the destructor has to clear it;
// otherwise a new button placed at the same address would look pressed.
Options_MPSortButton* gActiveMPSortButton = nullptr;
Options_OnlineSortButton* gActiveOnlineSortButton = nullptr;

namespace
{

// Points to the caller's vector without copying it, so the vector must live until another list or
// null is set.
const std::vector<std::string>* gScriptedAnswers = nullptr;

// The caption as the menu file wrote it: the dictionary key of an entry, else the own text.
const char* UntranslatedCaption(const Options_Gizmo& gizmo)
{
    const LocalString& caption = gizmo.GetCaption(1);
    const char* key = caption.GetKey();
    // The key stays the same in each language, while the translated text would match none of the
    // words SortColumnOfCaption compares with.
    return key[0] != '\0' ? key : caption.GetText();
}

} // namespace

void SetFoundServerAnswers(const std::vector<std::string>* answers)
{
    gScriptedAnswers = answers;
}

size_t CountFoundServers()
{
    // The pointer decides, not the size: an empty scripted list means no games found and does not
    // fall back to the search.
    return gScriptedAnswers != nullptr ? gScriptedAnswers->size()
                                       : gNetComm.GetSearchQuery().GetResultCount();
}

bool GetFoundServerAnswer(int32_t index, std::string& answer)
{
    // With 3 results the indices 0 to 2 pass; 3 and -1 are refused before either source is
    // indexed.
    if (index < 0 || static_cast<size_t>(index) >= CountFoundServers())
        return false;
    answer = gScriptedAnswers != nullptr ? (*gScriptedAnswers)[static_cast<size_t>(index)]
                                         : gNetComm.GetSearchQuery().GetResult(index);
    // A slot without text counts as gone, so callers need not test the string again.
    return !answer.empty();
}

bool FoundServerJoinAddress(int32_t index, std::string& address, bool& closed, bool* passworded)
{
    std::string answer;
    NetSessionInfo session;
    // Joining needs no ping, so the callback answers 0 for any host. The address and the password
    // flag are written only once the checks below have passed.
    if (!GetFoundServerAnswer(index, answer) ||
        !ReadServerResult(answer, session, nullptr, 0, closed, [](const std::string&) { return 0u; }))
        return false;
    char text[kServerValueSize];
    const char* host = ReadTextField(answer.c_str(), answer.size(), kServerAddressKey, "", text);
    const int64_t port = session.Get(NetSessionInfo::kFieldPort);
    // The port is read as 64 bits and must fit a real port number: 0 and 70000 are both refused,
    // 65535 passes.
    if (host[0] == '\0' || port <= 0 || port > 65535)
        return false;
    if (passworded != nullptr)
        *passworded = session.TestFlag(NetSessionInfo::kFlagPassword);
    address = std::string(host) + ":" + std::to_string(port);
    return true;
}

void Options_MPGameListBox::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    WipeText(gMultiGamePassword, sizeof gMultiGamePassword);
}

int32_t Options_MPGameListBox::GetSelectedServer() const
{
    const char* key = GetSelectedKey();
    // strtol would take leading blanks and a sign, so the first character must already be a digit;
    // " 3" and "-1" give no server.
    if (key == nullptr || key[0] < '0' || key[0] > '9')
        return -1;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good key.
    errno = 0;
    const long index = std::strtol(key, &end, 10);
    // Text after the digits, as in "12a", is refused. The INT32_MAX test matters where long has 64
    // bits and strtol reports no overflow.
    if (*end != '\0' || errno != 0 || index > INT32_MAX)
        return -1;
    return static_cast<int32_t>(index);
}

void Options_MPGameListBox::Update()
{
    Options_SelectBox::Update();
    // A refill removes and rebuilds the rows, so it waits for a reported change instead of running
    // on each update.
    if (gNetComm.TakeServerListChanged())
        Refill();
}

void Options_MPGameListBox::Refill()
{
    // Copied before RemoveAllItems, because the key's text may go away together with its row.
    const std::string selected = GetSelectedKey() != nullptr ? GetSelectedKey() : "";
    RemoveAllItems();
    const int32_t count = static_cast<int32_t>(CountFoundServers());
    const std::string layout = ColumnLayout();
    std::set<std::string> listed;
    for (int32_t index = 0; index < count; ++index)
    {
        std::string answer;
        NetSessionInfo session;
        char track[64] = {};
        bool closed = false;
        // Here the callback supplies the measured ping. An answer that cannot be read is passed
        // over, yet index still counts on, so the keys may have gaps but keep matching the
        // results.
        if (!GetFoundServerAnswer(index, answer) ||
            !ReadServerResult(answer, session, track, sizeof track, closed,
                              [](const std::string& host) { return gNetComm.MeasuredServerPing(host); }))
            continue;
        std::string address;
        // The second insert of an address fails and drops the row: answers A, B, A give rows with
        // the keys 0 and 1. A game without a usable address skips this test and is still listed.
        if (FoundServerJoinAddress(index, address, closed) && !listed.insert(address).second)
            continue;
        // One column under each header; the ping is blank until it is measured.
        const int64_t ping = session.Get(NetSessionInfo::kFieldPing);
        const std::string pingText = ping > 0 ? std::to_string(ping) : "";
        char row[160];
        // The tabs divide the row into the columns of layout, so this order must match
        // kColumnHeaders. With 5 of 20 players and a ping of 48 the row ends in "5/20", a tab and
        // "48".
        FormatOut(row, sizeof row, "%s\t%s\t%lld/%lld\t%s",
                  session.GetText(NetSessionInfo::kFieldGameName).c_str(), track,
                  static_cast<long long>(session.Get(NetSessionInfo::kFieldClientNodes)),
                  static_cast<long long>(session.Get(NetSessionInfo::kFieldMaxPlayers)), pingText.c_str());
        const std::string key = std::to_string(index);
        AddItem(row, layout.c_str(), key.c_str(), nullptr, 0, nullptr, 0, nullptr, false);
    }
    for (int32_t row = 0; row < GetCount(); ++row)
    {
        // The keys are distinct numbers, so at most one row matches, and none does if nothing was
        // selected before.
        if (selected == GetItem(row)->GetKey())
            SetSelectedIndex(row);
    }
}

std::string Options_MPGameListBox::ColumnLayout() const
{
    std::string layout;
    if (mParentOptionsScreens == nullptr)
        return layout;
    // Offsets count from where the row text starts. With mLeft 40 and a margin of 4, headers at
    // 44, 244, 394 and 474 give "0 200 350 430".
    const int32_t rowLeft = mLeft + mTextMargin;
    for (const char* name : kColumnHeaders)
    {
        const Options_Gizmo* header = mParentOptionsScreens->FindGizmo(name);
        // A header that is absent or starts left of the rows still adds a 0, so that the later
        // offsets stay with their own columns.
        const int32_t offset = header != nullptr ? std::max(0, header->mLeft - rowLeft) : 0;
        layout += (layout.empty() ? "" : " ") + std::to_string(offset);
    }
    return layout;
}

int32_t SortColumnOfCaption(const char* caption)
{
    // The position is the column number given to SetServerSort, which is not the order on screen:
    // the track stands second in the list but sorts as column 2, the ping last but as column 1.
    static const char* const kColumns[] = {"GAME NAME", "PING", "TRACK", "PLAYERS"};
    if (caption == nullptr)
        return -1;
    for (int32_t column = 0; column < 4; ++column)
    {
        if (platform::EqualsNoCase(caption, kColumns[column]))
            return column;
    }
    return -1;
}

void Options_SortHeaderButton::UpdateLayout()
{
    Options_Button::UpdateLayout();
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return;
    // The extent is measured in the menus' current font, so the header's own font has to be set
    // first.
    if (const char* font = GetFontName(); font != nullptr && font[0] != '\0')
        menus->SetFont(font);
    int32_t w = 0;
    int32_t h = 0;
    menus->GetCurrentTextExtent(GetCaptionText(), &w, &h);
    int32_t arrow = h;
    if (const Options_Frame* frame = GetFrame(); frame != nullptr && frame->GetElementCount() > 0)
    {
        if (const Options_PictureFrames* last = frame->GetElement(frame->GetElementCount() - 1))
            arrow = last->GetWidth();
    }
    // The top left corner stays put. A caption 80 wide and 16 high with an arrow of 12 gives a
    // width of 80 + 12 + 5 = 97 and a height of 16.
    SetRect(mTop, mTop + h, mLeft, mLeft + w + arrow + 5);
}

Options_MPSortButton::~Options_MPSortButton()
{
    // Tested first, so that destroying some other header leaves the mark where it is.
    if (gActiveMPSortButton == this)
        gActiveMPSortButton = nullptr;
}

Options_Gizmo* Options_MPSortButton::Create(int32_t)
{
    // When memory runs out the caller receives null instead of an exception.
    return new (std::nothrow) Options_MPSortButton();
}

int32_t Options_MPSortButton::PreClick()
{
    // The mark moves even if the caption names no column; the sort is then left alone.
    gActiveMPSortButton = this;
    const int32_t column = SortColumnOfCaption(UntranslatedCaption(*this));
    if (column >= 0)
        gNetComm.SetServerSort(column, true, true);
    return 0;
}

int32_t Options_MPSortButton::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    // Decided at each drawing, so the header pressed before loses its look without being told.
    ApplySelection(gActiveMPSortButton == this);
    return Options_Button::DrawContents(top, bottom, left, right);
}

Options_OnlineSortButton::~Options_OnlineSortButton()
{
    if (gActiveOnlineSortButton == this)
        gActiveOnlineSortButton = nullptr;
}

Options_Gizmo* Options_OnlineSortButton::Create(int32_t)
{
    return new (std::nothrow) Options_OnlineSortButton();
}

int32_t Options_OnlineSortButton::PreClick()
{
    gActiveOnlineSortButton = this;
    SetVisualState(1);
    return 0;
}

int32_t Options_OnlineSortButton::OnUpdate()
{
    ApplySelection(gActiveOnlineSortButton == this);
    return 0;
}

bool ReadSelectedGame(OptionsScreens* menus, NetSessionInfo& session)
{
    if (menus == nullptr)
        return false;
    const char* page = menus->GetCurrentPageName();
    // Tested before the lookup, so a list box is not consulted on that page. A page without a name
    // passes on to the lookup.
    if (page != nullptr && platform::EqualsNoCase(page, "ONLINE_GAMELIST"))
        return false;
    // The cast gives null both for a missing gizmo and for one of another class, so one test
    // covers the two.
    const auto* list = dynamic_cast<const Options_MPGameListBox*>(
        menus->GetUniqueGizmo(Options_MPGameListBox::kUniqueTypeIndex));
    if (list == nullptr)
        return false;
    const int32_t server = list->GetSelectedServer();
    std::string answer;
    if (server < 0 || !GetFoundServerAnswer(server, answer))
        return false;
    // No round trip: the stored answer is read without pinging the server.
    bool closed = false;
    return ReadServerResult(answer, session, nullptr, 0, closed, [](const std::string&) { return 0u; });
}

std::string RaceLengthText(const NetSessionInfo& session)
{
    const int64_t laps = session.Get(NetSessionInfo::kFieldRaceLaps);
    // Laps win when both are set: 20 laps read "20 LAPS", while 0 laps and 90 minutes read "90
    // MINUTES".
    const int64_t count = laps > 0 ? laps : session.Get(NetSessionInfo::kFieldRaceMinutes);
    char text[96];
    std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(count),
                  gDictionary.Translate(laps > 0 ? "LAPS" : "MINUTES"));
    return text;
}

namespace
{

// The kinds in the order of the rules; the first two spell "online" in lower case.
constexpr const char* kOnlineRulePrefix = "APP_TextValue_Online_Rules_";
// The position is the meaning, since RuleOfKind casts the index found here to Rule.
constexpr const char* kOnlineRuleKinds[] = {
    "RaceLength",     "Collisions",         "DataRate",        "WeatherCondition", "TyreWear",
    "FuelUsage",      "FlagRules",          "MechanicalFailures", "Invunerability", "BrakingPointAssist",
    "StabilityAssist", "SteeringAssist",    "SpinAssist",      "ClutchAssist",     "ShiftingAssist",
    "AntilockAssist", "ThrottleAssist",
};
// Catches an entry added or dropped on one side only. Two swapped entries would pass, so the order
// has to be kept by hand.
static_assert(std::size(kOnlineRuleKinds) == Options_OnlineRulesText::ONLINE_RULE_NONE);

std::string RuleText(std::initializer_list<const char*> texts, int64_t value)
{
    // Of four texts the values 0 to 3 are read; -1 and 4 give an empty text instead of reading
    // outside the list.
    if (value < 0 || value >= static_cast<int64_t>(texts.size()))
        return "";
    return *(texts.begin() + value);
}

// The aid of a rule, numbered as the setting texts number them: its bit in the allowed aids is
// 1 << the aid. -1 for a rule that is no aid.
int32_t AidOfRule(Options_OnlineRulesText::Rule rule)
{
    switch (rule)
    {
    case Options_OnlineRulesText::ONLINE_RULE_THROTTLE:
        return 0;
    case Options_OnlineRulesText::ONLINE_RULE_ANTILOCK:
        return 1;
    case Options_OnlineRulesText::ONLINE_RULE_STABILITY:
        return 2;
    case Options_OnlineRulesText::ONLINE_RULE_SHIFTING:
        return 3;
    case Options_OnlineRulesText::ONLINE_RULE_CLUTCH:
        return 4;
    case Options_OnlineRulesText::ONLINE_RULE_INVULNERABILITY:
        return 5;
    case Options_OnlineRulesText::ONLINE_RULE_STEERING:
        // No rule here has aid 6. Closing the gap would make this rule and the next two read a
        // neighbour's bit.
        return 7;
    case Options_OnlineRulesText::ONLINE_RULE_BRAKING:
        return 8;
    case Options_OnlineRulesText::ONLINE_RULE_SPIN:
        return 9;
    default:
        return -1;
    }
}

} // namespace

Options_OnlineRulesText::Rule Options_OnlineRulesText::RuleOfKind(const char* name)
{
    const int32_t found = FindKindSuffix(name, kOnlineRulePrefix, kOnlineRuleKinds, std::size(kOnlineRuleKinds));
    return found >= 0 ? static_cast<Rule>(found) : ONLINE_RULE_NONE;
}

Options_Gizmo* Options_OnlineRulesText::Create(int32_t typeIndex)
{
    const char* name = typeIndex >= 0 && typeIndex < kAppGizmoTypeCount ? kAppGizmoTypes[typeIndex].name : "";
    return new (std::nothrow) Options_OnlineRulesText(RuleOfKind(name));
}

std::string Options_OnlineRulesText::ValueOf(Rule rule, const NetSessionInfo& session)
{
    using F = NetSessionInfo;
    switch (rule)
    {
    case ONLINE_RULE_RACE_LENGTH:
        return RaceLengthText(session);
    case ONLINE_RULE_COLLISIONS:
        return session.GetCollisions() ? "On" : "Off";
    case ONLINE_RULE_DATA_RATE:
        return std::to_string(session.Get(F::kFieldServerDataRate));
    case ONLINE_RULE_WEATHER:
    {
        const std::string weather = RuleText({"Changeable", "Dry", "Raining", "Monsoon"}, session.Get(F::kFieldWeather));
        return weather.empty() ? "..." : weather;
    }
    case ONLINE_RULE_TYRE_WEAR:
    case ONLINE_RULE_FUEL:
        // The position equals the multiplier: 0 reads "Off", 1 "Normal" and 3 "X3".
        return RuleText({"Off", "Normal", "X2", "X3", "X4", "X5", "X6", "X7"},
                        session.Get(rule == ONLINE_RULE_FUEL ? F::kFieldFuelMultiplier : F::kFieldTireWearMultiplier));
    case ONLINE_RULE_FLAG_RULES:
        return RuleText({"None", "Black Only", "Full"}, session.Get(F::kFieldFlagRules));
    case ONLINE_RULE_FAILURES:
        return RuleText({"Off", "Normal", "Time Scaled", "Season"}, session.Get(F::kFieldFailureRate));
    default:
    {
        const int32_t aid = AidOfRule(rule);
        if (aid < 0)
            return "";
        // The shift binds tighter than the mask. For allowed aids of 144, the clutch (aid 4) gives
        // 144 >> 4 = 9, whose low bit is set: "Allowed". Stability (aid 2) gives 36, low bit
        // clear: "Disallowed".
        return (session.Get(F::kFieldAllowedAids) >> aid & 1) != 0 ? "Allowed" : "Disallowed";
    }
    }
}

void Options_OnlineRulesText::Update()
{
    NetSessionInfo session;
    // Read anew on each update, so the value follows the selection, and it is cleared when the
    // read fails so that no earlier game's rule lingers.
    if (mRule != ONLINE_RULE_NONE && ReadSelectedGame(mParentOptionsScreens, session))
        mValue = ValueOf(mRule, session);
    else
        mValue.clear();
}

} // namespace qorv
