/*
 * Reads a list of car files into one fixed-size array of records, keeps those that read, sorts
 * them by car number, and then answers lookups by index, by full path or by the start of a file
 * name. The current vehicle is held as an index into the sorted array, so a load or a sort can put
 * a different car behind the same index. Lookups of data files remember which paths could be
 * opened, but only while a load runs.
 */
#include "app/player/VehMan.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/FileHandle.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qorv
{

VehMan gVehMan;
GAME_GLOBAL(gVehMan);

namespace
{

// The cars of the game, read in this order.
constexpr const char* kVehicleFiles[] = {
    "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\AW_34.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\AW_12.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\AW_7.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\AW_44.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Aurel\\Aurel_Works\\AW_8.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_3.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_21.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Brenna\\Brenna_Racing\\BR_14.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Corvid\\Corvid_Sport\\CV_5.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Corvid\\Corvid_Sport\\CV_55.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Corvid\\Corvid_Sport\\CV_15.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Corvid\\Corvid_Sport\\CV_66.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Dunmore\\Dunmore_Privateers\\DM_9.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Dunmore\\Dunmore_Privateers\\DM_19.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Dunmore\\Dunmore_Privateers\\DM_29.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Dunmore\\Dunmore_Privateers\\DM_99.car",
    "GAMEDATA\\TEAMS\\KVLS_2006\\Safety\\Safety_Car\\safetycar.car",
};

// The leading digits of a car number; 0 when it starts with none.
int32_t NumberKey(const char* number)
{
    // A further digit is taken only while key is below 100000000, so the result stays at or below
    // 999999999 and cannot overflow. "34B" gives 34 and "B34" gives 0.
    int32_t key = 0;
    for (; std::isdigit(static_cast<unsigned char>(*number)) && key < 100000000; ++number)
        key = key * 10 + (*number - '0');
    return key;
}

// While the vehicle list is read, whether each data file tried can be opened: the cars of a
// team look in the same folders for the same shared files.
std::unordered_map<std::string, bool>* sOpenableDuringLoad = nullptr;

bool CanOpenDataFile(const std::string& path)
{
    bool* known = nullptr;
    if (sOpenableDuringLoad != nullptr)
    {
        // One lookup serves both cases: a known path returns its stored answer, failures included,
        // and a new path gets a placeholder of false that is overwritten below once the file has
        // been tried.
        const auto [entry, added] = sOpenableDuringLoad->try_emplace(path, false);
        if (!added)
            return entry->second;
        known = &entry->second;
    }
    // A read open of the file would take its encoded name; one stat answers without opening it.
    char encoded[SmartFile::kEncodedNameSize];
    const bool opened = EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)) && FileHandle_CanRead(encoded);
    if (known != nullptr)
        *known = opened;
    return opened;
}

// Keeps the answers of CanOpenDataFile for one read of the vehicle list.
class OpenableDuringLoad
{
public:
    OpenableDuringLoad() { sOpenableDuringLoad = &mOpenable; }
    // The map dies with this object, so the pointer must not outlive it. Only one may exist at a
    // time, since a second would replace the pointer and then clear it for both.
    ~OpenableDuringLoad() { sOpenableDuringLoad = nullptr; }
    OpenableDuringLoad(const OpenableDuringLoad&) = delete;
    OpenableDuringLoad& operator=(const OpenableDuringLoad&) = delete;

private:
    std::unordered_map<std::string, bool> mOpenable;
};

} // namespace

const char* VehMan::FirstVehicleFile()
{
    return kVehicleFiles[0];
}

int32_t VehMan::LoadVehicles()
{
    // The built-in list has 17 paths, exactly kCapacity, so adding a car there needs a larger
    // kCapacity too, or the last one is left out when all the others read.
    return LoadVehicles(kVehicleFiles, static_cast<int32_t>(std::size(kVehicleFiles)));
}

int32_t VehMan::LoadVehicles(const char* const* paths, int32_t count)
{
    // The old block is freed before the new one is requested, so the two never occupy memory
    // together. Pointers handed out by GetVehicle or GetCurrentVehicle before this call are
    // dangling afterwards.
    mVehData.reset();
    mVehData.reset(new (std::nothrow) VehData[kCapacity]);
    DIALOG_ASSERT_TEXT(mVehData != nullptr, "mVehData != 0");
    // The count belongs to the block just made: records of an earlier load are gone.
    mNumVehicles = 0;
    if (mVehData == nullptr)
        return 0;

    const OpenableDuringLoad openable;
    // The slot advances only after a successful read, so a failed file's slot is reused: if the
    // second of three files fails, the third lands at index 1.
    for (int32_t i = 0; i < count && mNumVehicles < kCapacity; ++i)
    {
        // Every read starts from a fresh record, so a file that failed leaves nothing behind.
        VehData& record = mVehData[mNumVehicles];
        record = VehData();
        record.mFilePath.Assign(paths[i]);
        if (record.Read() == VehData::READ_OK)
            ++mNumVehicles;
        else
            TRACE_LINE(TRACE_ERROR, "Failed reading data for %s", paths[i]);
    }
    SortByNumber();
    return mNumVehicles;
}

void VehMan::SortByNumber()
{
    // Selection sort with at most one swap per position, which limits the copying of whole
    // records: 34, 12, 7 becomes 7, 12, 34 with one swap. Equal numbers may change their relative
    // order, and a number without leading digits counts as 0.
    for (int32_t i = 0; i < mNumVehicles; ++i)
    {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < mNumVehicles; ++j)
        {
            if (NumberKey(mVehData[j].mNumber) < NumberKey(mVehData[smallest].mNumber))
                smallest = j;
        }
        if (smallest != i)
        {
            const VehData temporary = mVehData[i];
            mVehData[i] = mVehData[smallest];
            mVehData[smallest] = temporary;
        }
    }
}

