#include "engine/util/Matrix3.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

namespace
{

TEST(Matrix3, AnInverseTimesItsMatrixIsTheIdentity)
{
    // A turn, a shear and an uneven scale: nothing of the inverse is a transpose.
    Matrix3 m = Matrix3Multiply(EulerToMatrix({0.3F, -1.1F, 0.7F}),
                                Matrix3{{2.0F, 0.5F, 0.0F, 0.0F, 0.25F, 0.1F, 0.0F, 0.0F, 4.0F}});
    const float determinant = Matrix3Determinant(m);
    EXPECT_NEAR(2.0F * 0.25F * 4.0F, determinant, 1e-5F);
    const Matrix3 product = Matrix3Multiply(Matrix3Inverse(m, determinant), m);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(row == column ? 1.0F : 0.0F, product(row, column), 1e-5F) << row << ", " << column;
    }
    // A flat matrix has no volume.
    m(2, 0) = m(0, 0);
    m(2, 1) = m(0, 1);
    m(2, 2) = m(0, 2);
    EXPECT_FLOAT_EQ(0.0F, Matrix3Determinant(m));
}

} // namespace
