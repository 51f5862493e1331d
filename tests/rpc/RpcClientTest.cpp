/*
 * Plays the sidecar at the far end of a socket pair against a real client. A call started on the
 * runtime writes a request line; the test reads it, takes the fresh id from it and writes a reply
 * under that id, which the client's reader uses to resume the call. Events go to a sink together
 * with a delivery ticket, and keeping tickets is how a test makes the reader stop. The tests cover
 * pairing, malformed input, ways a connection can end, limits on events and memory, and the
 * reader's shutdown.
 */
#include "rpc/client_cell.h"
#include "rpc/rpc_client.h"
#include "rpc_test_support.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <thread>

using namespace testing_support;
using rpc::RpcClient;
using rpc::RpcError;
using rpc::RpcOutcome;
using shell::Json;

namespace {

// Records what the reader hands to the sink, in order.
struct EventLog {
    // Guards the events, which the sink adds while the test thread may be taking a snapshot.
    std::mutex mutex;
    std::vector<Json> events;
    rpc::EventSink sink() {
        // The ticket is not kept, so it is given back as soon as the sink returns and this log
        // never holds up the reader.
        return std::make_shared<const rpc::EventSinkFunction>([this](shell::JsonValue e, rpc::DeliveryTicket) {
            std::lock_guard lock(mutex);
            events.push_back(std::move(e).json());
        });
    }
    std::vector<Json> snapshot() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Takes everything by value: the coroutine's frame then owns the client and the params while it is
// suspended, after the caller's temporaries are gone.
asio::awaitable<RpcOutcome> call(RpcClient client, std::string method, Json params) {
    co_return co_await client.request(method, params);
}

// Two calls one after the other, the second sent from the continuation of the first.
asio::awaitable<RpcOutcome> call_twice(RpcClient client, Json params) {
    (void)co_await client.request("first", params);
    // Sent whatever the first outcome was, so this request is also made when the connection has
    // just failed.
    co_return co_await client.request("second", params);
}

// Includes the line feed, so replies can be joined into one burst and written together.
std::string reply(const std::string& id, const Json& result) {
    return Json{{"kind", "res"}, {"id", id}, {"ok", true}, {"result", result}}.dump() + "\n";
}

std::string id_of(const std::string& line) {
    return Json::parse(line).at("id").get<std::string>();
}

// The prefix tells a failure reported by the sidecar from one of the connection. Results are shown
// as JSON, so a string keeps its quotes.
std::string text_of(const RpcOutcome& outcome) {
    if (auto* e = std::get_if<RpcError>(&outcome))
        return std::string(e->remote ? "remote: " : "transport: ") + e->message;
    return std::get<shell::JsonValue>(outcome).json().dump();
}

class RpcClientTest : public ::testing::Test {
protected:
    shell::AsyncRuntime runtime{2, 1};
    SocketPair pair = make_socket_pair(runtime);
    EventLog log;
    // Members are set up in the order they are declared: the client needs the socket from the pair
    // and the sink from the log, so both have to come before it.
    RpcClient client = RpcClient::create(std::move(pair.client), log.sink());
    PeerEnd& peer = pair.peer;
};

} // namespace

TEST_F(RpcClientTest, WritesOneRequestLineAndReturnsTheMatchingResult) {
    auto pending = start(runtime, call(client, "chat.send", Json{{"target", "supervisor"}, {"text", "hi"}}));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    // The fixed 4 and the choice of 8, 9, a or b are the version and variant marks of a random
    // UUID. The pattern also fixes the order of the keys.
    static const std::regex kShape(
        R"(\{"id":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}",)"
        R"("kind":"req","method":"chat\.send","params":\{"target":"supervisor","text":"hi"\}\})");
    EXPECT_TRUE(std::regex_match(*line, kShape)) << *line;
    peer.write(reply(id_of(*line), Json{{"threadId", "t1"}}));
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(text_of(pending.get()), R"({"threadId":"t1"})");
}

