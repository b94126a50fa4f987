// The server query's fields on byte fixtures: what the writer refuses, what the readers make of
// broken, cut and colliding answers.
#include "app/net/ServerQueryFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Builds a field by hand, independently of AppendIntField: 0xFF, the type digit 1, 0xFE, key,
// 0xFE, value, 0xFF. The value is a string so that broken numbers such as "4x" can be written. The
// literals are split because "\xFF1" would be read as one longer hex escape.
std::string IntField(const std::string& key, const std::string& value)
{
    return "\xFF" "1\xFE" + key + "\xFE" + value + "\xFF";
}

// The same layout with type digit 2. Key "2" with "Chicane" takes 13 bytes: 6 around the value and
// 7 for the text.
std::string TextField(const std::string& key, const std::string& value)
{
    return "\xFF" "2\xFE" + key + "\xFE" + value + "\xFF";
}

// Compares the writer with the hand-built fields and then reads them back, so an error shared by
// writer and reader still shows.
TEST(ServerQueryFields, WrittenFieldsReadBack)
{
    // The writers append at the terminating zero, so the buffer must already hold a string. The
    // rest of the array is zero-filled.
    char reply[kServerAnswerSize] = "Chicane_Response";
    ASSERT_TRUE(AppendIntField(reply, sizeof reply, 8, -4));
    ASSERT_TRUE(AppendTextField(reply, sizeof reply, 2, "Chicane"));
    EXPECT_EQ(std::string(reply), "Chicane_Response" + IntField("8", "-4") + TextField("2", "Chicane"));
    char value[kServerValueSize];
    EXPECT_EQ(ReadIntField(reply, sizeof reply, 8, 99), -4);
    EXPECT_STREQ(ReadTextField(reply, sizeof reply, 2, "", value), "Chicane");
    // An absent key gives the caller's default pointer itself.
    const char* fallback = "none";
    // Compares pointers, not characters: a caller can tell a missing field from a present one by
    // getting its own pointer back.
    EXPECT_EQ(ReadTextField(reply, sizeof reply, 3, fallback, value), fallback);
    EXPECT_EQ(ReadTextField(reply, sizeof reply, 8, fallback, value), fallback); // an integer, not a text

    // A field that does not fit with its zero is refused whole.
    char small[24] = "Chicane_Response";
    // Key 38 with 1000 takes 11 bytes, and 16 + 11 + 1 = 28 does not fit in 24.
    EXPECT_FALSE(AppendIntField(small, sizeof small, 38, 1000));
    EXPECT_STREQ(small, "Chicane_Response");
    ASSERT_TRUE(AppendIntField(small, sizeof small, 1, 5)); // 7 bytes: 16 + 7 + zero = 24
    char full[4] = {'a', 'b', 'c', 'd'};                      // no zero at all
    // The search for the end must stop at the given size. With no zero inside it there is no place
    // to append, so the writer refuses.
    EXPECT_FALSE(AppendIntField(full, sizeof full, 1, 1));
}

// Both readers run on every case. A field of the other type counts as absent, so an integer case
// also checks that the text reader gives its default, and the reverse.
TEST(ServerQueryFields, BrokenAnswersAreRefusedOrCutWithinTheirBuffer)
{
    struct Case
    {
        const char* name;
        std::string answer;
        int32_t key;
        int32_t integer; // -7: the default
        const char* text; // null: the default
    };
    const std::string tag = kServerReplyTag;
    const std::string longText(400, 'x');
    // Keys compare whole, so 1 does not match 10 whichever comes first. 2147483648 is one above
    // the largest int32_t and gives the default, while -2147483648 is the lowest value and is
    // read.
    const Case cases[] = {
        {"integer", tag + IntField("8", "4"), 8, 4, nullptr},
        {"text", tag + TextField("5", "Eastmoor"), 5, -7, "Eastmoor"},
        {"missing closing 0xFF", tag + "\xFF" "1\xFE" "8\xFE" "4", 8, -7, nullptr},
        {"0xFF inside a text ends it", tag + TextField("5", "East\xFFmoor"), 5, -7, "East"},
        {"a zero ends the answer", tag + std::string("\0", 1) + IntField("8", "4"), 8, -7, nullptr},
        {"key 1 is not key 10", tag + IntField("10", "4") + IntField("1", "6"), 1, 6, nullptr},
        {"key 1 alone when only 10 is there", tag + IntField("10", "4"), 1, -7, nullptr},
        {"text key 2 is not 21", tag + TextField("21", "Other") + TextField("2", "Chicane"), 2, -7, "Chicane"},
        {"non-numeric integer", tag + IntField("8", "4x"), 8, -7, nullptr},
        {"empty integer", tag + IntField("8", ""), 8, -7, nullptr},
        {"a lone minus", tag + IntField("8", "-"), 8, -7, nullptr},
        {"overflowing integer", tag + IntField("8", "2147483648"), 8, -7, nullptr},
        {"long overflow", tag + IntField("8", std::string(300, '9')), 8, -7, nullptr},
        {"lowest integer", tag + IntField("8", "-2147483648"), 8, INT32_MIN, nullptr},
        {"a text cut at 255", tag + TextField("5", longText), 5, -7, nullptr},
    };
    for (const Case& c : cases)
    {
        // Exactly as long as the bytes: no zero after them unless the fixture holds one.
        const std::string bytes = c.answer;
        // The size is passed without a terminator in it, so a reader that looks for a zero beyond
        // size would leave the fixture's bytes.
        EXPECT_EQ(ReadIntField(bytes.data(), bytes.size(), c.key, -7), c.integer) << c.name;
        char value[kServerValueSize];
        const char* fallback = "default";
        const char* text = ReadTextField(bytes.data(), bytes.size(), c.key, fallback, value);
        // This case must be picked out before the null test: its text is null in the table, which
        // otherwise means the default, but the reader returns the first 255 characters.
        if (std::string(c.name) == "a text cut at 255")
            EXPECT_EQ(std::string(text), longText.substr(0, 255)) << c.name;
        else if (c.text == nullptr)
            EXPECT_EQ(text, fallback) << c.name;
        else
            EXPECT_STREQ(text, c.text) << c.name;
    }
}

