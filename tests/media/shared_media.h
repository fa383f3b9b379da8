// The real samples others made, in ../shared/media beside the project. CI has
// them; a user's clone does not, and the tests that need them skip there
// (the generated clips of mediagen cover every main path).
#pragma once

#include <filesystem>
#include <string>

namespace kiru::test {

inline const std::string SharedMedia = KIRU_SHARED_MEDIA;

inline bool HaveSharedMedia() {
  std::error_code error;
  return std::filesystem::is_directory(SharedMedia, error);
}

// Why a test of the shared samples did not run.
inline const char* const NoSharedMediaReason = "no shared samples beside the project (" KIRU_SHARED_MEDIA ")";

}  // namespace kiru::test