// Lines larger than the socket takes at once: the rest goes out once there is room, each line whole.
TEST_F(RpcClientTest, RequestsLargerThanTheSocketBufferGoOutWhole) {
    // One mebibyte each. Both calls are started before anything is read, so their writes compete
    // for the socket.
    const std::vector<std::string> texts = {std::string(1 << 20, 'a'), std::string(1 << 20, 'b')};
    auto one = start(runtime, call(client, "notes.save", Json{{"text", texts[0]}}));
    auto two = start(runtime, call(client, "notes.save", Json{{"text", texts[1]}}));
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        auto line = peer.read_line();
        ASSERT_TRUE(line);
        auto request = Json::parse(*line); // a line cut short or mixed with the other would not parse
        seen.push_back(request.at("params").at("text").get<std::string>());
        peer.write(reply(request.at("id").get<std::string>(), Json{{"saved", i}}));
    }
    // Either call may write first, so the texts are sorted before they are compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, texts);
    for (auto* pending : {&one, &two}) {
        ASSERT_EQ(pending->wait_for(std::chrono::seconds(5)), std::future_status::ready);
        // Which call got 0 and which got 1 depends on that same race, so only the start of the
        // result is checked.
        EXPECT_THAT(text_of(pending->get()), testing::StartsWith(R"({"saved":)"));
    }
}

TEST_F(RpcClientTest, PairsOutOfOrderRepliesToFiftyConcurrentCalls) {
    std::vector<std::future<RpcOutcome>> calls;
    for (int i = 0; i < 50; ++i)
        calls.push_back(start(runtime, call(client, "echo", Json{{"n", i}})));
    // All fifty requests are read before the first reply is written, so all the calls are waiting
    // at the same time.
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) {
        auto line = peer.read_line();
        ASSERT_TRUE(line) << "request " << i;
        lines.push_back(*line);
    }
    std::vector<std::string> ids;
    for (const auto& l : lines)
        ids.push_back(id_of(l));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 50u) << "every request has a fresh id";
    // Answer in reverse order, with events in between, each result naming the request's own params.
    std::string burst;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        auto request = Json::parse(*it);
        burst += reply(request["id"], request["params"]["n"]);
        burst += R"({"kind":"event","event":{"type":"tick"}})"
                 "\n";
    }
    peer.write(burst);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(calls[i].wait_for(std::chrono::seconds(5)), std::future_status::ready);
        // Call i has to get i back. Pairing replies by order of arrival and not by id would give
        // it another call's number.
        EXPECT_EQ(text_of(calls[i].get()), std::to_string(i));
    }
    EXPECT_TRUE(wait_until([&] { return log.snapshot().size() == 50; }, std::chrono::seconds(5)));
}

TEST_F(RpcClientTest, CallsResumedByOneReadAllSendTheirNextRequests) {
    // Each call sends its second request only from the continuation of its first reply, so a
    // single burst of replies leads to twenty writes.
    constexpr int kCalls = 20;
    std::vector<std::future<RpcOutcome>> calls;
    for (int i = 0; i < kCalls; ++i)
        calls.push_back(start(runtime, call_twice(client, Json{{"n", i}})));
    // Every first reply in one write, so that one read resumes them all.
    for (const char* method : {"first", "second"}) {
        std::string burst;
        for (int i = 0; i < kCalls; ++i) {
            auto line = peer.read_line();
            ASSERT_TRUE(line) << method << " request " << i;
            auto request = Json::parse(*line);
            // No reply goes out until all twenty requests of a round are read, so the rounds
            // cannot mix: twenty times "first", then twenty times "second".
            EXPECT_EQ(request["method"], method);
            burst += reply(request["id"], request["params"]["n"]);
        }
        peer.write(burst);
    }
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_EQ(calls[i].wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(text_of(calls[i].get()), std::to_string(i));
    }
}

