#include "app/vehicle/DamageFile.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

void ReadBody(FileLine& line, const char* prefix, DetachedPartPhysics& body)
{
    const std::string mass = std::string(prefix) + "MassInertia";
    line.ReadFloats(mass.c_str(), &body.mass, &body.inertia[0], &body.inertia[1], &body.inertia[2]);
    const std::string collision = std::string(prefix) + "CollParams";
    line.ReadFloats(collision.c_str(), &body.spring, &body.damper, &body.friction);
}

void ReadDamageLine(FileLine& line, VehicleDamage& d)
{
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
    line.ReadFloats("FrontWingPos", &d.frontWingPos[0], &d.frontWingPos[1], &d.frontWingPos[2]);
    ReadBody(line, "FrontWing", d.frontWingBody);
    line.ReadFloats("RearWingPos", &d.rearWingPos[0], &d.rearWingPos[1], &d.rearWingPos[2]);
    ReadBody(line, "RearWing", d.rearWingBody);
    line.ReadFloats("TireCutDull", &d.tireCutDull[0], &d.tireCutDull[1]);
    line.ReadFloats("TireCutSharp", &d.tireCutSharp[0], &d.tireCutSharp[1]);
    char key[32];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        std::snprintf(key, sizeof(key), "Wheel%d", static_cast<int>(w));
        ReadBody(line, key, d.wheelBody[w]);
    }
    for (int32_t p = 0; p < VehicleDamage::kNumParts; ++p)
    {
        std::snprintf(key, sizeof(key), "Part%dDetach", static_cast<int>(p));
        line.ReadFloats(key, &d.partDetach[p]);
        std::snprintf(key, sizeof(key), "Part%dRandom", static_cast<int>(p));
        line.ReadFloats(key, &d.partRandom[p]);
        std::snprintf(key, sizeof(key), "Part%dPos", static_cast<int>(p));
        line.ReadFloats(key, &d.partPos[p][0], &d.partPos[p][1], &d.partPos[p][2]);
        std::snprintf(key, sizeof(key), "Part%d", static_cast<int>(p));
        ReadBody(line, key, d.partBody[p]);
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
    if (low)
        name = name.substr(0, name.rfind('.')) + "_LOW.DMG";
    return name;
}

int32_t ReadDamageFile(const char* path, VehicleDamage& damage)
{
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return -1;
    FileLine line;
    bool inSection = false;
    while (file.ReadLine(line.mLine, static_cast<int32_t>(FileLine::kLineSize)) != nullptr)
    {
        const int32_t kind = line.ProcessStr();
        if (!inSection)
        {
            inSection = std::strstr(line.mLine, "[PHYSICAL]") != nullptr;
            continue;
        }
        if (kind == FILELINE_EMPTY || kind == FILELINE_NOWORD)
        {
            inSection = false;
            continue;
        }
        ReadDamageLine(line, damage);
    }
    file.Close();
    return 0;
}

} // namespace qorv
