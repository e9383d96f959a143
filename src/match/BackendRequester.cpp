/*
 * Keeps requests in a list and answers the oldest open one, on demand or within Send when
 * answerAtOnce is set. Succeed and Fail share one helper and differ only in the callback it picks.
 */
#include "match/BackendRequester.h"

namespace qp {

void RecordingBackendRequester::Send(const std::string& apiKeyName, const std::string& method, Fields fields,
                                     Fields headers, Callback onSuccess, Callback onFailure) {
  requests.push_back({apiKeyName, method, std::move(fields), std::move(headers), std::move(onSuccess),
                      std::move(onFailure), false});
  if (answerAtOnce) Succeed(answerText);
}

namespace {
bool Answer(std::vector<RecordingBackendRequester::Request>& requests, const std::string& text, bool success) {
  for (auto& r : requests) {
    if (r.answered) continue;
    // Marked before the callback runs, so an answer given from inside the callback goes to the
    // next open request.
    r.answered = true;
    // Copy the callback: it may send another request, which can move the list.
    auto callback = success ? r.onSuccess : r.onFailure;
    if (callback) callback(text);
    return true;
  }
  return false;
}
}  // namespace

bool RecordingBackendRequester::Succeed(const std::string& text) { return Answer(requests, text, true); }
bool RecordingBackendRequester::Fail(const std::string& text) { return Answer(requests, text, false); }

// The first entry with the name wins; a missing name and an empty value look the same.
std::string RecordingBackendRequester::Value(const Fields& list, const std::string& name) {
  for (const auto& [key, value] : list) {
    if (key == name) return value;
  }
  return {};
}

}  // namespace qp