TEST_F(RpcClientTest, TheNextCallOfACallAnsweredJustBeforeTheRuntimeDiesStillSettles) {
    auto chained = start(runtime, call_twice(client, nullptr));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    peer.write(reply(id_of(*line), nullptr));
    // The close follows the reply at once, so the second request may find the connection already
    // ended or run into the end while writing. Both ways must settle the call; only the start of
    // the text is checked, as the wording may differ.
    peer.close();
    ASSERT_EQ(chained.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_THAT(text_of(chained.get()), ::testing::StartsWith("transport: "));
}

TEST_F(RpcClientTest, SkipsMalformedLinesAndForwardsEventsInOrder) {
    auto first = start(runtime, call(client, "a", nullptr));
    auto second = start(runtime, call(client, "b", nullptr));
    auto l1 = peer.read_line(), l2 = peer.read_line();
    ASSERT_TRUE(l1 && l2);
    // The two calls race to write their requests, so the method in the line decides which id
    // belongs to which call.
    std::string a = id_of(*l1) == id_of(*l1) && Json::parse(*l1)["method"] == "a" ? id_of(*l1) : id_of(*l2);
    std::string b = a == id_of(*l1) ? id_of(*l2) : id_of(*l1);
    // Neither the skipped lines, a request carrying a live id among them, nor the stray replies
    // may settle a call. Call a ends with its first reply, an error because "ok" is a string, and
    // its second reply finds nobody waiting. Call b has no result member and gets null.
    peer.write("\n"
               "   \t \r\n"
               "garbage {\n"
               R"({"kind":"event","event":{"type":"one"}})"
               "\r\n"
               R"({"kind":"res","id":7,"ok":true,"result":"numeric id"})"
               "\n"
               R"({"kind":"res","id":"no-such-request","ok":true,"result":"stray"})"
               "\n"
               R"({"kind":"req","id":")" +
               a +
               R"(","method":"x","params":null})"
               "\n"
               R"({"kind":"event"})"
               "\n"
               R"({"kind":"event","event":null})"
               "\n"
               R"({"kind":"res","id":")" +
               a +
               R"(","ok":"true","error":{"message":"not literally true"}})"
               "\r\n"
               R"({"kind":"res","id":")" +
               a +
               R"(","ok":true,"result":"second reply ignored"})"
               "\n"
               R"({"kind":"res","id":")" +
               b +
               R"(","ok":true})"
               "\n");
    ASSERT_EQ(first.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(text_of(first.get()), "remote: not literally true");
    EXPECT_EQ(text_of(second.get()), "null");
    // The reply to b comes last in the burst, so the events before it have already passed through
    // the sink. An event with a null payload is handed on, one without a payload is not.
    EXPECT_EQ(log.snapshot(), (std::vector<Json>{Json{{"type", "one"}}, Json()}));
}

