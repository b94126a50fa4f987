// The text formats of composite values in XML resource files:
//   Vector2, Vector, Color   {x y}, {x y z}, {r g b a}
//   Quaternion               {w x y z}, or [a b c]: three angles in radians
//   Matrix                   {sixteen numbers, row after row}, or [x y z] and a quaternion
//                            in either form: the translation and the rotation
// Only blanks separate numbers. Numbers are read in the classic locale; a number that
// cannot be read leaves its component as it was. Format errors are reported through
// the assertion dialog, and continuing goes on with the unchanged text.
#pragma once

#include "framework/Matrix.h"
#include "framework/Quaternion.h"

#include <string>

namespace qorv::io
{

// Reads a float from the start of text (leading white space skipped, the rest ignored);
// false, with value unchanged, when there is no number or it is out of range.
bool readFloat(const std::string& text, float& value);

// Reads m numbers in braces into out[0] .. out[m - 1]; m is 2, 3 or 4.
template <int m> void parseVector(std::string vectorString, float* out);

Quaternion parseQuaternion(std::string quaternionString);

// Writes into matrix; cells the text leaves out keep their values (sixteen-number form).
void parseMatrix(std::string matrixString, Matrix& matrix);

// Not normalised: a quaternion of length l gives the rotation scaled by l squared.
Matrix quaternionToMatrix(const Quaternion& quaternion);

} // namespace qorv::io
