/*
 * Tears down an actor's link list, through its destructor or through DestroyActorRecord, which
 * also accepts null. Positional links are handed to the simulation services to be unlinked and
 * then deleted, while channel links are deleted here directly. Pointers are dropped from each list
 * only after its links are dealt with.
 */
#include "Shared/World/Core/Channels/ActorLinkList.h"

#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

ActorLinkList::~ActorLinkList()
{
    SimulationServices* sim = Simulation();
    for (size_t i = links.Count(); i-- > 0;) {
        if (sim) {
            sim->UnlinkActorLink(links[i]);
            sim->DeleteActorLink(links[i]);
        }
    }
    links.Erase(0, links.Count());
    backReferences.Erase(0, backReferences.Count());
    // The channel links are owned as well: deleted, not just forgotten.
    for (size_t i = channelLinks.Count(); i-- > 0;)
        delete channelLinks[i];
    channelLinks.Erase(0, channelLinks.Count());
    owner.Clear();
}

void DestroyActorRecord(ActorLinkList* record)
{
    delete record;
}