TEST_F(RpcClientTest, TakesTheLastLineWithoutLineFeedBeforeFailingTheRestOnClose) {
    auto first = start(runtime, call(client, "a", nullptr));
    auto l1 = peer.read_line();
    auto second = start(runtime, call(client, "b", nullptr));
    auto l2 = peer.read_line();
    ASSERT_TRUE(l1 && l2);
    // There is no line feed here: the close that follows is what ends this line, and the first
    // call still gets its result from it.
    peer.write(R"({"kind":"res","id":")" + id_of(*l1) + R"(","ok":true,"result":1})");
    peer.close();
    ASSERT_EQ(first.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(text_of(first.get()), "1");
    EXPECT_EQ(text_of(second.get()), "transport: sidecar connection closed");
    // A closed connection takes no new request.
    EXPECT_EQ(text_of(run_sync(runtime, call(client, "c", nullptr))), "transport: sidecar connection closed");
}

TEST_F(RpcClientTest, InvalidUtf8EndsTheConnectionAndNothingMoreIsWritten) {
    auto waiting = start(runtime, call(client, "a", nullptr));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    // The byte 0xc3 opens a two-byte character and 0x28 cannot continue one. The reply behind it
    // is valid and in the same write, yet it must not be used.
    peer.write("{\"kind\":\"event\",\"event\":\"\xc3\x28\"}\n" + reply(id_of(*line), 1));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(text_of(waiting.get()), "transport: sidecar connection closed");
    EXPECT_EQ(text_of(run_sync(runtime, call(client, "b", nullptr))), "transport: sidecar connection closed");
    // The first request was read above, so bytes found here could only come from the refused
    // second call.
    EXPECT_EQ(peer.read_all(std::chrono::milliseconds(200)), "");
    EXPECT_TRUE(log.snapshot().empty());
}

namespace {

// The cell is taken by reference and has to outlive the coroutine; the client is a copy, so the
// call keeps its connection even if the cell forgets it.
asio::awaitable<shell::Result<Json>> invalidate_call(rpc::ClientCell& cell, RpcClient client,
                                                     std::string method) {
    co_return parsed(co_await rpc::call_and_invalidate(cell, client, method, nullptr));
}

// Copies the cached client out while the cell is locked; an empty result means that the cell has
// forgotten it.
asio::awaitable<std::optional<RpcClient>> cached(rpc::ClientCell& cell) {
    auto locked = co_await cell.lock();
    co_return locked.client();
}

asio::awaitable<void> cache(rpc::ClientCell& cell, RpcClient client) {
    auto locked = co_await cell.lock();
    locked.client() = client;
}

} // namespace

TEST_F(RpcClientTest, CallAndInvalidateForgetsOnlyTheFailedConnection) {
    const auto kTransportFailure = ::testing::AnyOf(::testing::Eq("sidecar connection closed"),
                                                    ::testing::StartsWith("write: Broken pipe"));
    rpc::ClientCell cell;
    run_sync(runtime, cache(cell, client));

    // A failure reply keeps the connection cached.
    auto remote = start(runtime, invalidate_call(cell, client, "wallet.unlock"));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    peer.write(R"({"kind":"res","id":")" + id_of(*line) +
               R"(","ok":false,"error":{"message":"bad passphrase"}})"
               "\n");
    auto remote_result = remote.get();
    ASSERT_FALSE(remote_result);
    EXPECT_EQ(remote_result.error(), "bad passphrase");
    auto still = run_sync(runtime, cached(cell));
    // Compares the connection behind the handle, so a new client put in its place would not pass.
    ASSERT_TRUE(still && still->same_client(client));

    // The runtime goes away while a newer client is cached: the newer one stays.
    auto newer_pair = make_socket_pair(runtime);
    // Has no sink, as this connection is only used for calls.
    auto newer = RpcClient::create(std::move(newer_pair.client), nullptr);
    run_sync(runtime, cache(cell, newer));
    peer.close();
    // The call fails on the old client while the cell holds the newer one. Clearing the cell on
    // every transport failure would throw away a good connection.
    auto old_result = run_sync(runtime, invalidate_call(cell, client, "ping"));
    ASSERT_FALSE(old_result);
    // Either the reader saw the close first, or the write ran into it.
    EXPECT_THAT(old_result.error(), kTransportFailure);
    auto kept = run_sync(runtime, cached(cell));
    ASSERT_TRUE(kept && kept->same_client(newer));

    // The cached client itself fails in transport: it is dropped.
    newer_pair.peer.close();
    auto newer_result = run_sync(runtime, invalidate_call(cell, newer, "ping"));
    ASSERT_FALSE(newer_result);
    EXPECT_THAT(newer_result.error(), kTransportFailure);
    EXPECT_FALSE(run_sync(runtime, cached(cell)));
}

