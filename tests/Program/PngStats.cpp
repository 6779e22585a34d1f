// Prints how much of a PNG picture is not black and how many colours it
// holds: "<pixels> <not black> <colours>". Usage: png_stats <file.png>
#include <cstdio>
#include <unordered_set>

#include "Support/Golden.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
    if (!TestSupport::ReadPng(argv[1], &width, &height, &argb)) {
        std::fprintf(stderr, "%s: cannot read %s as an RGBA PNG\n", argv[0], argv[1]);
        return 1;
    }
    size_t lit = 0;
    std::unordered_set<uint32_t> colours;
    for (uint32_t pixel : argb) {
        const uint32_t rgb = pixel & 0xFFFFFFu;
        lit += rgb != 0;
        colours.insert(rgb);
    }
    std::printf("%zu %zu %zu\n", argb.size(), lit, colours.size());
    return 0;
}
