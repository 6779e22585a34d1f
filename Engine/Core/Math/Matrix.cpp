/*
 * Builds, combines, applies and inverts 4 x 4 matrices for row vectors, where the left factor of a
 * product acts first. The product functions write their output while still reading their inputs,
 * so the multiplying members go through a local matrix and copy it back. Single-axis rotations mix
 * two columns or two rows in place instead of forming a rotation matrix. The transforms and
 * inversions also finish their results in temporaries, which lets a transformed vector overwrite
 * its source and leaves the matrix intact when an inversion fails.
 */
#include "Engine/Core/Math/Matrix.h"
#include <cstring>

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

#include "Engine/Core/Math/FloatMath.h"

void Matrix::SetIdentity()
{
    // One copy of a constant: every actor made sets two of these.
    static constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    std::memcpy(m, kIdentity, sizeof(m));
}

void MatrixMultiply(Matrix& out, const Matrix& a, const Matrix& b)
{
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sum = b.m[row][0] * a.m[0][col] + b.m[row][1] * a.m[1][col] + b.m[row][2] * a.m[2][col];
            // Both inputs are taken to have (0, 0, 0, 1) as column 3, so the fourth term of the
            // sum matters only in the translation row, where it adds a's translation.
            if (row == 3)
                sum += a.m[3][col];
            out.m[row][col] = sum;
        }
        out.m[row][3] = row == 3 ? 1.0f : 0.0f;
    }
}

// Includes the column 3 terms that MatrixMultiply leaves out, so it also suits matrices with
// another last column, such as a projection.
void MatrixConcat(Matrix& out, const Matrix& a, const Matrix& b)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out.m[row][col] = b.m[row][0] * a.m[0][col] + b.m[row][1] * a.m[1][col] +
                              b.m[row][2] * a.m[2][col] + b.m[row][3] * a.m[3][col];
}

Matrix& Matrix::operator*=(const Matrix& other)
{
    Matrix product;
    // The second operand acts first, so this order gives other x this; PreMultiply swaps the
    // operands for the opposite order.
    MatrixMultiply(product, *this, other);
    *this = product;
    return *this;
}

void Matrix::PreMultiply(const Matrix& other)
{
    Matrix product;
    MatrixMultiply(product, other, *this);
    *this = product;
}

namespace {

// this x R for a rotation in the plane of columns i and j:
// col i' = col i c - col j s, col j' = col i s + col j c.
void RotateColumns(float (&m)[4][4], int i, int j, float angle)
{
    float s, c;
    SinCos(angle, &s, &c);
    // Row 3 is included, so the translation swings round the outer origin as well: a quarter turn
    // by RotateZ moves a translation of (1, 0, 0) to about (0, 1, 0).
    for (int row = 0; row < 4; ++row) {
        float a = m[row][i];
        float b = m[row][j];
        m[row][i] = a * c - b * s;
        m[row][j] = a * s + b * c;
    }
}

// R x this for the same rotation: row i' = c row i + s row j, row j' = c row j - s row i.
void RotateRows(float (&m)[4][4], int i, int j, float angle)
{
    float s, c;
    SinCos(angle, &s, &c);
    for (int col = 0; col < 4; ++col) {
        // Both old values are read before either is written, because each new row needs the
        // other's old value. Row 3 is not one of the two, so the object turns without changing
        // position.
        float a = m[i][col];
        float b = m[j][col];
        m[i][col] = c * a + s * b;
        m[j][col] = c * b - s * a;
    }
}

} // namespace

void Matrix::RotateX(float angle)
{
    if (angle != 0.0f)
        RotateColumns(m, 1, 2, angle);
}

void Matrix::RotateY(float angle)
{
    // About Y the plane runs from Z to X.
    if (angle != 0.0f)
        RotateColumns(m, 2, 0, angle);
}

void Matrix::RotateZ(float angle)
{
    if (angle != 0.0f)
        RotateColumns(m, 0, 1, angle);
}

