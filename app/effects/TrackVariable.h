// The track variables of the special-effects file: named numbers that terrain values may
// refer to instead of a number. They live while the file loads.
#pragma once

#include <string>
#include <vector>

namespace qorv
{

struct TrackVariable
{
    std::string mName;
    float mValue = 0.0f;
};

class TrackVariables
{
public:
    static constexpr size_t kMaxLine = 31;

    void Add(std::string name, float value) { mList.push_back({std::move(name), value}); }
    // The newest variable of that name (exact comparison); null when there is none.
    const TrackVariable* Find(const char* name) const
    {
        for (auto it = mList.rbegin(); it != mList.rend(); ++it)
            if (it->mName == name)
                return &*it;
        return nullptr;
    }
    void Clear() { mList.clear(); }

private:
    std::vector<TrackVariable> mList;
};

} // namespace qorv
