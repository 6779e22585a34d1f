#pragma once
// The renderer's side of distance fog: the current range, density, colour and
// three switches, pushed here by the level's fog settings every time it draws,
// and the moments the drawing code announces: the world follows (Enable),
// flat drawing follows (Disable), the level's scene is done (EndScene).
// One exists at a time, reached through FogState::Current(), which may be
// null: every caller tests it first.
#include <cstdint>

class FogState {
public:
    FogState() = default;
    virtual ~FogState() = default;
    FogState(const FogState&) = delete;
    FogState& operator=(const FogState&) = delete;

    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // The two four-entry tables; nothing in this system fills or reads them.
    virtual void SetSecondTableEntry(int32_t index, const uint32_t values[4]) = 0;
    virtual void SetSecondTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual void SetFirstTableEntry(int32_t index, const uint32_t values[4]) = 0;
    virtual void SetFirstTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    // Density is the third value (0 to 1); an empty range keeps an inverse of 0.
    virtual void SetRange(float start, float end, float density);
    // Bytes red, green, blue, alpha (red in the low byte).
    virtual void SetColor(uint32_t packedColour);
    virtual void EndScene() {}
    // Screen-space drawing follows (the 2D text layer); this fog state has
    // nothing to switch for it.
    virtual void SuspendForScreen() {}

    float Start() const { return m_start; }
    float End() const { return m_end; }
    float Density() const { return m_density; }
    float InvRange() const { return m_invRange; }
    const uint8_t* Colour() const { return m_colour; }
    // Written directly by the fog settings (bits 0, 1 and 2 of their "f_f").
    int32_t m_flags[3] = {0, 0, 0};

    // The one fog state of the program, or null.
    static FogState* Current();
    static void SetCurrent(FogState* fog);

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
    float m_density = 0.0f;
    float m_invRange = 0.0f;
    uint8_t m_colour[4] = {0, 0, 0, 255};
};
