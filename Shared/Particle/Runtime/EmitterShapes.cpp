// The 22 emission shapes: a random point, or a walk over a lattice of about
// N points computed at the emitter's first emission. Lattice counts below 1
// count as 1.
#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Runtime/EmitterShapeState.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"

namespace {

// Data reach lattice counts saturated, not-a-number as 0, then at least `low`.
int32_t Count(float v, int32_t low = 1)
{
    // Converting a float that is out of range or not a number to int32_t is undefined in C++, so
    // those cases are answered before the cast. 2147483520 is the largest float below 2^31.
    int32_t n;
    if (!(v == v))
        n = 0;
    else if (v >= 2147483520.0f)
        n = INT32_MAX;
    else if (v <= -2147483648.0f)
        n = INT32_MIN;
    else
        n = int32_t(v);
    // Callers divide by the count, or by the count less one when they pass a low of 2, so the
    // floor keeps the divisor at 1 or more: 0.4 gives 1, or 2 with a low of 2.
    return n < low ? low : n;
}

float U()
{
    return RandomFloat(0.0f, 1.0f);
}

float Half()
{
    return RandomFloat(-0.5f, 0.5f);
}

int32_t Pick(int32_t n)
{
    // A count below 1 is taken as 1, which keeps the modulo from dividing by zero.
    return Random() % (n < 1 ? 1 : n);
}

void SetTranslation(Matrix& m, float x, float y, float z)
{
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
}

// At a polar angle of 0, pi or -pi the sine is zero and a whole ring shrinks to one point, so the
// sphere walks place a single particle there.
bool NearPole(float polar)
{
    return std::fabs(polar) < 0.0001f || std::fabs(polar - kPi) < 0.0001f || std::fabs(polar + kPi) < 0.0001f;
}

} // namespace

