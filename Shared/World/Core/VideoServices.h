#pragma once
// What the game object asks of the video player, until its class is linked in.
class VideoServices {
public:
    virtual ~VideoServices() = default;
    // Called once a frame while a player exists.
    virtual void Update() = 0;
};
