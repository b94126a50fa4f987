/*
 * Draws marks over the race view from two tables of sprites that are loaded once and shared by the
 * draw calls. Name tags and the grid guide project a world point through the active camera view,
 * keep it only inside the band from CurrentBand, and scale by distance. The network icon instead
 * picks one state and sits at a fixed place. Since the font is shared too, its scale and colour
 * are put back after use. A sprite that did not load is tolerated: its picture is left out.
 */
#include "app/hud/HudIcons.h"

#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommStats.h"
#include "app/render/Sprite2D.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkFont.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qorv
{

namespace
{

constexpr const char* kScreenIconFiles[MAP_MAXIMUM] = {
    "UIData\\Hud\\HUD_DriverNameTag_Background.tga", "UIData\\Hud\\NetProblem.bmp", "UIData\\Hud\\NextTrack.bmp",
    "UIData\\Hud\\NextSession.bmp"};
constexpr const char* kWorldIconFiles[WORLD_MAP_MAXIMUM] = {
    "UIData\\Hud\\HUD_GridArrow.tga", "UIData\\Hud\\HUD_GridStop.tga", "UIData\\Hud\\HUD_GridReverse.tga"};
// The name tags' and grid guide's font, the first TV font.
constexpr const char* kIconFont = "TvSans_30px";
constexpr uint32_t kNameTagBackground = 0x66BABBBA;
constexpr uint32_t kNameTagText = 0xFFFFFFFF;
constexpr uint32_t kGridGuideText = 0xFFFEA500;
constexpr int32_t kMaxNameTags = 3;
constexpr int32_t kNameTagPadding = 5;
constexpr float kNameTagLift = 2.05f;
constexpr float kNameTagNearest = 3.0f;
constexpr float kGridGuideReach = 500.0f;
// Names and pings come from other players: shown as text, cut to this many characters.
constexpr size_t kNameTagTextSize = 128;

std::unique_ptr<Sprite2D> sScreenIcons[MAP_MAXIMUM];
std::unique_ptr<Sprite2D> sWorldIcons[WORLD_MAP_MAXIMUM];

// An entry already filled is left alone, so pointers handed out by GetMap stay good when loading
// is asked for again. The sprite enters the table only once its picture has been created.
void LoadIcon(std::unique_ptr<Sprite2D>& entry, const char* file, uint32_t colour, int32_t side)
{
    if (entry != nullptr)
        return;
    auto sprite = std::make_unique<Sprite2D>();
    if (sprite->Create(colour, file, 0, 0, 0, side, side, SPRITE_TOP_LEFT) != 0)
        return;
    sprite->SizeToTexture();
    entry = std::move(sprite);
}

// The screen band the name tags and the grid guide keep to, clear of the bars and the
// message centre.
struct IconBand
{
    int32_t width;
    int32_t height;
    float top;
    float bottom;
    int32_t margin;

    // Points exactly on an edge count as outside.
    bool Inside(int32_t x, int32_t y) const
    {
        return margin < x && x < width - margin && top < static_cast<float>(y) && static_cast<float>(y) < bottom;
    }
};

IconBand CurrentBand()
{
    IconBand band;
    band.width = gVidMan.GetScreenWidth();
    band.height = gVidMan.GetScreenHeight();
    const float h = static_cast<float>(band.height);
    const float bars = gScreenFade.GetLevel() > 0.0f ? gScreenFade.GetScaledLevel() * h : 0.0f;
    // Whichever reaches lower, the bars or the message lines, sets the top. Room for at least four
    // lines is reserved, so the band does not jump as the first few messages come and go.
    band.top = 0.01f * h + std::max(bars, gMessageCenter.GetShownHeight(4) * h);
    band.bottom = h - band.top;
    // Taken from the height, not the width: 38 pixels at a height of 768.
    band.margin = static_cast<int32_t>(0.05f * h);
    return band;
}

// The text is recorded as left-aligned because the callers have already worked out its left edge.
void DrawFontText(zelkFont* font, const char* text, int32_t x, int32_t y, uint32_t colour)
{
    const uint32_t kept = font->mTextColor;
    font->SetColor(colour);
    font->DrawText(text, static_cast<float>(x), static_cast<float>(y), nullptr, ZELK_TEXT_ROUND_EACH);
    gHudDrawList.Add(text, x, y, colour, 0, font->GetName());
    font->SetColor(kept);
}

struct NameTagCandidate
{
    const Slot* slot;
    int32_t x;
    int32_t y;
    float distance;
};

bool IsRaceSession()
{
    return gGameState.mSession == GSESS_RACE1 || gGameState.mSession == GSESS_RACE2;
}

void NameTagText(const Slot& slot, char* out, size_t size)
{
    if (gReplayMan.IsSchoolView() && slot.mInstructor != 0)
    {
        CopyOut(out, size, gDictionary.Translate("Instructor"));
        return;
    }
    // The mask keeps the index to entries 0 and 1.
    const char* name = slot.mDriverInfo[slot.mCurrentDriver & 1].mName;
    char shown[kNameTagTextSize];
    CopyOut(shown, sizeof shown, name);
    if (IsRaceSession())
        FormatOut(out, size, "%s (%d)", shown, slot.mScore.mPlace);
    else
        FormatOut(out, size, "%s", shown);
    if (!gNetComm.IsActive() || slot.mVehicle.GetControl() != CONTROL_REMOTE)
        return;
    // A node without an estimate yet shows no figure.
    const float latency = gNetComm.GetNodeLatency(slot.ID());
    // Written as a negated less-than so that a NaN is turned away along with the no-estimate
    // value.
    if (!(latency < NetCommStats::kNoLatency))
        return;
    const float ping = std::fabs(latency * 1000.0f);
    if (!(ping > 0.0f) || !std::isfinite(ping))
        return;
    // Built in a second buffer because out is itself one of the arguments and must not be
    // overwritten while it is read. A latency of 0.25 adds [250 ms]; the cap at 1e9 keeps the cast
    // within int32_t.
    char withPing[kNameTagTextSize];
    FormatOut(withPing, sizeof withPing, "%s [%d ms]", out, static_cast<int32_t>(std::min(ping, 1e9f)));
    CopyOut(out, size, withPing);
}

} // namespace

void LoadSharedMaps(int32_t index)
{
    for (int32_t i = 0; i < MAP_MAXIMUM; ++i)
        if (index == -1 || index == i)
            LoadIcon(sScreenIcons[i], kScreenIconFiles[i], 0xFF000000, 32);
    if (index != -1)
        return;
    for (int32_t i = 0; i < WORLD_MAP_MAXIMUM; ++i)
        LoadIcon(sWorldIcons[i], kWorldIconFiles[i], 0xFFFFFFFF, 1);
}

// Emptying the entries is what lets a later LoadSharedMaps load them again, since LoadIcon skips
// filled ones. Pointers from GetMap and GetWorldMap are no longer valid after this.
void ReleaseSharedMaps()
{
    for (std::unique_ptr<Sprite2D>& icon : sScreenIcons)
        icon.reset();
    for (std::unique_ptr<Sprite2D>& icon : sWorldIcons)
        icon.reset();
}

Sprite2D* GetMap(int32_t index)
{
    if (index < 0 || index >= MAP_MAXIMUM)
    {
        DIALOG_BREAK("Invalid Map Index");
        return nullptr;
    }
    return sScreenIcons[index].get();
}

Sprite2D* GetWorldMap(int32_t index)
{
    if (index < 0 || index >= WORLD_MAP_MAXIMUM)
    {
        DIALOG_BREAK("Invalid Map Index");
        return nullptr;
    }
    return sWorldIcons[index].get();
}

uint32_t BlendColour(uint32_t a, uint32_t b, float t)
{
    // NaN is replaced first because clamp would let it through to the integer cast.
    t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f);
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const float from = static_cast<float>((a >> shift) & 0xFF);
        const float to = static_cast<float>((b >> shift) & 0xFF);
        // From 0 to 255 at t = 0.5 this gives 127.5, cut to 127. The limit on the next line keeps
        // a channel from spilling into the one above it.
        const auto channel = static_cast<uint32_t>((1.0f - t) * from + t * to);
        result |= std::min(channel, 0xFFu) << shift;
    }
    return result;
}

