/*
 * Carries one HTTP request from its set-up to its callback. The setters fill in the URL, form,
 * headers and callbacks; Connect starts ConnectionCo, which builds the transport request if no
 * header has done so already and hands it to the HTTP client. The client's answer comes back
 * through Complete, which picks the callback. A nonzero transferId_ marks a running transfer and
 * closed_ a finished life, and the closing paths rely on these two to stay harmless when repeated.
 */
#include "backend/Web.h"

#include "backend/BackendServices.h"
#include "backend/WebCacheManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/device/Device.h"
#include "shell/GLog.h"

namespace qp::GWebUtility {

bool Web::debug = false;

namespace {
constexpr const char* kNotAForm = "Error :Change request type to Post";
}  // namespace

Web* Web::Create() {
  GameObject* object = GameObject::Create("Web");
  // The name is set in a second step because the instance ID exists only once the object does.
  object->set_name("Web_" + std::to_string(object->GetInstanceID()));
  return object->AddComponent<Web>();
}

Web& Web::SetUrl(std::string url, RequestType requestType, ResponseType responseType) {
  _url = std::move(url);
  _requestType = requestType;
  _responseType = responseType;
  // Starts the form afresh, so SetUrl has to come before AddField: fields added earlier are
  // dropped. A GET request gets no form at all, and the field methods then only log a message.
  _webForm.reset();
  if (requestType == RequestType::POST) _webForm.emplace();
  if (debug) engine().console().Log("URL :" + _url);
  return *this;
}

Web& Web::AddField(const std::string& field, const std::string& value) {
  if (!_webForm) {
    engine().console().Log(kNotAForm);
    return *this;
  }
  _webForm->push_back({field, value, {}, {}, false});
  return *this;
}

Web& Web::AddBinaryData(const std::string& field, const std::vector<std::uint8_t>& data, const std::string& fileName,
                        const std::string& contentType) {
  if (!_webForm) {
    engine().console().Log(kNotAForm);
    return *this;
  }
  _webForm->push_back({field, std::string(data.begin(), data.end()), fileName, contentType, true});
  return *this;
}

Web& Web::AddPostData(std::string data) {
  _postData = std::move(data);
  return *this;
}

// The raw body takes precedence over the form: a POST request with AddPostData set goes out as
// PUT, and its form fields are not sent. A GET carries neither.
http::Request Web::MakeTransport() const {
  http::Request request;
  request.url = _url;
  if (_requestType == RequestType::GET) {
    request.method = http::Request::Method::Get;
  } else if (_postData) {
    request.method = http::Request::Method::Put;
    request.body = *_postData;
  } else {
    request.method = http::Request::Method::Post;
    if (_webForm) request.form = *_webForm;
  }
  return request;
}

Web& Web::AddHeader(const std::string& field, const std::string& value) {
  // The transport request is made now, from the form as it stands; what is added to the form later is
  // not sent.
  if (!_www) _www = MakeTransport();
  _www->headers.emplace_back(field, value);
  return *this;
}

Web& Web::SetReferenceImage(std::shared_ptr<Texture2D> texture) {
  _refImage = std::move(texture);
  return *this;
}

Web& Web::SetCache() {
  shouldUseCache = true;
  return *this;
}

Web& Web::SetOnSuccessDelegate(Success callback) {
  OnSuccess = std::move(callback);
  return *this;
}

Web& Web::SetOnFailureDelegate(Fail callback) {
  OnFail = std::move(callback);
  return *this;
}

Web& Web::Connect(bool autoDestroy) {
  // Also refuses a request that was closed before it was sent, whose object is already being
  // destroyed.
  if (connected_ || closed_) {
    engine().console().LogWarning("Web -> Connect -> a request is sent once (" + gameObject()->name() + ")");
    return *this;
  }
  connected_ = true;
  _autoDestroy = autoDestroy;
  StartCoroutine("ConnectionCo", ConnectionCo());
  return *this;
}

Routine Web::ConnectionCo() {
  Device* device = engine().services().Get<Device>();
  if (device && !device->IsNetworkReachable()) {
    if (OnFail) OnFail(*this, Response("check the connectivity", "ERROR : NO ACTIVE CONNECTION"));
    co_return;
  }
  if (shouldUseCache) {
    std::string outUrl;
    // On a hit the URL is replaced by the stored file's, so from here on _url may differ from what
    // the caller set. The transport must therefore be built, or rebuilt for a picture, after this
    // step.
    cacheHit_ = WebCacheManager::Instance()->LoadUrl(outUrl, _url);
    _url = outUrl;
  }
  if (!_www) {
    _www = MakeTransport();
  } else if (_requestType == RequestType::GET && _responseType == ResponseType::IMAGE) {
    // A picture is always fetched from the URL as it is now (a cache hit points at the stored file).
    // The headers the caller set are kept.
    auto headers = std::move(_www->headers);
    _www = MakeTransport();
    _www->headers = std::move(headers);
  }
  // Local files may be read only when the cache supplied the URL, not when a caller passed one.
  _www->allowLocalFile = cacheHit_;

  Ref<Web> self(this);
  transferId_ = backend::HttpClientOf(engine()).Start(*_www, [self](http::Result result) {
    if (self) self->Complete(std::move(result));
  });
  // Keeps the routine alive for the length of the transfer; it ends once Complete or StopTransfer
  // sets the ID back to 0.
  co_await WaitWhile([this] { return transferId_ != 0; });
}

void Web::Complete(http::Result result) {
  // Cleared before any callback runs, so a Close from inside the callback finds no running
  // transfer and does not try to cancel the one that has just ended.
  transferId_ = 0;
  if (closed_) return;
  if (debug) GLog::Log("Web Error :" + result.error);

  std::shared_ptr<Texture2D> image;
  if (result.ok() && _responseType == ResponseType::IMAGE) {
    image = std::make_shared<Texture2D>();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.body.data());
    // A picture that cannot be decoded gets an error text here, which turns a successful transfer
    // into a failure for the test below.
    if (!image->LoadImage({bytes, result.body.size()})) result.error = "the answer is not a PNG or JPEG picture";
  }

  if (!result.ok()) {
    if (OnFail) OnFail(*this, Response(std::move(result.body), std::move(result.error)));
  } else if (OnSuccess) {
    switch (_responseType) {
      case ResponseType::IMAGE: {
        Response response({}, {}, image);
        // Only a freshly downloaded picture is stored; one that came from the cache is there
        // already.
        if (shouldUseCache && !cacheHit_) WebCacheManager::Instance()->AddInCache(response, ResponseType::IMAGE, _url);
        OnSuccess(*this, response);
        break;
      }
      case ResponseType::TEXT:
        OnSuccess(*this, Response(std::move(result.body), {}));
        break;
      case ResponseType::AUDIO:
        break;
    }
  }
  // Does nothing when the callback has closed the request itself, as Close returns at once the
  // second time.
  if (_autoDestroy) Close();
}

void Web::StopTransfer() {
  if (transferId_ == 0) return;
  backend::HttpClientOf(engine()).Cancel(transferId_);
  transferId_ = 0;
}

void Web::Close() {
  if (closed_) return;
  // Set before the rest so that a repeated call stops at the test above. Destroying the object
  // later leads to OnDestroy, whose StopTransfer then finds the ID at 0.
  closed_ = true;
  StopTransfer();
  _www.reset();
  engine().Destroy(gameObject());
}

// Covers an object destroyed without Close, as in a scene change: the transfer is cancelled
// instead of running on for nobody.
void Web::OnDestroy() { StopTransfer(); }

}  // namespace qp::GWebUtility
