/* Runs one program without a terminal and times it, the same way for the program's modes that
 * print and for their floors: its standard output to a file (emptied before the clock starts),
 * standard input from /dev/null, fork and execve from a small C process (no interpreter copied by
 * the fork), the clock started just before the fork and stopped when the program has ended.
 *
 * Usage: run_launch OUTPUT_FILE PROGRAM [ARGUMENT...]
 * Prints "MILLISECONDS PEAK_KB CPU_MILLISECONDS EXIT_CODE": the wall time, the peak resident
 * set, and the user and system time, all from the program's end and rusage. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: run_launch OUTPUT_FILE PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "TZ=UTC", "PATH=/usr/bin:/bin",
                         NULL};
  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) {
    perror("run_launch");
    return 1;
  }
  long long started = now_ns();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 1;
  }
  if (pid == 0) {
    if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
    execve(argv[2], argv + 2, environment);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status)) {
    fprintf(stderr, "run_launch: the program did not end by itself (status %d)\n", status);
    return 1;
  }
  long long ended = now_ns();
  double cpu_ms = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  printf("%.3f %ld %.3f %d\n", (double)(ended - started) / 1e6, usage.ru_maxrss, cpu_ms,
         WEXITSTATUS(status));
  return 0;
}
