// The vehicle list: one record per vehicle file of the game's built-in list, sorted by car
// number, and one current vehicle. Loaded once at start-up. It also finds the data files
// that vehicle files name.
#pragma once

#include "app/player/VehData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorv
{

class VehMan
{
public:
    // Records the list can hold.
    static constexpr int32_t kCapacity = 17;

    // Reads the built-in vehicle files; returns the number of vehicles read.
    int32_t LoadVehicles();
    // The first of the files LoadVehicles reads, to name in a report of missing data.
    static const char* FirstVehicleFile();
    // The same for a list of vehicle file paths (at most kCapacity are kept).
    int32_t LoadVehicles(const char* const* paths, int32_t count);
    // Orders the records by the numeric value of their "Number" text.
    void SortByNumber();

    // Finds name (extension appended when it has none) in folder ("\" at its end), its
    // parent, its grandparent, the vehicles folder and the season folder's "shared" folder,
    // in this order. 0 with the path in out, or -1 with out unchanged. Names that are not
    // plain relative names (absolute, drive-qualified or with a ".." component) are not
    // looked up, so a vehicle file cannot reach outside those folders.
    static int32_t FindDataFile(const char* name, const char* extension, const char* folder, String& out);
    // True for a name that stays below the folder it is looked up in.
    static bool IsRelativeDataName(const char* name);

    int32_t NumVehicles() const { return mNumVehicles; }
    VehData* GetVehicle(int32_t index);
    // The first record whose file path equals file in any case; -1 when none or file is null.
    int32_t FindIndex(const char* file) const;
    // Makes FindIndex's record current; no change when none matches.
    void SelectByName(const char* file);
    // Null when the current index lies outside the list.
    VehData* GetCurrentVehicle();
    int32_t GetCurrentIndex() const { return mCurVehicle; }
    // Makes the vehicle of file current and returns it; null, leaving the current vehicle,
    // when the list has no such vehicle.
    VehData* FindVehicle(const char* file);

    // The category of vehicle by its classes: the first child of "Category" whose name the
    // classes contain gives category (its name) and description (its value); returns that
    // child's index + 1, or the number of categories + 1 with "" and "-" when none matches.
    // comparative first prefixes the classes with the first matching "ComparativeCategory".
    int32_t GetCategoryText(const VehData* vehicle, char* category, size_t categorySize, char* description,
                            size_t descriptionSize, bool comparative) const;

private:
    friend void SetCurrentVehicleByFile(const char* fileName);

    std::unique_ptr<VehData[]> mVehData;
    int32_t mNumVehicles = 0;
    int32_t mCurVehicle = 0;
};

extern VehMan gVehMan;

// Makes current the first vehicle whose file name begins with fileName (any case); the first
// vehicle when none does.
void SetCurrentVehicleByFile(const char* fileName);

} // namespace qorv