// The address field for this host is 21 bytes: 7 around the value and 14 for the address. After
// 490 bytes of text, 490 + 21 + 1 = 512 just fits; after 495 it would need 517 and is left out
// whole. A datagram of 512 bytes or more is cut to 511 to leave room for the zero.
TEST(ServerQueryFields, StoredAnswersStayWithinTheirBufferAndKeepTheAddressWhenItFits)
{
    struct Case
    {
        const char* name;
        std::string datagram;
        bool stored;
        size_t length;      // of the stored text without the address field
        bool addressAdded;
    };
    const std::string tag = kServerReplyTag;
    const std::string fields = IntField("8", "4");
    const Case cases[] = {
        {"with its zero", tag + fields + std::string("\0junk", 5), true, tag.size() + fields.size(), true},
        {"no terminator", tag + fields, true, tag.size() + fields.size(), true},
        {"exactly 512 bytes, no zero", tag + std::string(512 - tag.size(), 'a'), true, 511, false},
        {"600 bytes, no zero", tag + std::string(600 - tag.size(), 'a'), true, 511, false},
        {"room for no address", tag + std::string(495 - tag.size(), 'a'), true, 495, false},
        {"room for the address exactly", tag + std::string(490 - tag.size(), 'a'), true, 490, true},
        {"another game's tag", "QVF2_Response" + fields, false, 0, false},
        {"cut tag", tag.substr(0, 7), false, 0, false},
        {"empty", "", false, 0, false},
    };
    const char* host = "192.168.10.200";
    for (const Case& c : cases)
    {
        char answer[kServerAnswerSize];
        // Filled with a byte that is not zero, so a missing terminator cannot be hidden by a zero
        // that was there before.
        std::memset(answer, 'z', sizeof answer);
        const bool stored = StoreServerAnswer(reinterpret_cast<const uint8_t*>(c.datagram.data()), c.datagram.size(),
                                              host, answer);
        ASSERT_EQ(stored, c.stored) << c.name;
        if (!stored)
            continue;
        // Has to pass before the next line, because building a string from an unterminated array
        // would read past its end.
        ASSERT_NE(std::memchr(answer, '\0', sizeof answer), nullptr) << c.name;
        const std::string text(answer);
        const std::string address = TextField("30", host);
        if (c.addressAdded)
        {
            EXPECT_EQ(text.size(), c.length + address.size()) << c.name;
            EXPECT_EQ(text.substr(c.length), address) << c.name;
            char value[kServerValueSize];
            // The fixture spells the key as 30; reading it by kServerAddressKey ties the constant
            // to that number.
            EXPECT_STREQ(ReadTextField(answer, sizeof answer, kServerAddressKey, "", value), host) << c.name;
        }
        else
        {
            EXPECT_EQ(text.size(), c.length) << c.name;
        }
    }
}

// The zero belongs to the request, and bytes after it do not matter, which lets a searcher pad its
// datagram. A shortened text is refused even with its zero.
TEST(ServerQueryFields, OnlyTheSearchTextWithItsZeroIsARequest)
{
    // The zero is added by hand, because a string built from a C string leaves it out.
    const std::string search = std::string(kServerSearchText) + std::string(1, '\0');
    struct Case
    {
        std::string datagram;
        bool request;
    };
    const Case cases[] = {
        {search, true},
        {search + std::string(400, '\0'), true},
        {std::string(kServerSearchText), false}, // no zero
        {std::string(kServerSearchText).substr(0, 5) + std::string(1, '\0'), false},
        {"chicane_serversearch" + std::string(1, '\0'), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSearchRequest(reinterpret_cast<const uint8_t*>(c.datagram.data()), c.datagram.size()), c.request)
            << c.datagram;
}

} // namespace
} // namespace qorv
