#pragma once
// Reads the particle system's text files into a particle library: particle
// files (".parx", one PARTDEF record), emitter files (".emi", one EMITDEF)
// and effect files (".eff", one EFFECT), each once per library, with the
// texture sets, meshes and swoosh texture sets they need. Effects load the
// particles and emitters they list, emitters what they emit.
//
// Errors: a file that cannot be fetched, or a record with a missing or
// out-of-range value, fails the load (the value's position is logged). A
// particle definition that fails after its header is taken out of the
// library again, so a later request reads the file again. One whose texture
// set, mesh or swoosh fails is logged, fails that load and stays in the
// library marked unusable: it is never drawn. Emitters and effects that
// lead back to themselves fail with a log line.
#include <cstdint>

#include "Engine/Core/Containers/TreeMap.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/String.h"

class AsyncResourceHandle;
class ParticleDefinition;
class ParticleLibrary;
class ParticleResources;
class SwooshLibrary;
class Tokenizer;
class TreeFile;
struct SwooshDefinition;

class ParticleLoader {
public:
    // Room reserved in the texture table.
    static constexpr size_t kTextureTableRoom = 400;
    // The shader effect key the particle textures are loaded with.
    static constexpr uint32_t kTextureEffectKey = 0xDEADF00Du;

    explicit ParticleLoader(ParticleResources* resources = nullptr);
    ~ParticleLoader();
    ParticleLoader(const ParticleLoader&) = delete;
    ParticleLoader& operator=(const ParticleLoader&) = delete;

    void SetSwooshLibrary(SwooshLibrary* library) { m_swooshLibrary = library; }
    // A pack in memory whose members are read in place, or null.
    void SetPack(TreeFile* pack) { m_pack = pack; }
    TreeFile* GetPack() const { return m_pack; }

    // True at once when the library holds the name's definition; else a
    // path without ".parx" gets an "x" appended (the caller's string
    // changes), and the file is read.
    bool LoadParticleFile(ParticleLibrary& library, String& path, const String& name);
    // The same for a name the caller keeps as it is (a text or a constant).
    bool LoadParticleFile(ParticleLibrary& library, const String& path, const String& name)
    {
        String copy(path);
        return LoadParticleFile(library, copy, name);
    }
    bool LoadEmitterFile(ParticleLibrary& library, const String& path, const String& name);
    bool LoadEffectFile(ParticleLibrary& library, const String& path, const String& name);

    // One record from a block in memory (not copied).
    bool ReadParticleDefinition(
        ParticleLibrary& library, const char* text, int32_t length, const String& name);
    bool ReadEmitterDefinition(
        ParticleLibrary& library, const char* text, int32_t length, const String& name);
    bool ReadEffectDefinition(ParticleLibrary& library, const char* text, int32_t length, const String& name);

    // The file's text: a pack member in place, else a copy in frame scratch
    // memory (the caller brackets it with a scratch mark). Null and 0 when
    // it cannot be fetched.
    int32_t FetchFileText(const String& path, const char** text);

    // How many textures were loaded for a set (0 when none), and the table
    // index of a numbered texture name (-1 when absent).
    int32_t GetSetCount(const char* setName) const;
    int32_t GetTextureIndex(const char* textureName) const;
    size_t TextureCount() const { return m_textures.Count(); }
    int32_t GetTexture(size_t index) const { return m_textures[index]; }
    size_t MeshCount() const { return m_meshes.Count(); }
    // The mesh loaded under the name's hash, null when none.
    AsyncResourceHandle* FindMesh(uint32_t nameHash) const;
    // A set's frames are "<name>001<extension>" on, up to this many.
    static constexpr uint32_t kMaxSetFrames = 999;

private:
    bool ParsePartDef(ParticleLibrary& library, const char* text, int32_t length, const String& name);
    bool ParseEmitDef(ParticleLibrary& library, const char* text, int32_t length, const String& name);
    bool ParseEffect(ParticleLibrary& library, const char* text, int32_t length, const String& name);
    bool LoadResources(ParticleDefinition& definition);
    bool LoadTextureSet(const String& name, int32_t* count, ParticleDefinition& definition);
    bool LoadSwooshTextureSet(const String& name, int32_t* count, SwooshDefinition& swoosh);
    bool LoadMesh(const String& name, AsyncResourceHandle** mesh);
    // Loads one numbered texture file and enters it under `mapName`.
    bool AddTexture(const char* file, const String& mapName, int32_t* index);
    // A set read before: its count and the index of its first frame. False
    // when the set is new; a known set whose first frame is gone gives count 0.
    bool FindKnownSet(const String& name, const String& base, const String& extension, int32_t* count,
                      int32_t* first);
    // Whether the record is being read already (logged), else notes it.
    bool EnterReading(const char* kind, uint32_t id, const String& name);
    void LeaveReading();
    // Leaves the record entered when the reading ends, however it ends.
    struct ReadingScope {
        ParticleLoader* loader;
        ~ReadingScope() { loader->LeaveReading(); }
    };

    // The emitters and effects being read: an emitter whose emitted effect
    // lists that emitter again would otherwise read for ever.
    struct Reading {
        const char* kind;
        uint32_t id;
    };
    Vector<Reading> m_reading;

    SwooshLibrary* m_swooshLibrary = nullptr;
    TreeFile* m_pack = nullptr;
    TreeMap<int32_t> m_setCounts;
    TreeMap<int32_t> m_textureIndices;
    Vector<int32_t> m_textures;
    TreeMap<AsyncResourceHandle*> m_meshes;
    ParticleResources* m_resources = nullptr;
};
