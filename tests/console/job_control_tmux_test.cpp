// Job control as a user meets it: the real program under a real interactive
// bash in a tmux pane, steered with the keys a user types. Started with &
// it waits until fg; Ctrl-Z stops it before it reads the keys typed right
// behind (they reach the shell); continued in the background it waits for
// the foreground again; kill %1 while stopped ends it with 143; stopped,
// then the terminal closed, it ends with the hang-up status 129.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "headless.h"
#include "sample_data.h"

namespace {

// A tmux server of its own running an interactive bash in an 80 x 25 pane.
class ShellPane {
public:
    explicit ShellPane(const dptest::TempDir& dir) : socket_(dir.path() + "/tmux.sock") {
        dir.write("bashrc", "PS1='ready$ '\nunset PROMPT_COMMAND\n");
        tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "env", "-i", "TERM=xterm-256color",
              "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + dir.path(), "/bin/bash", "--noprofile", "--rcfile",
              dir.path() + "/bashrc", "-i"});
        tmux({"set", "-g", "status", "off"});
        EXPECT_TRUE(wait_for("ready$")) << screen();
    }
    ~ShellPane() { tmux({"kill-server"}); }
    ShellPane(const ShellPane&) = delete;
    ShellPane& operator=(const ShellPane&) = delete;

    // Types keys as tmux names them ("Enter", "C-z"), other words as
    // text; all of one call reach the terminal together.
    void keys(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"send-keys", "-t", "0"};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }
    // A command line, then Enter.
    void type_line(const std::string& line) { keys({"-l", line}), keys({"Enter"}); }
    std::string screen() { return tmux({"capture-pane", "-p", "-t", "0"}).out; }
    // Waits until the pane shows text (generous limit; nothing is timed).
    bool wait_for(const std::string& text, std::chrono::seconds patience = std::chrono::seconds(30)) {
        const auto limit = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < limit) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Closes the pane's terminal, as closing a terminal window does.
    void close() { tmux({"kill-server"}); }

private:
    dptest::ProcessResult tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {DP_TMUX, "-S", socket_});
        return dptest::run_process(args, std::chrono::seconds(20));
    }
    std::string socket_;
};

// The program's command line at speed 100: it waits at its notice screen.
std::string demo_command() {
    std::string command = std::string("'") + DP_DEMO_BINARY + "'";
    for (const auto& a : dptest::sample_data_args()) command += " '" + a + "'";
    return command + " --speed 100";
}

const std::string notice = "now to resume";  // on the notice screen, which waits for the SPACEBAR

// Brings the stopped or background job to the foreground and ends it with
// Ctrl-C; the shell then shows its status.
void fg_then_ctrl_c(ShellPane& pane) {
    pane.type_line("fg");
    ASSERT_TRUE(pane.wait_for(notice)) << "fg did not bring the picture back:\n" << pane.screen();
    pane.keys({"C-c"});
    ASSERT_TRUE(pane.wait_for("ready$")) << pane.screen();
    pane.type_line("echo status=$?");
    EXPECT_TRUE(pane.wait_for("status=130")) << pane.screen();
}

// Runs the command in the foreground and stops it with Ctrl-Z once the
// picture is up.
void stop_with_ctrl_z(ShellPane& pane, const std::string& command) {
    pane.type_line(command);
    ASSERT_TRUE(pane.wait_for(notice)) << pane.screen();
    pane.keys({"C-z"});
    // Behind a wrapping shell the job stops at once, and the shell's report
    // can land while the program is still leaving its screen, which wipes
    // it; asking for the jobs shows the state again.
    if (pane.wait_for("Stopped", std::chrono::seconds(5))) return;
    pane.type_line("jobs");
    ASSERT_TRUE(pane.wait_for("Stopped")) << pane.screen();
}

TEST(JobControl, StartedInTheBackgroundItWaitsForFg) {
    dptest::TempDir dir;
    ShellPane pane(dir);
    pane.type_line(demo_command() + " &");
    pane.type_line("sleep 1; jobs");
    ASSERT_TRUE(pane.wait_for("Stopped")) << pane.screen();
    EXPECT_EQ(pane.screen().find(notice), std::string::npos) << "it drew from the background";
    fg_then_ctrl_c(pane);
}

TEST(JobControl, CtrlZStopsBeforeTheKeysTypedBehindIt) {
    dptest::TempDir dir;
    ShellPane pane(dir);
    pane.type_line(demo_command());
    ASSERT_TRUE(pane.wait_for(notice)) << pane.screen();
    pane.keys({"C-z", "echo typed-after", "Enter"});
    ASSERT_TRUE(pane.wait_for("\ntyped-after")) << "the shell did not get the keys:\n" << pane.screen();
    fg_then_ctrl_c(pane);
}

TEST(JobControl, ContinuedInTheBackgroundItWaitsForFgAgain) {
    dptest::TempDir dir;
    ShellPane pane(dir);
    stop_with_ctrl_z(pane, demo_command());
    pane.type_line("kill -CONT %1; sleep 1; jobs");
    ASSERT_TRUE(pane.wait_for("Stopped")) << pane.screen();
    fg_then_ctrl_c(pane);
}

TEST(JobControl, KillWhileStoppedEndsItWithTheTerminationStatus) {
    dptest::TempDir dir;
    ShellPane pane(dir);
    stop_with_ctrl_z(pane, demo_command());
    pane.type_line("kill %1; sleep 1");  // the shell reports the job's end at the next prompt
    EXPECT_TRUE(pane.wait_for("Exit 143")) << pane.screen();
}

TEST(JobControl, StoppedThenTheTerminalClosedEndsWithTheHangUpStatus) {
    dptest::TempDir dir;
    ShellPane pane(dir);
    const std::string status_file = dir.path() + "/status";
    // A shell that outlives the hang-up (bash sends a stopped job SIGHUP,
    // SIGTERM and SIGCONT) writes down how the program ended.
    stop_with_ctrl_z(pane, "sh -c \"trap '' HUP TERM; " + demo_command() + "; echo \\$? > '" + status_file + "'\"");
    pane.close();
    std::string status;
    for (int i = 0; i < 600 && status.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(status_file);
        std::getline(in, status);
    }
    EXPECT_EQ(status, "129");
}

}  // namespace
