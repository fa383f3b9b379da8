/*
 * Fakes pipes as pairs of integer descriptors, with one byte buffer kept per read end. start()
 * takes the first unused script whose match text occurs in the command line and registers a
 * running entry holding that script's output chunks. Chunks reach the buffer one at a time through
 * bytesWaiting, or all together through deliverAll. A process ends through wait or isRunning when
 * its script says so, or through kill or endStarted, and its code then moves into exited_.
 */
#include "fakes/fake_processes.h"

#include "platform/command_line.h"

namespace kiru::fakes {

using platform::ProcessId;

platform::PipeEnds FakeProcesses::createPipe() {
  // Descriptors are handed out in consecutive pairs, read end first.
  platform::PipeEnds ends{nextDescriptor_, nextDescriptor_ + 1};
  nextDescriptor_ += 2;
  // Writes to a write end are routed to its read end's buffer.
  writeToRead_[ends.writeEnd] = ends.readEnd;
  // operator[] creates the empty buffer for the new read end.
  buffers_[ends.readEnd];
  return ends;
}

int FakeProcesses::readEndOf(int pipeEnd) const {
  auto it = writeToRead_.find(pipeEnd);
  // An unknown descriptor maps to itself, so its bytes are buffered under that same number.
  return it == writeToRead_.end() ? pipeEnd : it->second;
}

ProcessId FakeProcesses::start(const QString& commandLine, const platform::LaunchRecord& launch) {
  Script script;
  bool scripted = false;
  // Each script is used at most once: the first match is erased, and the loop breaks before the
  // iterator is used again.
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (commandLine.contains(it->match)) {
      script = *it;
      scripts.erase(it);
      scripted = true;
      break;
    }
  }
  // A failing start is still recorded, with pid 0, and returns 0.
  if (scripted && script.fails) {
    starts.push_back({commandLine, launch, 0});
    return 0;
  }
  // An unscripted start gets a default Script with no chunks and never ends on its own.
  const ProcessId pid = nextPid_++;
  starts.push_back({commandLine, launch, pid});
  Running r;
  const QStringList words = platform::SplitCommandLine(commandLine);
  r.executable = words.isEmpty() ? QString() : words.first();
  r.outputEnd = launch.standardOutput;
  r.exitCode = script.exitCode;
  r.endsAfterOutput = scripted ? script.endsAfterOutput : false;
  for (const QByteArray& chunk : script.chunks) r.pending.push_back(chunk);
  running_[pid] = std::move(r);
  return pid;
}

void FakeProcesses::deliverAll(ProcessId pid) {
  auto it = running_.find(pid);
  if (it == running_.end()) return;
  for (const QByteArray& chunk : it->second.pending) write(it->second.outputEnd, chunk);
  it->second.pending.clear();
}

void FakeProcesses::finish(ProcessId pid, int exitCode) {
  deliverAll(pid);
  // Erasing first means a pid that is not running gains no entry in exited_.
  if (running_.erase(pid)) exited_[pid] = exitCode;
}

platform::WaitResult FakeProcesses::wait(ProcessId pid, int) {
  auto it = running_.find(pid);
  // A pid that already ended reports Exited; a pid that was never started reports Failed.
  if (it == running_.end()) return exited_.count(pid) ? platform::WaitResult::Exited : platform::WaitResult::Failed;
  // The timeout argument is ignored. A process that never ends flushes its output and reports
  // TimedOut at once.
  if (!it->second.endsAfterOutput) {
    deliverAll(pid);
    return platform::WaitResult::TimedOut;
  }
  finish(pid, it->second.exitCode);
  return platform::WaitResult::Exited;
}

bool FakeProcesses::isRunning(ProcessId pid) {
  auto it = running_.find(pid);
  if (it == running_.end()) return false;
  // A process that ends on its own is reported as ended only after bytesWaiting has drained all
  // its pending chunks.
  if (it->second.endsAfterOutput && it->second.pending.empty()) {
    finish(pid, it->second.exitCode);
    return false;
  }
  return true;
}

std::optional<int> FakeProcesses::exitCode(ProcessId pid) {
  auto it = exited_.find(pid);
  if (it == exited_.end()) return std::nullopt;
  return it->second;
}

bool FakeProcesses::kill(ProcessId pid) {
  killedPids.push_back(pid);
  if (!running_.erase(pid)) return false;
  // 137 is the shell-style status for a process ended by SIGKILL (128 + 9).
  exited_[pid] = 137;
  return true;
}

int FakeProcesses::bytesWaiting(int readEnd) {
  // A running tool writes its next chunk into an empty pipe: one chunk per
  // timer tick of the reader.
  auto& buffer = buffers_[readEnd];
  // A new chunk is moved in only when the reader has emptied the buffer, and only from the first
  // running process found that writes to this read end.
  if (buffer.isEmpty()) {
    for (auto& [pid, r] : running_) {
      if (readEndOf(r.outputEnd) == readEnd && !r.pending.empty()) {
        buffer += r.pending.front();
        r.pending.pop_front();
        break;
      }
    }
  }
  return static_cast<int>(buffer.size());
}

QByteArray FakeProcesses::readWaiting(int readEnd) {
  QByteArray bytes;
  // swap hands the bytes over and leaves the buffer empty for the next chunk.
  bytes.swap(buffers_[readEnd]);
  return bytes;
}

void FakeProcesses::write(int pipeEnd, const QByteArray& bytes) {
  if (pipeEnd == platform::NoDescriptor) return;
  buffers_[readEndOf(pipeEnd)] += bytes;
}

bool FakeProcesses::endStarted(const QString& name) {
  killedNames << name;
  // The pids are collected first because kill erases from running_, which would break the loop
  // over it.
  std::vector<ProcessId> matching;
  for (const auto& [pid, r] : running_) {
    if (r.executable.mid(r.executable.lastIndexOf(u'/') + 1).compare(name, Qt::CaseInsensitive) == 0)
      matching.push_back(pid);
  }
  bool result = false;
  // Each matched pid is still running, so each kill succeeds. The result is therefore true exactly
  // when at least one name matched.
  for (ProcessId pid : matching) result = kill(pid);
  return result;
}

}  // namespace kiru::fakes
