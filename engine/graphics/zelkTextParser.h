// The engine's keyword line parser, over a whole file in memory (scene files, shader
// definitions, animation scripts). ReadLine normalises each line (comments cut, blanks
// dropped, keywords upper-cased, spaces after commas removed) and classifies it; the queries
// then look for a keyword in the current line in one of two forms: a statement KEY=value
// (the value is the rest of the line) or space-separated KEY=VALUE pairs.
//
// A line longer than the line buffer is cut to it and its rest skipped. Every string query
// takes the size of the caller's buffers (terminator included) and never writes past it.
//
// A reader with many keywords gives the parser its keyword set: each line's keys are then
// looked up in the set once, as the line is indexed, and a query naming a keyword of the set
// tests a bit instead of comparing the line's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

class zelkFileBuffer;

// Eight bytes from bytes as one word, as the line scans and the readers of PeekBytes read them
// (on this little-endian machine the first byte is the lowest).
inline uint64_t ZelkTextWord(const char* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// A keyword a query names: its text, and where it comes from a keyword set, its index there
// (SetKeywordOf makes one at compile time, its text the set's own). Small enough to pass in
// registers.
struct zelkKeyword
{
    // A plain keyword, compared with the line's keys as text.
    zelkKeyword(const char* text) : name(text) {}
    constexpr zelkKeyword(const char* text, int32_t index) : name(text), id(index) {}
    const char* name = nullptr;
    int32_t id = -1;
};

// The keyword of names (upper case, at most zelkKeywordSet::kMaxKeywords of them) whose text is
// name; an unknown name does not compile.
template <size_t N>
consteval zelkKeyword SetKeywordOf(const char* const (&names)[N], const char* name)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (std::string_view(names[i]) == std::string_view(name))
            return zelkKeyword(names[i], static_cast<int32_t>(i));
    }
    throw "not a keyword of the set";
}

// Upper-case keywords by index, with a table that finds a line's key among them.
class zelkKeywordSet
{
public:
    static constexpr int32_t kMaxKeywords = 128;
    template <size_t N>
    explicit zelkKeywordSet(const char* const (&names)[N]) : zelkKeywordSet(names, static_cast<int32_t>(N))
    {
        static_assert(N <= kMaxKeywords, "too many keywords for a set");
    }
    zelkKeywordSet(const char* const* names, int32_t count);
    // Whether the keyword is this set's own (its text the set's entry at its index).
    bool Owns(const zelkKeyword& keyword) const
    {
        return keyword.id >= 0 && keyword.id < mCount && mNames[keyword.id] == keyword.name;
    }
    // The index of the key of length bytes (compared through the upper-case table), or -1.
    int32_t Find(const unsigned char (&upper)[256], const char* key, size_t length) const;
    // The same for a key with eight bytes readable from its start: a key of up to eight
    // written as the keyword is matched as one word.
    int32_t FindPadded(const unsigned char (&upper)[256], const char* key, size_t length) const;

private:
    static constexpr uint32_t kSlots = 256;
    static uint32_t Hash(const unsigned char (&upper)[256], const char* key, size_t length);
    const char* const* mNames;
    int32_t mCount;
    int16_t mSlots[kSlots];
    // Each keyword's length (at most 255) and first eight bytes, zeros after its end.
    uint8_t mLengths[kMaxKeywords] = {};
    uint64_t mHeads[kMaxKeywords] = {};
};

// Keywords of one set as bits by their index, for asking a line whether it holds any of them.
struct zelkKeywordMask
{
    uint64_t words[zelkKeywordSet::kMaxKeywords / 64] = {};
};

// The mask of keywords of one set (made with SetKeywordOf); a keyword of no set does not compile.
consteval zelkKeywordMask KeywordMaskOf(std::initializer_list<zelkKeyword> keywords)
{
    zelkKeywordMask mask;
    for (const zelkKeyword& keyword : keywords)
    {
        if (keyword.id < 0 || keyword.id >= zelkKeywordSet::kMaxKeywords)
            throw "not a keyword of a set";
        mask.words[keyword.id >> 6] |= uint64_t{1} << (keyword.id & 63);
    }
    return mask;
}

