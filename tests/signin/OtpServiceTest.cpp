/*
 * Checks that request bodies stay valid JSON when the texts put into them hold quotes, backslashes
 * or line breaks, by parsing each body again, and that replies which cannot be parsed throw.
 */
#include <gtest/gtest.h>

#include "platform/json/Reading.h"
#include "signin/OtpService.h"

namespace pv {
namespace {

TEST(OtpService, BodiesAreJsonWhateverTheTextsHold) {
  const std::string verify = OtpService::verifyBody("r\"1\\", "12\n\"34");
  JsonReply reply(verify);
  ASSERT_TRUE(reply.valid()) << verify;
  EXPECT_EQ(json::count(reply.root()), 2u);
  EXPECT_EQ(json::text(reply["requestId"]), "r\"1\\");
  EXPECT_EQ(json::text(reply["otp"]), "12\n\"34");

  JsonReply initiate(OtpService::initiateBody("98\"76"));
  ASSERT_TRUE(initiate.valid());
  // The +91 prefix is added to the number as given; nothing strips the quote.
  EXPECT_EQ(json::text(initiate["phoneNumber"]), "+9198\"76");
  EXPECT_EQ(json::count(initiate.root()), 5u);
}

TEST(OtpService, RepliesThatAreNotJsonThrow) {
  for (const char* text : {"", "ok", "requestId=1", "{\"requestId\":"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(OtpService::requestIdOf(text), std::exception);
    EXPECT_THROW(OtpService::confirmsVerified(text), std::exception);
  }
  EXPECT_EQ(OtpService::requestIdOf(R"({"requestId":"abc"})"), "abc");
  // Valid JSON without the key gives empty text, not an exception.
  EXPECT_EQ(OtpService::requestIdOf(R"({"other":1})"), "");
}

}  // namespace
}  // namespace pv
