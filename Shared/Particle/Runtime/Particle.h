#pragma once
// One live particle: made by the particle manager in a slot of its allocator
// from a spawn record, driven by its definition (life, motion, size, colour,
// alpha, texture frame, orientation), updated once a frame through its root,
// asked for its render items by the render passes, and freed by the
// manager's reaping once it is dead. Emitters derive from it.
//
// Ending a particle never frees it: it clears its alive flag (or finishes),
// and the next reaping frees it and its subtree.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class ActorSoundList;
class ContactRecord;
class Level;
class ParticleDefinition;
class ParticleManager;
class SoundRef;
class SoundVoice;
class Swoosh;
struct ParticleHistory;
struct ParticleOrientation;
struct ParticleRenderItem;
struct ParticleSpawnRecord;

// Flag bits of Particle::m_flags.
enum ParticleStateFlag : uint32_t {
    PF_EMITTER = 0x1,
    PF_SUB_EMITTER = 0x2,
    PF_EMITTED = 0x4,
    PF_RELATIVE_TO_PARENT = 0x8,
    PF_INITIALISED = 0x10,
    PF_HAS_SPAWN_MATRIX = 0x20,
    PF_HAS_BASE_MATRIX = 0x40,
    PF_COPY_MODE = 0x80,
    PF_START_FRAME_TAKEN = 0x100,
    PF_FINISHING = 0x200,
    PF_FOLLOWS = 0x400,
    PF_FOLLOWS_ATTACHMENT = 0x800,
    PF_FOLLOWS_PARENT = 0x1000,
    PF_SKIP_HIT_ACTOR = 0x2000,
    PF_RESPONSE_APPLIED = 0x4000,
    PF_UPDATED = 0x8000,
    PF_HIDDEN = 0x10000,
    PF_SIZE_APPLIED = 0x20000,
    PF_COLOUR_DONE = 0x40000,
    PF_ALPHA_DONE = 0x80000,
    PF_FRAME_DONE = 0x100000,
    PF_FRAMES_BACKWARDS = 0x200000,
    PF_UPDATE_RUNNING = 0x400000,
    PF_FADED_OUT = 0x800000,
    // Something in the particle's subtree has died since the last reaping.
    PF_DEATH_BELOW = 0x1000000,
    // Four view marks (0x2000000 << i): a particle bearing a mark is not
    // drawn while a view hiding that mark draws (a player's own shots in its
    // own view), without its flags changing per view.
    PF_VIEW_MARK_0 = 0x2000000,
    PF_WATCHED = 0x20000000,  // weak references (ParticleRef) point to it
    PF_ALIVE = 0x40000000,
};
constexpr uint32_t PF_VIEW_MARKS = 0x1E000000;
constexpr int32_t kParticleViewMarkCount = 4;

// Values of ParticleDefinition::m_alignment.
enum ParticleAlignment : int32_t {
    kAlignParent = 0,
    kAlignScreen = 1,
    kAlignScreenExact = 2,
    kAlignCollide = 3,
    kAlignGlobalY = 4,
    kAlignGlobalUp = 5,
    kAlignGlobalDown = 6,
    kAlignDir = 7,
    kAlignPosition = 8,
    kAlignParentsAlign = 9,
};

class Particle {
public:
    // Life time of a particle without a limited life.
    static constexpr float kUnlimitedLife = 10000000.0f;
    static constexpr float kDegreesToRadians = 0.017453292f;
    // The gravity of particles that do not ask for the manager's.
    static constexpr float kDefaultGravity = -9.81f;

    Particle();
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    // ---- The 18 virtual operations, in their order ----
    virtual ~Particle();
    virtual void SetSourceActor(Actor* actor);
    virtual void OnKilled();
    virtual void Reserved();
    virtual int32_t GetKind();
    virtual void PrepareRender();
    virtual void Update(float time);
    virtual void Kill();
    virtual void Free();
    virtual void ReapChildren();
    virtual void Init(const ParticleSpawnRecord& record);
    virtual int32_t GetLiveChildCount();
    virtual int32_t GetEmittedCount();
    virtual Actor* GetOwnerActor();
    virtual Actor* GetAttachedObject();
    virtual int32_t IsAttachFollowing();
    virtual SoundVoice* PlaySound(const SoundRef& sound, int32_t key);
    virtual void SetSoundList(ActorSoundList* list);

