/*
 * Gives the animation tests their input: Walking fills a writer with computed frames, Load turns
 * the built file into a stream, and AxisAngle lets a test work out the expected rotation again.
 */
#include "Shared/World/Anim/AnimTestSupport.h"

#include <cmath>

#include "Engine/Core/Memory/FrameScratch.h"

namespace AnimTest {

Fixture::Fixture() : headless(&Platform::UseHeadless())
{
    // Left running for later fixtures; the destructor doesn't shut it down.
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
}

Fixture::~Fixture() = default;

LoadedStream Fixture::Load(const std::vector<uint8_t>& file, const char* name)
{
    LoadedStream out;
    // The Iff opens this copy, not the caller's vector.
    out.bytes = file;
    out.stream = std::make_unique<SkeletonStream>(&manager);
    Iff iff;
    iff.openMemory(name, out.bytes.data(), out.bytes.size());
    if (!out.stream->Load(iff))
        out.stream.reset();
    return out;
}

Tools::AnimationFileWriter::Quat AxisAngle(float x, float y, float z, float angle)
{
    float s = std::sin(angle / 2), c = std::cos(angle / 2);
    return {x * s, y * s, z * s, c};
}

Quaternion ToQuaternion(const Tools::AnimationFileWriter::Quat& q)
{
    return {q.x, q.y, q.z, q.w};
}

Writer Walking(int32_t bones, int32_t frames, int32_t rate, const std::vector<int32_t>& translated)
{
    Writer w(bones, rate);
    for (int32_t b : translated)
        w.SetTranslated(b, true);
    // Makes (k, k, -k) a unit axis.
    const float k = 1.0f / std::sqrt(3.0f);
    for (int32_t f = 0; f < frames; ++f) {
        Writer::Frame frame = w.EmptyFrame();
        for (int32_t b = 0; b < bones; ++b) {
            // Frame 4 of bone 1 turns by 0.1 * 5 * 2 = 1 radian.
            frame.rotations[size_t(b)] = AxisAngle(k, k, -k, 0.1f * float(f + 1) * float(b + 1));
            frame.translations[size_t(b)] = {float(f), 2.0f - float(f), 0.5f * float(b)};
        }
        w.AddFrame(frame);
    }
    return w;
}

} // namespace AnimTest
