/*
 * Copies a description of each outgoing request into a list, then hands the request to the
 * transport behind it. Asynchronous and blocking sends share that one list, so it holds them in
 * the order they were made, and takeNew() empties it. Credential header values are masked while
 * the copy is made, before anything is stored.
 */
#include "automation/RecordingHttpClient.h"

#include <cctype>

namespace pv::automation {

namespace {
bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

bool isCredentialHeader(std::string_view name) {
  // Header names compare without regard to case, so "CLIENTID" is masked as well.
  return sameNoCase(name, "clientId") || sameNoCase(name, "clientSecret");
}

SentRequest describe(const Request& request, bool blocking) {
  SentRequest sent;
  sent.method = request.method;
  sent.url = request.url;
  sent.kind = request.kind;
  sent.fields = request.fields;
  for (const auto& [name, value] : request.headers)
    sent.headers.emplace_back(name, isCredentialHeader(name) ? std::string("***") : value);
  // Only raw and form requests get a body; for other kinds it stays absent, which differs from an
  // empty one.
  if (request.kind == RequestKind::Raw) sent.body = request.body;
  if (request.kind == RequestKind::Form) sent.body = request.encodedForm();
  if (request.file)
    sent.file = SentRequest::File{request.file->field, request.file->fileName, request.file->contentType,
                                  request.file->bytes.size()};
  sent.blocking = blocking;
  return sent;
}

HttpClient::RequestId RecordingHttpClient::begin(Request request, Completion done) {
  // The description must be taken first, because the next line moves the request away.
  sent_.push_back(describe(request, false));
  return http_.begin(std::move(request), std::move(done));
}

Outcome RecordingHttpClient::perform(const Request& request, double timeoutSeconds) {
  sent_.push_back(describe(request, true));
  return blocking_.perform(request, timeoutSeconds);
}

std::vector<SentRequest> RecordingHttpClient::takeNew() {
  std::vector<SentRequest> fresh;
  // Swapping with an empty vector hands over the records and leaves the list empty for the next
  // call without copying them.
  fresh.swap(sent_);
  return fresh;
}

}  // namespace pv::automation
