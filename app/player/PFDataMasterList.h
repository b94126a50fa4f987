// The option fields of one settings file, in registration order, and the whole file read or
// written as text. The list does not own its fields: they are members of the object whose
// file it reads. A builder makes its list the current one, registers its fields in file
// order and then leaves no list current.
#pragma once

#include "app/player/PFData.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class BlowFishFile;
class SmartFile;

namespace qorv
{

class PFDataMasterList
{
public:
    PFDataMasterList() = default;
    ~PFDataMasterList();
    PFDataMasterList(const PFDataMasterList&) = delete;
    PFDataMasterList& operator=(const PFDataMasterList&) = delete;

    // With true this list becomes the one that takes registrations; with false none does.
    void AcceptEntries(bool accept);
    bool IsAccepting() const { return mAccepting; }

    // What a read found amiss in a file.
    struct ReadReport
    {
        // The file's lines that no field took.
        int32_t unread = 0;
        // The fields whose line gave a value outside their limits, which they took as the
        // nearest limit: each name with the value text of the file, in registration order.
        std::vector<std::pair<std::string, std::string>> outOfRange;
    };

    // Every field, in registration order, reads its line from the current position on. A
    // field without a line, or whose text does not convert, keeps its value. The number of
    // option lines found (section headers not counted); report (when given) receives what
    // was amiss.
    int32_t Read(BlowFishFile& file, ReadReport* report = nullptr);
    // Every field takes the value its own line gives when read back (PFData::ReadBack), as
    // reading the file Write has just written does: there, with every line before its own
    // taken, each field finds its own line first, also when two fields share a name. False,
    // changing nothing, when a name would not be its line's key: one holding "=", a carriage
    // return or a line feed, starting with "//", or as long as a reader's longest line.
    bool ReadBack();
    // Every field back at its default.
    void ResetAll();
    // The header when one is given, then the line of every field with a name; false when the
    // file refused any of it.
    bool Write(SmartFile& file, const char* header);
    // The text Write puts.
    std::string Text(const char* header) const;

    int32_t Count() const { return mMaster.Count(); }
    // The field at index in registration order, or null.
    PFData* GetField(int32_t index) const { return mMaster.PeekAt(index); }
    // The first field registered under name, compared without regard to ASCII case, or null.
    // The names are fixed once registered: the table behind this is built on the first
    // look-up after a registration, so a look-up costs one hash, not a pass over the list.
    PFData* Find(std::string_view name);
    // Every field in registration order, without moving the list's cursor.
    template <typename Visit> void ForEach(Visit visit) const
    {
        mMaster.Find([&](PFData& field) { visit(field); return false; });
    }

    // The list that currently accepts registrations, or none. Builders must not overlap.
    static PFDataMasterList* sCurrentMasterList;

    PtrList<PFData> mMaster;

private:
    bool mAccepting = false;
    // Folded names to their first fields, and the field count they were taken from.
    std::unordered_map<std::string, PFData*> mByName;
    int32_t mIndexedCount = 0;
};

} // namespace qorv
