#include <fcntl.h>
#include <spawn.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/device/Device.h"

extern char** environ;

namespace qp {

bool IsOpenableUrl(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "mailto:"}) {
    if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) {
      // No control characters: the link goes to another program as one argument.
      for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
      }
      return true;
    }
  }
  return false;
}

bool DesktopDevice::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  pid_t pid = 0;
  std::string program = opener;
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // xdg-open hands the link over and returns at once; reap it so no zombie stays behind.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string DesktopDevice::DeviceUniqueIdentifier() {
  std::string machineId;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    if (in && std::getline(in, machineId) && !machineId.empty()) break;
  }
  if (machineId.empty()) machineId = "unknown-machine";
  // A hash personalised for this game, so the id differs from what other programs derive from the same
  // machine id and cannot be traced back to it. The personalisation is not a secret.
  static const unsigned char kKey[] = "quillop-device-id";
  unsigned char digest[16];
  if (sodium_init() < 0) return machineId;
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), kKey,
                     sizeof kKey - 1);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

}  // namespace qp
