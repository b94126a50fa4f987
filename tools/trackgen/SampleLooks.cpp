#include "tools/trackgen/SampleLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tools
{

namespace
{

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kWhite = 0xFFF2F2F0u;

SampleCanvas Checker(const uint32_t colours[2], int32_t side, int32_t frame, int32_t frames)
{
    SampleCanvas canvas(side, side);
    const int32_t cell = std::max(1, side / 4);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const bool second = ((x / cell) + (y / cell)) % 2 == 1;
            uint32_t colour = colours[second ? 1 : 0];
            if (frames > 1)
                colour = y / cell < frame % 5 ? colours[1] : colours[0];
            canvas.Set(x, y, colour);
        }
    return canvas;
}

// The base colour under noise of strength, with the second colour's specks where the fine
// noise peaks.
SampleCanvas Speckled(const uint32_t colours[2], int32_t side, uint32_t seed, double strength, double specks)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double n = SampleFractal(seed, x, y, side, 4);
            uint32_t colour = SampleCanvas::Shade(colours[0], 1.0 + strength * (n - 0.5) * 2.0);
            if (SampleHash(seed + 7, x, y) > 1.0 - specks)
                colour = SampleCanvas::Mix(colour, colours[1], 0.5);
            colour = SampleCanvas::Shade(colour, 0.96 + 0.08 * SampleHash(seed + 8, x, y));
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Kerb(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double n = SampleHash(3, x, y) * 0.08 + 0.96;
            const uint32_t block = y < side / 2 ? colours[0] : colours[1];
            canvas.Set(x, y, SampleCanvas::Shade(x < side / 2 ? block : colours[1], n));
        }
    return canvas;
}

SampleCanvas Grass(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double n = SampleFractal(11, x, y, side, 4);
            uint32_t colour = SampleCanvas::Mix(colours[0], colours[1], n);
            // Mown stripes: the rows' halves lie one way and the other.
            colour = SampleCanvas::Shade(colour, (y / (side / 2)) % 2 == 0 ? 1.05 : 0.93);
            colour = SampleCanvas::Shade(colour, 0.94 + 0.12 * SampleHash(12, x, y));
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Wall(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    // The lower two thirds lie below the track's level; the top third shows a band of the
    // second colour under a white cap.
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            uint32_t colour = colours[0];
            const int32_t band = y * 12 / side;
            if (band == 0)
                colour = kWhite;
            else if (band >= 1 && band <= 3)
                colour = ((x * 4 / side) % 2 == 0) ? colours[1] : SampleCanvas::Shade(colours[1], 0.55);
            colour = SampleCanvas::Shade(colour, 0.92 + 0.12 * SampleFractal(21, x, y, side, 8));
            if (x < 1 || band == 4)
                colour = SampleCanvas::Shade(colour, 0.6);
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Tree(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side, kClear);
    const double middle = side / 2.0;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double fx = (x + 0.5 - middle) / middle;
            const double fy = (y + 0.5) / side;
            // A crown from the top to 80 % down, widest at 45 %, its edge ragged.
            const double crownHalf = 0.95 * std::sin(std::clamp(fy / 0.8, 0.0, 1.0) * 3.14159265) *
                                     (0.8 + 0.3 * SampleNoise(31, x, y, side, 8));
            if (fy < 0.82 && std::fabs(fx) < crownHalf)
            {
                const double n = SampleFractal(32, x, y, side, 8);
                const double light = 1.15 - 0.5 * fy - 0.2 * fx;
                canvas.Set(x, y, SampleCanvas::Shade(SampleCanvas::Mix(colours[0], colours[1], n), light));
            }
            else if (fy >= 0.6 && std::fabs(fx) < 0.07)
                canvas.Set(x, y, 0xFF4A3626u);
        }
    return canvas;
}

