// A job record as adding a file with the first built-in profile makes it,
// for tests and benchmarks of the batch.
#pragma once

#include "jobs/start_record.h"

namespace kiru::fakes {

inline jobs::TStartRecord SampleJob(const QString& source, const QString& output,
                                    const QString& clipLength = QStringLiteral("00:01:30")) {
  jobs::TStartRecord job;
  job.SourcePath = source;
  job.SourceDuration = clipLength;
  job.StartTime = QStringLiteral("00:00:00");
  job.ClipLength = clipLength;
  job.ProfileName = QStringLiteral("dEdo MPEG-4 320x240 (*.mp4)");
  job.OutputExt = QStringLiteral(".mp4");
  job.VideoSize = QStringLiteral("320*240");
  job.FrameRate = QStringLiteral("Auto");
  job.VideoCodec = QStringLiteral("mpeg4");
  job.VideoBitRate = QStringLiteral("600 kbps");
  job.SampleRate = QStringLiteral("44100 Hz");
  job.Channels = QStringLiteral("2 Channels Stereo");
  job.AudioCodec = QStringLiteral("libfaac");
  job.AudioBitRate = QStringLiteral("96 kbps");
  job.ZoomMode = jobs::ZoomKeepOriginal;
  job.Volume = 100;
  job.SourceWidth = 320;
  job.SourceHeight = 240;
  job.OutputPath = output;
  return job;
}

}  // namespace kiru::fakes
