#pragma once
// Sharing on a desktop: the text goes to the system clipboard (SDL's, so the window's video must be up)
// and a notice at the bottom of the screen, on a kept canvas of its own above the game, says so for a
// few seconds with the text shared; when the clipboard cannot take it, the notice says that instead.
//
// Object paths (under ShareCanvas/): ShareNotice/Title, ShareNotice/Text.

#include <string>

#include "engine/Object.h"
#include "platform/share/ShareSheet.h"

namespace qp {

class ShareNotice;

class ClipboardShareSheet : public ShareSheet {
 public:
  static constexpr const char* kCopied = "Copied to the clipboard";
  static constexpr const char* kNotCopied = "Could not copy to the clipboard";
  static constexpr double kNoticeSeconds = 4;

  void Share(const std::string& title, const std::string& text) override;

 private:
  Ref<ShareNotice> notice_;
};

}  // namespace qp
