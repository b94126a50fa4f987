// Source surfaces and the manager's surface list: an image known by its ".DDS" twin, a twin that
// does not load giving way to its image, blank textures of power-of-two sides, a region copied
// into the texture's corner, unloading and reloading, names too long for the menus, the fatal
// error of a surface that must load, and the archives of the UI data folder.
#include "app/ui/Options_SourceSurface.h"

#include "app/core/GameState.h"
#include "app/ui/OptionsScreens.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkTexture.h"
#include "platform/MessageBox.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// Gives each test a UI folder with images and ".DDS" twins whose sizes differ, so the width of a
// surface tells which of the two files was read.
class OptionsSourceSurfaceTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        // The base class goes first, as it sets up what the writes and the scan use. The scan
        // comes last so that it takes in the files just written; tests that add files scan again.
        MenuResources::SetUp();
        Write("UIData/Button.bmp", ZelkWriteBMP(test::MakePlainImage(200, 100, 0xFF0000FF)));
        Write("UIData/Button.DDS", ZelkWriteDDS(test::MakePlainImage(64, 32, 0xFF00FF00)));
        Write("UIData/Wide.tga", ZelkWriteTGA(test::MakePlainImage(300, 100, 0xFFFF0000), false));
        // A twin whose size reads but which no texture can hold, and one that is no image.
        Write("UIData/Huge.DDS", ZelkWriteDDS(test::MakePlainImage(5000, 2, 0xFFFFFFFF)));
        Write("UIData/Huge.tga", ZelkWriteTGA(test::MakePlainImage(40, 20, 0xFF808080), false));
        Write("UIData/Garbage.DDS", std::vector<uint8_t>(64, 'x'));
        Write("UIData/Garbage.tga", ZelkWriteTGA(test::MakePlainImage(30, 10, 0xFF808080), false));
        // 40 bytes that are no image, with no twin to fall back on.
        Write("UIData/Broken.tga", std::vector<uint8_t>(40, 'x'));
        Scan();
    }
};