TEST_F(RpcClientTest, AReplyNestedTooDeepFailsItsCallAndDeepEventsAreDroppedWithOneNote) {
    auto deep = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    auto pending = start(runtime, call(client, "agents.list", nullptr));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    // The note goes to this process's own stderr, so the capture has to start before the first
    // event is written.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        peer.write(R"({"kind":"event","event":)" + deep(5000) + "}\n");
    peer.write(R"({"kind":"res","id":")" + id_of(*line) + R"(","ok":true,"result":)" + deep(50000) + "}\n");
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The reply was written after the three events, so by the time its call has settled they have
    // been dealt with and the note is in the captured text.
    std::string note = testing::internal::GetCapturedStderr();
    // The prefix is "remote" because only this call fails, which fits with the next request still
    // going through.
    EXPECT_EQ(text_of(pending.get()),
              "remote: unreadable reply from the sidecar (nested deeper than 256 levels)");
    EXPECT_EQ(note,
              "tavrelin: dropped a line from the sidecar (nested deeper than 256 levels); later ones on "
              "this connection are dropped silently\n");
    EXPECT_TRUE(log.snapshot().empty());

    // The connection stays in use.
    auto next = start(runtime, call(client, "agents.list", nullptr));
    auto next_line = peer.read_line();
    ASSERT_TRUE(next_line);
    peer.write(reply(id_of(*next_line), Json::array()));
    ASSERT_EQ(next.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(text_of(next.get()), "[]");
}

namespace {

// A page that takes events only when the test lets it: the tickets are held until released.
struct SlowPage {
    std::mutex mutex;
    std::vector<Json> events;
    // Tickets kept here count as events still on their way, so the reader has to stop once the
    // window is full.
    std::vector<rpc::DeliveryTicket> held;
    bool hold = true;
    rpc::EventSink sink() {
        return std::make_shared<const rpc::EventSinkFunction>([this](shell::JsonValue e, rpc::DeliveryTicket ticket) {
            std::lock_guard lock(mutex);
            events.push_back(std::move(e).json());
            if (hold)
                held.push_back(std::move(ticket));
        });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return events.size();
    }
    void let_go() {
        // Declared before the lock, so it is destroyed after the lock is released. Giving tickets
        // back lets the reader call the sink again, and the sink needs this same mutex.
        std::vector<rpc::DeliveryTicket> released;
        std::lock_guard lock(mutex);
        // Later events give their ticket back as soon as the sink returns.
        hold = false;
        released.swap(held);
    }
};

// Writes as much of `bytes` from `offset` as the socket takes without blocking.
std::size_t write_what_fits(int fd, const std::string& bytes, std::size_t offset) {
    while (offset < bytes.size()) {
        // The first flag makes a full socket return an error where it would otherwise block; the
        // second keeps a closed peer from raising SIGPIPE.
        ssize_t n = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        // A full socket and a real error both end the loop. The offset returned may lie in the
        // middle of a line, and the next call goes on from there.
        if (n <= 0)
            break;
        offset += static_cast<std::size_t>(n);
    }
    return offset;
}

} // namespace

TEST(RpcClientFlow, APageThatFallsBehindStopsTheReadingAndLosesNothing) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    SlowPage page;
    RpcClient client = RpcClient::create(std::move(pair.client), page.sink());
    // Twice the delivery window, so that the reader has to stop.
    constexpr int kEvents = 2 * static_cast<int>(rpc::kEventsInFlight);
    std::string flood;
    for (int i = 0; i < kEvents; ++i)
        flood += Json{{"kind", "event"}, {"event", {{"n", i}, {"pad", std::string(500, 'p')}}}}.dump() + "\n";

    // The reader hands on one window's worth, then leaves the rest in the socket, which fills up. A window
    // may be larger than the socket's buffer, so the writing goes on until the window is full.
    std::size_t written = 0;
    ASSERT_TRUE(wait_until(
        [&] {
            // Each try continues where the last one stopped, so the stream stays whole however
            // many tries it takes.
            written = write_what_fits(pair.peer.fd(), flood, written);
            return page.count() == rpc::kEventsInFlight;
        },
        std::chrono::seconds(10)));
    // Fills the socket once more now that the window is full. Bytes left over after this show that
    // the reader has stopped taking them.
    written = write_what_fits(pair.peer.fd(), flood, written);
    EXPECT_LT(written, flood.size());
    EXPECT_EQ(page.count(), rpc::kEventsInFlight);

    page.let_go();
    // Written from a thread of its own, because a blocking write of the rest may have to wait for
    // the reader.
    std::thread rest([&] { pair.peer.write(flood.substr(written)); });
    ASSERT_TRUE(wait_until([&] { return page.count() == kEvents; }, std::chrono::seconds(30)));
    rest.join();
    std::lock_guard lock(page.mutex);
    // Numbers in sequence show that the stop lost no event, repeated none and kept their order.
    for (int i = 0; i < kEvents; ++i)
        ASSERT_EQ(page.events[static_cast<std::size_t>(i)]["n"], i);
}

