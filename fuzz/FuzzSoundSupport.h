#pragma once
// The sound stack over untrusted files: a bank and numbered sample and wave
// files on an in-memory disk, the sound API started on it, and a run of
// voices through loading, playing, streaming and release.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Fuzz {

// Files by name (compared ignoring case and separators' kind) on the file hooks.
void InstallSoundDisk(const std::map<std::string, std::vector<uint8_t>>* files);
void RemoveSoundDisk();

// A file's key on that disk: lower case, '\\' between folders.
std::string DiskKey(const char* name);
// The same for a name as the game resolves it ("$/Data/..." and the like).
std::string GameDiskKey(const char* name);

std::vector<uint8_t> Bytes(const std::string& text);

// "d:\0000042.mdf" and the like.
std::string SoundFileName(int32_t number, const char* extension);

// Starts the API on the bank "sound.ad6", creates a voice of every id below
// `ids` in each load mode, plays, updates, changes and releases them, and
// shuts the stack down. The headless clock moves 50 ms an update.
void RunSoundStack(int32_t ids);

} // namespace Fuzz
