// The job record kept with every row of the job list, the list's columns
// and the status words shown in its "Status" column.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "jobs/short_text.h"

namespace kiru::jobs {

// Zoom modes of ZoomMode.
enum ZoomModeValue : std::int32_t { ZoomFullScreen = 0, ZoomKeepOriginal = 1, Zoom16by9 = 2, Zoom4by3 = 3 };

// Numbers start at the values a new job gets, so a record made elsewhere
// never converts silently or with a squeezed picture by accident.
struct TStartRecord {
  QString SourcePath;
  QString SourceDuration;
  QString StartTime;
  QString ClipLength;
  ShortText<100> ProfileName;
  ShortText<20> OutputExt;
  std::int32_t SourceWidth = 0;
  std::int32_t SourceHeight = 0;
  ShortText<10> VideoSize;
  ShortText<10> FrameRate;
  ShortText<10> VideoCodec;
  ShortText<10> VideoBitRate;
  ShortText<10> SampleRate;
  ShortText<18> Channels;
  ShortText<10> AudioCodec;
  ShortText<10> AudioBitRate;
  std::int32_t ZoomMode = ZoomKeepOriginal;
  ShortText<5> CropTop;
  ShortText<5> CropLeft;
  ShortText<5> CropRight;
  ShortText<5> CropBottom;
  std::int32_t Volume = 100;
  ShortText<255> OutputPath;
};

// Status words.
inline const QString StatusReady = QStringLiteral("ready");
inline const QString StatusStarted = QStringLiteral("0%");
inline const QString StatusDone = QStringLiteral("100%");
inline const QString StatusFailed = QStringLiteral(" -  -  -  ");

// Columns of the job list; sub-items 0 to 3 are columns 1 to 4.
enum JobColumn : int { ColSource = 0, ColFileSize = 1, ColDuration = 2, ColDestination = 3, ColStatus = 4 };
QStringList JobColumnTitles();

// Shown when a single-job action finds no job to work on.
inline const QString NoJobSelectedMessage = QStringLiteral("First select a file in the filelist!");

}  // namespace kiru::jobs
