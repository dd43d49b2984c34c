/*
 * Starts a program straight from an argument vector with posix_spawn, points its standard output
 * and error at two pipes, reads both to their end and then waits for it. The child sees the
 * parent's environment with the extra entries appended after it. A RunResult keeps status -1 when
 * a pipe or the spawn fails.
 */
#pragma once
// Runs a program with an argument vector (no shell) and collects its exit status and stderr.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vortel::test {

struct RunResult {
  int status = -1;
  std::string err;
  std::string out;
};

inline RunResult runProgram(const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {}) {
  RunResult result;
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // argv[0] is used as the path itself, because posix_spawn does no PATH search.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  // The parent drops its own write ends so that the reads below reach end of file once the child
  // exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return result;
  }
  // Drain both pipes (stderr first; the outputs here are small).
  char buf[4096];
  for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) result.err.append(buf, size_t(n));
  for (ssize_t n; (n = ::read(outPipe[0], buf, sizeof buf)) > 0;) result.out.append(buf, size_t(n));
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace vortel::test
