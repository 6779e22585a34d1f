// Writes the game's sample data set into a folder (the build's game folder).
#include <cstdio>
#include <string>

#include "tools/SampleDataWriter.h"

int main(int argc, char** argv)
{
    // An option is never taken for a folder name ("--help" would become one).
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
        std::fprintf(argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr,
                     "usage: %s <folder>\nWrites the game's sample data set into <folder>.\n", argv[0]);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::string error;
    if (!Tools::WriteSampleData(argv[1], &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