uint32_t PulseColour(uint32_t a, uint32_t b, float phase)
{
    const double clock = gSimClock.mTime + static_cast<double>(phase);
    // The whole seconds are removed in double, so a long session clock does not coarsen the pulse.
    const auto t = static_cast<float>(clock - std::floor(clock));
    // A triangle wave: a clock of 10.25 gives 2 * 0.25 = 0.5 on the way up, and 10.75 gives 1 -
    // 0.25 * 2 = 0.5 on the way down.
    const float w = t < 0.5f ? 2.0f * t : 1.0f - (t - 0.5f) * 2.0f;
    return BlendColour(a, b, w);
}

// Gathers the cars in view, sorts them by distance and tags the nearest few. Each tag is drawn at
// its own car's place; runningY only adds up the heights used, as a limit on how much the tags may
// cover.
void DrawNameTags()
{
    if (gGameState.IsMenuMode())
        return;
    // Read before the font is looked up, so the switch works even when no tag can be drawn.
    if (gHWInput.GetControl(CF_DRIVER_NAMETAGS) != 0)
        gOnScreen.mNameTagsOn = !gOnScreen.mNameTagsOn;
    zelkFont* font = ZelkFindFont(kIconFont);
    if (!gOnScreen.mNameTagsOn || font == nullptr)
        return;
    const int32_t camType = gCamMan.UpdateActiveCamType();
    // Limits the projection and also sets how quickly the tags shrink with distance.
    const float reach = camType == VCAM_TRACKING || camType == VCAM_TRACKING + 1 ? 350.0f : 175.0f;
    const IconBand band = CurrentBand();
    const zelkView* view = gCamMan.GetActiveView();

    std::vector<NameTagCandidate> candidates;
    for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
    {
        // A slot not built yet holds no car.
        const Slot* built = gSlots.IfBuilt(i);
        if (built == nullptr)
            continue;
        const Slot& slot = *built;
        const int32_t control = slot.mVehicle.GetControl();
        // The player's own car gets no tag.
        if (control == CONTROL_NONE || control == CONTROL_PLAYER || (slot.mSlotFlags & SLOTFLAG_ACTIVE) == 0)
            continue;
        const Vector3 top = slot.mVehicle.mPosition + Vector3{0.0f, kNameTagLift, 0.0f};
        NameTagCandidate candidate{&slot, 0, 0, 0.0f};
        if (ProjectToView(view, top, &candidate.x, &candidate.y, &candidate.distance, reach) &&
            band.Inside(candidate.x, candidate.y) && candidate.distance > kNameTagNearest)
            candidates.push_back(candidate);
    }
    // Nearest first, because the loop below stops after kMaxNameTags. Cars at equal distance keep
    // their slot order, so their tags do not change places from frame to frame.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const NameTagCandidate& a, const NameTagCandidate& b) { return a.distance < b.distance; });

    const float keptX = font->mScaleX;
    const float keptY = font->mScaleY;
    const float w = static_cast<float>(band.width);
    const float h = static_cast<float>(band.height);
    float runningY = band.top;
    Sprite2D* background = GetMap(0);
    int32_t drawn = 0;
    for (const NameTagCandidate& tag : candidates)
    {
        // At a height of 768 the loop ends once runningY passes about 256. It starts from the
        // band's top, so tall bars or many message lines can leave room for fewer tags or none.
        if (drawn >= kMaxNameTags || runningY > 0.334f * h)
            break;
        // 0.55 right at the camera, 0.383 at half the reach and 0.216 at its end. The scale has to
        // be set before the text is measured, or the centring and background would not fit.
        const float scale = 0.55f - tag.distance / reach * 0.334f;
        font->mScaleX = scale * (w / 1024.0f);
        font->mScaleY = scale * (h / 768.0f);
        char text[kNameTagTextSize];
        NameTagText(*tag.slot, text, sizeof text);
        int32_t textWidth = 0;
        int32_t textHeight = 0;
        font->GetTextExtent(text, &textWidth, &textHeight, 0);
        const int32_t x = tag.x - textWidth / 2;
        const int32_t y = static_cast<int32_t>(static_cast<float>(tag.y) - static_cast<float>(textHeight) / 2.0f);
        if (background != nullptr)
        {
            background->SetPosition(x - kNameTagPadding, y - kNameTagPadding, 1, SPRITE_TOP_LEFT);
            background->SetSize(textWidth + 2 * kNameTagPadding, textHeight + 2 * kNameTagPadding);
            background->SetColour(kNameTagBackground);
            background->Draw();
        }
        DrawFontText(font, text, x, y, kNameTagText);
        runningY += static_cast<float>(textHeight + 2 * kNameTagPadding);
        ++drawn;
    }
    font->mScaleX = keptX;
    font->mScaleY = keptY;
}

