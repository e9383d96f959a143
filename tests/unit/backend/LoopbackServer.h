#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the request-layer tests: each connection is served on its own
// thread by a handler that says what to answer, including answers that come slowly, stop half-way or
// never come. Every request is recorded as it arrived. With a TLS identity it speaks https with a
// certificate made for 127.0.0.1 that no system store trusts.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qp::test {

struct HttpExchange {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The value of a header (names compared without case), or "" when it was not sent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  // The fields of a URL-encoded body, in the order they were sent, decoded.
  std::vector<std::pair<std::string, std::string>> FormFields() const;
};

struct Reply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The body is sent in pieces, each after its pause (milliseconds), under one Content-Length.
  std::vector<std::pair<int, std::string>> pieces;
  // Wait this long before answering at all.
  int delayMs = 0;
  // Send the status line and headers (and the pieces), then nothing more until the server stops.
  bool stallAfterHeaders = false;
  // Never answer (until the server stops).
  bool silent = false;

  static Reply Text(std::string body, int status = 200, std::string reason = "OK");
};

// A key and a self-signed certificate for 127.0.0.1.
class TlsIdentity {
 public:
  TlsIdentity();
  ~TlsIdentity();
  // The certificate as a PEM file, to trust it explicitly.
  const std::string& certificateFile() const { return certFile_; }
  void* key() const { return key_; }
  void* certificate() const { return cert_; }

 private:
  void* key_ = nullptr;   // EVP_PKEY*
  void* cert_ = nullptr;  // X509*
  std::string certFile_;
};

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const HttpExchange&)>;

  explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path (https with a TLS identity).
  std::string Url(const std::string& path = "/") const;
  std::vector<HttpExchange> requests() const;
  // Stops answering and closes every connection; waiting handlers give up.
  void Stop();

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(int fd);
  bool WaitOrStop(int ms);

  Handler handler_;
  const TlsIdentity* tls_;
  void* ctx_ = nullptr;  // SSL_CTX*
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::vector<HttpExchange> requests_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;
};

}  // namespace qp::test