// Writes the emitted particle's offset into m, and with EDF_ALIGN_TO_SHAPE its orientation too.
// Without a shape state m stays as it came in. The ordered walks read the cursor first and advance
// it afterwards, so each call must stand for exactly one emission or points are skipped.
void ParticleEmitter::PlaceByShape(Matrix& m)
{
    const EmitterDefinition& e = *m_emitterDefinition;
    if (!m_shapeState)
        return;
    EmitterShapeState& st = *m_shapeState;
    const float s0 = e.m_shapeSize[0], s1 = e.m_shapeSize[1], s2 = e.m_shapeSize[2], s3 = e.m_shapeSize[3];
    const int32_t n = e.m_pointCount;
    const bool lattice = n > 0;
    // Steps, counts and cursors in the shape state mean nothing until this has been true once; the
    // emitted count must therefore still be 0 when the first particle is placed.
    const bool setUp = GetEmittedCount() == 0;
    const bool randomPoint = e.HasFlag(EDF_RANDOM_POINT);
    const bool align = e.HasFlag(EDF_ALIGN_TO_SHAPE);
    // True at emissions 0, 10, 20 and so on for n = 10. The lattice test comes first because n may
    // be 0, and the modulo would then divide by zero.
    const bool restartByCount = lattice && GetEmittedCount() % n == 0;

    switch (e.m_shape) {
    case kShapeLine: {
        float x;
        if (!lattice) {
            x = U() * s0;
        } else {
            if (setUp) {
                // Both ends of the line are used, so n points have n - 1 gaps: a length of 10 with
                // 5 points gives 2.5, and x runs 0, 2.5, 5, 7.5, 10. A single point has no gap to
                // divide by.
                st.m_cell = n == 1 ? s0 : s0 / float(n - 1);
                st.m_index = 0;
            }
            if (randomPoint) {
                x = st.m_cell * float(Pick(n));
            } else {
                // Tested before use, so the index that places the particle stays within 0 to n -
                // 1.
                if (st.m_index >= n)
                    st.m_index = 0;
                x = st.m_cell * float(st.m_index++);
            }
        }
        SetTranslation(m, x, 0.0f, 0.0f);
        return;
    }
    case kShapeRect: {
        float x, z;
        if (!lattice) {
            x = Half() * s0;
            z = Half() * s2;
        } else {
            if (setUp) {
                // The side of a square cell when the area is shared among n points. For 8 by 2
                // with n = 16 it is 1, which gives 8 columns and 2 rows, spaced 8/7 and 2 apart.
                const float c = std::sqrt(s0 * s2 / float(n));
                st.m_counts[0] = Count(s0 / c);
                st.m_counts[2] = Count(s2 / c);
                st.m_step.x = st.m_counts[0] == 1 ? s0 : s0 / float(st.m_counts[0] - 1);
                st.m_step.z = st.m_counts[2] == 1 ? s2 : s2 / float(st.m_counts[2] - 1);
                // Starting at n sends the first ordered emission into the reset below, which is
                // where the cursor gets its corner.
                st.m_index = n;
            }
            if (randomPoint) {
                x = -s0 / 2 + st.m_step.x * float(Pick(st.m_counts[0]));
                z = -s2 / 2 + st.m_step.z * float(Pick(st.m_counts[2]));
            } else {
                if (st.m_index >= n) {
                    st.m_index = st.m_counters[0] = st.m_counters[2] = 0;
                    st.m_cursor = Vec3{-s0 / 2, 0.0f, -s2 / 2};
                }
                x = st.m_cursor.x;
                z = st.m_cursor.z;
                ++st.m_index;
                if (++st.m_counters[0] < st.m_counts[0]) {
                    st.m_cursor.x += st.m_step.x;
                } else {
                    st.m_counters[0] = 0;
                    st.m_cursor.x = -s0 / 2;
                    // After the last row z stays put, so points left over walk that row again
                    // until m_index reaches n. A 4 by 4 rectangle with n = 5 has a 2 by 2 lattice,
                    // and the fifth point falls on the start of the second row.
                    if (++st.m_counters[2] < st.m_counts[2])
                        st.m_cursor.z += st.m_step.z;
                }
            }
        }
        SetTranslation(m, x, 0.0f, z);
        return;
    }
    case kShapeRectEdge: {
        float x, z;
        if (!lattice) {
            // One distance along two adjoining sides picks the side, so a longer side gets
            // proportionally more points; k then chooses between that side and the one opposite.
            const int32_t k = RandomInt(0, 1);
            const float d = RandomFloat(0.0f, s0 + s2);
            if (d < s0) {
                x = Half() * s0;
                z = k ? s2 / 2 : -s2 / 2;
            } else {
                x = k ? s0 / 2 : -s0 / 2;
                z = Half() * s2;
            }
        } else {
            const float perimeter = 2.0f * (s0 + s2);
            if (setUp) {
                // The outline is closed, so there are n gaps for n points; dividing by n - 1 would
                // put the last point on top of the first.
                st.m_cell = perimeter / float(n);
                st.m_index = 0;
            }
            float d;
            if (randomPoint) {
                d = st.m_cell * float(Pick(n));
            } else {
                if (st.m_index >= n)
                    st.m_index = 0;
                d = st.m_cell * float(st.m_index++);
            }
            x = -s0 / 2;
            z = -s2 / 2;
            // Unrolls the distance along the outline from the (-x, -z) corner: along x, along z,
            // back along x, back along z. With s0 = 4 and s2 = 2, d = 5 gives (2, 0) and d = 8
            // gives (0, 1).
            if (d < s0)
                x += d;
            else if (d < s0 + s2)
                x += s0, z += d - s0;
            else if (d < 2 * s0 + s2)
                x += 2 * s0 + s2 - d, z += s2;
            else
                z += perimeter - d;
        }
        if (align) {
            m.RotateX(kHalfPi);
            m.RotateY(ATan2(x - s0 / 2, z - s2 / 2));
        }
        // Set after the rotations, because rotating the matrix also swings its translation about
        // the origin.
        SetTranslation(m, x, 0.0f, z);
        return;
    }
    case kShapeTri: {
        // Two random weights reach any point of a parallelogram; folding the pairs that sum to
        // more than 1 brings the far half back into the triangle. Weights 0.8 and 0.6 become 0.2
        // and 0.4. The corners are the origin, (s0, 0) and (s1, s2), and the point count plays no
        // part.
        float a = U();
        float b = U();
        if (a + b > 1.0f) {
            a = 1.0f - a;
            b = 1.0f - b;
        }
        SetTranslation(m, b * s1 + a * s0, 0.0f, b * s2);
        return;
    }
    case kShapeTriEdge: {
        // Side lengths in walking order: origin to (s0, 0), on to (s1, s2), then back to the
        // origin. With s0 = 3, s1 = 0, s2 = 4 they are 3, 5 and 4, so d = 10 lies halfway down the
        // last side, at (0, 2).
        const float e1 = s0;
        const float e2 = std::sqrt((s1 - s0) * (s1 - s0) + s2 * s2);
        const float e3 = std::sqrt(s1 * s1 + s2 * s2);
        const float perimeter = e1 + e2 + e3;
        float d;
        if (!lattice) {
            d = RandomFloat(0.0f, perimeter);
        } else {
            if (setUp) {
                st.m_cell = perimeter / float(n);
                st.m_index = 0;
            }
            if (randomPoint) {
                d = st.m_cell * float(Pick(n));
            } else {
                if (st.m_index >= n)
                    st.m_index = 0;
                d = st.m_cell * float(st.m_index++);
            }
        }
        float x, z;
        if (d < e1) {
            x = d;
            z = 0.0f;
        } else if (d > e1 + e2) {
            // Counts down from 1 because this side is walked from (s1, s2) back to the origin. A
            // side of zero length gives 0 instead of a division by zero.
            const float f = e3 > 0.0f ? 1.0f - (d - e1 - e2) / e3 : 0.0f;
            x = f * s1;
            z = f * s2;
        } else {
            const float f = e2 > 0.0f ? (d - e1) / e2 : 0.0f;
            x = s0 + f * (s1 - s0);
            z = f * s2;
        }
        if (align) {
            m.RotateX(kHalfPi);
            // The heading runs from the centroid to the point; with one corner at the origin, the
            // centroid is a third of the sum of the other two.
            m.RotateY(ATan2(x - (s0 + s1) / 3, z - s2 / 3));
        }
        SetTranslation(m, x, 0.0f, z);
        return;
    }
    case kShapeTriCenter:
        SetTranslation(m, (s0 + s1) / 3, 0.0f, s2 / 3);
        return;
    case kShapeCircle: {
        float angle, r;
        if (!lattice) {
            angle = RandomFloat(-s1 / 2, s1 / 2);
            const float h = U();
            // Squaring the random number leans the radius towards the outer rim, where a ring has
            // more area: h = 0.5 lands three quarters of the way from the inner radius s2 to the
            // outer radius s0.
            r = s2 + (1.0f - h * h) * (s0 - s2);
        } else {
            if (setUp) {
                // The ring sector's area is (s0² - s2²) * s1 / 2, and its share per point gives
                // the cell side. The negated test below also catches a not-a-number, which the
                // root yields when s2 exceeds s0.
                float c = std::sqrt((s0 + s2) * (s0 - s2) * (s1 / 2) / float(n));
                if (!(c >= 0.001f))
                    c = 0.001f;
                st.m_cell = c;
                // Rings first, then the points shared among them. With s0 = 2, s2 = 0, s1 = 2 pi
                // and n = 12 the cell is about 1.02, giving 2 rings of 6 points, 60 degrees apart.
                st.m_counts[0] = Count((s0 - s2) / c + 0.5f);
                st.m_counts[1] = Count(float(n / st.m_counts[0]));
                st.m_step.x = s1 / float(st.m_counts[1]);
                st.m_index = n;
            }
            if (randomPoint) {
                angle = st.m_step.x * float(Pick(st.m_counts[1]));
                r = s0 - st.m_cell * float(Pick(st.m_counts[0]));
            } else {
                if (st.m_index >= n) {
                    st.m_index = st.m_counters[1] = 0;
                    st.m_angle = -kHalfPi;
                    st.m_radius = s0;
                }
                angle = st.m_angle;
                r = st.m_radius;
                ++st.m_index;
                st.m_angle += st.m_step.x;
                // A full ring moves the walk inwards by one cell and back to the starting angle.
                if (++st.m_counters[1] >= st.m_counts[1]) {
                    st.m_counters[1] = 0;
                    st.m_angle = -kHalfPi;
                    st.m_radius -= st.m_cell;
                }
            }
        }
        if (align) {
            // The tilt comes before the translation so that it turns only the axes; the yaw comes
            // after it so that it carries the point round the circle as well.
            m.RotateZ(-kHalfPi);
            SetTranslation(m, r, 0.0f, 0.0f);
            m.RotateY(angle);
        } else {
            SetTranslation(m, r * Cos(angle), 0.0f, r * Sin(angle));
        }
        return;
    }
    case kShapeSphere:
    case kShapeSphereEdge: {
        const bool edge = e.m_shape == kShapeSphereEdge;
        float a, b, r;
        if (!lattice) {
            // The polar angle a is measured from the Y axis and takes both signs. A negative a
            // reaches the opposite side, so half a turn of b covers the whole circle.
            a = RandomFloat(-s1 / 2, s1 / 2);
            b = RandomFloat(0.0f, kPi);
            if (edge) {
                r = s0;
            } else {
                const float u = U();
                // The cube leans points towards the surface, where a shell has more volume: u =
                // 0.5 gives 0.875 of the radius.
                r = (1.0f - u * u * u) * s0;
            }
        } else if (!edge) {
            if (setUp) {
                // Volume per point gives the cell side. For s1 = 2 pi the product is the full
                // sphere's 4/3 pi s0³, and a smaller s1 scales it down.
                const float c = std::cbrt(s0 * s0 * s0 * s1 * (2.0f / 3.0f) / float(n));
                // The angle one cell covers as seen from the centre at half the radius; it sets
                // both the number of rings and the points on each.
                const float step = ATan2(c, s0 / 2);
                st.m_cell = c;
                st.m_counts[0] = Count((s1 / 2) / step);
                st.m_counts[1] = Count(kTwoPi / step);
                st.m_step.x = (s1 / 2) / float(st.m_counts[0]);
                st.m_step.y = kTwoPi / float(st.m_counts[1]);
            }
            // The random-point walk starts where the walk starts, and never restarts.
            if (setUp || (restartByCount && !randomPoint)) {
                // In both sphere walks m_angle is the polar angle and m_height holds the turn
                // about the Y axis, not a height.
                st.m_angle = -s1 / 2;
                st.m_height = 0.0f;
                st.m_radius = s0;
                st.m_counters[0] = st.m_counters[1] = 0;
            }
            a = st.m_angle;
            b = st.m_height;
            r = st.m_radius;
            // A pole takes one point and the walk goes straight to the next ring. When the rings
            // of a shell are used up, the radius shrinks by one cell and the rings start over.
            if (NearPole(st.m_angle) || ++st.m_counters[1] >= st.m_counts[1]) {
                st.m_counters[1] = 0;
                st.m_height = 0.0f;
                if (++st.m_counters[0] < st.m_counts[0]) {
                    st.m_angle += st.m_step.x;
                } else {
                    st.m_counters[0] = 0;
                    st.m_angle = -s1 / 2;
                    st.m_radius -= st.m_cell;
                    // A walk that is never restarted goes round again
                    // rather than through the centre.
                    if (randomPoint && st.m_radius <= 0.0f)
                        st.m_radius = s0;
                }
            } else {
                st.m_height += st.m_step.y;
            }
        } else {
            // Points on the widest ring. For s1 = 2 pi this is the root of 2n: n = 60 gives 10
            // points, hence 6 rings, pi / 6 apart.
            const float density = std::sqrt(float(n) * 4.0f * kPi / s1);
            if (setUp) {
                st.m_counts[0] = Count(density);
                st.m_counts[2] = Count(float(n / st.m_counts[0]));
                st.m_step.x = (s1 / 2) / float(st.m_counts[2]);
            }
            if (setUp || restartByCount) {
                st.m_angle = -s1 / 2;
                st.m_height = 0.0f;
                st.m_counts[1] = st.m_counts[0];
                st.m_step.y = kTwoPi / float(st.m_counts[1]);
                st.m_counters[0] = st.m_counters[1] = 0;
            }
            a = st.m_angle;
            b = st.m_height;
            r = s0;
            if (NearPole(st.m_angle) || ++st.m_counters[1] >= st.m_counts[1]) {
                st.m_counters[1] = 0;
                st.m_height = 0.0f;
                // Rings hold fewer points towards the poles, which keeps the spacing along them
                // roughly even: a density of 10 gives 5 at a sine of 0.5. Count raises the 0 at a
                // pole to 1, so the step below has a divisor.
                st.m_counts[1] = Count(density * std::fabs(Sin(st.m_angle)));
                st.m_step.y = kTwoPi / float(st.m_counts[1]);
                // On the last ring the angle stops moving, so leftover points keep circling there
                // until the count restarts the walk.
                if (st.m_counters[0] + 1 < st.m_counts[2]) {
                    ++st.m_counters[0];
                    st.m_angle += st.m_step.x;
                }
            } else {
                st.m_height += st.m_step.y;
            }
        }
        if (align) {
            // Starts on the Y axis at radius r, so the two rotations move the point to its place
            // and turn the axes with it.
            SetTranslation(m, 0.0f, r, 0.0f);
            m.RotateX(a);
            m.RotateY(b);
            // This turn moves the point too, but a rotation about the origin keeps its distance r.
            if (randomPoint && std::fabs(s1 - kTwoPi) < 0.0001f)
                m.RotateX(RandomFloat(0.0f, kPi));
        } else {
            SetTranslation(m, r * Sin(a) * Sin(b), r * Cos(a), r * Sin(a) * Cos(b));
        }
        return;
    }
    case kShapeBox:
    case kShapeBoxEdge: {
        float x, y, z;
        if (e.m_shape == kShapeBox) {
            if (!lattice) {
                x = Half() * s0;
                y = Half() * s1;
                z = Half() * s2;
            } else {
                if (setUp) {
                    const float c = std::cbrt(s0 * s1 * s2 / float(n));
                    // X needs at least 2, because its step divides by the count less one without a
                    // test; Y and Z may be 1 and then get a step of 0. A box of 4 by 2 by 2 with n
                    // = 16 has a cell of 1 and counts 4, 2, 2, which is 16 points.
                    st.m_counts[0] = Count(s0 / c, 2);
                    st.m_counts[1] = Count(s1 / c);
                    st.m_counts[2] = Count(s2 / c);
                    // One step per axis keeps every point inside the box.
                    st.m_step.x = s0 / float(st.m_counts[0] - 1);
                    st.m_step.y = st.m_counts[1] > 1 ? s1 / float(st.m_counts[1] - 1) : 0.0f;
                    st.m_step.z = st.m_counts[2] > 1 ? s2 / float(st.m_counts[2] - 1) : 0.0f;
                }
                if (randomPoint) {
                    x = -s0 / 2 + st.m_step.x * float(Pick(st.m_counts[0]));
                    y = st.m_step.y * float(Pick(st.m_counts[1])) - s1 / 2;
                    z = -s2 / 2 + st.m_step.z * float(Pick(st.m_counts[2]));
                } else {
                    if (setUp || restartByCount) {
                        st.m_cursor = Vec3{-s0 / 2, -s1 / 2, -s2 / 2};
                        st.m_counters[0] = st.m_counters[1] = st.m_counters[2] = 0;
                    }
                    x = st.m_cursor.x;
                    y = st.m_cursor.y;
                    z = st.m_cursor.z;
                    // Counts like an odometer: X runs fastest, then Z, then Y. When Y runs out as
                    // well, the cursor is back in its starting corner.
                    if (++st.m_counters[0] < st.m_counts[0]) {
                        st.m_cursor.x += st.m_step.x;
                    } else {
                        st.m_counters[0] = 0;
                        st.m_cursor.x = -s0 / 2;
                        if (++st.m_counters[2] < st.m_counts[2]) {
                            st.m_cursor.z += st.m_step.z;
                        } else {
                            st.m_counters[2] = 0;
                            st.m_cursor.z = -s2 / 2;
                            if (++st.m_counters[1] < st.m_counts[1]) {
                                st.m_cursor.y += st.m_step.y;
                            } else {
                                st.m_counters[1] = 0;
                                st.m_cursor.y = -s1 / 2;
                            }
                        }
                    }
                }
            }
        } else if (!lattice) {
            // Each of the three pairs of opposite faces is equally likely, whatever its area; a
            // second draw picks the side.
            const int32_t face = Random() % 3;
            if (face == 0) {
                x = Half() * s0;
                y = Half() * s1;
                z = RandomInt(0, 1) ? s2 / 2 : -s2 / 2;
            } else if (face == 1) {
                x = Half() * s0;
                z = Half() * s2;
                y = RandomInt(0, 1) ? s1 / 2 : -s1 / 2;
            } else {
                y = Half() * s1;
                z = Half() * s2;
                x = RandomInt(0, 1) ? s0 / 2 : -s0 / 2;
            }
        } else {
            // Faces in pairs -Y/+Y, -X/+X, -Z/+Z, each walked over its own two
            // sides so that every point lies on its face, whatever the box.
            static const int32_t kFaceAxis[3] = { 1, 0, 2 };
            static const int32_t kInFace[3][2] = { { 0, 2 }, { 1, 2 }, { 0, 1 } };
            const float sides[3] = { s0, s1, s2 };
            if (setUp || restartByCount) {
                // Surface area per point gives the cell side. A cube of side 2 with n = 24 has a
                // cell of 1, so each face is a 2 by 2 grid and the six faces take all 24 points.
                st.m_cell = std::sqrt(2.0f * ((s0 + s1) * s2 + s0 * s1) / float(n));
                st.m_face = 0;
                st.m_counters[0] = st.m_counters[1] = st.m_counters[2] = 0;
            }
            float p[3] = { 0.0f, 0.0f, 0.0f };
            // A face index of 6 means that all faces have been walked. The tables hold only three
            // pairs, so they must not be read then, and p stays at the origin until the restart.
            if (st.m_face < 6) {
                const int32_t pair = st.m_face / 2;
                const int32_t u = kInFace[pair][0], v = kInFace[pair][1];
                // At least 2 points each way, since the spacing divides by the count less one; the
                // first and last lie on the face's edges.
                const int32_t nu = Count(sides[u] / st.m_cell, 2);
                const int32_t nv = Count(sides[v] / st.m_cell, 2);
                p[u] = -sides[u] / 2 + sides[u] / float(nu - 1) * float(st.m_counters[0]);
                p[v] = -sides[v] / 2 + sides[v] / float(nv - 1) * float(st.m_counters[1]);
                p[kFaceAxis[pair]] = (st.m_face & 1) ? sides[kFaceAxis[pair]] / 2 : -sides[kFaceAxis[pair]] / 2;
                if (++st.m_counters[0] >= nu) {
                    st.m_counters[0] = 0;
                    if (++st.m_counters[1] >= nv) {
                        st.m_counters[1] = 0;
                        ++st.m_face;
                    }
                }
            }
            x = p[0];
            y = p[1];
            z = p[2];
        }
        if (align) {
            m.RotateX(RandomFloat(0.0f, kTwoPi));
            m.RotateY(RandomFloat(0.0f, kPi));
        }
        SetTranslation(m, x, y, z);
        return;
    }
    case kShapeCylinder:
    case kShapeCylinderEdge:
    case kShapeCone:
    case kShapeConeEdge: {
        const bool cone = e.m_shape == kShapeCone || e.m_shape == kShapeConeEdge;
        const bool edge = e.m_shape == kShapeCylinderEdge || e.m_shape == kShapeConeEdge;
        float y, angle, r;
        if (!lattice) {
            const float u = U();
            // Squaring keeps more of a cone's points near its wide base. u = 0.5 gives a quarter
            // of the height, where the radius below is three quarters of s0.
            y = cone ? u * u * s2 : u * s2;
            angle = RandomFloat(-s1 / 2, s1 / 2);
            r = cone ? (s2 != 0.0f ? (1.0f - y / s2) * s0 : s0) : s0;
            if (!edge) {
                const float v = U();
                r *= 1.0f - v * v;
            }
        } else {
            // The lattice is worked out again at every restart, so a definition changed while the
            // emitter runs takes effect with the next round of n points.
            if (setUp || restartByCount) {
                float c;
                int32_t perRing, levels, shells;
                if (!cone) {
                    // The edge shares out the wall's area s1 * s0 * s2, the solid the volume s1 *
                    // s0² / 2 * s2. An edge with s0 = 1, s1 = 2 pi, s2 = 2 and n = 12 gets a cell
                    // of about 1.02, so 6 points on each of 2 levels.
                    c = edge ? std::sqrt(s2 * s1 * s0 / float(n)) : std::cbrt(s1 * s2 * s0 * s0 / 2 / float(n));
                    perRing = Count(edge ? s1 * s0 / c + 0.5f : s0 * s1 / 2 / c + 0.5f);
                    levels = Count(s2 / c + 0.5f, 2);
                    // The product is taken in 64 bits because both counts can be saturated; if it
                    // exceeds n, the division gives 0 and Count makes that 1.
                    shells = edge ? 1 : Count(float(n / (int64_t(perRing) * levels)));
                } else {
                    if (edge) {
                        // The cone's side area is slant height * s1 / 2 * s0, and its volume below
                        // is s1 * s0² * s2 / 6; at s1 = 2 pi these are the usual formulas for a
                        // full cone.
                        c = std::sqrt(std::sqrt(s2 * s2 + s0 * s0) * s1 / 2 * s0 / float(n));
                        shells = 1;
                    } else {
                        c = std::cbrt(s2 * s0 * s0 * s1 / 6 / float(n));
                        shells = Count(s0 / c / 2);
                    }
                    levels = Count(s2 / c, 2);
                    perRing = Count(float(n / (int64_t(shells) * levels)));
                }
                st.m_counts[0] = perRing;
                st.m_counts[1] = levels;
                st.m_counts[2] = shells;
                st.m_step.x = s1 / float(perRing);
                st.m_step.y = s2 / float(levels - 1);
                st.m_step.z = s0 / float(shells);
                st.m_angle = -kHalfPi;
                st.m_height = 0.0f;
                st.m_radius = s0;
                st.m_counters[0] = st.m_counters[1] = st.m_counters[2] = 0;
            }
            angle = st.m_angle;
            y = st.m_height;
            // A cone's shell narrows in a straight line to nothing at the top. A height of 0 has
            // no such ratio, so the radius stays as it is.
            r = cone ? (s2 != 0.0f ? (1.0f - y / s2) * st.m_radius : st.m_radius) : st.m_radius;
            // Goes round the ring, then up one level, then in by one shell, and after the
            // innermost shell begins again at the outer one.
            if (++st.m_counters[0] < st.m_counts[0]) {
                st.m_angle += st.m_step.x;
            } else {
                st.m_counters[0] = 0;
                st.m_angle = -kHalfPi;
                if (++st.m_counters[1] < st.m_counts[1]) {
                    st.m_height += st.m_step.y;
                } else {
                    st.m_counters[1] = 0;
                    st.m_height = 0.0f;
                    if (++st.m_counters[2] < st.m_counts[2]) {
                        st.m_radius -= st.m_step.z;
                    } else {
                        st.m_counters[2] = 0;
                        st.m_radius = s0;
                    }
                }
            }
        }
        if (align) {
            // Tilts to the slope of the wall: a cone as high as its radius gives 45 degrees, an
            // upright cylinder wall the full quarter turn. The translation goes between the two
            // rotations so that only the yaw moves the point.
            m.RotateZ(cone ? -ATan2(s2, s0) : -kHalfPi);
            SetTranslation(m, r, y, 0.0f);
            m.RotateY(angle);
        } else {
            SetTranslation(m, r * Cos(angle), y, r * Sin(angle));
        }
        return;
    }
    case kShapeConic:
    case kShapeConicEdge: {
        // q is the smaller end radius over the larger. It sets how strongly points gather at the
        // wider end: q = 1 spreads heights evenly, q = 0 squares the random number. With s0 = 4,
        // s3 = 2, s2 = 8 and a draw of 0.25, the exponent is 1.5, w is 0.125, y is 1 and the wall
        // radius 3.75.
        const float q = s3 <= s0 ? (s0 != 0.0f ? s3 / s0 : 1.0f) : s0 / s3;
        const float w = float(Pow(U(), 2.0f - q));
        const float y = s3 <= s0 ? s2 * w : s2 * (1.0f - w);
        const float angle = RandomFloat(-s1 / 2, s1 / 2);
        float r = s0 - (s2 != 0.0f ? y / s2 : 0.0f) * (s0 - s3);
        if (e.m_shape == kShapeConic) {
            const float v = U();
            r *= 1.0f - v * v;
        }
        if (align) {
            // Equal radii make the second argument 0, which gives the same quarter turn as the
            // cylinder; s3 = 0 gives the cone's slope.
            m.RotateZ(-ATan2(s2, s0 - s3));
            SetTranslation(m, r, y, 0.0f);
            m.RotateY(angle);
        } else {
            SetTranslation(m, r * Cos(angle), y, r * Sin(angle));
        }
        return;
    }
    case kShapeEnagon:
    case kShapeEnagonEdge:
    case kShapePyramid:
    case kShapePyramidEdge: {
        const bool pyramid = e.m_shape == kShapePyramid || e.m_shape == kShapePyramidEdge;
        const bool edge = e.m_shape == kShapeEnagonEdge || e.m_shape == kShapePyramidEdge;
        const int32_t sides = Count(s3);
        const int32_t k = RandomInt(0, sides - 1);
        // The arc s1 is split evenly among the sides. A point is built in the first wedge, between
        // angles 0 and g, and later turned by g * k to its own side; six sides over a full turn
        // give 60 degrees each.
        const float g = s1 / float(sides);
        float y;
        float radius = s0;
        if (pyramid) {
            const float u = U();
            y = u * u * s2;
            radius = (1.0f - u * u) * s0;
        } else {
            y = RandomFloat(0.0f, s2);
        }
        float x, z;
        const float cx = radius * Cos(g), cz = radius * Sin(g);
        if (edge) {
            const float f = U();
            // Sides are flat: the point lies on the straight chord between the wedge's two outer
            // corners, not on an arc.
            x = radius + f * (cx - radius);
            z = f * cz;
        } else {
            // The same folding as in the triangle shape, here over the wedge formed by the axis
            // and the two outer corners.
            float a = U();
            float b = U();
            if (a + b > 1.0f) {
                a = 1.0f - a;
                b = 1.0f - b;
            }
            x = a * radius + b * cx;
            z = b * cz;
        }
        if (align) {
            if (pyramid)
                m.RotateZ(-RandomFloat(0.0f, edge ? kHalfPi : kPi));
            else
                m.RotateZ(-kHalfPi);
            // Set before the translation, so this turns only the axes towards the point's bearing;
            // the later yaw moves point and axes together to side k.
            m.RotateY(-ATan2(z, x));
            SetTranslation(m, x, y, z);
            m.RotateY(g * float(k));
        } else {
            // The point is turned in a scratch matrix so that only its position reaches m, whose
            // own orientation must stay as it was.
            Matrix side;
            side.SetIdentity();
            SetTranslation(side, x, y, z);
            side.RotateY(g * float(k));
            SetTranslation(m, side.m[3][0], side.m[3][1], side.m[3][2]);
        }
        return;
    }
    default:
        return;
    }
}
