#include "tools/fontgen/MenuArt.h"

#include "engine/device/zelkImageWriter.h"

#include <cstdlib>

namespace fontgen
{

namespace
{

constexpr int32_t kMenuScreenWidth = 1024;
constexpr int32_t kMenuScreenHeight = 768;
constexpr uint32_t kMenuAccent = 0xFFC8A040u;
constexpr uint32_t kMenuNight = 0xFF10141Cu;
constexpr uint32_t kMenuPanel = 0xFF1E2430u;
constexpr uint32_t kMenuHeader = 0xFF0A0C10u;

// The button frames' four states, a picture each: normal, focused, pressed, disabled.
constexpr int32_t kMenuButtonWidth = 256;
constexpr int32_t kMenuButtonHeight = 32;
constexpr uint32_t kMenuButtonFills[] = {0xFF2A3240u, 0xFF3C4A64u, kMenuAccent, 0xFF1A1D24u};
constexpr uint32_t kMenuButtonEdges[] = {0xFF485468u, 0xFFC8A040u, 0xFFF0D080u, 0xFF2A2E36u};

// Each check-box state a square picture: set, clear, set and focused, clear and focused, set and
// disabled, clear and disabled.
constexpr int32_t kMenuCheckSide = 16;

constexpr int32_t kMenuArrowSide = 32;

// A garage setting's row by the spin box's states (normal, the decrease or increase arrow
// pointed at, either pressed, disabled): the two arrows side by side, then the value's panel,
// lit while either arrow is pointed at, pressed or the keys lit the row.
constexpr int32_t kSpinRowWidth = 192;
constexpr int32_t kSpinRowHeight = 28;
constexpr int32_t kSpinArrowSide = 24;
constexpr int32_t kSpinPanelLeft = 52;

// The setup lists' row symbols: a folder and a sheet, each plain and, for the selected row, in
// the accent colour.
constexpr int32_t kMenuSymbolSide = 16;

using MenuPainter = uint32_t (*)(int32_t x, int32_t y, uint32_t colour);

// The loading page: the night colour with an accent band where the loading text stands.
uint32_t MenuLoadingBackground(int32_t, int32_t y, uint32_t)
{
    return y >= 560 && y < 566 ? kMenuAccent : kMenuNight;
}

// The main menu: a header band with an accent line under it, and the panel of the buttons on
// the left.
uint32_t MenuMainBackground(int32_t x, int32_t y, uint32_t)
{
    if (y < 96)
        return kMenuHeader;
    if (y < 100)
        return kMenuAccent;
    return x >= 64 && x < 384 && y >= 160 && y < 640 ? kMenuPanel : kMenuNight;
}

// A page whose rows span the screen (the garage's): the header band and its line alone.
uint32_t MenuPageBackground(int32_t, int32_t y, uint32_t)
{
    if (y < 96)
        return kMenuHeader;
    return y < 100 ? kMenuAccent : kMenuNight;
}

uint32_t MenuPopupPanel(int32_t x, int32_t y, uint32_t)
{
    const bool edge = x < 2 || y < 2 || x >= 510 || y >= 254;
    return edge ? kMenuAccent : 0xF0202833u;
}

template <int32_t State>
uint32_t MenuButton(int32_t x, int32_t y, uint32_t)
{
    const bool edge = x == 0 || x == kMenuButtonWidth - 1 || y == 0 || y == kMenuButtonHeight - 1;
    return edge ? kMenuButtonEdges[State] : kMenuButtonFills[State];
}

// The replay position slider's track, as long as the slider: normal and focused.
constexpr int32_t kMenuSliderWidth = 800;
constexpr int32_t kMenuSliderHeight = 24;

template <int32_t State>
uint32_t MenuSliderTrack(int32_t x, int32_t y, uint32_t)
{
    const bool edge = x == 0 || x == kMenuSliderWidth - 1 || y == 0 || y == kMenuSliderHeight - 1;
    return edge ? kMenuButtonEdges[State] : kMenuButtonFills[State];
}

template <bool Right>
uint32_t MenuArrow(int32_t x, int32_t y, uint32_t)
{
    const int32_t across = Right ? x : kMenuArrowSide - 1 - x;
    const int32_t fromMiddle = std::abs(2 * y + 1 - kMenuArrowSide);
    const bool inside = across >= 8 && across < 24 && fromMiddle <= 2 * (24 - across);
    return inside ? 0xFFE8E8E8u : 0x00000000u;
}

enum SpinRowState : int32_t
{
    SPIN_ROW_NORMAL,
    SPIN_ROW_POINTED_LESS,
    SPIN_ROW_POINTED_MORE,
    SPIN_ROW_PRESSED_LESS,
    SPIN_ROW_PRESSED_MORE,
    SPIN_ROW_DISABLED,
};

template <int32_t State>
uint32_t MenuSpinRow(int32_t x, int32_t y, uint32_t)
{
    constexpr int32_t state = State;
    const bool disabled = state == SPIN_ROW_DISABLED;
    if (x >= kSpinPanelLeft)
    {
        const bool lit = state != SPIN_ROW_NORMAL && !disabled;
        const int32_t look = disabled ? 3 : lit ? 1 : 0;
        const bool edge = x == kSpinPanelLeft || x == kSpinRowWidth - 1 || y == 0 || y == kSpinRowHeight - 1;
        return edge ? kMenuButtonEdges[look] : kMenuButtonFills[look];
    }
    const bool right = x >= kSpinArrowSide;
    const int32_t inX = right ? x - kSpinArrowSide : x;
    const int32_t inY = y - (kSpinRowHeight - kSpinArrowSide) / 2;
    if (inX >= kSpinArrowSide || inY < 0 || inY >= kSpinArrowSide)
        return 0x00000000u;
    const int32_t across = right ? inX : kSpinArrowSide - 1 - inX;
    const int32_t fromMiddle = std::abs(2 * inY + 1 - kSpinArrowSide);
    if (across < 6 || across >= 18 || fromMiddle > 2 * (18 - across))
        return 0x00000000u;
    const bool pointed = right ? state == SPIN_ROW_POINTED_MORE : state == SPIN_ROW_POINTED_LESS;
    const bool pressed = right ? state == SPIN_ROW_PRESSED_MORE : state == SPIN_ROW_PRESSED_LESS;
    if (disabled)
        return 0xFF5A5E66u;
    return pressed ? 0xFFF0D080u : pointed ? kMenuAccent : 0xFFE8E8E8u;
}

template <int32_t State>
uint32_t MenuCheckMark(int32_t inX, int32_t y, uint32_t)
{
    constexpr int32_t state = State;
    const bool set = state % 2 == 0;
    const bool focused = state == 2 || state == 3;
    const bool disabled = state >= 4;
    const bool edge = inX == 0 || inX == kMenuCheckSide - 1 || y == 0 || y == kMenuCheckSide - 1;
    if (edge)
        return disabled ? 0xFF3A3E46u : (focused ? kMenuAccent : 0xFF8890A0u);
    // The mark: a square in the middle.
    const bool mark = set && inX >= 4 && inX < 12 && y >= 4 && y < 12;
    if (mark)
        return disabled ? 0xFF5A5E66u : 0xFFF0F0F0u;
    return 0xFF181C24u;
}

template <bool Selected>
uint32_t MenuFolderSymbol(int32_t x, int32_t y, uint32_t)
{
    const uint32_t fill = Selected ? kMenuAccent : 0xFFB09050u;
    const bool tab = y >= 2 && y < 4 && x >= 1 && x < 7;
    const bool body = y >= 4 && y < 14 && x >= 1 && x < 15;
    const bool edge = body && (y == 4 || y == 13 || x == 1 || x == 14);
    if (edge || tab)
        return Selected ? 0xFFF0D080u : 0xFF806838u;
    return body ? fill : 0x00000000u;
}

template <bool Selected>
uint32_t MenuFileSymbol(int32_t x, int32_t y, uint32_t)
{
    // A sheet with its top right corner folded down.
    const bool sheet = x >= 3 && x < 13 && y >= 1 && y < 15 && !(x >= 9 && y < 5 && x - 9 > y - 1);
    if (!sheet)
        return 0x00000000u;
    const bool edge = x == 3 || x == 12 || y == 1 || y == 14 || (x >= 9 && y < 5 && x - 9 == y - 1);
    if (edge)
        return Selected ? kMenuAccent : 0xFF8890A0u;
    const bool line = x >= 5 && x < 11 && y >= 6 && y < 13 && y % 2 == 0;
    if (line)
        return 0xFF8890A0u;
    return Selected ? 0xFFF8ECD0u : 0xFFE8E8E8u;
}

// The profile pages' default helmet: a shell in the accent colour with a white stripe over its
// crown and a dark visor at its front, on the night colour.
constexpr int32_t kProfileHelmetWidth = 64;
constexpr int32_t kProfileHelmetHeight = 48;

uint32_t ProfileHelmet(int32_t x, int32_t y, uint32_t)
{
    // The shell: an ellipse around (32, 28) with half-axes 24 and 22, flat below y 44.
    const int32_t dx = 2 * x + 1 - 64;
    const int32_t dy = 2 * y + 1 - 56;
    const bool shell = dx * dx * 22 * 22 + dy * dy * 24 * 24 <= 4 * 24 * 24 * 22 * 22 && y < 44;
    if (!shell)
        return kMenuNight;
    if (y >= 22 && y < 32 && x >= 30)
        return 0xFF202838u;
    if (y >= 12 && y < 16)
        return 0xFFF0F0F0u;
    return kMenuAccent;
}

// The weather icons of the monitor's forecast, by condition: a sun for dry, a cloud with a
// few drops for rain, a dark cloud with many for heavy rain.
constexpr int32_t kWeatherIconSide = 48;

template <int32_t Condition> uint32_t WeatherIcon(int32_t x, int32_t y, uint32_t)
{
    const auto inCircle = [x, y](int32_t cx, int32_t cy, int32_t r)
    { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    if (Condition == 0)
    {
        if (inCircle(24, 24, 11))
            return 0xFFF0C040u;
        // Eight rays, every 45 degrees, between radii 14 and 20.
        const int32_t dx = x - 24;
        const int32_t dy = y - 24;
        const int32_t r2 = dx * dx + dy * dy;
        const bool ray = (dx == 0 || dy == 0 || dx == dy || dx == -dy) && r2 >= 14 * 14 && r2 <= 20 * 20;
        return ray ? 0xFFF0C040u : 0x00000000u;
    }
    const uint32_t cloud = Condition == 1 ? 0xFFB8C0CCu : 0xFF5A6270u;
    if (inCircle(17, 20, 9) || inCircle(29, 16, 11) || (y >= 20 && y < 29 && x >= 10 && x < 40))
        return cloud;
    // Drops: short slanted strokes in rows under the cloud, more of them for heavy rain.
    const int32_t step = Condition == 1 ? 10 : 5;
    const bool dropRow = y >= 32 && y < 44;
    const bool drop = dropRow && (x + (y - 32) / 3) % step == 0 && x >= 10 && x < 40;
    return drop ? 0xFF60A0F0u : 0x00000000u;
}

struct MenuImage
{
    const char* path;
    int32_t width;
    int32_t height;
    MenuPainter paint;
};

constexpr MenuImage kMenuImages[] = {
    {"UIData/Menu/Loading screen/MenuArt_Loading_Background.tga", kMenuScreenWidth, kMenuScreenHeight,
     &MenuLoadingBackground},
    {"UIData/Menu/Main Menu/MenuArt_MainMenu_Background.tga", kMenuScreenWidth, kMenuScreenHeight,
     &MenuMainBackground},
    {"UIData/Menu/Main Menu/MenuArt_Page_Background.tga", kMenuScreenWidth, kMenuScreenHeight,
     &MenuPageBackground},
    {"UIData/Menu/Pop up window/MenuArt_Popup_Background.tga", 512, 256, &MenuPopupPanel},
    {"UIData/Menu/Common/MenuArt_Button.tga", kMenuButtonWidth, kMenuButtonHeight, &MenuButton<0>},
    {"UIData/Menu/Common/MenuArt_Button_Focus.tga", kMenuButtonWidth, kMenuButtonHeight, &MenuButton<1>},
    {"UIData/Menu/Common/MenuArt_Button_Down.tga", kMenuButtonWidth, kMenuButtonHeight, &MenuButton<2>},
    {"UIData/Menu/Common/MenuArt_Button_Disabled.tga", kMenuButtonWidth, kMenuButtonHeight, &MenuButton<3>},
    {"UIData/Menu/Common/MenuArt_Arrow_Left.tga", kMenuArrowSide, kMenuArrowSide, &MenuArrow<false>},
    {"UIData/Menu/Common/MenuArt_Arrow_Right.tga", kMenuArrowSide, kMenuArrowSide, &MenuArrow<true>},
    {"UIData/Menu/Common/MenuArt_Check_Set.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<0>},
    {"UIData/Menu/Common/MenuArt_Check_Clear.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<1>},
    {"UIData/Menu/Common/MenuArt_Check_SetFocus.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<2>},
    {"UIData/Menu/Common/MenuArt_Check_ClearFocus.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<3>},
    {"UIData/Menu/Common/MenuArt_Check_SetDisabled.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<4>},
    {"UIData/Menu/Common/MenuArt_Check_ClearDisabled.tga", kMenuCheckSide, kMenuCheckSide, &MenuCheckMark<5>},
    {"UIData/Menu/Common/Symbol_Folder_NotSelected_Normal.tga", kMenuSymbolSide, kMenuSymbolSide,
     &MenuFolderSymbol<false>},
    {"UIData/Menu/Common/Symbol_Folder_Selected_Normal.tga", kMenuSymbolSide, kMenuSymbolSide,
     &MenuFolderSymbol<true>},
    {"UIData/Menu/Common/Symbol_File_NotSelected_Normal.tga", kMenuSymbolSide, kMenuSymbolSide,
     &MenuFileSymbol<false>},
    {"UIData/Menu/Common/Symbol_File_Selected_Normal.tga", kMenuSymbolSide, kMenuSymbolSide,
     &MenuFileSymbol<true>},
    {"UIData/Menu/Common/MenuArt_Weather_Dry.tga", kWeatherIconSide, kWeatherIconSide, &WeatherIcon<0>},
    {"UIData/Menu/Common/MenuArt_Weather_Rain.tga", kWeatherIconSide, kWeatherIconSide, &WeatherIcon<1>},
    {"UIData/Menu/Common/MenuArt_Weather_Monsoon.tga", kWeatherIconSide, kWeatherIconSide, &WeatherIcon<2>},
    {"UIData/Menu/Common/MenuArt_SpinRow.tga", kSpinRowWidth, kSpinRowHeight, &MenuSpinRow<SPIN_ROW_NORMAL>},
    {"UIData/Menu/Common/MenuArt_SpinRow_PointedLess.tga", kSpinRowWidth, kSpinRowHeight,
     &MenuSpinRow<SPIN_ROW_POINTED_LESS>},
    {"UIData/Menu/Common/MenuArt_SpinRow_PointedMore.tga", kSpinRowWidth, kSpinRowHeight,
     &MenuSpinRow<SPIN_ROW_POINTED_MORE>},
    {"UIData/Menu/Common/MenuArt_SpinRow_PressedLess.tga", kSpinRowWidth, kSpinRowHeight,
     &MenuSpinRow<SPIN_ROW_PRESSED_LESS>},
    {"UIData/Menu/Common/MenuArt_SpinRow_PressedMore.tga", kSpinRowWidth, kSpinRowHeight,
     &MenuSpinRow<SPIN_ROW_PRESSED_MORE>},
    {"UIData/Menu/Common/MenuArt_SpinRow_Disabled.tga", kSpinRowWidth, kSpinRowHeight,
     &MenuSpinRow<SPIN_ROW_DISABLED>},
    {"UIData/Menu/Common/MenuArt_Slider_Track.tga", kMenuSliderWidth, kMenuSliderHeight, &MenuSliderTrack<0>},
    {"UIData/Menu/Common/MenuArt_Slider_Track_Focus.tga", kMenuSliderWidth, kMenuSliderHeight, &MenuSliderTrack<1>},
};

} // namespace

std::vector<TvContentFile> MakeMenuArt()
{
    std::vector<TvContentFile> files;
    for (const MenuImage& image : kMenuImages)
        files.push_back({image.path, ZelkWriteTGA(FilledImage(image.width, image.height, image.paint, 0), true)});
    // The helmet is looked for by its bitmap name.
    files.push_back({"UIData/Menu/Common/ProfileIcon_DFT.bmp",
                     ZelkWriteBMP(FilledImage(kProfileHelmetWidth, kProfileHelmetHeight, &ProfileHelmet, 0))});
    return files;
}

bool WriteMenuArt(const std::string& root)
{
    return WriteContentFiles(root, MakeMenuArt());
}

} // namespace fontgen
