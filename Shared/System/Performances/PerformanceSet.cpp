/*
 * Turns a performance file into a list of owned performances and runs that list as one unit. Load
 * fetches the bytes and LoadFromMemory picks the binary or text reader by signature; both paths
 * end in Read, which appends to the list. Start pairs performances with actors by name, and Update
 * advances them and clears the running flag once none is playing.
 */
#include "Shared/System/Performances/PerformanceSet.h"

#include <cstdio>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/System/Performances/Performance.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/PerfFinCause.h"

namespace {

// Performance files are binary property files of any kind letter, or text.
bool HasAnySignature(const void* data, int32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The size is tested before the bytes are read. Three bytes are compared; the fourth, the kind
    // letter, may be anything.
    return bytes && size >= BinaryPropertyReader::kSignatureSize && bytes[0] == 0x01 && bytes[1] == 'a' &&
           bytes[2] == 't';
}

} // namespace

PerformanceSet::~PerformanceSet()
{
    DeletePerformances();
}

void PerformanceSet::DeletePerformances()
{
    for (size_t i = 0; i < m_performances.Count(); ++i)
        delete m_performances[i];
    m_performances.Erase(0, m_performances.Count());
}

int32_t PerformanceSet::Load(const char* path)
{
    if (!path || !path[0])
        return 0;
    m_path = path;
    TextPropertyReader text;
    // The text reader serves here to fetch the raw bytes, whichever format they hold; the
    // signature decides afterwards.
    if (!text.OpenFile(path)) {
        std::fprintf(stderr, "PerformanceSet: '%s' cannot be read\n", path);
        return 0;
    }
    return LoadFromMemory(text.GetRawData(), text.GetRawSize(), path);
}

int32_t PerformanceSet::LoadFromMemory(const void* data, int32_t size, const char* sourceName)
{
    m_name = sourceName ? sourceName : "";
    if (!data || size <= 0)
        return 0;
    if (HasAnySignature(data, size)) {
        BinaryPropertyReader binary;
        if (!binary.Attach(static_cast<const uint8_t*>(data) + BinaryPropertyReader::kSignatureSize,
                           size - BinaryPropertyReader::kSignatureSize, sourceName,
                           BinaryPropertyReader::kSignatureSize))
            return 0;
        return Read(binary);
    }
    TextPropertyReader text;
    if (!text.OpenMemory(data, size))
        return 0;
    return Read(text);
}

int32_t PerformanceSet::Read(PropertyReader& reader)
{
    int32_t result = 1;
    reader.Next();
    while (!reader.AtEnd()) {
        int32_t depth = reader.GetDepth();
        if (!reader.IsKey("Performance")) {
            result = 0;
            // Skips the unknown block's children. The reader stops on the next property at this
            // depth or above, so the loop continues without another Next.
            while (reader.Next() && !reader.AtEnd() && reader.GetDepth() > depth) {
            }
            continue;
        }
        Performance* performance = new Performance;
        performance->SetName(reader.GetValueText());
        while (reader.Next() && !reader.AtEnd() && reader.GetDepth() > depth)
            performance->ReadProperty(reader);
        m_performances.PushBack(performance);
    }
    return result;
}

int32_t PerformanceSet::Start(Level* level)
{
    if (m_running)
        return 0;
    m_totalTime = 0.0f;
    for (size_t i = 0; i < m_performances.Count(); ++i) {
        Performance* performance = m_performances[i];
        // With no level no actor is found; the set is still marked running until the next Update
        // finds nothing playing.
        Actor* actor = level ? level->directory.FindByName(performance->GetName().CStr()) : nullptr;
        if (actor)
            performance->Start(actor);
    }
    m_running = 1;
    return 1;
}

void PerformanceSet::Stop()
{
    for (size_t i = 0; i < m_performances.Count(); ++i)
        if (m_performances[i]->IsPlaying())
            m_performances[i]->Stop();
    m_running = 0;
    m_second = 0;
}

void PerformanceSet::Update(float dt)
{
    float t = dt * timeScale;
    bool anyPlaying = false;
    for (size_t i = 0; i < m_performances.Count(); ++i) {
        Performance* performance = m_performances[i];
        if (!performance->IsPlaying())
            continue;
        if (performance->Update(t))
            FirePerformanceFinished(performance->GetActor(), m_path.CStr());
        // Asked after the update, so a performance that stopped in this step no longer keeps the
        // set running. The step in which the last one stops is not added to the total time.
        anyPlaying = anyPlaying || performance->IsPlaying();
    }
    m_running = anyPlaying ? 1 : 0;
    if (m_running)
        m_totalTime += t;
}
