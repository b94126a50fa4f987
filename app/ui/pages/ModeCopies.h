// Which of the ten per-mode entries of a race option a widget shows and writes, as data: one
// table per widget family, a row per kind (the widget's type index). Entries are named by
// their settings mode; kEntryInForce stands for the entry of the mode being edited ("Settings
// Type"). Every write goes through the entry's clamped Set; the plain rule widgets keep the
// single-player modes in step by writing their value into the entries of those modes as well.
#pragma once

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"

#include <cstdint>
#include <span>

namespace qorv
{

// The entry of the current "Settings Type", beside the ten modes.
inline constexpr int32_t kEntryInForce = SETTING_MAXIMUM;

constexpr uint16_t EntryBit(int32_t entry)
{
    return static_cast<uint16_t>(1u << entry);
}

struct ModeCopies
{
    int32_t kind;
    // The entry the widget shows.
    int32_t shown;
    // EntryBit of every entry a change writes.
    uint16_t written;
    // The widget edits no championship entry, so it is disabled in that mode.
    bool disabledInChampionship = false;
};

// The row of kind; null when the table has none.
const ModeCopies* FindModeCopies(std::span<const ModeCopies> table, int32_t kind);
// The settings mode an entry names, kEntryInForce taken as the current "Settings Type".
int32_t ResolveEntry(int32_t entry);

// The entry a row shows.
template <class Field> Field& ShownEntry(Field (&option)[SETTING_MAXIMUM], const ModeCopies& row)
{
    return option[ResolveEntry(row.shown)];
}

// write(mode) for the settings mode of every entry the row writes.
template <class Write> void ForEachWrittenMode(const ModeCopies& row, Write&& write)
{
    for (int32_t entry = 0; entry <= kEntryInForce; ++entry)
    {
        if ((row.written & EntryBit(entry)) != 0)
            write(ResolveEntry(entry));
    }
}

// value into every entry the row writes, each through its clamp.
template <class Field, class T> void WriteModeCopies(Field (&option)[SETTING_MAXIMUM], const ModeCopies& row, T value)
{
    ForEachWrittenMode(row, [&](int32_t mode) { option[mode].Set(value); });
}

} // namespace qorv
