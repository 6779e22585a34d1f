#include "Shared/World/Events/Kinds/Numbers/MemoryUnitEvent.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "App/Save/SaveJob.h"
#include "App/Save/SaveRequest.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"

namespace {

#define FIELD(member) int32_t(offsetof(MemoryUnitEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"U", PropertyReader::kInt, FIELD(valueSource), nullptr},
    {"A", PropertyReader::kInt, FIELD(job), nullptr},
    {"V", PropertyReader::kInt, FIELD(value), nullptr},
    {"FNam", PropertyReader::kString, FIELD(fileName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// What the job's callback needs: the level the event ran in (its serial tells
// it from a later level at the same address) and the job kind ("A").
struct Completion {
    Level* level;
    uint32_t levelSerial;
    int32_t job;
};

// The completions of jobs still running: a job the save device never ends
// (the game shut down first) leaves its record here, freed at exit.
std::vector<std::unique_ptr<Completion>>& Pending()
{
    static std::vector<std::unique_ptr<Completion>> pending;
    return pending;
}

void ForgetCompletion(Completion* completion)
{
    auto& pending = Pending();
    auto it = std::find_if(pending.begin(), pending.end(), [completion](const auto& p) { return p.get() == completion; });
    if (it != pending.end())
        pending.erase(it);
}

// The level, when it is still one of the game's levels.
bool IsGameLevel(const Level* level, uint32_t serial)
{
    if (!g_game)
        return false;
    for (int32_t i = 0; i < g_game->GetStackCount(); ++i)
        if (g_game->GetStackLevel(i) == level)
            return level->GetSerial() == serial;
    for (int32_t i = 0; i < g_game->GetParkedCount(); ++i)
        if (g_game->GetParkedLevel(i) == level)
            return level->GetSerial() == serial;
    return false;
}

void OnJobDone(SaveRequest* request, void* user)
{
    Completion* completion = static_cast<Completion*>(user);
    const int32_t job = completion->job;
    Level* level = completion->level;
    const uint32_t levelSerial = completion->levelSerial;
    ForgetCompletion(completion);
    if (!g_game)
        return;
    switch (job) {
    case 0: g_game->OnMemoryUnitJobDone0(request); break;
    case 1:
        if (request->status == SAVE_OK)
            g_game->OnMemoryUnitJobDone1(request);
        break;
    case 2: g_game->OnMemoryUnitJobDone2(request); break;
    case 3: g_game->OnMemoryUnitJobDone3(request); break;
    case 4: g_game->OnMemoryUnitJobDone4(request); break;
    case 5: g_game->OnMemoryUnitJobDone5(request); break;
    default: break;
    }
    // The level may have been unloaded while the job ran.
    if (!IsGameLevel(level, levelSerial))
        return;
    const int32_t shift = request->status + 2;
    MemUCauseArgument argument{1 << job, shift >= 0 && shift < 31 ? 1 << shift : 0};
    level->ForEachActor([&argument](Actor* actor) { actor->FireCause(CauseId::MemU, nullptr, &argument); });
}

} // namespace

int MemoryUnitEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "hf", "hi"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void MemoryUnitEvent::Execute(Actor*, Actor*, Actor* target)
{
    SaveJob* device = g_game ? g_game->GetMemoryUnit() : nullptr;
    const int32_t job = m_kind.job;
    if (!device)
        return;
    const bool known = job >= 0 && job <= 5;
    int32_t value = 0;
    if (m_kind.valueSource == 0) {
        value = m_kind.value;
    } else if (m_kind.valueSource == 1) {
        const uint32_t reference = ScriptNumbers::HistoryReference(m_kind.reference, target);
        value = reference != 0 ? g_game->GetHistoryValue(reference) : 0;
    }
    static const int32_t kJobCodes[] = {SAVEJOB_SAVE, SAVEJOB_LOAD, SAVEJOB_DELETE,
                                        SAVEJOB_SPACE_CHECK, SAVEJOB_MOUNT_CHECK, SAVEJOB_EXISTS_CHECK};
    SaveRequest request;
    request.slot = value;
    // The game reads the file name as the job's command and names the job.
    request.label = m_kind.fileName;
    request.command = m_kind.fileName;
    request.kind = known ? kJobCodes[job] : SAVEJOB_NONE;
    g_game->PrepareMemoryUnitJob(&request);
    if (!known)
        return;

    Level* level = target->level;
    Pending().push_back(std::make_unique<Completion>(Completion{level, level ? level->GetSerial() : 0, job}));
    Completion* completion = Pending().back().get();
    int started = 0;
    switch (job) {
    case 0: started = device->StartSave(request, &OnJobDone, completion); break;
    case 1: started = device->StartLoad(request, &OnJobDone, completion); break;
    case 2: started = device->StartDelete(request, &OnJobDone, completion); break;
    case 3: started = device->StartSpaceCheck(request, &OnJobDone, completion); break;
    case 4: started = device->StartMount(request, &OnJobDone, completion); break;
    default: started = device->StartExistsCheck(request, &OnJobDone, completion); break;
    }
    // Refused while another job runs: no callback will come.
    if (!started)
        ForgetCompletion(completion);
}