    // ---- Life (Particle.cpp) ----
    void SetAlive(bool alive);
    // Marks the way from the root down to this particle, which has just died,
    // for the next reaping (which walks only subtrees where something died).
    void NoteDeath();
    void Finish();
    bool CheckDeath();
    void Unlink();
    void AddVelocity(const Vec3& v);
    void AddVelocityWithChildren(const Vec3& v);
    // The group actor: the actor the effect was spawned for (normally the one
    // that fired it), kept weakly by the effect's root in its manager; null
    // once that actor is gone. SetGroup also makes it the source actor (the
    // one credited), as the game's events use the name.
    void SetGroup(Actor* actor);
    void SetGroupActor(Actor* actor);
    Actor* GetGroupActor();
    // The names the game's events use: a "chain" is an emitter's children,
    // and moving by a velocity adds it.
    void Translate(const Vec3& v) { AddVelocity(v); }
    void TranslateChain(const Vec3& v) { AddVelocityWithChildren(v); }
    void SetTransformChain(const Vec3& position, const Vec3& angles, float scale)
    {
        SetTransformWithChildren(position, angles, scale);
    }
    void SetHidden(bool hidden);
    // Adds or removes view marks (bits of PF_VIEW_MARKS) on the particle and
    // its children, as SetHidden walks them; children spawned later take
    // their emitter's marks.
    void SetViewMarks(uint32_t marks, bool on);
    // The marks hidden while the current view draws (0 outside views).
    static void HideViewMarks(uint32_t marks) { s_hiddenViewMarks |= marks & PF_VIEW_MARKS; }
    static void ShowViewMarks(uint32_t marks) { s_hiddenViewMarks &= ~marks; }
    static uint32_t HiddenViewMarks() { return s_hiddenViewMarks; }
    // Not drawn now: hidden, or bearing a mark the current view hides.
    bool IsHiddenNow() const { return (m_flags & (PF_HIDDEN | s_hiddenViewMarks)) != 0; }
    Level* GetWorld() const;
    Actor* GetRootOwner();
    void SetRootOwner(Actor* owner);
    bool GetDirection(Vec3* out);
    void EmitRenderItem(const Matrix& transform);
    // The transform and properties of one copy, nothing else.
    void UpdateCopy(float time);
    void RecordHistory();

    bool IsAlive() const { return (m_flags & PF_ALIVE) != 0; }
    bool IsEmitter() const { return (m_flags & PF_EMITTER) != 0; }
    bool HasFlag(uint32_t bit) const { return (m_flags & bit) != 0; }
    ParticleDefinition* GetDefinition() const { return m_definition; }
    ParticleManager* GetManager() const { return m_manager; }
    // The camera position of the particle's manager.
    void GetCameraPosition(Vec3& out) const;
    Particle* GetParent() const { return m_parent; }
    int32_t GetDepth() const { return m_depth; }
    const Matrix& GetTransform() const { return m_transform; }
    Vec3 GetPosition() const { return Vec3{m_transform.m[3][0], m_transform.m[3][1], m_transform.m[3][2]}; }
    // The sphere that culls the particle.
    float CullRadius() const;

    // ---- Properties (ParticleProperties.cpp) ----
    float EvaluateFormula(int32_t slot);
    bool HasFormula(int32_t slot) const;
    float GetT();
    void ComputeT();
    int32_t GetCount();
    void SetIndex(int32_t index);
    int32_t GetIndex() const { return m_index; }
    float GetIndexRatio() const { return m_indexRatio; }
    float GetLifeTime() const { return m_lifeTime; }
    float GetAge() const { return m_age; }
    void UpdateSize();
    void UpdateColour();
    int32_t ColourChannel(float x, int32_t a, int32_t b, int32_t c);
    void UpdateAlpha();
    void InitTextureAnimation();
    void UpdateTextureFrame();
    int32_t GetTextureFrame();
    void GetRenderMatrix(Matrix* out, const Matrix& transform);
    void BuildQuad(ParticleRenderItem* item, const Matrix& transform);
    // Installs the formula accessors that read particles.
    static void InstallFormulaAccess();

