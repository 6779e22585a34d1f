#pragma once
// The record at the start of every mesh object that lets the geometry pool
// wait for the mesh's textures: its geometry slot stays loading until the
// material manager finds every texture of the list loaded.
#include <cstdint>

class TextureLoadWait {
public:
    using Callback = int (*)(uintptr_t user, uintptr_t a, uintptr_t b);

    // `textureRequests` is the material manager's list for this mesh.
    explicit TextureLoadWait(const void* textureRequests = nullptr) : m_textureRequests(textureRequests) {}

    void SetTextureRequests(const void* textureRequests) { m_textureRequests = textureRequests; }
    const void* GetTextureRequests() const { return m_textureRequests; }
    bool IsDone() const { return m_done != 0; }

    // Calls back at once when the textures are loaded, else keeps the call
    // for Poll.
    void CallWhenLoaded(Callback callback, uintptr_t user, uintptr_t a, uintptr_t b);
    // Called by the material manager for meshes that wait: once the list is
    // complete, runs the kept call (once) and gives its result; else 0.
    int Poll();

private:
    bool TexturesLoaded() const;

    const void* m_textureRequests;
    int32_t m_done = 0;
    Callback m_callback = nullptr;
    uintptr_t m_user = 0;
    uintptr_t m_a = 0;
    uintptr_t m_b = 0;
};
