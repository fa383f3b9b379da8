/*
 * Copies a profile's name, the output extension its name carries and the eight encoding values
 * read for the chosen video and audio levels into a start record; also maps a quality selector
 * position to a level.
 */
#include "profiles/profile_jobs.h"

namespace kiru::profiles {

void FillJobFromProfile(jobs::TStartRecord& job, const QString& profileName, const QString& profileIni,
                        QualityLevel video, QualityLevel audio) {
  const ProfileValues v = ReadProfileValues(profileIni, profileName, video, audio);
  job.ProfileName = profileName;
  job.OutputExt = OutputExtOf(profileName);
  job.VideoSize = v.videoSize;
  job.FrameRate = v.frameRate;
  job.VideoCodec = v.videoCodec;
  job.VideoBitRate = v.videoBitRate;
  job.SampleRate = v.sampleRate;
  job.Channels = v.channels;
  job.AudioCodec = v.audioCodec;
  job.AudioBitRate = v.audioBitRate;
}

// Positions 0 and 2 match the QualityLevel values High and Low; 1, -1 (nothing selected) or any
// other index gives Normal.
QualityLevel LevelAt(int selectorIndex) {
  switch (selectorIndex) {
    case 0:
      return QualityLevel::High;
    case 2:
      return QualityLevel::Low;
    default:
      return QualityLevel::Normal;
  }
}

}  // namespace kiru::profiles
