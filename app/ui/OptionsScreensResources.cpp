// The UI manager's resources: the archives of the UI data folder, the picture surfaces and the
// fonts the menus name, each found by name without regard to case and loaded once.
#include "app/ui/OptionsScreens.h"

#include "app/core/Config.h"
#include "app/ui/OptionsReport.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <string>

namespace qorv
{

// Returns true only once the archive is open and listed under the name given, not under its full
// path.
bool OptionsScreens::LoadMASArchive(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const std::string folder = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    // The parts are joined without a separator between them. The check that follows works on the
    // joined path, so a name that climbs out of the folder is refused before the canvas opens
    // anything.
    const std::string path = folder + name;
    if (!platform::IsInsideFolder(path, folder))
    {
        OPTIONS_REPORT("Archive %s lies outside the UI data folder: not opened", name);
        return false;
    }
    zelkMASFile* archive = nullptr;
    if (gOptionsCanvas.OpenArchive(path.c_str(), &archive) != 0)
        return false;
    mArchives.Append(new Options_ArchiveEntry(name, archive), true);
    return true;
}

Options_SourceSurface* OptionsScreens::FindSurface(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (Options_SourceSurface* surface = mSurfaces; surface != nullptr; surface = surface->mNext)
    {
        if (surface->HasName(name))
            return surface;
    }
    return nullptr;
}

// Returns the listed surface if the name or its twin is known, or null if neither file exists or
// Probe fails. With loadNow false the surface is only probed and listed, and the rectangle isn't
// used.
Options_SourceSurface* OptionsScreens::LoadSurface(const char* name, bool reportFailure, bool loadNow,
                                                   bool unloadable, int32_t x, int32_t y, int32_t width,
                                                   int32_t height)
{
    if (name == nullptr)
        return nullptr;
    if (Options_SourceSurface* known = FindSurface(name))
        return known;
    // An image known by its twin's name is the same surface.
    const std::string twin = OptionsDdsTwin(name);
    // ZelkFileExists answers 0 for a file that is there, so the comparisons here read the other
    // way round from its name.
    const bool twinExists = ZelkFileExists(this, twin.c_str()) == 0;
    if (twinExists)
    {
        if (Options_SourceSurface* known = FindSurface(twin.c_str()))
            return known;
    }
    // The twin alone is enough: null is returned only if both files are missing.
    if (!twinExists && ZelkFileExists(this, name) != 0)
        return nullptr;
    auto* surface = new Options_SourceSurface();
    if (!surface->Probe(name))
    {
        delete surface;
        return nullptr;
    }
    surface->mUnloadable = unloadable ? 1 : 0;
    if (loadNow && !surface->Load(x, y, width, height) && reportFailure)
    {
        char text[kErrorTextSize];
        FormatOut(text, sizeof text, "Unable to load surface \"%s\"", name);
        delete surface;
        ShowOptionsError(text);
    }
    // Walks the links themselves, so an empty list needs no special case: link then still points
    // at mSurfaces. Appending at the end keeps the load order.
    Options_SourceSurface** link = &mSurfaces;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = surface;
    ++mSurfaceCount;
    return surface;
}

void OptionsScreens::ReloadSurface(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The old surface has to go first, since LoadSurface hands back a known one without reading
    // the file again. Pointers to the old surface are dead after this call.
    RemoveSurface(name);
    LoadSurface(name, true, true, true, x, y, width, height);
}

bool OptionsScreens::RemoveSurface(const char* name)
{
    // link is the pointer that leads to the surface, either mSurfaces or the previous one's mNext,
    // so one assignment unlinks the first entry as well as a later one.
    for (Options_SourceSurface** link = &mSurfaces; *link != nullptr; link = &(*link)->mNext)
    {
        Options_SourceSurface* surface = *link;
        if (!surface->HasName(name))
            continue;
        *link = surface->mNext;
        --mSurfaceCount;
        // The drag icon is a second pointer to a listed surface and would dangle after the delete.
        if (mDragIcon == surface)
            mDragIcon = nullptr;
        surface->Unload(true);
        delete surface;
        return true;
    }
    return false;
}

bool OptionsScreens::UnloadSurface(const char* name)
{
    Options_SourceSurface* surface = FindSurface(name);
    if (surface == nullptr)
        return false;
    // Unlike RemoveSurface, this keeps the entry on the list and in the count, so pointers to it
    // stay valid.
    surface->Unload(true);
    return true;
}

Options_SourceSurface* OptionsScreens::CreateBlankSurface(const char* name, int32_t width, int32_t height)
{
    if (name == nullptr)
        return nullptr;
    // A known name wins over the size asked for: the existing surface comes back with its own
    // width and height.
    if (Options_SourceSurface* known = FindSurface(name))
        return known;
    auto* surface = new Options_SourceSurface();
    if (!surface->CreateBlank(name, width, height))
    {
        delete surface;
        return nullptr;
    }
    Options_SourceSurface** link = &mSurfaces;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = surface;
    ++mSurfaceCount;
    return surface;
}

Options_Font* OptionsScreens::FindFont(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return mFonts.Find([name](const Options_Font& font) { return font.HasName(name); });
}

bool OptionsScreens::LoadFont(const char* name)
{
    if (name == nullptr)
        return false;
    if (HasFont(name))
        return true;
    // AddFont takes over the new font and deletes it if it can't load, so nothing is left to free
    // here.
    return AddFont(new Options_Font(name));
}

// Owns the font from the call on: after a false result for a font that failed to load, the
// caller's pointer is dead. No name is checked here, so LoadFont looks for a duplicate first.
bool OptionsScreens::AddFont(Options_Font* font)
{
    if (font == nullptr)
        return false;
    if (!font->Load())
    {
        OPTIONS_REPORT("Font %s (%s) could not be loaded", font->mName.c_str(), font->mFile.c_str());
        delete font;
        return false;
    }
    mFonts.Append(font, true);
    return true;
}

bool OptionsScreens::AddFontMap(const char* name, const char* face, int32_t points)
{
    // A name already taken gives false here, whereas LoadFont answers true for it.
    if (name == nullptr || name[0] == '\0' || HasFont(name))
        return false;
    auto* font = new Options_Font(name);
    if (!font->LoadFontMap(face, points))
    {
        delete font;
        return false;
    }
    mFonts.Append(font, true);
    return true;
}

void OptionsScreens::SetSystemFont(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    // The result isn't needed: the lookup that follows finds the font whether it was loaded now or
    // earlier, and a failure falls back to the first font listed.
    LoadFont(name);
    mDefaultFont = FindFont(name);
    if (mDefaultFont == nullptr)
        mDefaultFont = mFonts.PeekAt(0);
}

Options_Font* OptionsScreens::SetFont(const char* name)
{
    Options_Font* font = FindFont(name);
    // An unknown name returns null and leaves the current font as it was.
    if (font != nullptr)
        mCurrentFont = font;
    return font;
}

const char* OptionsScreens::GetCurrentFontName() const
{
    return mCurrentFont != nullptr ? mCurrentFont->mName.c_str() : nullptr;
}

const char* OptionsScreens::GetDefaultFontName() const
{
    // Gives an empty text without a default font, where GetCurrentFontName gives null without a
    // current one.
    return mDefaultFont != nullptr ? mDefaultFont->mName.c_str() : "";
}

} // namespace qorv
