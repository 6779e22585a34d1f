#pragma once
// 4 x 4 single-precision matrix, row-major, for row vectors: p' = p x M, the
// translation in row 3. In a product X x Y, X is applied first.
#include "Engine/Core/Math/Vec3.h"

class Matrix {
public:
    float m[4][4];

    void SetIdentity();

    // this = m x this (m applied first).
    Matrix& operator*=(const Matrix& other);
    // this = this x m (this applied first).
    void PreMultiply(const Matrix& other);

    // this = this x R: about the outer axes, after the current transform.
    // An angle of exactly 0 leaves the matrix untouched.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    // this = R x this: about the object's own axes, before the current transform.
    void PostRotateX(float angle);
    void PostRotateY(float angle);
    void PostRotateZ(float angle);

    // The rotation Rz x Rx x Ry, translation 0.
    void SetRotationXYZ(const Vec3& angles);
    // this = this x SetRotationXYZ(angles).
    void RotateXYZ(const Vec3& angles);
    void RotateXYZ(float x, float y, float z) { RotateXYZ(Vec3{x, y, z}); }
    // The angles SetRotationXYZ was given (y = 0 at the poles of x).
    void ToEulerAngles(Vec3& out) const;

    void TransformPoint(Vec3& out, const Vec3& p) const;
    void TransformVector(Vec3& out, const Vec3& v) const;
    // Both at once (a sweep's start and motion): the same numbers, bit for
    // bit, as TransformPoint and TransformVector give.
    void TransformPointAndVector(Vec3& pointOut, const Vec3& p, Vec3& vectorOut, const Vec3& v) const;

    // this x S: columns 0-2 of every row scaled.
    void PostScale(const Vec3& s);
    // S x this: rows 0-2 scaled.
    void PreScale(const Vec3& s);
    void AddTranslation(const Vec3& v);

    // False (matrix unchanged) when the 3 x 3 part is near singular.
    bool InvertAffine();
    // Full inverse; false (matrix unchanged) when a pivot is exactly 0.
    bool InvertGeneral();
};

// out = b x a (b applied first) for affine matrices; out's column 3 becomes
// (0, 0, 0, 1). out must not be a or b.
void MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b);
// out = b x a, the full 4 x 4 product. out must not be a or b.
void MatrixConcat(Matrix& out, const Matrix& a, const Matrix& b);
