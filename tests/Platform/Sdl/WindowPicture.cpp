/*
 * Reads a whole SDL window back from the X server: SDL gives the X11 handles and the size, Xlib
 * the image, and the loop appends its pixels row by row.
 */
#include "WindowPicture.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace WindowTest {

std::vector<uint32_t> WindowPicture(SDL_Window* window, int* width, int* height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<uint32_t> pixels;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return pixels;
    // The size is written before the image is read, so after a failed read the caller has a size
    // but no pixels.
    SDL_GetWindowSize(window, width, height);
    // Read what the X server holds for the window, wherever it has placed it.
    Display* display = info.info.x11.display;
    // Lets the server finish the requests already sent before it is asked for the image.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(*width), unsigned(*height), AllPlanes,
                              ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(size_t(*width) * size_t(*height));
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

} // namespace WindowTest
