/* A slow disk for tests: loaded with LD_PRELOAD, it makes write() to a
 * regular file go at SLOW_DISK_KIB_PER_S kibibytes a second, as a slow USB
 * stick does. Pipes and terminals are not slowed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

ssize_t write(int fd, const void* buf, size_t count) {
  static ssize_t (*realWrite)(int, const void*, size_t);
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* rate = getenv("SLOW_DISK_KIB_PER_S");
  struct stat st;
  if (rate && atol(rate) > 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const long long nanos = (long long)count * 1000000000LL / (atol(rate) * 1024LL);
    struct timespec pause = {(time_t)(nanos / 1000000000LL), (long)(nanos % 1000000000LL)};
    nanosleep(&pause, NULL);
  }
  return realWrite(fd, buf, count);
}
