#pragma once
// Where a picture of one size is shown in a window of another: as large as
// fits with its aspect kept, centred (black bars fill the rest). A full-
// screen game keeps the display's own mode, and its picture is scaled so.
namespace Platform {

struct SdlPictureFit {
    int x = 0, y = 0, width = 0, height = 0;

    // The place of a `pictureWidth` x `pictureHeight` picture in a
    // `windowWidth` x `windowHeight` window (all of it for a zero size).
    static SdlPictureFit Of(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);
    // A point of the window in the picture's pixels (clamped to the picture).
    void ToPicture(int pictureWidth, int pictureHeight, int& px, int& py) const;
};

} // namespace Platform
