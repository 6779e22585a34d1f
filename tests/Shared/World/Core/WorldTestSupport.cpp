#include "WorldTestSupport.h"

#include <algorithm>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Level.h"
#include "Shared/World/Core/WorldServices.h"

namespace WorldTest {

// ---- Simulation ----

FakeSimulation::~FakeSimulation() = default;

PhysicsBody* FakeSimulation::CreatePhysicsBody()
{
    ++liveBodies;
    return reinterpret_cast<PhysicsBody*>(new FakeBody);
}

void FakeSimulation::DeletePhysicsBody(PhysicsBody* body)
{
    if (!body)
        return;
    --liveBodies;
    delete Body(body);
}

void FakeSimulation::SetMass(PhysicsBody* body, float mass)
{
    FakeBody* b = Body(body);
    if (mass >= 1e30f) {
        b->mass = mass;
        b->inverseMass = 0.0f;
    } else if (mass <= 0.0f) {
        b->mass = 0.0f;
        b->inverseMass = 1e30f;
    } else {
        b->mass = mass;
        b->inverseMass = 1.0f / mass;
    }
}

void FakeSimulation::SetSurface(PhysicsBody* body, float elasticity, float friction)
{
    Body(body)->elasticity = elasticity;
    Body(body)->friction = friction;
}

Vec3 FakeSimulation::GetVelocity(const PhysicsBody* body)
{
    return reinterpret_cast<const FakeBody*>(body)->velocity;
}

void FakeSimulation::StopMotion(PhysicsBody* body)
{
    Body(body)->velocity = Vec3{0, 0, 0};
    Body(body)->force = Vec3{0, 0, 0};
}

bool FakeSimulation::IsPhysicsProperty(PropertyReader& reader)
{
    return reader.IsKey("Mass") || reader.IsKey("Gravity");
}

bool FakeSimulation::ReadPhysicsProperty(PhysicsBody* body, PropertyReader& reader)
{
    float value = 0.0f;
    if (reader.ReadKeyedFloat("Mass", &value)) {
        SetMass(body, value == 0.0f ? 1e30f : value < 0.0f ? 0.0f : value);
        return true;
    }
    if (reader.ReadKeyedFloat("Gravity", &value)) {
        Body(body)->gravity = value;
        return true;
    }
    return false;
}

bool FakeSimulation::IsDefaultPhysicsBody(const PhysicsBody* body)
{
    const FakeBody* b = reinterpret_cast<const FakeBody*>(body);
    return b->mass == 0.0f && b->inverseMass == 1e30f && b->gravity == 0.0f;
}

CollisionShapeList* FakeSimulation::CreateShapeList()
{
    ++liveShapes;
    return reinterpret_cast<CollisionShapeList*>(new FakeShapes);
}

void FakeSimulation::DeleteShapeList(CollisionShapeList* shapes)
{
    if (!shapes)
        return;
    DeleteAllPrimitives(shapes);
    --liveShapes;
    delete Shapes(shapes);
}

void FakeSimulation::DeleteAllPrimitives(CollisionShapeList* shapes)
{
    for (FakePrimitive* p : Shapes(shapes)->primitives)
        delete p;
    Shapes(shapes)->primitives.clear();
}

void FakeSimulation::AddSphere(CollisionShapeList* shapes, float radius)
{
    FakePrimitive* p = new FakePrimitive;
    p->radius = radius;
    AddPrimitive(shapes, reinterpret_cast<CollisionPrimitive*>(p));
}

void FakeSimulation::AddPrimitive(CollisionShapeList* shapes, CollisionPrimitive* primitive)
{
    FakePrimitive* p = reinterpret_cast<FakePrimitive*>(primitive);
    Shapes(shapes)->primitives.push_back(p);
    Shapes(shapes)->radius = std::max(Shapes(shapes)->radius, p->radius + p->position.Length());
}

float FakeSimulation::GetShapeRadius(const CollisionShapeList* shapes)
{
    return reinterpret_cast<const FakeShapes*>(shapes)->radius;
}

void FakeSimulation::SetShapeRadius(CollisionShapeList* shapes, float radius)
{
    Shapes(shapes)->radius = radius;
}

void FakeSimulation::RecomputeShapeRadius(CollisionShapeList* shapes)
{
    float radius = 0.0f;
    for (FakePrimitive* p : Shapes(shapes)->primitives)
        radius = std::max(radius, p->radius + p->position.Length());
    if (!Shapes(shapes)->primitives.empty())
        Shapes(shapes)->radius = radius;
}

int32_t FakeSimulation::GetPrimitiveCount(const CollisionShapeList* shapes)
{
    return int32_t(reinterpret_cast<const FakeShapes*>(shapes)->primitives.size());
}

bool FakeSimulation::HasOnlyCentredSpheres(const CollisionShapeList* shapes)
{
    for (const FakePrimitive* p : reinterpret_cast<const FakeShapes*>(shapes)->primitives)
        if (!(p->flags & 0x4) && !(p->kind == 1 && p->position.LengthSquared() == 0.0f))
            return false;
    return true;
}

void FakeSimulation::RemoveMeshPrimitives(CollisionShapeList* shapes)
{
    auto& list = Shapes(shapes)->primitives;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i]->kind == 4) {
            delete list[i];
            list.erase(list.begin() + long(i));
        }
    }
}

