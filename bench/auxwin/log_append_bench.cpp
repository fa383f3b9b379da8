// Cost of one log append as the log grows: appending in place should cost
// the chunk, not the log. The rewrite variant (read the whole text, append,
// write it back) is the baseline it is compared with.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPlainTextEdit>

#include "auxwin/log_window.h"

namespace {

const QString Chunk = QStringLiteral("frame=  412 fps= 96 q=6.0 size=    1024kB time=13.73 bitrate= 611.2kbits/s\r\n");

void Fill(kiru::TlogFrm& log, int kilobytes) {
  const int chunks = kilobytes * 1024 / Chunk.size();
  QString text;
  for (int i = 0; i < chunks; ++i) text += Chunk;
  log.appendText(text);
}

void BM_AppendInPlace(benchmark::State& state) {
  kiru::TlogFrm log;
  Fill(log, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    log.appendText(Chunk);
    log.scrollToEnd();
  }
}
BENCHMARK(BM_AppendInPlace)->Arg(0)->Arg(1024)->Arg(8192)->Unit(benchmark::kMicrosecond);

void BM_RewriteWholeText(benchmark::State& state) {
  kiru::TlogFrm log;
  Fill(log, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    log.Memo1->setPlainText(log.Memo1->toPlainText() + Chunk);
    log.scrollToEnd();
  }
}
BENCHMARK(BM_RewriteWholeText)->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
