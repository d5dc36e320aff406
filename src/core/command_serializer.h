#pragma once
// Obeys the stopwatch's commands one at a time. Stopping and resetting wait while servicing
// the event queue, and a key, click or posted message taken from it there would otherwise run
// inside the command that is waiting. Here such a command is queued instead and obeyed once
// the current one has finished, in arrival order. It decides nothing about what a command
// does or whether it still applies: the commands check that themselves when their turn comes.
#include <QtGlobal>
#include <deque>
#include <exception>
#include <functional>

class TCommandSerializer {
public:
    using TCommand = std::function<void()>;
    using TErrorHandler = std::function<void(std::exception_ptr)>;

    // Runs command now when no command is in progress; otherwise queues it.
    void Obey(TCommand command);
    // True while a command (or a scope below) is in progress.
    bool Busy() const { return depth_ > 0; }
    // What a command raises goes here once the queue is empty, so an error box never opens
    // while a command is still half done. Unset: the error is dropped.
    void SetErrorHandler(TErrorHandler handler) { onError_ = std::move(handler); }

    // Marks work that is not itself a queued command (a load, a step of start-up) as a command
    // in progress, so that what arrives meanwhile waits for its end.
    class TScope {
    public:
        explicit TScope(TCommandSerializer& owner) : owner_(owner) { ++owner_.depth_; }
        ~TScope() { owner_.Leave(); }
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TCommandSerializer& owner_;
    };

private:
    void Leave();
    void RunOne(const TCommand& command);

    std::deque<TCommand> queue_;
    std::deque<std::exception_ptr> errors_;
    TErrorHandler onError_;
    int depth_ = 0;
};
