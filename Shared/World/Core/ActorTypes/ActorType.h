#pragma once
// The shared, read-only description of one kind of actor, read from an
// "Actor" block of an ".atr" file (or a level file): mesh, factory key,
// default properties, collision parts, modes with their animations,
// transitions, link lists, hot points and mesh bounds. Every actor made from
// it counts as one instance; the type cache deletes types without instances.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/KeyLookupCache.h"
#include "Engine/Core/Identity/HashedName.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Resources/MeshInstanceInterface.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"
#include "Shared/World/Core/ActorTypes/ActorTypeMode.h"
#include "Shared/World/Core/ActorTypes/AnimationLinkList.h"
#include "Shared/World/Core/ActorTypes/BoneBinding.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/ActorTypes/ModeTransitionSet.h"

class Actor;
class ActorTypeCache;
struct CollisionPart;
class HotPointList;
class LinkList;
class PropertyReader;
class TextPropertyReader;
struct HotPoint;
struct BinaryDefaults;
struct TypeDefaults;

class ActorType {
public:
    ActorType();
    ~ActorType();
    ActorType(const ActorType&) = delete;
    ActorType& operator=(const ActorType&) = delete;

    // Prepares a freshly created actor of this type: binds it, copies the
    // ground offset, reads the default variables into it, hands it the
    // animation link lists and gives it the collision primitives.
    void ApplyDefaults(Actor* actor);
    void AcquireInstance();
    void ReleaseInstance();

    bool HasHotPoints() const { return m_hotPoints != nullptr; }
    int32_t FindHotPoint(const char* name) const;
    HotPoint* GetHotPoint(int32_t index) const;
    int32_t GetHotPointCount() const;
    // The first collision part whose flags have bit 0x04, or null.
    CollisionPart* FindFlaggedCollisionPart() const;

    const String& GetName() const { return m_name.Name(); }
    NameHash GetNameId() const { return m_name.Id(); }
    const String& GetMeshFile() const { return m_meshFile; }
    const String& GetCodeKey() const { return m_codeKey; }
    const StringArray& GetInstanceFiles() const { return m_instanceFiles; }
    const StringArray& GetPrecacheFiles() const { return m_precacheFiles; }
    const String& GetDefaultVariables() const { return m_defaultVariables; }
    const Vec3& GetScale() const { return m_scale; }
    float GetGroundOffset() const { return m_groundOffset; }
    const String& GetSplitRegion() const { return m_splitRegion; }
    const float* GetMeshBounds() const { return m_meshBounds; }
    const Vector<AnimationFiles>& GetAnimationFiles() const { return m_animationFiles; }
    // The animation files as the owner data of the type's mesh handles;
    // null when there are none.
    const OwnerDataRange* GetAnimationSet();
    const PtrVector<ActorTypeMode>& GetModes() const { return m_modes; }
    int32_t GetDefaultBlend() const { return m_defaultBlend; }
    float GetDefaultTime() const { return m_defaultTime; }
    int32_t GetDefaultFinish() const { return m_defaultFinish; }
    bool HasDefaultTransition() const { return m_hasDefaultTransition != 0; }
    const PtrVector<ModeTransitionSet>& GetTransitionSets() const { return m_transitionSets; }
    const BoneBinding* GetBoneBindings() const { return m_boneBindings; }
    int32_t GetBoneBindingCount() const { return m_boneBindingCount; }
    const PtrVector<AnimationLinkList>* GetAnimationLinkLists() const { return m_animationLinkLists; }
    LinkList* GetLinks() const { return m_links; }
    const ModeTableRow* GetUserModeTable() const { return m_userModeTable; }
    const PtrVector<CollisionPart>& GetCollisionParts() const { return m_collisionParts; }
    int32_t GetInstanceCount() const { return m_instanceCount; }
    uint32_t GetLastUse() const { return m_lastUse; }
    // Set once an actor has matched the mode and transition names to ids.
    uint32_t modesBound = 0;
    uint32_t transitionsBound = 0;
    // Modes and transition sets are bound to ids by the actor.
    PtrVector<ActorTypeMode>& Modes() { return m_modes; }
    PtrVector<ModeTransitionSet>& TransitionSets() { return m_transitionSets; }

