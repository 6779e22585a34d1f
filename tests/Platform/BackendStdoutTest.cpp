// The real backend's standard output into a file or a pipe, as a game in a
// window whose output is kept: every finished line is there even when the
// game is killed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Backend.h"
#include "Support/TempDir.h"

namespace {

TEST(BackendStdout, EachFinishedLineOutlivesAKill)
{
    TestSupport::TempDir dir;
    const std::string file = dir.Path() + "/out.log";
    std::fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!std::freopen(file.c_str(), "w", stdout))
            _exit(1);
        Platform::Backend backend;
        backend.WriteStdout("first line\n", 11);
        backend.WriteStdout("second ", 7);
        backend.WriteStdout("line\nthird", 10);
        ::kill(::getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;
    std::ifstream in(file);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept.substr(0, 23), "first line\nsecond line\n");
}

} // namespace
