#pragma once
// Golden images: tests/goldens/<name>.png with <name>.renderer holding the
// GL_RENDERER it was made on. A picture matches when it is the same to the
// byte, or when no channel is off by more than 2 except in at most 0.5% of
// the pixels. On another renderer the comparison is skipped (the probes
// still run); KAVAN4_UPDATE_GOLDENS=1 rewrites the golden instead.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace TestSupport {

struct GoldenResult {
    enum Kind { Match, Skipped, Mismatch } kind = Mismatch;
    std::string message;
};

GoldenResult CompareGolden(const std::string& name, uint32_t width, uint32_t height,
                           const std::vector<uint32_t>& argb, const std::string& renderer);
// Reads an 8-bit RGBA PNG (as the writer makes them) into ARGB rows.
bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint32_t>* argb);

} // namespace TestSupport

// Fails on a mismatch, skips the test on another renderer.
#define EXPECT_GOLDEN(name, width, height, argb, renderer)                                                     \
    do {                                                                                                       \
        ::TestSupport::GoldenResult golden_ = ::TestSupport::CompareGolden(name, width, height, argb, renderer); \
        if (golden_.kind == ::TestSupport::GoldenResult::Skipped)                                               \
            GTEST_SKIP() << golden_.message;                                                                   \
        EXPECT_EQ(golden_.kind, ::TestSupport::GoldenResult::Match) << golden_.message;                         \
        if (golden_.kind == ::TestSupport::GoldenResult::Match)                                                 \
            std::printf("%s\n", golden_.message.c_str());                                                     \
    } while (0)
