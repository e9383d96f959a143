#pragma once
// The statistics on the profile panel: name, coins, level, experience bar, picture and the wins and
// losses against the computer and online. Each time the page is enabled it asks the backend for fresh
// statistics and fills itself from the store 2 seconds later, when the answer has usually arrived (a
// later answer shows the next time).

#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qp {

class StaticsPage : public MonoBehaviour {
 public:
  static constexpr double kFillDelay = 2.0;

  Ref<Text> userName, coinValue, xpLevel;
  Ref<Text> mobileWinTxt, mobileLossTxt, multiplayerWinTxt, multiplayerLossTxt;
  Ref<Image> xpValue;  // filled
  Ref<Image> profilepic;

  StaticsPage();

  void SetInfoDetails();
  void LoadImage(const std::string& url);

 protected:
  void OnEnable() override;
};

}  // namespace qp
