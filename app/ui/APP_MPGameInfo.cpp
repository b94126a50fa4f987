/*
 * Turns the session record of the selected game into texts and draws them as labelled rows. Update
 * reads the record and passes it to ShowSession, which fills the value strings; DrawContents then
 * lays out whatever these hold. When no record can be read, the last values stay until another
 * record arrives or the page is entered again.
 */
#include "app/ui/APP_MPGameInfo.h"

#include "app/net/NetSessionInfo.h"
#include "app/ui/pages/GameBrowser.h"
#include "engine/util/StringUtil.h"

#include <iterator>
#include <utility>

namespace qorv
{

namespace
{

// The key of value in words; a value the list does not name leaves the text as it was.
template <size_t N> void ShowWord(LocalString& text, int64_t value, const char* const (&words)[N])
{
    // The bound is the list's own length: with three difficulties, 0 to 2 pick a word, while -1
    // and 3 fall outside.
    if (value >= 0 && value < static_cast<int64_t>(N))
        text.SetKey(words[value]);
}

void ShowYesNo(LocalString& text, int64_t flag)
{
    text.SetKey(flag != 0 ? "YES" : "NO");
}

// A signed byte of the record as "%d" followed by suffix.
void ShowByte(String& text, const NetSessionInfo& session, NetSessionInfo::Field field, const char* suffix)
{
    // The longest number, -128, with a suffix of one character and the closing null takes 6 of the
    // 16 bytes. The cast makes the byte signed, so 255 shows as -1.
    char digits[16];
    FormatOut(digits, sizeof digits, "%d%s", static_cast<int8_t>(session.Get(field)), suffix);
    text = digits;
}

// A word's position in its list is the record's value for it, so reordering a list would change
// what a received value is shown as.
constexpr const char* kDifficulties[] = {"NOVICE", "SEMI-PRO", "PROFESSIONAL"};
constexpr const char* kFailures[] = {"OFF", "NORMAL", "TIME SCALED", "SEASON"};
constexpr const char* kFlagRules[] = {"NONE", "BLACK ONLY", "FULL"};
constexpr const char* kDataRates[] = {"MODEM 28k", "MODEM 56k", "ISDN", "CABLE DSL", "LAN"};
constexpr const char* kWeathers[] = {"RANDOM", "DRY", "RAIN", "MONSOON"};

} // namespace

APP_MPGameInfo::APP_MPGameInfo() : Options_Text(1, -1)
{
    for (int32_t i = 0; i < kLabelCount; ++i)
        mLabels[i].SetKey(kLabelKeys[i]);
}

void APP_MPGameInfo::OnPageEnter()
{
    // Clears what an earlier visit showed; otherwise it would remain wherever the new record has
    // no word for a value or cannot be read.
    for (LocalString* value : {&mPractice2, &mQualifying, &mDifficulty, &mForcedCockpitView,
                               &mMechanicalFailures, &mFlagRules, &mDataRate, &mWeather})
        value->Clear();
    for (String* value : {&mRaceLength, &mTireWear, &mFuelUse, &mDamageSensitivity})
        value->Clear();
}

void APP_MPGameInfo::Update()
{
    NetSessionInfo session;
    // The record is used only after a successful read, so a failed one never overwrites the texts.
    if (ReadSelectedGame(mParentOptionsScreens, session))
        ShowSession(session);
}

void APP_MPGameInfo::ShowSession(const NetSessionInfo& session)
{
    ShowYesNo(mPractice2, session.Get(NetSessionInfo::kFieldRunPractice2));
    ShowYesNo(mQualifying, session.Get(NetSessionInfo::kFieldRunQualify));
    mRaceLength = RaceLengthText(session).c_str();
    ShowWord(mDifficulty, session.Get(NetSessionInfo::kFieldDifficultyType), kDifficulties);
    ShowYesNo(mForcedCockpitView, session.Get(NetSessionInfo::kFieldForceCockpitView));
    ShowByte(mTireWear, session, NetSessionInfo::kFieldTireWearMultiplier, "x");
    ShowByte(mFuelUse, session, NetSessionInfo::kFieldFuelMultiplier, "x");
    ShowWord(mMechanicalFailures, session.Get(NetSessionInfo::kFieldFailureRate), kFailures);
    ShowByte(mDamageSensitivity, session, NetSessionInfo::kFieldDamageMultiplier, "%");
    ShowWord(mFlagRules, session.Get(NetSessionInfo::kFieldFlagRules), kFlagRules);
    ShowWord(mDataRate, session.Get(NetSessionInfo::kFieldConnectionType), kDataRates);
    ShowWord(mWeather, session.Get(NetSessionInfo::kFieldWeather), kWeathers);
}

int32_t APP_MPGameInfo::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const char* labelFont = GetFontName();
    const char* valueFont = GetFontName2();
    // Both fonts are required up front, so the box never shows labels without being able to show
    // their values.
    if (menus == nullptr || labelFont == nullptr || valueFont == nullptr)
        return -1;
    int32_t spacingX = 0;
    int32_t rowHeight = 0;
    GetPointOffset(2, &spacingX, &rowHeight);
    // Label, value, in the order of the two columns.
    const std::pair<const LocalString*, const char*> rows[12] = {
        {&mLabels[0], mPractice2.c_str()},         {&mLabels[1], mQualifying.c_str()},
        {&mLabels[2], mRaceLength.c_str()},        {&mLabels[4], mDifficulty.c_str()},
        {&mLabels[5], mForcedCockpitView.c_str()}, {&mLabels[6], mTireWear.c_str()},
        {&mLabels[7], mFuelUse.c_str()},           {&mLabels[8], mMechanicalFailures.c_str()},
        {&mLabels[9], mDamageSensitivity.c_str()}, {&mLabels[10], mFlagRules.c_str()},
        {&mLabels[11], mDataRate.c_str()},         {&mLabels[12], mWeather.c_str()},
    };
    // Rows 0 to 5 fill the first column and rows 6 to 11 the second, so column 1, row 2 is
    // rows[8], the damage sensitivity. Label 3, "LAPS", has no row, which is why label and row
    // numbers differ by one after it.
    for (int32_t column = 0; column < 2; ++column)
    {
        int32_t x = 0;
        int32_t y = 0;
        // A missing point drops only its own column; the other is still drawn.
        if (!GetPoint(column, &x, &y))
            continue;
        for (int32_t row = 0; row < 6; ++row)
        {
            const auto& [label, value] = rows[column * 6 + row];
            // With the column's point at y 100 and a row height of 20, row 3 lies at 160.
            const int32_t rowY = y + row * rowHeight;
            menus->DrawText(labelFont, label->c_str(), x, rowY, 0);
            // The label is drawn even while its value is empty, so the box keeps its shape before
            // a game is selected.
            if (value[0] != '\0')
                menus->DrawText(valueFont, value, x + spacingX, rowY, 0);
            WidenBounds(top, bottom, left, right, rowY, rowY + rowHeight, x, x + spacingX);
        }
    }
    return 0;
}

} // namespace qorv
