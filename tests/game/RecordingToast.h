#pragma once

#include "platform/sdk/Toast.h"

#include <string>
#include <vector>

// Keeps the toasts shown, in order.
class RecordingToast : public sdk::Toast {
public:
    std::vector<std::string> messages;
    void show(const std::string& message) override { messages.push_back(message); }
};
