#pragma once

#include "platform/sdk/Browser.h"

#include <string>
#include <vector>

// Keeps every link handed to it, in order, and opens none.
class RecordingBrowser : public sdk::Browser {
public:
    std::vector<std::string> links;
    bool open(const std::string& url) override {
        links.push_back(url);
        return true;
    }
};