void Matrix::PostRotateX(float angle)
{
    if (angle != 0.0f)
        RotateRows(m, 1, 2, angle);
}

void Matrix::PostRotateY(float angle)
{
    // The order 2, 0 matches RotateY; swapping it would reverse the direction of the turn.
    if (angle != 0.0f)
        RotateRows(m, 2, 0, angle);
}

void Matrix::PostRotateZ(float angle)
{
    if (angle != 0.0f)
        RotateRows(m, 0, 1, angle);
}

void Matrix::SetRotationXYZ(const Vec3& angles)
{
    float sx, cx, sy, cy, sz, cz;
    SinCos(angles.x, &sx, &cx);
    SinCos(angles.y, &sy, &cy);
    SinCos(angles.z, &sz, &cz);
    // The product Rz x Rx x Ry written out, so a row vector turns about Z, then X, then Y.
    // ToEulerAngles reads the angles back from these entries, and a change of order here must be
    // made there too.
    m[0][0] = cz * cy + sz * sx * sy;
    m[0][1] = sz * cx;
    m[0][2] = sz * sx * cy - cz * sy;
    m[0][3] = 0.0f;
    m[1][0] = cz * sx * sy - sz * cy;
    m[1][1] = cz * cx;
    m[1][2] = sz * sy + cz * sx * cy;
    m[1][3] = 0.0f;
    m[2][0] = cx * sy;
    m[2][1] = -sx;
    m[2][2] = cx * cy;
    m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Matrix::RotateXYZ(const Vec3& angles)
{
    Matrix rotation;
    rotation.SetRotationXYZ(angles);
    PreMultiply(rotation);
}

void Matrix::ToEulerAngles(Vec3& out) const
{
    out.x = ASin(Clamp(-m[2][1], -1.0f, 1.0f));
    // Entries m[2][0] and m[2][2] are cx sy and cx cy; m[0][1] and m[1][1] are sz cx and cz cx.
    // ASin returns an x within a quarter turn of zero, so cx is positive here and cancels out of
    // both ratios.
    if (Fabs(Cos(out.x)) > 0.0001f) {
        out.y = ATan2(m[2][0], m[2][2]);
        out.z = ATan2(m[0][1], m[1][1]);
    } else {
        out.y = 0.0f;
        out.z = ATan2(m[0][2], m[0][0]);
    }
}

void Matrix::TransformPoint(Vec3& out, const Vec3& p) const
{
    Vec3 result{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    out = result;
}

void Matrix::TransformVector(Vec3& out, const Vec3& v) const
{
    // Row 3 is left out, so directions and motions turn and scale but ignore the translation.
    Vec3 result{v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
                v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
    out = result;
}

void Matrix::TransformPointAndVector(Vec3& pointOut, const Vec3& p, Vec3& vectorOut, const Vec3& v) const
{
#ifdef __SSE2__
    // Each lane a column: the products and sums of the scalar code in its
    // order, the fourth lane unused.
    __m128 r0 = _mm_loadu_ps(m[0]);
    // Loaded unaligned, since a Matrix is only guaranteed the alignment of a float.
    __m128 r1 = _mm_loadu_ps(m[1]);
    __m128 r2 = _mm_loadu_ps(m[2]);
    __m128 r3 = _mm_loadu_ps(m[3]);
    __m128 point = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p.x), r0), _mm_mul_ps(_mm_set1_ps(p.y), r1));
    point = _mm_add_ps(_mm_add_ps(point, _mm_mul_ps(_mm_set1_ps(p.z), r2)), r3);
    __m128 vector = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.x), r0), _mm_mul_ps(_mm_set1_ps(v.y), r1));
    vector = _mm_add_ps(vector, _mm_mul_ps(_mm_set1_ps(v.z), r2));
    alignas(16) float pointLanes[4];
    alignas(16) float vectorLanes[4];
    _mm_store_ps(pointLanes, point);
    _mm_store_ps(vectorLanes, vector);
    pointOut = Vec3{pointLanes[0], pointLanes[1], pointLanes[2]};
    vectorOut = Vec3{vectorLanes[0], vectorLanes[1], vectorLanes[2]};
