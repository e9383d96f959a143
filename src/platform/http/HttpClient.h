#pragma once
// The game's HTTP client: libcurl's multi interface, advanced without waiting by Pump() once per frame.
// Nothing blocks and no callback runs on another thread: a finished transfer's callback runs inside
// Pump(), and the transfers that finished during one Pump() are called back in the order they finished.
//
// Behaviour callers can rely on:
// - Every started transfer is called back exactly once, unless it is cancelled first (or the client is
//   destroyed), in which case it is never called back. Start() itself never calls back.
// - An HTTP status of 400 or more is a failure whose `error` is the status line ("HTTP/1.1 404 Not
//   Found") and whose `body` is whatever the server sent with it.
// - http and https only (redirects too; at most `maxRedirects`). https certificates are verified against
//   the system's store, host name included, plus `caFile` when given.
// - Time-outs: `connectTimeoutMs` from the start to an open connection (TLS handshake included), and
//   `stallTimeoutMs` for a transfer during which no byte moves (a server that stops answering). Both end
//   in a failure, never in a transfer that waits for ever.
// - An answer larger than `maxBodyBytes` is a failure.
// - Bodies go with a Content-Length, never chunked, and without "Expect: 100-continue".
// - A header whose name or value holds a line break (or a name that is not a token) is never sent: the
//   transfer fails naming the header, without its value.
// - A local file (file://) is read only for requests that allow it (the picture cache's own files).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qp::http {

// One part of a form. A form with a file part is sent as multipart/form-data, otherwise URL-encoded.
struct FormPart {
  std::string name;
  std::string data;       // text, or the file's bytes
  std::string fileName;   // set for a file part
  std::string contentType;
  bool isFile = false;
};

struct Request {
  enum class Method { Get, Post, Put };
  Method method = Method::Get;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<FormPart> form;  // Post
  std::string body;            // Put: sent as it is
  bool allowLocalFile = false;
};

struct Result {
  long status = 0;     // the HTTP status, 0 when no answer arrived
  std::string body;
  std::string error;   // empty on success
  bool ok() const { return error.empty(); }
};

struct ClientOptions {
  long connectTimeoutMs = 10000;
  long stallTimeoutMs = 30000;
  std::size_t maxBodyBytes = 32u * 1024 * 1024;
  int maxRedirects = 5;
  std::string caFile;
  std::string userAgent = "quillop/0.1";
};

class HttpClient {
 public:
  using TransferId = std::uint64_t;
  using Done = std::function<void(Result)>;

  explicit HttpClient(ClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  TransferId Start(Request request, Done done);
  // Drops a transfer that has not been called back yet; false when there is none by that id.
  bool Cancel(TransferId id);
  // Moves every transfer on and calls back those that finished.
  void Pump();
  // Waits up to `timeoutMs` for network activity (tools and benchmarks that have nothing else to do).
  void Wait(int timeoutMs);
  // Transfers started and not yet called back.
  std::size_t pending() const { return transfers_.size() + finished_.size() + delivering_.size(); }
  const ClientOptions& options() const { return options_; }

 private:
  struct Transfer;
  struct Finished {
    TransferId id;
    Result result;
    Done done;
  };
  void Finish(TransferId id, Result result);
  void Collect();

  ClientOptions options_;
  void* multi_ = nullptr;  // CURLM*
  TransferId lastId_ = 0;
  std::unordered_map<TransferId, std::unique_ptr<Transfer>> transfers_;
  std::deque<Finished> finished_;
  std::deque<Finished> delivering_;  // the batch Pump is calling back
};

// Form encoding of one value (RFC 3986 unreserved characters kept, everything else %XX).
std::string UrlEncode(const std::string& text);
// "a=1&b=2" of the text parts.
std::string UrlEncodedForm(const std::vector<FormPart>& form);

}  // namespace qp::http
