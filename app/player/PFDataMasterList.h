// The option fields of one settings file, in registration order, and the whole file read or
// written as text. The list does not own its fields: they are members of the object whose
// file it reads. A builder makes its list the current one, registers its fields in file
// order and then leaves no list current.
#pragma once

#include "app/player/PFData.h"
#include "engine/util/PtrList.h"

#include <cstdint>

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

    // Every field, in registration order, reads its line from the current position on. A
    // field without a line, or whose text does not convert, keeps its value. The number of
    // option lines found (section headers not counted); unread (when given) receives the
    // number of the file's lines that no field took.
    int32_t Read(BlowFishFile& file, int32_t* unread = nullptr);
    // Every field back at its default.
    void ResetAll();
    // The header when one is given, then the line of every field with a name; false when the
    // file refused any of it.
    bool Write(SmartFile& file, const char* header);

    int32_t Count() const { return mMaster.Count(); }
    // The field at index in registration order, or null.
    PFData* GetField(int32_t index) const { return mMaster.PeekAt(index); }

    // The list that currently accepts registrations, or none. Builders must not overlap.
    static PFDataMasterList* sCurrentMasterList;

    PtrList<PFData> mMaster;

private:
    bool mAccepting = false;
};

} // namespace qorv
