// What the sample materials' textures show: the circuit's surfaces (asphalt, kerbs, grass,
// concrete), its scenery (trees, fields, buildings, grandstands and their crowd, the distant
// hills), the sky's bodies and the cars' liveries, each drawn from its two colours.
#pragma once

#include "tools/trackgen/SampleTextures.h"

#include <cstdint>

namespace tools
{

enum class SampleLook
{
    // A 4 x 4 checker of the two colours; with frames, frame f lights the first f rows of four
    // in the second colour (the lamps of a light pair).
    Checker,
    Asphalt,
    // Red and white blocks along the left half, the white edge line along the right half.
    Kerb,
    // Mown grass in stripes across it.
    Grass,
    // Concrete wall panels with their joints and an advertising band.
    Wall,
    // A tree's outline on clear ground: a trunk and a ragged crown.
    Tree,
    // Farmland seen from afar: fields of the two colours and others between hedges.
    Fields,
    // The pit garages' front: panels over roller doors.
    Garages,
    // Corrugated roofing.
    Roof,
    // Rows of spectators in many colours on grey steps.
    Crowd,
    // Distant wooded hills on a clear sky (the sky box's band).
    Hills,
    // A round glow fading out to clear edges (the sun, the moon, the lamps).
    Disc,
    // Soft grey cloud of varying thickness (the rain domes).
    Cloud,
    // A night sky with stars.
    Stars,
    // A tyre's tread and sidewall; a wheel's rim with its spokes.
    Tyre,
    Rim,
    // A dashboard's face with its dials' rings.
    Dashboard,
    // Sparse specks of the second colour on the first (the dirt on a windscreen).
    Specks,
    // Rubber crumbs of the second colour on the clear first, more of them frame by frame
    // (none in frame 0): the marbles that gather off the racing line.
    Marbles,
    // A light pair's housing and lamps by frame: with 7 frames the start lights (off, one to
    // five red lamps, out), with 3 the pit entry's (off, green, red), with 5 the pit exit's
    // (off, green, red, blue, green and blue).
    Lamps,
    // The same lamps' glow: a disc of the lit colour, as strong as the lamps lit.
    LampGlow,
    // A marshal's flag by frame, as the marshals show race control's flags: green, white,
    // yellow, blue, yellow with red stripes, red, chequered.
    Flags,
};

SampleCanvas DrawLook(SampleLook look, const uint32_t colours[2], int32_t side, int32_t frame, int32_t frames);

// A car's livery in the side projection its body takes (u along the car from the nose, v down
// from the roof): the paint, a stripe in the second colour along the waist, the windows, and
// the number in a white roundel on each door (left side in the left half, right side in the
// right half); without a number, no roundel.
SampleCanvas DrawLivery(uint32_t paint, uint32_t stripe, const char* number);

} // namespace tools