namespace {

// Reads the kernel's figure for resident memory in KiB; the number parser skips the blanks before
// it and stops at the unit. Gives -1 if the line is absent.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A page that keeps each event it has not run yet, payload and all, as the web process does, and lets
// go of both together.
struct HoardingPage {
    std::mutex mutex;
    std::vector<std::pair<shell::JsonValue, rpc::DeliveryTicket>> waiting;
    std::vector<std::size_t> seen;
    bool hold = true;
    rpc::EventSink sink() {
        return std::make_shared<const rpc::EventSinkFunction>([this](shell::JsonValue e, rpc::DeliveryTicket ticket) {
            // Parsed before the lock is taken, so several megabytes of work do not keep count()
            // waiting.
            shell::Json tree = std::move(e).json();
            auto n = tree.at("n").get<std::size_t>();
            std::lock_guard lock(mutex);
            seen.push_back(n);
            if (hold)
                waiting.emplace_back(shell::JsonValue(std::move(tree)), std::move(ticket));
        });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    void let_go() {
        // As in SlowPage, this outlives the lock, so the large payloads are freed and their
        // tickets given back without the mutex held.
        std::vector<std::pair<shell::JsonValue, rpc::DeliveryTicket>> released;
        std::lock_guard lock(mutex);
        hold = false;
        released.swap(waiting);
    }
    // Four mebibytes of padding for each event.
    static constexpr std::size_t kPad = 4u << 20;
};

} // namespace

TEST(RpcClientFlow, HugeNotificationsWaitForTheirBytesSoMemoryStaysFlat) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    HoardingPage page;
    RpcClient client = RpcClient::create(std::move(pair.client), page.sink());
    // Builds each line when it is needed, so the memory measured below does not include a whole
    // flood prepared in advance.
    auto line = [](std::size_t n) {
        return Json{{"kind", "event"}, {"event", {{"n", n}, {"pad", std::string(HoardingPage::kPad, 'p')}}}}
                   .dump() +
               "\n";
    };
    // Measured with a one-digit number; the later lines are at most one byte longer.
    const std::size_t line_bytes = line(0).size();
    constexpr std::size_t kEvents = 96; // 384 MiB in all
    long before = resident_kib();
    std::atomic<bool> all_written{false};
    std::thread writer([&] {
        for (std::size_t i = 0; i < kEvents; ++i)
            pair.peer.write(line(i));
        all_written = true;
    });

    // Whole lines that fit into the byte budget, rounded down. A line is slightly longer than its
    // padding, so a budget of exactly ten paddings would have room for nine lines.
    const std::size_t budget_worth = rpc::kEventBytesInFlight / line_bytes;
    ASSERT_TRUE(wait_until([&] { return page.count() >= budget_worth; }, std::chrono::seconds(20)));
    // The reader stops there: nothing more reaches the page while it holds that much.
    EXPECT_FALSE(wait_until([&] { return page.count() > budget_worth || all_written; }, std::chrono::seconds(2)));
    EXPECT_EQ(page.count(), budget_worth);
    long held_kib = resident_kib() - before;
    // The bound is 160 MiB, well below the 384 MiB that would pile up if the reader did not stop.
    EXPECT_LT(held_kib, 160L * 1024) << "KiB more resident while the page holds its events";

    page.let_go();
    ASSERT_TRUE(wait_until([&] { return page.count() == kEvents; }, std::chrono::seconds(60)));
    writer.join();
    std::lock_guard lock(page.mutex);
    for (std::size_t i = 0; i < kEvents; ++i)
        ASSERT_EQ(page.seen[i], i);
}

