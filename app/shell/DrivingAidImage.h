// The pictures of the driving aids drawn over the race view (corner markers, pit-exit arrows):
// images from the game data's vehicle folder shown as white, unfiltered screen quads.
#pragma once

class zelkPolygon;
struct zelkTexture;

namespace qorv
{

// Loads the image in place of the texture held; false (nothing held) when it does not load.
bool LoadDrivingAidImage(const void* owner, const char* file, zelkTexture*& texture);
// A screen quad over the rectangle showing the texture; false when the engine makes none.
bool BuildDrivingAidQuad(const void* owner, zelkPolygon*& polygon, zelkTexture* texture, float left,
                         float top, float width, float height);

} // namespace qorv
