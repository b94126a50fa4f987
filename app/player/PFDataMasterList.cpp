/*
 * Moves one settings file's options between text and the registered fields. Read has the file cut
 * into keyed lines once and offers them to each field in registration order, while Text builds the
 * reverse and Write puts it out in one piece. ReadBack gives the fields what such a round trip
 * would, without a file. Read and Write assert that fields are registered first.
 */
#include "app/player/PFDataMasterList.h"

#include "app/player/PFDataLines.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <typeinfo>

namespace qorv
{

PFDataMasterList* PFDataMasterList::sCurrentMasterList = nullptr;

PFDataMasterList::~PFDataMasterList()
{
    if (sCurrentMasterList == this)
        sCurrentMasterList = nullptr;
}

void PFDataMasterList::AcceptEntries(bool accept)
{
    mAccepting = accept;
    // False clears the pointer even when another list holds it, so one builder must finish before
    // the next starts.
    sCurrentMasterList = accept ? this : nullptr;
}

int32_t PFDataMasterList::Read(BlowFishFile& file, ReadReport* report)
{
    DIALOG_ASSERT_TEXT(mMaster.Count() > 0,
                       "( mMaster.GetCount() > 0 ) && \"Master list is empty, cannot read\"");
    PFDataLines lines;
    lines.Read(file);
    // PlayerFile::LoadCurrent takes 0 as a file without one readable option, so separators must
    // not count.
    int32_t found = 0;
    std::string outOfRange;
    std::string* const wanted = report != nullptr ? &outOfRange : nullptr;
    if (report != nullptr)
        report->outOfRange.clear();
    for (PFData* field = mMaster.GetAt(0); field != nullptr; field = mMaster.Next())
    {
        // A separator's class is final: its type tells it without a cast's search.
        if (field->Read(lines, wanted) && typeid(*field) != typeid(PFDataSeparator))
            ++found;
        // Without a report the fields get no string to fill, so this stays empty and the null
        // report is not touched.
        if (!outOfRange.empty())
            report->outOfRange.emplace_back(field->GetName(), outOfRange);
    }
    if (report != nullptr)
        report->unread = lines.CountUntaken();
    return found;
}

bool PFDataMasterList::ReadBack()
{
    // A name that is not its line's key.
    const auto noKey = [](PFData& field)
    {
        const std::string_view name = field.GetName();
        return std::any_of(name.begin(), name.end(), [](char c) { return c == '=' || c == '\r' || c == '\n'; }) ||
               name.substr(0, 2) == "//" ||
               name.size() + 1 >= SmartFile::kMaxWholeLine;
    };
    // Every name is checked before the first field changes, so a refusal leaves no list half read
    // back.
    if (mMaster.Find(noKey) != nullptr)
        return false;
    // A field without a name is neither written nor finds a written line.
    ForEach(
        [](PFData& field)
        {
            if (field.GetName()[0] != '\0')
                field.ReadBack();
        });
    return true;
}

PFData* PFDataMasterList::Find(std::string_view name)
{
    if (mIndexedCount != mMaster.Count())
    {
        mByName.clear();
        mByName.reserve(static_cast<size_t>(mMaster.Count()));
        // The first of two equal names stays: after "Gear", a field "GEAR" folds to the same key
        // and adds nothing.
        ForEach([this](PFData& field) { mByName.try_emplace(platform::FoldedCase(field.GetName()), &field); });
        mIndexedCount = mMaster.Count();
    }
    const auto found = mByName.find(platform::FoldedCase(name));
    return found != mByName.end() ? found->second : nullptr;
}

void PFDataMasterList::ResetAll()
{
    for (PFData* field = mMaster.GetAt(0); field != nullptr; field = mMaster.Next())
        field->Reset();
}

bool PFDataMasterList::Write(SmartFile& file, const char* header)
{
    DIALOG_ASSERT_TEXT(mMaster.Count() > 0,
                       "( mMaster.GetCount() > 0 ) && \"Master list is empty, cannot write\"");
    return file.PutString(Text(header).c_str());
}

std::string PFDataMasterList::Text(const char* header) const
{
    std::string text = header != nullptr ? header : "";
    ForEach(
        [&text](const PFData& field)
        {
            // The same test as in ReadBack, so both cover the same fields.
            if (field.GetName()[0] != '\0')
            {
                text += field.Line();
                text += '\n';
            }
        });
    return text;
}

} // namespace qorv