StaticGeometry* FakeSimulation::GetFirstStaticGeometry(const CollisionShapeList* shapes)
{
    const auto& list = reinterpret_cast<const FakeShapes*>(shapes)->primitives;
    return !list.empty() && list[0]->kind == 4 ? reinterpret_cast<StaticGeometry*>(list[0]) : nullptr;
}

CollisionPrimitive* FakeSimulation::CreateMeshPrimitive(AsyncResourceHandle*)
{
    return nullptr;
}

void FakeSimulation::CopyPartToPrimitive(const CollisionPart* part, CollisionPrimitive* primitive)
{
    reinterpret_cast<FakePrimitive*>(primitive)->flags = reinterpret_cast<const FakePart*>(part)->flags;
}

CollisionPart* FakeSimulation::CreateCollisionPart()
{
    ++liveParts;
    return reinterpret_cast<CollisionPart*>(new FakePart);
}

void FakeSimulation::DeleteCollisionPart(CollisionPart* part)
{
    --liveParts;
    delete Part(part);
}

bool FakeSimulation::ReadCollisionPart(CollisionPart* part, PropertyReader& reader)
{
    FakePart* p = Part(part);
    int32_t number = 0;
    if (reader.ReadKeyedVec3("Pos", &p->position))
        return true;
    if (reader.ReadKeyedFloat("Size", &p->size))
        return true;
    if (reader.ReadKeyedInt("Bone", &number)) {
        p->bone = int16_t(number);
        return true;
    }
    if (reader.ReadKeyedInt("Flag", &number)) {
        p->flags = uint8_t(number);
        return true;
    }
    if (reader.IsKey("Type")) {
        p->type = reader.GetValueText()[0];
        return true;
    }
    return false;
}

CollisionPrimitive* FakeSimulation::CreatePrimitive(const CollisionPart* part)
{
    const FakePart* p = reinterpret_cast<const FakePart*>(part);
    FakePrimitive* primitive = new FakePrimitive;
    primitive->kind = p->type == 'G' ? 4 : 1;
    primitive->radius = p->size;
    primitive->position = p->position;
    primitive->flags = p->flags;
    return reinterpret_cast<CollisionPrimitive*>(primitive);
}

int16_t FakeSimulation::GetPartBone(const CollisionPart* part)
{
    return reinterpret_cast<const FakePart*>(part)->bone;
}

Vec3 FakeSimulation::GetPartPosition(const CollisionPart* part)
{
    return reinterpret_cast<const FakePart*>(part)->position;
}

uint8_t FakeSimulation::GetPartFlags(const CollisionPart* part)
{
    return reinterpret_cast<const FakePart*>(part)->flags;
}

void FakeSimulation::SetPartHotPoint(CollisionPart* part, int16_t hotPoint)
{
    Part(part)->hotPoint = hotPoint;
}

void FakeSimulation::AttachLevel(Level*)
{
    ++attachedLevels;
}

void FakeSimulation::DetachLevel(Level* level)
{
    --attachedLevels;
    fogFlags.erase(level);
}

void FakeSimulation::PlaceInGrid(Level*, Actor* actor, uint32_t* handle)
{
    grid.insert(actor);
    if (!*handle)
        *handle = nextHandle++;
}

void FakeSimulation::RemoveFromGrid(Level*, Actor* actor, uint32_t* handle)
{
    grid.erase(actor);
    *handle = 0;
}

void FakeSimulation::RebuildGrid(Level* level, StaticGeometry*)
{
    rebuilt.push_back(level);
}

bool FakeSimulation::GetStaticGeometryBounds(StaticGeometry*, Vec3* lower, Vec3* upper)
{
    *lower = Vec3{-1, -1, -1};
    *upper = Vec3{1, 1, 1};
    return true;
}

void FakeSimulation::AddLight(Level*, Actor* actor)
{
    lights.push_back(actor);
}

void FakeSimulation::RemoveLight(Level*, Actor* actor)
{
    lights.erase(std::remove(lights.begin(), lights.end(), actor), lights.end());
}

void FakeSimulation::AddPortalActor(Level*, Actor* actor)
{
    portals.push_back(actor);
}

