// The engine's keyword line parser, over a whole file in memory (scene files, shader
// definitions, animation scripts). ReadLine normalises each line (comments cut, blanks
// dropped, keywords upper-cased, spaces after commas removed) and classifies it; the queries
// then look for a keyword in the current line in one of two forms: a statement KEY=value
// (the value is the rest of the line) or space-separated KEY=VALUE pairs.
//
// A line longer than the line buffer is cut to it and its rest skipped. Every string query
// takes the size of the caller's buffers (terminator included) and never writes past it.
#pragma once

#include <cstddef>
#include <cstdint>

class zelkFileBuffer;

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

    int32_t ReadLine();
    // Normalises the current line (still holding its line feed) and gives its state 0 to 2.
    int32_t ClassifyLine();

    // The current line as one KEY=value statement with that keyword: token = the value.
    int32_t FindValue(const char* keyword);
    // The current line as pairs; the first whose key is the keyword: token = its value.
    int32_t FindPair(const char* keyword);
    // 1 when the line starts with the keyword and a quoted value; destination = the text
    // between the quotes.
    int32_t GetQuoted(const char* keyword, char* destination, size_t size);
    // The value's items (split at '(' and ',', each upper-cased and cut at ')') into up to
    // eight destinations of size bytes each; the number of items (at most 8), 0 when the
    // keyword is absent.
    int32_t GetKeyword(const char* keyword, size_t size, char* s1, char* s2 = nullptr, char* s3 = nullptr,
                       char* s4 = nullptr, char* s5 = nullptr, char* s6 = nullptr, char* s7 = nullptr,
                       char* s8 = nullptr);
    // Items 1 and 2 as strings, 3 and 4 as integers (i2 zeroed first), 5 as a string; 1 when
    // the keyword is present.
    int32_t GetKeywordMixed(const char* keyword, size_t size, char* s1, char* s2, int32_t* i1, int32_t* i2,
                            char* s3);
    // Pair form: after the value's first character, an integer and one separator when index
    // is given, then up to eight strings; the number of strings.
    int32_t GetIndexedStrings(const char* keyword, int32_t* index, size_t size, char* s1, char* s2 = nullptr,
                              char* s3 = nullptr, char* s4 = nullptr, char* s5 = nullptr, char* s6 = nullptr,
                              char* s7 = nullptr, char* s8 = nullptr);
    // Pair form: after the value's first character, each number and one separator after it;
    // a destination not given is skipped without reading. 0 when absent, else 1 + the number
    // of destinations given.
    int32_t GetInts(const char* keyword, int32_t* a, int32_t* b = nullptr, int32_t* c = nullptr,
                    int32_t* d = nullptr);
    int32_t GetFloats(const char* keyword, float* a, float* b = nullptr, float* c = nullptr,
                      float* d = nullptr);

    const char* GetLine() const { return mLine; }
    const char* GetToken() const { return mToken; }
    int32_t GetState() const { return mState; }

private:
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
    int32_t FindEitherForm(const char* keyword);
    // The current line's pairs and its count of '=' after the first character, found once per
    // line on the first query.
    void IndexLine();
    // The index of the pair whose key is the keyword, or -1.
    int32_t FindKey(const char* keyword, bool firstOnly);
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
    int32_t mLineLength = 0;
    KeyPlace mKeys[kLineSize / 2] = {};
    unsigned char mUpper[256] = {};
    int32_t mPosition = 0;
    int32_t mSize = 0;
    char mLine[kLineSize] = {};
    char mScratch[kLineSize] = {};
    char* mToken = nullptr;
    const char* mData = nullptr;
};
