#pragma once
// A small HTTPS server on 127.0.0.1 for the download tests, with a certificate
// made at start-up. It serves files from memory, honours "Range: bytes=N-",
// and can cut a response short or leave out its length.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dravon_converter::testing {

struct ServedFile {
    std::string body;
    bool declare_length = true;
    // Close the connection after this many body bytes of the first response (0: never).
    std::size_t cut_first_response_after = 0;
    std::string redirect_to;  // answer with a 302 to this address instead
};

class TlsTestServer {
public:
    // Writes the certificate (PEM) to `certificate_file` for the client to trust.
    explicit TlsTestServer(const std::filesystem::path& certificate_file);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    void serve(const std::string& path, ServedFile file);
    std::string host() const;  // "127.0.0.1:<port>"

    // The request lines and Range headers seen so far ("GET /x", "range: bytes=5-").
    std::vector<std::string> requests() const;

private:
    void run();
    void handle(void* ssl);

    struct Impl;
    Impl* impl_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, ServedFile> files_;
    std::map<std::string, int> responses_;
    std::vector<std::string> requests_;
};

}  // namespace dravon_converter::testing
