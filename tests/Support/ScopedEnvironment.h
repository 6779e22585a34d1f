#pragma once
// Sets environment variables for a scope (null unsets one) and gives each
// back its earlier value, or its absence, when the scope ends.
#include <map>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const char* name, const char* value);

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace TestSupport
