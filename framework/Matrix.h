// Sixteen floats stored row after row: cell i is row i / 4, column i % 4.
#pragma once

namespace qorv
{

struct Matrix
{
    float& operator()(int row, int column) { return cells[row * 4 + column]; }
    float operator()(int row, int column) const { return cells[row * 4 + column]; }

    // The identity unless set otherwise.
    float cells[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                       0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace qorv
