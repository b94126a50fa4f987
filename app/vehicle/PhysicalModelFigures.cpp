#include "app/vehicle/PhysicalModelFigures.h"

#include "engine/physics/MultibodySystem.h"
#include "engine/util/FileUtil.h"

#include <cstdint>
#include <vector>

namespace qorv
{
namespace
{

PhysicalModelFigures::Body BodyOf(MultibodySystem& model, const char* name)
{
    PhysicalModelFigures::Body figures;
    if (const RigidBody* body = model.FindBody(name))
        figures = {true, body->mMass, body->mPos.y};
    return figures;
}

// A file's figures follow from its bytes alone: they are kept by the bytes they were read from.
struct FiguresMemo
{
    std::vector<uint8_t> bytes;
    PhysicalModelFigures figures;
};

std::vector<FiguresMemo> sFiguresMemos;

} // namespace

PhysicalModelFigures PhysicalModelFigures::Of(MultibodySystem& model)
{
    static const char* const kBodies[W_MAX][2] = {{"fl_wheel", "fl_spindle"},
                                                  {"fr_wheel", "fr_spindle"},
                                                  {"rl_wheel", "rl_spindle"},
                                                  {"rr_wheel", "rr_spindle"}};
    PhysicalModelFigures figures;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        for (int32_t part = 0; part < 2; ++part)
            figures.wheel[w][part] = BodyOf(model, kBodies[w][part]);
    }
    figures.rearAxle = BodyOf(model, "rear_axle");
    figures.penalty = BodyOf(model, "penalty");
    return figures;
}

bool ReadPhysicalModelFigures(const char* path, const char* logFolder, PhysicalModelFigures& out)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Reading the bytes is a small part of loading the model from them.
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeFile(path, bytes);
    if (read)
    {
        for (const FiguresMemo& memo : sFiguresMemos)
        {
            if (memo.bytes == bytes)
            {
                out = memo.figures;
                return true;
            }
        }
    }
    MultibodySystem model;
    if (model.LoadPhysicalModel(path, logFolder) != 0)
        return false;
    out = PhysicalModelFigures::Of(model);
    // A file that changed between the two reads is not kept under the bytes read first.
    std::vector<uint8_t> after;
    if (read && ReadWholeFile(path, after) && after == bytes)
        sFiguresMemos.push_back({std::move(bytes), out});
    return true;
}

} // namespace qorv
