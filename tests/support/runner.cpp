#include "runner.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace suite {

namespace {

std::string shown(const std::string& bytes) {
  const std::size_t keep = 200;
  std::string s;
  for (std::size_t i = 0; i < bytes.size() && i < keep; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      s += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  if (bytes.size() > keep) s += "...";
  return s;
}

void set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

Scratch::Scratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "suite-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

Scratch::~Scratch() {
  std::error_code ec;
  // Make everything removable again, whatever a test did to its modes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink(ec) && it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

void Scratch::write(const std::string& name, const std::string& bytes) const {
  write_file(path_ / name, bytes);
}

std::string Scratch::read(const std::string& name) const { return read_file(path_ / name); }

bool Scratch::exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ec));
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> launch(const std::string& exe) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  if (exe.size() > 4 && exe.compare(exe.size() - 4, 4, ".exe") == 0) return {SUITE_WINE, exe};
#endif
#if defined(SUITE_WASM_PROGRAMS)
  if (exe.size() > 3 && exe.compare(exe.size() - 3, 3, ".js") == 0) return {SUITE_NODE, exe};
#endif
  return {exe};
}

namespace {

Result run_once(const std::vector<std::string>& words, const std::string& input,
                const std::filesystem::path& cwd, int limit_ms) {
  std::vector<std::string> argv = launch(words.at(0));
  argv.insert(argv.end(), words.begin() + 1, words.end());
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before taking all its input
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    std::signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(cwd.c_str()) != 0) _exit(126);
#if defined(SUITE_WINDOWS_PROGRAMS)
    setenv("WINEPREFIX", SUITE_WINEPREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
#endif
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  setpgid(pid, pid);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  set_nonblocking(in[1]);

  Result r;
  std::size_t sent = 0;
  int to_child = in[1];
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  int from_out = out[0], from_err = err[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);

  while (from_out >= 0 || from_err >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timed_out = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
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
      } else if (got == 0 || errno != EAGAIN) {
        close(fds[i].fd);
        (i == 0 ? from_out : from_err) = -1;
      }
    }
    if (to_child >= 0 && fds[2].revents != 0) {
      const ssize_t put = write(to_child, input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put < 0 && errno != EAGAIN) sent = input.size();  // the program closed its input
      if (sent == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
  if (from_out >= 0) close(from_out);
  if (from_err >= 0) close(from_err);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.status = 128 + WTERMSIG(wstatus);
  return r;
}

}  // namespace

Result run_command(const std::vector<std::string>& words, const std::string& input,
                   const std::filesystem::path& cwd, int limit_ms) {
  Result r = run_once(words, input, cwd, limit_ms);
#if defined(SUITE_WINDOWS_PROGRAMS)
  // Now and then Wine's own process fails the C library's check as it ends,
  // after the program has run ("Inconsistency detected by ld.so", status
  // 127): Wine's failure, not the program's, so the run is made again.
  for (int again = 0; again < 2 && r.status == 127 &&
                      r.err.starts_with("Inconsistency detected by ld.so");
       ++again) {
    r = run_once(words, input, cwd, limit_ms);
  }
#endif
  return r;
}

std::string console(const std::string& text) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  std::string native;
  for (const char c : text) {
    if (c == '\n') native += '\r';
    native += c;
  }
  return native;
#else
  return text;
#endif
}

Result run(const std::string& exe, const std::string& input, const Scratch& dir,
           int limit_ms) {
  Result r = run_command({exe}, input, dir.path(), limit_ms);
  const std::string what = std::filesystem::path(exe).filename().string() + " with input \"" +
                           shown(input) + "\"";
  EXPECT_FALSE(r.timed_out) << what << " did not end within " << limit_ms << " ms";
  EXPECT_EQ(r.status, 0) << what << " exited with status " << r.status;
  EXPECT_EQ(r.err, "") << what << " wrote to standard error";
  return r;
}

Result run(const std::string& exe, const std::string& input, int limit_ms) {
  Scratch dir;
  return run(exe, input, dir, limit_ms);
}

}  // namespace suite
