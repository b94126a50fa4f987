/*
 * Turns a text menu description into live menu objects: layers with their pages and gizmos, fonts,
 * font maps and attribute sets, which it hands to the OptionsScreens manager. ReadMenuFile opens
 * the file, loads archives named near its top, rewinds and runs the top-level keyword loop, which
 * calls one reader per kind of block. These readers all pull lines through ReadNextLine, which
 * also follows includes, and share the current line in mLine, the stack of open files and the
 * current layer and page. A nested reader therefore leaves mLine changed for its caller. Bad input
 * is mostly reported and passed over, while an undefined layer type ends the process.
 */
#include "app/ui/Options_OSC_Reader.h"

#include "app/core/Config.h"
#include "app/ui/OptionsReport.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace qorv
{

namespace
{

// Names of menu objects hold at most 127 characters; longer ones are cut.
constexpr size_t kNameSize = 128;
// The game's own search list of the file locator.
constexpr int32_t kFontSearchList = 0;
// Report indexes this by level, so the order has to match the OSC_ levels; the first name also
// serves any level outside the range.
constexpr const char* kLevelNames[] = {"Undefined Error", "Warning", "Error", "Critical Error"};

// A keyword's numbers, as many as it has, scanned as decimals.
struct Numbers
{
    // The meaning depends on the keyword: LOCATION gives top, bottom, left, right, but POS-W-H
    // gives left, top, width, height. POS-W-H of 100 50 300 200 thus becomes SetRect(50, 250, 100,
    // 400).
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

// The folder part of a file name, up to and including its last separator; "" without one.
std::string FolderOf(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A colon anywhere counts, so "C:menu" is absolute as well. A name that climbs with ".." is not
// caught here; OpenInclude leaves that to its folder test.
bool IsAbsoluteName(const char* value)
{
    return value[0] == '\\' || value[0] == '/' || std::strchr(value, ':') != nullptr;
}

// The value of a KEY=value line as written in the file: after the "=", a leading quote skipped,
// up to the next quote, a comment or the line's end, without the blanks around it.
std::string ValueAsWritten(const std::string& raw)
{
    // For LAYER = Popup // note the value starts at "P", ends before the "//" and loses its
    // trailing blank, giving "Popup".
    const size_t equals = raw.find('=');
    if (equals == std::string::npos)
        return std::string();
    size_t start = raw.find_first_not_of(" \t", equals + 1);
    if (start == std::string::npos)
        return std::string();
    if (raw[start] == '"')
        ++start;
    size_t end = raw.find_first_of("\"\r\n", start);
    const size_t comment = raw.find("//", start);
    if (comment != std::string::npos && (end == std::string::npos || comment < end))
        end = comment;
    std::string value = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t last = value.find_last_not_of(" \t");
    // A value of nothing but blanks has no last character to keep and is erased from 0, so it
    // comes back empty.
    value.erase(last == std::string::npos ? 0 : last + 1);
    return value;
}

} // namespace

// Only the low eight bits of each number count, so 300 becomes 44 and -1 becomes 255. ArgbOf(255,
// 16, 32, 48) is 0xFF102030. The bytes are unsigned before the shift, as an alpha above 127 would
// not fit a signed 32-bit value.
uint32_t ArgbOf(int32_t a, int32_t r, int32_t g, int32_t b)
{
    const auto byte = [](int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

Options_OSC_Reader::~Options_OSC_Reader()
{
    CloseFiles();
}

// Works on the manager's own mReader. It gives -1 for a null manager, an empty file name or a file
// that does not open; otherwise 0, even when warnings were reported on the way.
int32_t Options_OSC_Reader::ReadMenuFile(OptionsScreens* manager, int32_t flagA, int32_t flagB, int32_t)
{
    if (manager == nullptr)
        return -1;
    Options_OSC_Reader& reader = manager->mReader;
    reader.mObjectPtr = manager;
    reader.mFlagA = static_cast<uint8_t>(flagA);
    reader.mFlagB = static_cast<uint8_t>(flagB);
    const char* name = manager->GetMenuFileName();
    reader.mFileName = name != nullptr ? name : "";
    if (reader.mFileName.size() >= kFileNameSize)
        reader.mFileName.resize(kFileNameSize - 1);
    reader.mFileRead = false;
    // Top-level gizmos are stamped with these two, so leftovers from an earlier read would tie
    // them to the wrong layer and page.
    reader.mCurrentLayer = nullptr;
    reader.mCurrentPage = nullptr;
    if (reader.mFileName.empty() || !reader.OpenMenuFile(reader.mFileName))
        return -1;
    reader.mFileRead = true;
    reader.PreloadArchives();
    const int32_t result = reader.ReadOptionsObject();
    reader.CloseFiles();
    return result;
}

bool Options_OSC_Reader::OpenMenuFile(const std::string& name)
{
    // The file joins the stack only once it is open, so a failure leaves the stack and the current
    // file as they were. The name is kept with it for messages, for resolving includes and for
    // spotting a file that includes itself.
    auto file = std::make_unique<BlowFishFile>();
    if (!file->ReadOpen(name.c_str(), SFMODE_ASCII))
        return false;
    mMenuFiles.push_back(OpenFile{std::move(file), name});
    // Points at the object the unique_ptr owns, not at the vector's element, so it stays valid
    // when the vector grows.
    mCurrentMenuFile = mMenuFiles.back().file.get();
    return true;
}

// Clearing the list destroys the files, so the raw pointer has to go with them; ReadRawLine and
// ReadNextLine take null as "nothing to read". A second call finds an empty list and changes
// nothing.
void Options_OSC_Reader::CloseFiles()
{
    for (OpenFile& open : mMenuFiles)
        open.file->Close();
    mMenuFiles.clear();
    mCurrentMenuFile = nullptr;
}

void Options_OSC_Reader::PreloadArchives()
{
    // Reads raw lines, so an INCLUDE is not followed here and only SOURCE_MAS lines within the
    // first kArchiveLines lines of the main file are found.
    for (int32_t line = 0; line < kArchiveLines && ReadRawLine(); ++line)
    {
        mLine.ProcessStr();
        char archive[kFileNameSize];
        if (ReadText("SOURCE_MAS", archive, sizeof archive))
            mObjectPtr->LoadMASArchive(archive);
    }
    // The real reading starts again from the top, and the file's line number must restart with it
    // or later messages would point too far down. mLineCount keeps running.
    mCurrentMenuFile->Rewind();
    mMenuFiles.back().line = 0;
}

// Fetches one physical line of the innermost file. False means that file is at its end or none is
// open; going back to the including file is left to ReadNextLine.
bool Options_OSC_Reader::ReadRawLine()
{
    if (mCurrentMenuFile == nullptr || !mLine.ReadFrom(*mCurrentMenuFile))
        return false;
    // Two counts: this one runs on across all files and so marks each line read as distinct, while
    // the one below belongs to the file and is what messages show.
    ++mLineCount;
    ++mMenuFiles.back().line;
    if (std::strlen(mLine.mLine) > static_cast<size_t>(kMaxLineLength))
        mLine.mLine[kMaxLineLength] = '\0';
    // Copied before ProcessStr works on mLine, so messages can quote the line as the file has it.
    mRawLine = mLine.mLine;
    return true;
}

// Leaves the next line that carries a keyword or brace in mLine. INCLUDE is handled here, before
// any block reader sees the line, so it works inside every block, and a block may start in one
// file and end in another. False comes only when the main file has ended or no file is open.
bool Options_OSC_Reader::ReadNextLine()
{
    while (mCurrentMenuFile != nullptr)
    {
        if (!ReadRawLine())
        {
            // The main file stays on the stack at its end, so that messages still find its name
            // and line; CloseFiles closes it.
            if (mMenuFiles.size() <= 1)
                return false;
            mMenuFiles.back().file->Close();
            mMenuFiles.pop_back();
            // Reading resumes in the including file on the line after its INCLUDE.
            mCurrentMenuFile = mMenuFiles.back().file.get();
            continue;
        }
        const int32_t kind = mLine.ProcessStr();
        if (kind == FILELINE_EMPTY || kind == FILELINE_COMMENT || kind == FILELINE_NOWORD)
        {
            ++mSkippedLines;
            continue;
        }
        std::string include;
        if (ReadText("INCLUDE", include))
        {
            OpenInclude(include.c_str());
            continue;
        }
        return true;
    }
    return false;
}

// The name is taken relative to the file that includes it: "sub/a.osc" inside "ui/main.osc" opens
// "ui/sub/a.osc". A refused or missing file is reported and reading goes on after the INCLUDE
// line.
void Options_OSC_Reader::OpenInclude(const char* value)
{
    const std::string name = FolderOf(mMenuFiles.back().name) + value;
    const std::string root = gConfig.GetFolder(CONFIG_OPTIONSDIR);
    const char* why = nullptr;
    // The stack also counts the main file, hence the "greater than": with a limit of 4, four
    // includes can be open on top of the main file and a fifth is refused.
    if (IsAbsoluteName(value) || !platform::IsInsideFolder(name, root))
        why = "it lies outside the UI data folder";
    else if (static_cast<int32_t>(mMenuFiles.size()) > kMaxIncludeDepth)
        why = "includes go too deep";
    else
    {
        // Resolved names are compared so that two spellings of one file match. Only open files
        // count: this stops a file from including itself, directly or in a circle, yet lets it be
        // included again once it has been closed.
        const std::string resolved = platform::ResolveDataPath(name);
        for (const OpenFile& open : mMenuFiles)
            if (platform::ResolveDataPath(open.name) == resolved)
                why = "it is being read already";
    }
    if (why == nullptr && OpenMenuFile(name))
        return;
    // Nothing was pushed on this path, so the top of the stack is still the including file and its
    // line is that of the INCLUDE.
    OPTIONS_REPORT("Cannot open: %s (%s, line %d%s%s)", value, mMenuFiles.back().name.c_str(),
                   mMenuFiles.back().line, why != nullptr ? ": " : "", why != nullptr ? why : "");
}

// The buffer is written only when the keyword matches with a value, so callers can read straight
// into a member without losing what it held.
bool Options_OSC_Reader::ReadText(const char* keyword, char* out, size_t size)
{
    std::string value;
    if (!ReadText(keyword, value))
        return false;
    CopyOut(out, size, value.c_str());
    return true;
}

bool Options_OSC_Reader::ReadText(const char* keyword, std::string& out)
{
    if (!mLine.ReadString(keyword, out))
        return false;
    // A keyword with an empty value counts as no match, so the caller's chain of tests goes on to
    // its other keywords.
    return !out.empty();
}

// Looks for the brace anywhere in the current line. Callers have to ask before they handle the
// keyword, because a nested reader replaces mLine.
bool Options_OSC_Reader::EndsBlock() const
{
    return std::strchr(mLine.mLine, '}') != nullptr;
}

// Drops the fraction toward zero, limits the result to plus or minus kLargestCoordinate and turns
// NaN and infinity into 0. So 12.9 gives 12 and -3.7 gives -3.
int32_t Options_OSC_Reader::Coordinate(double value)
{
    const double limit = kLargestCoordinate;
    const double kept = std::isfinite(value) ? std::clamp(std::trunc(value), -limit, limit) : 0.0;
    // Compared with the truncated value, so a lost fraction is silent, while NaN differs from
    // everything and is reported. The line count remembered here keeps it to one warning per line,
    // which matters as POS-W-H converts the same number twice.
    if (kept != std::trunc(value) && mRangeReportedAt != mLineCount)
    {
        mRangeReportedAt = mLineCount;
        Report(OSC_WARNING, ("number out of range in " + mRawLine + ": taken as " +
                             std::to_string(static_cast<int32_t>(kept))).c_str());
    }
    return static_cast<int32_t>(kept);
}

// Below OSC_ERROR the text goes to the trace and reading continues. From OSC_ERROR up it is
// logged, shown to the user and followed by the end of the process, so use those levels only where
// the menus cannot go on.
void Options_OSC_Reader::Report(int32_t level, const char* text)
{
    const char* levelName = kLevelNames[level >= 0 && level <= OSC_CRITICAL_ERROR ? level : 0];
    // With no file open there is no per-file line, and the running count stands in for it.
    const int32_t line = mMenuFiles.empty() ? mLineCount : mMenuFiles.back().line;
    char message[kFileNameSize * 4];
    if (text != nullptr)
        std::snprintf(message, sizeof message, "OSC %s on line %d : \"%s\"\n", levelName, line, text);
    else
        std::snprintf(message, sizeof message, "OSC %s on line %d : ", levelName, line);
    if (level < OSC_ERROR)
    {
        OPTIONS_REPORT("%s(%s)", message,
                       mMenuFiles.empty() ? mFileName.c_str() : mMenuFiles.back().name.c_str());
        return;
    }
    const std::string folder = gConfig.GetFolder(CONFIG_LOGDIR);
    // The error code form does not throw when the folder cannot be made; without a log file the
    // message is still shown below.
    std::error_code ignored;
    std::filesystem::create_directories(platform::ResolveDataPath(folder), ignored);
    platform::NoteFolderChange();
    ::SmartFile log;
    if (log.WriteOpen((folder + kErrorLogName).c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false))
    {
        log.FPrintf("%s\n", message);
        log.Close();
    }
    if (mObjectPtr != nullptr)
        mObjectPtr->ShowOptionsError(message);
    platform::ShowMessageBox("OSC Read Error", message, platform::BOX_OK);
    platform::EndProcessNow(1);
}

int32_t Options_OSC_Reader::ReadOptionsObject()
{
    // The font folder is on the search list only while the menus are read. A return added inside
    // the loop would skip the matching removal at the end.
    zelkFileLocator::AddSearchPath(kFontFolder, kFontSearchList);
    OptionsScreens& menus = *mObjectPtr;
    char value[kNameSize];
    // Each turn handles one top-level keyword, and the reader it calls consumes that keyword's
    // block. Lines holding a brace are passed over silently; other unmatched lines give a warning.
    while (ReadNextLine())
    {
        if (ReadText("OPTIONSFONT", value, sizeof value))
            ReadOptionsFont(value);
        else if (ReadText("CREATEFONTMAP", value, sizeof value))
            ReadFontMap(value);
        else if (ReadText("ATTRIBUTESET", value, sizeof value))
            ReadAttributeSet(value);
        else if (ReadText("LAYER", value, sizeof value))
            ReadLayerObject(value);
        else if (ReadText("GIZMO", value, sizeof value))
        {
            // No layer or page is current at this level, so the gizmo carries neither and floats.
            // Null means its block has already been skipped.
            if (Options_Gizmo* gizmo = ReadGizmoObject(value))
                menus.AddFloatingGizmo(gizmo, nullptr);
        }
        else if (ReadText("DOPAGE", value, sizeof value))
            menus.GoToPage(menus.FindPage(value), true, false);
        else if (ReadText("LOADINGSCREENPAGE", value, sizeof value))
        {
            // The search sees only pages that exist when this line is reached, so
            // LOADINGSCREENPAGE, like DOPAGE, belongs below the layer that holds its page. An
            // unknown name is ignored here.
            if (Options_Page* page = menus.FindPage(value))
                menus.SetLoadingScreenPage(page);
        }
        else if (ReadText("SYSTEMFONT", value, sizeof value))
            menus.SetSystemFont(value);
        else if (ReadText("DISABLE_GIZMO", value, sizeof value))
            menus.SetGizmosDisabledByName(value, false);
        else if (ReadText("SOURCE_MAS", value, sizeof value))
            continue; // opened, when early enough, before the reading
        else if (!EndsBlock() && std::strchr(mLine.mLine, '{') == nullptr)
            Report(OSC_WARNING, (std::string("unknown keyword ") + mLine.mLine).c_str());
    }
    zelkFileLocator::RemoveSearchPath(kFontFolder, kFontSearchList);
    return 0;
}

void Options_OSC_Reader::ReadLayerObject(const char* type)
{
    int32_t layerType = LAYER_NORMAL;
    if (std::strcmp(type, "MODAL") == 0)
        layerType = LAYER_MODAL;
    else if (std::strcmp(type, "NORMAL") != 0)
    {
        // Quotes the value from the raw line, so the author of the menu file finds the spelling
        // that was written.
        const std::string written = "undefined layer type " + ValueAsWritten(mRawLine);
        Report(OSC_CRITICAL_ERROR, written.c_str());
        return;
    }
    auto* layer = new Options_Layer(layerType);
    // The order is top, bottom, left, right. Pages added later take this rectangle unless they
    // give their own.
    layer->SetRect(0, 767, 0, 1023);
    layer->mOwner = mObjectPtr;
    mObjectPtr->AddLayer(layer);
    // Gizmos take their layer from mCurrentLayer while they are read, so the previous value has to
    // return once this block ends.
    Options_Layer* outer = mCurrentLayer;
    mCurrentLayer = layer;
    ++mCurrentTreeDepth;
    char value[kNameSize];
    while (ReadNextLine())
    {
        // Asked first because ReadGizmoObject and ReadPageObject leave their own closing line in
        // mLine; asked afterwards, the layer would end with its first gizmo or page.
        const bool last = EndsBlock();
        if (ReadText("NAME", value, sizeof value))
            layer->SetName(value);
        else if (ReadText("SOUND_FOCUS", layer->mFocusSound, sizeof layer->mFocusSound))
            mObjectPtr->LoadSound(layer->mFocusSound);
        else if (ReadText("SOUND_LOSTFOCUS", layer->mLostFocusSound, sizeof layer->mLostFocusSound))
            mObjectPtr->LoadSound(layer->mLostFocusSound);
        else if (ReadText("GIZMO", value, sizeof value))
        {
            if (Options_Gizmo* gizmo = ReadGizmoObject(value))
                mObjectPtr->AddGizmoToLayer(gizmo, layer);
        }
        else if (ReadText("PAGE", value, sizeof value))
            ReadPageObject();
        // Tested after the keywords, so a keyword that shares its line with the closing brace
        // still counts.
        if (last)
            break;
    }
    --mCurrentTreeDepth;
    mCurrentLayer = outer;
}

void Options_OSC_Reader::ReadPageObject()
{
    auto* page = new Options_Page();
    page->mOwner = mObjectPtr;
    // AddPage gives the page the layer's rectangle, so it has to run before the block is read or
    // it would overwrite the page's own LOCATION. It needs a current layer, which holds because
    // PAGE is recognised only inside a LAYER block.
    mCurrentLayer->AddPage(page);
    Options_Page* outer = mCurrentPage;
    mCurrentPage = page;
    ++mCurrentTreeDepth;
    char value[kNameSize];
    Numbers n;
    // LOCATION2 is measured from the page's corner as it stands at that moment, so it belongs
    // below LOCATION or POS-W-H. With the corner at left 100, top 50, the values 10 20 200 80 give
    // a client rectangle of 110, 70, 300, 130.
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        if (ReadText("NAME", value, sizeof value))
            page->SetName(value);
        else if (ReadText("ENTERTARGET", value, sizeof value))
            page->mEnterTarget = value;
        else if (ReadText("ESCTARGET", value, sizeof value))
            page->mEscTarget = value;
        else if (ReadText("SURFACE", value, sizeof value))
        {
            if (Options_SourceSurface* surface =
                    mObjectPtr->LoadSurface(value, true, false, true, 0, 0, 0, 0))
                page->SetBackground(surface, false);
        }
        else if (ReadText("PAGE_POINTER", value, sizeof value))
            page->mTargetPageName = value;
        else if (ReadText("GIZMO", value, sizeof value))
        {
            if (Options_Gizmo* gizmo = ReadGizmoObject(value))
                mObjectPtr->AddGizmoToPage(gizmo, mCurrentLayer, page);
        }
        else if (mLine.ReadFloats("LOCATION", &n.a, &n.b, &n.c, &n.d))
            page->SetRect(Coordinate(n.a), Coordinate(n.b), Coordinate(n.c), Coordinate(n.d));
        else if (mLine.ReadFloats("POS-W-H", &n.a, &n.b, &n.c, &n.d))
            page->SetRect(Coordinate(n.b), Coordinate(n.b) + Coordinate(n.d), Coordinate(n.a),
                          Coordinate(n.a) + Coordinate(n.c));
        else if (mLine.ReadFloats("LOCATION2", &n.a, &n.b, &n.c, &n.d))
            page->SetClientRect(page->mLeft + Coordinate(n.a), page->mTop + Coordinate(n.b),
                                page->mLeft + Coordinate(n.c), page->mTop + Coordinate(n.d));
        if (last)
            break;
    }
    --mCurrentTreeDepth;
    mCurrentPage = outer;
}

// Limits how deep gizmos and frames can recurse on what a file says. On false the block has
// already been reported and skipped, so the caller just returns; skipping it again would swallow
// the next block.
bool Options_OSC_Reader::CanNest()
{
    if (mCurrentTreeDepth < kMaxTreeDepth)
        return true;
    Report(OSC_WARNING, "blocks nested too deep: the block is skipped");
    SkipBlock();
    return false;
}

// Builds one gizmo from its block, calling itself for each CHILD. The caller must attach the
// result, since nothing else holds it yet. Null means the type is unknown or the nesting too deep,
// and in both cases the block has been consumed.
Options_Gizmo* Options_OSC_Reader::ReadGizmoObject(const char* typeName)
{
    if (!CanNest())
        return nullptr;
    Options_Gizmo* gizmo = CreateGenericGizmo(mObjectPtr, typeName);
    if (gizmo == nullptr)
    {
        // Told to the trace log for the menu file's author; reading goes on after the block.
        std::string upper = typeName != nullptr ? typeName : "";
        // toupper is undefined for negative values, which a plain char above 127 can have, hence
        // the unsigned char.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Report(OSC_WARNING, ("undefined gizmo type " + upper).c_str());
        // Without this the block's NAME, POSITION and other lines would be read as belonging to
        // the enclosing gizmo, page or layer.
        SkipBlock();
        return nullptr;
    }
    gizmo->mParentOptionsScreens = mObjectPtr;
    gizmo->mLayer = mCurrentLayer;
    gizmo->mPage = mCurrentPage;
    // No line of the block has been read yet, so this is the line of the GIZMO or CHILD keyword
    // itself.
    if (!mMenuFiles.empty())
        gizmo->SetDefinedAt(mMenuFiles.back().name, mMenuFiles.back().line);
    ++mCurrentTreeDepth;
    // Set by POS-W-H and WIDTH_HEIGHT, so an ATTRIBUTESET further down does not replace a size the
    // file gave. Standing above them it sets the size first and they overwrite it, so the gizmo's
    // own size wins in either order. POSITION alone leaves the set's size in force.
    bool positionGiven = false;
    char value[kNameSize];
    // Captions and tooltips can be longer than the 127 characters the name buffer holds.
    std::string text;
    Numbers n;
    int32_t l1 = 0;
    int32_t l2 = 0;
    int32_t l3 = 0;
    int32_t l4 = 0;
    // The first matching keyword takes the line. CUSTOMDATA passes this reader to the gizmo, which
    // may read further lines itself; the end test below uses the answer taken before that.
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        if (ReadText("NAME", value, sizeof value))
            gizmo->SetName(value);
        else if (ReadText("CAPTION1", text))
            gizmo->SetCaption1(text.c_str());
        else if (ReadText("CAPTION2", text))
            gizmo->SetCaption2(text.c_str());
        else if (ReadText("CAPTION3", text))
            gizmo->mCaption3.SetText(text.c_str());
        else if (ReadText("TOOLTIP", text))
            gizmo->EditToolTip().lines[0] = text.c_str();
        else if (ReadText("TOOLTIP2", text))
            gizmo->EditToolTip().lines[1] = text.c_str();
        else if (ReadText("TOOLTIP3", text))
            gizmo->EditToolTip().lines[2] = text.c_str();
        else if (ReadText("TOOLTIPBGMAP", value, sizeof value))
            gizmo->EditToolTip().backPicture = platform::EqualsNoCase(value, "none") ? "" : value;
        else if (ReadText("TOOLTIPFONT", value, sizeof value))
            gizmo->EditToolTip().font = value;
        else if (ReadText("DISABLED", value, sizeof value))
            gizmo->SetDisabled(platform::EqualsNoCase(value, "true"));
        else if (ReadText("CHILD", value, sizeof value))
        {
            if (Options_Gizmo* child = ReadGizmoObject(value))
                gizmo->AddChild(child, false);
        }
        else if (ReadText("ACTIONS", value, sizeof value))
            ReadActions(gizmo, value);
        else if (ReadText("ATTRIBUTESET", value, sizeof value))
        {
            if (Options_Frame* frame = mObjectPtr->GetFrames().Find(value))
            {
                gizmo->AttachFrame(frame);
                int32_t width = 0;
                int32_t height = 0;
                frame->GetSize(&width, &height);
                if (!positionGiven && width > 0 && height > 0)
                    gizmo->SetSize(width, height);
            }
            else
                Report(OSC_WARNING, (std::string("unknown attribute set ") + value).c_str());
        }
        else if (ReadText("FRIENDGIZMO", value, sizeof value))
            gizmo->AddFriendName(value);
        else if (mLine.ReadFloats("POS-W-H", &n.a, &n.b, &n.c, &n.d))
        {
            gizmo->SetRect(Coordinate(n.b), Coordinate(n.b) + Coordinate(n.d), Coordinate(n.a),
                           Coordinate(n.a) + Coordinate(n.c));
            positionGiven = true;
        }
        else if (mLine.ReadFloats("POSITION", &n.a, &n.b))
            gizmo->MoveTo(Coordinate(n.a), Coordinate(n.b));
        else if (mLine.ReadFloats("WIDTH_HEIGHT", &n.a, &n.b))
        {
            // Measured from the corner as it is now: with left 40 and top 30, a width of 120 and a
            // height of 20 give right 160 and bottom 50.
            gizmo->mRight = gizmo->mLeft + Coordinate(n.a);
            gizmo->mBottom = gizmo->mTop + Coordinate(n.b);
            positionGiven = true;
        }
        else if (mLine.ReadFloats("POS2-OFFSET", &n.a, &n.b, &n.c, &n.d))
        {
            gizmo->AddPoint(Coordinate(n.a), Coordinate(n.b));
            gizmo->AddPoint(Coordinate(n.c), Coordinate(n.d));
        }
        else if (mLine.ReadFloats("OFFSET", &n.a, &n.b))
            gizmo->AddPoint(Coordinate(n.a), Coordinate(n.b));
        else if (mLine.ReadLongs("TOOLTIPBGCOLORARGB", &l1, &l2, &l3, &l4))
            gizmo->EditToolTip().backColour = ArgbOf(l1, l2, l3, l4);
        else if (mLine.ReadLongs("TOOLTIPTEXTJUSTIFICATION", &l1))
            gizmo->EditToolTip().justification = l1;
        else if (mLine.ReadFloats("TOOLTIPFONTSCALE", &n.a, &n.b))
        {
            gizmo->EditToolTip().fontScaleX = n.a;
            gizmo->EditToolTip().fontScaleY = n.b;
        }
        else if (mLine.ReadLongs("TOOLTIPFONTCOLORARGB", &l1, &l2, &l3, &l4))
            gizmo->EditToolTip().textColour = ArgbOf(l1, l2, l3, l4);
        else if (std::strstr(mLine.mLine, "CUSTOMDATA") != nullptr)
            gizmo->ReadCustomData(this);
        if (last)
            break;
    }
    --mCurrentTreeDepth;
    // These two wait for the whole block, when children, points, frame and rectangle are all in
    // place.
    gizmo->BuildPolygonsFromFrameWhenUsed();
    gizmo->OnLoaded();
    // Checked after OnLoaded, which may still change the rectangle. One bad dimension replaces
    // both: 80 by 0 becomes kDefaultGizmoSize each way.
    if (gizmo->mRight - gizmo->mLeft <= 0 || gizmo->mBottom - gizmo->mTop <= 0)
    {
        gizmo->mRight = gizmo->mLeft + kDefaultGizmoSize;
        gizmo->mBottom = gizmo->mTop + kDefaultGizmoSize;
    }
    return gizmo;
}

// Starts on the line after the keyword and counts braces until the block it opens is closed. For
// "{", "CHILD=X", "{", "}", "}" the depth runs 1, 1, 2, 1, 0 and the last line ends it. At the end
// of the input it simply returns.
void Options_OSC_Reader::SkipBlock()
{
    int32_t depth = 0;
    // The depth is also 0 before the first brace, so without this flag the skip would stop on the
    // first line.
    bool opened = false;
    while (ReadNextLine())
    {
        for (const char* p = mLine.mLine; *p != '\0'; ++p)
        {
            if (*p == '{')
            {
                ++depth;
                opened = true;
            }
            else if (*p == '}')
                --depth;
        }
        if (opened && depth <= 0)
            return;
    }
}

void Options_OSC_Reader::ReadActions(Options_Gizmo* gizmo, const char* eventName)
{
    // Stays null for an event name not listed below. The block is still read to its end, so that
    // its lines do not reach the gizmo's own keywords.
    void (Options_Gizmo::*add)(Options_Action*) = nullptr;
    if (platform::EqualsNoCase(eventName, "CLICK"))
        add = &Options_Gizmo::AddClickAction;
    else if (platform::EqualsNoCase(eventName, "RELEASE"))
        add = &Options_Gizmo::AddReleaseAction;
    else if (platform::EqualsNoCase(eventName, "FOCUS"))
        add = &Options_Gizmo::AddFocusAction;
    else if (platform::EqualsNoCase(eventName, "LOSTFOCUS"))
        add = &Options_Gizmo::AddLostFocusAction;
    char value[kNameSize];
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        // Page and layer names go in the action's first text and the SIMULATECLICK name in its
        // second. DROP_POPUPS, EXIT_GAME and DO_LAST_PAGE ignore their value but still need one,
        // because ReadText does not match an empty value.
        Options_Action* action = nullptr;
        if (ReadText("DO_PAGE", value, sizeof value))
            action = new Options_Action(ACTION_DO_PAGE, value, "");
        else if (ReadText("DO_LAYER", value, sizeof value))
            action = new Options_Action(ACTION_DO_LAYER, value, "");
        else if (ReadText("DROP_POPUPS", value, sizeof value))
            action = new Options_Action(ACTION_DROP_POPUPS, "", "");
        else if (ReadText("EXIT_GAME", value, sizeof value))
            action = new Options_Action(ACTION_EXIT_GAME, "", "");
        else if (ReadText("SIMULATECLICK", value, sizeof value))
            action = new Options_Action(ACTION_SIMULATECLICK, "", value);
        else if (ReadText("DO_LAST_PAGE", value, sizeof value))
            action = new Options_Action(ACTION_DO_LAST_PAGE, "", "");
        if (action != nullptr)
        {
            // The gizmo takes the action; without an event to hang it on, it has to be deleted
            // here.
            if (add != nullptr)
                (gizmo->*add)(action);
            else
                delete action;
        }
        if (last)
            break;
    }
}

void Options_OSC_Reader::ReadAttributeSet(const char* name)
{
    if (name[0] == '\0' || mObjectPtr->GetFrames().Find(name) != nullptr)
        return;
    auto* set = new Options_Frame(mObjectPtr);
    set->SetName(name);
    mObjectPtr->GetFrames().Append(set);
    ++mCurrentTreeDepth;
    char value[kNameSize];
    Numbers n;
    int32_t x = 0;
    int32_t y = 0;
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        // True means the line is used up. The empty statement passes over the other keywords yet
        // still reaches the end test, which a continue would miss when the brace is on the same
        // line.
        if (ReadSoundOrFont(*set))
            ; // stored
        else if (ReadText("ALIGNMENT", value, sizeof value))
            set->SetAlignment(value);
        else if (ReadText("FRAME", value, sizeof value))
            ReadFrameObject(set, nullptr, nullptr, value);
        else if (mLine.ReadFloats("SIZE", &n.a, &n.b))
            set->SetSize(Coordinate(n.a), Coordinate(n.b));
        else if (mLine.ReadFloats("SECONDARYOFFSET", &n.a, &n.b, &n.c, &n.d))
        {
            // Writes the fixed points 0 and 1, whereas OFFSET_PAIR appends a point for each line.
            set->SetPoint(0, Coordinate(n.a), Coordinate(n.b));
            set->SetPoint(1, Coordinate(n.c), Coordinate(n.d));
        }
        else if (mLine.ReadLongs("OFFSET_PAIR", &x, &y))
            set->AppendPoint(Coordinate(x), Coordinate(y));
        if (last)
            break;
    }
    --mCurrentTreeDepth;
}

// Maps each keyword to the setter that stores its name, and loads the sound or font at once. FONT
// and FONT1 share a setter. To support another such keyword, add a row to the table.
bool Options_OSC_Reader::ReadSoundOrFont(Options_Frame& set)
{
    struct NameKey
    {
        const char* keyword;
        void (Options_Frame::*store)(const char*);
        bool font;
    };
    static constexpr NameKey kKeys[] = {
        {"SOUND_CLICK", &Options_Frame::SetClickSound, false},
        {"SOUND_RELEASE", &Options_Frame::SetReleaseSound, false},
        {"SOUND_FOCUS", &Options_Frame::SetFocusSound, false},
        {"SOUND_LOSTFOCUS", &Options_Frame::SetLostFocusSound, false},
        {"SOUND_DRAG", &Options_Frame::SetDragSound, false},
        {"FONT", &Options_Frame::SetFont1, true},
        {"FONT1", &Options_Frame::SetFont1, true},
        {"FONT2", &Options_Frame::SetFont2, true},
        {"FONT3", &Options_Frame::SetFont3, true},
        {"FONT4", &Options_Frame::SetFont4, true},
    };
    char value[kNameSize];
    for (const NameKey& key : kKeys)
    {
        if (!ReadText(key.keyword, value, sizeof value))
            continue;
        if (!key.font)
            mObjectPtr->LoadSound(value);
        else
        {
            // The font loads under the whole value; the set names it without a ".BMP".
            mObjectPtr->LoadFont(value);
            // "TITLE.BMP" is stored as "TITLE". Only capitals match, and the cut is made at the
            // first match.
            if (char* bmp = std::strstr(value, ".BMP"))
                *bmp = '\0';
        }
        (set.*key.store)(value);
        return true;
    }
    return false;
}

// Reads a FRAME block, or a SUBANIMFRAME inside one, where the two parents are the enclosing
// frame's picture and background; a FRAME directly in a set has null for both. Picture and
// background are made during the reading, since sub-frames need them as parents.
void Options_OSC_Reader::ReadFrameObject(Options_Frame* set, Options_PictureFrames* parentPicture,
                                         Options_PictureFrames* parentBackground, const char* name)
{
    if (!CanNest())
        return;
    ++mCurrentTreeDepth;
    Options_PictureFrames* picture = nullptr;
    Options_PictureFrames* background = nullptr;
    // A separate flag, because four zeros could be either a rectangle that was given or none.
    bool haveRect = false;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    std::string surface;
    std::string backSurface;
    float delta = 0.0f;
    int32_t rule = 0;
    int32_t depth = 0;
    char value[kNameSize];
    Numbers n;
    // A picture needs both a rectangle and a surface name, which may come in either order, so this
    // runs after every line and makes each picture once when its two parts are there.
    const auto addPictures = [&]()
    {
        if (picture == nullptr && haveRect && !surface.empty())
        {
            picture =
                set->AddSurfaceFrame(top, bottom, left, right, surface.c_str(), false, false, parentPicture);
            if (picture != nullptr)
                picture->mName = name;
            else
                Report(OSC_WARNING, ("surface " + surface + " of frame " + name + " not found").c_str());
        }
        if (background == nullptr && haveRect && !backSurface.empty())
        {
            background = set->AddBackgroundFrame(top, bottom, left, right, backSurface.c_str(), true, false,
                                                 parentBackground);
            if (background == nullptr)
                Report(OSC_WARNING, ("surface " + backSurface + " of frame " + name + " not found").c_str());
            // Cleared whether it was found or not, so the following lines do not try the same name
            // again; after a failure another BGSURFACE line can still supply one.
            backSurface.clear();
        }
    };
    while (ReadNextLine())
    {
        for (const char* p = mLine.mLine; *p != '\0'; ++p)
            depth += *p == '{' ? 1 : (*p == '}' ? -1 : 0);
        if (ReadText("SURFACE", value, sizeof value))
            surface = value;
        else if (ReadText("BGSURFACE", value, sizeof value))
            backSurface = value;
        else if (ReadText("SUBANIMFRAME", value, sizeof value))
        {
            // A sub-frame hangs on its parent's picture, so SURFACE and the rectangle must stand
            // above it; otherwise its whole block is skipped.
            if (picture != nullptr)
                ReadFrameObject(set, picture, background, value);
            else
                SkipBlock();
        }
        else if (mLine.ReadFloats("LOCATION", &n.a, &n.b, &n.c, &n.d))
        {
            top = Coordinate(n.a);
            bottom = Coordinate(n.b);
            left = Coordinate(n.c);
            right = Coordinate(n.d);
            haveRect = true;
        }
        else if (mLine.ReadFloats("POS-W-H", &n.a, &n.b, &n.c, &n.d))
        {
            top = Coordinate(n.b);
            bottom = Coordinate(n.b) + Coordinate(n.d);
            left = Coordinate(n.a);
            right = Coordinate(n.a) + Coordinate(n.c);
            haveRect = true;
        }
        else if (mLine.ReadFloats("ANIMDELTA", &n.a))
            delta = n.a;
        else
            mLine.ReadLongs("ANIMRULE", &rule);
        addPictures();
        // After a SUBANIMFRAME mLine holds that block's closing line, so the brace alone proves
        // nothing. This block's own depth is still 1 then, and the reading goes on.
        if (depth <= 0 && std::strchr(mLine.mLine, '}') != nullptr)
            break;
    }
    // Applied after the loop, so ANIMDELTA and ANIMRULE may stand anywhere in the block and reach
    // both pictures. Without a positive delta the frame time stays as it was created; the rule is
    // always written, 0 when not given.
    for (Options_PictureFrames* made : {picture, background})
    {
        if (made == nullptr)
            continue;
        if (delta > 0.0f)
            made->mFrameTime = delta;
        made->mAnimRule = rule;
    }
    --mCurrentTreeDepth;
}

void Options_OSC_Reader::ReadOptionsFont(const char* name)
{
    if (name[0] == '\0' || mObjectPtr->HasFont(name))
        return;
    auto* font = new Options_Font(name);
    char value[kNameSize];
    int32_t a = 0;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    float x = 0.0f;
    float y = 0.0f;
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        if (ReadText("FILE", value, sizeof value))
            font->mFile = value;
        else if (mLine.ReadLongs("COLORARGB", &a, &r, &g, &b))
            font->mColour = ArgbOf(a, r, g, b);
        else if (mLine.ReadFloats("SCALE", &x, &y))
        {
            font->mScaleX = x;
            font->mScaleY = y;
        }
        if (last)
            break;
    }
    // Handed over only now, so the manager receives the font with its file, colour and scale
    // already set.
    mObjectPtr->AddFont(font);
}

void Options_OSC_Reader::ReadFontMap(const char* name)
{
    std::string face;
    int32_t points = 0;
    while (ReadNextLine())
    {
        const bool last = EndsBlock();
        if (!ReadText("TRUETYPE", face))
            mLine.ReadLongs("PTSIZE", &points);
        if (last)
            break;
    }
    char alias[kNameSize];
    // The size is part of the name, so one map name can serve several sizes: "MENU" with PTSIZE 14
    // becomes "MENU14". The size may stand anywhere in the block, which is why the name is built
    // after the loop.
    std::snprintf(alias, sizeof alias, "%s%i", name, points);
    if (!mObjectPtr->AddFontMap(alias, face.c_str(), points))
        Report(OSC_WARNING,
               (std::string("font map ") + alias + " of face " + face + " could not be made").c_str());
}

} // namespace qorv
