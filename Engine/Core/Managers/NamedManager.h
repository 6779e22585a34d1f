#pragma once
// The base of every manager registry entry: a per-frame service of another
// subsystem with the objects it serves.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class ManagerFilter;

class NamedManager {
public:
    explicit NamedManager(const char* name);
    // Leaves the registry's lists; the filter is not deleted.
    virtual ~NamedManager();
    NamedManager(const NamedManager&) = delete;
    NamedManager& operator=(const NamedManager&) = delete;

    virtual void Update();
    virtual void RenderA();
    virtual void RenderB();
    // 0 off; 1 and 2 both mean on.
    virtual void SetState(int32_t state);

    // Numbered from 0 in construction order: it tells instances apart.
    int32_t GetTypeNumber() const { return m_typeNumber; }
    const char* GetName() const { return m_name.CStr(); }
    int32_t GetState() const { return m_state; }
    bool IsOn() const { return m_state == 1 || m_state == 2; }

    void AddObject(void* object);
    // Every occurrence.
    void RemoveObject(void* object);
    const PtrVector<void>& GetObjects() const { return m_objects; }

    void SetFilter(ManagerFilter* filter) { m_filter = filter; }
    ManagerFilter* GetFilter() const { return m_filter; }

private:
    int32_t m_typeNumber;
    String m_name;
    int32_t m_state = 0;
    PtrVector<void> m_objects;
    ManagerFilter* m_filter = nullptr;
};
