// The two lists of the multiplayer qualifying order: list 0 the order the host arranges, list 1
// the pool of drivers not yet placed. Each holds slot indices from the front; the first -1 ends
// it, and a full list (104 entries) has none. They keep their contents across pages and
// sessions; the ordering page's panes only move entries between them.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

inline constexpr int32_t kQualOrderListSize = kMaxRaceVehicles;
inline constexpr int32_t kQualOrderList = 0;
inline constexpr int32_t kQualOrderPool = 1;

using QualOrderList = int32_t[kQualOrderListSize];
extern QualOrderList gQualOrderLists[2];

// The entries before the first -1 (kQualOrderListSize when none).
int32_t QualOrderCount(const QualOrderList& list);
// The entry at index, the ones behind it moved one place forward and the last place -1. An
// index outside the list is an assertion and gives -1, the list unchanged.
int32_t QualOrderRemove(QualOrderList& list, int32_t index);
// Value at position (-1: the end; beyond the count: the end), later entries one place back.
// A negative value and a full list are assertions: nothing is written, and the answer is false.
bool QualOrderInsert(QualOrderList& list, int32_t value, int32_t position);
// Both lists empty.
void ClearQualOrderLists();

} // namespace qorv
