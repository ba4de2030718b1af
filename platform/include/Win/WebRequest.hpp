#pragma once
#include <chrono>
#include <cstddef>
#include <string>

// The system's web service, as the add-on's update check uses it.
namespace Win
{

// One GET over http:// or https:// (no scheme: http). TLS certificates are verified
// against the system's store, or the store the environment's SSL_CERT_FILE names. The
// body of a 200 answer, up to maxBytes (the rest left unread); false, with an empty body,
// for any other answer, a certificate that does not verify, a host that cannot be
// resolved or reached, or an exchange not done within the timeout.
bool WebGet(const std::string& url, std::chrono::milliseconds timeout, std::size_t maxBytes, std::string& body);

}  // namespace Win
