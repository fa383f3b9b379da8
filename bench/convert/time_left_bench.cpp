// How close the time left comes to the truth on a steady source: converts a
// 60 s clip with the real encoder, reads its output every 100 ms as the
// batch does, and compares the estimate shown when a tenth (a quarter, a
// half) of the file is done with the time the rest really took.
//   build/bench/bin/time_left_bench [--runs N] [--size WxH] [--vcodec C] [--out WxH]
// (source size, output codec and size: 1280x720, mpeg4, 640*480 unless given)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "convert/convert_output.h"
#include "convert/time_left.h"

namespace {

constexpr double ClipSeconds = 60;
const double Marks[] = {0.10, 0.25, 0.50};

struct Mark {
  double shownAt = -1;  // wall seconds
  double estimate = 0;  // seconds left, as shown
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  int runs = 3;
  QString size = QStringLiteral("1280x720");
  QString vcodec = QStringLiteral("mpeg4");
  QString out = QStringLiteral("640*480");
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--runs") runs = args[i + 1].toInt();
    if (args[i] == "--size") size = args[i + 1];
    if (args[i] == "--vcodec") vcodec = args[i + 1];
    if (args[i] == "--out") out = args[i + 1];
  }
  QTemporaryDir dir;
  const QString clip = dir.filePath("steady.avi");
  QProcess gen;
  gen.start(QStringLiteral(KIRU_TEST_BIN "/mediagen"), {"--duration", QString::number(ClipSeconds), "--size", size,
                                                        "--busy", "--vcodec", "mpeg4", "--acodec", "aac", clip});
  if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
    std::fprintf(stderr, "mediagen failed\n");
    return 1;
  }

  std::vector<std::vector<double>> errors(std::size(Marks));
  for (int run = 0; run < runs; ++run) {
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    encoder.start(QStringLiteral(KIRU_APPDIR "/zentrix"),
                  {"kdv",   "-y",      "-i",       clip,  "-vcodec", vcodec, "-b",
                   "1200k", "-acodec", "aac",      "-ac", "2",       "-ar",  "44100",
                   "-ab",   "128k",    "-threads", "3",   "-s",      out,    dir.filePath("out.mp4")});
    kiru::convert::TimeLeftEstimator estimator;
    estimator.startBatch();
    estimator.startJob(ClipSeconds, clock.elapsed());
    kiru::convert::ConvertOutputScanner scanner;
    std::vector<Mark> marks(std::size(Marks));
    double encoded = 0;
    while (encoder.state() != QProcess::NotRunning || encoder.bytesAvailable() > 0) {
      encoder.waitForReadyRead(100);
      const kiru::convert::OutputReading reading = scanner.Feed(QString::fromUtf8(encoder.readAll()));
      if (reading.lastSeconds) {
        encoded = *reading.lastSeconds;
        estimator.feed(encoded, clock.elapsed());
      }
      const auto estimate = estimator.estimate(clock.elapsed(), 0.0);
      for (std::size_t m = 0; m < std::size(Marks); ++m) {
        if (marks[m].shownAt < 0 && estimate.file && encoded >= Marks[m] * ClipSeconds) {
          marks[m] = {clock.elapsed() / 1000.0, *estimate.file};
        }
      }
    }
    const double end = clock.elapsed() / 1000.0;
    std::printf("run %d: %.1f s in all\n", run + 1, end);
    for (std::size_t m = 0; m < std::size(Marks); ++m) {
      if (marks[m].shownAt < 0) {
        std::printf("  at %2.0f %%: nothing shown yet\n", Marks[m] * 100);
        continue;
      }
      const double truth = end - marks[m].shownAt;
      const double error = (marks[m].estimate - truth) / truth;
      errors[m].push_back(std::abs(error));
      std::printf("  at %2.0f %% (%.1f s): shown %.1f s left, took %.1f s: %+.1f %%\n", Marks[m] * 100,
                  marks[m].shownAt, marks[m].estimate, truth, error * 100);
    }
  }
  for (std::size_t m = 0; m < std::size(Marks); ++m)
    std::printf("median |error| at %2.0f %%: %.1f %% over %zu runs\n", Marks[m] * 100, Median(errors[m]) * 100,
                errors[m].size());
  return 0;
}