enum zelkLineState : int32_t
{
    ZELK_LINE_KEYWORD = 0,
    ZELK_LINE_BLOCK_END = 1, // a line ending in '}'
    ZELK_LINE_EMPTY = 2,     // empty, or a comment
    ZELK_LINE_END = 3,       // no further line (a last line without a line feed is not read)
};

class zelkTextParser
{
public:
    static constexpr int32_t kLineSize = 1024;
    static constexpr int32_t kMaxStrings = 8;

    zelkTextParser();

    // Parses the buffer's bytes from the start.
    void SetData(const char* bytes, int32_t count);
    void SetBuffer(const zelkFileBuffer& buffer);
    // The keyword set each line's keys are looked up in (null: none); kept until changed.
    void SetKeywords(const zelkKeywordSet* keywords) { mKeywords = keywords; }

    int32_t ReadLine();
    // Normalises the current line (still holding its line feed; length bytes before its
    // terminator, or -1 to measure) and gives its state 0 to 2.
    int32_t ClassifyLine(int32_t length = -1);

    // The current line as one KEY=value statement with that keyword: token = the value.
    int32_t FindValue(zelkKeyword keyword) { return MayHold(keyword) ? FindValueFound(keyword) : 0; }
    // The current line as pairs; the first whose key is the keyword: token = its value.
    int32_t FindPair(zelkKeyword keyword) { return MayHold(keyword) ? FindPairFound(keyword) : 0; }
    // 1 when the line starts with the keyword and a quoted value; destination = the text
    // between the quotes.
    int32_t GetQuoted(zelkKeyword keyword, char* destination, size_t size)
    {
        return MayHold(keyword) ? GetQuotedFound(keyword, destination, size) : 0;
    }
    // The value's items (split at '(' and ',', each upper-cased and cut at ')') into up to
    // eight destinations of size bytes each; the number of items (at most 8), 0 when the
    // keyword is absent.
    int32_t GetKeyword(zelkKeyword keyword, size_t size, char* s1, char* s2 = nullptr, char* s3 = nullptr,
                       char* s4 = nullptr, char* s5 = nullptr, char* s6 = nullptr, char* s7 = nullptr,
                       char* s8 = nullptr)
    {
        return MayHold(keyword) ? GetKeywordFound(keyword, size, s1, s2, s3, s4, s5, s6, s7, s8) : 0;
    }
    // GetKeyword's first item alone: 1 with destination holding it when the keyword is present
    // with an item, else 0 (destination untouched).
    int32_t GetFirstItem(zelkKeyword keyword, char* destination, size_t size)
    {
        return MayHold(keyword) ? GetFirstItemFound(keyword, destination, size) : 0;
    }
    // Items 1 and 2 as strings, 3 and 4 as integers (i2 zeroed first), 5 as a string; 1 when
    // the keyword is present.
    int32_t GetKeywordMixed(zelkKeyword keyword, size_t size, char* s1, char* s2, int32_t* i1, int32_t* i2,
                            char* s3);
    // Pair form: after the value's first character, an integer and one separator when index
    // is given, then up to eight strings; the number of strings.
    int32_t GetIndexedStrings(zelkKeyword keyword, int32_t* index, size_t size, char* s1, char* s2 = nullptr,
                              char* s3 = nullptr, char* s4 = nullptr, char* s5 = nullptr, char* s6 = nullptr,
                              char* s7 = nullptr, char* s8 = nullptr);
    // Pair form: after the value's first character, each number and one separator after it;
    // a destination not given is skipped without reading. 0 when absent, else 1 + the number
    // of destinations given.
    int32_t GetInts(zelkKeyword keyword, int32_t* a, int32_t* b = nullptr, int32_t* c = nullptr,
                    int32_t* d = nullptr)
    {
        return MayHold(keyword) ? GetIntsFound(keyword, a, b, c, d) : 0;
    }
    int32_t GetFloats(zelkKeyword keyword, float* a, float* b = nullptr, float* c = nullptr,
                      float* d = nullptr)
    {
        return MayHold(keyword) ? GetFloatsFound(keyword, a, b, c, d) : 0;
    }

