/*
 * Copies the top-left part of an SDL window out of the X server, through the X11 handles SDL
 * gives, into one vector with the rows one after the other.
 */
#include "ShownPicture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace WindowTest {

std::vector<uint32_t> ShownPicture(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    // SDL answers the query only when the struct states the version it was built for, so this
    // comes first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    // The mask drops what a deeper visual keeps above the colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixels;
}

} // namespace WindowTest
