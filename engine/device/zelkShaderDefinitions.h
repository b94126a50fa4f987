// Shader definition files (".GFX"): the keyword lines the device reads them through and the
// engine's files it finds them in. Both are the engine's (its text parser, file locator and
// archives); the device reaches them through these two interfaces, which the engine serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class zelkGraphicsDevice;

// Line states as the engine's text parser answers them.
enum zelkKeywordLineState : int32_t
{
    ZELK_KEYWORD_LINE = 0,
    ZELK_KEYWORD_BLOCK_END = 1, // a line ending in '}'
    ZELK_KEYWORD_EMPTY = 2,
    ZELK_KEYWORD_END = 3,       // no further line
};

// A definition file's lines, read one after the other; the queries look at the current line.
class zelkKeywordLines
{
public:
    virtual ~zelkKeywordLines() = default;
    virtual int32_t ReadLine() = 0;
    // The value's items (upper-cased, each cut at ')' and to size - 1 characters) into up to
    // count destinations; the number of items, 0 when the keyword is absent.
    virtual int32_t GetWords(const char* keyword, size_t size, char* const* words, int32_t count) = 0;
    // The text of KEY="text" (case kept), or without quotes the rest of the value; 0 when the
    // keyword is absent.
    virtual int32_t GetText(const char* keyword, char* text, size_t size) = 0;
    // "(n, word, ...)": the number and up to count words; the number of words, -1 when the
    // keyword is absent.
    virtual int32_t GetNumberAndWords(const char* keyword, int32_t* number, size_t size, char* const* words,
                                      int32_t count) = 0;
    // "(n)": 1 with the number, 0 when the keyword is absent.
    virtual int32_t GetNumber(const char* keyword, int32_t* number) = 0;
};

// The engine's files as the shader start-up reads them.
class zelkShaderFiles
{
public:
    virtual ~zelkShaderFiles() = default;
    // A folder looked at on disk while the definition files are read, and its removal.
    virtual void AddScanFolder(const char* folder) = 0;
    virtual void RemoveScanFolder(const char* folder) = 0;
    // The names of the files with that extension the engine lists, in its order.
    virtual void ListFiles(const char* extension, std::vector<std::string>& names) = 0;
    // A file found by the engine, whole; false (last error set) when it cannot be loaded.
    virtual bool Load(const char* name, std::string& bytes) = 0;
    // Opens an archive: its entry count, or -1 (last error set).
    virtual int32_t OpenArchive(const char* name) = 0;
    // The stored name of entry index of the open archive, null out of range.
    virtual const char* ArchiveEntryName(int32_t index) = 0;
    virtual bool LoadArchiveEntry(int32_t index, std::string& bytes) = 0;
    virtual void CloseArchive() = 0;
    // Runs the device's LoadShaderDefinitions over a file's bytes.
    virtual int32_t ParseDefinitions(zelkGraphicsDevice& device, const std::string& bytes) = 0;
};
