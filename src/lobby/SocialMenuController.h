#pragma once
// The main menu's row for rating and sharing the game: rating opens the game's store page in the
// browser; the social button opens the game's social page (`useAsLinkOnly`) or shares the store page
// through the social login, and is then offered to social players only; the general share hands the
// invitation to the device's share sheet. The two addresses are settings ("storePageUrl",
// "socialPageUrl").

#include <string>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace qp {

class SocialMenuController : public MonoBehaviour {
 public:
  static constexpr const char* kShareTitle = "Play Quillop !";
  static constexpr const char* kShareText = "Download Quillop and play with me - ";

  Ref<GameObject> ratingButton;
  Ref<GameObject> fbShareButton;
  Ref<GameObject> generalShareButton;
  std::string appStoreURL;
  std::string fbPageURL;
  bool useAsLinkOnly = true;

  void RatingButtonClick();
  void FBShareButtonClick();
  void GeneralShareButtonClick();

 protected:
  void Start() override;

 private:
  void Open(const std::string& url, const char* what);
};

}  // namespace qp
