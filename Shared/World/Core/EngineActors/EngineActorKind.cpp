/*
 * Turns the name of a built-in actor kind into a new actor. FindEngineActorKind finds the row of a
 * name in a table such as the one Table() returns, and the row's creator is then called with the
 * instance name, type key and mesh file. Plain classes are built through Make, lights through
 * MakeLight with their flags, and widgets come from the screen services. Each creator can return
 * null, so the result must be checked before use. The rows are constant; the only changing state
 * is each thread's memory of the last row found.
 */
#include "Shared/World/Core/EngineActors/EngineActorKind.h"

#include <cstring>
#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Deity.h"
#include "Shared/World/Core/EngineActors/Pickup.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Regions/BoxRegion.h"
#include "Shared/World/Simulation/Cameras/CameraAttractor.h"
#include "Shared/World/Simulation/Cameras/CameraCircle.h"
#include "Shared/World/Simulation/Cameras/CameraPath.h"
#include "Shared/World/Simulation/Cameras/CameraVector.h"
#include "Shared/World/Simulation/Regions/CylinderRegion.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Cameras/ScreenProxy.h"
#include "Shared/World/Simulation/Regions/SphereRegion.h"
#include "Shared/World/Simulation/Regions/SplitRegion.h"
#include "Shared/World/Simulation/WorldActors/SpringManager.h"
#include "Shared/World/Simulation/WorldActors/VideoActor.h"
#include "Shared/World/Simulation/WorldActors/Water.h"

namespace {

// The shared body of the creators whose class needs nothing beyond the three strings. Kind must
// derive from Actor and have a constructor that takes them in this order. A failed allocation
// gives null instead of an exception.
template <class Kind>
Actor* Make(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Kind(name, typeKey, meshFile);
}

// Lights share one class and differ by the kind flags, a fourth constructor argument that Make
// cannot pass.
Actor* MakeLight(const char* name, const char* typeKey, const char* meshFile, uint32_t kind)
{
    return new (std::nothrow) Light(name, typeKey, meshFile, kind);
}

// The binary search needs these rows in case-insensitive order, so a new row goes in at its sorted
// place and kRowCount grows with it. A count larger than the list would leave rows with null names
// at the end for the search to meet.
const EngineActorKindRow kRows[EngineActorKind::kRowCount] = {
    {"Actor", &EngineActorKind::CreateActor},
    {"Bouncer", &EngineActorKind::CreateActor},
    {"BoxRegion", &EngineActorKind::CreateBoxRegion},
    {"CameraAttractor", &EngineActorKind::CreateCameraAttractor},
    {"CameraCircle", &EngineActorKind::CreateCameraCircle},
    {"CameraPath", &EngineActorKind::CreateCameraPath},
    {"CameraVector", &EngineActorKind::CreateCameraVector},
    {"CylinderRegion", &EngineActorKind::CreateCylinderRegion},
    {"Deity", &EngineActorKind::CreateDeity},
    {"Dynamic Light Directional", &EngineActorKind::CreateDynamicDirectionalLight},
    {"Dynamic Light Point", &EngineActorKind::CreateDynamicPointLight},
    {"Object", &EngineActorKind::CreateActor},
    {"Pickup", &EngineActorKind::CreatePickup},
    {"Platform", &EngineActorKind::CreateActor},
    {"SphereRegion", &EngineActorKind::CreateSphereRegion},
    {"SplitRegion", &EngineActorKind::CreateSplitRegion},
    {"Spring Manager", &EngineActorKind::CreateSpringManager},
    {"Static Light Accent", &EngineActorKind::CreateStaticAccentLight},
    {"Static Light Ambient", &EngineActorKind::CreateStaticAmbientLight},
    {"Static Light Point", &EngineActorKind::CreateStaticPointLight},
    {"Static Light Sun", &EngineActorKind::CreateStaticSunLight},
    {"Video", &EngineActorKind::CreateVideo},
    {"Water", &EngineActorKind::CreateWater},
    {"Widget", &EngineActorKind::CreateWidget},
    {"Widget: Screen proxy", &EngineActorKind::CreateScreenProxy},
};

} // namespace

