// What adding a source needs from the encoder's probe: the command line, the
// reading of its output (duration, frame size, the rejection rules) and the
// "File Size" text of a row.
#pragma once

#include <QLocale>
#include <QString>

namespace kiru::jobs {

inline const QString NoDuration = QStringLiteral("--:--:--");

struct ProbeResult {
  QString duration = NoDuration;  // "hh:mm:ss"
  int width = 0;
  int height = 0;
  bool accepted = true;
};

// Reads the probe's whole output. An empty output is accepted without a
// duration; otherwise a source is rejected without a "hh:mm:ss" duration, with
// no length at all ("00:00:00" and no hundredths above zero), or when any of
// the tool's failure words appears. A source under a second keeps the
// duration "00:00:00". A frame size
// that isn't a pair of whole numbers counts as not reported.
ProbeResult ParseProbeOutput(const QString& text);

// The scratch file every probe writes, in the user's cache folder of the
// program.
QString ProbeScratchFile(const QString& cacheDir);

// "zentrix kdv -y -i "<source>" -t 0.001  "<cacheDir>/inadd.wmv"". Paths are
// quoted by the command-line splitting rules, so a name holding quotes or
// ending in backslashes stays one argument.
QString ProbeCommandLine(const QString& cacheDir, const QString& absoluteSource);

// Size in whole mebibytes grouped by three with the locale's separator, then
// " MB"; a size under half a mebibyte (or unknown, negative) shows no digits.
QString FileSizeText(qint64 bytes, const QLocale& locale);

}  // namespace kiru::jobs
