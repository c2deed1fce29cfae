#pragma once

#include "platform/sdk/Share.h"

#include <string>
#include <vector>

// Keeps the texts the game shares, in order.
class RecordingShare : public sdk::Share {
public:
    std::vector<std::string> texts;
    void shareText(const std::string& text) override { texts.push_back(text); }
};
