/*
 * Serves in-memory files over TLS on the loopback address, for tests that need a real HTTPS peer.
 * The constructor makes a certificate, writes it out as PEM, binds a listener and starts one
 * thread. That thread takes one connection at a time, answers a single request on it and closes
 * it. The file map, the response counts and the request log are shared between the test's thread
 * and the server thread, so each access takes mutex_. Destruction has to stop the thread before it
 * frees what the thread uses.
 */
#include "converter/download/tls_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "helper/ascii.hpp"

namespace dravon_converter::testing {

struct TlsTestServer::Impl {
    SSL_CTX* context = nullptr;
    int listener = -1;
    int port = 0;
};

namespace {

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the local extension is freed here; position -1 appends it.
void add_extension(X509* certificate, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1, valid for a day.
std::pair<EVP_PKEY*, X509*> make_certificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting 60 seconds in the past keeps the certificate valid for a clock that reads slightly
    // earlier.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate, NID_key_usage, "critical,keyCertSign,digitalSignature");
    // A client that connects by IP address matches it against an IP entry of the subject
    // alternative name.
    add_extension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers every field and extension set above. The
    // caller owns both returned pointers.
    X509_sign(certificate, key, EVP_sha256());
    return {key, certificate};
}

// Reading one byte at a time consumes nothing beyond the blank line. A failed read or 8192 bytes
// also ends the loop, and then the partial head is returned.
std::string read_request_head(SSL* ssl) {
    std::string head;
    char c = 0;
    while (head.size() < 8192 && SSL_read(ssl, &c, 1) == 1) {
        head += c;
        if (head.ends_with("\r\n\r\n")) break;
    }
    return head;
}

bool write_all(SSL* ssl, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const int n = SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent));
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

TlsTestServer::TlsTestServer(const std::filesystem::path& certificate_file) : impl_(new Impl) {
    auto [key, certificate] = make_certificate();
    if (FILE* out = std::fopen(certificate_file.string().c_str(), "wb")) {
        PEM_write_X509(out, certificate);
        std::fclose(out);
    }
    impl_->context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(impl_->context, certificate);
    SSL_CTX_use_PrivateKey(impl_->context, key);
    // The context took its own references to the certificate and the key, so dropping these two
    // leaves it usable.
    X509_free(certificate);
    EVP_PKEY_free(key);

    impl_->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers running in parallel do not collide;
    // getsockname() below reads back the choice.
    address.sin_port = 0;
    if (bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(impl_->listener, 8) != 0) {
        throw std::runtime_error("test server: can not listen");
    }
    socklen_t length = sizeof(address);
    getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    // The thread starts last because run() uses the context and the listener at once. Starting it
    // in the body also matters: stopping_, mutex_ and the maps are declared after thread_ and are
    // constructed by now.
    thread_ = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
    // The order is flag, join, then free: run() may still be using the listener and the context
    // until join() returns.
    stopping_ = true;
    thread_.join();
    close(impl_->listener);
    SSL_CTX_free(impl_->context);
    delete impl_;
}

// Serving a path again replaces its file but keeps its count in responses_, so a cut set for the
// first response has no effect once the path has been answered.
void TlsTestServer::serve(const std::string& path, ServedFile file) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(file);
}

std::string TlsTestServer::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::vector<std::string> TlsTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TlsTestServer::run() {
    while (!stopping_) {
        pollfd waiting{impl_->listener, POLLIN, 0};
        // The 50 ms timeout brings the loop back to stopping_; a plain blocking accept() would
        // leave the destructor waiting in join().
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int connection = accept(impl_->listener, nullptr, nullptr);
        if (connection < 0) continue;
        SSL* ssl = SSL_new(impl_->context);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1) handle(ssl);
        SSL_shutdown(ssl);
        SSL_free(ssl);
        // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it is
        // closed separately.
        close(connection);
    }
}

void TlsTestServer::handle(void* raw) {
    SSL* ssl = static_cast<SSL*>(raw);
    const std::string head = read_request_head(ssl);
    const auto line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    // The path lies between the first two spaces: in "GET /x HTTP/1.1" it starts at 4 and the next
    // space is at 6, giving "/x".
    const auto path_start = request_line.find(' ') + 1;
    const std::string path = request_line.substr(path_start, request_line.find(' ', path_start) - path_start);

    std::size_t range_start = 0;
    bool ranged = false;
    const std::string lower = tavik::ascii::to_lower(head);
    // The leading line break ties the match to the start of a header line. The pattern is 15
    // characters long, and stoul stops at the "-", so an end given after it is ignored.
    if (const auto at = lower.find("\r\nrange: bytes="); at != std::string::npos) {
        ranged = true;
        range_start = std::stoul(head.substr(at + 15));
    }

    ServedFile file;
    int response_number = 0;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back("GET " + path);
        if (ranged) requests_.push_back("range: bytes=" + std::to_string(range_start) + "-");
        if (auto it = files_.find(path); it != files_.end()) {
            file = it->second;
            found = true;
            response_number = responses_[path]++;
        }
    }
    if (!found) {
        write_all(ssl, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (!file.redirect_to.empty()) {
        write_all(ssl, "HTTP/1.1 302 Found\r\nLocation: " + file.redirect_to +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // A start equal to the size is already out of range: with 5 bytes, 4 still yields one byte and
    // 5 gives 416. This also keeps an empty body away from the size - 1 below.
    if (ranged && range_start >= file.body.size()) {
        write_all(ssl, "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string body = file.body.substr(ranged ? range_start : 0);
    std::string header = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    if (ranged) {
        header += "Content-Range: bytes " + std::to_string(range_start) + "-" +
                  std::to_string(file.body.size() - 1) + "/" + std::to_string(file.body.size()) + "\r\n";
    }
    if (file.declare_length) header += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    header += "Connection: close\r\n\r\n";
    if (!write_all(ssl, header)) return;
    // The header above still declares the full length, so the client can tell that a cut body is
    // short. The cut counts from the start of the range, not of the file.
    const bool cut = response_number == 0 && file.cut_first_response_after > 0;
    write_all(ssl, cut ? body.substr(0, file.cut_first_response_after) : body);
}

}  // namespace dravon_converter::testing
