#include "convert/batch_notice.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace {

using kiru::convert::BatchEndNotice;
using kiru::convert::BatchFraction;

TEST(BatchNoticeTest, SaysHowManyConvertedAndFailed) {
  struct Case {
    int converted, failed;
    const char* summary;
    const char* body;
  };
  const Case cases[] = {
      {1, 0, "Conversion finished", "1 file converted."},
      {3, 0, "Conversion finished", "3 files converted."},
      {2, 1, "Conversion finished with failures", "2 files converted, 1 failed."},
      {0, 2, "Conversion finished with failures", "No file converted, 2 failed."},
  };
  for (const Case& c : cases) {
    const auto notice = BatchEndNotice(c.converted, c.failed);
    EXPECT_EQ(notice.summary, QString::fromLatin1(c.summary));
    EXPECT_EQ(notice.body, QString::fromLatin1(c.body));
  }
}

TEST(BatchNoticeTest, BatchShareCountsEndedJobsAndTheRunningOne) {
  EXPECT_DOUBLE_EQ(BatchFraction(0, 4, 0), 0);
  EXPECT_DOUBLE_EQ(BatchFraction(1, 4, 0.5), 0.375);
  EXPECT_DOUBLE_EQ(BatchFraction(3, 4, 1), 1);
  // A progress value past the job's length (a source longer than stated)
  // and a list with no jobs never show more than all of it.
  EXPECT_DOUBLE_EQ(BatchFraction(3, 4, 2.5), 1);
  EXPECT_DOUBLE_EQ(BatchFraction(0, 0, 0), 1);
}

}  // namespace
