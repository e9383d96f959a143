#include <boost/asio/ssl/context.hpp>

#include "platform/socketio/internal/EngineSession.h"

namespace qp::socketio::internal {

std::shared_ptr<boost::asio::ssl::context> MakeTlsContext(const std::string& caFile, std::string& error) {
  namespace ssl = boost::asio::ssl;
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  boost::system::error_code ec;
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                           ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                       ec);
  // Each step runs only while ec is clear, so a later success cannot overwrite the first failure.
  if (!ec) context->set_default_verify_paths(ec);
  if (!ec && !caFile.empty()) context->load_verify_file(caFile, ec);
  if (!ec) context->set_verify_mode(ssl::verify_peer, ec);
  if (ec) {
    error = caFile.empty() ? ec.message() : ec.message() + " (CA file " + caFile + ")";
    return nullptr;
  }
  return context;
}

}  // namespace qp::socketio::internal
