/*
 * Holds registry keys and string values in memory and mirrors them in a text file. AddKey,
 * SetValue and RemoveValue touch memory only, while CreateKey and WriteValue check CanWrite,
 * change the file through WriteThrough and update memory last. Parse and Format are the two
 * directions of the text form, with LoadFile and SaveFile around them. LoadUserRegistry ties a
 * store to the user's file at start, after which writes go there.
 */
#include "Platform/Win32/RegistryStore.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace Platform {

namespace {

// Indexed by the hive numbers of RegistryHiveIndex; both must keep the same order, since Parse and
// Format translate through this table.
const char* const kHiveNames[2] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

// Letter case is ignored in comparisons, but a name keeps the spelling with which it was first
// added.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Reads a quoted string at `pos`; false when it is not one.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out)
{
    // On success pos stands just behind the closing quote, where Parse goes on reading; a string
    // left open at the end of the line fails.
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"'))
            c = line[++pos];
        out += c;
    }
    return false;
}

// The reverse of ReadQuoted: C:\Games becomes "C:\\Games", quotes included.
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

int RegistryHiveIndex(HKEY hive)
{
    if (hive == HKEY_CURRENT_USER)
        return 0;
    if (hive == HKEY_LOCAL_MACHINE)
        return 1;
    return -1;
}

// Goes further than LoadFile, which empties the keys but leaves the backing file, the read-only
// mark and the failing names alone.
void RegistryStore::Clear()
{
    m_keys.clear();
    m_skipped = 0;
    m_backingFile.clear();
    m_readOnly = false;
    m_failingNames.clear();
}

RegistryStore::Key* RegistryStore::Find(int hive, const std::string& key)
{
    for (Key& k : m_keys)
        if (k.hive == hive && SameName(k.name, key))
            return &k;
    return nullptr;
}

const RegistryStore::Key* RegistryStore::Find(int hive, const std::string& key) const
{
    // The cast only shares the search loop; the other overload changes nothing.
    return const_cast<RegistryStore*>(this)->Find(hive, key);
}

void RegistryStore::AddKey(HKEY hive, const std::string& key)
{
    int h = RegistryHiveIndex(hive);
    // An existing key is left with its values, so adding it twice does no harm.
    if (h < 0 || Find(h, key))
        return;
    m_keys.push_back(Key{h, key, {}});
}

bool RegistryStore::HasKey(HKEY hive, const std::string& key) const
{
    int h = RegistryHiveIndex(hive);
    return h >= 0 && Find(h, key) != nullptr;
}

void RegistryStore::SetValue(HKEY hive, const std::string& key, const std::string& name, const std::string& value)
{
    int h = RegistryHiveIndex(hive);
    if (h < 0)
        return;
    AddKey(hive, key);
    // Cannot be null: the hive was checked and AddKey has just made sure the key exists.
    Key* k = Find(h, key);
    for (auto& v : k->values) {
        if (SameName(v.first, name)) {
            v.second = value;
            return;
        }
    }
    k->values.emplace_back(name, value);
}

bool RegistryStore::RemoveValue(HKEY hive, const std::string& key, const std::string& name)
{
    int h = RegistryHiveIndex(hive);
    Key* k = h >= 0 ? Find(h, key) : nullptr;
    if (!k)
        return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (SameName(it->first, name)) {
            k->values.erase(it);
            return true;
        }
    }
    return false;
}

const std::string* RegistryStore::FindValue(HKEY hive, const std::string& key, const std::string& name) const
{
    int h = RegistryHiveIndex(hive);
    const Key* k = h >= 0 ? Find(h, key) : nullptr;
    if (!k)
        return nullptr;
    for (const auto& v : k->values)
        if (SameName(v.first, name))
            return &v.second;
    return nullptr;
}

void RegistryStore::Parse(const std::string& text)
{
    std::istringstream in(text);
    std::string raw;
    int hive = -1;
    std::string key;
    while (std::getline(in, raw)) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Reset before the header is checked, so that values below a broken or unknown header
            // are skipped and counted instead of landing in the key before it.
            hive = -1;
            // The last bracket closes the header, so a key name may contain ']'. The first
            // backslash ends the hive: [HKEY_CURRENT_USER\Software\Game] gives the key
            // Software\Game.
            size_t close = line.rfind(']');
            size_t slash = line.find('\\');
            if (close == std::string::npos || slash == std::string::npos || slash > close) {
                ++m_skipped;
                continue;
            }
            std::string hiveName = line.substr(1, slash - 1);
            for (int i = 0; i < 2; ++i)
                if (SameName(hiveName, kHiveNames[i]))
                    hive = i;
            if (hive < 0) {
                ++m_skipped;
                continue;
            }
            key = line.substr(slash + 1, close - slash - 1);
            AddKey(hive == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key);
            continue;
        }
        size_t pos = 0;
        std::string name, value;
        bool ok = hive >= 0 && ReadQuoted(line, pos, name);
        // Accepts lines such as "Volume" = "80", with blanks around the sign optional; anything
        // but white space after the second string rejects the line.
        if (ok) {
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
            ok = pos < line.size() && line[pos] == '=';
            ++pos;
            while (ok && pos < line.size() && line[pos] == ' ')
                ++pos;
            ok = ok && ReadQuoted(line, pos, value) && Trim(line.substr(pos)).empty();
        }
        if (!ok) {
            ++m_skipped;
            continue;
        }
        // When a name appears twice under one key, the later line wins.
        SetValue(hive == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key, name, value);
    }
}

