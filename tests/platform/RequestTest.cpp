/*
 * Checks how requests are built and encoded, which addresses count as web addresses, and when an
 * outcome counts as failed. The last test sends requests through a ScriptedServer from coroutines
 * owned by a TaskScope. There the test drives time itself: each frame moves the clock, lets the
 * server deliver what is due, then dispatches the waiting tasks.
 */
#include <gtest/gtest.h>

#include "platform-headless/ScriptedServer.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"
#include "platform/net/Request.h"
#include "platform/task/TaskScope.h"

namespace pv {
namespace {

TEST(Requests, FormFieldsKeepTheirOrderAndAreEncoded) {
  Request r = Request::form("http://127.0.0.1:8080/api/mobile/registration");
  r.field("device_token", "id 1").field("email", "a+b@x.in").field("refer_code", "");
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.kind, RequestKind::Form);
  // The space becomes + and so a literal + has to become %2B, or the two would decode alike. An
  // empty value still sends its name and equals sign.
  EXPECT_EQ(r.encodedForm(), "device_token=id+1&email=a%2Bb%40x.in&refer_code=");
  EXPECT_EQ(formDecode(formEncode("₹ 49 & more=yes")), "₹ 49 & more=yes");
}

TEST(Requests, AFormWithNoFieldsIsStillAPostWithAnEmptyBody) {
  Request r = Request::form("http://127.0.0.1:8080/api/player/getbots");
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.kind, RequestKind::Form);
  EXPECT_EQ(r.encodedForm(), "");
}

TEST(Requests, KindsOfRequest) {
  Request raw = Request::rawPost("https://x/api/fantasyteam/create", "{\"a\":1}", "application/json");
  EXPECT_EQ(raw.kind, RequestKind::Raw);
  EXPECT_EQ(raw.header("Content-Type"), "application/json");
  Request upload = Request::form("https://x/api/player/profile/pan/update");
  upload.field("playerid", "7").attach({"pan_image", "pan.png", "image/png", "bytes"});
  // Attaching a file turns a request that began as a form into a multipart one.
  EXPECT_EQ(upload.kind, RequestKind::Multipart);
  EXPECT_EQ(Request::picture("https://x/p.png").kind, RequestKind::Picture);
  EXPECT_EQ(Request::get("https://x/v").method, "GET");
}

TEST(Requests, OnlyWebAddressesAreFetched) {
  for (const char* good : {"http://a", "https://a/b?c=1", "HTTPS://A"})
    EXPECT_TRUE(isWebAddress(good)) << good;
  // A scheme with no host, and an address with a leading space, are refused along with the foreign
  // schemes.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://a", "", "http://", "intent://x", " http://a"})
    EXPECT_FALSE(isWebAddress(bad)) << bad;
}

TEST(Requests, TheOutcomeTest) {
  EXPECT_TRUE(Outcome::transportFailure("Cannot resolve destination host").failed());
  EXPECT_TRUE(Outcome::reply(404, "{\"message\":\"x\"}").failed());
  EXPECT_TRUE(Outcome::reply(500, "").failed());
  // Failure starts somewhere above 302 and no later than 404: a redirect status passes, and so
  // does an empty body.
  EXPECT_FALSE(Outcome::reply(200, "").failed());
  EXPECT_FALSE(Outcome::reply(302, "").failed());
  // The stricter success of the picture loader: a reply that is not a picture fails it.
  Outcome notAPicture = Outcome::reply(200, "<html>");
  EXPECT_FALSE(notAPicture.succeeded(/*expectPicture=*/true));
  EXPECT_TRUE(notAPicture.succeeded());
  EXPECT_EQ(Outcome::reply(404, "").errorDescription(), "HTTP/1.1 404");
}

TEST(Requests, TheScriptedServerAnswersOnTheVirtualClockAndRecords) {
  Scheduler scheduler;
  Log log;
  ScriptedServer server(scheduler);
  server.on("api/player/details").reply(200, "{\"a\":1}").delay(0.5);
  server.on("api/player/getbots").fail("Cannot connect to destination host");
  server.on("file.png").reply(200, "not a png");

  TaskScope scope(scheduler, log);
  std::vector<std::pair<double, Outcome>> results;
  auto ask = [&](Request r) {
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine frame, while captures would live in the closure, which is destroyed at the end of
    // this statement, before the task resumes.
    scope.start([](ScriptedServer& http, Request request, Scheduler& s,
                   std::vector<std::pair<double, Outcome>>& out) -> Task<> {
      Outcome o = co_await http.send(std::move(request));
      out.emplace_back(s.now(), std::move(o));
    }(server, std::move(r), scheduler, results));
  };
  ask(Request::form("http://h/api/player/details").field("playerid", "7"));
  ask(Request::form("http://h/api/player/getbots"));
  ask(Request::picture("file:///etc/passwd"));
  // Sixty frames make one second, enough for the reply delayed by 0.5. The pump sits between the
  // two halves of the frame, so a reply due at the new time is handed over before tasks are
  // dispatched.
  for (int i = 0; i < 60; ++i) {
    scheduler.beginFrame(1.0 / 60);
    server.pump();
    scheduler.dispatch();
  }
  ASSERT_EQ(results.size(), 3u);
  // Results stand in order of completion, not of asking. Both failures arrive ahead of the details
  // reply, which was asked for first but is held until 0.5 s, frame 30.
  EXPECT_EQ(results[0].second.transportError, "Cannot connect to destination host");
  EXPECT_EQ(results[1].second.transportError, "Unsupported protocol");
  EXPECT_NEAR(results[2].first, 0.5, 1e-9);
  EXPECT_EQ(results[2].second.body, "{\"a\":1}");
  ASSERT_EQ(server.countTo("api/player/details"), 1u);
  EXPECT_EQ(server.requestsTo("api/player/details")[0]->request.fields[0], (NameValue{"playerid", "7"}));
}

}  // namespace
}  // namespace pv
