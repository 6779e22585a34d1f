#pragma once
// The registry behind RegOpenKeyExA / RegQueryValueExA: string values under
// keys of two hives. The real backends keep it in a small text file of ours;
// the headless backend keeps it in memory.
//
// File form (';' starts a comment line):
//   [HKEY_CURRENT_USER\SOFTWARE\Orvanne\Kavan4\1.0]
//   "Resolution"="800 x 600"
// Inside quotes, \\ is a backslash and \" a quote.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace Platform {

class RegistryStore {
public:
    void Clear();

    // Key and value names compare without regard to case, as Windows does.
    void SetValue(HKEY hive, const std::string& key, const std::string& name, const std::string& value);
    bool RemoveValue(HKEY hive, const std::string& key, const std::string& name);
    void AddKey(HKEY hive, const std::string& key);
    bool HasKey(HKEY hive, const std::string& key) const;
    const std::string* FindValue(HKEY hive, const std::string& key, const std::string& name) const;

    // Reads the text form; lines that do not parse are skipped and counted.
    void Parse(const std::string& text);
    size_t SkippedLines() const { return m_skipped; }
    std::string Format() const;

    // False when the file cannot be read (the store is then left empty).
    bool LoadFile(const std::string& path);
    // Makes the file's folder and replaces the file in one step.
    bool SaveFile(const std::string& path) const;

    // Writing through the registry calls. A store with a backing file writes
    // each change to it at once, applied to what the file holds then (so
    // defaults filled in when it was loaded stay out of it).
    void SetBackingFile(std::string path) { m_backingFile = std::move(path); }
    const std::string& BackingFile() const { return m_backingFile; }
    // Whether a key may be opened for writing.
    bool CanWrite() const;
    // Why the backing file could not be written last time, naming the file
    // or folder ("'/x' is not a folder"); empty after a write that went
    // through, and for the scripted faults below.
    const std::string& LastFailure() const { return m_lastFailure; }
    // False, and nothing changed, when the change cannot be written.
    bool CreateKey(HKEY hive, const std::string& key);
    bool WriteValue(HKEY hive, const std::string& key, const std::string& name, const std::string& value);
    // Scripted faults: every write refused, or the writes of one value name.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void FailWritesOf(const std::string& name) { m_failingNames.push_back(name); }

private:
    struct Key {
        int hive = 0;
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    Key* Find(int hive, const std::string& key);
    const Key* Find(int hive, const std::string& key) const;

    bool WriteThrough(const std::function<void(RegistryStore&)>& change) const;

    std::vector<Key> m_keys;
    size_t m_skipped = 0;
    std::string m_backingFile;
    bool m_readOnly = false;
    std::vector<std::string> m_failingNames;
    mutable std::string m_lastFailure;
};

// Hive index 0 (HKEY_CURRENT_USER) or 1 (HKEY_LOCAL_MACHINE); -1 for others.
int RegistryHiveIndex(HKEY hive);

// KAVAN4_REGISTRY, else $XDG_CONFIG_HOME/kavan4/registry.txt, else
// ~/.config/kavan4/registry.txt.
std::string RegistryFilePath();

// The folder of the running program, without a trailing separator.
std::string ProgramFolder();

// The key every value of the game lives under.
inline constexpr const char* kKavanRegistryKey = "SOFTWARE\\Orvanne\\Kavan4\\1.0";

// Loads the registry file of a real backend and keeps it as the store's
// backing file; "Install Path" defaults to the program's folder when the
// file does not give it.
void LoadUserRegistry(RegistryStore& store);

// What the last refused write of the current backend's registry file met,
// as a sentence that names the file ("The settings could not be saved to
// '...': '...' is not a folder."); empty when the last write went through
// or was refused by a scripted fault. Registry calls return only
// ERROR_ACCESS_DENIED, whose system text says neither what nor where.
std::string RegistryWriteFailure();

} // namespace Platform
