/*
 * Runs sidecar_rpc over real Unix sockets and checks both what the caller gets back and what the
 * other end received. Each test builds a state with make_state, passes it with a TestServices to
 * the fixture's helpers, and compares the reply or the error text. The other end is an in-process
 * ScriptedRuntime, a spawned Node.js process, a listener that never accepts, or nothing at all.
 * Where the code under test compares pids, the test puts a child into the state's slot before the
 * call, and a child still alive at the end is stopped by the test itself.
 */
#include "platform/unix_socket.h"
#include "rpc/rpc_test_support.h"
#include "rpc/test_clock.h"
#include "scripted_runtime.h"
#include "sidecar/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::Json;
using ::testing::ElementsAre;

namespace {

// Members are destroyed in reverse order, so the runtime goes before the directory that holds the
// socket. Tests create their TestServices as locals, which are gone before the runtime they refer
// to.
class SidecarRpcTest : public ::testing::Test {
protected:
    TempDir dir;
    // Nothing listens here until a test starts a server. The path has to fit
    // sockaddr_un::sun_path, 108 bytes on Linux with the terminator.
    std::string socket_path = (dir.path() / "tavrelin-app-test").string();
    shell::AsyncRuntime runtime{2, 2};

    // Blocks the test thread until the call settles, giving run_sync a limit of 20 s, and turns
    // the reply into Json so that it can be compared by value. Omitted params are passed as null.
    shell::Result<Json> rpc(TestServices& services, std::shared_ptr<sidecar::SidecarState> state,
                            std::string method, Json params = nullptr) {
        return parsed(run_sync(runtime, sidecar::sidecar_rpc(services.services(), state, method, params),
                               std::chrono::seconds(20)));
    }
    // Returns without waiting, so that a test can have two calls under way at once. The future
    // holds the raw JsonValue result; a test that reads its error passes it through parsed first.
    std::future<shell::Result<shell::JsonValue>>
    start_rpc(TestServices& services, std::shared_ptr<sidecar::SidecarState> state, std::string method) {
        return start(runtime, sidecar::sidecar_rpc(services.services(), state, method, nullptr));
    }
};

// An unexpected success becomes a text too, so comparing it with an expected error fails and
// prints the reply, and error() is not read from a result that has none.
std::string error_of(const shell::Result<Json>& result) {
    return result ? "(success) " + result->dump() : result.error();
}

} // namespace

TEST_F(SidecarRpcTest, GreetsWithTheTokenSubscribesOnceAndReusesTheConnection) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("tok"));
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path, .token = "tok"});

    auto first = rpc(services, state, "wallet.status");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, (Json{{"echo", "wallet.status"}}));
    auto second = rpc(services, state, "chat.send", Json{{"text", "hi"}});
    ASSERT_TRUE(second) << second.error();

    auto lines = runtime_double.lines();
    // One hello, one subscribe and the two calls make four; a second greeting would raise the
    // count. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(runtime_double.connections(), 1);
    // The whole object is compared, so the hello may carry nothing besides the token.
    EXPECT_EQ(Json::parse(lines[0].second)["params"], (Json{{"token", "tok"}}));
    EXPECT_THAT(runtime_double.methods(),
                ElementsAre("ipc.hello", "events.subscribe", "wallet.status", "chat.send"));
    EXPECT_TRUE(Json::parse(lines[1].second)["params"].is_null());
    // The notification is not part of either reply and may come after both, so it is polled for
    // rather than read at once.
    EXPECT_TRUE(wait_until([&] { return !services.events().empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(services.events()[0].name, "sidecar-event");
    EXPECT_EQ(services.events()[0].payload, (Json{{"type", "subscribed"}}));
}

// The double's own token plays no part: with none in the state, no ipc.hello is sent and the
// method list starts with the subscription.
TEST_F(SidecarRpcTest, WithoutATokenTheFirstLineIsEventsSubscribe) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("unused"));
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path});
    ASSERT_TRUE(rpc(services, state, "ping"));
    EXPECT_THAT(runtime_double.methods(), ElementsAre("events.subscribe", "ping"));
}

// The second call has to wait for the connect already in progress and then share its result,
// instead of opening a connection of its own.
TEST_F(SidecarRpcTest, TwoSimultaneousFirstCallsMakeOneConnection) {
    auto answer = answering_runtime("tok");
    // The lambda holds answer by reference; answer is declared before runtime_double and so
    // outlives the server that calls it.
    ScriptedRuntime runtime_double(socket_path, [&](const Json& request, int connection) {
        // A slow greeting keeps the first connect in progress while the second call arrives.
        if (request["method"] == "ipc.hello")
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return answer(request, connection);
    });
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path, .token = "tok"});
    auto a = start_rpc(services, state, "a");
    auto b = start_rpc(services, state, "b");
    ASSERT_EQ(a.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(b.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(a.get());
    EXPECT_TRUE(b.get());
    EXPECT_EQ(runtime_double.connections(), 1);
    auto methods = runtime_double.methods();
    // The connection count alone would miss a greeting or a subscription repeated on the same
    // connection.
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "ipc.hello"), 1);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "events.subscribe"), 1);
}

