#pragma once
// What the backend tests share: a test engine with a local device, the HTTP client installed with
// short time-outs, and frames stepped while real time passes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "backend/BackendServices.h"
#include "platform/device/Device.h"
#include "support/ReferenceServer.h"
#include "support/TestEngine.h"

namespace qp::test {

class BackendFixture : public ::testing::Test {
 protected:
  BackendFixture() { Install(); }

  // Call again after t.Restart(): services go with the engine.
  void Install(http::ClientOptions options = Options()) {
    t->services().Provide<Device>(device);
    backend::InstallHttpClient(t.engine(), std::move(options));
  }

  static http::ClientOptions Options() {
    http::ClientOptions options;
    options.connectTimeoutMs = 3000;
    options.stallTimeoutMs = 5000;
    return options;
  }

  bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return StepFramesUntil(t.engine(), done, timeout);
  }
  // Frames for a while, so a late or second callback would have arrived.
  void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    StepFramesUntil(t.engine(), [] { return false; }, time);
  }

  TestEngine t;
  std::shared_ptr<LocalDevice> device = std::make_shared<LocalDevice>();
};

}  // namespace qp::test