    // ---- Motion (ParticleMotion.cpp) ----
    bool UpdateFormulaTransform();
    void FormulaTransform(Matrix* m);
    void ComposeTransform(bool* valid);
    void ComposeOnParent(bool* valid, const Matrix& parentTransform);
    void ComposeOnAttachment(bool* valid);
    void ApplyFormulaGravity(float t, bool* valid);
    void Integrate(float t, const Matrix* attachTransform, const Vec3* attachPosition);
    void SetTransform(const Vec3& position, const Vec3& angles, float scale);
    void SetTransformWithChildren(const Vec3& position, const Vec3& angles, float scale);
    void UpdateDirection();
    void InitParentsAlign();
    void StopMotion(bool withSpin);

    // ---- Collision (Collision/ParticleCollision.cpp) ----
    // Moves by the displacement, sweeping when the definition answers
    // "Collided"; true on a contact or when a cause ended the particle.
    bool TestCollision(float dt);
    // Sweeps a transform-driven particle's motion since the last frame;
    // true when a cause ended the particle.
    bool TestTransformCollision();
    // The response a collision event asks for inside "Collided".
    void ApplyCollision(const ContactRecord& contact, float bounce, float friction);
    void ResolveContact(const ContactRecord& contact, float bounce, float friction, float timeLeft);
    // True when the current contact's surface does not carry the particle.
    bool CheckClearance();

    static uint32_t s_hiddenViewMarks;

    // ---- Fields, in order ----
    float m_textureStartOffset = 0.0f;
    int32_t m_lastRawFrame = -1;
    uint32_t m_flags = PF_RELATIVE_TO_PARENT;
    float m_spawnTime = 0.0f;
    Vec3 m_previousPosition { 0.0f, 0.0f, 0.0f };
    float m_roll = 0.0f;
    float m_angularVelocityZ = 0.0f;
    Vec3 m_velocity { 0.0f, 0.0f, 0.0f };
    Vec3 m_size { 0.0f, 0.0f, 0.0f };
    uint8_t m_colour[4] = { 255, 255, 255, 255 };
    float m_previousT = 0.0f;
    ParticleDefinition* m_definition = nullptr;
    ParticleManager* m_manager = nullptr;
    Particle* m_parent = nullptr;
    float m_lifeTime = 0.0f;
    int32_t m_index = 0;
    float m_indexRatio = 0.0f;
    float m_textureFrameRate = 0.0f;
    int32_t m_textureFrame = 0;
    float m_colourRandomPhase = 0.0f;
    uint8_t m_colourStart[3] = { 0, 0, 0 };
    uint8_t m_colourEnd[3] = { 0, 0, 0 };
    uint16_t m_depth = 0;
    float m_colourPhase = 0.0f;
    Matrix m_transform;
    int32_t m_lastRandomFrame = -1;
    Actor* m_sourceActor = nullptr;
    float m_weight = 0.0f;
    float m_gravity = 0.0f;
    Vec3 m_position { 0.0f, 0.0f, 0.0f };
    Vec3 m_acceleration { 0.0f, 0.0f, 0.0f };
    Vec3 m_rotation { 0.0f, 0.0f, 0.0f };
    float m_angularVelocityX = 0.0f;
    float m_angularVelocityY = 0.0f;
    Vec3 m_displacement { 0.0f, 0.0f, 0.0f };
    float m_timeRate = 0.0f;
    float m_age = 0.0f;
    float m_t = -1.0f;
    Vec3* m_sizeOffset = nullptr;
    Swoosh* m_swoosh = nullptr;
    Matrix* m_savedTransform = nullptr;
    Matrix m_spawnMatrix;
    Matrix m_baseMatrix;
    ParticleHistory* m_history = nullptr;
    Particle* m_previousSibling = nullptr;
    Particle* m_nextSibling = nullptr;
    Particle* m_priorityNext = nullptr;
    Particle* m_priorityPrevious = nullptr;
    Particle* m_drawPrevious = nullptr;
    Particle* m_drawNext = nullptr;
    ActorSoundList* m_soundList = nullptr;
    ParticleOrientation* m_orientation = nullptr;

protected:
    // The top of the particle's tree: the effect's emitter, or itself.
    Particle* Root()
    {
        Particle* root = this;
        while (root->m_parent)
            root = root->m_parent;
        return root;
    }
    // Sets or clears flags on the particle and every particle below it.
    void SetFlagsWithChildren(uint32_t flags, bool on);
    void ReleaseRecords();
    // Detaches the trail through the swoosh manager and forgets it.
    void ReleaseSwoosh();
};
