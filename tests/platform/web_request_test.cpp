// The web request on a real loopback server: what comes back, what is sent, what is refused.
#include "platform/services_module.h"
#include "platform/web_request.h"
#include "support/local_http_server.h"

#include <QObject>
#include <gtest/gtest.h>
#include <optional>

namespace {
struct FetchCase {
    const char* name;
    QByteArray body;
    TLocalHttpServer::TMode mode;
    // The HTTP status the server answers with; a 404 is to give an empty answer even when a body
    // comes with it.
    int status;
    // The text the callback must receive.
    QString expected;
};
void PrintTo(const FetchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FetchText : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchText, GivesTheBodyOrNothing)
{
    const FetchCase& c = GetParam();
    TLocalHttpServer server(c.body, c.mode, c.status);
    // The silent case is answered, empty, only because the service gives up on it.
    TQtWebRequestService service(300);
    QObject context;
    // Empty until the callback runs, so having no answer is told apart from an empty answer.
    std::optional<QString> answer;
    service.FetchText(QUrl(server.BaseUrl() + QStringLiteral("check-btn/")), &context,
                      [&](const QString& body) { answer = body; });
    ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, c.expected);
    // Exactly one request reaches the server, with the path from the URL and the program's
    // User-Agent header.
    ASSERT_EQ(server.Requests().size(), 1);
    const QByteArray head = server.Requests().first();
    EXPECT_TRUE(head.startsWith("GET /check-btn/ HTTP/1.1")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Tikwel\r\n")) << head.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Server, FetchText,
    ::testing::Values(FetchCase{"yes", "yes", TLocalHttpServer::TMode::Answer, 200, "yes"},
                      FetchCase{"text_in_utf8", "n\xc3\xa9", TLocalHttpServer::TMode::Answer, 200,
                                QString::fromUtf8("n\xc3\xa9")},
                      FetchCase{"empty_body", "", TLocalHttpServer::TMode::Answer, 200, ""},
                      FetchCase{"error_page_is_no_answer", "yes", TLocalHttpServer::TMode::Answer, 404, ""},
                      FetchCase{"silent_site_times_out", "", TLocalHttpServer::TMode::Silent, 200, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each address is refused without reaching a server, yet the empty answer still comes through the
// event loop, never during FetchText itself.
TEST(FetchTextRefused, AClosedPortAndAddressesThatAreNotWebGiveNothing)
{
    TQtWebRequestService service(300);
    QObject context;
    const QString urls[] = {
        QStringLiteral("http://127.0.0.1:%1/check-btn/").arg(RefusingPort()),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("data:text/plain,yes"),
        QStringLiteral("not an address"),
    };
    for (const QString& url : urls) {
        std::optional<QString> answer;
        service.FetchText(QUrl(url), &context, [&](const QString& body) { answer = body; });
        EXPECT_FALSE(answer.has_value()) << "answered before the loop ran: " << url.toStdString();
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); })) << url.toStdString();
        EXPECT_EQ(*answer, QString()) << url.toStdString();
    }
}

TEST(FetchTextContext, AGoneContextHearsNothing)
{
    TLocalHttpServer server;
    TQtWebRequestService service(300);
    bool lateCall = false;
    {
        QObject context;
        // The context is gone before the loop runs, so the answer to this request must not reach
        // the callback.
        service.FetchText(QUrl(server.BaseUrl()), &context, [&](const QString&) { lateCall = true; });
    }
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
    // The first answer was written before the second request left; it is handled by then.
    QObject live;
    std::optional<QString> answer;
    service.FetchText(QUrl(server.BaseUrl()), &live, [&](const QString& body) { answer = body; });
    ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
    // Set only if the callback of the request whose context was destroyed had still run.
    EXPECT_FALSE(lateCall);
}

// Without the services module (a damaged installation) every request fails, answered from the
// loop as a failed request is, and the reason is said once.
TEST(FetchTextWithoutModule, EveryRequestFailsAndTheReasonIsSaidOnce)
{
    TLocalHttpServer server;
    // The loader given here fails, fills in its reason and returns no module.
    TQtWebRequestService service(300, [](QString* error) -> const TServicesModule* {
        *error = QStringLiteral("no libtickwell-services.so in /nowhere");
        return nullptr;
    });
    // Static because the handler below is a lambda without captures, the only kind that converts
    // to QtMessageHandler; cleared because a static outlives a single run of the test.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings.append(message); });
    QObject context;
    // Two requests, so the check below shows that the reason is logged once and not once per
    // request.
    for (int i = 0; i < 2; ++i) {
        std::optional<QString> answer;
        service.FetchText(QUrl(server.BaseUrl()), &context, [&](const QString& body) { answer = body; });
        EXPECT_FALSE(answer.has_value()) << "answered before the loop ran";
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, QString());
    }
    // The earlier handler is put back before the comparison, so later tests log as before.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings,
              QStringList{"Web request: no network module (no libtickwell-services.so in /nowhere)"});
    // Nothing is sent while the module is missing.
    EXPECT_TRUE(server.Requests().isEmpty());
}

struct DecodeCase {
    const char* name;
    QByteArray body;
    QString expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}
class DecodeBody : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBody, ChunksAreCutAtTheirFirstZeroByte)
{
    // DecodeWebBody takes the raw bytes and gives back the text.
    EXPECT_EQ(DecodeWebBody(GetParam().body), GetParam().expected);
}

// The cases imply chunks of 10240 bytes: "a\0" plus 10238 bytes fills the first chunk exactly, so
// it is cut to "a" and the second chunk "yes" follows, giving "ayes"; 10239 bytes and then the two
// bytes of é put the boundary inside the character, which must still decode whole.
const QByteArray tenK(10240, 'a');
INSTANTIATE_TEST_SUITE_P(
    Bodies, DecodeBody,
    ::testing::Values(DecodeCase{"plain", "yes", "yes"},
                      DecodeCase{"zero_ends_the_chunk", QByteArray("ye\0s", 4), "ye"},
                      DecodeCase{"zero_in_the_first_chunk_keeps_the_second",
                                 QByteArray("a\0", 2) + tenK.left(10238) + "yes", "ayes"},
                      DecodeCase{"a_character_across_chunks_stays_whole", tenK.left(10239) + "\xc3\xa9",
                                 QString::fromLatin1(tenK.left(10239)) + QString::fromUtf8("\xc3\xa9")}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
