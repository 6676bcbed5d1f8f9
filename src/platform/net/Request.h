#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

enum class RequestKind { Form, Multipart, Raw, Get, Picture };
std::string_view requestKindName(RequestKind kind);

using NameValue = std::pair<std::string, std::string>;

struct AttachedFile {
  std::string field;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

// One request as the client means it; each host turns it into bytes on the wire.
struct Request {
  std::string method = "GET";
  std::string url;
  RequestKind kind = RequestKind::Get;
  std::vector<NameValue> fields;   // form fields in the order added
  std::vector<NameValue> headers;  // headers the client sets itself
  std::string body;                // the raw body of a Raw request
  std::optional<AttachedFile> file;

  // A form POST: URL-encoded, or multipart once a file is attached.
  static Request form(std::string url);
  static Request rawPost(std::string url, std::string body, std::string contentType);
  static Request get(std::string url);
  static Request picture(std::string url);

  Request& field(std::string name, std::string value);
  Request& header(std::string name, std::string value);
  Request& attach(AttachedFile attached);

  std::string header(std::string_view name) const;
  // The body of a URL-encoded form, as it goes on the wire.
  std::string encodedForm() const;
};

// Percent-encodes a form name or value (application/x-www-form-urlencoded, UTF-8).
std::string formEncode(std::string_view text);
std::string formDecode(std::string_view text);

// Only http and https addresses are ever fetched or opened: addresses come partly from server
// replies, and any other scheme (file:, data:, javascript:, intent:) must not reach a transport.
bool isWebAddress(std::string_view url);

}  // namespace pv
