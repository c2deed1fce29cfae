#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audio {

// One GET over http(s) into memory through libcurl, blocking, for a worker thread. Redirects
// are followed (a few, and only to http or https), TLS is always verified, and a transfer that
// cannot connect, stalls or grows past the cap ends with an error instead of hanging on.
class HttpFetch {
public:
    struct Limits {
        long maxRedirects = 5;
        long connectTimeoutSeconds = 10;
        long stallSeconds = 20;  // abort when slower than 1 byte/s for this long
        std::uint64_t maxBytes = std::uint64_t{512} << 20;
    };

    struct Result {
        std::vector<std::uint8_t> bytes;
        std::string error;  // empty on success: "HTTP 404", curl's text, "cancelled", ...
    };

    // Bytes received so far and the announced total (0 while unknown). Runs on the fetching
    // thread, often; returning false aborts the transfer with the error "cancelled".
    using Progress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

    // Sets libcurl up, once, from any thread; get() does it too. Owners of long-lived worker
    // threads call it before they build their thread registry (see AudioLoadRequest).
    static void initialise();

    static Result get(const std::string& url, const Progress& progress);
    static Result get(const std::string& url, const Progress& progress, const Limits& limits);
};

}  // namespace audio
