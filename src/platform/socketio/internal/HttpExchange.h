#pragma once

// One HTTP request and its response over an already open stream, generic over the stream so the same
// code runs on TCP, on TLS and on Beast's in-memory test stream.

#include <cstddef>
#include <memory>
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
  };
  auto state = std::make_shared<State>();
  state->request = std::move(request);
  state->parser.body_limit(bodyLimit);

  http::async_write(stream, state->request,
                    [&stream, &buffer, state, handler = std::move(handler)](boost::system::error_code ec,
                                                                            std::size_t) mutable {
                      if (ec) return handler(ec, HttpResponse{});
                      http::async_read(stream, buffer, state->parser,
                                       [state, handler = std::move(handler)](boost::system::error_code readEc,
                                                                             std::size_t) mutable {
                                         if (readEc) return handler(readEc, HttpResponse{});
                                         auto& message = state->parser.get();
                                         HttpResponse response;
                                         response.status = message.result_int();
                                         response.keepAlive = message.keep_alive();
                                         const auto cookies = message.equal_range(http::field::set_cookie);
                                         for (auto field = cookies.first; field != cookies.second; ++field) {
                                           response.setCookies.emplace_back(field->value());
                                         }
                                         response.body = std::move(message.body());
                                         handler(boost::system::error_code{}, std::move(response));
                                       });
                    });
}

}  // namespace qp::socketio::internal
