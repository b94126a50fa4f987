// The UI manager's overlays, drawn over the layers: the timed message box, the drag icon, the
// tool tip of the hovered gizmo, the frame-rate counter, and the status text; and the tool tip's
// font, loaded from the UI data folder and its asset archive.
#include "app/ui/OptionsScreens.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qorv
{

namespace
{

// Divisors that turn menu units into fractions of the screen for the tool tip: 256 units across
// become 0.25.
constexpr float kOverlayMenuWidth = 1024.0f;
constexpr float kOverlayMenuHeight = 768.0f;
constexpr int32_t kMessageCorner = 2;
constexpr int32_t kMessageMargin = 8;
// The corner of a box too wide or too high for the screen.
constexpr int32_t kMessageFarX = 1018;
constexpr int32_t kMessageFarY = 762;
constexpr int32_t kMessageWidthPad = 5;
constexpr int32_t kMessageTextDrop = 3;
constexpr float kMessageBorder = 6.0f;
constexpr uint32_t kMessageBorderColour = 0xAAFF4444;
constexpr uint32_t kMessageInsideColour = 0x222222;
constexpr uint32_t kOverlayWhite = 0xFFFFFFFF;
// The game's own search list of the file locator.
constexpr int32_t kOverlaySearchList = 0;
constexpr uint32_t kToolTipFontFlags = ZELK_FONT_QUADS;
// The status text lies above the screen's foot on a dark band.
constexpr int32_t kStatusFoot = 8;
constexpr int32_t kStatusPad = 4;
constexpr uint32_t kStatusBandColour = 0xFF101010;

// Rounds to the nearest whole pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Pixels(float value)
{
    return static_cast<int32_t>(std::lround(value));
}

// Screen pixels per menu unit, across and down.
struct ScreenScale
{
    float sx = 0.0f;
    float sy = 0.0f;
};

ScreenScale CurrentScale()
{
    ScreenScale scale;
    gOptionsCanvas.GetMenuScale(&scale.sx, &scale.sy);
    return scale;
}

// The anchor and the x (a fraction of the box) a tool-tip line starts at, by the justification:
// 1 right, 2 centred, anything else left; indent is the margin as a fraction of the box.
void ToolTipLineStart(int32_t justification, float indent, int32_t* anchor, float* x)
{
    switch (justification)
    {
    case 1:
        *anchor = SPRITE_TOP_RIGHT;
        *x = 1.0f - indent;
        return;
    case 2:
        *anchor = SPRITE_TOP_CENTRE;
        *x = 0.5f;
        return;
    default:
        *anchor = SPRITE_TOP_LEFT;
        *x = indent;
        return;
    }
}

} // namespace

// The old font goes first, and the layout measured with it is reset, so the next tip is measured
// anew. With an empty name or a failed load there is no font, and DrawToolTip then shows nothing.
bool OptionsScreens::SetToolTipFont(const char* name)
{
    ZelkReleaseFont(mToolTipFont);
    mToolTipFont = nullptr;
    ResetToolTip();
    if (name == nullptr || name[0] == '\0')
        return false;
    const std::string folder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    // The folder and the archive are needed just while the font is looked up and created; the
    // calls below undo both, and no path returns between.
    zelkFileLocator::AddSearchPath(folder.c_str(), kOverlaySearchList);
    zelkMASFile* archive = nullptr;
    if (gOptionsCanvas.OpenArchive((folder + kAssetArchive).c_str(), &archive) == 0)
    {
        for (const char* extension : {".TGA", ".BMP"})
        {
            const std::string image = std::string(name) + extension;
            // Zero means the file was found. The first image found ends the search, so a .TGA that
            // fails to load is not followed by a try at the .BMP.
            if (ZelkFileExists(this, image.c_str()) != 0)
                continue;
            if (ZelkCreateFont(image.c_str(), kToolTipFontFlags, &mToolTipFont) != 0)
                mToolTipFont = nullptr;
            break;
        }
        gOptionsCanvas.CloseArchive(archive);
    }
    zelkFileLocator::RemoveSearchPath(folder.c_str(), kOverlaySearchList);
    return mToolTipFont != nullptr;
}

// A text already showing, compared without regard to case, is dropped and its remaining time is
// not renewed. DrawMessages keeps the active lines packed at the front, so the first free slot
// lies after them and the slots stay in order of arrival.
void OptionsScreens::AddMessage(const char* text)
{
    if (text == nullptr)
        return;
    for (const Options_TimedText& message : mMessages)
    {
        if (message.IsActive() && platform::EqualsAsciiNoCase(message.GetText(), text))
            return;
    }
    for (Options_TimedText& message : mMessages)
    {
        if (!message.IsActive())
        {
            message.Set(text, mMessageLife);
            return;
        }
    }
    // Every line is taken: the oldest goes and the others move up.
    for (int32_t slot = 0; slot + 1 < kMessageSlots; ++slot)
        mMessages[slot].Assign(mMessages[slot + 1]);
    mMessages[kMessageSlots - 1].Set(text, mMessageLife);
}

// Ages the messages as well as drawing them, so their time runs only on frames where Draw reaches
// this call.
void OptionsScreens::DrawMessages()
{
    int32_t kept = 0;
    for (int32_t slot = 0; slot < kMessageSlots; ++slot)
    {
        mMessages[slot].Age(mFrameTime);
        if (!mMessages[slot].IsActive())
            continue;
        // Packs the active lines forward in place; kept never passes slot, so no unread line is
        // overwritten. If slot 0 expires while 1 and 2 live, they move to 0 and 1, and the loop
        // below clears the stale copy in 2.
        if (kept != slot)
            mMessages[kept].Assign(mMessages[slot]);
        ++kept;
    }
    for (int32_t slot = kept; slot < kMessageSlots; ++slot)
        mMessages[slot].Clear();
    if (kept == 0)
        return;

    int32_t heights[kMessageSlots] = {};
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    for (int32_t slot = 0; slot < kept; ++slot)
    {
        int32_t width = 0;
        GetTextExtent(nullptr, mMessages[slot].GetText(), &width, &heights[slot]);
        boxWidth = std::max(boxWidth, width);
        boxHeight += heights[slot] + 1;
    }
    boxWidth += kMessageWidthPad;
    int32_t x = kMessageCorner;
    int32_t y = kMessageCorner;
    // From a width of 1017 on, the box is placed by its right edge at 1018: a width of 1017 gives
    // x = 1, and 1020 gives -2, so the left end runs off the screen.
    if (boxWidth + kMessageMargin > 1024)
        x = kMessageFarX - boxWidth;
    if (boxHeight + kMessageMargin > 768)
        y = kMessageFarY - boxHeight;
    const ScreenScale scale = CurrentScale();
    const int32_t px = Pixels(static_cast<float>(x) * scale.sx);
    const int32_t py = Pixels(static_cast<float>(y) * scale.sy);
    const int32_t pw = Pixels(static_cast<float>(boxWidth) * scale.sx);
    const int32_t ph = Pixels(static_cast<float>(boxHeight) * scale.sy);
    const int32_t border = Pixels(kMessageBorder * scale.sx);
    zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
    // The larger border rectangle has to come first, because the inside is filled over it.
    gOptionsCanvas.FillRect(screen, px + border / 2, py, pw + border, ph + border, kMessageBorderColour);
    gOptionsCanvas.FillRect(screen, px + border / 2, py + border / 2, pw, ph, kMessageInsideColour);
    // DrawText takes menu units, so the pixel position is converted back: with a scale of 2, px 4
    // and border 12, it is (4 + 6) / 2 = 5. The test avoids dividing by a zero scale.
    const int32_t textX = scale.sx > 0.0f ? Pixels(static_cast<float>(px + border / 2) / scale.sx) : 0;
    int32_t textY = y + kMessageTextDrop;
    for (int32_t slot = 0; slot < kept; ++slot)
    {
        DrawText(nullptr, mMessages[slot].GetText(), textX, textY, 0);
        textY += heights[slot];
    }
}

// The target is looked up on each call, so the picture changes as the pointer moves: the drag's
// own icon over a gizmo that accepts the drop, the no-drop icon elsewhere.
void OptionsScreens::DrawDragIcon()
{
    if (mHoldTime <= kDragIconDelay || mDragIcon == nullptr)
        return;
    Options_Gizmo* target = FindGizmoAt(nullptr, nullptr);
    Options_SourceSurface* icon =
        target != nullptr && target->AcceptsDrop(mDragText.c_str()) == 1 ? mDragIcon : FindSurface(kNoDropIcon);
    zelkSurface* picture = icon != nullptr ? icon->GetTexture() : nullptr;
    if (picture == nullptr)
        return;
    // The icon hangs left of the pointer; its y is scaled by the width's scale as well.
    const float sx = CurrentScale().sx;
    const int32_t width = icon->mWidth;
    const int32_t height = icon->mHeight;
    gOptionsCanvas.StretchBlit(picture, 0, 0, width, height, gOptionsCanvas.GetScreenSurface(),
                               Pixels(sx * static_cast<float>(mInput.x - width)),
                               Pixels(sx * static_cast<float>(mInput.y)), Pixels(sx * static_cast<float>(width)),
                               Pixels(sx * static_cast<float>(height)), kOverlayWhite, kOverlayWhite, kOverlayWhite,
                               kOverlayWhite);
}

void OptionsScreens::ResetToolTip()
{
    // With no gizmo recorded, the next DrawToolTip that has one to show lays it out again, even if
    // it is the same one.
    mToolTipGizmo = nullptr;
    mToolTipLines = 0;
    mToolTipWidth = 0.0f;
    mToolTipHeight = 0.0f;
    mToolTipStartX = 0.0f;
    mToolTipProgress = 0.0f;
}

// Runs when the tip's gizmo changes, not every frame, and needs mToolTipFont to be set. The
// pointer's x is captured here, so the open tip does not follow the mouse.
void OptionsScreens::LayOutToolTip(Options_Gizmo* gizmo)
{
    mToolTipGizmo = gizmo;
    mToolTipStartX = static_cast<float>(mInput.x) / kOverlayMenuWidth;
    int32_t widest = 0;
    int32_t highest = 0;
    mToolTipLines = 0;
    const Options_GizmoToolTip& tip = gizmo->GetToolTip();
    for (int32_t line = 0; line < 3; ++line)
    {
        const char* text = tip.lines[line].c_str();
        if (text[0] == '\0')
            continue;
        int32_t width = 0;
        int32_t height = 0;
        MeasureText(mToolTipFont->GetName(), text, &width, &height, tip.fontScaleX, tip.fontScaleY);
        widest = std::max(widest, width);
        highest = std::max(highest, height);
        mToolTipLines = static_cast<uint8_t>(line + 1);
    }
    mToolTipWidth = static_cast<float>(widest) / kOverlayMenuWidth;
    mToolTipHeight = static_cast<float>(highest) / kOverlayMenuHeight;
    const std::string archive = std::string(gConfig.GetFolder(CONFIG_OPTIONSDIR)) + "uiassets.QVF";
    const char* picture = tip.backPicture.c_str();
    // A box whose picture is missing shows its colour alone.
    if (mToolTipBox.CreateNamed(mToolTipFont->GetName(), tip.backColour, picture, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, SPRITE_TOP_LEFT, archive.c_str()) != 0 &&
        picture[0] != '\0')
        mToolTipBox.CreateNamed(mToolTipFont->GetName(), tip.backColour, nullptr, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, SPRITE_TOP_LEFT, nullptr);
    mToolTipBox.SetTextScale(1.0f, 1.0f);
}

void OptionsScreens::DrawToolTip()
{
    Options_Gizmo* gizmo = mHoverGizmo;
    if (gPlrFile.GAMEOPT_message_center_detail.Get() == 0 || mHoverTime < mGizmoToolTipDelay || gizmo == nullptr ||
        mToolTipFont == nullptr)
    {
        ResetToolTip();
        return;
    }
    // Sizes are measured once for a gizmo and kept until the tip is reset or another gizmo takes
    // over.
    if (gizmo != mToolTipGizmo)
        LayOutToolTip(gizmo);
    if (mToolTipLines == 0)
        return;
    const float unfold = mGizmoToolTipUnfoldTime;
    const float shown = mHoverTime - mGizmoToolTipDelay;
    const float ratio = unfold != 0.0f ? shown / unfold : 1.0f;
    // Squaring makes the tip open slowly and then faster: 0.25 into an unfold time of 0.5 the
    // ratio is 0.5, and the tip is at a quarter of its size.
    const float p = shown >= unfold ? 1.0f : ratio * ratio;
    DIALOG_ASSERT(unfold != 0.0f && p >= 0.0f && p <= 1.0f);
    mToolTipProgress = p;

    const float margin = mToolTipHeight / 4.0f;
    const float width = p * (mToolTipWidth + 2.0f * margin);
    const float height = p * static_cast<float>(mToolTipLines) * mToolTipHeight;
    const float left = static_cast<float>(gizmo->mLeft) / kOverlayMenuWidth;
    // The larger of the two edges is used because std::clamp requires a lower bound no greater
    // than the upper one. The clamps of x and y below guard against a tip larger than the screen
    // in the same way.
    const float right = static_cast<float>(std::max(gizmo->mLeft, gizmo->mRight)) / kOverlayMenuWidth;
    const float centre = std::clamp(mToolTipStartX, left, right);
    float x = centre - width / 2.0f;
    float y = static_cast<float>(gizmo->mBottom + 3) / kOverlayMenuHeight;
    // No room below the gizmo: the tip opens above it.
    if (1.0f - height < y)
        y = static_cast<float>(gizmo->mTop - 3) / kOverlayMenuHeight - height;
    x = std::clamp(x, 0.0f, std::max(0.0f, 1.0f - width));
    y = std::clamp(y, 0.0f, std::max(0.0f, 1.0f - height));
    mToolTipBox.SetSizeFraction(width, height);
    mToolTipBox.SetPositionFraction(x, y, 0.0f, SPRITE_TOP_LEFT);
    mToolTipBox.Draw(gOptionsCanvas.GetScreenSurface());
    // At the very start of the unfolding p is 0 and so is the width, which the indent below is
    // divided by.
    if (width <= 0.0f || height <= 0.0f)
        return;

    const ScreenScale scale = CurrentScale();
    int32_t anchor = SPRITE_TOP_LEFT;
    float lineX = 0.0f;
    const Options_GizmoToolTip& tip = gizmo->GetToolTip();
    // Turns the margin from a fraction of the screen into one of the box. As p is also a factor of
    // width, the result holds steady while the tip unfolds: a margin of 0.01 and a text width of
    // 0.18 give 0.01 / 0.2 = 0.05.
    ToolTipLineStart(tip.justification, margin * p / width, &anchor, &lineX);
    for (int32_t line = 0; line < mToolTipLines; ++line)
    {
        // The lines share the box height equally; three of them start at 0, 1/3 and 2/3.
        const float lineY = static_cast<float>(line) / static_cast<float>(mToolTipLines);
        mToolTipBox.DrawTextRelative(tip.lines[line].c_str(), lineX, lineY, tip.textColour, anchor,
                                     scale.sx * tip.fontScaleX * p, scale.sy * tip.fontScaleY * p, nullptr, false);
    }
}

// Relies on Update having copied this frame's keys into mKeyCodes. The whole code is compared
// here, modifier bits included, unlike in HandleKeys.
void OptionsScreens::CountFrames()
{
    if (std::find(mKeyCodes, mKeyCodes + mKeyCount, kFrameRateKey) != mKeyCodes + mKeyCount)
    {
        mShowFrameRate = mShowFrameRate != 0 ? 0 : 1;
        if (mShowFrameRate == 0)
        {
            mFrameRate = 0;
            mFrameCount = 0;
            mFrameRateTime = 0.0f;
        }
    }
    if (mShowFrameRate == 0)
        return;
    ++mFrameCount;
    mFrameRateTime += mFrameTime;
    if (mFrameRateTime > kFrameRateInterval)
    {
        // An average over the interval, rounded by adding one half: 31 frames in 0.52 seconds are
        // 59.6, shown as 60. Until the first interval has passed the rate stays 0.
        mFrameRate = static_cast<int32_t>(static_cast<float>(mFrameCount) / mFrameRateTime + 0.5f);
        mFrameCount = 0;
        mFrameRateTime = 0.0f;
    }
}

void OptionsScreens::DrawFrameRate()
{
    // Only while the counter is on: switched off it reads 0, which is no frame rate to show.
    if (mShowFrameRate == 0 || mFrameRate < 0)
        return;
    // Room enough for any 32-bit number: at most 11 characters with the sign, and the terminator.
    char text[16];
    FormatOut(text, sizeof text, "%d", mFrameRate);
    int32_t width = 0;
    int32_t height = 0;
    GetTextExtent(nullptr, text, &width, &height);
    // The text's own size serves as its position, so a number 20 wide and 16 high is drawn at 20,
    // 16.
    if (width > 0 && height > 0)
        DrawText(nullptr, text, width, height, 0);
}

// Replaces both the text and the time left of any earlier status; Draw shows it and counts the
// time down until it reaches 0. A null text is stored as an empty one.
void OptionsScreens::SetStatusText(const char* text, float seconds)
{
    mStatusText = text != nullptr ? text : "";
    mStatusTime = seconds;
}

// Works in two ways: with drawing 0 it stores the text for Draw to show over the coming frames,
// otherwise it paints at once, as Draw asks for while time is left.
void OptionsScreens::ShowStatusText(const char* text, int32_t drawing)
{
    if (text == nullptr)
        return;
    if (drawing == 0)
    {
        SetStatusText(text, kStatusTextSeconds);
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!GetTextExtent(nullptr, text, &width, &height) || width <= 0)
        return;
    // Centred across and set above the foot: a text 200 by 16 lands at 412, 744, and its band, 4
    // units wider on each side, runs from 408, 740 to 616, 764.
    const int32_t x = (1024 - width) / 2;
    const int32_t y = 768 - kStatusFoot - height;
    const ScreenScale scale = CurrentScale();
    gOptionsCanvas.FillRect(gOptionsCanvas.GetScreenSurface(), Pixels(static_cast<float>(x - kStatusPad) * scale.sx),
                            Pixels(static_cast<float>(y - kStatusPad) * scale.sy),
                            Pixels(static_cast<float>(width + 2 * kStatusPad) * scale.sx),
                            Pixels(static_cast<float>(height + 2 * kStatusPad) * scale.sy), kStatusBandColour);
    DrawText(nullptr, text, x, y, 0);
}

} // namespace qorv