SampleCanvas Fields(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    const uint32_t crops[5] = {colours[0], colours[1], 0xFF8C8A4Au, 0xFF5E7A34u, 0xFF7A6A44u};
    const int32_t cell = side / 4;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            // Fields of a few sizes: a coarse cell split once by a hash.
            const int32_t cx = x / cell;
            const int32_t cy = y / cell;
            const bool split = SampleHash(41, cx, cy) > 0.5;
            const int32_t part = split ? (x % cell < cell / 2 ? 0 : 1) : (y % cell < cell / 2 ? 0 : 1);
            const auto crop = static_cast<size_t>(SampleHash(42, cx * 2 + part, cy) * 4.999);
            uint32_t colour = SampleCanvas::Shade(crops[crop], 0.9 + 0.2 * SampleFractal(43, x, y, side, 8));
            const bool hedge = x % cell == 0 || y % cell == 0 ||
                               (split ? x % cell == cell / 2 : y % cell == cell / 2);
            if (hedge)
                colour = 0xFF2E4A22u;
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Garages(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            uint32_t colour = colours[0];
            const bool door = x > side / 10 && x < side - side / 10 && y > side * 3 / 8;
            if (door)
                colour = SampleCanvas::Shade(colours[1], (y % 4 == 0) ? 0.7 : 1.0);
            else if (y < side / 8)
                colour = 0xFF2050A0u;
            colour = SampleCanvas::Shade(colour, 0.95 + 0.08 * SampleHash(51, x, y));
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Roof(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double ridge = 0.85 + 0.15 * std::cos(x * 2.0 * 3.14159265 * 8 / side);
            canvas.Set(x, y, SampleCanvas::Shade(SampleCanvas::Mix(colours[0], colours[1], SampleNoise(61, x, y, side, 4)),
                                                 ridge));
        }
    return canvas;
}

SampleCanvas Crowd(const uint32_t colours[2], int32_t side)
{
    const uint32_t shirts[8] = {0xFFC83030u, 0xFF3060C0u, 0xFFE8E0D0u, 0xFFE0B020u,
                                0xFF30A050u, 0xFF202428u, 0xFFE07030u, 0xFF8040A0u};
    SampleCanvas canvas(side, side, colours[0]);
    const int32_t row = std::max(4, side / 8);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const int32_t r = y / row;
            const int32_t within = y % row;
            // A seat's width of four pixels; some seats are empty.
            const int32_t seat = (x + r * 2) / 4;
            const double filled = SampleHash(71, seat, r);
            uint32_t colour = within >= row - 1 ? SampleCanvas::Shade(colours[0], 0.7) : colours[0];
            if (filled > 0.15 && within < row - 1)
            {
                const int32_t px = (x + r * 2) % 4;
                if (within < row / 3)
                    colour = px >= 1 && px <= 2 ? (filled > 0.85 ? 0xFF3A2A20u : 0xFFD8A888u) : colour;
                else
                    colour = px <= 2 ? shirts[static_cast<size_t>(SampleHash(72, seat, r) * 7.999)] : colour;
            }
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Hills(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side, kClear);
    for (int32_t x = 0; x < side; ++x)
    {
        // Two ranges: a far pale one and a nearer darker one in front of it.
        const double far = 0.35 + 0.25 * SampleFractal(81, x, 0, side, 6);
        const double near = 0.55 + 0.25 * SampleFractal(82, x, 0, side, 10);
        for (int32_t y = 0; y < side; ++y)
        {
            const double fy = (y + 0.5) / side;
            if (fy > near)
                canvas.Set(x, y, SampleCanvas::Shade(colours[1], 0.9 + 0.15 * SampleNoise(83, x, y, side, 16)));
            else if (fy > far)
                canvas.Set(x, y, colours[0]);
        }
    }
    return canvas;
}

SampleCanvas Disc(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side, kClear);
    const double middle = side / 2.0;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double r = std::hypot(x + 0.5 - middle, y + 0.5 - middle) / middle;
            if (r >= 1.0)
                continue;
            // A bright core to 35 %, then a glow fading to nothing at the edge.
            const double glow = r < 0.35 ? 1.0 : std::pow(1.0 - (r - 0.35) / 0.65, 2.0);
            const uint32_t colour = SampleCanvas::Mix(colours[1], colours[0], r < 0.35 ? 0.0 : 1.0);
            const auto alpha = static_cast<uint32_t>(std::lround(255.0 * glow));
            canvas.Set(x, y, (colour & 0x00FFFFFFu) | alpha << 24);
        }
    return canvas;
}

SampleCanvas Cloud(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double n = SampleFractal(91, x, y, side, 4);
            const auto alpha = static_cast<uint32_t>(std::lround(std::clamp((n - 0.25) * 1.6, 0.0, 1.0) * 255.0));
            canvas.Set(x, y, (SampleCanvas::Mix(colours[0], colours[1], n) & 0x00FFFFFFu) | alpha << 24);
        }
    return canvas;
}

