/*
 * Stands in for rendering so that the resource pools can be tested without it. Each service double
 * hands out its own records under the opaque pointer types of its interface and casts them back
 * when a pool returns them. What a pool asked for ends up in public counters and logs, which tests
 * read directly. The geometry double also lists the meshes and instances that are alive now. The
 * writer functions build in memory the files that the doubles parse, so a reader and its writer
 * must change together.
 */
#pragma once
// Test doubles of what rendering gives the resource pools (texture images
// in video memory, meshes, static geometry, splitting planes, skeleton
// streams, mesh instances) and writers of the files they read.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Engine/Core/Resources/AnimationRequest.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Resources/MeshInstanceInterface.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TextureLoadWait.h"
#include "tools/AnimPackWriter.h"
#include "tools/IffWriter.h"

namespace TestDoubles {

// ---- textures -------------------------------------------------------------

struct FakeImage {
    char name[128];
    int32_t videoHandle;
};

class FakeTextureServices : public TextureImageServices {
public:
    size_t ImageRecordSize() const override { return sizeof(FakeImage); }
    TextureImage* ConstructImage(void* memory, const char* fileName) override
    {
        // The caller supplies the memory, sized by ImageRecordSize. The braces zero the record,
        // which keeps the name terminated: strncpy copies at most 127 characters and the last byte
        // stays 0.
        FakeImage* image = new (memory) FakeImage{};
        std::strncpy(image->name, fileName, sizeof(image->name) - 1);
        // -1 means that no video handle is held, both before RegisterImage and again after
        // ReleaseImage.
        image->videoHandle = -1;
        return reinterpret_cast<TextureImage*>(image);
    }
    void RegisterImage(TextureImage* image) override
    {
        // Handles run upward from 100, so a test can name the one it expects: 100 for the first
        // image registered, 101 for the second.
        Image(image)->videoHandle = nextHandle++;
        registered.push_back(Image(image)->name);
    }
    void ReleaseImage(TextureImage* image) override
    {
        released.push_back(Image(image)->videoHandle);
        Image(image)->videoHandle = -1;
    }
    void FreeImage(TextureImage* image) override
    {
        // The name is logged as a string of its own, so it outlives the record. Only the
        // destructor runs here, because the memory belongs to whoever called ConstructImage.
        freed.push_back(Image(image)->name);
        Image(image)->~FakeImage();
    }
    TextureImage* CreateRenderTarget(int32_t, int32_t, int32_t) override { return nullptr; }

    static FakeImage* Image(TextureImage* image) { return reinterpret_cast<FakeImage*>(image); }

    int32_t nextHandle = 100;
    std::vector<std::string> registered;
    std::vector<int32_t> released;
    std::vector<std::string> freed;
};

// ---- geometry -------------------------------------------------------------

struct FakeMesh {
    TextureLoadWait wait;  // first, as in every mesh object
    int32_t id;
    int32_t async;
    uint8_t option;
    MemoryHandle extra;  // a counted block of 100 bytes
};

struct FakeStaticGeometry {
    int32_t value;
};

struct FakeSplitPlanes {
    int32_t count;
};

class FakeMeshInstance;

class FakeGeometryServices : public GeometryServices {
public:
    MeshObject* LoadMesh(Iff& file, int32_t async, uint8_t option) override
    {
        // Stays 0 when the form has no INFO chunk.
        int32_t id = 0;
        if (file.seekChunk("INFO", 0)) {
            file.readInts(&id, 1);
            file.exitChunk();
        }
        // The wait gets the address of texturesReady as its request pointer, and AreTexturesLoaded
        // reads the bool back through it. One flag thus stands for the textures of every mesh, but
        // a waiting mesh notices the change only when its wait is polled.
        FakeMesh* mesh = new FakeMesh{TextureLoadWait(&texturesReady), id, async, option, 0};
        // Gives the mesh a known cost of 100 bytes for tests of the slot size. Without a memory
        // manager the handle stays 0, which DeleteMesh takes as nothing to free.
        if (MemoryManager* manager = GetMemoryManager())
            mesh->extra = manager->AllocCounted(100, "FakeMesh", 0);
        ++meshesBuilt;
        meshes.push_back(mesh);
        return reinterpret_cast<MeshObject*>(mesh);
    }
    TextureLoadWait* GetTextureWait(MeshObject* mesh) override { return &Mesh(mesh)->wait; }
    void DeleteMesh(MeshObject* mesh) override
    {
        ++meshesDeleted;
        // Off the list before the delete below, so the list holds no dangling pointer.
        std::erase(meshes, Mesh(mesh));
        if (Mesh(mesh)->extra)
            GetMemoryManager()->Free(Mesh(mesh)->extra);
        delete Mesh(mesh);
    }
    StaticGeometry* LoadStaticGeometry(Iff& file) override
    {
        int32_t value = 0;
        file.seekChunk("DATA");
        file.readInts(&value, 1);
        file.exitChunk();
        return reinterpret_cast<StaticGeometry*>(new FakeStaticGeometry{value});
    }
    void DeleteStaticGeometry(StaticGeometry* geometry) override
    {
        ++staticDeleted;
        delete reinterpret_cast<FakeStaticGeometry*>(geometry);
    }
    // The file is not read: the object has a count of 2 whatever the form holds.
    SplitPlanes* LoadSplitPlanes(Iff&) override { return reinterpret_cast<SplitPlanes*>(new FakeSplitPlanes{2}); }
    void FreeSplitPlanes(SplitPlanes* planes) override
    {
        ++planesFreed;
        delete reinterpret_cast<FakeSplitPlanes*>(planes);
    }
    bool AreTexturesLoaded(const void* requests) override { return *static_cast<const bool*>(requests); }
    MeshInstanceInterface* CreateMeshInstance(MeshObject* mesh) override;

