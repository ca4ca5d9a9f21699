#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace check {

namespace {

void set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The process groups of the commands running now, for stop_all_runs(): a
// slot is 0 when free. Each thread of a check runs one command at a time.
std::atomic<pid_t> running[max_parallel_runs];
std::atomic<bool> stopped{false};

// Keeps `pid` in a free slot while it runs; a run that finds no slot free
// is still run, only not stopped early.
class Running {
 public:
  explicit Running(pid_t pid) {
    for (auto& slot : running) {
      pid_t free = 0;
      if (slot.compare_exchange_strong(free, pid)) {
        slot_ = &slot;
        break;
      }
    }
    // A stop that came between fork and here did not see this one.
    if (stopped) kill(-pid, SIGKILL);
  }
  ~Running() {
    if (slot_ != nullptr) *slot_ = 0;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  std::atomic<pid_t>* slot_ = nullptr;
};

}  // namespace

void stop_all_runs() {
  stopped = true;
  for (auto& slot : running) {
    const pid_t pid = slot;
    if (pid > 0) kill(-pid, SIGKILL);
  }
}

bool runs_stopped() { return stopped; }

Outcome run(const std::vector<std::string>& argv, const std::string& input,
            const std::filesystem::path& cwd, int limit_ms,
            const std::vector<std::pair<std::string, std::string>>& env, std::size_t max_output,
            const std::atomic<bool>* cancel) {
  if (argv.empty()) throw std::invalid_argument("no command");
  if (stopped) {
    Outcome r;
    r.signal = SIGKILL;
    return r;
  }
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before taking all its input
  // Every pipe closes on exec, so that a command started at the same time by
  // another thread never holds this one's ends open; the child's copies on
  // 0, 1 and 2 stay open.
  int in[2], out[2], err[2], report[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
      pipe2(report, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // Everything the child needs is made before fork: it only calls
  // async-signal-safe functions.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string dir = cwd.string();
  // The environment too: the child may not allocate (another thread may
  // hold the allocator's lock at the fork).
  std::vector<std::string> env_words;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string word = *e;
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const auto& v) {
      return word.size() > v.first.size() && word.compare(0, v.first.size(), v.first) == 0 &&
             word[v.first.size()] == '=';
    });
    if (!replaced) env_words.push_back(word);
  }
  for (const auto& [name, value] : env) env_words.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    std::signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], report[0]}) close(fd);
    int why = 0;
    if (chdir(dir.c_str()) != 0) {
      why = errno;
    } else {
      // A path runs as it is (a file of the wrong format fails, and is
      // never handed to a shell); a name is looked up in PATH.
      if (std::strchr(args[0], '/') != nullptr) execve(args[0], args.data(), envp.data());
      else execvpe(args[0], args.data(), envp.data());
      why = errno;
    }
    // The parent learns why through the pipe that exec would have closed.
    const ssize_t put = write(report[1], &why, sizeof why);
    static_cast<void>(put);
    _exit(127);
  }
  setpgid(pid, pid);
  const Running registered(pid);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(report[1]);

  Outcome r;
  int why = 0;
  ssize_t got_why;
  while ((got_why = read(report[0], &why, sizeof why)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got_why == static_cast<ssize_t>(sizeof why)) {
    r.exec_error = std::strerror(why);
    std::string name = argv[0];
    r.exec_error = "cannot run " + name + ": " + r.exec_error;
  }

  set_nonblocking(in[1]);
  std::size_t sent = 0;
  int to_child = in[1];
  if (input.empty() || !r.exec_error.empty()) close_fd(to_child);
  int from_out = out[0], from_err = err[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);

  // A run that may be cancelled looks at `cancel` this often.
  const auto cancel_every = std::chrono::milliseconds(20);
  const auto cancelled = [&] { return cancel != nullptr && cancel->load(); };
  bool dropped = false;
  while (from_out >= 0 || from_err >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (cancelled()) {
      dropped = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    if (left.count() <= 0 || r.too_much) {
      r.timed_out = !r.too_much;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    if (cancel != nullptr) left = std::min(left, cancel_every);
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      const ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(got));
        if (r.out.size() + r.err.size() > max_output) r.too_much = true;
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        close_fd(i == 0 ? from_out : from_err);
      }
    }
    if (to_child >= 0 && fds[2].revents != 0) {
      const ssize_t put = write(to_child, input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put < 0 && errno != EAGAIN && errno != EINTR) sent = input.size();  // it closed its input
      if (sent == input.size()) close_fd(to_child);
    }
  }
  close_fd(to_child);
  close_fd(from_out);
  close_fd(from_err);

  int wstatus = 0;
  if (r.timed_out || r.too_much || dropped) {
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  } else {
    // The output is closed: the program has ended, or left a child holding
    // its output open that the deadline ends.
    for (;;) {
      const pid_t done = waitpid(pid, &wstatus, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() >= deadline || cancelled()) {
        dropped = cancelled();
        r.timed_out = !dropped;
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      usleep(1000);
    }
  }
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus) && !r.timed_out && !r.too_much) r.signal = WTERMSIG(wstatus);
  if (dropped) r.signal = SIGKILL;
  return r;
}

}  // namespace check
