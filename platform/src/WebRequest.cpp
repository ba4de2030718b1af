#include "Win/WebRequest.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace
{

constexpr long HttpOk = 200;

// Once per request: the add-on may be unloaded between requests, and the
// library's global state must not outlive it.
class CurlLibrary
{
public:
    CurlLibrary() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlLibrary()
    {
        if (ready_) curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool IsReady() const { return ready_; }

private:
    bool ready_;
};

struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct Body
{
    explicit Body(std::size_t limit) : limit(limit) {}
    std::size_t limit;
    std::string text;
    bool full = false;
};

// Takes the page up to its limit; a shorter count than offered ends the transfer there.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* target)
{
    Body& body = *static_cast<Body*>(target);
    const std::size_t offered = size * count;
    const std::size_t room = body.limit - body.text.size();
    if (offered > room)
    {
        body.text.append(data, room);
        body.full = true;
        return room;
    }
    body.text.append(data, offered);
    return offered;
}

// SSL_CERT_FILE, as OpenSSL's own tools read it, replaces the system's store.
bool UseCertificateStore(CURL* handle)
{
    const char* store = std::getenv("SSL_CERT_FILE");
    if (store == nullptr || *store == '\0') return true;
    return curl_easy_setopt(handle, CURLOPT_CAINFO, store) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK;
}

bool SetUpRequest(CURL* handle, const std::string& url, Body& body, std::chrono::milliseconds timeout)
{
    const auto set = [handle](CURLoption option, auto value) { return curl_easy_setopt(handle, option, value) == CURLE_OK; };
    // Zero would mean no deadline at all.
    const long timeoutMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, timeout.count()));
    return set(CURLOPT_URL, url.c_str()) && set(CURLOPT_DEFAULT_PROTOCOL, "http") && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
           set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) && set(CURLOPT_SSL_VERIFYPEER, 1L) &&
           set(CURLOPT_SSL_VERIFYHOST, 2L) && UseCertificateStore(handle) &&
           // The deadline is kept without alarm signals, which belong to the host.
           set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_TIMEOUT_MS, timeoutMs) && set(CURLOPT_WRITEFUNCTION, &TakeBody) &&
           set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
}

}  // namespace

namespace Win
{

bool WebGet(const std::string& url, std::chrono::milliseconds timeout, std::size_t maxBytes, std::string& body)
{
    body.clear();
    const CurlLibrary library;
    if (!library.IsReady()) return false;
    const CurlHandle handle(curl_easy_init());
    Body received(maxBytes);
    if (handle == nullptr || !SetUpRequest(handle.get(), url, received, timeout)) return false;
    const CURLcode result = curl_easy_perform(handle.get());
    const bool complete = result == CURLE_OK || (result == CURLE_WRITE_ERROR && received.full);
    long status = 0;
    if (!complete || curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != HttpOk)
        return false;
    body = std::move(received.text);
    return true;
}

}  // namespace Win
