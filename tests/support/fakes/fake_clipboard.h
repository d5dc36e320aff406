/*
 * In-memory clipboard: SetText always succeeds, keeps the last text and counts calls.
 */
#pragma once
#include "platform/clipboard.h"

// Keeps what it was given.
class TFakeClipboardService final : public IClipboardService {
public:
    bool SetText(const QString& text) override
    {
        Text = text;
        ++Calls;
        return true;
    }
    QString Text;
    int Calls = 0;
};
