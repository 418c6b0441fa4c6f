// A 500 MB file on 127.0.0.1, fetched side by side by Netvarra (twltool
// hostcat --plugins --stats --chunk 102400, its bytes to /dev/null) and by
// curl with its defaults (curl -s -o /dev/null URL), both reading 100 KiB at
// a time (curl's own read size), each pinned to the same two CPUs
// (room for a program with more than one thread, as a desktop gives it), the
// servers to a third. Three servers: python3's http.server, which copies
// every block through Python and so is the slower side (both clients wait
// for it: the case shows the rate a user of such a server sees); the same
// server sending with sendfile (tests/support/http_sendfile_peer.py), which
// costs it little per byte, so that it is no longer the slower side and a
// costly body path in a client shows in its rate; and pyftpdlib (the tests'
// FTP server, which sends with sendfile too). After one untimed run
// of each, each iteration runs both once, each first every other time.
// Counters: each one's rate (MB/s: Netvarra's from hostcat's own "read N
// bytes in S s", open to close; curl's from its time_total) and CPU seconds
// (user and system time of the whole process, wait4), and Netvarra's over
// curl's (`rate_ratio`, the goal at least 1.0; `cpu_ratio`, the goal at
// most 1.3).
// TWL_BENCH_CPUS=CLIENTS:SERVER chooses them as taskset lists (default:
// the last two CPUs for the clients, the one before for the servers).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/BenchFolders.h"
#include "support/BigFile.h"

extern char** environ;

namespace {

constexpr size_t kNetFileSize = 500000000;
// curl reads into a buffer of 100 KiB; hostcat's reads are given the same
// size, so that neither wakes more often for the same bytes.
constexpr const char* kReadSize = "102400";

const std::string& NetFilePath() {
  static benchfile::BigFile file(kNetFileSize);
  return file.Path();
}

// The CPUs the clients run on and those the servers run on (taskset lists).
struct Cpus {
  std::string client, server;
};

const Cpus& BenchCpus() {
  static const Cpus cpus = [] {
    const char* chosen = std::getenv("TWL_BENCH_CPUS");
    if (chosen && std::string(chosen).find(':') != std::string::npos) {
      const std::string text(chosen);
      return Cpus{text.substr(0, text.find(':')), text.substr(text.find(':') + 1)};
    }
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 3) return Cpus{"0", "0"};
    return Cpus{std::to_string(count - 2) + "," + std::to_string(count - 1), std::to_string(count - 3)};
  }();
  return cpus;
}

// A child process: its stdout (or stderr) read to the end through a pipe,
// the other to /dev/null; its exit and its CPU time from wait4.
struct ChildRun {
  bool ok = false;
  std::string output;
  double cpuSeconds = 0;
};

