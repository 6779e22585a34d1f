/*
 * Claims a fixed set of modifier keys by name for one script event and leaves the remaining keys
 * to the base event.
 */
#include "Shared/World/Events/LinkChannelEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

namespace {

// The keys of the actor channel modifier record.
const char* const kModifierKeys[] = {"T", "PF", "FE", "AE", "BE", "Min", "Max", "A", "B", "S", "ScTi", "TaCh", "App",
                                     "ChA", "ChB", "P", "E1", "E1M", "E1P", "E2", "E2M", "E2P", "E3", "E3M", "E3P"};

} // namespace

int LinkChannelEvent::ReadProperty(PropertyReader& reader)
{
    // A key listed here never reaches the base.
    for (const char* key : kModifierKeys) {
        if (reader.IsKey(key))
            return 1;
    }
    return Event::ReadProperty(reader);
}
