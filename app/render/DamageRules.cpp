/*
 * Parses a car's keyed damage text into squared limits and sphere lists, walking the file twice so
 * that the lists are sized before they are filled. Later lines depend on earlier ones only through
 * the current restriction limit.
 */
#include "app/render/DamageRules.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

// A sphere line: four numbers, centre and radius. Lines of fewer numbers are not spheres.
bool ReadSphereLine(FileLine& line, const char* key, float v[4])
{
    return line.ReadFloats(key, &v[0], &v[1], &v[2], &v[3]);
}

} // namespace

bool ReadDamageRules(const char* path, DamageRules& rules)
{
    // Constructed ahead of the null test below, hence the empty string in place of a null path.
    const DataFileScope reading(path != nullptr ? path : "");
    // Cleared before any return, so a failed read leaves default limits and no spheres from an
    // earlier call.
    rules = DamageRules{};
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    // First pass: how many spheres of each kind; the second stops at those counts.
    FileLine line;
    line.mStrict = false;
    size_t maxRestrictions = 0;
    size_t maxForceFields = 0;
    float v[4];
    while (line.ReadFrom(file))
    {
        line.ProcessStr();
        maxRestrictions += ReadSphereLine(line, "RestrictionSphere", v) ? 1 : 0;
        maxForceFields += ReadSphereLine(line, "ForceFieldSphere", v) ? 1 : 0;
    }
    file.Close();
    if (!file.ReadOpen(path, SFMODE_ASCII))
        return false;
    rules.restrictions.reserve(maxRestrictions);
    rules.forceFields.reserve(maxForceFields);
    // Carries from line to line: after "RestrictionLimit" 0.2, the following restriction spheres
    // store 0.04, while those before any such line store 1.
    float limitSq = 1.0f;
    while (line.ReadFrom(file))
    {
        line.ProcessStr();
        float value = 0.0f;
        if (line.ReadFloats("DefaultLimit", &value))
            rules.defaultLimitSq = value * value;
        if (line.ReadFloats("RestrictionLimit", &value))
            limitSq = value * value;
        if (ReadSphereLine(line, "RestrictionSphere", v))
        {
            DIALOG_ASSERT(rules.restrictions.size() < maxRestrictions);
            if (rules.restrictions.size() < maxRestrictions)
                rules.restrictions.push_back({{v[0], v[1], v[2]}, v[3] * v[3], limitSq});
        }
        // Radius 0.5 is stored as 0.25, to be compared with squared distances; the vertex list
        // stays empty until a section builds its own zones.
        if (ReadSphereLine(line, "ForceFieldSphere", v))
        {
            DIALOG_ASSERT(rules.forceFields.size() < maxForceFields);
            if (rules.forceFields.size() < maxForceFields)
                rules.forceFields.push_back({{v[0], v[1], v[2]}, v[3] * v[3], {}});
        }
    }
    file.Close();
    return true;
}

} // namespace qorv