TEST_F(OptionsSourceSurfaceTest, AnImageWithADdsTwinIsKnownByTheTwinsNameAndReadFromIt)
{
    // The first flag makes a failed load fatal, the second loads the pixels at once instead of on
    // the first GetTexture, and a false third one keeps the texture through an unforced unload.
    // The four numbers are the region.
    Options_SourceSurface* button = mMenus->LoadSurface("Button.bmp", true, false, true, 0, 0, 0, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->mName.c_str(), "Button.DDS");
    EXPECT_EQ(button->mWidth, 64);
    EXPECT_EQ(button->mHeight, 32);
    EXPECT_EQ(button->mFormat, 8);
    // Names are compared without regard to case, and a second request returns the surface already
    // held.
    EXPECT_EQ(mMenus->LoadSurface("button.bmp", true, false, true, 0, 0, 0, 0), button);
    // There is no Button.tga: the extension is exchanged for ".DDS" before the lookup, so a
    // different name still leads to the same surface.
    EXPECT_EQ(mMenus->LoadSurface("BUTTON.TGA", true, false, true, 0, 0, 0, 0), button) << "the same twin";
    EXPECT_EQ(mMenus->FindSurface("button.dds"), button);
    EXPECT_EQ(mMenus->GetSurfaceCount(), 1);
    EXPECT_EQ(mMenus->LoadSurface(nullptr, true, false, true, 0, 0, 0, 0), nullptr);
    // Null comes back even with the fatal flag set: a name that is not found at all does not end
    // the program.
    EXPECT_EQ(mMenus->LoadSurface("Missing.bmp", true, true, true, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(mMenus->FindSurface(nullptr), nullptr);

    // A twin that is no image leaves the image named.
    Options_SourceSurface* garbage = mMenus->LoadSurface("Garbage.tga", true, true, true, 0, 0, 0, 0);
    ASSERT_NE(garbage, nullptr);
    // The size of Garbage.DDS cannot be read, so the twin is dropped before the surface gets its
    // name. Huge.DDS in the next test passes that step and fails only when its pixels are loaded.
    EXPECT_STREQ(garbage->mName.c_str(), "Garbage.tga");
    EXPECT_EQ(garbage->mWidth, 30);
    ASSERT_NE(garbage->mTexture, nullptr);
}

// The twin's header reads 5000 by 2, so the surface takes its name and size, but no texture can be
// made from it. The first GetTexture then turns to Huge.tga and corrects the size to 40 by 20.
TEST_F(OptionsSourceSurfaceTest, ATwinThatDoesNotLoadGivesWayToItsImageUnderTheSameName)
{
    Options_SourceSurface* cut = mMenus->LoadSurface("Huge.tga", true, false, true, 0, 0, 0, 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(cut->mName.c_str(), "Huge.DDS");
    EXPECT_EQ(cut->mWidth, 5000) << "the twin's header";
    // Drawn in a session's menus, where nothing may trace: the fallback is not reported there.
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    ASSERT_NE(cut->GetTexture(), nullptr);
    gGameState.SetState(state);
    EXPECT_STREQ(cut->mName.c_str(), "Huge.DDS") << "polygons find it by the name they were given";
    EXPECT_EQ(cut->mWidth, 40);
    EXPECT_EQ(cut->mHeight, 20);
    // 40 and 20 rounded up to powers of two.
    EXPECT_EQ(cut->mTexture->mWidth, 64);
    EXPECT_EQ(cut->mTexture->mHeight, 32);
    cut->Unload(true);
    // The choice of the image outlives the unload, so the failing twin is not tried again.
    ASSERT_NE(cut->GetTexture(), nullptr) << "the image again, not the twin";
    EXPECT_EQ(cut->mWidth, 40);
}

// The texture's sides are the size rounded up to powers of two, and the extents tell how much of
// it the surface covers: 300 / 512 = 0.5859375 and 100 / 128 = 0.78125.
TEST_F(OptionsSourceSurfaceTest, ABlankSurfaceHasPowerOfTwoSidesAndExtentsOfItsSize)
{
    Options_SourceSurface blank;
    ASSERT_TRUE(blank.CreateBlank("binkASurf_512_1", 300, 100));
    ASSERT_NE(blank.mTexture, nullptr);
    EXPECT_EQ(blank.mTexture->mWidth, 512);
    EXPECT_EQ(blank.mTexture->mHeight, 128);
    // The texture carries the name in capitals.
    EXPECT_STREQ(blank.mTexture->GetName(), "BINKASURF_512_1");
    EXPECT_FLOAT_EQ(blank.mUExtent, 0.5859375f);
    EXPECT_FLOAT_EQ(blank.mVExtent, 0.78125f);
    EXPECT_EQ(blank.mWidth, 300);
    EXPECT_EQ(blank.mCreatedBlank, 1);
    // Given back, it is made blank again rather than read from a file of its name.
    blank.Unload(true);
    EXPECT_EQ(blank.mTexture, nullptr);
    // No file of this name exists, so the texture can only come from the size the surface
    // remembers.
    ASSERT_NE(blank.GetTexture(), nullptr);
    EXPECT_EQ(blank.mTexture->mWidth, 512);
    EXPECT_FALSE(blank.CreateBlank("none", 0, 10));

    struct Side
    {
        int32_t n, side;
    };
    // The smallest power of two not below n, and at least 1. An exact power such as 1024 stays,
    // 1025 goes to 2048, and the largest input stops at 1 << 30, because the next power does not
    // fit an int32_t.
    for (const Side& s : {Side{-3, 1}, Side{0, 1}, Side{1, 1}, Side{2, 2}, Side{3, 4}, Side{1024, 1024},
                          Side{1025, 2048}, Side{0x7FFFFFFF, 1 << 30}})
        EXPECT_EQ(OptionsTextureSide(s.n), s.side) << s.n;

    Options_SourceSurface* made = mMenus->CreateBlankSurface("Movie", 640, 480);
    ASSERT_NE(made, nullptr);
    // The name is already held, in other case, so the same surface returns and the new size of 8
    // by 8 is ignored: the texture is still 1024 wide.
    EXPECT_EQ(mMenus->CreateBlankSurface("MOVIE", 8, 8), made);
    EXPECT_EQ(made->mTexture->mWidth, 1024);
}

// The region from (left, top), less positive margins smaller than what is left, goes to the
// texture's corner; the texture and the extents are those of the whole image.
TEST_F(OptionsSourceSurfaceTest, ALoadCopiesTheRegionIntoTheCornerOfATextureOfTheWholeImage)
{
    Options_SourceSurface* wide = mMenus->LoadSurface("Wide.tga", true, false, true, 0, 0, 0, 0);
    ASSERT_NE(wide, nullptr);
    struct Case
    {
        int32_t left, top, right, bottom;
        const char* copy;
    };
    // The second case copies 300 - 10 - 30 = 260 by 100 - 20 - 40 = 40 from (10, 20). In the
    // third, margins of 400 and 100 are not smaller than the image, so they are ignored. In the
    // fourth, the negative left counts as 0 and the negative margin as none.
    for (const Case& c : {Case{0, 0, 0, 0, "ReadBackBuffer(0,0,0,0,300,100,300,100,0)"},
                          Case{10, 20, 30, 40, "ReadBackBuffer(10,20,0,0,260,40,260,40,0)"},
                          Case{0, 0, 400, 100, "ReadBackBuffer(0,0,0,0,300,100,300,100,0)"},
                          Case{-5, 0, -1, 0, "ReadBackBuffer(0,0,0,0,300,100,300,100,0)"}})
    {
        // The recorded calls are shared by all the cases, so they are emptied to leave only this
        // load's copy.
        test::RecordingDevice::Calls().clear();
        ASSERT_TRUE(wide->Load(c.left, c.top, c.right, c.bottom)) << c.copy;
        EXPECT_EQ(CallsNamed("ReadBackBuffer"), std::vector<std::string>{c.copy});
        EXPECT_EQ(wide->mTexture->mWidth, 512);
        EXPECT_EQ(wide->mTexture->mHeight, 128);
        EXPECT_EQ(wide->mWidth, 300);
        // Measured on the whole image of 300 by 100, even when a smaller region was copied.
        EXPECT_FLOAT_EQ(wide->mUExtent, 300.0f / 512.0f);
        EXPECT_FLOAT_EQ(wide->mVExtent, 100.0f / 128.0f);
    }
}

// Follows one surface through an unforced unload, a forced one, a reload and its removal. The
// count of 1 in between shows that unloading gives up the texture but keeps the record.
TEST_F(OptionsSourceSurfaceTest, OnlyUnloadableSurfacesGiveTheirTextureBackUnforced)
{
    Options_SourceSurface* kept = mMenus->LoadSurface("Wide.tga", true, true, false, 0, 0, 0, 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->mTexture, nullptr);
    EXPECT_EQ(kept->mUnloadable, 0);
    kept->Unload(false);
    EXPECT_NE(kept->mTexture, nullptr);
    EXPECT_TRUE(mMenus->UnloadSurface("wide.tga"));
    EXPECT_EQ(kept->mTexture, nullptr) << "the manager's unload is forced";
    EXPECT_EQ(mMenus->GetSurfaceCount(), 1);
    ASSERT_NE(kept->GetTexture(), nullptr);
    EXPECT_FALSE(mMenus->UnloadSurface("none"));

    mMenus->ReloadSurface("Wide.tga", 0, 50, 0, 0);
    // Looked up again by name instead of going through the older pointer. The reload also changes
    // the surface's flag: it was 0 and is now 1, so an unforced unload may take the texture.
    Options_SourceSurface* reloaded = mMenus->FindSurface("Wide.tga");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->mTexture, nullptr);
    EXPECT_EQ(reloaded->mUnloadable, 1);
    EXPECT_EQ(mMenus->GetSurfaceCount(), 1);
    EXPECT_TRUE(mMenus->RemoveSurface("WIDE.TGA"));
    // The first call took the record out, so a second finds nothing and says so.
    EXPECT_FALSE(mMenus->RemoveSurface("WIDE.TGA"));
    EXPECT_EQ(mMenus->GetSurfaceCount(), 0);
}

TEST_F(OptionsSourceSurfaceTest, ASurfaceThatDoesNotLoadIsKeptWithoutPixelsAndNamesTooLongAreRefused)
{
    Options_SourceSurface* broken = mMenus->LoadSurface("Broken.tga", false, true, true, 0, 0, 0, 0);
    EXPECT_EQ(broken, nullptr) << "no size can be read from it";
    // 124 letters and the four of ".tga" make 128 characters. The file exists and is a valid
    // image, so only the length can cause the refusal; 127 characters, tried below, are still
    // accepted.
    const std::string longName = std::string(124, 'a') + ".tga";
    Write("UIData/" + longName, ZelkWriteTGA(test::MakePlainImage(4, 4, 0xFFFFFFFF), false));
    Scan();
    // A surface on its own, outside the manager's list, so that Probe is tested without a lookup
    // in between.
    Options_SourceSurface surface;
    EXPECT_FALSE(surface.Probe(longName.c_str())) << "128 characters";
    EXPECT_FALSE(surface.Probe(nullptr));
    EXPECT_EQ(mMenus->LoadSurface(longName.c_str(), true, true, true, 0, 0, 0, 0), nullptr);
    const std::string fits = std::string(123, 'a') + ".tga";
    Write("UIData/" + fits, ZelkWriteTGA(test::MakePlainImage(4, 4, 0xFFFFFFFF), false));
    Scan();
    EXPECT_TRUE(surface.Probe(fits.c_str()));
    EXPECT_EQ(surface.mWidth, 4);
}

// The menus ask for a texture every frame: an image that does not load is not read again on
// every ask, only once the surface has been unloaded (or loaded on purpose).
TEST_F(OptionsSourceSurfaceTest, AnImageThatDoesNotLoadIsNotReadAgainUntilUnloaded)
{
    Write("UIData/Gone.tga", ZelkWriteTGA(test::MakePlainImage(8, 8, 0xFFFFFFFF), false));
    Scan();
    Options_SourceSurface surface;
    // Probe takes only the name and the size; the pixels are first read by GetTexture, when the
    // file is already gone.
    ASSERT_TRUE(surface.Probe("Gone.tga"));
    const std::string bytes = test::TempDir::Read(mFolder / "UIData/Gone.tga");
    std::filesystem::remove(mFolder / "UIData/Gone.tga");
    EXPECT_EQ(surface.GetTexture(), nullptr);
    mFolder.Write("UIData/Gone.tga", bytes);
    EXPECT_EQ(surface.GetTexture(), nullptr) << "not read again";
    // Unloading forgets the failure as well as the texture, even though there was no texture to
    // give back.
    surface.Unload(true);
    EXPECT_NE(surface.GetTexture(), nullptr) << "read again once unloaded";
    surface.Unload(true);
    std::filesystem::remove(mFolder / "UIData/Gone.tga");
    // Load reports the failure by its result, and the failure does not hold back the next Load,
    // unlike repeated calls of GetTexture.
    EXPECT_FALSE(surface.Load(0, 0, 0, 0));
    mFolder.Write("UIData/Gone.tga", bytes);
    EXPECT_TRUE(surface.Load(0, 0, 0, 0)) << "a load on purpose tries again";
}

// Writes the caption and text to stderr, where a death test looks for its message, and answers at
// once so that no window waits for a person.
class PrintedSurfaceBoxes : public platform::MessageBoxBackend
{
public:
    int Show(const std::string& caption, const std::string& text, unsigned) override
    {
        std::fprintf(stderr, "%s|%s\n", caption.c_str(), text.c_str());
        return platform::BOX_RESULT_OK;
    }
};

using OptionsSourceSurfaceDeathTest = OptionsSourceSurfaceTest;

// The alias gives the suite a name ending in DeathTest, which GoogleTest runs before the other
// suites.
TEST_F(OptionsSourceSurfaceDeathTest, ASurfaceThatMustLoadAndDoesNotEndsTheProgram)
{
    // Its size reads; no texture can hold it.
    Write("UIData/TooWide.tga", ZelkWriteTGA(test::MakePlainImage(5000, 2, 0xFFFFFFFF), false));
    Scan();
    // The block runs in a child process, so the message box backend set there and the exit do not
    // touch the test itself. The bar is escaped because the expected text is a regular expression.
    EXPECT_EXIT(
        {
            PrintedSurfaceBoxes boxes;
            platform::SetMessageBoxBackend(&boxes);
            mMenus->LoadSurface("TooWide.tga", true, true, true, 0, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "Options Error\\|Unable to load surface \"TooWide.tga\"");
    // The same file with the first flag false: the load fails again, but the surface remains with
    // its name and size and without a texture.
    Options_SourceSurface* kept = mMenus->LoadSurface("TooWide.tga", false, true, true, 0, 0, 0, 0);
    ASSERT_NE(kept, nullptr) << "without the report it stays, to be tried again";
    EXPECT_EQ(kept->mTexture, nullptr);
    EXPECT_EQ(kept->GetTexture(), nullptr);
}

// Opens an archive by name, loads an image that exists only inside it, then frees the menus.
// FreeAll drops the surfaces, so the pointer to the packed one is not used afterwards.
TEST_F(OptionsSourceSurfaceTest, ArchivesOpenInTheUiDataFolderAndCloseWithTheMenus)
{
    zelkMASWriter writer;
    writer.Add("Packed.tga", test::FileBytes(ZelkWriteTGA(test::MakePlainImage(16, 8, 0xFFFFFFFF), false)), true);
    ASSERT_TRUE(writer.Write(mFolder / "UIData/Pack.QVF"));
    Scan();
    // A missing archive, a null name and a name that climbs out of the folder all give false, and
    // the count of 1 below shows that they left no record.
    EXPECT_FALSE(mMenus->LoadMASArchive("Missing.QVF"));
    EXPECT_FALSE(mMenus->LoadMASArchive(nullptr));
    EXPECT_FALSE(mMenus->LoadMASArchive("..\\UIData\\..\\..\\Pack.QVF"));
    ASSERT_TRUE(mMenus->LoadMASArchive("pack.qvf"));
    ASSERT_EQ(mMenus->GetArchiveCount(), 1);
    // The record keeps the name as it was asked for, not the spelling on disk.
    EXPECT_STREQ(mMenus->GetArchive(0)->mName.c_str(), "pack.qvf");
    EXPECT_NE(mMenus->GetArchive(0)->mArchive, nullptr);
    Options_SourceSurface* packed = mMenus->LoadSurface("Packed.tga", true, true, true, 0, 0, 0, 0);
    ASSERT_NE(packed, nullptr) << "found in the archive";
    EXPECT_EQ(packed->mWidth, 16);
    mMenus->FreeAll();
    EXPECT_EQ(mMenus->GetSurfaceCount(), 0);
    ASSERT_EQ(mMenus->GetArchiveCount(), 1) << "the record stays";
    // The record remains, but its archive is closed, so mArchive has to be checked for null before
    // it is used.
    EXPECT_EQ(mMenus->GetArchive(0)->mArchive, nullptr);
}

} // namespace
} // namespace qorv
