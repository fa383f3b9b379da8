// Started by the process tests. Writes to standard output one line per
// argument ("arg:<text>"), then one line per open descriptor ("fd:<n>"), then
// "stdin:<n>" with the number of bytes it could read from standard input.
#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("arg:%s\n", argv[i]);
  DIR* dir = opendir("/proc/self/fd");
  if (dir) {
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const int fd = std::atoi(e->d_name);
      if (fd != own) std::printf("fd:%d\n", fd);
    }
    closedir(dir);
  }
  char buf[256];
  const ssize_t n = read(0, buf, sizeof buf);
  std::printf("stdin:%zd\n", n);
  std::fflush(stdout);
  return 3;
}
