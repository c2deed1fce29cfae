/*
 * Downloads one http or https address into memory, blocking the calling thread until it ends.
 * get() sets up a curl handle, perform() drives it, and the two callbacks record data, counts and
 * the reason for an abort in a Transfer on get()'s stack. Afterwards get() turns those flags,
 * curl's code and the HTTP status into either bytes or an error text. The caller's progress
 * function doubles as the stop signal: returning false ends the transfer.
 */
#include "platform/audio/HttpFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace audio {
namespace {

// Curl runs the callbacks on the thread that drives the transfer, so plain fields are enough.
struct Transfer {
    CURL* curl = nullptr;
    const HttpFetch::Progress* progress = nullptr;
    std::uint64_t maxBytes = 0;
    std::vector<std::uint8_t> bytes;
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    bool tooLarge = false;
    bool cancelled = false;
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked on each piece as well as through curl's own size option, since a server need not
    // announce a length.
    if (t->bytes.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // anything short of n aborts the transfer
    }
    if (t->bytes.empty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // The length is -1 when unknown. One above the limit reserves nothing, so a header alone
        // cannot cause a huge allocation.
        if (announced > 0 && static_cast<std::uint64_t>(announced) <= t->maxBytes) {
            t->bytes.reserve(static_cast<std::size_t>(announced));
        }
    }
    t->bytes.insert(t->bytes.end(), data, data + n);
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    const auto nonNegative = [](curl_off_t v) { return v > 0 ? static_cast<std::uint64_t>(v) : std::uint64_t{0}; };
    // Kept for perform(), which repeats the latest counts when it asks whether to go on.
    t->received = nonNegative(received);
    t->total = nonNegative(total);
    if ((*t->progress)(t->received, t->total)) return 0;
    t->cancelled = true;
    return 1;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// curl_easy_perform only calls back about once a second while a connection is silent. Driving
// the transfer through a multi handle with a short wait lets a stop land within that wait.
constexpr int kWaitMs = 50;

CURLcode perform(Transfer& t) {
    CURLM* multi = curl_multi_init();
    // Without a multi handle a stop is noticed only when curl next calls onProgress.
    if (!multi) return curl_easy_perform(t.curl);
    curl_multi_add_handle(multi, t.curl);
    CURLcode rc = CURLE_OK;
    int running = 1;
    while (running) {
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK && running) mc = curl_multi_poll(multi, nullptr, 0, kWaitMs, nullptr);
        if (mc != CURLM_OK) {
            // A multi handle failure carries no CURLcode of its own, so a general one makes get()
            // report an error.
            rc = CURLE_RECV_ERROR;
            break;
        }
        if (running && !(*t.progress)(t.received, t.total)) {
            t.cancelled = true;
            // rc may still be CURLE_OK here; get() therefore looks at the cancelled flag before
            // the code.
            break;
        }
    }
    int left = 0;
    // The multi calls report only on the driving itself; how the transfer ended arrives as a
    // message.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    }
    // The easy handle has to leave the multi handle before either is cleaned up, and get() still
    // reads the status from it.
    curl_multi_remove_handle(multi, t.curl);
    curl_multi_cleanup(multi);
    return rc;
}

}  // namespace

// curl_global_init must not race with itself or with the first transfers.
void HttpFetch::initialise() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress& progress) {
    return get(url, progress, Limits{});
}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress& progress, const Limits& limits) {
    initialise();
    Result result;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = "cannot start a download (curl_easy_init failed)";
        return result;
    }
    Transfer transfer;
    transfer.curl = curl.get();
    transfer.progress = &progress;
    transfer.maxBytes = limits.maxBytes;
    char curlError[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    // Together with the next option: less than 1 byte per second for stallSeconds ends the
    // transfer, while a slow but moving download may take as long as it needs.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts through signals are not safe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "kestrova/0.1");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Curl leaves the progress callback uncalled unless this is switched off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = perform(transfer);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Our own aborts also surface as curl errors, so they are told apart first and get their own
    // text.
    if (transfer.cancelled) {
        result.error = "cancelled";
    } else if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        // Whole units of 1048576 bytes, rounded down: a limit of 1000 bytes gives 0 and is printed
        // in bytes instead.
        const std::uint64_t mb = limits.maxBytes >> 20;
        result.error = "download larger than " +
                       (mb > 0 ? std::to_string(mb) + " MB" : std::to_string(limits.maxBytes) + " bytes");
    } else if (rc != CURLE_OK) {
        // Curl does not fill the buffer for every failure; the general text for the code then
        // serves.
        result.error = curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(rc));
    } else if (status < 200 || status >= 300) {
        result.error = "HTTP " + std::to_string(status);
    } else {
        // Reached only with a 2xx status, so the body of an error page is dropped.
        result.bytes = std::move(transfer.bytes);
    }
    return result;
}

}  // namespace audio
