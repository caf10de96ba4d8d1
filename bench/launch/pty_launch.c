/* Starts one program in an 80 x 25 pseudo-terminal and times it to a text on the screen, the
 * same way for the program and for its floors: forkpty and execve from a small C process (no
 * interpreter copied by the fork), the clock started just before the fork and stopped when the
 * marker text has been read from the terminal. Every device-attributes query (CSI c) is answered
 * after the reply delay, as a terminal at that distance would. Once the marker has shown, the
 * end keys are typed; the program's peak resident set comes from its rusage.
 *
 * Usage: pty_launch [-d DELAY_MS] [-k END_KEYS] [-o FRAME_FILE] MARKER PROGRAM [ARGUMENT...]
 * Prints "MILLISECONDS PEAK_KB QUERY_MILLISECONDS": the time to the marker, the peak resident
 * set, and the time to the first query (the program's own start before it asks). With -o, the
 * bytes written after the first query and up to the marker go to FRAME_FILE (the floors write
 * them as their first frame). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_REPLIES 16
#define TIMEOUT_NS (60LL * 1000000000LL)

static const char kQuery[] = "\x1b[c";
static const char kReply[] = "\x1b[?62;22c";
static const char kShiftEsc[] = "\x1b[27;2;27~";

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Output {
  char* bytes;
  size_t length;
  size_t capacity;
};

static void append(struct Output* out, const char* bytes, size_t length) {
  if (out->length + length > out->capacity) {
    out->capacity = (out->length + length) * 2;
    out->bytes = realloc(out->bytes, out->capacity);
    if (!out->bytes) abort();
  }
  memcpy(out->bytes + out->length, bytes, length);
  out->length += length;
}

static void write_all(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return; /* the program has gone */
    bytes += n;
    length -= (size_t)n;
  }
}

static void save_frame(const char* path, const struct Output* out, size_t end) {
  const char* first = memmem(out->bytes, end, kQuery, sizeof kQuery - 1);
  size_t start = first ? (size_t)(first - out->bytes) + sizeof kQuery - 1 : 0;
  FILE* file = fopen(path, "wb");
  if (!file || fwrite(out->bytes + start, 1, end - start, file) != end - start || fclose(file)) {
    perror(path);
    exit(1);
  }
}

int main(int argc, char** argv) {
  long long delay_ns = 0;
  const char* end_keys = kShiftEsc;
  const char* frame_file = NULL;
  int option;
  while ((option = getopt(argc, argv, "+d:k:o:")) != -1) {
    if (option == 'd')
      delay_ns = atoll(optarg) * 1000000LL;
    else if (option == 'k')
      end_keys = optarg;
    else if (option == 'o')
      frame_file = optarg;
    else
      return 2;
  }
  if (argc - optind < 2) {
    fputs("usage: pty_launch [-d DELAY_MS] [-k END_KEYS] [-o FRAME_FILE] MARKER PROGRAM...\n",
          stderr);
    return 2;
  }
  const char* marker = argv[optind];
  size_t marker_length = strlen(marker);
  char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "TZ=UTC", "PATH=/usr/bin:/bin",
                         NULL};
  struct winsize size = {.ws_row = 25, .ws_col = 80};

  long long started = now_ns();
  int master;
  pid_t pid = forkpty(&master, NULL, NULL, &size);
  if (pid < 0) {
    perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    execve(argv[optind + 1], argv + optind + 1, environment);
    _exit(127);
  }

  struct Output out = {0};
  long long replies[MAX_REPLIES];
  int reply_count = 0;
  long long shown = 0, first_query = 0;
  char buffer[65536];
  for (;;) {
    long long now = now_ns();
    while (reply_count > 0 && replies[0] <= now) {
      write_all(master, kReply, sizeof kReply - 1);
      memmove(replies, replies + 1, (size_t)--reply_count * sizeof replies[0]);
    }
    if (now - started > TIMEOUT_NS) {
      kill(pid, SIGKILL);
      fprintf(stderr, "pty_launch: never shown: %s\n", marker);
      return 1;
    }
    /* To the nanosecond: a timeout in whole milliseconds would delay every reply by up to
     * one more. */
    long long wait_ns = reply_count > 0 ? replies[0] - now : 1000000000LL;
    struct timespec timeout = {wait_ns / 1000000000LL, wait_ns % 1000000000LL};
    struct pollfd in = {master, POLLIN, 0};
    if (ppoll(&in, 1, &timeout, NULL) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break; /* the program has ended and closed the terminal */
    size_t before = out.length;
    append(&out, buffer, (size_t)n);
    /* Queries and the marker may be cut between two reads: look a little before the new bytes. */
    size_t from = before >= marker_length ? before - marker_length : 0;
    for (const char* q = out.bytes + (before >= 2 ? before - 2 : 0);
         (q = memmem(q, (size_t)(out.bytes + out.length - q), kQuery, sizeof kQuery - 1));
         q += sizeof kQuery - 1)
      if (reply_count < MAX_REPLIES) {
        if (!first_query) first_query = now_ns();
        replies[reply_count++] = now_ns() + delay_ns;
      }
    if (!shown && memmem(out.bytes + from, out.length - from, marker, marker_length)) {
      shown = now_ns();
      if (frame_file) save_frame(frame_file, &out, out.length);
      write_all(master, end_keys, strlen(end_keys));
    }
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "pty_launch: the program failed (status %d)\n", status);
    return 1;
  }
  if (!shown) {
    fprintf(stderr, "pty_launch: never shown: %s\n", marker);
    return 1;
  }
  printf("%.3f %ld %.3f\n", (double)(shown - started) / 1e6, usage.ru_maxrss,
         first_query ? (double)(first_query - started) / 1e6 : 0.0);
  return 0;
}