    // False when the line certainly holds none of the mask's keywords: the mask is of set, the
    // parser's keyword set, and the line lacks all their bits. A reader skips a group of queries
    // with it.
    [[gnu::always_inline]] bool MayHoldAny(const zelkKeywordSet& set, const zelkKeywordMask& mask)
    {
        if (mKeyCount < 0)
            IndexLine();
        if (mKeywords != &set)
            return true;
        uint64_t held = 0;
        for (size_t w = 0; w < std::size(mSetMask); ++w)
            held |= mSetMask[w] & mask.words[w];
        return held != 0;
    }

    // The unread bytes a reader may take its commonest lines from itself, without ReadLine: the
    // count is the line buffer's reach, so a line whose feed lies beyond it is left to ReadLine.
    // The bytes from there on are readable up to the data's zero end (a file buffer's), and
    // kPeekSlack bytes past the count are readable too (zeros past the data's end: the last
    // lines are peeked at in a copy), so a reader may load a word anywhere before the count.
    // Without a zero end (SetData) the count is 0.
    static constexpr int32_t kPeekSlack = 32;
    int32_t PeekBytes(const char*& bytes)
    {
        const int32_t left = mZeroEnded ? mSize - mPosition : 0;
        bytes = mData + mPosition;
        if (left >= kLineSize - 2 + kPeekSlack)
            return kLineSize - 2;
        return PeekTail(bytes, left);
    }
    // Passes over whole lines (feeds included) a reader took from PeekBytes; the current line
    // becomes a lone '}' when the last of them was one, else an empty line, each without keys.
    void PassLines(int32_t count, bool blockEnd)
    {
        mPosition += count;
        mLine[0] = blockEnd ? '}' : '\0';
        mLine[1] = '\0';
        mLineLength = blockEnd ? 1 : 0;
        mState = blockEnd ? ZELK_LINE_BLOCK_END : ZELK_LINE_EMPTY;
        BeginIndex();
    }
    // A value's numbers read in place as GetFloats and GetInts read them (the value's first
    // character passed over, then each number and one separator after it, a number missing at
    // the end 0), over a value that ends at its first byte whose entry in stops (256 bytes) is
    // not zero, where end is left: false when a number is not a plain decimal, for the reader to
    // ask the queries. The value's bytes are read once, without a search for its end first.
    // Every byte from value on must be readable up to such a byte, and the stops must be ASCII
    // bytes other than letters, digits, '-' and '.'.
    static bool ReadPlainFloatsTo(const char* value, const uint8_t* stops, const char*& end, float* a,
                                  float* b = nullptr, float* c = nullptr);
    static bool ReadPlainIntsTo(const char* value, const uint8_t* stops, const char*& end, int32_t* a);

    // The byte's upper case as the parser takes keys and names, under the locale of SetData.
    char UpperCase(char c) const { return static_cast<char>(mUpper[static_cast<unsigned char>(c)]); }

    const char* GetLine() const { return mLine; }
    const char* GetToken() const { return mToken; }
    int32_t GetState() const { return mState; }

private:
    // False when the line certainly holds no key of that keyword: a keyword of the set whose
    // bit the line lacks. Indexes the line on its first query. Always inlined: a reader asks it
    // of every keyword it knows on every line.
    [[gnu::always_inline]] bool MayHold(const zelkKeyword& keyword)
    {
        if (mKeyCount < 0)
            IndexLine();
        return mKeywords == nullptr || !mKeywords->Owns(keyword) ||
               ((mSetMask[keyword.id >> 6] >> (keyword.id & 63)) & 1u) != 0;
    }
    // The queries above once MayHold let them through.
    int32_t FindValueFound(zelkKeyword keyword);
    int32_t FindPairFound(zelkKeyword keyword);
    int32_t GetQuotedFound(zelkKeyword keyword, char* destination, size_t size);
    int32_t GetKeywordFound(zelkKeyword keyword, size_t size, char* s1, char* s2, char* s3, char* s4, char* s5,
                            char* s6, char* s7, char* s8);
    int32_t GetFirstItemFound(zelkKeyword keyword, char* destination, size_t size);
    int32_t GetIntsFound(zelkKeyword keyword, int32_t* a, int32_t* b, int32_t* c, int32_t* d);
    int32_t GetFloatsFound(zelkKeyword keyword, float* a, float* b, float* c, float* d);

