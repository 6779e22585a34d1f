#pragma once
// Program paths arrive Windows-style: '\' separators and any case. This maps
// one to the disk: separators become '/', and each component that does not
// exist as written is looked up without regard to case.
#include <string>

namespace Platform {

std::string MapPathToDisk(const char* path);

} // namespace Platform
