// What the desktop is told when a batch ends while the user is elsewhere.
#pragma once

#include <QString>

namespace kiru::convert {

struct BatchNotice {
  QString summary;
  QString body;
};

// The notice of a batch that converted `converted` jobs and did not manage
// `failed` others.
BatchNotice BatchEndNotice(int converted, int failed);

// The batch's share done, 0 to 1: `ended` of `jobs` jobs are over and the
// current one is `jobDone` (0 to 1) through.
double BatchFraction(int ended, int jobs, double jobDone);

}  // namespace kiru::convert
