#pragma once
// The sample data's effect files: committed as text in
// tools/SampleData/Effects/ and copied to "Data\Effects\" by the sample data
// writer; tests and the fuzz corpus read them here.
#include <string>
#include <utility>
#include <vector>

namespace Tools {

// (file name, text) of every ".fx" file, sorted by name; empty when the
// source folder cannot be read.
std::vector<std::pair<std::string, std::string>> SampleEffects();
// The text of one sample effect ("" when there is none).
std::string SampleEffect(const std::string& name);

} // namespace Tools
