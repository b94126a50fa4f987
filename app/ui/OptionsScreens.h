// The UI manager of one set of menu pages, as the in-race overlays use it: a menu file read
// once, a page chosen by name and one frame run at a time. The widget framework and the menu
// reader come later; until then the manager records what it was given and asked, the reader
// only checks that the file opens, and no page is known.
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

class OptionsScreens
{
public:
    void SetMenuFile(const char* name) { mMenuFile = name != nullptr ? name : ""; }
    // 0 when the name is unknown (every name, until pages come with the menu reader); the
    // name asked for is kept.
    int32_t GoToPageByName(const char* name, int32_t flag);
    // The input step, the pages' step and the drawing of one frame; counted.
    void Update() { ++mUpdates; }
    void UpdatePages() { ++mPageUpdates; }
    void SetStartedFlag(uint8_t started) { mStarted = started; }
    void Draw() { ++mDraws; }
    // Everything the manager holds goes: the file, the page and the menu read.
    void FreeAll();

    const std::string& GetMenuFile() const { return mMenuFile; }
    const std::string& GetRequestedPage() const { return mRequestedPage; }
    bool IsMenuRead() const { return mMenuRead; }
    int32_t GetUpdateCount() const { return mUpdates; }
    int32_t GetPageUpdateCount() const { return mPageUpdates; }
    int32_t GetDrawCount() const { return mDraws; }
    uint8_t GetStartedFlag() const { return mStarted; }

private:
    friend class Options_OSC_Reader;

    std::string mMenuFile;
    std::string mRequestedPage;
    bool mMenuRead = false;
    int32_t mUpdates = 0;
    int32_t mPageUpdates = 0;
    int32_t mDraws = 0;
    uint8_t mStarted = 0;
};

class Options_OSC_Reader
{
public:
    // Reads the manager's menu file: 0 when it opens, -1 when it does not (the manager stays
    // empty). The three flags belong to the full reader.
    static int32_t ReadMenuFile(OptionsScreens* manager, int32_t, int32_t, int32_t);
};

} // namespace qorv
