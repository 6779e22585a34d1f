/*
 * Changes environment variables and restores them on destruction from a map of earlier values.
 */
#include "Support/ScopedEnvironment.h"

#include <cstdlib>

namespace TestSupport {

void ScopedEnvironment::Set(const char* name, const char* value)
{
    // Only the first Set of a name saves, so a second one cannot replace the original value.
    if (!m_saved.count(name)) {
        const char* old = std::getenv(name);
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

} // namespace TestSupport
