#pragma once
// The runtime permissions of the microphone and the camera. The desktop has no permission dialogs, so
// the local stand-in answers as a phone would: a permission is granted or not, a request shows a dialog
// whose answer comes later (or never, if the player ignores it), and a refusal holds for the run.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qp {

class Permissions {
 public:
  virtual ~Permissions() = default;
  virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
  virtual void RequestUserPermission(const std::string& permission) = 0;
};

class LocalPermissions : public Permissions {
 public:
  enum class Answer { Grant, Refuse, Ignore };

  bool HasUserAuthorizedPermission(const std::string& permission) override { return granted.count(permission) != 0; }
  void RequestUserPermission(const std::string& permission) override;

  std::set<std::string> granted;
  Answer answer = Answer::Grant;  // what the player answers to each dialog
  std::vector<std::string> requested;  // the dialogs shown, in order
};

}  // namespace qp