ChildRun RunPinned(const std::string& cpu, std::vector<std::string> words, bool readStderr) {
  ChildRun run;
  words.insert(words.begin(), {"taskset", "-c", cpu});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], readStderr ? 2 : 1);
  posix_spawn_file_actions_addopen(&actions, readStderr ? 1 : 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "taskset", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// A server process pinned to the servers' CPU that tells its port on the
// first line of its stdout; it ends when its stdin closes, or at SIGTERM.
class Server {
 public:
  Server(std::vector<std::string> words, const std::string& portMarker) {
    words.insert(words.begin(), {"taskset", "-c", BenchCpus().server});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    // Its request log would cost it time on a terminal.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_Pid, "taskset", &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    m_Stdin = in[1];
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const size_t at = line.find(portMarker);
    if (at != std::string::npos) m_Port = std::atoi(line.c_str() + at + portMarker.size());
  }
  ~Server() {
    if (m_Stdin >= 0) close(m_Stdin);
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
  }
  int Port() const { return m_Port; }

 private:
  pid_t m_Pid = -1;
  int m_Stdin = -1;
  int m_Port = 0;
};

std::string Folder() { return NetFilePath().substr(0, NetFilePath().find_last_of('/')); }
std::string Name() { return NetFilePath().substr(NetFilePath().find_last_of('/') + 1); }

void MeasureAgainstCurl(benchmark::State& state, const std::string& url) {
  const std::string twltool = benchfile::ProgramPath("twltool");
  const std::string plugIns = twltool.substr(0, twltool.find_last_of('/')) + "/PlugIns";
  setenv("TWL_HEADLESS", "1", 1);
  double ours = 0, theirs = 0, ourCpu = 0, theirCpu = 0;
  ChildRun netvarra, curl;
  const auto runNetvarra = [&] {
    netvarra = RunPinned(BenchCpus().client,
                         {twltool, "hostcat", "--plugins", plugIns, "--stats", "--chunk", kReadSize, url}, true);
  };
  const auto runCurl = [&] {
    curl = RunPinned(BenchCpus().client, {"curl", "-s", "-o", "/dev/null", "-w", "curl %{time_total}\n", url}, false);
  };
  // One untimed run of each first: a server's first request (its first
  // listing, its first file) runs code it has not run yet, which would cost
  // only the client that happened to come first.
  runNetvarra();
  runCurl();
  bool netvarraFirst = true;
  for (auto _ : state) {
    // Each goes first every other time: neither gains from what the other
    // left warm.
    if (netvarraFirst) {
      runNetvarra();
      runCurl();
    } else {
      runCurl();
      runNetvarra();
    }
    netvarraFirst = !netvarraFirst;
    unsigned long long bytes = 0;
    double seconds = 0, curlSeconds = 0;
    const size_t stats = netvarra.output.find("read ");
    if (!netvarra.ok || !curl.ok || stats == std::string::npos ||
        std::sscanf(netvarra.output.c_str() + stats, "read %llu bytes in %lf s", &bytes, &seconds) != 2 ||
        bytes != kNetFileSize || std::sscanf(curl.output.c_str(), "curl %lf", &curlSeconds) != 1) {
      state.SkipWithError(("no figures: " + netvarra.output + " | " + curl.output).c_str());
      return;
    }
    ours += seconds;
    theirs += curlSeconds;
    ourCpu += netvarra.cpuSeconds;
    theirCpu += curl.cpuSeconds;
    state.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(state.iterations());
  const double megabytes = static_cast<double>(kNetFileSize) * runs / 1e6;
  state.counters["netvarra_MBps"] = megabytes / ours;
  state.counters["curl_MBps"] = megabytes / theirs;
  state.counters["rate_ratio"] = theirs / ours;
  state.counters["netvarra_cpu_s"] = ourCpu / runs;
  state.counters["curl_cpu_s"] = theirCpu / runs;
  state.counters["cpu_ratio"] = ourCpu / theirCpu;
}

// Starts the server, then measures both clients on the file it serves.
void MeasureFrom(benchmark::State& state, std::vector<std::string> serverWords, const char* portMarker,
                 const char* scheme, const char* serverName) {
  Server server(std::move(serverWords), portMarker);
  if (!server.Port()) {
    state.SkipWithError((std::string(serverName) + " did not start").c_str());
    return;
  }
  MeasureAgainstCurl(state, std::string(scheme) + "://127.0.0.1:" + std::to_string(server.Port()) + "/" + Name());
}

std::string SupportScript(const char* name) { return std::string(benchfolders::kSourceDir) + "/tests/support/" + name; }

void BM_NetvarraDownload(benchmark::State& state) {
  MeasureFrom(state, {"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", Folder()},
              " port ", "http", "python3 -m http.server");
}
BENCHMARK(BM_NetvarraDownload)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_NetvarraSendfileDownload(benchmark::State& state) {
  MeasureFrom(state, {"python3", SupportScript("http_sendfile_peer.py"), Folder()}, "port ", "http",
              "the sendfile HTTP server");
}
BENCHMARK(BM_NetvarraSendfileDownload)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_NetvarraFtpDownload(benchmark::State& state) {
  MeasureFrom(state, {"python3", SupportScript("ftpd_peer.py"), Folder()}, "port ", "ftp", "the pyftpdlib server");
}
BENCHMARK(BM_NetvarraFtpDownload)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
