/*
 * Loads a picture from the vehicle folder and builds the screen quad that shows it; both results
 * come back through the caller's pointers, and the texture has to be loaded first because the quad
 * is built on it.
 */
#include "app/shell/DrivingAidImage.h"

#include "app/core/Config.h"
#include "app/hud/GaugeNeedle.h"
#include "app/hud/ScreenQuad.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/StringUtil.h"

#include <cstdint>

namespace qorv
{

namespace
{

constexpr uint32_t kAidQuadDrawFlags = 32;
constexpr uint32_t kAidQuadTextureFlags = 3136;
constexpr uint32_t kAidQuadColour = 0xFFFFFFFFu;

} // namespace

bool LoadDrivingAidImage(const void* owner, const char* file, zelkTexture*& texture)
{
    char path[512];
    FormatOut(path, sizeof(path), "%s%s%s", gConfig.GetFolder(CONFIG_SEASONDIR),
              gConfig.GetFolder(CONFIG_VEHICLESDIR), file);
    return ReloadDialTexture(owner, texture, path) != nullptr;
}

bool BuildDrivingAidQuad(const void* owner, zelkPolygon*& polygon, zelkTexture* texture, float left,
                         float top, float width, float height)
{
    // Zero is success here; on another value the function leaves before the corners are set on a
    // polygon that may not exist.
    if (CreatePolygon(owner, &polygon, ZELK_POLYGON_SCREEN, texture, kAidQuadDrawFlags,
                      kAidQuadTextureFlags) != 0)
        return false;
    SetQuadCorners(polygon, left, top, width, height, 1.0f, kAidQuadColour);
    polygon->SetTexture(texture);
    return true;
}

} // namespace qorv
