/*
 * Compares a complete small wave file, with an extra chunk ahead of the data, byte for byte.
 */
#include <gtest/gtest.h>

#include "tools/WaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(WaveFileWriter, RiffWaveFormatThenData)
{
    Bytes wave = Tools::WaveFileWriter(2, 22050, 16).Data({1, 2, 3, 4}).ChunkBeforeData("LIST", {9, 9}).Build();
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format, 10 for LIST
    // and 12 for data make 50.
    Bytes expected = {'R', 'I', 'F', 'F', 50, 0, 0, 0, 'W', 'A', 'V', 'E',
                      // "fmt ", 16: PCM, 2 channels, 22050 Hz, 88200 bytes a second, align 4, 16 bits
                      'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 0x01, 0, 4, 0, 16, 0,
                      'L', 'I', 'S', 'T', 2, 0, 0, 0, 9, 9,
                      'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(wave, expected);
    EXPECT_EQ(wave.size(), 50u + 8);
}

} // namespace
