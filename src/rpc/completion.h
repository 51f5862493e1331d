#pragma once

// A type-erased, move-only completion handler that resumes its waiting operation through that operation's
// own executor (or, when asked, inline on the caller's stack). Shared by AsyncMutex and the one-shot channel.
// Any thread may call post(); the handler keeps its executor's work counted while it waits.

#include <asio.hpp>
#include <memory>
#include <type_traits>
#include <utility>

namespace rpc::detail {

template <typename... Args>
class Completion {
public:
    Completion() = default;
    template <typename Handler>
    explicit Completion(Handler&& handler)
        : m_impl(std::make_unique<Impl<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

    explicit operator bool() const { return m_impl != nullptr; }

    // Hands `args` to the handler through its executor, never inline; the Completion is empty afterwards.
    void post(Args... args) {
        auto impl = std::move(m_impl);
        impl->complete(Resume::Post, std::move(args)...);
    }
    // Like post, but runs the handler at once when the calling thread already runs its executor. Only for
    // callers that hold no lock and can let the resumed task run on their stack.
    void dispatch(Args... args) {
        auto impl = std::move(m_impl);
        impl->complete(Resume::Dispatch, std::move(args)...);
    }
    // Like dispatch, but also runs the handler at once on a thread of the runtime outside its pool (a
    // connection's reader), when its executor is the io_context's own: any thread may run those handlers,
    // while a strand's must go through the strand.
    void run_here(Args... args) {
        auto impl = std::move(m_impl);
        impl->complete(Resume::Here, std::move(args)...);
    }

private:
    enum class Resume { Post, Dispatch, Here };
    struct Base {
        virtual ~Base() = default;
        virtual void complete(Resume how, Args... args) = 0;
    };

    template <typename Handler>
    struct Impl final : Base {
        explicit Impl(Handler h)
            : handler(std::move(h)), work(asio::prefer(asio::get_associated_executor(handler),
                                                       asio::execution::outstanding_work.tracked)) {}

        void complete(Resume how, Args... args) override {
            auto executor = asio::get_associated_executor(handler);
            auto resume = [h = std::move(handler), ... a = std::move(args)]() mutable {
                std::move(h)(std::move(a)...);
            };
            if (how == Resume::Here && runs_anywhere(executor))
                resume();
            else if (how == Resume::Post)
                asio::post(executor, std::move(resume));
            else
                asio::dispatch(executor, std::move(resume));
        }

        template <typename Executor>
        static bool runs_anywhere(const Executor& executor) {
            if constexpr (std::is_same_v<Executor, asio::any_io_executor>)
                return executor.template target<asio::io_context::executor_type>() != nullptr;
            else
                return std::is_same_v<Executor, asio::io_context::executor_type>;
        }

        Handler handler;
        asio::any_io_executor work;
    };

    std::unique_ptr<Base> m_impl;
};

} // namespace rpc::detail
