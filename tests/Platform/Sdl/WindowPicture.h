// What a window of the SDL backend shows, read back from the X server as a
// person's screenshot would be. Apart from the game's headers: the X11
// headers name a type Font, as the game does.
#pragma once

#include <SDL2/SDL.h>
#include <cstdint>
#include <vector>

namespace WindowTest {

// The window's pixels, 0xRRGGBB row by row, and its size; empty when the
// window cannot be read.
std::vector<uint32_t> WindowPicture(SDL_Window* window, int* width, int* height);

} // namespace WindowTest
