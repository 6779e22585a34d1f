/*
 * Works out the centred, aspect-true place of a picture in a window, and maps window points back
 * through that place.
 */
#include "Platform/Sdl/SdlPictureFit.h"

#include <algorithm>

namespace Platform {

SdlPictureFit SdlPictureFit::Of(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight)
{
    SdlPictureFit fit{0, 0, windowWidth, windowHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return fit;
    // Wider window than picture: bars left and right; else above and below.
    if (static_cast<long long>(windowWidth) * pictureHeight > static_cast<long long>(windowHeight) * pictureWidth) {
        // For 640x480 in 1920x1080, 1920 * 480 is more than 1080 * 640, so the height is filled:
        // width 1080 * 640 / 480 = 1440, x = 240.
        fit.width = int(static_cast<long long>(windowHeight) * pictureWidth / pictureHeight);
        fit.x = (windowWidth - fit.width) / 2;
    } else {
        fit.height = int(static_cast<long long>(windowWidth) * pictureHeight / pictureWidth);
        fit.y = (windowHeight - fit.height) / 2;
    }
    return fit;
}

void SdlPictureFit::ToPicture(int pictureWidth, int pictureHeight, int& px, int& py) const
{
    if (width <= 0 || height <= 0)
        return;
    // With that fit, px 960 becomes 720 * 640 / 1440 = 320, and px 100, on the left bar, clamps to
    // 0. The picture must be at least one pixel each way for the clamp's range to hold.
    px = std::clamp(int(static_cast<long long>(px - x) * pictureWidth / width), 0, pictureWidth - 1);
    py = std::clamp(int(static_cast<long long>(py - y) * pictureHeight / height), 0, pictureHeight - 1);
}

} // namespace Platform