// The call that meets the broken connection fails and is not replayed; it is the following call
// that connects anew.
TEST_F(SidecarRpcTest, TransportFailureDropsTheCachedClientAndTheNextCallReconnects) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("tok"));
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path, .token = "tok"});
    ASSERT_TRUE(rpc(services, state, "one"));

    runtime_double.drop_connections();
    // Gives the client time to notice the close. Whether the call then finds the connection closed
    // or fails while writing depends on timing, so both messages are accepted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_THAT(
        error_of(rpc(services, state, "two")),
        ::testing::AnyOf(::testing::Eq("sidecar connection closed"), ::testing::StartsWith("write: ")));

    auto three = rpc(services, state, "three");
    ASSERT_TRUE(three) << three.error();
    EXPECT_EQ(runtime_double.connections(), 2);
    auto lines = runtime_double.lines();
    // Keeps only what arrived on connection 2, numbered from 1. A new connection must greet and
    // subscribe again before the call, and "two" showing up here would mean the failed call had
    // been sent a second time.
    std::vector<std::string> second_connection;
    for (auto& [connection, line] : lines)
        if (connection == 2)
            second_connection.push_back(Json::parse(line)["method"]);
    EXPECT_THAT(second_connection, ElementsAre("ipc.hello", "events.subscribe", "three"));
}

// The double accepts only "right" while the state sends "wrong". Every attempt opens a new
// connection, and once the budget is spent the caller gets the refusal's own text rather than a
// general timeout.
TEST_F(SidecarRpcTest, RefusedHelloIsRetriedUntilTheBudgetIsSpent) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("right"));
    // Slow enough that every refusal comes back well within a hello's own time limit.
    auto clock = std::make_shared<AcceleratedClock>(20);
    TestServices services(runtime, clock);
    auto state = make_state({.socket_path = socket_path, .token = "wrong"});
    EXPECT_EQ(error_of(rpc(services, state, "ping")), "unauthorized");
    EXPECT_GT(runtime_double.connections(), 1);
    auto sleeps = clock->sleeps();
    // The clock lists the durations asked for, not the shortened real ones. A pause of 100 ms
    // follows a refused attempt; 50 ms is the pause for a busy socket, which must not occur here.
    EXPECT_GE(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(100)), 1);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(50)), 0)
        << "nothing was busy";
}

// Both calls need the connect lock. The second can settle only if the first releases it on giving
// up, and it then spends a connect budget of its own, which is why two connections are expected.
TEST_F(SidecarRpcTest, AnUnansweredHelloGivesUpWithinTheConnectBudgetAndFreesTheLock) {
    ScriptedRuntime runtime_double(socket_path, [](const Json& request, int) -> std::string {
        return request["method"] == "ipc.hello" ? "" : ok_reply(request, true);
    });
    // At a factor of 1000 the 30 s budget takes about 30 ms of real time, so two budgets one after
    // the other fit easily into the 10 s waits below.
    auto clock = std::make_shared<AcceleratedClock>(1000);
    TestServices services(runtime, clock);
    auto state = make_state({.socket_path = socket_path, .token = "tok"});
    auto first = start_rpc(services, state, "a");
    auto second = start_rpc(services, state, "b");
    ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const std::string expected = "the sidecar did not answer ipc.hello within the 30 s connect budget";
    EXPECT_EQ(error_of(parsed(first.get())), expected);
    EXPECT_EQ(error_of(parsed(second.get())), expected);
    EXPECT_EQ(runtime_double.connections(), 2) << "each waiting call makes its own connect";
}

