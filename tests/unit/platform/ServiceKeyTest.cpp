// The services' signing keys, and the proofs the local store and ads layers sign with them, in exactly
// the form the reference server checks (its own signer gave the expected texts for the same inputs:
// Ed25519 signatures are deterministic).

#include <gtest/gtest.h>

#include "platform/ads/LocalHouseAds.h"
#include "platform/signing/ServiceKey.h"
#include "platform/store/LocalInAppStore.h"

namespace qp::test {
namespace {

TEST(ServiceKeyTest, TheDevelopmentKeysAreTheOnesTheServerDerives) {
  auto store = ServiceKey::FromSetting("", LocalInAppStore::kDevelopmentKeyName);
  auto ads = ServiceKey::FromSetting("", LocalHouseAds::kDevelopmentKeyName);
  ASSERT_TRUE(store && ads);
  EXPECT_EQ(store->PublicKeyHex(), "e75449b3a8368d3431f1c9d81d1affaff9238a66d03d7550b8a76cb3584b0d7a");
  EXPECT_EQ(ads->PublicKeyHex(), "00f6ddd7693081e609c1901ff737825bf46106fefa88cde8891ba79a30b9d455");
}

TEST(ServiceKeyTest, AReceiptIsSignedAsTheServerReadsIt) {
  const LocalInAppStore store;
  EXPECT_EQ(store.SignReceipt("0123456789abcdef0123456789abcdef", "coinpack5000", "42", 1700000000),
            "0123456789abcdef0123456789abcdef.coinpack5000.42.1700000000."
            "a99ef07863d4a9b894802435ab0794a69ddfd45f1601e075d1e4368f72a4d893"
            "be776717d2bf28d6fc8b5270f479f94ebca1cb5cc02514387e4cc146dd96e305");
}

TEST(ServiceKeyTest, ARewardTokenNamesItsPlacementCoinsAndViewer) {
  const LocalHouseAds ads("", 100);
  const std::string token = ads.SignRewardToken("0123456789abcdef0123456789abcdef", "rewardedVideo", 100, "42", 1700000000);
  const std::string fields = "0123456789abcdef0123456789abcdef.rewardedVideo.100.42.1700000000.";
  EXPECT_EQ(token.rfind(fields, 0), 0u) << token;
  EXPECT_EQ(token.size(), fields.size() + 128) << "and the signature in hex";
  EXPECT_NE(ads.NewRewardToken("rewardedVideo", "42"), ads.NewRewardToken("rewardedVideo", "42")) << "a new id each view";
}

TEST(ServiceKeyTest, ASettingThatIsNoKeyIsRefusedAndTheStoreThenSignsNothing) {
  for (const char* setting : {"abc", "zz", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg",
                              "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef00"}) {
    EXPECT_FALSE(ServiceKey::FromSetting(setting, "unused")) << setting;
  }
  EXPECT_TRUE(ServiceKey::FromSetting(std::string(64, 'A'), "unused")) << "hex in either case";
  EXPECT_EQ(LocalInAppStore("not a key").SignReceipt("0123456789abcdef0123456789abcdef", "coinpack100", "1", 1), "");
}

}  // namespace
}  // namespace qp::test