TEST(RpcClientFlow, ANotificationLargerThanTheWholeBudgetIsDroppedWithOneNote) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    SlowPage page;
    // Called before the client exists, so this page never keeps a ticket and only the size of an
    // event can hold it up.
    page.let_go();
    RpcClient client = RpcClient::create(std::move(pair.client), page.sink());
    // The padding alone is as large as the budget, so with its envelope the event can never fit.
    // Waiting for room would block the reader for ever.
    std::string huge = Json{{"kind", "event"}, {"event", {{"n", 0}, {"pad", std::string(rpc::kEventBytesInFlight, 'p')}}}}.dump() + "\n";
    std::thread writer([&] {
        pair.peer.write(huge + huge + Json{{"kind", "event"}, {"event", {{"n", 1}}}}.dump() + "\n");
    });
    // One event out of three arrives: both huge ones are gone and the reader has carried on to the
    // small one behind them.
    ASSERT_TRUE(wait_until([&] { return page.count() == 1; }, std::chrono::seconds(20)));
    writer.join();
    std::lock_guard lock(page.mutex);
    EXPECT_EQ(page.events[0]["n"], 1);
}

TEST(RpcClientFlow, ACallResumedBeforeTheReaderWaitsForThePageStillSendsItsNextRequest) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    SlowPage page;
    RpcClient client = RpcClient::create(std::move(pair.client), page.sink());
    auto chained = start(runtime, call_twice(client, nullptr));
    auto first = pair.peer.read_line();
    ASSERT_TRUE(first);
    // Exactly one window of events. The page keeps their tickets, so the next event cannot be
    // delivered until it lets go.
    std::string window;
    for (std::size_t i = 0; i < rpc::kEventsInFlight; ++i)
        window += Json{{"kind", "event"}, {"event", {{"n", i}}}}.dump() + "\n";
    pair.peer.write(window);
    ASSERT_TRUE(wait_until([&] { return page.count() == rpc::kEventsInFlight; }, std::chrono::seconds(10)));

    // In one read: the reply, which resumes the call, then an event that has to wait for the page.
    pair.peer.write(reply(id_of(*first), nullptr) +
                    Json{{"kind", "event"}, {"event", {{"n", rpc::kEventsInFlight}}}}.dump() + "\n");
    // The page still holds every ticket here, so this line can only come if sending does not
    // depend on the reader getting past its wait.
    auto second = pair.peer.read_line();
    ASSERT_TRUE(second) << "the resumed call's request waited with the reader";
    EXPECT_EQ(Json::parse(*second)["method"], "second");

    // Written while the reader may still be waiting for the page; the call can finish once let_go
    // frees the tickets.
    pair.peer.write(reply(id_of(*second), "done"));
    page.let_go();
    ASSERT_EQ(chained.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(text_of(chained.get()), R"("done")");
    ASSERT_TRUE(
        wait_until([&] { return page.count() == rpc::kEventsInFlight + 1; }, std::chrono::seconds(10)));
    std::lock_guard lock(page.mutex);
    // One more than the window: the event that had to wait comes last.
    for (std::size_t i = 0; i <= rpc::kEventsInFlight; ++i)
        ASSERT_EQ(page.events[i]["n"], i);
}

TEST_F(RpcClientTest, ALineLongerThanTheCapClosesTheConnectionWithAClearError) {
    auto pending = start(runtime, call(client, "chat.history", nullptr));
    auto line = peer.read_line();
    ASSERT_TRUE(line);
    std::string huge = R"({"kind":"res","id":")" + id_of(*line) + R"(","ok":true,"result":")";
    // The padding alone reaches the cap and the start of the reply takes the line past it; no line
    // feed is ever sent.
    huge.append(rpc::kMaxLineBytes, 'x');
    // The host stops reading and ends the connection, so this write need not finish.
    std::thread writer([&] {
        // The write throws once the host has closed its end. An exception leaving the thread would
        // end the whole test program.
        try {
            peer.write(huge);
        } catch (const std::exception&) {
        }
    });
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The call that was waiting learns the reason; one made afterwards, below, gets only the
    // general message.
    EXPECT_EQ(text_of(pending.get()),
              "transport: sidecar connection closed: a line from the sidecar was longer than 64 MiB");
    writer.join();
    EXPECT_EQ(text_of(run_sync(runtime, call(client, "again", nullptr))),
              "transport: sidecar connection closed");
}

