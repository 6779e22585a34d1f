#pragma once
// The lights of one level and the choice of those that reach a point. The
// renderers ask it: the material manager for up to four lights per drawn
// model (SelectLights), the shadow manager for one blended light around a
// point (ComputeLightingAtPoint). No light goes to the device as such: the
// level's lights are reduced to at most four records {position or
// direction, colour, specular} and an ambient colour, which the shader
// effects read.
#include <cstdint>
#include <vector>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"

class Light;

class LightManager {
public:
    // Four records of four floats each (x, y, z, w).
    using Records = float[4][4];
    using SelectFunction = int32_t (LightManager::*)(int32_t mode, const Vec3& point, Records positions,
                                                     Records colours, Records speculars, Vec3* ambient);

    // The request kinds of the material manager as selection modes:
    // request 1 is mode 2, 2 is 3, 4 is 1 (dynamic lights only), any other 0.
    static constexpr int32_t ModeForRequest(int32_t request)
    {
        return request == 1 ? 2 : request == 2 ? 3 : request == 4 ? 1 : 0;
    }

    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // 0 when listed already; an accent light switches the selection to the
    // accent variant for the rest of the manager's life.
    int32_t AddLight(Light* light);
    // 0 when not listed.
    int32_t RemoveLight(Light* light);
    int32_t GetLightCount() const { return int32_t(m_lights.Count()); }
    bool UsesAccentSelection() const { return m_select == &LightManager::SelectLightsAccent; }

    // The current selection; the number of lights delivered. The ambient
    // colour is written when the selection decides one (may be null).
    int32_t SelectLights(int32_t mode, const Vec3& point, Records positions, Records colours, Records speculars,
                         Vec3* ambient = nullptr);
    int32_t SelectLightsGeneral(int32_t mode, const Vec3& point, Records positions, Records colours,
                                Records speculars, Vec3* ambient);
    int32_t SelectLightsAccent(int32_t mode, const Vec3& point, Records positions, Records colours,
                               Records speculars, Vec3* ambient);

    // One light blended from those reaching a sphere of the radius around
    // the point; 1 when any contributed, else 0 with a light overhead.
    int32_t ComputeLightingAtPoint(bool dynamicOnly, const Vec3& point, float radius, Vec3* lightPosition,
                                   Vec3* colour, Vec3* specular);

    // 1 at the light, falling to 0 at its range (half its scale), for a
    // receiver of the radius; a sun is 1 everywhere.
    static float PointLightWeight(const Light* light, const Vec3& point, float receiverRadius);

    // (r, g, b, 1) and all four components scaled.
    static void MakeColorOpaque(float out[4], const Vec3& rgb);
    static void ScaleColor(float colour[4], float factor);

private:
    struct Candidate {
        float position[4];  // light - point and d², or a direction and 1e7
        float source[4];    // the light's position and its range²
        float colour[4];    // w: 1 static, 0 dynamic
        float specular[4];
    };
    bool MergeCandidates(size_t count);
    int32_t Deliver(size_t count, Records positions, Records colours, Records speculars);

    SelectFunction m_select;
    PtrVector<Light> m_lights;
    // Kept between calls, so that a frame's selections allocate nothing once
    // they have grown.
    std::vector<Candidate> m_candidates;
    std::vector<uint8_t> m_merged;
    // The pair tree's walk: {inverted key order, pair number} words.
    std::vector<uint64_t> m_pairs;
    std::vector<uint32_t> m_order;
    std::vector<float> m_ratio;
    std::vector<float> m_inverseLength;
    bool m_reportedNoMerge = false;
};
