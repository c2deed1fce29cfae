#pragma once

#include <filesystem>

namespace testing_support {

// Where tests leave pictures for a person to look at: next to the run's scratch folder under
// ctest, else in the build folder. Kept after the run, unlike a TempFolder.
std::filesystem::path artifactDir();

}  // namespace testing_support