// The runtime's shutdown wakes the reader blocked in its socket and joins it before the workers: the
// runtime sees the connection end, and a call still waiting is not resumed once the runtime has stopped.
TEST(RpcClientFlow, ShuttingTheRuntimeDownEndsTheReaderWithoutResumingItsCalls) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    RpcClient client = RpcClient::create(std::move(pair.client), nullptr);
    std::atomic<bool> resumed{false};
    // Captures nothing and takes the client as a parameter, so the coroutine's frame owns it. The
    // flag is a reference to a local of the test.
    auto wait_for_reply = [](RpcClient c, std::atomic<bool>& flag) -> asio::awaitable<void> {
        (void)co_await c.request("slow", nullptr);
        flag = true;
    };
    asio::co_spawn(runtime.executor(), wait_for_reply(client, resumed), asio::detached);
    // Once the request has been read, the call is past its write and waits for a reply that never
    // comes.
    ASSERT_TRUE(pair.peer.read_line());

    runtime.shutdown();
    EXPECT_FALSE(resumed);
    pollfd ended{pair.peer.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&ended, 1, 10000), 1);
    char byte;
    // Zero means that the other end has closed in good order. An open socket with nothing to read
    // would give -1, and poll would not have reported it.
    EXPECT_EQ(::recv(pair.peer.fd(), &byte, 1, MSG_DONTWAIT), 0);
}

namespace {

// How many descriptors of this process are open on the socket with `inode`.
int descriptors_on(ino_t inode) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        // The path is followed to the socket itself. Inode numbers are unique only within one file
        // system, so the type is checked as well.
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode)
            ++count;
    }
    return count;
}

} // namespace

// A connection the runtime ends by itself gives its reader's descriptor back when the reader ends, not at
// the next connection or the runtime's shutdown; the handle's own descriptor stays while the handle does.
TEST(RpcClientFlow, AConnectionThatEndsByItselfClosesItsReadersDescriptor) {
    shell::AsyncRuntime runtime{2, 1};
    auto pair = make_socket_pair(runtime);
    struct stat info {};
    // The inode is read now because the socket is about to be moved into the client, after which
    // the pair no longer gives access to it.
    ASSERT_EQ(::fstat(pair.client.native_handle(), &info), 0);
    RpcClient client = RpcClient::create(std::move(pair.client), nullptr);
    ASSERT_EQ(descriptors_on(info.st_ino), 2) << "the reader reads a descriptor of its own";

    auto waiting = start(runtime, call(client, "a", nullptr));
    ASSERT_TRUE(pair.peer.read_line());
    pair.peer.close();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(text_of(waiting.get()), "transport: sidecar connection closed");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The call may fail a moment before the reader has closed its descriptor, so the count is
    // given time to drop.
    while (descriptors_on(info.st_ino) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The one left belongs to the client handle, which is still in scope.
    EXPECT_EQ(descriptors_on(info.st_ino), 1);
}

// Connections ending by themselves just as the runtime stops: each reader is joined once, whether it has
// already given back its entry or the shutdown takes it.
TEST(RpcClientFlow, ConnectionsEndingAsTheRuntimeStopsAreJoinedOnce) {
    // Repeated with a new runtime each time, because which side gets to a reader first depends on
    // timing.
    for (int round = 0; round < 50; ++round) {
        shell::AsyncRuntime runtime{2, 1};
        std::vector<PeerEnd> peers;
        std::vector<RpcClient> clients;
        for (int i = 0; i < 3; ++i) {
            auto pair = make_socket_pair(runtime);
            clients.push_back(RpcClient::create(std::move(pair.client), nullptr));
            peers.push_back(std::move(pair.peer));
        }
        for (auto& peer : peers)
            peer.close();
        // Odd rounds give the readers a chance to run first, even rounds go straight to the
        // shutdown, so that both orders are likely to occur.
        if (round % 2)
            std::this_thread::yield();
        // Nothing is asserted: the test passes by getting through each shutdown without a crash or
        // a hang.
        runtime.shutdown();
    }
}
