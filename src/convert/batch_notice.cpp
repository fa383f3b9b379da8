/*
 * Words the end-of-batch notice and computes the batch's overall progress fraction.
 */
#include "convert/batch_notice.h"

#include <QtGlobal>

namespace kiru::convert {

namespace {

// Uses the singular for exactly one file: 1 gives "1 file", 3 gives "3 files".
QString Files(int count) { return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count); }

}  // namespace

BatchNotice BatchEndNotice(int converted, int failed) {
  BatchNotice notice;
  notice.summary =
      failed == 0 ? QStringLiteral("Conversion finished") : QStringLiteral("Conversion finished with failures");
  if (converted == 0)
    notice.body = QStringLiteral("No file converted, %1 failed.").arg(failed);
  else if (failed == 0)
    notice.body = Files(converted) + QStringLiteral(" converted.");
  else
    notice.body = Files(converted) + QStringLiteral(" converted, %1 failed.").arg(failed);
  return notice;
}

double BatchFraction(int ended, int jobs, double jobDone) {
  if (jobs <= 0) return 1.0;
  // An empty batch counts as done; otherwise 2 of 4 ended with the current job half through gives
  // 2.5 / 4 = 0.625.
  return qBound(0.0, (ended + qBound(0.0, jobDone, 1.0)) / jobs, 1.0);
}

}  // namespace kiru::convert
