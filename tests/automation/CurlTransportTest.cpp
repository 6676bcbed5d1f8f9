/*
 * Drives the asynchronous and the blocking curl client against a loopback server and checks both
 * what the server received and what the caller got back. The asynchronous client works in two
 * steps: finishRunning waits for transfers to end, and pump then runs their completions. The
 * exchange helper does both for a single request, while the tests on limits, cancelling and nested
 * requests call the steps themselves. Where the server takes part, its routes are set up first,
 * then it is started, and only then are requests sent.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackServer.h"
#include "platform-curl/CurlBlockingClient.h"
#include "platform-curl/CurlHttpClient.h"
#include "platform/ui/Picture.h"

namespace pv {
namespace {

using testing::LoopbackServer;

// Sends one request and takes its outcome from the next pump, as a frame would.
Outcome exchange(CurlHttpClient& client, Request request) {
  // The completion writes to these locals by reference, so it has to run before this function
  // returns; the pump below is where that happens.
  std::optional<Outcome> outcome;
  int calls = 0;
  client.begin(std::move(request), [&](Outcome o) {
    ++calls;
    outcome = std::move(o);
  });
  // True means the transfers ended within ten seconds; false would mean the limit ran out first.
  EXPECT_TRUE(client.finishRunning(10));
  EXPECT_FALSE(outcome.has_value()) << "delivered outside a pump";
  client.pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.inFlight(), 0u);
  // With nothing delivered, a made-up failure lets the calling test go on to its own expectations
  // instead of reading an empty optional.
  return outcome.value_or(Outcome::transportFailure("no outcome"));
}

std::string tinyPng() {
  // Six opaque pixels of four bytes each, 3 wide and 2 high. Width and height differ, so a decoder
  // that swapped them would be noticed.
  const std::uint8_t pixels[] = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                 255, 255, 255, 255, 1, 2,   3, 255, 4, 5, 6,   255};
  return encodePng(3, 2, pixels);
}

class CurlTransport : public ::testing::Test {
 protected:
  // The loopback server is never reached through a proxy a machine may have configured.
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }

  // Members are destroyed in reverse order, so the client goes away before the server it talks to.
  LoopbackServer server;
  CurlHttpClient client;
};

TEST_F(CurlTransport, FormFieldsGoUrlEncodedInTheOrderAdded) {
  server.post("/api/player/details", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"message": "All Details Fetched Successfully"})", "application/json");
  });
  server.start();
  const Outcome outcome = exchange(client, Request::form(server.url("/api/player/details"))
                                               .field("playerid", "12")
                                               .field("note", "a b&c=d ₹")
                                               .field("empty", ""));
  EXPECT_FALSE(outcome.failed()) << outcome.errorDescription();
  EXPECT_EQ(outcome.status, 200);
  EXPECT_EQ(outcome.body, R"({"message": "All Details Fetched Successfully"})");
  const auto arrived = server.arrived();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].method, "POST");
  EXPECT_EQ(arrived[0].contentType, "application/x-www-form-urlencoded");
  // A blank becomes a plus sign, the ampersand and equals sign inside a value become %26 and %3D
  // so they cannot split the field, and the rupee sign becomes its three UTF-8 bytes. A field with
  // an empty value still keeps its name and equals sign.
  EXPECT_EQ(arrived[0].body, "playerid=12&note=a+b%26c%3Dd+%E2%82%B9&empty=");
}

TEST_F(CurlTransport, AnEmptyFormIsStillAPost) {
  server.post("/api/player/getbots", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"bots": []})", "application/json");
  });
  server.start();
  EXPECT_EQ(exchange(client, Request::form(server.url("/api/player/getbots"))).body, R"({"bots": []})");
  const auto arrived = server.arrived();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].method, "POST");
  // Without fields there is no body to hint at a post, so the method has to come from the kind of
  // request.
  EXPECT_EQ(arrived[0].body, "");
}

TEST_F(CurlTransport, AFileMakesTheFormMultipart) {
  server.post("/api/player/profile/image/update", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{}", "application/json");
  });
  server.start();
  // PNG data contains zero bytes, so comparing the whole string at the end also shows that the
  // upload does not stop at the first of them.
  const std::string png = tinyPng();
  const Outcome outcome = exchange(client, Request::form(server.url("/api/player/profile/image/update"))
                                               .field("playerid", "12")
                                               .attach({"image", "face.png", "image/png", png}));
  EXPECT_FALSE(outcome.failed()) << outcome.errorDescription();
  const auto arrived = server.arrived();
  ASSERT_EQ(arrived.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; the boundary after it is not fixed.
  EXPECT_EQ(arrived[0].contentType.rfind("multipart/form-data; boundary=", 0), 0u) << arrived[0].contentType;
  // Once a file is attached, ordinary fields travel as parts of the same body, and httplib lists
  // them beside the files.
  ASSERT_EQ(arrived[0].files.count("playerid"), 1u);
  EXPECT_EQ(arrived[0].files.find("playerid")->second.content, "12");
  ASSERT_EQ(arrived[0].files.count("image"), 1u);
  const auto& image = arrived[0].files.find("image")->second;
  EXPECT_EQ(image.filename, "face.png");
  EXPECT_EQ(image.content_type, "image/png");
  EXPECT_EQ(image.content, png);
}

TEST_F(CurlTransport, ARawBodyGoesAsItIsWithItsHeaders) {
  server.post("/api/fantasyteam/create", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("created", "text/plain");
  });
  server.start();
  const std::string body = R"({"teamname": "XI", "players": [{"p1": "7"}]})";
  const Outcome outcome =
      exchange(client, Request::rawPost(server.url("/api/fantasyteam/create"), body, "application/json")
                           .header("X-Trace", "t1"));
  EXPECT_EQ(outcome.body, "created");
  const auto arrived = server.arrived();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].body, body);
  // The type given with the body must win over the form type that libcurl would put on a post by
  // itself.
  EXPECT_EQ(arrived[0].contentType, "application/json");
  ASSERT_EQ(arrived[0].headers.count("X-Trace"), 1u);
  EXPECT_EQ(arrived[0].headers.find("X-Trace")->second, "t1");
  // libcurl can add an Expect header to a post on its own and then wait for the server's go-ahead;
  // none may arrive here.
  EXPECT_EQ(arrived[0].headers.count("Expect"), 0u);
}

TEST_F(CurlTransport, PicturesAreDecodedAndBytesThatAreNoPictureAreNot) {
  server.get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(tinyPng(), "image/png");
  });
  server.get("/not.png",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
  server.start();
  const Outcome picture = exchange(client, Request::picture(server.url("/pic.png")));
  ASSERT_TRUE(picture.succeeded(true)) << picture.errorDescription();
  EXPECT_EQ(picture.picture->width, 3);
  EXPECT_EQ(picture.picture->height, 2);
  // The picture remembers the address it came from.
  EXPECT_EQ(picture.picture->source, server.url("/pic.png"));

  // The transfer itself went well, so failed is false; succeeded(true) also asks for a decoded
  // picture and is false. Callers that need a picture must therefore use the second test.
  const Outcome broken = exchange(client, Request::picture(server.url("/not.png")));
  EXPECT_FALSE(broken.failed());
  EXPECT_FALSE(broken.succeeded(true));
  EXPECT_EQ(broken.errorDescription(), "Cannot decode the received image");

  // The same PNG bytes stay undecoded here: the kind of request decides on decoding, not the
  // content type of the reply.
  const Outcome plain = exchange(client, Request::get(server.url("/pic.png")));
  EXPECT_EQ(plain.picture, nullptr);
  EXPECT_EQ(server.arrived().back().method, "GET");
}

TEST_F(CurlTransport, AnHttpErrorIsAFailureDescribedByItsStatusLine) {
  server.post("/api/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("gone", "text/plain");
  });
  server.start();
  const Outcome outcome = exchange(client, Request::form(server.url("/api/missing")));
  EXPECT_TRUE(outcome.failed());
  EXPECT_EQ(outcome.status, 404);
  // An empty transport error tells an answer with an error status apart from a connection that
  // never gave one. In that case the description falls back to the status line.
  EXPECT_TRUE(outcome.transportError.empty());
  EXPECT_EQ(outcome.errorDescription(), "HTTP/1.1 404 Not Found");
}

TEST_F(CurlTransport, AServerThatIsNotThereIsATransportFailure) {
  // A port that was free a moment ago: bound, then closed without listening.
  int closedPort = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zero-initialised, so the port is 0 and the system picks a free one, which
    // getsockname then reads back.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Goes in as the size of the buffer and comes back as the size used, so it must be set before
    // the call.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The port is stored in network byte order and has to be turned round before it is put into an
    // address text.
    closedPort = ntohs(address.sin_port);
    ::close(fd);
  }
  const Outcome outcome =
      exchange(client, Request::get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  EXPECT_TRUE(outcome.failed());
  // Status 0 stands for no HTTP reply at all.
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(outcome.transportError.empty());
}

TEST_F(CurlTransport, OnlyHttpAndHttpsAreFetchedAlsoAfterARedirect) {
  server.get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
  server.get("/target",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
  server.get("/escape",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  server.start();
  // A redirect to another path on the same server is followed, and the caller sees only the final
  // body.
  EXPECT_EQ(exchange(client, Request::get(server.url("/moved"))).body, "here");

  // The first address is plain http and passes; it is the redirect target that must be refused, so
  // the scheme has to be checked again on each hop.
  const Outcome escaped = exchange(client, Request::get(server.url("/escape")));
  EXPECT_TRUE(escaped.failed());
  EXPECT_FALSE(escaped.transportError.empty());
  // A password file has a line starting with this text, so finding it would mean the local file
  // had been read.
  EXPECT_EQ(escaped.body.find("root:"), std::string::npos);

  // The same refusal applies to an address given directly, including an empty one, and it reaches
  // the completion as a transport failure like any other.
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/", "javascript:alert(1)", ""}) {
    SCOPED_TRACE(address);
    const Outcome refused = exchange(client, Request::picture(address));
    EXPECT_TRUE(refused.failed());
    EXPECT_FALSE(refused.transportError.empty());
  }
}

TEST_F(CurlTransport, AtMostEightConnectionsToOneHostAndTheyAreReused) {
  server.get("/api/player/leaderboard", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("[]", "application/json");
  });
  server.start();
  int answered = 0;
  // All 24 requests are begun before any waiting, so those above the connection limit have to
  // queue. Each success adds one to the count, so 24 also means that none failed.
  for (int i = 0; i < 24; ++i)
    client.begin(Request::get(server.url("/api/player/leaderboard")),
                 [&](Outcome o) { answered += !o.failed(); });
  // A request counts as in flight from begin until its completion is delivered, whether or not it
  // has a connection yet.
  EXPECT_EQ(client.inFlight(), 24u);
  ASSERT_TRUE(client.finishRunning(10));
  client.pump();
  EXPECT_EQ(answered, 24);
  EXPECT_LE(server.connectionsUsed(), static_cast<std::size_t>(CurlHttpClient::kMaxConnectionsPerHost));

  // After the burst idle connections remain; one more request must use one of them and leave the
  // count unchanged.
  const std::size_t before = server.connectionsUsed();
  exchange(client, Request::get(server.url("/api/player/leaderboard")));
  EXPECT_EQ(server.connectionsUsed(), before);
}

TEST_F(CurlTransport, WaitingEndsAtItsLimitAndTheRequestFailsAsATransportFailure) {
  // The held route does not answer by itself, so the wait can end only at its limit.
  server.get("/slow", server.held());
  server.start();
  std::optional<Outcome> outcome;
  client.begin(Request::get(server.url("/slow")), [&](Outcome o) { outcome = std::move(o); });
  EXPECT_FALSE(client.finishRunning(0.2));
  // The transfer is over, but its completion still waits for a pump: running and inFlight count
  // different stages.
  EXPECT_EQ(client.running(), 0u);
  EXPECT_EQ(client.inFlight(), 1u);
  client.pump();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->failed());
  // This is libcurl's own text for a transfer that ran out of time.
  EXPECT_EQ(outcome->transportError, "Timeout was reached");
}

TEST_F(CurlTransport, ACancelledRequestNeverCallsBack) {
  server.get("/slow", server.held());
  server.get("/fast",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
  server.start();
  bool slowCalled = false;
  bool fastCalled = false;
  // The two requests are cancelled at different stages: the slow one while its transfer is still
  // open, the fast one after its reply has come in.
  const auto slow = client.begin(Request::get(server.url("/slow")), [&](Outcome) { slowCalled = true; });
  const auto fast = client.begin(Request::get(server.url("/fast")), [&](Outcome) { fastCalled = true; });
  client.cancel(slow);
  server.release();
  EXPECT_TRUE(client.finishRunning(10));
  // Arrived but not yet delivered: a cancel still holds.
  client.cancel(fast);
  // The pump must find nothing to deliver, and both requests must be gone from the count as well.
  client.pump();
  EXPECT_FALSE(slowCalled);
  EXPECT_FALSE(fastCalled);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(CurlTransport, ARequestStartedByACompletionIsDeliveredInALaterPump) {
  server.get("/one",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("1", "text/plain"); });
  server.start();
  std::vector<std::string> got;
  client.begin(Request::get(server.url("/one")), [&](Outcome o) {
    got.push_back(o.body);
    // This begin runs inside the pump that is delivering the first reply, so the client has to
    // accept new requests while it hands out old ones.
    client.begin(Request::get(server.url("/one")),
                 [&](Outcome again) { got.push_back("again " + again.body); });
  });
  client.finishRunning(10);
  client.pump();
  // Only the first reply is here; the nested request needs its own wait and its own pump.
  EXPECT_EQ(got, (std::vector<std::string>{"1"}));
  client.finishRunning(10);
  client.pump();
  EXPECT_EQ(got, (std::vector<std::string>{"1", "again 1"}));
}

TEST_F(CurlTransport, TheBlockingClientAnswersAtOnceAndGivesUpAtItsTimeLimit) {
  server.post("/auth/v1/initiate/otp", [](const httplib::Request& req, httplib::Response& res) {
    // The reply repeats the clientId header, so ID1 coming back as r-ID1 proves that the header
    // reached the server.
    res.set_content(R"({"requestId": "r-)" + req.get_header_value("clientId") + R"("})", "application/json");
  });
  server.post("/auth/v1/verify/otp", server.held());
  server.start();
  CurlBlockingClient blocking;
  Request initiate = Request::rawPost(server.url("/auth/v1/initiate/otp"),
                                      R"({"phoneNumber": "+919876543210"})", "application/json");
  initiate.header("clientId", "ID1").header("clientSecret", "s1");
  // The blocking client returns the outcome directly; there is no completion and no pump.
  const Outcome answered = blocking.perform(initiate, 15.0);
  EXPECT_EQ(answered.body, R"({"requestId": "r-ID1"})");
  EXPECT_EQ(server.arrived().back().body, R"({"phoneNumber": "+919876543210"})");
  // The same handle again: its connection is reused.
  blocking.perform(initiate, 15.0);
  EXPECT_EQ(server.connectionsUsed(), 1u);

  // The held route gives no answer, so only the 0.3 second limit can end this call.
  const Outcome late = blocking.perform(
      Request::rawPost(server.url("/auth/v1/verify/otp"), R"({"otp": "1234"})", "application/json"), 0.3);
  EXPECT_TRUE(late.failed());
  EXPECT_FALSE(late.transportError.empty());
  // The limit to http and https holds for the blocking client too.
  EXPECT_TRUE(blocking.perform(Request::get("file:///etc/passwd"), 1.0).failed());
}

// A certificate nobody vouches for: the connection must be refused before any request goes out.
struct SelfSigned {
  // Builds a key and a certificate in memory that names itself as its issuer and is signed with
  // its own key, so no trusted root leads to it.
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from now for 3600 seconds, so expiry cannot be the reason for the refusal.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    // The name matches the address the test connects to. The first -1 lets OpenSSL measure the
    // text, the second appends the entry at the end.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The issuer must be set before signing, because the signature covers it.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
  }
  // The certificate holds its own reference to the key, so both have to be freed here.
  ~SelfSigned() {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
};

TEST(CurlTls, AnUnverifiedCertificateIsRefused) {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  // Declared before the server, so the key and certificate outlive it.
  SelfSigned identity;
  LoopbackServer tls(identity.certificate, identity.key);
  bool reached = false;
  tls.get("/", [&](const httplib::Request&, httplib::Response& res) {
    reached = true;
    res.set_content("secret", "text/plain");
  });
  tls.start();
  const std::string address = "https://127.0.0.1:" + std::to_string(tls.port()) + "/";
  CurlHttpClient client;
  const Outcome outcome = exchange(client, Request::get(address));
  EXPECT_TRUE(outcome.failed());
  // The word shows that the refusal came from the certificate check and not, say, from a closed
  // port.
  EXPECT_NE(outcome.transportError.find("certificate"), std::string::npos) << outcome.transportError;
  CurlBlockingClient blocking;
  EXPECT_TRUE(blocking.perform(Request::get(address), 5.0).failed());
  // Checked after both clients have tried: neither got as far as sending its request.
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace pv
