#include "platform/audio/HttpFetch.h"

#include "platform/core/Log.h"

// The browser build has no libcurl; the load request reports this as the load's error, and
// file loads from the packaged assets go on as before.
namespace audio {

namespace {
constexpr const char* kUnavailable = "loading over http is not available in this build yet";
}

void HttpFetch::initialise() {}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress& progress) {
    return get(url, progress, Limits{});
}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress&, const Limits&) {
    core::Log::warning("AUDIO", std::string(kUnavailable) + ": " + url);
    Result result;
    result.error = kUnavailable;
    return result;
}

}  // namespace audio