// The double is listening and would accept the token, so a call that did try to connect would
// succeed. An empty child slot in a state marked spawned_by_app has to end the call before that.
TEST_F(SidecarRpcTest, WithNoChildRunningTheCallFailsAtOnceWithoutThePipe) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("tok"));
    TestServices services(runtime, rpc::system_clock());
    // A known spawn error takes precedence: the first case has a log path as well, yet its message
    // leaves it out. Without a spawn error the message names the host log, or both logs when the
    // sidecar has its own.
    struct Case {
        std::optional<std::string> spawn_error;
        std::optional<std::string> host_log;
        std::optional<std::string> own_log;
        std::string expected;
    } cases[] = {
        {"no bundled sidecar at /r/node", "/l/sidecar.log", std::nullopt,
         "the bundled sidecar is not running: no bundled sidecar at /r/node"},
        {std::nullopt, "/l/sidecar.log", std::nullopt,
         "the bundled sidecar is not running. See the sidecar log at /l/sidecar.log."},
        {std::nullopt, "/l/sidecar.log", "/d/logs/sidecar.log",
         "the bundled sidecar is not running. Logs: /l/sidecar.log (what the process printed) and "
         "/d/logs/sidecar.log "
         "(the sidecar's own)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto state = make_state({.socket_path = socket_path,
                                 .token = "tok",
                                 .spawned_by_app = true,
                                 .spawn_error = c.spawn_error,
                                 .host_log_path = c.host_log,
                                 .sidecar_log_path = c.own_log});
        EXPECT_EQ(error_of(rpc(services, state, "ping")), c.expected);
    }
    // Checked once after the loop, so it covers the three cases together.
    EXPECT_EQ(runtime_double.connections(), 0);
}

// Nobody creates the socket, so connecting keeps failing with ENOENT until the child exits after
// 0.3 s with code 3. The 5 s limit lies far below the 30 s budget, so only noticing the exit can
// end the call in time.
TEST_F(SidecarRpcTest, ReportsALaunchedChildThatCrashesMidConnectLongBeforeTheBudget) {
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path,
                             .token = "tok",
                             .spawned_by_app = true,
                             .host_log_path = "/l/sidecar.log"});
    state->child->child = spawn_child({"/bin/sh", "-c", "sleep 0.3; exit 3"});
    auto began = std::chrono::steady_clock::now();
    auto result = rpc(services, state, "ping");
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // The message joins the last connect error, the child's exit status and the place of the log.
    EXPECT_EQ(error_of(result),
              "connect " + socket_path +
                  ": No such file or directory (os error 2) \u2014 the bundled sidecar exited (exit "
                  "code: 3). See the sidecar log at /l/sidecar.log.");
}

// A live child sits in the slot, so unlike the case of an empty slot the call does try to connect
// and uses up its budget. The recorded launch error is then added to the connect error, in place
// of the hint at the log.
TEST_F(SidecarRpcTest, AStartUpLaunchErrorIsNamedWhenAConnectFails) {
    auto clock = std::make_shared<AcceleratedClock>(1000);
    TestServices services(runtime, clock);
    auto state = make_state({.socket_path = socket_path,
                             .token = "tok",
                             .spawned_by_app = true,
                             .spawn_error = "node is missing",
                             .host_log_path = "/l/sidecar.log"});
    state->child->child = spawn_child({"/bin/sleep", "30"}); // a later restart's child that never listens
    EXPECT_EQ(error_of(rpc(services, state, "ping")),
              "connect " + socket_path +
                  ": No such file or directory (os error 2) \u2014 the bundled sidecar failed to start: node "
                  "is missing");
    // The budget ran on the accelerated clock, so the 30 s sleep is still going in real time and
    // has to be ended here.
    sidecar::stop_sidecar(*state->child);
}

TEST_F(SidecarRpcTest, ABusySocketIsReopenedEvery50msWithinItsWindow) {
    // A listener that never accepts: once its backlog is full, connecting answers EAGAIN.
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most the size of sun_path and always terminates it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Even with a backlog of 0 Linux lets a connection queue up, so the loop below fills the queue
    // instead of assuming it is full.
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> fillers;
    // Ends at the first connect that fails. This relies on connect_unix_stream reporting a full
    // backlog instead of waiting for room, since nobody ever accepts.
    for (;;) {
        auto filler = platform::connect_unix_stream(socket_path);
        if (!filler)
            break;
        fillers.push_back(filler.fd);
    }

    auto clock = std::make_shared<AcceleratedClock>(1000);
    TestServices services(runtime, clock);
    auto state = make_state({.socket_path = socket_path, .token = "tok"});
    EXPECT_EQ(error_of(rpc(services, state, "ping")),
              "connect " + socket_path + ": Resource temporarily unavailable (os error 11)");
    auto sleeps = clock->sleeps();
    // The 50 ms pauses are reopen attempts while the socket is busy. The 100 ms pause shows that
    // after the busy window the connect goes on with the ordinary wait between attempts, as after
    // a refused hello.
    EXPECT_GE(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(50)), 3);
    EXPECT_GE(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(100)), 1);
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

