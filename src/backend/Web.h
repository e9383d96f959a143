#pragma once
// One HTTP request of the game, as a component on a scene object of its own ("Web_" and the object's
// instance number). The caller configures it in a chain (SetUrl, AddField, AddHeader, callbacks),
// starts it with Connect and closes it in its callbacks:
//
//   Web::Create()->SetUrl(url, Web::RequestType::POST, Web::ResponseType::TEXT)
//       .AddField("email", email)
//       .AddHeader("Authorization", "Bearer " + token)      // headers last: fields after it are not sent
//       .SetOnSuccessDelegate([](Web& web, const Response& r) { ...; web.Close(); })
//       .SetOnFailureDelegate([](Web& web, const Response& r) { ...; web.Close(); })
//       .Connect(false);
//
// The send routine (ConnectionCo) starts inside Connect. Without network (the Device service says so)
// the failure callback runs before Connect returns, with the text "check the connectivity" and the
// error "ERROR : NO ACTIVE CONNECTION", and nothing is sent. Otherwise the transfer goes to the
// engine's HTTP client, and one callback runs when it ends, inside the frame's pump, on the main
// thread: requests finishing in the same frame are called back in the order they finished. A transport
// error or an HTTP error status goes to the failure callback with the body and the error text; an image
// answer that is not a PNG or JPEG picture too. Close() is safe in every state and stops the transfer;
// a request that is closed, or whose object is destroyed (a scene change), is never called back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Texture.h"
#include "platform/http/HttpClient.h"

namespace qp::GWebUtility {

class Response {
 public:
  Response() = default;
  Response(std::string text, std::string error, std::shared_ptr<Texture2D> image = nullptr)
      : _textData(std::move(text)), _errorData(std::move(error)), _image(std::move(image)) {}

  const std::string& GetText() const { return _textData; }
  const std::string& GetError() const { return _errorData; }
  const std::shared_ptr<Texture2D>& GetImage() const { return _image; }

 private:
  std::string _textData;
  std::string _errorData;
  std::shared_ptr<Texture2D> _image;
};

class Web : public MonoBehaviour {
 public:
  enum class RequestType { GET = 0, POST = 1 };
  enum class ResponseType { TEXT = 0, IMAGE = 1, AUDIO = 2 };
  using Success = std::function<void(Web& web, const Response& response)>;
  using Fail = std::function<void(Web& web, const Response& response)>;

  // Logs the URL at SetUrl and the transport's error text at completion.
  static bool debug;

  Success OnSuccess;
  Fail OnFail;

  static Web* Create();

  Web& SetUrl(std::string url, RequestType requestType, ResponseType responseType);
  Web& AddField(const std::string& field, const std::string& value);
  // A file part; the form then goes as multipart/form-data.
  Web& AddBinaryData(const std::string& field, const std::vector<std::uint8_t>& data, const std::string& fileName,
                     const std::string& contentType = "application/octet-stream");
  Web& AddPostData(std::string data);
  Web& AddHeader(const std::string& field, const std::string& value);
  Web& SetReferenceImage(std::shared_ptr<Texture2D> texture);
  Web& SetCache();
  Web& SetOnSuccessDelegate(Success callback);
  Web& SetOnFailureDelegate(Fail callback);
  Web& Connect(bool autoDestroy);
  void Close();

  const std::string& url() const { return _url; }
  RequestType requestType() const { return _requestType; }
  ResponseType responseType() const { return _responseType; }
  bool hasTransport() const { return _www.has_value(); }
  bool isClosed() const { return closed_; }
  bool isSending() const { return transferId_ != 0; }

 protected:
  void OnDestroy() override;

 private:
  Routine ConnectionCo();
  // The transport request from the current state: GET, PUT of the raw body, or POST of the form.
  http::Request MakeTransport() const;
  void Complete(http::Result result);
  void StopTransfer();

  std::string _url;
  RequestType _requestType = RequestType::GET;
  std::shared_ptr<Texture2D> _refImage;
  ResponseType _responseType = ResponseType::TEXT;
  std::optional<std::vector<http::FormPart>> _webForm;
  bool _autoDestroy = false;
  bool shouldUseCache = false;
  std::optional<http::Request> _www;
  std::optional<std::string> _postData;

  bool cacheHit_ = false;
  bool connected_ = false;
  bool closed_ = false;
  http::HttpClient::TransferId transferId_ = 0;
};

}  // namespace qp::GWebUtility
