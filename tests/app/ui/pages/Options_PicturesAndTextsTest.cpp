// The dynamic picture and the text list: the picture loads the file its class names (the
// extension replaced by caption 1, taken as written) once per change of name, so an unchanged
// name loads nothing and a missing file shows nothing; the text list's caption splits into
// pieces and their fonts ("Lap|1|3|2|of|1|12|2" gives four pieces in fonts 1, 2, 1, 2), draws
// them left to right and widens the gizmo to the row.
#include "app/ui/pages/Options_DynamicPicture.h"
#include "app/ui/pages/Options_TextList.h"

#include "app/ui/Options_SourceSurface.h"
#include "engine/util/StringUtil.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class NamedPicture : public Options_DynamicPicture
{
public:
    void GetPictureFileName(char* buffer, size_t size) override { CopyOut(buffer, size, fileName.c_str()); }
    void OnPictureNameBuilt(char* name, size_t) override { built.push_back(name); }
    void OnPictureLoaded(Options_SourceSurface* surface) override { loaded.push_back(surface); }

    std::string fileName;
    std::vector<std::string> built;
    std::vector<Options_SourceSurface*> loaded;
};

void DrawOnce(Options_Gizmo& gizmo, int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    top = 768;
    bottom = 0;
    left = 1024;
    right = 0;
    gizmo.DrawContents(top, bottom, left, right);
}

class OptionsDynamicPictureTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        Write("UIData/Red_pic.tga", ZelkWriteTGA(test::MakePlainImage(40, 20, 0xFFFF0000), false));
        Write("UIData/Blue_pic.tga", ZelkWriteTGA(test::MakePlainImage(30, 10, 0xFF0000FF), false));
        Rescan();
    }
};

using OptionsTextListTest = test::GizmoFixture;

TEST_F(OptionsDynamicPictureTest, ItLoadsOncePerNameAndNotForAnUnchangedOne)
{
    NamedPicture picture;
    Place(picture, 100, 200, 300, 300);
    picture.SetCaption1("_pic.tga");
    EXPECT_STREQ(picture.GetCaptionText(), "_pic.tga") << "taken as written";
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    picture.fileName = "Red.veh";
    for (int32_t frame = 0; frame < 3; ++frame)
        DrawOnce(picture, top, bottom, left, right);
    ASSERT_EQ(picture.loaded.size(), 1u) << "the unchanged name loads nothing more";
    EXPECT_EQ(picture.built, std::vector<std::string>{"Red_pic.tga"});
    ASSERT_EQ(picture.built.size(), 1u);
    ASSERT_NE(picture.loaded[0], nullptr);
    picture.fileName = "red.VEH";
    DrawOnce(picture, top, bottom, left, right);
    EXPECT_EQ(picture.loaded.size(), 1u) << "a name differing only in case is the same";
    EXPECT_EQ(picture.GetState(), 1);
    EXPECT_EQ(picture.GetPicture()->GetWidth(), 40);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 140);
    EXPECT_EQ(bottom, 220);
    // Another name drops the picture and loads the new one; a missing file shows nothing.
    picture.fileName = "Blue";
    DrawOnce(picture, top, bottom, left, right);
    EXPECT_EQ(picture.built.back(), "Blue_pic.tga");
    EXPECT_EQ(picture.GetPicture()->GetWidth(), 30);
    EXPECT_EQ(picture.GetPolygonCount(), 1);
    // Only the file name's own dot is cut: a folder's stays.
    picture.fileName = "Old.Teams\\Blue";
    DrawOnce(picture, top, bottom, left, right);
    EXPECT_EQ(picture.built.back(), "Old.Teams\\Blue_pic.tga");
    picture.fileName = "Green.veh";
    DrawOnce(picture, top, bottom, left, right);
    DrawOnce(picture, top, bottom, left, right);
    EXPECT_EQ(picture.loaded.size(), 4u);
    EXPECT_EQ(picture.loaded.back(), nullptr);
    EXPECT_EQ(picture.GetPicture(), nullptr);
    EXPECT_EQ(picture.GetState(), 0);
    EXPECT_EQ(picture.GetPolygonCount(), 0);
}

TEST_F(OptionsTextListTest, ItSplitsItsCaptionIntoPiecesAndFontsAndDrawsThemInARow)
{
    struct Case
    {
        const char* caption;
        std::vector<std::string> texts;
        std::vector<int32_t> fonts;
    };
    const Case cases[] = {
        {"Lap|1|3|2|of|1|12|2", {"Lap", "3", "of", "12"}, {1, 2, 1, 2}},
        {"||Lap||1||", {"Lap"}, {1}},
        {"A|4|B", {"A"}, {4}},
        {"A|7|B|3", {"A", "B"}, {1, 3}},
        {"", {}, {}},
    };
    for (const Case& c : cases)
    {
        Options_TextList list;
        list.mCaption1.SetText(c.caption);
        list.UpdateLayout();
        EXPECT_EQ(list.mTextList, c.texts) << c.caption;
        EXPECT_EQ(list.mTextFont, c.fonts) << c.caption;
    }
    // Only the first 511 characters are split.
    Options_TextList longList;
    longList.mCaption1.SetText((std::string(509, 'x') + "|1|y|2").c_str());
    longList.UpdateLayout();
    EXPECT_EQ(longList.mTextList, std::vector<std::string>{std::string(509, 'x')});

    // Drawn from point 0, each piece after the last (glyphs 7 wide, 10 high); the gizmo 20 wide
    // widens to the row's 56, and 4 high grows about its middle to 10.
    Options_TextList list;
    Place(list, 100, 200, 120, 204);
    list.mCaption1.SetText("Lap|1|3|2|of|1|12|2");
    list.UpdateLayout();
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    DrawOnce(list, top, bottom, left, right);
    EXPECT_EQ(list.mRight - list.mLeft, 56);
    EXPECT_EQ(list.mBottom - list.mTop, 10);
    EXPECT_EQ(list.mTop, 197);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 156);
}

} // namespace
} // namespace qorv
