// The fog keys of a settings block read from any bytes, text or binary (a
// stream that starts with the four-byte signature of type or instance
// files) into a fog record, which then blends toward its targets and is
// handed to a fog state. Holds: the switches are 0 or 1, the density handed
// over lies in [0, 1], the packed colour keeps alpha 255 once blended, and
// a blend from the record's own colour changes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/System/FogState.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

class PlainFogState : public FogState {
public:
    void Enable() override {}
    void Disable() override {}
    void SetSecondTableEntry(int32_t, const uint32_t[4]) override {}
    void SetSecondTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetFirstTableEntry(int32_t, const uint32_t[4]) override {}
    void SetFirstTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
};

void CheckFogSettings(bool holds)
{
    if (!holds)
        std::abort();
}

void ReadAndBlend(PropertyReader& reader)
{
    FogSettings fog;
    int entries = 0;
    reader.Next();
    while (!reader.AtEnd() && entries++ < 100000) {
        fog.ReadProperty(reader);
        reader.Next();
    }
    PlainFogState state;
    fog.ApplyTo(state);
    for (int32_t flag : state.m_flags)
        CheckFogSettings(flag == 0 || flag == 1);
    CheckFogSettings(std::isnan(fog.GetDensity()) || (state.Density() >= 0.0f && state.Density() <= 1.0f));

    // Toward a colour of its own: nothing moves.
    FogSettings same = fog;
    same.SetTargetColor(same.GetPackedColor());
    const uint32_t before = same.GetPackedColor();
    same.Blend();
    CheckFogSettings(same.GetPackedColor() == before);

    fog.SetTargetColor(0xFF000000u | (~fog.GetPackedColor() & 0x00FFFFFFu));
    for (int update = 0; update < 200; ++update)
        fog.Blend();
    CheckFogSettings((fog.GetPackedColor() >> 24) == 0xFFu);
    fog.ApplyTo(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    if (BinaryPropertyReader::HasSignature(data, length, 'r') || BinaryPropertyReader::HasSignature(data, length, 'i')) {
        BinaryPropertyReader reader;
        if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
            ReadAndBlend(reader);
        return 0;
    }
    TextPropertyReader reader;
    if (reader.OpenMemory(data, length))
        ReadAndBlend(reader);
    return 0;
}
