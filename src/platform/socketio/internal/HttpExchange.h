#pragma once

// One HTTP request and its response over an already open stream, generic over the stream so the same
// code runs on TCP, on TLS and on Beast's in-memory test stream.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "platform/socketio/internal/Channels.h"

namespace qp::socketio::internal {

namespace http = boost::beast::http;

inline http::request<http::string_body> MakeBeastRequest(const HttpRequest& request, const std::string& host) {
  http::request<http::string_body> out{request.post ? http::verb::post : http::verb::get, request.target, 11};
  out.set(http::field::host, host);
  out.set(http::field::user_agent, "Quillop");
  out.set(http::field::accept, "*/*");
  for (const auto& [name, value] : request.headers) out.set(name, value);
  if (request.post) {
    out.set(http::field::content_type, "text/plain;charset=UTF-8");
    out.body() = request.body;
  }
  out.prepare_payload();
  return out;
}

// Writes `request`, then reads one response whose body may not exceed `bodyLimit`. `buffer` belongs
// to the connection and carries over between exchanges. Calls `handler(error_code, HttpResponse)`
// exactly once.
template <class Stream, class Handler>
void AsyncHttpExchange(Stream& stream, boost::beast::flat_buffer& buffer, http::request<http::string_body> request,
                       std::size_t bodyLimit, Handler handler) {
  struct State {
    http::request<http::string_body> request;
    http::response_parser<http::string_body> parser;
    std::size_t bodyLimit = 0;
    std::optional<Handler> handler;  // lambdas cannot be assigned, but they can be emplaced
  };
  auto state = std::make_shared<State>();
  state->request = std::move(request);
  state->parser.body_limit(bodyLimit);
  state->bodyLimit = bodyLimit;
  state->handler.emplace(std::move(handler));

  const auto finish = [state](boost::system::error_code ec) {
    HttpResponse response;
    if (!ec) {
      auto& message = state->parser.get();
      response.status = message.result_int();
      response.keepAlive = message.keep_alive();
      const auto cookies = message.equal_range(http::field::set_cookie);
      for (auto field = cookies.first; field != cookies.second; ++field) response.setCookies.emplace_back(field->value());
      response.body = std::move(message.body());
    }
    (*state->handler)(ec, std::move(response));
  };

  http::async_write(stream, state->request, [&stream, &buffer, state, finish](boost::system::error_code ec, std::size_t) {
    if (ec) return finish(ec);
    http::async_read_header(stream, buffer, state->parser, [&stream, &buffer, state, finish](boost::system::error_code headerEc,
                                                                                             std::size_t) {
      if (headerEc) return finish(headerEc);
      // Beast 1.74 checks the limit for chunked and close-delimited bodies only; a declared length is
      // checked here, before any of the body is read.
      const auto length = state->parser.content_length();
      if (length && *length > state->bodyLimit) return finish(http::error::body_limit);
      http::async_read(stream, buffer, state->parser,
                       [finish](boost::system::error_code bodyEc, std::size_t) { finish(bodyEc); });
    });
  });
}

}  // namespace qp::socketio::internal
