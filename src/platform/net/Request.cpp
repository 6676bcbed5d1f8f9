/*
 * Builds requests, encodes and decodes form text, checks addresses and describes how a request
 * ended. A factory sets the method and kind, then field, header and attach return the same request
 * so that calls can be chained. encodedForm turns the collected fields into body text through
 * formEncode. An Outcome is made either as a transport failure or as a reply, and the two are told
 * apart by whether transportError is empty.
 */
#include "platform/net/Request.h"

#include <cctype>

#include "platform/net/Outcome.h"

namespace pv {

std::string_view requestKindName(RequestKind kind) {
  switch (kind) {
    case RequestKind::Form:
      return "form";
    case RequestKind::Multipart:
      return "multipart";
    case RequestKind::Raw:
      return "raw";
    case RequestKind::Get:
      return "get";
    case RequestKind::Picture:
      return "picture";
  }
  return "get";
}

Request Request::form(std::string url) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.kind = RequestKind::Form;
  return request;
}

Request Request::rawPost(std::string url, std::string body, std::string contentType) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.kind = RequestKind::Raw;
  request.body = std::move(body);
  request.headers.emplace_back("Content-Type", std::move(contentType));
  return request;
}

Request Request::get(std::string url) {
  Request request;
  request.url = std::move(url);
  return request;
}

Request Request::picture(std::string url) {
  Request request = get(std::move(url));
  request.kind = RequestKind::Picture;
  return request;
}

Request& Request::field(std::string name, std::string value) {
  fields.emplace_back(std::move(name), std::move(value));
  return *this;
}

Request& Request::header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

// Turns the request into a multipart one and keeps the fields added so far; a second call replaces
// the first file.
Request& Request::attach(AttachedFile attached) {
  file = std::move(attached);
  kind = RequestKind::Multipart;
  return *this;
}

// Names are compared case-sensitively and the first match wins, so "content-type" does not find
// "Content-Type".
std::string Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return {};
}

// Fields a = "x y" and b = "1&2" give "a=x+y&b=1%262"; encoding the & inside the value keeps it
// apart from the separator.
std::string Request::encodedForm() const {
  std::string encoded;
  for (const auto& [name, value] : fields) {
    if (!encoded.empty()) encoded += '&';
    encoded += formEncode(name);
    encoded += '=';
    encoded += formEncode(value);
  }
  return encoded;
}

std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: isalnum needs a non-negative value, and the shift must give a table
  // index from 0 to 15. The byte 0xC3 becomes "%C3".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string formDecode(std::string_view text) {
  auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // Both hex digits must be present and valid. Otherwise the percent sign is copied as it
      // stands, so "%4" at the end and "%zz" come through unchanged.
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool isWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return (startsWithNoCase("http://") && url.size() > 7) || (startsWithNoCase("https://") && url.size() > 8);
}

Outcome Outcome::transportFailure(std::string description) {
  Outcome outcome;
  // An empty transportError means that a reply arrived, so an empty description is replaced to
  // keep the outcome a failure.
  outcome.transportError = description.empty() ? std::string("transport failure") : std::move(description);
  return outcome;
}

Outcome Outcome::reply(int status, std::string body) {
  Outcome outcome;
  outcome.status = status;
  outcome.body = std::move(body);
  return outcome;
}

std::string Outcome::errorDescription() const {
  if (!transportError.empty()) return transportError;
  if (!statusLine.empty()) return statusLine;
  if (status >= 400) return "HTTP/1.1 " + std::to_string(status);
  // Does not know what kind of request was made: a reply below 400 with neither status line nor
  // picture gets this text. The result is meaningful only after the caller's own failure test.
  if (!succeeded(true) && !failed()) return "Cannot decode the received image";
  return {};
}

}  // namespace pv