    static FakeMesh* Mesh(MeshObject* mesh) { return reinterpret_cast<FakeMesh*>(mesh); }

    // True lets a load finish as soon as the mesh is built. Clear it before the load starts to
    // hold the load open.
    bool texturesReady = true;
    int meshesBuilt = 0;
    int meshesDeleted = 0;
    int staticDeleted = 0;
    int planesFreed = 0;
    // In build order. DeleteMesh shrinks the list, so a loop whose body may delete a mesh must
    // walk a copy.
    std::vector<FakeMesh*> meshes;
    std::vector<FakeMeshInstance*> instances;
};

// Records what the handle forwards.
class FakeMeshInstance : public MeshInstanceInterface {
public:
    FakeMeshInstance(FakeGeometryServices* services, int32_t meshId) : services(services), meshId(meshId) {}
    ~FakeMeshInstance() override;
    // Numbers are logged through std::to_string, which gives a float six decimals: Update(1.0f, 0,
    // 0) becomes "Update 1.000000 0 0".
    void Update(float time, uintptr_t a, uintptr_t b) override { calls.push_back("Update " + std::to_string(time) + " " + std::to_string(a) + " " + std::to_string(b)); }
    void Render(uintptr_t a, uintptr_t b) override { calls.push_back("Render " + std::to_string(a) + " " + std::to_string(b)); }
    void PlayAnimation(const AnimationRequest& request) override { calls.push_back("Play " + std::to_string(request.index)); }
    void ApplyOwnerData(const OwnerDataRange& range) override { calls.push_back("OwnerData " + std::to_string(range.end - range.begin)); }
    // The output is neither read nor written, here and in the next two methods, so tests may pass
    // null for it.
    void GetBoneMatrix(int32_t bone, Matrix*) override { calls.push_back("BoneMatrix " + std::to_string(bone)); }
    void GetBoneMatrixCombined(int32_t bone, Matrix*) override { calls.push_back("BoneMatrixCombined " + std::to_string(bone)); }
    void GetBoneTransform(int32_t bone, void*) override { calls.push_back("BoneTransform " + std::to_string(bone)); }
    void GetRootMotion(uintptr_t, uintptr_t, uintptr_t, uintptr_t) override { calls.push_back("RootMotion"); }
    void CreateBoneOverrides() override { calls.push_back("CreateBoneOverrides"); }
    void SetBoneOverride(int32_t bone, uintptr_t, uintptr_t, uintptr_t) override { calls.push_back("SetBoneOverride " + std::to_string(bone)); }
    void DisableBoneOverride(int32_t bone) override { calls.push_back("DisableBoneOverride " + std::to_string(bone)); }
    void EnableBoneOverride(int32_t bone) override { calls.push_back("EnableBoneOverride " + std::to_string(bone)); }
    void SetFlags(uint32_t flags) override { calls.push_back("Flags " + std::to_string(flags)); }
    // Only stores the handle. Nothing here finishes the load, so a test must do that itself.
    void SetLoadHandle(AsyncResourceHandle* handle) override { loadHandle = handle; calls.push_back("LoadHandle"); }

