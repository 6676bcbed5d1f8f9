#pragma once

#include <memory>
#include <string>

#include "platform/ui/Picture.h"

namespace pv {

// How a request ended: a transport failure (with its description), or an HTTP status and body.
struct Outcome {
  std::string transportError;  // empty when a reply arrived
  int status = 0;
  std::string statusLine;  // e.g. "HTTP/1.1 404 Not Found"
  std::string body;
  // For picture requests: the decoded picture, absent when the bytes were not an image.
  std::shared_ptr<const Picture> picture;

  static Outcome transportFailure(std::string description);
  static Outcome reply(int status, std::string body);

  // The failure test of every form POST and GET: no reply, or an HTTP status of 400 or more.
  bool failed() const { return !transportError.empty() || status >= 400; }
  // The stricter test of the JSON posts and the fantasy picture loader: also a failure when the
  // received data could not be decoded (a picture request whose bytes were no picture).
  bool succeeded(bool expectPicture = false) const {
    return !failed() && (!expectPicture || picture != nullptr);
  }
  // The short description that gets logged for a failure.
  std::string errorDescription() const;
};

}  // namespace pv
