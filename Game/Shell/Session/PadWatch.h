#pragma once
// Watches whether pad 0 is connected and tells its listeners when that
// changes. The session listens (and does nothing with it).
#include <cstdint>
#include <vector>

class PadWatch {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnPadConnected(int32_t pad) = 0;
        virtual void OnPadDisconnected(int32_t pad) = 0;
    };

    struct Entry {
        int32_t word = 0;
        int32_t present = 0;
    };

    void AddListener(Listener* listener) { m_listeners.push_back(listener); }
    // Pad 0's connected word against its flag; a change is told.
    void Update();
    void ClearPresent() { m_pad0.present = 0; }
    const Entry& GetEntry() const { return m_pad0; }

    bool enabled = true;

private:
    Entry m_pad0;
    std::vector<Listener*> m_listeners;  // not owned
};
