// A select box's rows as a player reads them: a row's tab-separated columns, and the rows of a
// shown list. Header-only.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"

#include <string>
#include <vector>

namespace test
{

inline std::vector<std::string> RowColumns(const std::string& row)
{
    std::vector<std::string> columns;
    size_t begin = 0;
    for (size_t tab = row.find('\t'); tab != std::string::npos; tab = row.find('\t', begin))
    {
        columns.push_back(row.substr(begin, tab - begin));
        begin = tab + 1;
    }
    columns.push_back(row.substr(begin));
    return columns;
}

// The rows of the menus' shown list of that name; none when the list is missing or hidden. On
// the null device no font measures a row, so the lists lay none out: the pictures drawn on
// OpenGL show that the rows are placed.
inline std::vector<std::string> ListRows(const char* list)
{
    std::vector<std::string> rows;
    const auto* box = qorv::gOptionsObjectPtr != nullptr
                          ? dynamic_cast<const qorv::Options_SelectBox*>(qorv::gOptionsObjectPtr->FindGizmo(list))
                          : nullptr;
    if (box == nullptr || !box->IsVisible())
        return rows;
    for (int32_t row = 0; row < box->GetCount(); ++row)
        rows.push_back(box->GetItemText(row));
    return rows;
}

} // namespace test
