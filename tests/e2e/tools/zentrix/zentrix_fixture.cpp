/*
 * Sets up the tests' surroundings: a single scratch folder made on the first call to workDir and
 * removed at exit, from which every path here is built. fixture runs mediagen once per name and
 * remembers the path. zentrix and zentrixCommand add the guard token ahead of the caller's
 * arguments. ScratchMount mounts a small tmpfs, records whether the mount worked, and unmounts it
 * only in that case.
 */
#include "zentrix_fixture.h"

#include <sys/mount.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "tools/tool_contract.h"

namespace kiru::test {

namespace {

struct Scratch {
  std::string dir;
  Scratch() {
    // mkdtemp fills in the XXXXXX in place.
    char tmpl[] = "/tmp/zentrix-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch folder");
    dir = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing at exit.
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

const std::string& workDir() {
  // Function-local static: it is made on the first call and destroyed when the program exits.
  static Scratch scratch;
  return scratch.dir;
}

std::string workPath(const std::string& name) { return workDir() + "/" + name; }

std::string fixture(const std::string& name, const std::vector<std::string>& mediagenOptions) {
  static std::map<std::string, std::string> made;
  // The cache is keyed by name alone, so a later call with other options gets the first file back.
  if (auto it = made.find(name); it != made.end()) return it->second;
  const std::string path = workPath(name);
  std::vector<std::string> argv = {KIRU_TEST_BIN "/mediagen"};
  argv.insert(argv.end(), mediagenOptions.begin(), mediagenOptions.end());
  argv.push_back(path);
  const ProgramResult r = runProgram(argv);
  if (r.exitCode != 0) throw std::runtime_error("mediagen failed for " + name + ": " + r.output);
  made[name] = path;
  return path;
}

std::vector<std::string> zentrixCommand(const std::vector<std::string>& args) {
  // The guard token always comes right after the program path.
  std::vector<std::string> argv = {KIRU_APPDIR "/zentrix", std::string(tools::GuardToken)};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

ProgramResult zentrix(const std::vector<std::string>& args) { return runProgram(zentrixCommand(args)); }

std::string partialOf(const std::string& output) {
  const std::filesystem::path path(output);
  // For example, /w/out.mp4 gives /w/.out.mp4.zentrix-part.
  return (path.parent_path() / ("." + path.filename().string() + ".zentrix-part")).string();
}

std::vector<std::string> referenceJob(const std::string& source, const std::string& output, const std::string& length) {
  return {"-y",    "-i",       source, "-ss", "00:00:00", "-t",   length,  "-vcodec", "mpeg4", "-b",
          "1200k", "-acodec",  "aac",  "-ac", "2",        "-ar",  "44100", "-ab",     "128k",  "-qscale",
          "6",     "-threads", "3",    "-s",  "320*240",  "-vol", "100",   output};
}

bool holdsFailureWord(const std::string& output) {
  for (std::string_view w : tools::ConvertFailureWords)
    if (output.find(w) != std::string::npos) return true;
  return false;
}

bool holdsProbeRejection(const std::string& output) {
  for (std::string_view w : tools::ProbeRejectWords)
    if (output.find(w) != std::string::npos) return true;
  return false;
}

ScratchMount::ScratchMount(int kib, bool readOnly) {
  // The counter gives each mount its own folder: mount1, mount2 and so on.
  static int count = 0;
  path_ = workPath("mount" + std::to_string(++count));
  std::filesystem::create_directory(path_);
  const std::string opts = "size=" + std::to_string(kib) + "k";
  // When the mount fails, the empty folder stays and ok_ is false.
  ok_ = ::mount("tmpfs", path_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, opts.c_str()) == 0;
}

ScratchMount::~ScratchMount() {
  // MNT_DETACH detaches the mount even while it is still busy.
  if (ok_) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace kiru::test
