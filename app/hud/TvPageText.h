// What the TV pages share to draw with: the frame time they run by, the viewed car, texts at
// pixel positions and the reference layout's scale, and the car caption.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

constexpr uint32_t kTvWhite = 0xFFFFFFFF;
constexpr uint32_t kTvAmber = 0xFFFEA500;

float TvFrameTime();
// The camera's car, or null.
const Slot* TvViewedCar();
// Text at pixels (x, y) in a TV font, at scale times the font's own.
void TvText(const char* text, float x, float y, uint32_t colour, int32_t alignment, int32_t font, float scale);
// The same with the layout's scale as the text scale.
void TvLayoutText(const char* text, float x, float y, uint32_t colour, int32_t alignment, int32_t font);
// Reference units in pixels.
float TvX(float x);
float TvY(float y);
// The team upper-cased.
void GetTvTeamName(const Slot& car, char* out, size_t size);
// Where the caption pages put the car caption: centred under the full HUD's boxes, else at
// the left.
void GetTvCaptionPosition(float& x, float& y);
// Place, driver and team of the car.
void DrawTvCarCaption(const Slot& car, float x, float y);

} // namespace qorv