SampleCanvas Stars(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            // The texture runs from the zenith (top) to the horizon (bottom).
            uint32_t colour = SampleCanvas::Mix(colours[0], colours[1], (y + 0.5) / side);
            const double star = SampleHash(101, x, y);
            if (star > 0.985)
                colour = SampleCanvas::Mix(colour, 0xFFFFFFFFu, (star - 0.985) / 0.015);
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Tyre(const uint32_t colours[2], int32_t side)
{
    // u across the tread (the lathe's profile), v round the wheel.
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double n = 0.92 + 0.1 * SampleHash(111, x, y);
            // The tread's grooves round the wheel at a third and two thirds of its width.
            const bool groove = x == side / 3 || x == side * 2 / 3;
            // A mark on the sidewall every eighth of the way round shows the wheel turning.
            const bool mark = (x < side / 8 || x >= side - side / 8) && (y * 8 / side) % 2 == 0 && y % (side / 8) < 2;
            canvas.Set(x, y, SampleCanvas::Shade(mark ? colours[1] : colours[0], groove ? 0.6 * n : n));
        }
    return canvas;
}

SampleCanvas Rim(const uint32_t colours[2], int32_t side)
{
    // u along the rim's profile: its face from the hub out (the first third), the barrel, the
    // other face back in (the last third); v round the wheel. Five spokes on each face.
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const double u = (x + 0.5) / side;
            const double r = u < 1.0 / 3.0 ? u * 3.0 : u > 2.0 / 3.0 ? (1.0 - u) * 3.0 : 1.0;
            const double round = (y + 0.5) / side * 5.0;
            const bool spoke = std::fabs(round - std::floor(round) - 0.5) < 0.16;
            uint32_t colour = colours[1];
            if (r < 0.3 || r > 0.9 || spoke)
                colour = SampleCanvas::Shade(colours[0], 0.85 + 0.2 * r);
            if (r < 0.12)
                colour = SampleCanvas::Shade(colours[0], 0.6);
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Dashboard(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            uint32_t colour = SampleCanvas::Shade(colours[0], 0.9 + 0.15 * SampleFractal(121, x, y, side, 8));
            // Two dials' rims and a row of switches.
            for (const double cx : {0.3, 0.7})
            {
                const double r = std::hypot((x + 0.5) / side - cx, (y + 0.5) / side - 0.45);
                if (r > 0.12 && r < 0.15)
                    colour = colours[1];
                else if (r <= 0.12)
                    colour = 0xFF101012u;
            }
            if (y > side * 3 / 4 && y < side * 7 / 8 && (x * 10 / side) % 2 == 1)
                colour = colours[1];
            canvas.Set(x, y, colour);
        }
    return canvas;
}

SampleCanvas Specks(const uint32_t colours[2], int32_t side)
{
    SampleCanvas canvas(side, side, colours[0]);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            if (SampleHash(131, x, y) > 0.985)
                canvas.Set(x, y, colours[1]);
    return canvas;
}

SampleCanvas Marbles(const uint32_t colours[2], int32_t side, int32_t frame, int32_t frames)
{
    SampleCanvas canvas(side, side, colours[0]);
    const double share = frames > 1 ? 0.12 * frame / (frames - 1) : 0.12;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            if (SampleHash(151, x, y) < share)
                canvas.Set(x, y, SampleCanvas::Shade(colours[1], 0.7 + 0.6 * SampleHash(152, x, y)));
    return canvas;
}

// The colours of a light pair's two lamp groups at a frame (0: dark), and how strongly the
// light glows (0 .. 1).
struct LampFrame
{
    uint32_t lamp[2];
    double glow;
};

LampFrame LampsAt(int32_t frames, int32_t frame)
{
    constexpr uint32_t kRed = 0xFFFF2418u;
    constexpr uint32_t kGreen = 0xFF20F040u;
    constexpr uint32_t kBlue = 0xFF3070FFu;
    if (frames == 7)
    {
        const bool lit = frame >= 1 && frame <= 5;
        return {{kRed, 0}, lit ? frame / 5.0 : 0.0};
    }
    static constexpr uint32_t kExit[5][2] = {{0, 0}, {kGreen, kGreen}, {kRed, kRed}, {kBlue, kBlue}, {kGreen, kBlue}};
    static constexpr uint32_t kEntry[3][2] = {{0, 0}, {kGreen, kGreen}, {kRed, kRed}};
    const uint32_t* pair = frames == 5 ? kExit[std::clamp(frame, 0, 4)] : kEntry[std::clamp(frame, 0, 2)];
    return {{pair[0], pair[1]}, pair[0] != 0 ? 1.0 : 0.0};
}

