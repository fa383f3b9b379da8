#include "jobs/start_record.h"

#include <gtest/gtest.h>

using kiru::jobs::ShortText;
using kiru::jobs::TStartRecord;

TEST(ShortText, CutsOnAssignmentToItsCapacity) {
  TStartRecord job;
  job.Channels = QStringLiteral("2 Channels Stereo plus");  // cut lands right after a blank
  EXPECT_EQ(job.Channels.text(), QStringLiteral("2 Channels Stereo "));
  job.VideoSize = QStringLiteral("12345*67890");
  EXPECT_EQ(job.VideoSize.text(), QStringLiteral("12345*6789"));
  job.OutputPath = QString(300, QLatin1Char('p'));
  EXPECT_EQ(job.OutputPath.size(), 255);
  job.CropTop = QStringLiteral("12345");
  EXPECT_EQ(job.CropTop.text(), QStringLiteral("12345"));
  job.CropLeft = QStringLiteral("123456");
  EXPECT_EQ(job.CropLeft.text(), QStringLiteral("12345"));
  job.ProfileName = QString(101, QLatin1Char('n'));
  EXPECT_EQ(job.ProfileName.size(), 100);
  job.OutputExt = QStringLiteral(".abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(job.OutputExt.size(), 20);
}

TEST(ShortText, ShorterTextsAndCopiesStayWhole) {
  ShortText<10> rate(QStringLiteral("1200 kbps"));
  EXPECT_EQ(rate.text(), QStringLiteral("1200 kbps"));
  ShortText<10> empty;
  EXPECT_TRUE(empty.isEmpty());
  empty = rate;
  EXPECT_EQ(empty, rate);
  EXPECT_EQ(QString(rate), QStringLiteral("1200 kbps"));
}

TEST(ShortText, NeverSplitsACharacterOfTwoUnits) {
  // "ab" then an emoji (two UTF-16 units): a cut at 3 keeps all three characters,
  // a cut at 2 drops the emoji whole.
  const QString text = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F3AC") + QStringLiteral("cd");
  ShortText<3> three(text);
  EXPECT_EQ(three.text(), text.left(4));
  ShortText<2> two(text);
  EXPECT_EQ(two.text(), QStringLiteral("ab"));
}

TEST(StatusWords, AreTheListsExactTexts) {
  EXPECT_EQ(kiru::jobs::StatusFailed, QStringLiteral(" -  -  -  "));
  EXPECT_EQ(kiru::jobs::StatusFailed.size(), 10);
}
