/*
 * Gives a test a private copy of the game under its scratch directory: a shell run of the sample
 * writer fills the folder, then the program is placed in it. The program goes in last, so a later
 * call takes its presence as a finished folder.
 */
#include "OwnGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string OwnGameFolder(const TestSupport::TempDir& dir)
{
    const std::string folder = dir.Path() + "/game";
    const std::string program = folder + "/Kavan4";
    if (std::filesystem::exists(program))
        return program;
    const std::string write = std::string("'") + KAVAN4_SAMPLE_WRITER + "' '" + folder + "' >/dev/null";
    if (std::system(write.c_str()) != 0) {
        ADD_FAILURE() << "no sample data set written into " << folder;
        return "";
    }
    // The program finds its folder by its own path: a hard link, else a copy.
    std::error_code failed;
    // A hard link cannot cross file systems, so the copy serves a scratch directory on another
    // one.
    std::filesystem::create_hard_link(KAVAN4_PROGRAM, program, failed);
    if (failed && !std::filesystem::copy_file(KAVAN4_PROGRAM, program, failed)) {
        ADD_FAILURE() << "the program could not be placed in " << folder << ": " << failed.message();
        return "";
    }
    return program;
}