void FakeSimulation::FinishPortals(Level*) {}
void FakeSimulation::DeactivatePortals(Level*, Camera*) {}
void FakeSimulation::UpdatePortals(Level*, Camera*) {}

void FakeSimulation::ApplyFog(Level* level)
{
    fogLog.push_back("Apply " + std::to_string(fogFlags[level]));
}

void FakeSimulation::BlendFog(Level*, float) {}

uint32_t FakeSimulation::SetFogFlags(Level* level, uint32_t flags)
{
    uint32_t previous = fogFlags[level];
    fogFlags[level] = flags;
    return previous;
}

// ---- Render ----

void FakeRender::SetLoadingLevel(Level* level)
{
    Log(std::string("Loading ") + (level ? level->GetName() : "none"));
}

void FakeRender::SetRenderingLevel(Level* level)
{
    Log(std::string("Level ") + (level ? level->GetName() : "none"));
}

void FakeRender::SetViewFromCamera(Camera* camera)
{
    Log(std::string("View ") + CameraActor(camera)->GetName());
}

void FakeRender::FlushTextQueue(Level* level)
{
    Log(std::string("Text ") + level->GetName());
}

// ---- Sound ----

ActorSoundList* FakeSound::CreateSoundList()
{
    ++liveLists;
    return reinterpret_cast<ActorSoundList*>(new int(0));
}

void FakeSound::DeleteSoundList(ActorSoundList* list)
{
    --liveLists;
    delete reinterpret_cast<int*>(list);
}

ActorSoundEntry* FakeSound::PlaySound(ActorSoundList*, const SoundRef& sound, int32_t key)
{
    played.push_back(std::to_string(*reinterpret_cast<const int32_t*>(&sound)) + " " + std::to_string(key));
    return nullptr;
}

Actor* FakeSound::CreateListener(Level*)
{
    Actor* listener = new Actor("[Microphone]", "Microphone", nullptr);
    listener->category = Actor::kCategoryListener;
    return listener;
}

// ---- Scope ----

ServicesScope::ServicesScope()
{
    WorldServices& services = GetWorldServices();
    services.simulation = &simulation;
    services.render = &render;
    services.sound = &sound;
    services.controllers = &controllers;
    services.memoryUnit = &memoryUnit;
    services.video = &video;
}

ServicesScope::~ServicesScope()
{
    GetWorldServices() = WorldServices();
}

// ---- Game ----

Actor* TestGame::CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile)
{
    if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
        return actor;
    return new Actor(name, typeKey, meshFile);
}

void TestGame::OnLevelActivated(Level* level, int32_t first)
{
    log.push_back(std::string("Activated ") + level->GetName() + " " + std::to_string(first));
}

void TestGame::BeginLevelLoad()
{
    Game::BeginLevelLoad();
    log.push_back("BeginLoad");
}

void TestGame::EndLevelLoad()
{
    Game::EndLevelLoad();
    log.push_back("EndLoad");
}

void TestGame::OnControllersChanged(uint32_t previous, uint32_t current)
{
    log.push_back("Controllers " + std::to_string(previous) + " " + std::to_string(current));
}

// ---- Readers ----

const char* FormName(Form form)
{
    return form == Form::Text ? "Text" : "Binary";
}

EntryReader::EntryReader(Form form, const Tools::PropertyNode& node)
    : EntryReader(form, std::vector<Tools::PropertyNode>{node})
{
}

EntryReader::EntryReader(Form form, const std::vector<Tools::PropertyNode>& nodes)
{
    if (form == Form::Text) {
        m_text = Tools::PropertyNode::DocumentText(nodes);
        auto* reader = new TextPropertyReader;
        reader->OpenMemory(m_text.data(), int32_t(m_text.size()));
        m_reader.reset(reader);
    } else {
        m_bytes = Tools::PropertyNode::DocumentBinary(nodes, 0);
        auto* reader = new BinaryPropertyReader;
        reader->Attach(m_bytes.data(), int32_t(m_bytes.size()));
        m_reader.reset(reader);
    }
    m_reader->Next();
}

// ---- Log ----

namespace {

std::vector<std::string>* g_lines = nullptr;

void KeepLine(const char* line)
{
    if (g_lines)
        g_lines->push_back(line);
}

} // namespace

LogLines::LogLines()
{
    g_lines = new std::vector<std::string>;
    SetTextOutput(KeepLine, nullptr);
    g_propertyLogCallback = KeepLine;
}

LogLines::~LogLines()
{
    ResetTextOutput();
    g_propertyLogCallback = nullptr;
    delete g_lines;
    g_lines = nullptr;
}

const std::vector<std::string>& LogLines::Lines() const
{
    return *g_lines;
}

int LogLines::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : *g_lines)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

} // namespace WorldTest
