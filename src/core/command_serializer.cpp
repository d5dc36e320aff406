#include "core/command_serializer.h"

void TCommandSerializer::Obey(TCommand command)
{
    if (!command)
        return;
    queue_.push_back(std::move(command));
    if (depth_ > 0)
        return;
    TScope scope(*this);
}

void TCommandSerializer::RunOne(const TCommand& command)
{
    try {
        command();
    } catch (...) {
        errors_.push_back(std::current_exception());
    }
}

void TCommandSerializer::Leave()
{
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // The outermost command is over: the queued ones follow, still counted as in progress, so
    // anything arriving during them joins the end of the queue; a scope one of them opens
    // leaves at a depth above 1, so it never drains the queue itself.
    while (!queue_.empty()) {
        const TCommand next = std::move(queue_.front());
        queue_.pop_front();
        RunOne(next);
    }
    --depth_;
    while (!errors_.empty()) {
        const std::exception_ptr error = errors_.front();
        errors_.pop_front();
        if (onError_)
            onError_(error);
    }
}
