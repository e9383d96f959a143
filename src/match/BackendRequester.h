#pragma once
// How the match reaches the backend: one request to a named call of the backend's catalogue, with its
// form fields and headers in the order given, answered later on the main thread by exactly one of the
// two callbacks with the answer's text. The request layer implements it with the real HTTP client (it
// finds the call's URL, sends, and closes the request after the callback); the recording stand-in
// keeps every request for tests and the simulator and answers only when told to.
//
// Found through the engine's services: engine.services().Get<BackendRequester>().

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qp {

class BackendRequester {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using Callback = std::function<void(const std::string& text)>;

  virtual ~BackendRequester() = default;
  // `apiKeyName` is the call's catalogue name ("SAVE_AI_GAME"), `method` "GET" or "POST".
  virtual void Send(const std::string& apiKeyName, const std::string& method, Fields fields, Fields headers,
                    Callback onSuccess, Callback onFailure) = 0;
  // The stored session token of the logged-in player (empty when nobody is logged in).
  virtual std::string BearerToken() const = 0;
  // The stored user ID of the logged-in player (empty when nobody is logged in).
  virtual std::string UserID() const = 0;
  // The player went on without the backend, which could not be reached at login: results are not
  // recorded (the match says so) until a login succeeds again.
  virtual bool IsOffline() const { return false; }
};

class RecordingBackendRequester : public BackendRequester {
 public:
  struct Request {
    std::string apiKeyName;
    std::string method;
    Fields fields;
    Fields headers;
    Callback onSuccess;
    Callback onFailure;
    bool answered = false;
  };

  void Send(const std::string& apiKeyName, const std::string& method, Fields fields, Fields headers,
            Callback onSuccess, Callback onFailure) override;
  std::string BearerToken() const override { return token; }
  std::string UserID() const override { return userID; }
  bool IsOffline() const override { return offline; }

  // Answers the oldest unanswered request; false when there is none.
  bool Succeed(const std::string& text);
  bool Fail(const std::string& text);
  // The value of a field or header of a request, or empty.
  static std::string Value(const Fields& list, const std::string& name);

  std::string token;
  std::string userID;
  bool offline = false;
  // Answer every request with success at once, with this text; otherwise wait for Succeed or Fail.
  bool answerAtOnce = false;
  std::string answerText = "{\"status\":\"1\"}";
  std::vector<Request> requests;
};

}  // namespace qp
