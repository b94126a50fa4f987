// Stand-in instances for a car's wings and body parts, so that a test without a scene has
// pieces that exist on the car. The pieces leave the car's records when this goes.
#pragma once

#include "app/render/VehGraphics.h"
#include "engine/graphics/zelkInstance.h"

#include <cstdint>
#include <memory>

namespace test
{

class CarPieces
{
public:
    // Piece k (0 front wing, 1 rear wing, 2..9 body parts) for each bit k of mask, on the car.
    explicit CarPieces(qorv::VehGraphics& graphics, uint32_t mask = 0x3FFu) : mGraphics(graphics)
    {
        for (int32_t k = 0; k < qorv::VehGraphics::kNumBodyPieces; ++k)
        {
            if ((mask >> k & 1u) == 0)
                continue;
            mInstance[k] = std::make_unique<zelkInstance>("PIECE", 0x10);
            qorv::VehPart& part = mGraphics.Piece(k);
            part.ins = mInstance[k].get();
            part.attached = 1;
            part.visible = 1;
        }
    }
    ~CarPieces()
    {
        for (int32_t k = 0; k < qorv::VehGraphics::kNumBodyPieces; ++k)
            if (mInstance[k] != nullptr)
                mGraphics.Piece(k) = {};
    }
    CarPieces(const CarPieces&) = delete;
    CarPieces& operator=(const CarPieces&) = delete;

private:
    qorv::VehGraphics& mGraphics;
    std::unique_ptr<zelkInstance> mInstance[qorv::VehGraphics::kNumBodyPieces];
};

} // namespace test
