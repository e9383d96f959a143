#pragma once
// The match's way to the backend (BackendRequester) over the request layer: the call's URL from the
// configuration, the fields and then the headers in the order given, one Web request per call, closed
// after its callback. The token and user ID are the stored ones (Database). The game provides it at
// start-up: engine.services().Provide<BackendRequester>(std::make_shared<WebBackendRequester>()).

#include "match/BackendRequester.h"

namespace qp {

class WebBackendRequester : public BackendRequester {
 public:
  // A call that is not in the catalogue, or a method other than "GET" and "POST", is not sent: its
  // failure callback runs at once with a text that says why.
  void Send(const std::string& apiKeyName, const std::string& method, Fields fields, Fields headers,
            Callback onSuccess, Callback onFailure) override;
  std::string BearerToken() const override;
  std::string UserID() const override;
  // The player chose to go on without the backend at login (OfflineSession).
  bool IsOffline() const override;
};

}  // namespace qp