    FakeGeometryServices* services;
    int32_t meshId;
    AsyncResourceHandle* loadHandle = nullptr;
    std::vector<std::string> calls;
};

// Defined after FakeMeshInstance, because constructing one needs the complete type; the services
// class itself needs only pointers to it.
inline MeshInstanceInterface* FakeGeometryServices::CreateMeshInstance(MeshObject* mesh)
{
    FakeMeshInstance* instance = new FakeMeshInstance(this, Mesh(mesh)->id);
    instances.push_back(instance);
    return instance;
}

// Leaving the list makes it show which instances are still alive. The services object must
// therefore outlive its instances.
inline FakeMeshInstance::~FakeMeshInstance()
{
    std::erase(services->instances, this);
}

// FILE { MESH { INFO id } COLL { DATA value } SPLN {} }, each part optional.
inline std::vector<uint8_t> GeometryFile(bool mesh, bool coll = false, bool spln = false, int32_t id = 7)
{
    Tools::IffWriter w;
    w.BeginForm("FILE");
    if (coll) {
        w.BeginForm("COLL");
        w.BeginChunk("DATA");
        w.I32(55);
        w.EndChunk();
        w.EndForm();
    }
    if (mesh) {
        w.BeginForm("MESH");
        w.BeginChunk("INFO");
        w.I32(id);
        w.EndChunk();
        w.EndForm();
    }
    if (spln) {
        w.BeginForm("SPLN");
        // The doubles do not read this chunk, so its bytes carry no meaning for them.
        w.Chunk("PLAN", {0, 0, 0, 0});
        w.EndForm();
    }
    w.EndForm();
    return w.Build();
}

// ---- skeleton streams -----------------------------------------------------

struct FakeStream {
    int32_t id;
    int32_t length;
    // Borrowed from the buffer passed to AttachPacked and valid only as long as that buffer.
    const uint8_t* data;
    bool live;
};

class FakeSkeletonServices : public SkeletonStreamServices {
public:
    size_t StreamRecordSize() const override { return sizeof(FakeStream); }
    SkeletonStream* ConstructStream(void* memory) override
    {
        ++constructed;
        return reinterpret_cast<SkeletonStream*>(new (memory) FakeStream{-1, 0, nullptr, true});
    }
    // ANIM { HEAD id length [DATA bytes] }
    bool Load(SkeletonStream* stream, Iff& file) override
    {
        // All the work is in ReadHeader; loads counts the calls that came this way, not direct
        // calls of ReadHeader.
        if (!ReadHeader(stream, file))
            return false;
        ++loads;
        return true;
    }
    bool ReadHeader(SkeletonStream* stream, Iff& file) override
    {
        if (!file.seekForm("ANIM", 0) || !file.seekChunk("HEAD", 0))
            return false;
        int32_t head[2];
        file.readInts(head, 2);
        file.exitChunk();
        file.exitForm();
        Stream(stream)->id = head[0];
        Stream(stream)->length = head[1];
        return true;
    }
    int32_t AttachPacked(SkeletonStream* stream, const uint8_t* data, int32_t available) override
    {
        // The result is the number of bytes taken, by which a caller can step to the next member,
        // or -1 when too few are left. With five bytes and lengths 3 and 2, the first call takes 3
        // and the second fits exactly in the remaining 2.
        if (Stream(stream)->length > available)
            return -1;
        Stream(stream)->data = data;
        return Stream(stream)->length;
    }
    void FreeStream(SkeletonStream* stream) override
    {
        ++freed;
        Stream(stream)->live = false;
    }

    static FakeStream* Stream(SkeletonStream* stream) { return reinterpret_cast<FakeStream*>(stream); }

    int constructed = 0;
    int loads = 0;
    int freed = 0;
};

// Writes the header alone. The length says how many data bytes the stream expects, but those bytes
// are stored apart, as AnimPackFile does.
inline std::vector<uint8_t> AnimationImage(int32_t id, int32_t length)
{
    Tools::IffWriter w;
    w.BeginForm("ANIM");
    w.BeginChunk("HEAD");
    w.I32(id);
    w.I32(length);
    w.EndChunk();
    w.EndForm();
    return w.Build();
}

struct PackMember {
    uint32_t key;
    int32_t id;
    std::vector<uint8_t> data;
};

// Each header's length is taken from the data itself, so the two agree. Tests of broken packs
// damage the finished bytes instead.
inline std::vector<uint8_t> AnimPackFile(const std::vector<PackMember>& members)
{
    Tools::AnimPackWriter w;
    for (const PackMember& m : members)
        w.AddKeyed(m.key, AnimationImage(m.id, int32_t(m.data.size())), m.data);
    return w.Build();
}

} // namespace TestDoubles
