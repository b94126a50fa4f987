/*
 * Loads one brand file in two passes. The first counts the section headers to size the curve and
 * compound lists; the second hands each section to its element's Read, which carries on from the
 * header line. Content errors are reported and the brand keeps what was read, so some entries may
 * hold plain defaults. Afterwards compounds are looked up by index and curves by name, and the
 * pointers returned last until the next Load or Clear.
 */
#include "app/vehicle/TireBrand.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileChecksum.h"
#include "engine/util/FileLine.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cctype>
#include <cstring>

namespace qorv
{
namespace
{

constexpr const char* kCurveHeader = "[SLIPCURVE]";
constexpr const char* kCompoundHeader = "[COMPOUND]";

// The brand's name: the file name without folder and extension, upper-cased.
void BrandName(const char* path, String& name)
{
    // Ends up just past the last separator of either kind, so "tyres/soft.tyr" becomes "SOFT".
    const char* file = path;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (*p == '\\' || *p == '/')
            file = p + 1;
    }
    char text[TireBrand::kMaxNameLength + 1];
    CopyOut(text, sizeof(text), file);
    StripExtension(text);
    // toupper is undefined for negative values, which a plain char may hold beyond ASCII, hence
    // the cast.
    for (char* c = text; *c != '\0'; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    name.Assign(text);
}

// Normalises the line for the header search. The kind ProcessStr returns is ignored, so an empty
// line doesn't stop the scan; only a failed read does.
bool ReadLine(BlowFishFile& file, FileLine& line)
{
    if (!line.ReadFrom(file))
        return false;
    line.ProcessStr();
    return true;
}

} // namespace

void TireBrand::Clear()
{
    mName.Clear();
    mCurve.clear();
    mCompound.clear();
    mChecksum = -1;
    mFault.clear();
}

void TireBrand::Load(const char* path)
{
    Clear();
    mPath.Assign(path);
    const DataFileScope reading(path != nullptr ? path : "");
    int32_t checksum = 0;
    const bool ret = path != nullptr && FileChecksum(path, kChecksumFirst, kChecksumSecond, checksum);
    // The brand file's faults are the content's, said once each naming it; the brand keeps
    // what could be read.
    const std::string name = path != nullptr ? path : "";
    // Reports without setting mFault, which is filled through the compounds' Read; a file that
    // can't be read therefore leaves GetFault empty.
    const auto fault = [&name](const std::string& text) { SayDataErrorOnce("\"" + name + "\": " + text); };
    if (!ret)
        fault("the tyre brand file cannot be read; the brand has no compounds (\"ret != 0\")");
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return;
    BrandName(path, mName);
    // The file may open although its checksum failed; its sections are then still read, but the
    // checksum stays -1.
    mChecksum = ret ? checksum : -1;

    FileLine line;
    size_t curves = 0;
    size_t compounds = 0;
    while (ReadLine(file, line))
    {
        if (std::strstr(line.mLine, kCurveHeader) != nullptr)
            ++curves;
        else if (std::strstr(line.mLine, kCompoundHeader) != nullptr)
            ++compounds;
    }
    // Each header counted gets a default-built element up front, even if the second pass never
    // reaches its section.
    mCurve.resize(curves);
    mCompound.resize(compounds);
    if (compounds == 0)
    {
        TRACE_LINE(TRACE_ERROR, "No compounds found in %s", path);
        fault("no tyre compound is found in the brand file (\"Failed to find any tire compounds in brand file\")");
    }

    file.Rewind();
    size_t curvesRead = 0;
    size_t compoundsRead = 0;
    while (ReadLine(file, line))
    {
        if (std::strstr(line.mLine, kCurveHeader) != nullptr)
        {
            if (curvesRead >= curves)
            {
                TRACE_LINE(TRACE_ERROR, "Bad syntax in file %s caused miscount of tire slip curves", path);
                fault("bad syntax miscounts its slip curves (\"Miscount of tire slip curves\")");
                break;
            }
            mCurve[curvesRead++].Read(file, line);
        }
        else if (std::strstr(line.mLine, kCompoundHeader) != nullptr)
        {
            if (compoundsRead >= compounds)
            {
                TRACE_LINE(TRACE_ERROR, "Bad syntax in file %s caused miscount of tire compounds", path);
                fault("bad syntax miscounts its compounds (\"Miscount of tire compounds\")");
                break;
            }
            mCompound[compoundsRead++].Read(file, line, mFault);
        }
    }
    // A compound section ends at an empty line. If a second [COMPOUND] follows without one, the
    // first Read runs over its header: 2 are counted, 1 is read, and the last element keeps its
    // defaults.
    if (curvesRead < curves || compoundsRead < compounds)
    {
        TRACE_LINE(TRACE_ERROR, "Bad syntax in file %s caused miscount", path);
        fault("bad syntax miscounts its compounds (\"Miscount of tire compounds\")");
    }
    file.Close();
}

TireCompound* TireBrand::GetCompound(int32_t index)
{
    if (index >= 0 && index < NumCompounds())
        return &mCompound[index];
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Tire brand doesn't have compound index %d", index);
    return nullptr;
}

TireSlipCurve* TireBrand::GetCurve(const char* name)
{
    // A null name matches no curve and ends in the trace line.
    for (TireSlipCurve& curve : mCurve)
    {
        if (name != nullptr && platform::EqualsNoCase(curve.name.c_str(), name))
            return &curve;
    }
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Tire brand doesn't have curve name %s", name != nullptr ? name : "");
    return nullptr;
}

} // namespace qorv
