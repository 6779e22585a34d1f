#pragma once
// Streams and skeletons for the animation tests: files from the tools'
// writers loaded through Iff into a heap memory manager, with the headless
// log to read refusals from.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Anim/SkeletonStream.h"
#include "tools/AnimationFileWriter.h"

namespace AnimTest {

using Writer = Tools::AnimationFileWriter;

// A loaded stream; null stream when the file was refused.
struct LoadedStream {
    std::vector<uint8_t> bytes;
    std::unique_ptr<SkeletonStream> stream;
};

class Fixture {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    LoadedStream Load(const std::vector<uint8_t>& file, const char* name = "walk.ani");
    std::string Log() const { return headless->Stdout(); }

    Platform::HeadlessBackend* headless;
    MainHeapMemoryManager manager{nullptr, 0};
};

// The rotation of `angle` radians about a unit axis.
Tools::AnimationFileWriter::Quat AxisAngle(float x, float y, float z, float angle);
Quaternion ToQuaternion(const Tools::AnimationFileWriter::Quat& q);
// A writer of `bones` bones whose frame f turns bone b by 0.1 (f + 1) (b + 1)
// about a tilted axis; translated bones move by (f, 2 - f, 0.5 b).
Writer Walking(int32_t bones, int32_t frames, int32_t rate, const std::vector<int32_t>& translated);

} // namespace AnimTest
