#pragma once

#include "platform/sdk/Toast.h"

#include <string_view>

namespace sdk {

// Writes each toast to the log under "TOAST".
class LoggingToast : public Toast {
public:
    static constexpr std::string_view kTag = "TOAST";

    void show(const std::string& message) override;
};

}  // namespace sdk
