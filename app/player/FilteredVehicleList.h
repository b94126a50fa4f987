// The vehicles a filter text selects, in vehicle-list order. A filter text is a list of terms
// in clauses: "OR:" terms add every vehicle whose "Classes" contain one of them, "AND:" terms
// (also terms before any keyword) then keep those that contain one of them — or, without OR
// terms, add the vehicles that contain all of them — and "NOT:" terms remove the vehicles
// that contain one. Terms match anywhere in the classes, in any case. An empty text selects
// every vehicle.
#pragma once

#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class VehData;

class FilteredVehicleList
{
public:
    // Terms a clause keeps; later ones are dropped.
    static constexpr int32_t kMaxTerms = 49;

    FilteredVehicleList() = default;
    FilteredVehicleList(const FilteredVehicleList&) = delete;
    FilteredVehicleList& operator=(const FilteredVehicleList&) = delete;

    void Clear();
    // Rebuilds the list from text and returns the number of entries.
    int32_t SetFilter(const char* text);

    // The position of the vehicle of file (any case); 0 when the list has none.
    void SelectByFile(const char* file);
    // The record at position, which becomes current; null outside the list.
    VehData* GetVehicle(int32_t position);
    // The vehicle index at position, which becomes current; 0 outside the list.
    int32_t GetIndexAt(int32_t position);
    void SetPosition(int32_t position);
    // The vehicle index at the current position; outside the list, the first entry's (0 for
    // an empty list).
    int32_t GetCurrentIndex();
    bool Contains(int32_t vehicleIndex) const;

    // One clause step each. The adding steps append vehicles not yet listed and return how
    // many; the removing steps return the entries left. Nothing happens for no terms.
    int32_t AddMatchingAny(const char* const* terms, int32_t count);
    int32_t AddMatchingAll(const char* const* terms, int32_t count);
    int32_t KeepMatchingAny(const char* const* terms, int32_t count);
    int32_t RemoveMatchingAny(const char* const* terms, int32_t count);

    int32_t Count() const { return mEntries.Count(); }
    int32_t GetPosition() const { return mPosition; }
    const char* GetFilterText() const { return mFilterText.c_str(); }

private:
    // Removes the entries whose vehicle matches any term (keep false) or none (keep true).
    int32_t RemoveWhere(const char* const* terms, int32_t count, bool keepMatching);

    String mFilterText;
    PtrList<int32_t> mEntries;
    int32_t mPosition = 0;
};

extern FilteredVehicleList gFilteredVehList;

} // namespace qorv
