/*
 * Pins down which texts ResourceId accepts, how ids join and compare, and what misuse reports. The
 * two static checks run over plain tables, while other tests build ids and use BoxProbe to catch
 * the assert boxes raised on the way. A rejected text leaves an empty id, so a caller can tell the
 * failure from empty() as well as from the box.
 */
#include "framework/ResourceId.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

using qorv::ResourceId;

TEST(ResourceId, IsValidId)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"/a.b/c-d_e/0", true},
        {"/boot_storage", true},
        {"/id_12", true},
        {"/a..b/.c/d.", true},
        {"/", false},
        {"/a/", false},
        {"/a//b", false},
        {"a/b", false},
        {"/A", false},
        {"/a b", false},
        {"/a\\b", false},
        // Components never climb out of where the id points.
        {"/.", false},
        {"/..", false},
        {"/a/../b", false},
        {"/a/./b", false},
        {"/a/..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, ResourceId::isValidId(c.text)) << '"' << c.text << '"';
}

// The rules differ from isValidId() in more than the leading slash: the empty text is refused
// here, and a trailing slash, as in "a/b/", is accepted.
TEST(ResourceId, IsRelativeId)
{
    const struct
    {
        const char* text;
        bool relative;
    } cases[] = {
        {"", false},   {"/a", false},   {"a", true},      {"a/b/", true},  {"cars/car1", true}, {"A", false},
        {"..", false}, {"../x", false}, {"a/./b", false}, {"a/..", false}, {"a..b/.c", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.relative, ResourceId::isRelativeId(c.text)) << '"' << c.text << '"';
}

TEST(ResourceId, SetLowersTheCaseAndConstructionKeepsIt)
{
    test::BoxProbe probe;
    ResourceId id;
    // set() lowers the capitals, so this text passes without a box; the constructor takes the text
    // as given and refuses it.
    id.set("/Main_Storage");
    EXPECT_EQ("/main_storage", id.str());
    EXPECT_EQ(0u, probe.Count());

    const ResourceId invalid("/Main_Storage");
    EXPECT_TRUE(invalid.empty());
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ("Break", probe.Boxes()[0].caption);
    EXPECT_EQ(test::AssertBoxText("Invalid resource id: '/Main_Storage'"), probe.LastText());
}

TEST(ResourceId, InvalidTextsGiveTheEmptyId)
{
    test::BoxProbe probe;
    // "../b" is in the list because the constructor also takes relative ids: it has no leading
    // slash, yet its ".." component rules it out.
    for (const char* text : {"/", "/a/", "/a//b", "/a/../b", "../b", "/A"})
    {
        EXPECT_TRUE(ResourceId(text).empty()) << text;
        EXPECT_EQ(test::AssertBoxText(std::string("Invalid resource id: '") + text + "'"), probe.LastText());
    }
    EXPECT_EQ(6u, probe.Count());
}

TEST(ResourceId, RelativeIdsAreKeptAndJoined)
{
    const ResourceId relative("cars/car1");
    EXPECT_EQ("cars/car1", relative.str());
    EXPECT_EQ("/main_storage/cars/car1", (ResourceId("/main_storage") + "cars/car1").str());
}

TEST(ResourceId, MisuseReports)
{
    test::BoxProbe probe;
    EXPECT_EQ("", ResourceId().str());
    EXPECT_EQ(test::AssertBoxText("!empty()"), probe.LastText());

    probe.Clear();
    ResourceId("/a") + "/b";
    EXPECT_EQ(test::AssertBoxText("isRelativeId(relativeId)"), probe.Boxes().at(0).text);

    probe.Clear();
    // Both parts are accepted as relative ids, so the box comes from the join, which needs an id
    // starting with a slash.
    ResourceId("a") + "b";
    EXPECT_EQ(test::AssertBoxText("isValidId(id.str())"), probe.Boxes().at(0).text);
}

TEST(ResourceId, OrderIsByteWise)
{
    EXPECT_TRUE(ResourceId("/a") < ResourceId("/b"));
    // An id sorts before the longer ids it is a prefix of.
    EXPECT_TRUE(ResourceId("/a") < ResourceId("/a/b"));
    EXPECT_FALSE(ResourceId("/b") < ResourceId("/a"));
    EXPECT_TRUE(ResourceId() < ResourceId("/a"));
}
