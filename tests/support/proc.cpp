/*
 * Runs a program or a function in a forked child whose standard output and error go to two pipes
 * and whose input comes from /dev/null, then collects both streams and the exit status. spawn does
 * the fork and plumbing for both entry points, drain reads the pipes, and temp_dir makes and
 * removes a scratch directory.
 */
#include "support/proc.h"

#include "core/error.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void drain(int out_fd, int err_fd, proc_result& r) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* bufs[2] = {&r.out, &r.err};
  int open_fds = 2;
  char buf[4096];
  // Both pipes are read as data arrives, so a child that fills one pipe never blocks while the
  // other is being waited on; a read of 0 or an error closes that pipe.
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        bufs[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

proc_result spawn(const std::function<void()>& child) {
  int out[2], err[2];
  if (pipe(out) || pipe(err)) throw std::runtime_error("pipe");
  // Flushed before fork so that output buffered in this process is not written a second time by
  // the child.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    child();
    _exit(127);
  }
  // The parent must close its write ends, or drain would never see end of file.
  close(out[1]);
  close(err[1]);
  proc_result r;
  drain(out[0], err[0], r);
  int st = 0;
  waitpid(pid, &st, 0);
  // A child killed by signal 9 gives status 137.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

}  // namespace

proc_result run_program(const std::vector<std::string>& argv, const std::string& cwd) {
  return spawn([&] {
    // 126 marks a failed chdir and 127 a failed exec.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  });
}

proc_result run_in_child(const std::function<int()>& fn) {
  return spawn([&] {
    // The child starts at the error level of a fresh process, as when its test runs alone; the
    // tests run before it in this process may have raised the level, which never falls.
    err_lev.store(0);
    int st = fn();
    // _exit skips stdio's flush, so buffered output is pushed into the pipes first.
    fflush(stdout);
    fflush(stderr);
    _exit(st);
  });
}

temp_dir::temp_dir() {
  const char* base = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the X's in place.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/teskal-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

temp_dir::~temp_dir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

void temp_dir::write(const std::string& name, const std::string& text) const {
  std::ofstream f(file(name), std::ios::binary);
  f << text;
}

std::string temp_dir::read(const std::string& name) const { return read_file(file(name)); }

bool temp_dir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  // A file that cannot be opened reads as an empty string.
  ss << f.rdbuf();
  return ss.str();
}
