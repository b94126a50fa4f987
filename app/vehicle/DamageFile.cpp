/*
 * Reads a damage file line by line into a VehicleDamage. ReadDamageFile follows where sections
 * start and end and hands each line inside one to ReadDamageLine, which tries every known key on
 * it. Repeated sections fill the same struct. The first fault found is passed by reference through
 * all the lines, so later ones cannot replace it, and the caller gets it only once the whole file
 * is read.
 */
#include "app/vehicle/DamageFile.h"

#include "app/vehicle/DefinitionLimits.h"
#include "engine/util/BlowFishFile.h"
#include "framework/DataReport.h"
#include "engine/util/FileLine.h"

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The keys of a detached body's values under its prefix.
struct BodyKeys
{
    std::string massInertia;
    std::string collParams;

    explicit BodyKeys(const std::string& prefix) : massInertia(prefix + "MassInertia"), collParams(prefix + "CollParams")
    {
    }
};

// The numbered keys of the wheels and parts, spelled once rather than for every line read.
struct NumberedKeys
{
    struct Part
    {
        std::string detach;
        std::string random;
        std::string pos;
        BodyKeys body;
    };

    BodyKeys frontWing{"FrontWing"};
    BodyKeys rearWing{"RearWing"};
    std::vector<BodyKeys> wheels;
    std::vector<Part> parts;

    // An index matches the number in the key: parts[3] holds Part3Detach, Part3Random and
    // Part3Pos, with Part3MassInertia and Part3CollParams in its body. ReadDamageLine relies on
    // this when it pairs keys and values by index.
    NumberedKeys()
    {
        for (int32_t w = 0; w < W_MAX; ++w)
            wheels.emplace_back("Wheel" + std::to_string(w));
        for (int32_t p = 0; p < VehicleDamage::kNumParts; ++p)
        {
            const std::string part = "Part" + std::to_string(p);
            parts.push_back({part + "Detach", part + "Random", part + "Pos", BodyKeys(part)});
        }
    }
};

const NumberedKeys& Keys()
{
    // Built on the first call and shared by all later ones, so the references handed out stay
    // valid between lines and files.
    static const NumberedKeys keys;
    return keys;
}

// No broken-off piece is heavier (kg) or harder to turn (kg m^2).
constexpr double kBodyLimit = 1e8;

// A broken-off piece's mass and moments are divided by in its motion: the first not above 0 is
// the fault.
void ReadBody(FileLine& line, const BodyKeys& keys, DetachedPartPhysics& body, std::string& fault)
{
    // The values are checked only when this line gave the key; a piece the file leaves out raises
    // no fault here.
    if (line.ReadFloats(keys.massInertia.c_str(), &body.mass, &body.inertia[0], &body.inertia[1],
                        &body.inertia[2]))
    {
        // NoteNotAbove keeps a report already made, so for (0,0.6,-1,0.6) the mass is named and
        // the negative moment is not. The values stay in body either way; refusing them is up to
        // whoever reads the fault.
        for (const float value : {body.mass, body.inertia[0], body.inertia[1], body.inertia[2]})
            NoteNotAbove(line, fault, keys.massInertia.c_str(), value, 0.0, kBodyLimit);
    }
    line.ReadFloats(keys.collParams.c_str(), &body.spring, &body.damper, &body.friction);
}

void ReadDamageLine(FileLine& line, VehicleDamage& d, std::string& fault)
{
    // The pointers lead into the d of this call, so unlike the numbered keys this table cannot be
    // a static built once.
    const struct
    {
        const char* key;
        float* value;
    } values[] = {
        {"RadiusAdd", &d.radiusAdd},
        {"RadiusMult", &d.radiusMult},
        {"RadiusMax", &d.radiusMax},
        {"Engine", &d.engine},
        {"AeroDiv", &d.aeroDiv},
        {"AeroMin", &d.aeroMin},
        {"VertMult", &d.vertMult},
        {"FrontWingDetach", &d.frontWingDetach},
        {"FrontWingRandom", &d.frontWingRandom},
        {"RearWingDetach", &d.rearWingDetach},
        {"RearWingRandom", &d.rearWingRandom},
        {"WheelBend", &d.wheelBend},
        {"WheelDetach", &d.wheelDetach},
        {"WheelRandom", &d.wheelRandom},
        {"WallSkidThresh", &d.wallSkidThresh},
    };
    for (const auto& value : values)
        line.ReadFloats(value.key, value.value);
    const NumberedKeys& keys = Keys();
    line.ReadFloats("FrontWingPos", &d.frontWingPos[0], &d.frontWingPos[1], &d.frontWingPos[2]);
    ReadBody(line, keys.frontWing, d.frontWingBody, fault);
    line.ReadFloats("RearWingPos", &d.rearWingPos[0], &d.rearWingPos[1], &d.rearWingPos[2]);
    ReadBody(line, keys.rearWing, d.rearWingBody, fault);
    line.ReadFloats("TireCutDull", &d.tireCutDull[0], &d.tireCutDull[1]);
    line.ReadFloats("TireCutSharp", &d.tireCutSharp[0], &d.tireCutSharp[1]);
    for (int32_t w = 0; w < W_MAX; ++w)
        ReadBody(line, keys.wheels[static_cast<size_t>(w)], d.wheelBody[w], fault);
    for (int32_t p = 0; p < VehicleDamage::kNumParts; ++p)
    {
        const NumberedKeys::Part& part = keys.parts[static_cast<size_t>(p)];
        line.ReadFloats(part.detach.c_str(), &d.partDetach[p]);
        line.ReadFloats(part.random.c_str(), &d.partRandom[p]);
        line.ReadFloats(part.pos.c_str(), &d.partPos[p][0], &d.partPos[p][1], &d.partPos[p][2]);
        ReadBody(line, part.body, d.partBody[p], fault);
    }
    line.ReadString("RadiatorCoverInstance", d.radiatorCoverInstance);
    line.ReadString("DeactivateInstance", d.deactivateInstance);
    line.ReadString("ActivateInstance", d.activateInstance);
}

} // namespace

std::string DamageFileName(const std::string& entry, bool low)
{
    std::string name = entry;
    if (name.find('.') == std::string::npos)
        name += ".DMG";
    // A dot is certain by now, so rfind finds one: CAR has become CAR.DMG and ends as CAR_LOW.DMG,
    // while A.B.DMG loses only its last extension and ends as A.B_LOW.DMG.
    if (low)
        name = name.substr(0, name.rfind('.')) + "_LOW.DMG";
    return name;
}

// When the file cannot be opened, both damage and fault are left as the caller passed them.
int32_t ReadDamageFile(const char* path, VehicleDamage& damage, std::string* fault)
{
    const DataFileScope reading(path != nullptr ? path : "");
    std::string firstFault;
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return -1;
    FileLine line;
    bool inSection = false;
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (!inSection)
        {
            // The header line only opens the section; reading of keys starts with the line after
            // it.
            inSection = std::strstr(line.mLine, "[PHYSICAL]") != nullptr;
            continue;
        }
        // After a section has ended, lines are passed over until another header turns up, so keys
        // that follow an empty line are not read.
        if (kind == FILELINE_EMPTY || kind == FILELINE_NOWORD)
        {
            inSection = false;
            continue;
        }
        ReadDamageLine(line, damage, firstFault);
    }
    file.Close();
    // Assigned even when nothing was wrong, so a report left in the string from an earlier file
    // does not survive.
    if (fault != nullptr)
        *fault = firstFault;
    return 0;
}

} // namespace qorv
