// Filling a job's encoding fields from a profile of the library.
#pragma once

#include "jobs/start_record.h"
#include "profiles/profile_library.h"

namespace kiru::profiles {

// ProfileName, OutputExt and the eight encoding fields from the profile's
// section (defaults for what is missing), each cut to its field; every other
// field stays as it was.
void FillJobFromProfile(jobs::TStartRecord& job, const QString& profileName, const QString& profileIni,
                        QualityLevel video, QualityLevel audio);

// The level a quality selector shows (its position; anything else is Normal).
QualityLevel LevelAt(int selectorIndex);

}  // namespace kiru::profiles
