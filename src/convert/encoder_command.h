// The encoder's conversion command line of one job.
#pragma once

#include <QString>

#include "jobs/start_record.h"
#include "output/output_name.h"

namespace kiru::convert {

struct EncoderCommand {
  QString text;     // empty when no free output name was left
  int renames = 0;  // names tried after the job's own output name
};

// Builds the command from the job's fields. Side effects on the job: a
// VideoSize that names no size becomes the source size ("720x480"), and an
// OutputPath naming an existing file becomes the first free name of the
// output-name rule (the encoder's mark); when no free name fits, the job is
// left as it was.
EncoderCommand EncoderCommandFor(jobs::TStartRecord& job, const output::TakenFn& exists);

// The length the encoder is asked for. A trimmed job's length as chosen; a
// job never trimmed (start 00:00:00, length still the whole seconds of the
// source's duration) asks for one second more than those whole seconds, so
// the fraction after the last whole second is not cut off: the encoder stops
// at the end of the source.
QString LengthOption(const jobs::TStartRecord& job);

// Where the source really ended, when a finished conversion came out more
// than a second shorter than the source's stated length allowed (a cut file
// whose header still promises the whole length): the second of the source
// reached, rounded. Nothing when the output is as long as asked.
std::optional<int> EarlySourceEnd(const jobs::TStartRecord& job, double encodedSeconds);

// Characters 1 to p-2 of a field whose unit starts at character p ("1200
// kbps" gives "1200"): the number without the blank before its unit.
// Nothing when the unit is missing.
std::optional<QString> NumberBeforeUnit(const QString& field, const QString& unit);

}  // namespace kiru::convert