void DrawGridIcon(int32_t icon, int32_t x, int32_t y, float cameraDistance, float gridDistance)
{
    if (icon < 0 || icon >= WORLD_MAP_MAXIMUM)
    {
        DIALOG_BREAK("Wrong icon: " << icon);
        return;
    }
    Sprite2D* sprite = GetWorldMap(icon);
    zelkFont* font = ZelkFindFont(kIconFont);
    if (sprite == nullptr || font == nullptr)
        return;
    // Put back at the end because the next call takes the sprite's size as its full size; without
    // that the icon would shrink from frame to frame.
    const int32_t keptWidth = sprite->GetWidth();
    const int32_t keptHeight = sprite->GetHeight();
    char caption[32];
    if (icon == 0)
        FormatOut(caption, sizeof caption, "%.1f", static_cast<double>(gridDistance));
    else
        CopyOut(caption, sizeof caption, gDictionary.Translate(icon == 1 ? "STOP" : "REVERSE"));
    // Full size up to a distance of 20, then falling inversely: half at 40, a quarter at 80.
    const float f = 1.0f / std::max(1.0f, cameraDistance * 0.05f);
    const auto width = static_cast<int32_t>(static_cast<float>(keptWidth) * f);
    const auto height = static_cast<int32_t>(static_cast<float>(keptHeight) * f);
    sprite->SetSize(width, height);
    sprite->SetPosition(x, y, 1, SPRITE_BOTTOM_CENTRE);
    sprite->Draw();

    const float keptX = font->mScaleX;
    const float keptY = font->mScaleY;
    font->mScaleX = font->mScaleY = 1.0f;
    int32_t captionWidth = 0;
    int32_t captionHeight = 0;
    font->GetTextExtent(caption, &captionWidth, &captionHeight, 0);
    // The icon stands on y, so the caption goes up by the icon's height plus its own.
    DrawFontText(font, caption, x - captionWidth / 2, y - captionHeight - height, kGridGuideText);
    font->mScaleX = keptX;
    font->mScaleY = keptY;
    sprite->SetSize(keptWidth, keptHeight);
}