#else
    // This call writes pointOut before v is read, so pointOut must not refer to v. The SSE branch
    // reads both inputs first.
    TransformPoint(pointOut, p);
    TransformVector(vectorOut, v);
#endif
}

void Matrix::PostScale(const Vec3& s)
{
    // All four rows are scaled, so the translation scales too; PreScale stops at row 2 and leaves
    // the position alone.
    for (int row = 0; row < 4; ++row) {
        m[row][0] *= s.x;
        m[row][1] *= s.y;
        m[row][2] *= s.z;
    }
}

void Matrix::PreScale(const Vec3& s)
{
    const float scale[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] *= scale[row];
}

void Matrix::AddTranslation(const Vec3& v)
{
    m[3][0] += v.x;
    m[3][1] += v.y;
    m[3][2] += v.z;
}

bool Matrix::InvertAffine()
{
    // The cofactors of row 0 serve twice: they give the determinant and, divided by it, the first
    // column of the inverse.
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The limit is absolute, and the determinant goes with the cube of a uniform scale: a scale of
    // 0.05 gives 0.000125 and is inverted, while 0.04 gives 0.000064 and is refused.
    if (Fabs(det) < 0.0001f)
        return false;
    float inv = 1.0f / det;
    float r[3][3];
    r[0][0] = c00 * inv;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r[1][0] = c01 * inv;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r[2][0] = c02 * inv;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    float t[3] = {m[3][0], m[3][1], m[3][2]};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[row][col] = r[row][col];
        m[row][3] = 0.0f;
    }
    // Undoing p x R + t takes -t x R^-1 as the new translation. A scale of 2 with translation (4,
    // 0, 0) inverts to a scale of 0.5 with translation (-2, 0, 0). The copy in t is needed because
    // row 3 is overwritten as the loop runs.
    for (int col = 0; col < 3; ++col)
        m[3][col] = -(t[0] * r[0][col] + t[1] * r[1][col] + t[2] * r[2][col]);
    m[3][3] = 1.0f;
    return true;
}

bool Matrix::InvertGeneral()
{
    float a[4][4];
    float inv[4][4];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            a[row][col] = m[row][col];
            inv[row][col] = row == col ? 1.0f : 0.0f;
        }
    // Gauss-Jordan elimination: each row operation is applied to both arrays, so by the time a has
    // become the identity, inv holds the inverse.
    for (int col = 0; col < 4; ++col) {
        int pivotRow = col;
        // Takes the largest entry on or below the diagonal as pivot, which limits the growth of
        // rounding errors and avoids a zero pivot while a non-zero one remains.
        for (int row = col + 1; row < 4; ++row)
            if (Fabs(a[row][col]) > Fabs(a[pivotRow][col]))
                pivotRow = row;
        if (a[pivotRow][col] == 0.0f)
            return false;
        if (pivotRow != col) {
            for (int k = 0; k < 4; ++k) {
                float swapA = a[col][k];
                a[col][k] = a[pivotRow][k];
                a[pivotRow][k] = swapA;
                float swapI = inv[col][k];
                inv[col][k] = inv[pivotRow][k];
                inv[pivotRow][k] = swapI;
            }
        }
        float scale = 1.0f / a[col][col];
        for (int k = 0; k < 4; ++k) {
            a[col][k] *= scale;
            inv[col][k] *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Saved first because the loop below clears a[row][col] itself. Rows above the pivot
            // are cleared as well, so no back substitution is needed.
            float factor = a[row][col];
            if (factor == 0.0f)
                continue;
            for (int k = 0; k < 4; ++k) {
                a[row][k] -= factor * a[col][k];
                inv[row][k] -= factor * inv[col][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] = inv[row][col];
    return true;
}
