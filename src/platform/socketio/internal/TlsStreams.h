#pragma once

// The two byte streams under both channels, plain TCP and TLS over TCP, and what opening each takes.
// Included only by the channels' .cpp files.

#include <string>
#include <utility>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace qp::socketio::internal {

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

template <class Stream>
Stream MakeStream(boost::asio::io_context& io, boost::asio::ssl::context* tls);

template <>
inline PlainStream MakeStream<PlainStream>(boost::asio::io_context& io, boost::asio::ssl::context*) {
  return PlainStream(io);
}

template <>
inline TlsStream MakeStream<TlsStream>(boost::asio::io_context& io, boost::asio::ssl::context* tls) {
  return TlsStream(io, *tls);
}

// Nothing to do over plain TCP.
template <class Handler>
void AsyncClientHandshake(PlainStream&, const std::string&, Handler handler) {
  handler(boost::system::error_code{});
}

// TLS: names the host for SNI and checks the certificate against it (the chain itself is checked by
// the context's verify mode).
template <class Handler>
void AsyncClientHandshake(TlsStream& stream, const std::string& host, Handler handler) {
  boost::system::error_code notAnAddress;
  boost::asio::ip::make_address(host, notAnAddress);
  // SSL_set_tlsext_host_name spelled out: the macro's C cast trips our warnings.
  if (notAnAddress && SSL_ctrl(stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                               const_cast<char*>(host.c_str())) != 1) {
    return handler(boost::system::error_code(static_cast<int>(::ERR_get_error()), boost::asio::error::get_ssl_category()));
  }
  stream.set_verify_callback(boost::asio::ssl::host_name_verification(host));
  stream.async_handshake(boost::asio::ssl::stream_base::client, std::move(handler));
}

}  // namespace qp::socketio::internal
