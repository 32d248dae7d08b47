// The bench's floor: the least a program can do in the demonstration's
// place, measured beside it in the same run.
//   floor tick SPEED   sleeps to every tick boundary of the 18.2 Hz clock
//                      times SPEED (absolute deadlines from its start, with
//                      the least timer slack the kernel allows) and writes
//                      one byte at each: the floor of pacing
//   floor frame FILE   writes the bytes of FILE to standard output at once,
//                      then waits to be ended: the floor of start-up
//   floor exit         ends at once: the floor of memory
//   floor run PROG ... runs PROG with its arguments (output to /dev/null)
//                      and prints its peak resident memory in KB: a child
//                      counts the memory of the process it was forked from,
//                      so the bench measures through this small one
// It depends on nothing of the project, only on the C++ library and POSIX.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

[[noreturn]] void tick(double speed) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // wake at the deadline, not up to 50 us after it
    const std::int64_t start = now_ns();
    const double period_ns = 1e9 / (18.2 * speed);
    for (std::int64_t k = 1;; ++k) {
        const std::int64_t at = start + static_cast<std::int64_t>(static_cast<double>(k) * period_ns);
        const timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        }
        const char b = '.';
        if (write(1, &b, 1) != 1) std::exit(1);
    }
}

[[noreturn]] void frame(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) std::exit(1);
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::exit(1);
        done += static_cast<std::size_t>(n);
    }
    for (;;) pause();
}

int run(char** argv) {
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    std::printf("%ld %d\n", usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "tick") == 0) tick(std::atof(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "frame") == 0) frame(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "exit") == 0) return 0;
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0) return run(argv + 2);
    std::fputs("usage: dutyplanner-bench-floor tick SPEED | frame FILE | exit | run PROGRAM [ARG]...\n", stderr);
    return 2;
}
