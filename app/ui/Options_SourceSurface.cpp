/*
 * Finds an image's size first and builds its texture only when one is asked for. Probe settles the
 * name and size, GetTexture calls Load or CreateBlank when there is no texture, and LoadFile
 * copies the decoded image into a texture with power-of-two sides. The U and V extents record how
 * much of that texture the image covers. Releasing a texture keeps the name and size, which is
 * what lets a later GetTexture rebuild it.
 */
#include "app/ui/Options_SourceSurface.h"

#include "app/ui/OptionsReport.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Doubling this once more would overflow int32_t, so the search for a side stops here.
constexpr int32_t kSurfaceLargestSide = 1 << 30;
// The texture keeps one level and a system-memory copy the image is copied into.
constexpr int32_t kSurfaceTextureLevels = 1;
constexpr uint32_t kSurfaceTextureFlags = 0x4;
constexpr uint32_t kSurfaceTextureOptions = 0;
constexpr uint32_t kSurfaceImageFlags = 0x1;

// A null name is refused without a report; a long one is reported by its first 40 characters.
bool NameFits(const char* name, const char* what)
{
    if (name == nullptr)
        return false;
    if (std::strlen(name) <= static_cast<size_t>(Options_SourceSurface::kMaxNameLength))
        return true;
    OPTIONS_REPORT("A surface name of more than %d characters is refused (%s %.40s...)",
                   Options_SourceSurface::kMaxNameLength, what, name);
    return false;
}

} // namespace

// "ui/logo.tga" gives "ui/logo.DDS".
std::string OptionsDdsTwin(const char* path)
{
    std::string twin = path;
    const size_t dot = twin.rfind('.');
    if (dot != std::string::npos)
        twin.resize(dot);
    return twin + ".DDS";
}

int32_t OptionsTextureSide(int32_t n)
{
    // 300 gives 512, while 256 is already a power of two and stays 256.
    int32_t side = 1;
    while (side < n && side < kSurfaceLargestSide)
        side <<= 1;
    return side;
}

Options_SourceSurface::~Options_SourceSurface()
{
    ReleaseTexture();
}

// Can be called repeatedly, since the pointer is cleared after the release. The size must survive
// because a blank surface is made again from it.
void Options_SourceSurface::ReleaseTexture()
{
    if (mTexture != nullptr)
        ZelkReleaseTexture(this, mTexture);
    mTexture = nullptr;
    mTextureSerial = 0;
}

void Options_SourceSurface::TakeNewSerial()
{
    // The counter is shared by all surfaces and incremented before use, so the first serial is 1
    // and 0 stays free to mean no texture.
    static uint64_t sLastSerial = 0;
    mTextureSerial = ++sLastSerial;
}

bool Options_SourceSurface::HasName(const char* name) const
{
    return name != nullptr && platform::EqualsAsciiNoCase(mName.c_str(), name);
}

bool Options_SourceSurface::ReadSize(const char* path, int32_t* width, int32_t* height)
{
    int32_t format = 0;
    int32_t levels = 0;
    // The engine call returns 0 on success; the format and level count it also fills in are not
    // needed here.
    return ZelkGetImageInfo(nullptr, path, width, height, &format, &levels) == 0;
}