    // PeekBytes near the data's end: the left bytes from the position in a copy with zeros after.
    int32_t PeekTail(const char*& bytes, int32_t left);

    // Where one KEY=VALUE pair of the current line lies: the key from start to its '=' at
    // equals, the value up to end (the next space, or the line's end).
    struct KeyPlace
    {
        uint16_t start;
        uint16_t equals;
        uint16_t end;
    };

    // The upper case of every byte under the current locale, taken when the text is set.
    void FillCaseTable();
    // Statement form when the line holds exactly one '=' after its first character.
    int32_t FindEitherForm(zelkKeyword keyword);
    // The current line's pairs and its count of '=' after the first character, found once per
    // line on the first query.
    void IndexLine();
    // Copies, normalises and indexes the line of the count bytes at in (its leading blanks
    // passed over) in one pass when it is plain: its state, with used the bytes up to its line
    // feed's end; or -1 for the full reading to take it afresh.
    [[gnu::always_inline]] int32_t ReadPlainLine(const char* in, int32_t count, int32_t& used);
    // Empties the line's index; adds the pair whose key runs from key to its '=' at equals and
    // whose value ends at end.
    void BeginIndex()
    {
        mKeyCount = 0;
        mKeyMask = 0;
        mEqualsAfterFirst = 0;
        for (uint64_t& word : mSetMask)
            word = 0;
    }
    void AddKey(int32_t key, int32_t equals, int32_t end);
    // The index of the pair whose key is the keyword, or -1. A keyword of the set is a look-up
    // in the line's index, inlined into the queries; any other is compared as text.
    [[gnu::always_inline]] int32_t FindKey(zelkKeyword keyword, bool firstOnly)
    {
        if (keyword.name == nullptr)
            return -1;
        if (mKeyCount < 0)
            IndexLine();
        if (mKeywords != nullptr && mKeywords->Owns(keyword))
            return FindSetKey(keyword.id, firstOnly);
        return FindTextKey(keyword.name, firstOnly);
    }
    int32_t FindTextKey(const char* text, bool firstOnly) const;
    // The index of the pair whose key is the set's keyword id (the first such), or -1.
    int32_t FindSetKey(int32_t id, bool firstOnly) const;
    // Copies the current line into the scratch buffer and sets the token to the pair's value,
    // ended at its end when cut.
    void TakeValue(const KeyPlace& place, bool cut);
    // Splits text into items, copied into the destinations of the given sizes; the number of items.
    int32_t SplitItems(char* text, bool firstSplitsAtParenthesis, char* const* outs, const size_t* sizes,
                       int32_t outCount);

    int32_t mState = ZELK_LINE_END;
    // -1 until the current line is indexed.
    int32_t mKeyCount = -1;
    int32_t mEqualsAfterFirst = 0;
    // One bit for each key of the line by its first two characters (KeyBit).
    uint64_t mKeyMask = 0;
    // The keyword set's keywords among the line's keys: a bit each, and the first key of each.
    const zelkKeywordSet* mKeywords = nullptr;
    uint64_t mSetMask[zelkKeywordSet::kMaxKeywords / 64] = {};
    uint16_t mSetKey[zelkKeywordSet::kMaxKeywords] = {};
    // The current line's length once known, else -1.
    int32_t mLineLength = -1;
    KeyPlace mKeys[kLineSize / 2] = {};
    unsigned char mUpper[256] = {};
    int32_t mPosition = 0;
    int32_t mSize = 0;
    char mLine[kLineSize] = {};
    char mScratch[kLineSize] = {};
    char* mToken = nullptr;
    // The token's length as the last query took it (before any split wrote into it).
    int32_t mTokenLength = 0;
    const char* mData = nullptr;
    // The data's last bytes from mTailFrom on (-1: none copied) with zeros after them.
    int32_t mTailFrom = -1;
    char mTail[kLineSize + 2 * kPeekSlack] = {};
    // Whether a zero byte follows the data (SetBuffer).
    bool mZeroEnded = false;
};
