// The reader of menu files (".mnu", plain or enciphered keyword lines) into a UI manager: its
// layers, pages and gizmos (made through the gizmo factory), attribute sets with their picture
// frames, fonts, font maps, sounds, archives and the gizmos' actions. Files include others
// relative to their own folder; the line counter runs on over every file the reader reads.
#pragma once

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class Options_Frame;
class Options_Gizmo;
class Options_Layer;
class Options_Page;
class OptionsScreens;
struct Options_PictureFrames;

// Levels of a reader's report: the two highest end the program.
enum OptionsReportLevel : int32_t
{
    OSC_UNDEFINED_ERROR = 0,
    OSC_WARNING = 1,
    OSC_ERROR = 2,
    OSC_CRITICAL_ERROR = 3,
};

// (a, r, g, b) of a menu file's colour as one ARGB word, each part held to a byte.
uint32_t ArgbOf(int32_t a, int32_t r, int32_t g, int32_t b);

class Options_OSC_Reader
{
public:
    // A line holds at most this many characters; the rest of a longer one is cut.
    static constexpr int32_t kMaxLineLength = 511;
    static constexpr int32_t kFileNameSize = 128;
    // SOURCE_MAS is looked for only in a file's first lines.
    static constexpr int32_t kArchiveLines = 33;
    // Includes open inside each other at most this deep.
    static constexpr int32_t kMaxIncludeDepth = 16;
    static constexpr const char* kErrorLogName = "osc.err";
    static constexpr const char* kFontFolder = "UIData\\Fonts";
    // Blocks nest at most this deep (children in children, sub-frames in sub-frames): a deeper
    // one is reported and skipped, so that no file can run the reader out of stack.
    static constexpr int32_t kMaxTreeDepth = 64;
    // A gizmo given no size by its block or its attribute set.
    static constexpr int32_t kDefaultGizmoSize = 100;
    // A position or size of a menu file lies within this many units either side of the menu
    // area's corner (1024 x 768): a value beyond is taken as this limit and reported, so that no
    // sum of two of them overflows.
    static constexpr int32_t kLargestCoordinate = 32767;

    Options_OSC_Reader() = default;
    ~Options_OSC_Reader();
    Options_OSC_Reader(const Options_OSC_Reader&) = delete;
    Options_OSC_Reader& operator=(const Options_OSC_Reader&) = delete;

    // The manager's menu file (GetMenuFileName) with every file it includes, read into the
    // manager: ReadOptionsObject's result, or -1 when there is no manager or the file does not
    // open. The flags are kept for the manager's application; the last argument is not read.
    static int32_t ReadMenuFile(OptionsScreens* manager, int32_t flagA, int32_t flagB, int32_t);

    // The next keyword line (normalised, in GetLine) of the current file, going into and out of
    // includes; false at the end of the top-level file. For gizmos reading CUSTOMDATA lines.
    bool ReadNextLine();
    FileLine& GetLine() { return mLine; }
    // Lines read since the reader was made, over every file.
    int32_t GetLineCount() const { return mLineCount; }
    int32_t GetSkippedLines() const { return mSkippedLines; }

    // The message "OSC <level> on line N : "text"", N the line of the file being read. Levels Error and
    // Critical Error write it to LOGDIR's osc.err, show it in a box and end the program with status 1; lower
    // levels go to the trace log and reading goes on.
    void Report(int32_t level, const char* text);

    // The top-level file of the last read and whether it opened.
    const std::string& GetFileName() const { return mFileName; }
    bool IsFileRead() const { return mFileRead; }
    // A number of the current line (a gizmo's own block's too) as a position or size: truncated toward zero, within
    // kLargestCoordinate either way (0 for one that is not a number), reported once a line when
    // it had to be changed.
    int32_t Coordinate(double value);
    uint8_t GetFlagA() const { return mFlagA; }
    uint8_t GetFlagB() const { return mFlagB; }

private:
    struct OpenFile
    {
        std::unique_ptr<BlowFishFile> file;
        std::string name;
        // Lines read of this file (since the archives' first pass).
        int32_t line = 0;
    };

    int32_t ReadOptionsObject();
    // The first lines' SOURCE_MAS archives, then back to the file's start.
    void PreloadArchives();
    Options_Gizmo* ReadGizmoObject(const char* typeName);
    void ReadLayerObject(const char* type);
    void ReadPageObject();
    void ReadAttributeSet(const char* name);
    // A sound or font line of an attribute set, stored in it; false for another line.
    bool ReadSoundOrFont(Options_Frame& set);
    void ReadFrameObject(Options_Frame* set, Options_PictureFrames* parentPicture,
                         Options_PictureFrames* parentBackground, const char* name);
    void ReadActions(Options_Gizmo* gizmo, const char* eventName);
    void ReadOptionsFont(const char* name);
    void ReadFontMap(const char* name);
    // The lines of a block up to the one that balances its opening brace.
    void SkipBlock();
    // False, with the block skipped and reported, when a block opened here would nest too deep.
    bool CanNest();
    // The line of the current file into mLine, cut and counted; false at the file's end.
    bool ReadRawLine();
    // An include line's file opened on top of the stack, or refused with a report.
    void OpenInclude(const char* value);
    bool OpenMenuFile(const std::string& name);
    void CloseFiles();
    // The text value of keyword, cut to fit size bytes; false when the line is not keyword.
    bool ReadText(const char* keyword, char* out, size_t size);
    bool ReadText(const char* keyword, std::string& out);
    // Whether the line is the block's last.
    bool EndsBlock() const;

    FileLine mLine;
    // The current line as the file holds it, for reports that quote a value as written.
    std::string mRawLine;
    std::vector<OpenFile> mMenuFiles;
    BlowFishFile* mCurrentMenuFile = nullptr;
    std::string mFileName;
    int32_t mLineCount = 0;
    int32_t mSkippedLines = 0;
    // The line count at the last number out of range reported.
    int32_t mRangeReportedAt = -1;
    int32_t mCurrentTreeDepth = 0;
    OptionsScreens* mObjectPtr = nullptr;
    Options_Layer* mCurrentLayer = nullptr;
    Options_Page* mCurrentPage = nullptr;
    uint8_t mFlagA = 0;
    uint8_t mFlagB = 0;
    bool mFileRead = false;
};

} // namespace qorv