void DrawGridGuide()
{
    const int32_t icon = gOnScreen.GetGridGuideState();
    if (icon == -1)
        return;
    // The state is used up here, before the checks that may end the call, so the guide must be set
    // again for each frame it is to show in.
    gOnScreen.SetGridGuideState(-1);
    // A player without a grid place (before the grid is set) has no spot to be guided to.
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || player->mScore.mStartPlace < 1 || player->mScore.mStartPlace > kMaxRaceVehicles)
        return;
    Vector3 spot;
    Vector3 direction;
    // Start places count from 1, the database's grid positions from 0.
    gAIDatabase.GetGridPosition(player->mScore.mStartPlace - 1, spot, direction);
    Vector3 reference;
    Vector3 angles;
    player->mVehicle.GetReferencePose(reference, angles);
    // Measured from the car to the spot for the caption; cameraDistance only filters and sizes the
    // icon.
    const float gridDistance = (spot - reference).Length();
    int32_t x = 0;
    int32_t y = 0;
    float cameraDistance = 0.0f;
    const bool projected = ProjectToView(gCamMan.GetActiveView(), spot, &x, &y, &cameraDistance, kGridGuideReach);
    if (ZelkFindFont(kIconFont) == nullptr)
    {
        static RepeatedFailure sNoFont("No such font: TvSans_30px");
        sNoFont.Report();
        return;
    }
    if (projected && CurrentBand().Inside(x, y) && cameraDistance > 1.0f)
        DrawGridIcon(icon, x, y, cameraDistance, gridDistance);
}

int32_t DrawNetworkIcon()
{
    if (gGameState.IsMenuMode() || !gNetComm.IsActive())
        return -1;
    // Anyone but a client sees no icon until more than one player is ready.
    if (gNetComm.GetMode() != NETCOMM_MODE_CLIENT && gNetComm.CountReadyPlayers() <= 1)
        return -1;
    int32_t index = -1;
    // The order is the priority: a pending track hides the sync timer, and either hides lag. On a
    // dedicated server with at most two ready players the call ends before lag is tested, but the
    // first two icons can still show.
    if (gNetComm.IsNextTrackPending())
        index = 2;
    else if (gNetComm.IsSyncTimerRunning())
        index = 3;
    else if (gNetComm.IsServerDedicated() && gNetComm.CountReadyPlayers() <= 2)
        return -1;
    else if (gNetComm.IsLagging())
        index = 1;
    // An index of -1 is kept from GetMap, which would report it as invalid.
    Sprite2D* icon = index >= 0 ? GetMap(index) : nullptr;
    if (icon == nullptr)
        return -1;
    const int32_t w = gVidMan.GetScreenWidth();
    const int32_t h = gVidMan.GetScreenHeight();
    // An eighth of the height: at 1024 x 768 a square of 96 pixels with its corner at (924, 336).
    const int32_t s = h / 8;
    icon->SetSize(s, s);
    icon->SetPosition(w - s - 4, h / 2 - s / 2, 1, SPRITE_TOP_LEFT);
    // Only the top byte differs between the two colours, so the other three channels hold still
    // during the pulse.
    icon->SetColour(PulseColour(0x08FFFFFF, 0xFFFFFFFF, 0.0f));
    icon->Draw();
    return index;
}

} // namespace qorv
