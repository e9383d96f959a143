/*
 * Runs HTTP transfers side by side on one libcurl multi handle. Start gives each request an id,
 * then either queues a ready result in finished_ or hands a Transfer to curl and keeps it in
 * transfers_. Pump drives curl through Collect, where Finish moves ended and stalled transfers to
 * finished_, and then runs the callbacks from delivering_. Transfers advance and callbacks run
 * only inside Pump, so the owner has to keep calling it; Wait merely sleeps until there may be
 * something to pump.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>

namespace qp::http {

namespace {

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// curl's global setup belongs to the process, not to one client, so however many clients are built
// it runs once, before the first multi handle is made.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsTokenChar(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Header names are tokens; values may not break the line (or carry NUL).
bool IsHeaderName(const std::string& name) { return !name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar); }
bool IsHeaderValue(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

using SteadyClock = std::chrono::steady_clock;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The bytes are read as unsigned so that the shift below gives an index from 0 to 15. The UTF-8
  // pair C3 A9 becomes "%C3%A9"; a plain char could be negative there. A space becomes "%20", not
  // "+".
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// File parts are left out, as this form has no place for them. Parts a = "1 2" and b = "" give
// "a=1%202&b=".
std::string UrlEncodedForm(const std::vector<FormPart>& form) {
  std::string out;
  for (const FormPart& part : form) {
    if (part.isFile) continue;
    // Every written part leaves at least its "=", so `out` is empty only before the first one.
    if (!out.empty()) out.push_back('&');
    out += UrlEncode(part.name);
    out.push_back('=');
    out += UrlEncode(part.data);
  }
  return out;
}

// Everything one curl transfer needs until it ends. curl holds raw pointers to this object, its
// body and its error buffer, so it lives on the heap and must not move or die while the easy
// handle is in use.
struct HttpClient::Transfer {
  TransferId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::string body;          // what is sent
  std::string received;
  std::string statusLine;    // of the last answer (after redirects)
  std::size_t limit = 0;
  bool tooLarge = false;
  // When a byte last moved either way; a transfer quiet for the stall time is given up.
  SteadyClock::time_point lastActivity = SteadyClock::now();
  // Byte totals at the last progress call, kept to tell real movement from a repeated call.
  curl_off_t lastDown = 0, lastUp = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Done done;

  ~Transfer() {
    // The easy handle goes first because it still refers to the mime parts and the header list.
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so `received` never exceeds the limit: with a limit of 10 and 8
    // bytes held, a chunk of 2 fits and a chunk of 3 ends the transfer.
    if (self->received.size() + bytes > self->limit) {
      self->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    self->received.append(data, bytes);
    self->lastActivity = SteadyClock::now();
    return bytes;
  }

  static int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* self = static_cast<Transfer*>(user);
    // curl also calls this while nothing moves, so only a changed total counts as activity.
    // Uploads depend on it, since the other callbacks see only incoming data.
    if (down != self->lastDown || up != self->lastUp) {
      self->lastDown = down;
      self->lastUp = up;
      self->lastActivity = SteadyClock::now();
    }
    // Any other value would make curl abort the transfer.
    return 0;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    self->lastActivity = SteadyClock::now();
    // Each answer in a redirect chain begins with such a line and overwrites the one before, which
    // leaves the final answer's.
    if (line.substr(0, 5) == "HTTP/") {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      self->statusLine.assign(line);
    }
    return bytes;
  }
};

HttpClient::HttpClient(ClientOptions options) : options_(std::move(options)) {
  GlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // An easy handle must leave the multi handle before it is cleaned up, and the multi handle goes
  // last. Callbacks still waiting are destroyed without being run.
  for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(Multi(multi_), transfer->easy);
  transfers_.clear();
  finished_.clear();
  delivering_.clear();
  curl_multi_cleanup(Multi(multi_));
}

// Never calls `done` itself: even a request refused here gets an id and has its error delivered by
// a later Pump, so the caller can store the id before any answer comes.
HttpClient::TransferId HttpClient::Start(Request request, Done done) {
  const TransferId id = ++lastId_;

  // All headers are checked before anything else happens, and one bad header refuses the whole
  // request, file URLs included.
  for (const auto& [name, value] : request.headers) {
    if (!IsHeaderName(name) || !IsHeaderValue(value)) {
      // The value may be a credential, so only a well-formed name is named.
      std::string what = IsHeaderName(name) ? "the header \"" + name + "\"" : std::string("a header name");
      finished_.push_back({id, {0, {}, what + " holds characters a header cannot carry; nothing was sent"}, std::move(done)});
      return id;
    }
  }

  if (StartsWith(request.url, "file://")) {
    // Only the game's own cache files come this way; they are read here and handed over at the next Pump.
    Result result;
    if (!request.allowLocalFile) {
      result.error = "file URLs are not fetched";
    } else {
      std::ifstream in(request.url.substr(7), std::ios::binary);
      if (!in) {
        result.error = "cannot read the local file";
      } else {
        result.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Gives a file that was read the same look as a successful web answer.
        result.status = 200;
      }
    }
    finished_.push_back({id, std::move(result), std::move(done)});
    return id;
  }

  auto transfer = std::make_unique<Transfer>();
  Transfer& t = *transfer;
  t.id = id;
  t.done = std::move(done);
  t.limit = options_.maxBodyBytes;
  t.easy = curl_easy_init();
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // Collect gets only the easy handle from curl and finds its Transfer again through this pointer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have their own list, so a server cannot send the client on to another kind of URL.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options_.maxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  // curl leaves progress calls off by default; without this line OnProgress would never run and a
  // long upload could be taken for stalled.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

  // A header given without a value is removed by curl. Otherwise a larger upload could first wait
  // for the server's "100 Continue".
  t.headers = curl_slist_append(t.headers, "Expect:");
  bool hasContentType = false;
  for (const auto& [name, value] : request.headers) {
    // Header names ignore case, so "content-type" counts too.
    if (curl_strequal(name.c_str(), "Content-Type")) hasContentType = true;
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  }

  switch (request.method) {
    case Request::Method::Get:
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      break;
    case Request::Method::Put:
      t.body = std::move(request.body);
      // Changes only the verb; the body itself is sent through the POST options below.
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
      // curl keeps this pointer without copying the bytes, so the body was moved into the Transfer
      // first. The explicit size lets it contain NUL bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
      // Without a type of its own the body would go out labelled as a URL-encoded form, curl's
      // default for POST fields.
      if (!hasContentType) t.headers = curl_slist_append(t.headers, "Content-Type: application/octet-stream");
      break;
    case Request::Method::Post: {
      // A single file part makes the whole form multipart; a form with none is sent URL-encoded.
      const bool multipart = std::any_of(request.form.begin(), request.form.end(), [](const FormPart& p) { return p.isFile; });
      if (multipart) {
        t.mime = curl_mime_init(e);
        for (const FormPart& part : request.form) {
          curl_mimepart* m = curl_mime_addpart(t.mime);
          curl_mime_name(m, part.name.c_str());
          // Unlike the POST fields, this data is copied by curl, so `request` may end with this
          // function.
          curl_mime_data(m, part.data.data(), part.data.size());
          if (part.isFile) {
            curl_mime_filename(m, part.fileName.c_str());
            curl_mime_type(m, part.contentType.empty() ? "application/octet-stream" : part.contentType.c_str());
          }
        }
        curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
      } else {
        t.body = UrlEncodedForm(request.form);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
      }
      break;
    }
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

  if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
    // The Transfer never reaches transfers_ and is freed on return, so its callback is moved out
    // to report the failure.
    finished_.push_back({id, {0, {}, "the transfer could not be started"}, std::move(t.done)});
    return id;
  }
  transfers_.emplace(id, std::move(transfer));
  return id;
}

// True means the request was still pending and its callback will not run. False means the id is
// unknown, already delivered, or the one whose callback is running now.
bool HttpClient::Cancel(TransferId id) {
  if (auto it = transfers_.find(id); it != transfers_.end()) {
    curl_multi_remove_handle(Multi(multi_), it->second->easy);
    transfers_.erase(it);
    return true;
  }
  // A finished result waits in one of two queues; searching delivering_ as well lets a callback
  // cancel a later one of the same batch.
  for (auto* queue : {&finished_, &delivering_}) {
    auto it = std::find_if(queue->begin(), queue->end(), [id](const Finished& f) { return f.id == id; });
    if (it != queue->end()) {
      queue->erase(it);
      return true;
    }
  }
  return false;
}

void HttpClient::Finish(TransferId id, Result result) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  // Taken out before the erase below destroys the Transfer that owns it.
  Done done = std::move(it->second->done);
  curl_multi_remove_handle(Multi(multi_), it->second->easy);
  transfers_.erase(it);
  finished_.push_back({id, std::move(result), std::move(done)});
}

void HttpClient::Collect() {
  int running = 0;
  // Does what can be done without waiting and returns. It comes before the stall check so that
  // bytes which arrived between two pumps count as activity first.
  curl_multi_perform(Multi(multi_), &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    Result result;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &result.status);
    // Whatever arrived is passed on even with an error, so a 404 keeps its page and a broken
    // transfer its partial body.
    result.body = std::move(t->received);
    const CURLcode code = message->data.result;
    // Tested first because OnBody's refusal also reaches us as a curl write error, whose text
    // would hide the real reason.
    if (t->tooLarge) {
      result.error = "the answer is larger than " + std::to_string(t->limit) + " bytes";
    } else if (code != CURLE_OK) {
      result.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
      // Connection timeouts get the same "Timed out: " opening as the stalls below.
      if (code == CURLE_OPERATION_TIMEDOUT) result.error = "Timed out: " + result.error;
    } else if (result.status >= 400) {
      // curl counts a 404 as a completed transfer, so the error is made here, for example
      // "HTTP/1.1 404 Not Found".
      result.error = t->statusLine.empty() ? "HTTP error " + std::to_string(result.status) : t->statusLine;
    }
    Finish(t->id, std::move(result));
  }

  const auto now = SteadyClock::now();
  const auto stall = std::chrono::milliseconds(options_.stallTimeoutMs);
  // Ids are gathered first because Finish erases from transfers_, which would break the loop over
  // it.
  std::vector<TransferId> stalled;
  for (const auto& [id, transfer] : transfers_) {
    if (now - transfer->lastActivity > stall) stalled.push_back(id);
  }
  for (TransferId id : stalled) {
    Finish(id, {0, {}, "Timed out: nothing arrived for " + std::to_string(options_.stallTimeoutMs) + " ms"});
  }
}

void HttpClient::Pump() {
  if (!transfers_.empty()) Collect();
  // Callbacks may start or cancel transfers. What they start is called back at a later Pump, and each
  // one is taken off the queue before it runs, so a cancelled one never runs.
  delivering_.swap(finished_);
  while (!delivering_.empty()) {
    Finished next = std::move(delivering_.front());
    delivering_.pop_front();
    // A request without a callback still passes through the queue, and its result is dropped here.
    if (next.done) next.done(std::move(next.result));
  }
}

// Blocks until a socket is active or the time is up, and delivers nothing; a Pump has to follow.
// Results already queued make it return at once, since no socket would announce them.
void HttpClient::Wait(int timeoutMs) {
  if (!finished_.empty()) return;
  curl_multi_poll(Multi(multi_), nullptr, 0, timeoutMs, nullptr);
}

}  // namespace qp::http