SampleCanvas Lamps(const uint32_t colours[2], int32_t side, int32_t frame, int32_t frames)
{
    // A housing four times as wide as it is tall: five lamps for the start, two for a pit light.
    const int32_t height = side / 4;
    SampleCanvas canvas(side, height, colours[0]);
    const LampFrame lit = LampsAt(frames, frame);
    const int32_t count = frames == 7 ? 5 : 2;
    const double radius = height * 0.36;
    for (int32_t k = 0; k < count; ++k)
    {
        const double cx = side * (2.0 * k + 1.0) / (2.0 * count);
        const bool on = frames == 7 ? k < frame && frame <= 5 : lit.lamp[0] != 0;
        const uint32_t colour = frames == 7 ? lit.lamp[0] : lit.lamp[k];
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < side; ++x)
            {
                const double r = std::hypot(x + 0.5 - cx, y + 0.5 - height / 2.0);
                if (r < radius)
                    canvas.Set(x, y, on ? SampleCanvas::Mix(0xFFFFFFFFu, colour, std::min(1.0, r / radius + 0.4))
                                        : SampleCanvas::Shade(colours[1], 1.0 - 0.4 * r / radius));
                else if (r < radius * 1.2)
                    canvas.Set(x, y, 0xFF060606u);
            }
    }
    return canvas;
}

SampleCanvas LampGlow(int32_t side, int32_t frame, int32_t frames)
{
    const LampFrame lit = LampsAt(frames, frame);
    const uint32_t colour = lit.lamp[0] != 0 ? lit.lamp[0] : 0xFF000000u;
    const uint32_t pair[2] = {colour, SampleCanvas::Mix(colour, 0xFFFFFFFFu, 0.5)};
    SampleCanvas canvas = Disc(pair, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const uint32_t argb = canvas.At(x, y);
            const auto alpha = static_cast<uint32_t>(std::lround((argb >> 24) * lit.glow * 0.7));
            canvas.Set(x, y, (argb & 0x00FFFFFFu) | alpha << 24);
        }
    return canvas;
}

// The marshal's flag of frame: one cloth colour, the debris flag striped and the finish
// chequered.
SampleCanvas Flag(int32_t side, int32_t frame)
{
    constexpr uint32_t kCloth[] = {0xFF20A040u, 0xFFF0F0F0u, 0xFFF0D020u, 0xFF2050E0u,
                                   0xFFF0D020u, 0xFFD02020u, 0xFFF0F0F0u};
    const uint32_t cloth = kCloth[std::clamp(frame, 0, 6)];
    SampleCanvas canvas(side, side, cloth);
    const int32_t cell = std::max(1, side / 4);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            if (frame == 4 && (x + y) / cell % 2 == 1)
                canvas.Set(x, y, 0xFFD02020u);
            if (frame == 6 && (x / cell + y / cell) % 2 == 1)
                canvas.Set(x, y, 0xFF101010u);
        }
    return canvas;
}

} // namespace

SampleCanvas DrawLook(SampleLook look, const uint32_t colours[2], int32_t side, int32_t frame, int32_t frames)
{
    switch (look)
    {
    case SampleLook::Asphalt: return Speckled(colours, side, 1, 0.1, 0.03);
    case SampleLook::Kerb: return Kerb(colours, side);
    case SampleLook::Grass: return Grass(colours, side);
    case SampleLook::Wall: return Wall(colours, side);
    case SampleLook::Tree: return Tree(colours, side);
    case SampleLook::Fields: return Fields(colours, side);
    case SampleLook::Garages: return Garages(colours, side);
    case SampleLook::Roof: return Roof(colours, side);
    case SampleLook::Crowd: return Crowd(colours, side);
    case SampleLook::Hills: return Hills(colours, side);
    case SampleLook::Disc: return Disc(colours, side);
    case SampleLook::Cloud: return Cloud(colours, side);
    case SampleLook::Stars: return Stars(colours, side);
    case SampleLook::Tyre: return Tyre(colours, side);
    case SampleLook::Rim: return Rim(colours, side);
    case SampleLook::Dashboard: return Dashboard(colours, side);
    case SampleLook::Specks: return Specks(colours, side);
    case SampleLook::Marbles: return Marbles(colours, side, frame, frames);
    case SampleLook::Lamps: return Lamps(colours, side, frame, frames);
    case SampleLook::LampGlow: return LampGlow(side, frame, frames);
    case SampleLook::Flags:
        return Flag(side, frame);
    case SampleLook::Checker: break;
    }
    return Checker(colours, side, frame, frames);
}

