/*
 * Spawns plug-in programs directly, with no shell. PluginArguments builds the argument list for
 * each kind. RunPlugin puts the executable in front, spawns it, waits on waitpid (polling or
 * blocking) and hands the final F1 and F2 back. LaunchFolder owns a mkdtemp folder for one launch
 * and removes it when the object goes.
 */
#include "core/plugins/PluginLaunch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace vortel {

const char* const kTempFolderFailedMessage = "Error: temporary directory could not be found or is full";
const char* const kTempFolderFullMessage = "Error: temporary directory is full";

LaunchFolder::LaunchFolder(const std::string& tempFolder) {
  if (tempFolder.empty()) return;
  std::string pattern = tempFolder;
  if (pattern.back() != '/') pattern += '/';
  pattern += "vortel-plugin-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place. On failure path_ stays empty, which is what ok()
  // reports.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

LaunchFolder::~LaunchFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> PluginArguments(const TPlugin& p, int headerA, int headerB, const std::string& file1,
                                         const std::string& file2, const std::string& tempFolder) {
  std::vector<std::string> args{std::to_string(headerA), std::to_string(headerB)};
  switch (p.kind) {
    case kImportPlugin: {
      auto orTemp = [&](const std::string& f, const char* name) {
        // With tempFolder "/tmp/a", an empty F1 becomes "/tmp/a/vlx_tmp.tmp", while "in.wav" is
        // kept.
        return !f.empty() && f.find('.') != std::string::npos ? f : tempFolder + "/" + name;
      };
      args.push_back(orTemp(file1, "vlx_tmp.tmp"));
      args.push_back(orTemp(file2, "vlx_src.tmp"));
      return args;
    }
    case kExportPlugin:
      args.push_back(file1);
      return args;
    case kEditPlugin:
      args.push_back(file1);
      args.push_back(file2);
      return args;
    default:
      return {};
  }
}

bool RunPlugin(const TPlugin& p, int headerA, int headerB, std::string& file1, std::string& file2,
               const std::string& tempFolder, const std::function<void()>& idle) {
  std::vector<std::string> args = PluginArguments(p, headerA, headerB, file1, file2, tempFolder);
  if (args.empty()) return false;
  args.insert(args.begin(), p.executable);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive and unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn takes the path as given and does not search PATH.
  if (::posix_spawn(&pid, p.executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  for (;;) {
    // WNOHANG is used only when there is an idle callback, so r == 0 happens only then. Without a
    // callback the call blocks until the child ends.
    const pid_t r = ::waitpid(pid, &status, idle ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) break;
    if (r == 0) {
      idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // After the executable is inserted at index 0, F1 sits at index 3 and F2 at index 4. Export
  // lists have no F2, so file2 is left alone for them.
  file1 = args[3];
  if (p.kind != kExportPlugin) file2 = args[4];
  return true;
}

std::string PluginStartFailedMessage(const TPlugin& p) {
  return "The plugin \"" + p.name + "\" could not be started:\r\n" + p.executable;
}

}  // namespace vortel
