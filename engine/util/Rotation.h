// Conversions between Euler angles, rotation matrices, quaternions and rotation vectors.
// Euler angles (x, y, z), in radians, stand for Ry(y) Rx(x) Rz(z) and for the quaternion
// qy qx qz: yaw outermost, then pitch, then roll. Cameras, vehicle placement, replay
// interpolation and vehicle graphics all depend on this order.
// A rotation vector's direction is the axis and its length the angle in radians.
#pragma once

#include "engine/util/Matrix3.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

Matrix3 EulerToMatrix(const Vector3& euler);
Vector3 MatrixToEuler(const Matrix3& matrix);
Quat EulerToQuaternion(const Vector3& euler);
Matrix3 QuaternionToMatrix(const Quat& q);
Quat MatrixToQuaternion(const Matrix3& matrix);
Vector3 QuaternionToEuler(const Quat& q);
Vector3 QuaternionToRotationVector(const Quat& q);

// Ry(a) Rz(b).
void YZAnglesToMatrix(float a, float b, Matrix3& out);

// matrix = matrix R(rotation); nothing for a zero vector.
void AxisAngleToMatrix(Matrix3& matrix, const Vector3& rotation);

// matrix = matrix Rx(angle).
void RotateMatrixAboutX(Matrix3& matrix, float angle);
// matrix = matrix Rx(angle) (Ry, Rz), then euler = MatrixToEuler(matrix).
void RotateMatrixAboutX(Matrix3& matrix, float angle, Vector3& euler);
void RotateMatrixAboutY(Matrix3& matrix, float angle, Vector3& euler);
void RotateMatrixAboutZ(Matrix3& matrix, float angle, Vector3& euler);

// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter arc; the result
// is not renormalised.
void QuaternionSlerp(Quat& out, const Quat& q0, const Quat& q1, float t);