bool Options_SourceSurface::Probe(const char* path)
{
    if (!NameFits(path, "image"))
        return false;
    mName = path;
    // Both names are cleared so that a fallback left by an earlier probe cannot decide which file
    // File() picks.
    mTwinOf.Clear();
    mFile.Clear();
    mFormat = kTextureFormat;
    int32_t width = 0;
    int32_t height = 0;
    const std::string twin = OptionsDdsTwin(path);
    // A twin name that would not fit is not looked for: it could only be another file's.
    if (twin.size() <= static_cast<size_t>(kMaxNameLength) && !platform::EqualsAsciiNoCase(twin, path) &&
        ReadSize(twin.c_str(), &width, &height))
    {
        // From here HasName matches the twin's name, not the one passed in. The original is kept
        // so that Load can fall back to it.
        mName = twin.c_str();
        mTwinOf = path;
    }
    else if (!ReadSize(path, &width, &height))
    {
        OPTIONS_REPORT("Surface %s: no image size could be read", path);
        return false;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

bool Options_SourceSurface::CreateBlank(const char* name, int32_t width, int32_t height)
{
    // The old texture goes first, so a refused name or size also leaves the surface without one.
    ReleaseTexture();
    if (!NameFits(name, "blank surface") || width < 1 || height < 1)
        return false;
    mName = name;
    mFile.Clear();
    const int32_t textureWidth = OptionsTextureSide(width);
    const int32_t textureHeight = OptionsTextureSide(height);
    if (ZelkCreateTexture(this, &mTexture, name, textureWidth, textureHeight, kTextureFormat, kSurfaceTextureLevels,
                          kSurfaceTextureFlags, kSurfaceTextureOptions) != 0 ||
        mTexture == nullptr)
    {
        // Covers an engine call that reports failure yet has set the pointer.
        ReleaseTexture();
        return false;
    }
    TakeNewSerial();
    mWidth = width;
    mHeight = height;
    // Makes GetTexture create an empty texture again instead of looking for a file.
    mCreatedBlank = 1;
    // A 300 x 200 surface gets a 512 x 256 texture, with extents of about 0.586 and 0.781.
    mUExtent = static_cast<float>(width) / static_cast<float>(textureWidth);
    mVExtent = static_cast<float>(height) / static_cast<float>(textureHeight);
    return true;
}

bool Options_SourceSurface::Load(int32_t left, int32_t top, int32_t rightMargin, int32_t bottomMargin)
{
    ReleaseTexture();
    mLoadFailed = false;
    if (LoadFile(File(), left, top, rightMargin, bottomMargin))
        return true;
    if (mTwinOf.c_str()[0] == '\0')
        return false;
    // The twin's header read but its pixels do not: the image it stands for is read instead,
    // under the same name, for good.
    OPTIONS_REPORT("Surface %s does not load: %s is used instead", mName.c_str(), mTwinOf.c_str());
    // Copied before mTwinOf is cleared. Clearing it limits the fallback to one attempt.
    const String original = mTwinOf;
    mTwinOf.Clear();
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadSize(original.c_str(), &width, &height))
        return false;
    // File() now returns the original image, so later reloads skip the twin, while mName stays as
    // callers know it.
    mFile = original;
    mWidth = width;
    mHeight = height;
    return LoadFile(File(), left, top, rightMargin, bottomMargin);
}

// Replaces mTexture without releasing an old one, so the caller must have done that, as Load does.
// The members change only on success.
bool Options_SourceSurface::LoadFile(const char* path, int32_t left, int32_t top, int32_t rightMargin,
                                     int32_t bottomMargin)
{
    zelkSurface* image = nullptr;
    if (ZelkCreateSurface(this, &image, path, mFormat, kSurfaceImageFlags) != 0 || image == nullptr)
        return false;
    const int32_t width = image->mWidth;
    const int32_t height = image->mHeight;
    const int32_t textureWidth = OptionsTextureSide(width);
    const int32_t textureHeight = OptionsTextureSide(height);
    zelkTexture* texture = nullptr;
    if (width < 1 || height < 1 ||
        ZelkCreateTexture(this, &texture, mName.c_str(), textureWidth, textureHeight, mFormat,
                          kSurfaceTextureLevels, kSurfaceTextureFlags, kSurfaceTextureOptions) != 0 ||
        texture == nullptr)
    {
        if (texture != nullptr)
            ZelkReleaseTexture(this, texture);
        // The decoded image is needed only for the copy, so it is released on this path as well as
        // after the blit.
        ZelkReleaseSurface(this, image);
        return false;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    int32_t regionWidth = width - left;
    // A margin that would leave nothing is ignored: with width 300 and left 20, a margin of 30
    // leaves 250 columns, but one of 280 leaves all 280.
    if (rightMargin > 0 && rightMargin < regionWidth)
        regionWidth -= rightMargin;
    int32_t regionHeight = height - top;
    if (bottomMargin > 0 && bottomMargin < regionHeight)
        regionHeight -= bottomMargin;
    // A corner outside the image copies nothing, yet the load still succeeds with the new texture.
    if (regionWidth > 0 && regionHeight > 0)
        image->Blit(left, top, texture, 0, 0, regionWidth, regionHeight, 0, 0, 0);
    ZelkReleaseSurface(this, image);
    mTexture = texture;
    TakeNewSerial();
    // The size and extents describe the whole image even when only a region was copied.
    mWidth = width;
    mHeight = height;
    mUExtent = static_cast<float>(width) / static_cast<float>(textureWidth);
    mVExtent = static_cast<float>(height) / static_cast<float>(textureHeight);
    return true;
}

zelkTexture* Options_SourceSurface::GetTexture()
{
    if (mTexture == nullptr && !mLoadFailed)
    {
        if (mCreatedBlank != 0)
            CreateBlank(mName.c_str(), mWidth, mHeight);
        else
            Load(0, 0, 0, 0);
        // Set after the attempt because Load clears the flag when it starts.
        mLoadFailed = mTexture == nullptr;
    }
    return mTexture;
}

void Options_SourceSurface::Unload(bool force)
{
    // Without force, a surface with mUnloadable at 0 keeps both its texture and its failure mark.
    if (mUnloadable != 0 || force)
    {
        ReleaseTexture();
        mLoadFailed = false;
    }
}

} // namespace qorv