namespace {

// A server in a process of its own, so that its pid and user can differ from those the client
// expects. The received file shows what reached it; the struct owns the process and must be kept
// as long as the server is needed.
struct NodeRuntime {
    std::unique_ptr<Process> process;
    std::filesystem::path received;
};

// The mode is handed to the script and also names its log: "squat" gives squat-received.log. A
// prefix goes in front of the node command, which lets a wrapper such as setpriv start it under
// another user.
NodeRuntime start_node_runtime(const TempDir& dir, const std::string& mode, const std::string& socket_path,
                               std::vector<std::string> prefix = {}) {
    auto script = write_node_runtime(dir.path());
    auto received = dir.path() / (mode + "-received.log");
    std::vector<std::string> argv = prefix;
    for (std::string arg :
         {std::string("/usr/bin/node"), script.string(), mode, socket_path, received.string()})
        argv.push_back(arg);
    auto process = std::make_unique<Process>(argv, base_env(dir.path()), dir.path(), mode);
    // += extends the file name itself, giving squat-received.log.ready, where / would name an
    // entry inside a directory.
    auto ready = received;
    ready += ".ready";
    // Throws because the ASSERT macros work only in functions returning void; the process's stderr
    // goes into the message to show why it failed.
    if (!wait_until([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(10)))
        throw std::runtime_error("the node runtime did not start: " + process->stderr_text());
    return {std::move(process), received};
}

} // namespace

TEST_F(SidecarRpcTest, RefusesAForeignProcessSquattingTheSocketWithoutSendingAByte) {
    auto squatter = start_node_runtime(dir, "squat", socket_path);
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path,
                             .token = "secret-token",
                             .spawned_by_app = true,
                             .host_log_path = "/l/sidecar.log"});
    // Plays the sidecar that the host launched: alive, but not the process serving the socket, so
    // the two pids differ.
    state->child->child = spawn_child({"/bin/sleep", "30"});
    const int ours = state->child->child->pid();

    auto began = std::chrono::steady_clock::now();
    auto result = rpc(services, state, "wallet.status");
    // A pid mismatch is final. Were it retried like a failed connect, the call would run on
    // towards the 30 s budget.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5))
        << "a refusal ends the connect";
    EXPECT_EQ(error_of(result),
              "refusing to authenticate: this pipe is served by pid " +
                  std::to_string(squatter.process->pid()) + ", not the sidecar we started (pid " +
                  std::to_string(ours) +
                  "). Another process holds the pipe name \u2014 the transport token was NOT "
                  "sent. See the sidecar log at /l/sidecar.log.");
    // Leaves time for any byte sent to reach the squatter's log; an empty file read at once would
    // prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_file(squatter.received), "");
    sidecar::stop_sidecar(*state->child);
}

// The state is not marked spawned_by_app, so there is no launched pid to compare with and the
// refusal rests on the server's user alone.
TEST_F(SidecarRpcTest, SameUserRefusesAServerRunningAsAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a server as another user";
    auto shared = dir.path() / "shared";
    std::filesystem::create_directory(shared);
    // The other user has to pass through both directories, create the socket in the inner one and
    // write its log in the outer one.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    auto path = (shared / "tavrelin-app-other").string();
    auto other = start_node_runtime(dir, "squat", path,
                                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = path, .token = "secret-token"});
    auto result = rpc(services, state, "ping");
    // The pid may be any number, but the pattern must match the whole message, so additional text
    // would fail too.
    EXPECT_THAT(error_of(result),
                ::testing::MatchesRegex("refusing to authenticate: the process serving this pipe "
                                        "\\(pid [0-9]+\\) runs as a different user\\. The transport "
                                        "token was NOT sent\\."));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_file(other.received), "");
}

// The counterpart of the squatter test: here the process in the slot is itself the server, so the
// pids agree and the token may be sent.
TEST_F(SidecarRpcTest, ExpectPidAcceptsTheLaunchedChildAndSendsItTheToken) {
    TestServices services(runtime, rpc::system_clock());
    auto state = make_state({.socket_path = socket_path, .token = "secret-token", .spawned_by_app = true});
    auto script = write_node_runtime(dir.path());
    auto received = dir.path() / "answer-received.log";
    // Spawned straight into the slot, not through start_node_runtime, because the pid check looks
    // at the child held there.
    state->child->child =
        spawn_child({"/usr/bin/node", script.string(), "answer", socket_path, received.string()});
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(received.string() + ".ready"); },
                           std::chrono::seconds(10)));

    auto result = rpc(services, state, "agents.list");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, (Json{{"echo", "agents.list"}}));
    // Looks at the raw bytes: the first line opens with the id, and in the hello the method comes
    // directly before the params, which close the object.
    EXPECT_THAT(read_file(received), ::testing::StartsWith(R"({"id":")"));
    EXPECT_THAT(read_file(received),
                ::testing::HasSubstr(R"("method":"ipc.hello","params":{"token":"secret-token"}})"));
    sidecar::stop_sidecar(*state->child);
}
