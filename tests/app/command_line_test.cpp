// The program's command line from outside: what each way of calling it
// prints, on which stream, and its exit status.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "headless.h"
#include "sample_data.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program on the sample weeks with args (a later -C wins),
// standard input from /dev/null and standard output and error into pipes.
Result run(const std::vector<std::string>& args) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    std::vector<std::string> store = {DP_DEMO_BINARY};
    const auto data = dptest::sample_data_args();
    store.insert(store.end(), data.begin(), data.end());
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        setsid();  // no controlling terminal to fall back on
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Result r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int open_streams = 2;
    while (open_streams > 0 && std::chrono::steady_clock::now() < limit) {
        if (poll(fds, 2, 500) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    if (open_streams > 0) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
    return r;
}

TEST(CommandLine, StatusAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_prefix;  // stdout starts with this
        std::string err;         // the whole of stderr
    };
    const std::string hint = " (try 'dutyplanner-demo --help')\n";
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: dutyplanner-demo [OPTION]...\n", ""},
        {{"--version"}, 0, "dutyplanner-demo ", ""},
        {{"--speed", "0"}, 2, "", "dutyplanner-demo: invalid speed '0' (a number from 0.1 to 100)" + hint},
        {{"--nope"}, 2, "", "dutyplanner-demo: unknown option '--nope'" + hint},
        {{}, 2, "", "dutyplanner-demo: standard output is not a terminal (use --headless to run without one)\n"},
        {{"-C", "/nonexistent/week"}, 1, "",
         "dutyplanner-demo: cannot enter directory /nonexistent/week: No such file or directory\n"},
        {{"--headless"}, 0, "", ""},
        {{"--headless", "--record", "/nonexistent/x.cast"}, 1, "",
         "dutyplanner-demo: cannot write recording /nonexistent/x.cast: No such file or directory\n"},
        {{"--headless", "--keys", "0:NOPE"}, 2, "", "dutyplanner-demo: unknown key in key script item '0:NOPE'" + hint},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << line << r.err;
        EXPECT_EQ(r.out.rfind(c.out_prefix, 0), 0u) << line << r.out;
        if (c.out_prefix.empty()) {
            EXPECT_EQ(r.out, "") << line;
        }
        EXPECT_EQ(r.err, c.err) << line;
    }
}

TEST(CommandLine, RecordingIsNamedFromTheStartingDirectory) {
    dptest::TempDir dir;
    std::filesystem::create_directory(dir.path() + "/week");
    dptest::copy_sample_weeks(dir.path() + "/week");
    const auto parsed = app::parse_options({"-C", "week", "--headless", "--record", "pass.cast"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(app::run_program(parsed.options), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/pass.cast"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/week/pass.cast"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()) / "week");  // -C entered it
}

}  // namespace
