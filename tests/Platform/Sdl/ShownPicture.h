// What the X server shows of an SDL window, for the window tests that also
// hold the game's classes (whose Font the X11 headers would clash with).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace WindowTest {

// 0xRRGGBB per pixel of the window's top-left `width` x `height`, top row
// first; empty when the window is not an X11 one or cannot be read.
std::vector<uint32_t> ShownPicture(SDL_Window* window, int width, int height);

} // namespace WindowTest
