#include "jobs/job_list_file.h"

#include <gtest/gtest.h>
#include <QSet>

namespace kiru::jobs {
namespace {

// Every field away from the value a new record has, texts with what JSON
// must escape and characters outside Latin-1.
TStartRecord EveryField() {
  TStartRecord r;
  r.SourcePath = QStringLiteral("/home/bob/Vid\u00e9os/\"quoted\" \\ back\tslash \U0001F3AC.avi");
  r.SourceDuration = QStringLiteral("01:02:03");
  r.StartTime = QStringLiteral("00:00:10");
  r.ClipLength = QStringLiteral("00:59:00");
  r.ProfileName = QStringLiteral("My Profile \u65e5\u672c");
  r.OutputExt = QStringLiteral(".mp4");
  r.SourceWidth = 1920;
  r.SourceHeight = 1080;
  r.VideoSize = QStringLiteral("320*240");
  r.FrameRate = QStringLiteral("29.97");
  r.VideoCodec = QStringLiteral("h264");
  r.VideoBitRate = QStringLiteral("768 kbps");
  r.SampleRate = QStringLiteral("48000 Hz");
  r.Channels = QStringLiteral("1 Channel Mono");
  r.AudioCodec = QStringLiteral("libfaac");
  r.AudioBitRate = QStringLiteral("64 kbps");
  r.ZoomMode = Zoom16by9;
  r.CropTop = QStringLiteral("8");
  r.CropLeft = QStringLiteral("12");
  r.CropRight = QStringLiteral("14");
  r.CropBottom = QStringLiteral("16");
  r.Volume = 250;
  r.OutputPath = QStringLiteral("/home/bob/KIRU/line\nbreak.mp4");
  return r;
}

void ExpectSameRecord(const TStartRecord& a, const TStartRecord& b) {
  EXPECT_EQ(a.SourcePath, b.SourcePath);
  EXPECT_EQ(a.SourceDuration, b.SourceDuration);
  EXPECT_EQ(a.StartTime, b.StartTime);
  EXPECT_EQ(a.ClipLength, b.ClipLength);
  EXPECT_EQ(a.ProfileName, b.ProfileName);
  EXPECT_EQ(a.OutputExt, b.OutputExt);
  EXPECT_EQ(a.SourceWidth, b.SourceWidth);
  EXPECT_EQ(a.SourceHeight, b.SourceHeight);
  EXPECT_EQ(a.VideoSize, b.VideoSize);
  EXPECT_EQ(a.FrameRate, b.FrameRate);
  EXPECT_EQ(a.VideoCodec, b.VideoCodec);
  EXPECT_EQ(a.VideoBitRate, b.VideoBitRate);
  EXPECT_EQ(a.SampleRate, b.SampleRate);
  EXPECT_EQ(a.Channels, b.Channels);
  EXPECT_EQ(a.AudioCodec, b.AudioCodec);
  EXPECT_EQ(a.AudioBitRate, b.AudioBitRate);
  EXPECT_EQ(a.ZoomMode, b.ZoomMode);
  EXPECT_EQ(a.CropTop, b.CropTop);
  EXPECT_EQ(a.CropLeft, b.CropLeft);
  EXPECT_EQ(a.CropRight, b.CropRight);
  EXPECT_EQ(a.CropBottom, b.CropBottom);
  EXPECT_EQ(a.Volume, b.Volume);
  EXPECT_EQ(a.OutputPath, b.OutputPath);
}

SavedJobList TwoRows(bool closedNormally) {
  SavedJobList list;
  list.closedNormally = closedNormally;
  list.rows.push_back({{"a.avi", "12 MB", "01:02:03", "a.mp4", "100%"}, "The source ended at 00:59:00.", EveryField()});
  TStartRecord fresh;
  fresh.SourcePath = QStringLiteral("/v/b.avi");
  fresh.OutputPath = QStringLiteral("/o/b.mp4");
  list.rows.push_back({{"b.avi", "1 MB", "--:--:--", "b.mp4", StatusFailed}, "Error while encoding", fresh});
  return list;
}

TEST(JobListFile, RoundTripKeepsEveryFieldAndHowTheRunEnded) {
  for (bool closed : {false, true}) {
    const SavedJobList list = TwoRows(closed);
    const QByteArray bytes = WriteJobList(list);
    const JobListReading read = ReadJobList(bytes);
    ASSERT_TRUE(read.list) << read.problem.toStdString();
    EXPECT_EQ(read.list->closedNormally, closed);
    ASSERT_EQ(read.list->rows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(read.list->rows[i].texts, list.rows[i].texts);
      EXPECT_EQ(read.list->rows[i].hint, list.rows[i].hint);
      ExpectSameRecord(read.list->rows[i].record, list.rows[i].record);
    }
    EXPECT_EQ(WriteJobList(*read.list), bytes);
  }
  const JobListReading empty = ReadJobList(WriteJobList({}));
  ASSERT_TRUE(empty.list);
  EXPECT_TRUE(empty.list->rows.empty());
}

// One valid row's file with `from` replaced by `to`, once.
QByteArray Edited(const char* from, const char* to) {
  QByteArray bytes = WriteJobList(TwoRows(false));
  const qsizetype at = bytes.indexOf(from);
  EXPECT_GE(at, 0) << from;
  return bytes.replace(at, qsizetype(qstrlen(from)), to);
}

TEST(JobListFile, DamagedOrForeignFilesGiveNoListAndSayWhy) {
  const QByteArray whole = WriteJobList(TwoRows(false));
  const std::pair<QByteArray, const char*> cases[] = {
      {"", "damaged"},
      {whole.left(whole.size() / 2), "damaged"},
      {QByteArray(100, '\0'), "damaged"},
      {"\xef\xbb\xbf\xff\xfe garbage", "damaged"},
      {"[1, 2, 3]", "not a job list"},
      {R"({"name": "something else", "rows": []})", "not a job list"},
      {Edited("\"version\": 1", "\"version\": 2"), "another version"},
      {Edited("\"closedNormally\": false", "\"closedNormally\": \"no\""), "no list of rows"},
      {Edited("\"rows\": [", "\"rowz\": ["), "no list of rows"},
      {Edited("\"texts\": [", "\"texts\": [\"extra\", "), "row 1)"},
      {Edited("\"hint\": \"Error", "\"hint\": 5, \"x\": \"Error"), "row 2)"},
      {Edited("\"100%\"", "\"sometimes\""), "row 1: its status"},
      {Edited("\"ZoomMode\": 2", "\"ZoomMode\": 7"), "ZoomMode"},
      {Edited("\"Volume\": 250", "\"Volume\": 401"), "Volume"},
      {Edited("\"Volume\": 250", "\"Volume\": 2.5"), "Volume"},
      {Edited("\"SourceWidth\": 1920", "\"SourceWidth\": -1"), "SourceWidth"},
      {Edited("\"SourceHeight\": 1080", "\"SourceHeight\": \"1080\""), "SourceHeight"},
      {Edited("\"VideoCodec\": \"h264\"", "\"VideoCodec\": null"), "VideoCodec"},
      {Edited("\"SourcePath\": \"/v/b.avi\"", "\"SourcePath\": \"\""), "row 2: SourcePath"},
      {Edited("\"OutputPath\": \"/o/b.mp4\"", "\"Output\": \"/o/b.mp4\""), "row 2: OutputPath"},
      {Edited("\"OutputPath\": \"/o/b.mp4\"", "\"OutputPath\": \"\""), "row 2: OutputPath"},
  };
  for (const auto& [bytes, problem] : cases) {
    const JobListReading read = ReadJobList(bytes);
    EXPECT_FALSE(read.list) << bytes.left(200).toStdString();
    EXPECT_TRUE(read.problem.contains(QLatin1String(problem))) << read.problem.toStdString() << " / " << problem;
  }
}

TEST(JobListFile, TooLongTextsAreCutAsTheRecordCutsThem) {
  const JobListReading read =
      ReadJobList(Edited("\"OutputExt\": \".mp4\"", "\"OutputExt\": \".0123456789012345678901234\""));
  ASSERT_TRUE(read.list);
  EXPECT_EQ(read.list->rows[0].record.OutputExt, QStringLiteral(".0123456789012345678"));
}

TEST(JobListFile, RestoredStatusStartsUnfinishedWorkAgain) {
  const std::pair<QString, QString> cases[] = {
      {StatusReady, StatusReady}, {StatusStarted, StatusReady}, {"37%", StatusReady},
      {"101%", StatusReady},      {StatusDone, StatusDone},     {StatusFailed, StatusFailed},
  };
  for (const auto& [saved, restored] : cases) EXPECT_EQ(RestoredStatus(saved), restored) << saved.toStdString();
}

TEST(JobListFile, SetAsideNameIsAFreeNameBeside) {
  const QString path = QStringLiteral("/u/joblist.json");
  QSet<QString> taken;
  const auto isTaken = [&](const QString& name) { return taken.contains(name); };
  EXPECT_EQ(SetAsideName(path, isTaken), "/u/joblist.json.unreadable");
  taken << "/u/joblist.json.unreadable"
        << "/u/joblist.json.unreadable-2";
  EXPECT_EQ(SetAsideName(path, isTaken), "/u/joblist.json.unreadable-3");
  EXPECT_EQ(SetAsideName(path, [](const QString&) { return true; }), QString());
}

}  // namespace
}  // namespace kiru::jobs
