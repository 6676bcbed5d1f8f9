/*
 * Translates a request into libcurl options, gathers the reply through two callbacks and turns the
 * result into an Outcome. A Transfer serves one run: prepare, then the client driving the handle,
 * then finish. prepare allocates the header list and form that the destructor frees, and finish
 * moves the body out, so neither is meant to be repeated on the same object.
 */
#include "platform-curl/Transfer.h"

#include <mutex>

#include "platform/ui/Picture.h"

namespace pv::curl {

namespace {
// Redirects past this many are a loop, not a page that moved.
constexpr long kMaxRedirects = 16;

// "HTTP/1.1 404 Not Found\r\n" loses its line ending; a text of blanks alone gives an empty
// string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

void ensureGlobalInit() {
  // Threads arriving together wait until the one set-up call has returned, so none of them makes a
  // handle too early.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Transfer::Transfer(Request request) : request_(std::move(request)) {}

// libcurl takes ownership of neither the form nor the header list, so both are freed here, after
// the handle has stopped using them.
Transfer::~Transfer() {
  if (mime_) curl_mime_free(mime_);
  if (headers_) curl_slist_free_all(headers_);
}

void Transfer::prepare(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process in a
  // multithreaded program.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Addresses come partly from server replies: nothing but http and https is ever fetched, and a
  // redirect cannot lead anywhere else either.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate's name match the host, on top of the chain check
  // above.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

  switch (request_.kind) {
    case RequestKind::Form:
      // CURLOPT_POSTFIELDS keeps the pointer and does not copy, so the encoded form has to live in
      // a member; a local string would be gone before the transfer sends it.
      postFields_ = request_.encodedForm();
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postFields_.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postFields_.c_str());
      break;
    case RequestKind::Raw:
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // The explicit size lets a body contain zero bytes; without it libcurl would measure the
      // text up to the first one.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.c_str());
      break;
    case RequestKind::Multipart: {
      mime_ = curl_mime_init(easy);
      for (const auto& [name, value] : request_.fields) {
        curl_mimepart* part = curl_mime_addpart(mime_);
        curl_mime_name(part, name.c_str());
        // Mime parts copy their data, and the given length keeps zero bytes inside a value.
        curl_mime_data(part, value.data(), value.size());
      }
      if (request_.file) {
        const AttachedFile& file = *request_.file;
        curl_mimepart* part = curl_mime_addpart(mime_);
        curl_mime_name(part, file.field.c_str());
        curl_mime_filename(part, file.fileName.c_str());
        if (!file.contentType.empty()) curl_mime_type(part, file.contentType.c_str());
        curl_mime_data(part, file.bytes.data(), file.bytes.size());
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime_);
      break;
    }
    case RequestKind::Get:
    case RequestKind::Picture:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
  }

  for (const auto& [name, value] : request_.headers)
    headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
  // An upload goes at once rather than after a 100-continue round trip the servers never ask for.
  headers_ = curl_slist_append(headers_, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
}

Outcome Transfer::finish(CURL* easy, CURLcode result) {
  // Only a transport failure ends here. A 404 arrives with CURLE_OK and continues below as a reply
  // with its status. libcurl's error buffer usually says more than the generic text, which stands
  // in when the buffer is empty.
  if (result != CURLE_OK)
    return Outcome::transportFailure(errorBuffer_[0] ? trimmed(errorBuffer_) : curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  Outcome outcome = Outcome::reply(static_cast<int>(status), std::move(body_));
  // The status line is the description of an HTTP failure, as the server wrote it.
  if (outcome.status >= 400)
    outcome.statusLine = statusLine_.empty() ? "HTTP/1.1 " + std::to_string(outcome.status) : statusLine_;
  // A picture that cannot be decoded is still returned as a reply, with its body but without a
  // picture.
  if (request_.kind == RequestKind::Picture && !outcome.failed()) {
    if (auto picture = decodePicture(outcome.body)) {
      picture->source = request_.url;
      outcome.picture = std::move(picture);
    }
  }
  return outcome;
}

// A body may come in many pieces, so each is appended. Returning a number other than the bytes
// received would make libcurl abort the transfer.
size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  static_cast<Transfer*>(self)->body_.append(data, size * count);
  return size * count;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  // The header data is not zero-terminated, so its length has to come from the arguments.
  const std::string_view line(data, size * count);
  // Each response of a redirect chain starts with its own status line; the last one counts, and
  // its body is the only one kept.
  if (line.starts_with("HTTP/")) {
    transfer->statusLine_ = trimmed(line);
    transfer->body_.clear();
  }
  return size * count;
}

Outcome refusedScheme() {
  return Outcome::transportFailure(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));
}

Outcome timedOut() {
  return Outcome::transportFailure(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
}

}  // namespace pv::curl
