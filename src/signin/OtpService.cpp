/*
 * Builds the JSON requests that send and check a one-time code, and reads from the replies the
 * request id and the confirmation. The initiate and verify calls each pair a body builder with a
 * path and hand both to post, which adds the credentials and blocks until it has an outcome. The
 * id read from the first reply is what the second call needs, so they run in that order. The body
 * builders and reply readers are static and touch no network.
 */
#include "signin/OtpService.h"

#include <stdexcept>

#include "core/ServerApi.h"
#include "platform/json/Reading.h"

namespace pv {

namespace {

JsonReply parsedReply(std::string_view replyText) {
  JsonReply reply(replyText);
  if (!reply.valid()) throw std::runtime_error("the OTP service's reply is not JSON");
  return reply;
}

}  // namespace

Outcome OtpService::initiate(std::string_view contactNo) {
  return post(api::otpInitiate, initiateBody(contactNo));
}

Outcome OtpService::verify(std::string_view requestId, std::string_view otp) {
  return post(api::otpVerify, verifyBody(requestId, otp));
}

std::string OtpService::initiateBody(std::string_view contactNo) {
  Json body = Json::object();
  // The prefix goes on without a look at the number, so callers pass the national digits alone:
  // "9000000000" is sent as "+919000000000".
  body["phoneNumber"] = "+91" + std::string(contactNo);
  body["expiry"] = 30;
  body["otpLength"] = 4;
  body["channels"] = Json::array({"SMS"});
  Json metadata = Json::object();
  metadata["key1"] = "Data1";
  metadata["key2"] = "Data2";
  body["metadata"] = std::move(metadata);
  // Ill-formed UTF-8 in the text becomes the replacement character; the default handler would
  // throw. The -1 keeps the body on one line.
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string OtpService::verifyBody(std::string_view requestId, std::string_view otp) {
  Json body = Json::object();
  body["requestId"] = std::string(requestId);
  body["otp"] = std::string(otp);
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string OtpService::requestIdOf(std::string_view replyText) {
  return json::text(parsedReply(replyText)["requestId"]);
}

bool OtpService::confirmsVerified(std::string_view replyText) {
  return json::isTrue(parsedReply(replyText)["isOTPVerified"]);
}

Outcome OtpService::post(std::string_view path, std::string body) {
  // The credentials travel only in these headers; nothing here or in the callers logs a request.
  Request request =
      Request::rawPost(strings_.otpServiceRoot + std::string(path), std::move(body), "application/json");
  request.header("clientId", strings_.otpClientId).header("clientSecret", strings_.otpClientSecret);
  return http_.perform(request, kTimeLimit);
}

}  // namespace pv