// The table has no end row, so its users need kRowCount along with it.
const EngineActorKindRow* EngineActorKind::Table()
{
    return kRows;
}

// A null key or table gives null, and so does a count of 0, where high starts at -1 and the loop
// does not run. A hit points into the given table, so it is good only as long as that table is.
const EngineActorKindRow* FindEngineActorKind(const char* key, const EngineActorKindRow* table, int32_t count)
{
    if (!key || !table)
        return nullptr;
    // Actors come in runs of one type: a key spelt exactly as the last row
    // found is that row, without the search.
    static thread_local const EngineActorKindRow* last = nullptr;
    // The remembered row may belong to another table or lie beyond this count, so it is used only
    // when it falls inside the range given now. The comparison is exact: "water" after "Water"
    // fails it and is found by the search below.
    if (last && last >= table && last < table + count && std::strcmp(key, last->name) == 0)
        return last;
    int32_t low = 0;
    int32_t high = count - 1;
    // With "water" and the 25 built-in rows, middle goes 12 (Pickup), 18 (Static Light Ambient),
    // 21 (Video), 23 (Widget) and then, with high brought down to 22, lands on row 22 (Water).
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int order = CompareNoCase(key, table[middle].name);
        // A hit is remembered for this thread's next call; a miss leaves the earlier row in place.
        if (order == 0)
            return last = &table[middle];
        // A negative order means the key sorts before the middle row. That row is ruled out either
        // way, so the range shrinks on every turn and the loop must end.
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

// Whichever of its four row names was looked up, the actor gets just these three arguments; the
// row's own name is not passed on.
Actor* EngineActorKind::CreateActor(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Actor(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateBoxRegion(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<BoxRegion>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateCameraAttractor(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<CameraAttractor>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateCameraCircle(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<CameraCircle>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateCameraPath(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<CameraPath>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateCameraVector(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<CameraVector>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateCylinderRegion(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<CylinderRegion>(name, typeKey, meshFile);
}

// The mesh file is taken only to fit the common signature: Deity's constructor ignores it and
// gives the actor none.
Actor* EngineActorKind::CreateDeity(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<Deity>(name, typeKey, meshFile);
}

// One flag says dynamic or static and the other gives the sort of light; both are combined into
// the single kind value that Light takes.
Actor* EngineActorKind::CreateDynamicDirectionalLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kDynamic | Light::kDirectional);
}

Actor* EngineActorKind::CreateDynamicPointLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kDynamic | Light::kPoint);
}

Actor* EngineActorKind::CreatePickup(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<Pickup>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateSphereRegion(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<SphereRegion>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateSplitRegion(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<SplitRegion>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateSpringManager(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<SpringManager>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateStaticAccentLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kStatic | Light::kAccent);
}

Actor* EngineActorKind::CreateStaticAmbientLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kStatic | Light::kAmbient);
}

// Shares kPoint with the dynamic point light; only kStatic in place of kDynamic sets the two
// apart.
Actor* EngineActorKind::CreateStaticPointLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kStatic | Light::kPoint);
}

Actor* EngineActorKind::CreateStaticSunLight(const char* name, const char* typeKey, const char* meshFile)
{
    return MakeLight(name, typeKey, meshFile, Light::kStatic | Light::kSun);
}

Actor* EngineActorKind::CreateVideo(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<VideoActor>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateWater(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<Water>(name, typeKey, meshFile);
}

Actor* EngineActorKind::CreateWidget(const char* name, const char* typeKey, const char* meshFile)
{
    // Widgets are the game shell's: without its screen layer there are none.
    ScreenServices* screen = Screen();
    // The screen layer's result is handed on as it is, so null means either that there is no layer
    // or that it made no widget.
    return screen ? screen->CreateWidget(name, typeKey, meshFile) : nullptr;
}

// Built here directly, without asking for the screen services first as CreateWidget does.
Actor* EngineActorKind::CreateScreenProxy(const char* name, const char* typeKey, const char* meshFile)
{
    return Make<ScreenProxy>(name, typeKey, meshFile);
}
