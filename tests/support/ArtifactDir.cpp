/*
 * Builds the path without creating the folder; an unset or empty KESTROVA_TEST_TMP selects the
 * build folder.
 */
#include "tests/support/ArtifactDir.h"

#include <cstdlib>

namespace testing_support {

std::filesystem::path artifactDir() {
    if (const char* tmp = std::getenv("KESTROVA_TEST_TMP"); tmp && *tmp)
        return std::filesystem::path(tmp).parent_path() / "test-artifacts";
    return std::filesystem::path(KESTROVA_BUILD_DIR) / "test-artifacts";
}

}  // namespace testing_support
