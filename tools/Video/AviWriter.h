#pragma once
// Writes small AVI files with FFmpeg's own encoders, for tests and fuzz
// seeds: a few frames of a known pattern (four coloured quadrants that
// change every frame) and any number of audio streams, each a sine tone.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct AviSpec {
    int width = 64;
    int height = 48;
    int frames = 6;
    int framesPerSecond = 25;
    // "mpeg4" (MPEG-4 part 2, YUV 4:2:0) or "rawvideo" (24-bit, exact colours).
    std::string videoCodec = "mpeg4";
    bool video = true;
    // One mono 16-bit PCM stream per tone, in this order, lasting the video's time.
    std::vector<int> toneHz = {440, 660, 880, 1320};
    int sampleRate = 22050;
    int amplitude = 12000;
};

// The pattern's colour (0xRRGGBB) at a pixel of a frame.
uint32_t AviPatternColour(int frame, int x, int y, int width, int height);

// Writes the file; false with a reason when FFmpeg refuses.
bool WriteAvi(const std::string& path, const AviSpec& spec, std::string* error = nullptr);

} // namespace Tools
