#pragma once
// The performances of one performance file, started, stopped and updated
// together. A performance that ends raises "PerfFin" on its actor with the
// file's path published.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class Level;
class Performance;
class PropertyReader;

class PerformanceSet {
public:
    PerformanceSet() = default;
    ~PerformanceSet();
    PerformanceSet(const PerformanceSet&) = delete;
    PerformanceSet& operator=(const PerformanceSet&) = delete;

    // Reads the file's "Performance" blocks (text, or binary property data
    // after the four-byte signature). 0 when the file cannot be read or a
    // block of another name was met (skipped; reading goes on), else 1.
    int32_t Load(const char* path);
    // The same over bytes already in memory; `sourceName` names them in logs.
    int32_t LoadFromMemory(const void* data, int32_t size, const char* sourceName);
    int32_t Read(PropertyReader& reader);

    // 0 when already running; else each performance starts on the actor of
    // its name in the level (one without such an actor does not start).
    int32_t Start(Level* level);
    void Stop();
    void Update(float dt);

    bool IsRunning() const { return m_running != 0; }
    bool IsActive() const { return m_running != 0 || m_second != 0; }
    size_t Count() const { return m_performances.Count(); }
    Performance* Get(size_t index) const { return m_performances[index]; }
    float GetTotalTime() const { return m_totalTime; }
    const String& GetPath() const { return m_path; }
    void SetPath(const char* path) { m_path = path; }

    float timeScale = 1.0f;

private:
    void DeletePerformances();

    PtrVector<Performance> m_performances;
    uint8_t m_running = 0;
    uint8_t m_second = 0;
    float m_totalTime = 0.0f;
    String m_name;
    String m_path;
};
