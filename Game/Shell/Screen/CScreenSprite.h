#pragma once
// A picture drawn flat on the screen: one of several texture frames (material
// manager slots), placed at a fraction of the view with one of nine hot
// points, scaled and faded. HUD elements, the pictures of text widgets, device
// overlays and the loading screen are screen sprites; a ScreenSpriteHolder
// draws them with its level.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"

class CScreenSprite {
public:
    struct Frame {
        int32_t texture = -1;  // -1: none
        int32_t width = 0;     // the texture's pixel size as its load answered
        int32_t height = 0;
    };
    // Hot points: which point of the picture lies on the position, 0 top left
    // to 8 bottom right, row by row.
    static constexpr int32_t kHotPoints = 9;
    static constexpr int32_t kTopLeft = 0;
    static constexpr int32_t kCentre = 4;

    explicit CScreenSprite(int32_t frames);
    // Releases every frame's texture.
    virtual ~CScreenSprite();
    CScreenSprite(const CScreenSprite&) = delete;
    CScreenSprite& operator=(const CScreenSprite&) = delete;

    virtual void Update(float dt);
    // The current frame with the sprite's hot point, position, alpha and
    // scale, when visible.
    virtual void Draw();
    // Loads the path (resolved against the data path) into the frame; the
    // new texture is taken before the old one is released, so the same file
    // stays loaded. False for a frame outside the array or a texture that
    // could not be loaded.
    virtual bool SetTexture(int32_t frame, const char* path);
    virtual void SetPosition(float newX, float newY);
    virtual void SetScale(float sx, float sy);
    virtual void SetPositionAndScale(float newX, float newY, float sx, float sy);

    void InsertFrames(int32_t at, int32_t count);
    void SetUVRect(float leftU, float topV, float rightU, float bottomV);
    void SetAlpha(float newAlpha) { alpha = newAlpha; }
    // As Draw with another alpha, whether visible or not.
    void DrawWithAlpha(float drawAlpha);
    // Draws a frame: nothing for frame -1, a frame outside the array or one
    // without texture. Positions are fractions of the camera being rendered
    // (view relative), else of the whole screen, drawn only while the level's
    // last camera renders.
    void DrawFrame(int32_t point, float px, float py, int32_t frame, float drawAlpha, float sx, float sy);
    // The drawn rectangle's offset from the position for a picture of size
    // w x h; a hot point outside 0-8 is fatal.
    static void ComputePosition(int32_t point, float w, float h, float* dx, float* dy);

    int32_t GetFrameCount() const { return int32_t(frames.Count()); }
    const Frame& GetFrame(int32_t frame) const { return frames[size_t(frame)]; }

    Vector<Frame> frames;
    int32_t currentFrame = -1;
    int32_t hotPoint = kTopLeft;
    float x = 0.0f, y = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    int32_t visible = 1;
    float leftU = 0.0f, topV = 0.0f, rightU = 1.0f, bottomV = 1.0f;
    float alpha = 1.0f;
    int32_t viewRelative = 1;

    // The draw modes: the sprite's (textured, blended, no depth test) and the
    // engine's usual one it leaves.
    static constexpr uint32_t kSpriteMode = 0x5553333;
    static constexpr uint32_t kRestoredMode = 0x5335335;
};