SampleCanvas DrawLivery(uint32_t paint, uint32_t stripe, const char* number)
{
    // 256 x 64: each half one side of the car, 128 pixels from nose to tail (0.034 m a pixel),
    // v from the roof (y 1.36 m) to the floor (y 0.12 m), 0.019 m a pixel: near enough square
    // for the mip levels seen from the side to keep the stripe and the number sharp.
    constexpr int32_t kWidth = 256;
    constexpr int32_t kHeight = 64;
    constexpr double kTop = 1.36;
    constexpr double kBottom = 0.12;
    SampleCanvas canvas(kWidth, kHeight, paint);
    const auto row = [](double y) { return static_cast<int32_t>(std::lround((kTop - y) / (kTop - kBottom) * kHeight)); };
    // Pixel columns of a length along the car (0 the nose, 4.4 m the tail).
    const auto column = [](double along) { return static_cast<int32_t>(std::lround(along / 4.4 * (kWidth / 2))); };
    for (const bool right : {false, true})
    {
        const int32_t base = right ? kWidth / 2 : 0;
        // The right half runs from the tail to the nose, as that side is seen.
        const auto at = [&](double along) { return base + (right ? kWidth / 2 - column(along) : column(along)); };
        const auto span = [&](double from, double to, int32_t top, int32_t bottom, uint32_t colour)
        {
            const int32_t a = std::min(at(from), at(to));
            const int32_t b = std::max(at(from), at(to));
            canvas.FillRect(a, top, b, bottom, colour);
        };
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = base; x < base + kWidth / 2; ++x)
                canvas.Set(x, y, SampleCanvas::Shade(paint, 1.08 - 0.25 * y / kHeight));
        // The sills and the bumpers' lower edges in dark grey.
        span(0.0, 4.4, row(0.3), kHeight, 0xFF26282Cu);
        // The stripe along the waist.
        span(0.0, 4.4, row(0.82), row(0.7), stripe);
        // The windows: the screen and the side glass, the pillars in paint between them.
        span(1.3, 3.55, row(1.31), row(0.99), 0xFF1C2630u);
        span(2.2, 2.32, row(1.31), row(0.99), SampleCanvas::Shade(paint, 0.8));
        // The nose's and the tail's columns: the grille and lamps the ends take.
        span(0.0, 0.1, row(0.72), row(0.58), 0xFFF4F0E0u);
        span(0.0, 0.1, row(0.56), row(0.32), 0xFF141414u);
        span(4.3, 4.4, row(0.8), row(0.66), 0xFFC01818u);
        // The wheel arches, dark round the wheels.
        for (const double wheel : {0.95, 3.45})
            for (int32_t y = row(0.7); y < kHeight; ++y)
                for (int32_t x = at(wheel - 0.42); x != at(wheel + 0.42); x += right ? -1 : 1)
                {
                    const double along = right ? (base + kWidth / 2 - x) * 4.4 / (kWidth / 2) : x * 4.4 / (kWidth / 2);
                    const double height = kTop - (y + 0.5) * (kTop - kBottom) / kHeight;
                    if (std::hypot(along - wheel, height - 0.31) < 0.4)
                        canvas.Set(x, y, 0xFF101010u);
                }
        if (number == nullptr || number[0] == '\0')
            continue;
        // The number's roundel on the door, the digits black on white; a pixel is 0.034 m
        // along and 0.019 m up, so the roundel and the digits take about twice as many rows.
        const int32_t cx = at(2.05);
        const int32_t cy = row(0.6);
        const int32_t rx = std::max(6, SampleCanvas::NumberWidth(number, 1) / 2 + 2);
        for (int32_t y = cy - 10; y <= cy + 10; ++y)
            for (int32_t x = cx - rx; x <= cx + rx; ++x)
                if (std::hypot((x - cx) / static_cast<double>(rx), (y - cy) / 10.0) <= 1.0)
                    canvas.Set(x, y, kWhite);
        canvas.DrawNumber(number, cx - SampleCanvas::NumberWidth(number, 1) / 2, cy - 7, 1, 2, 0xFF101010u);
    }
    return canvas;
}

} // namespace tools
