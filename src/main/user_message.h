#pragma once
// An error as the user reads it, in the loaded language.
#include <QString>
#include <exception>

// A file error that says what failed is worded from the language files (the system's own
// reason kept as the system words it); any other error is its message as raised.
QString UserMessage(const std::exception& error);
// The cause alone, worded the same way; the message without its leading blank for an error
// that names no cause.
QString UserReason(const std::exception& error);