// Writes keys and values in the order they were added. Comments and skipped lines are not held in
// memory, so a file that is loaded and saved again loses them.
std::string RegistryStore::Format() const
{
    std::string out;
    for (const Key& k : m_keys) {
        out += '[';
        out += kHiveNames[k.hive];
        out += '\\';
        out += k.name;
        out += "]\n";
        for (const auto& v : k.values)
            out += Quote(v.first) + "=" + Quote(v.second) + "\n";
        out += "\n";
    }
    return out;
}

bool RegistryStore::LoadFile(const std::string& path)
{
    // Emptied before the file is opened, so a missing file leaves an empty store and not the old
    // contents.
    m_keys.clear();
    m_skipped = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

bool RegistryStore::SaveFile(const std::string& path) const
{
    // The error is not looked at: if the folder could not be made, opening the temporary file
    // fails and reports it.
    std::error_code error;
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    // Written beside and then renamed: a failed write leaves the old file whole.
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            m_lastFailure = "'" + temporary + "' could not be made: " + std::strerror(errno);
            return false;
        }
        out << "; Kavan4 settings\n" << Format();
        // Pushes buffered text out now, so that a full disk shows in the check below and not after
        // the rename.
        out.flush();
        if (!out) {
            m_lastFailure = "'" + temporary + "' could not be written: " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the stream, so the whole text is in the file before it takes the
    // final name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        m_lastFailure = "'" + path + "' could not be replaced: " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Checks ahead of a change whether SaveFile can work, and makes the folder on the way. A store
// without a backing file lives in memory and is writable unless marked read-only.
bool RegistryStore::CanWrite() const
{
    if (m_readOnly)
        return false;
    if (m_backingFile.empty())
        return true;
    std::error_code error;
    std::filesystem::path file(m_backingFile);
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        // The nearest part of the path that is there and is not a folder, if any.
        std::filesystem::path blocking = folder;
        // Climbs to the nearest part that exists: if /cfg is a plain file, /cfg/kavan4 is not
        // found and the message names /cfg.
        while (blocking.has_parent_path() && blocking != blocking.parent_path() &&
               !std::filesystem::exists(blocking, error))
            blocking = blocking.parent_path();
        if (std::filesystem::exists(blocking, error) && !std::filesystem::is_directory(blocking, error))
            m_lastFailure = "'" + blocking.string() + "' is not a folder";
        else
            m_lastFailure = "the folder '" + folder.string() + "' could not be made";
        return false;
    }
    // The folder itself must be writable, because SaveFile creates a file in it and renames that
    // one.
    if (access(folder.c_str(), W_OK) != 0) {
        m_lastFailure = "the folder '" + folder.string() + "' cannot be written: " + std::strerror(errno);
        return false;
    }
    // Asked separately because a rename needs only the folder's permission: without this check a
    // write-protected file would be replaced all the same.
    if (std::filesystem::exists(file, error) && access(file.c_str(), W_OK) != 0) {
        m_lastFailure = "'" + file.string() + "' cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool RegistryStore::WriteThrough(const std::function<void(RegistryStore&)>& change) const
{
    if (m_backingFile.empty())
        return true;
    // The change is applied to a fresh copy of the file, not to this store's contents. Values that
    // exist only in memory thus stay out of the file, and entries written there since the last
    // load are kept.
    RegistryStore disk;
    disk.LoadFile(m_backingFile); // a missing file is an empty registry
    change(disk);
    return disk.SaveFile(m_backingFile);
}

bool RegistryStore::CreateKey(HKEY hive, const std::string& key)
{
    m_lastFailure.clear();
    if (RegistryHiveIndex(hive) < 0 || !CanWrite())
        return false;
    // The file comes first: if it cannot be written, memory stays as it was and the two do not
    // drift apart.
    if (!WriteThrough([&](RegistryStore& disk) { disk.AddKey(hive, key); }))
        return false;
    AddKey(hive, key);
    return true;
}

bool RegistryStore::WriteValue(HKEY hive, const std::string& key, const std::string& name, const std::string& value)
{
    m_lastFailure.clear();
    if (RegistryHiveIndex(hive) < 0 || !CanWrite())
        return false;
    // Names listed as failing are refused before anything is written, in the file or in memory.
    for (const std::string& failing : m_failingNames)
        if (SameName(failing, name))
            return false;
    if (!WriteThrough([&](RegistryStore& disk) { disk.SetValue(hive, key, name, value); }))
        return false;
    SetValue(hive, key, name, value);
    return true;
}

std::string RegistryFilePath()
{
    // An empty variable counts as unset here and below. With only XDG_CONFIG_HOME=/cfg set, the
    // result is /cfg/kavan4/registry.txt.
    if (const char* explicitPath = std::getenv("KAVAN4_REGISTRY"); explicitPath && *explicitPath)
        return explicitPath;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".config";
    return base + "/kavan4/registry.txt";
}

std::string ProgramFolder()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string p(path, size_t(n));
    size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/opt/game/run" gives "/opt/game"; a program directly in the root gives "/" and not an empty
    // string.
    return slash == 0 ? "/" : p.substr(0, slash);
}

void LoadUserRegistry(RegistryStore& store)
{
    std::string path = RegistryFilePath();
    // The result is ignored because a missing file simply means an empty registry on the first
    // run.
    store.LoadFile(path);
    store.SetBackingFile(path);
    // Set in memory only, so the default is worked out anew at each start and follows a program
    // folder that has moved; a value in the file takes precedence.
    if (!store.FindValue(HKEY_LOCAL_MACHINE, kKavanRegistryKey, "Install Path"))
        store.SetValue(HKEY_LOCAL_MACHINE, kKavanRegistryKey, "Install Path", ProgramFolder());
}

} // namespace Platform