bool VehMan::IsRelativeDataName(const char* name)
{
    if (name == nullptr || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':') != nullptr)
        return false;
    const std::string_view text(name);
    size_t start = 0;
    // The bound includes text.size() so that an empty last component is examined too; the step
    // past it then ends the loop. Only a whole component equal to ".." is refused: "a\..\b" fails
    // while "a..b" passes.
    while (start <= text.size())
    {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

int32_t VehMan::FindDataFile(const char* name, const char* extension, const char* folder, String& out)
{
    if (name == nullptr || !IsRelativeDataName(name))
    {
        TRACE_LINE(TRACE_ERROR, "Data file name \"%s\" leaves the vehicle folders",
                   name != nullptr ? name : "");
        return -1;
    }
    std::string file = name;
    // A dot anywhere in the name, folder part included, keeps the extension from being added.
    if (file.find('.') == std::string::npos && extension != nullptr)
        file += extension;
    const std::string base = folder != nullptr ? folder : "";
    const std::string seasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
    // The parent steps are added here, after the name was checked, so they do not make it fail.
    // For folder "A\B\" and "hood.dat" the first two tries are "A\B\hood.dat" and
    // "A\B\..\hood.dat". The first hit wins, so a file in folder hides a shared one of the same
    // name.
    const std::string candidates[] = {
        base + file,
        base + "..\\" + file,
        base + "..\\..\\" + file,
        seasonFolder + gConfig.GetFolder(CONFIG_VEHICLESDIR) + file,
        seasonFolder + "shared\\" + file,
    };
    for (const std::string& candidate : candidates)
    {
        if (CanOpenDataFile(candidate))
        {
            out.Assign(candidate.c_str());
            return 0;
        }
    }
    return -1;
}

VehData* VehMan::GetVehicle(int32_t index)
{
    DIALOG_ASSERT((index >= 0) && (index < mNumVehicles));
    if (index < 0 || index >= mNumVehicles)
        return nullptr;
    return &mVehData[index];
}

int32_t VehMan::FindIndex(const char* file) const
{
    if (file == nullptr)
        return -1;
    for (int32_t i = 0; i < mNumVehicles; ++i)
    {
        if (platform::EqualsNoCase(mVehData[i].mFilePath.c_str(), file))
            return i;
    }
    return -1;
}

void VehMan::SelectByName(const char* file)
{
    const int32_t index = FindIndex(file);
    if (index >= 0)
        mCurVehicle = index;
}

VehData* VehMan::GetCurrentVehicle()
{
    // The index starts at 0 and is kept across loads, so it can lie outside an empty or shorter
    // list.
    if (mCurVehicle < 0 || mCurVehicle >= mNumVehicles)
        return nullptr;
    return &mVehData[mCurVehicle];
}

VehData* VehMan::FindVehicle(const char* file)
{
    const int32_t index = FindIndex(file);
    if (index < 0)
        return nullptr;
    mCurVehicle = index;
    return GetCurrentVehicle();
}

int32_t VehMan::GetCategoryText(const VehData* vehicle, char* category, size_t categorySize,
                                char* description, size_t descriptionSize, bool comparative) const
{
    const char* classes = vehicle != nullptr ? vehicle->mClasses : "";
    std::string working = classes;
    const DataNode* comparatives = comparative ? gGameDatabase.Find("ComparativeCategory") : nullptr;
    // The comparative name goes in front of the classes, not in their place, so the car's own
    // classes can still match below. If a child "GT" has the value "Sport", classes "GT, Pro"
    // become "Sport, GT, Pro".
    for (int32_t i = 0; comparatives != nullptr && i < comparatives->CountChildren(); ++i)
    {
        const DataNode* child = comparatives->GetChild(i);
        if (StrIStr(classes, child->GetName()) != nullptr)
        {
            working = std::string(child->GetValue()) + ", " + classes;
            break;
        }
    }

    // Set before the first return, so a database without "Category" gives 0 together with these
    // defaults.
    CopyOut(category, categorySize, "");
    CopyOut(description, descriptionSize, "-");
    const DataNode* categories = gGameDatabase.Find("Category");
    if (categories == nullptr)
        return 0;
    const int32_t count = categories->CountChildren();
    // The order of the database's children decides, not the order within the vehicle's classes.
    // With three categories, a match on the second returns 2 and no match returns 4.
    for (int32_t i = 0; i < count; ++i)
    {
        const DataNode* child = categories->GetChild(i);
        if (StrIStr(working.c_str(), child->GetName()) != nullptr)
        {
            CopyOut(category, categorySize, child->GetName());
            CopyOut(description, descriptionSize, child->GetValue());
            return i + 1;
        }
    }
    return count + 1;
}

void SetCurrentVehicleByFile(const char* fileName)
{
    // clang-format off
    DIALOG_ASSERT(( fileName != 0 ) && "SetCurrentVehicleByFile() was passed a NULL file name string");
    // clang-format on
    gVehMan.mCurVehicle = 0;
    if (fileName == nullptr)
        return;
    const std::string_view prefix(fileName);
    for (int32_t i = 0; i < gVehMan.mNumVehicles; ++i)
    {
        const std::string_view name(PathFileName(gVehMan.mVehData[i].mFilePath.c_str()));
        // The size test keeps a name shorter than the prefix from being compared. "CV_5" fits both
        // CV_5.car and CV_55.car and takes whichever sorts first, while "CV_5.car" fits just the
        // one.
        if (name.size() >= prefix.size() && platform::EqualsNoCase(name.substr(0, prefix.size()), prefix))
        {
            gVehMan.mCurVehicle = i;
            return;
        }
    }
}

} // namespace qorv
