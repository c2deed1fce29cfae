#pragma once

#include "platform/sdk/Share.h"

#include <string_view>

namespace sdk {

// Writes each shared text to the log under "SHARE", line feeds escaped.
class LoggingShare : public Share {
public:
    static constexpr std::string_view kTag = "SHARE";

    void shareText(const std::string& text) override;
};

}  // namespace sdk
