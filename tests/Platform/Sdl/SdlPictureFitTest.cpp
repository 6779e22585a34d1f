// Where a full screen shows the game's picture: as large as fits with its
// aspect kept, centred, and a window's point back in the picture's pixels.
#include <gtest/gtest.h>

#include "Platform/Sdl/SdlPictureFit.h"

namespace {

using Platform::SdlPictureFit;

TEST(SdlPictureFit, TheLargestPlaceOfTheSameShapeCentred)
{
    const struct {
        int pictureWidth, pictureHeight, windowWidth, windowHeight;
        SdlPictureFit fit;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},       // the same size
        {640, 480, 1024, 768, {0, 0, 1024, 768}},     // the same shape, larger
        {640, 480, 1280, 800, {107, 0, 1066, 800}},   // a wider screen: bars at the sides
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},   // a taller one: bars above and below
        {0, 480, 1280, 800, {0, 0, 1280, 800}},       // no picture: all of the window
    };
    for (const auto& c : cases) {
        const SdlPictureFit fit = SdlPictureFit::Of(c.pictureWidth, c.pictureHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.x, c.fit.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(fit.y, c.fit.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(fit.width, c.fit.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(fit.height, c.fit.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(SdlPictureFit, AWindowsPointInThePicturesPixels)
{
    const SdlPictureFit fit = SdlPictureFit::Of(640, 480, 1280, 800);
    const struct {
        int x, y, px, py;
    } cases[] = {
        {107, 0, 0, 0},        // the picture's corner
        {640, 400, 320, 240},  // the middle
        {1172, 799, 639, 479}, // the far corner
        {20, 20, 0, 12},       // on the left bar: the picture's edge
        {1279, 400, 639, 240}, // on the right bar
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        fit.ToPicture(640, 480, x, y);
        EXPECT_EQ(x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(y, c.py) << c.x << "," << c.y;
    }
}

} // namespace