    // Reading, with the reader on the type's "Actor" entry (already
    // advanced past it): every child entry of the block. Bytes added to the
    // variable statistic are returned through `variableBytes`.
    void ReadBlock(PropertyReader& reader, int32_t depth, int32_t* variableBytes);
    void SetName(const char* resolvedName);
    // Hot points for bone-bound collision parts and one binding per hot point.
    void BuildBoneBindings();

private:
    void ReadVariables(PropertyReader& reader, int32_t* variableBytes);
    void ReadCollisionParts(PropertyReader& reader);
    void ReadCollisionPart(PropertyReader& reader, CollisionPart* part, int32_t depth);
    void ReadModes(PropertyReader& reader);
    void ReadMode(PropertyReader& reader, ActorTypeMode* mode, int32_t* animationCounter);
    void ReadModeAnimation(PropertyReader& reader, ActorTypeMode* mode, int32_t* animationCounter);
    void ReadModeProperties(PropertyReader& reader, ActorTypeMode* mode);
    void ReadUserModes(PropertyReader& reader);
    void ReadDefaultTransition(PropertyReader& reader);
    void ReadTransitions(PropertyReader& reader);
    void ReadTransition(PropertyReader& reader, ModeTransitionSet* set);
    void ReadLinkLists(PropertyReader& reader);
    void ReadLinks(PropertyReader& reader);
    void ReadHotPoints(PropertyReader& reader);
    void ReadMeshBounds(PropertyReader& reader);
    void ApplyTextDefaults(Actor* actor);
    void ApplyBinaryDefaults(Actor* actor);
    void ApplyTextDefaultsFrom(Actor* actor, TextPropertyReader& reader, int32_t start, size_t piece);
    // Names a refusal of text default `piece` as the type file has it.
    void ShowDefaultSource(TextPropertyReader& reader, size_t piece);

    HashedName m_name;
    String m_meshFile;
    String m_codeKey;
    StringArray m_instanceFiles;
    StringArray m_precacheFiles;
    String m_defaultVariables;
    // For each text default: where the type file has it ("file, line n")
    // and its value as written there, for the lines that name a refusal.
    StringArray m_defaultPlaces;
    StringArray m_defaultWritten;
    // What refusals name where no place is known: "<type>, a default".
    String m_defaultSource;
    // The text defaults scanned once, put back for every actor; made on first use.
    TypeDefaults* m_textDefaults = nullptr;
    // The key lookups of the binary defaults, the same for every actor.
    KeyLookupCache m_binaryDefaultLookups;
    // The binary defaults' first records with their setters, kept by the
    // first walk of an actor that takes setters.
    BinaryDefaults* m_binaryDefaults = nullptr;
    // The type file the binary defaults were read from and where in it they
    // begin, for the lines that name a refused record.
    String m_binaryDefaultsFile;
    int64_t m_binaryDefaultsOffset = 0;
    // Whether an actor's walk has named the refused ones: once in the type's life.
    bool m_binaryDefaultsNamed = false;
    PtrVector<AnimationLinkList>* m_animationLinkLists = nullptr;
    HotPointList* m_hotPoints = nullptr;
    BoneBinding* m_boneBindings = nullptr;
    int32_t m_boneBindingCount = 0;
    Vector<AnimationFiles> m_animationFiles;
    OwnerDataRange m_animationSet{nullptr, nullptr};
    PtrVector<ActorTypeMode> m_modes;
    int32_t m_defaultBlend = 0;
    float m_defaultTime = 0.0f;
    int32_t m_defaultFinish = 0;
    uint32_t m_hasDefaultTransition = 0;
    PtrVector<ModeTransitionSet> m_transitionSets;
    float m_groundOffset = 0.0f;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    float m_meshBounds[9] = {};
    String m_splitRegion;
    PtrVector<CollisionPart> m_collisionParts;
    LinkList* m_links = nullptr;
    ModeTableRow* m_userModeTable = nullptr;
    StringPool m_userModeNames;
    int32_t m_instanceCount = 0;
    uint32_t m_lastUse = 0;

    friend class ActorTypeCache;
};
