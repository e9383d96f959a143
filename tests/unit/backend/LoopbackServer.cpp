/*
 * Serves at most one request per connection on a loopback port picked by the system. The acceptor
 * thread hands a new socket to a worker thread, which performs the TLS handshake if there is an
 * identity, parses the request, records it, calls the handler and writes what the returned Reply
 * asks for. The recorded requests, the workers and the open sockets are shared under one mutex. A
 * stop flag and a condition variable cut the workers' pauses short, so that stopping can join the
 * threads without waiting out a long delay.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace qp::test {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Turns '+' into a space and "%XX" into one byte, so "a+b%2Bc" becomes "a b+c". A '%' with fewer
// than two characters after it is copied as it stands.
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string HttpExchange::Header(const std::string& name) const {
  for (const auto& [n, v] : headers) {
    if (SameName(n, name)) return v;
  }
  return {};
}

bool HttpExchange::HasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// Splits on the raw '&' and '=' before decoding, so an encoded separator inside a value stays part
// of that value. "a=1&b" gives {a, 1} and {b, ""}; an '&' at the very end adds no field.
std::vector<std::pair<std::string, std::string>> HttpExchange::FormFields() const {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(at, end - at);
    std::size_t eq = pair.find('=');
    // The first '=' divides the pair, so "a=b=c" gives the value "b=c". Without one, the whole
    // pair is the name.
    fields.emplace_back(Decode(pair.substr(0, eq)), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
    at = end + 1;
  }
  return fields;
}

Reply Reply::Text(std::string body, int status, std::string reason) {
  Reply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  reply.body = std::move(body);
  reply.headers.emplace_back("Content-Type", "text/plain");
  return reply;
}

TlsIdentity::TlsIdentity() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name and the key signs its own certificate, which makes it
  // self-signed.
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  // TLS clients match an IP address against this extension, so the common name alone would not be
  // enough.
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, san, -1);
  X509_EXTENSION_free(san);
  // The signature covers the fields set above, so a change to the certificate has to come before
  // it.
  X509_sign(cert, key, EVP_sha256());
  key_ = key;
  cert_ = cert;
  // The process id and the object's address keep the files of parallel test processes, and of
  // several identities in one process, apart.
  certFile_ = (std::filesystem::temp_directory_path() / ("quillop-test-cert-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pem"))
                  .string();
  FILE* out = std::fopen(certFile_.c_str(), "w");
  if (!out) throw std::runtime_error("cannot write the test certificate");
  PEM_write_X509(out, cert);
  std::fclose(out);
}

TlsIdentity::~TlsIdentity() {
  std::remove(certFile_.c_str());
  X509_free(static_cast<X509*>(cert_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls) : handler_(std::move(handler)), tls_(tls) {
  if (tls_) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and key, and the identity still
    // frees its own.
    SSL_CTX_use_certificate(ctx, static_cast<X509*>(tls_->certificate()));
    SSL_CTX_use_PrivateKey(ctx, static_cast<EVP_PKEY*>(tls_->key()));
    ctx_ = ctx;
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The port stays 0, so the system picks a free one; getsockname reads it back below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0) {
    throw std::runtime_error("the loopback server cannot listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because the loop uses the listener at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void LoopbackServer::Stop() {
  // The exchange lets the first caller do the work, so the destructor can call Stop again after a
  // test already has.
  if (stopping_.exchange(true)) return;
  ::shutdown(listener_, SHUT_RDWR);
  ::close(listener_);
  {
    std::lock_guard lock(mutex_);
    // Shutting down wakes a worker blocked in a read but leaves the closing to that worker, which
    // removes the descriptor from the list under the same lock.
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  // The mutex was taken after the flag was set, so a waiter has either seen the flag or is already
  // waiting for this signal.
  stopped_.notify_all();
  // Joined before the workers are collected, so that no new worker can appear after the swap.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  // Joined without the mutex, because a worker needs it to finish.
  for (auto& worker : workers) worker.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpExchange> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Returns true if the full time passed and false as soon as the server is stopping.
bool LoopbackServer::WaitOrStop(int ms) {
  std::unique_lock lock(mutex_);
  return !stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    std::lock_guard lock(mutex_);
    // Checked again under the lock: either Stop finds the new socket in the list, or the flag is
    // seen here.
    if (stopping_) {
      ::close(fd);
      return;
    }
    open_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

// Reads and writes over the plain socket or its TLS session.
struct LoopbackServer::Connection {
  int fd;
  SSL* ssl = nullptr;
  ~Connection() {
    if (ssl) SSL_free(ssl);
  }
  long Read(char* buffer, int size) { return ssl ? SSL_read(ssl, buffer, size) : ::read(fd, buffer, static_cast<std::size_t>(size)); }
  bool Write(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      const long put = ssl ? SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                           : ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }
};

void LoopbackServer::Serve(int fd) {
  Connection connection{fd};
  // Each way out of Serve below goes through this. The TLS goodbye needs the socket still open,
  // and removal and closing share one lock so that Stop cannot shut down a reused descriptor
  // number.
  auto finish = [&] {
    if (connection.ssl) SSL_shutdown(connection.ssl);
    std::lock_guard lock(mutex_);
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    ::close(fd);
  };
  if (ctx_) {
    connection.ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(connection.ssl, fd);
    if (SSL_accept(connection.ssl) != 1) {
      finish();
      return;
    }
  }

  std::string data;
  char buffer[8192];
  std::size_t headerEnd = std::string::npos;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const long got = connection.Read(buffer, sizeof buffer);
    if (got <= 0) {
      finish();
      return;
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
  HttpExchange exchange;
  std::size_t lineEnd = data.find("\r\n");
  const std::string requestLine = data.substr(0, lineEnd);
  const std::size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
  exchange.method = requestLine.substr(0, space1);
  exchange.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
  std::size_t at = lineEnd + 2;
  while (at < headerEnd) {
    std::size_t end = data.find("\r\n", at);
    const std::string line = data.substr(at, end - at);
    const std::size_t colon = line.find(':');
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    exchange.headers.emplace_back(line.substr(0, colon), value);
    at = end + 2;
  }
  const std::string lengthText = exchange.Header("Content-Length");
  const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
  // The last read may have gone past the blank line, and those bytes are the start of the body.
  exchange.body = data.substr(headerEnd + 4);
  while (exchange.body.size() < length) {
    const long got = connection.Read(buffer, sizeof buffer);
    if (got <= 0) break;
    exchange.body.append(buffer, static_cast<std::size_t>(got));
  }
  {
    // Recorded before the handler runs, so a test can see a request whose answer is still being
    // held back.
    std::lock_guard lock(mutex_);
    requests_.push_back(exchange);
  }

  // Called without the mutex on the worker's thread, so handlers of several connections can run at
  // once and must lock what they share.
  Reply reply = handler_(exchange);
  if (reply.silent) {
    while (WaitOrStop(50)) {
    }
    finish();
    return;
  }
  if (reply.delayMs > 0 && !WaitOrStop(reply.delayMs)) {
    finish();
    return;
  }
  // The length promises the pieces too: "first half" and "never" announce 15 bytes, and a client
  // that has received 10 keeps waiting.
  std::size_t total = reply.body.size();
  for (const auto& [pause, piece] : reply.pieces) total += piece.size();
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  head += "Content-Length: " + std::to_string(total) + "\r\nConnection: close\r\n\r\n";
  bool ok = connection.Write(head + reply.body);
  for (const auto& [pause, piece] : reply.pieces) {
    if (!ok || !WaitOrStop(pause)) break;
    ok = connection.Write(piece);
  }
  if (reply.stallAfterHeaders) {
    while (WaitOrStop(50)) {
    }
  }
  finish();
}

}  // namespace qp::test
