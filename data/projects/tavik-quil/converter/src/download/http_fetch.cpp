/*
 * Downloads one https address into a partial file with libcurl and resumes a file that is already
 * begun. fetch_to_partial_file sets up the request and a Transfer, which the body, header and
 * cancel callbacks share through their user pointer while curl_easy_perform runs. Headers come
 * first and leave the start of the content range; the first body byte then decides between
 * appending and starting over, and later blocks are checked against the expected size and written.
 * A callback that gives up stores its reason in failure, which outranks curl's own error code at
 * the end. Unless the bytes are known to be unusable, the partial file stays for the next attempt.
 */
#include "download/http_fetch.hpp"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>

#include <curl/curl.h>
#include <fmt/format.h>

#include "core/files.hpp"
#include "core/text.hpp"
#include "helper/ascii.hpp"

namespace dravon_converter::download {

namespace {

// curl's global setup must run once before a handle is made; call_once also covers several threads
// starting downloads together.
void global_init_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one request. The callbacks reach it by its address, so it must stay in place until
// curl_easy_perform returns.
struct Transfer {
    CURL* curl = nullptr;
    std::filesystem::path partial;
    std::uint64_t resume_from = 0;
    std::uint64_t expected = 0;
    const BlockCallback* on_block = nullptr;
    const std::atomic<bool>* cancel = nullptr;

    std::FILE* file = nullptr;
    bool started = false;  // the first body byte decided between appending and starting over
    // Size of the partial file, including the bytes kept from an earlier attempt; received leaves
    // those out.
    std::uint64_t on_disk = 0;
    std::uint64_t received = 0;  // body bytes of this request
    // Kept as text and compared with the number asked for; empty when the response had no such
    // header.
    std::optional<std::string> content_range_start;
    std::optional<tavik::Error> failure;
    // Set when the bytes or the expected size do not fit the server's file, so that resuming would
    // only repeat the failure.
    bool discard_partial = false;

    ~Transfer() {
        // The normal path closes the file itself and sets the pointer to null, so it is not closed
        // twice.
        if (file != nullptr) std::fclose(file);
    }

    tavik::Status open(bool append) {
        // "wb" empties an existing file, which drops the old bytes when the server sends
        // everything from the start.
        file = std::fopen(partial.string().c_str(), append ? "ab" : "wb");
        if (file == nullptr) {
            return tavik::Error(std::generic_category().message(errno)).context(text::path_text(partial));
        }
        on_disk = append ? resume_from : 0;
        started = true;
        return {};
    }

    // Decides, at the first body byte, whether the server resumed or starts over.
    bool start() {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        bool append = false;
        if (status == 206) {
            // A missing header fails here too, since an empty optional differs from any string.
            // Appending from another position would leave a file of mixed-up bytes that might even
            // have the right size.
            if (resume_from == 0 || content_range_start != std::to_string(resume_from)) {
                failure = tavik::Error("the server resumed at another byte than asked for");
                discard_partial = true;
                return false;
            }
            append = true;
        } else if (status != 200) {
            failure = tavik::Error(fmt::format("unexpected response status {}", status));
            return false;
        }
        if (auto opened = open(append); !opened) {
            failure = opened.error();
            return false;
        }
        curl_off_t declared = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        // On a resume the declared length covers only the rest: 5,000,000 bytes on disk plus
        // 3,000,000 declared must make an expected 8,000,000. A length of -1 means the server gave
        // none, and the check is left to the byte count.
        if (declared >= 0 && on_disk + static_cast<std::uint64_t>(declared) != expected) {
            failure = tavik::Error(fmt::format("the server declares {} bytes, expected {}",
                                               on_disk + static_cast<std::uint64_t>(declared), expected));
            discard_partial = true;
            return false;
        }
        return true;
    }

    std::size_t write(const char* data, std::size_t length) {
        // Returning fewer bytes than were handed over makes curl abort the transfer; failure then
        // holds the real reason.
        if (!started && !start()) return 0;
        // Checked before writing, so the file never grows past the expected size.
        if (on_disk + length > expected) {
            failure = tavik::Error(fmt::format("more than the expected {} bytes received", expected));
            discard_partial = true;
            return 0;
        }
        if (std::fwrite(data, 1, length, file) != length) {
            failure = tavik::Error(std::generic_category().message(errno)).context(text::path_text(partial));
            return 0;
        }
        on_disk += length;
        received += length;
        if (*on_block) (*on_block)(on_disk);
        return length;
    }
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<Transfer*>(user)->write(data, size * count);
}

std::size_t read_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A new response (a redirect's target) starts a new header block.
    if (line.starts_with("HTTP/")) transfer->content_range_start.reset();
    // Header names may come in any case. The lower-cased copy serves only the comparison; the
    // value is cut from the original line.
    const std::string lower = tavik::ascii::to_lower(line);
    constexpr std::string_view prefix = "content-range:";
    if (lower.starts_with(prefix)) {
        std::string_view value = text::trim(line.substr(prefix.size()));
        if (tavik::ascii::to_lower(value.substr(0, 6)) == "bytes ") value.remove_prefix(6);
        // "Content-Range: bytes 500-999/1000" leaves "500". A value without a dash is kept whole
        // and matches no number, so start refuses it.
        transfer->content_range_start = std::string(value.substr(0, value.find('-')));
    }
    return size * count;
}

// A nonzero answer makes curl stop with CURLE_ABORTED_BY_CALLBACK, reported below as "cancelled".
// Without a cancel flag the transfer runs on.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return transfer->cancel != nullptr && transfer->cancel->load() ? 1 : 0;
}

}  // namespace

tavik::Status fetch_to_partial_file(const std::string& address, const std::filesystem::path& partial,
                                    std::uint64_t expected_size, const DownloadSettings& settings,
                                    const BlockCallback& on_block) {
    if (!address.starts_with("https://")) return tavik::Error("only https addresses are fetched").context(address);
    if (settings.cancel && settings.cancel->load()) return tavik::Error("cancelled");

    std::uint64_t resume_from = files::size_or_zero(partial);
    // The file was completed earlier but not yet renamed, so no request is needed. An expected
    // size of zero still asks the server.
    if (resume_from == expected_size && expected_size > 0) return {};
    // A file longer than the pack can not be its beginning, so the download starts from zero.
    if (resume_from > expected_size) {
        std::error_code ec;
        std::filesystem::remove(partial, ec);
        resume_from = 0;
    }

    global_init_once();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return tavik::Error("can not start the http client").context(address);

    Transfer transfer;
    transfer.curl = curl;
    transfer.partial = partial;
    transfer.resume_from = resume_from;
    transfer.expected = expected_size;
    transfer.on_block = &on_block;
    transfer.cancel = settings.cancel.get();

    char error_text[CURL_ERROR_SIZE] = {};
    const std::string range = fmt::format("{}-", resume_from);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are held to https as well; the test of the address above covers only the first
    // request.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.ca_file.string().c_str());
    // Statuses of 400 and above end the transfer as an error, so an error page is not taken for
    // pack data.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Gives up when less than one byte per second arrives for this long. There is no limit on the
    // total time, so a slow but steady download can finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stall_timeout_seconds);
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, read_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // curl calls check_cancel only while its progress meter is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Asked for only when there are bytes to keep; a 206 answer to a request without a range is
    // refused in start.
    if (resume_from > 0) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Has to be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // An empty body never reached the write callback.
    if (code == CURLE_OK && !transfer.started && !transfer.failure) {
        // Creates or empties the file, so an expected size of zero succeeds with an empty file,
        // and any other size fails the byte count below.
        if (status == 200) {
            if (auto opened = transfer.open(false); !opened) return opened;
        } else if (status != 206) {
            transfer.failure = tavik::Error(fmt::format("unexpected response status {}", status));
        }
    }
    if (transfer.file != nullptr) {
        // Closing flushes the last buffered bytes, so a full disk may show only here. An earlier
        // failure keeps its place as the cause.
        const bool closed = std::fclose(transfer.file) == 0;
        transfer.file = nullptr;
        if (!closed && !transfer.failure) {
            transfer.failure =
                tavik::Error(std::generic_category().message(errno)).context(text::path_text(partial));
        }
    }

    tavik::Status result;
    // The order matters: a callback that stops the transfer also makes curl return an error, which
    // would hide the more exact reason if it were tested first.
    if (transfer.failure) {
        result = *transfer.failure;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result = tavik::Error("cancelled");
    } else if (code == CURLE_PARTIAL_FILE || (code == CURLE_OK && transfer.on_disk != expected_size)) {
        result = tavik::Error(fmt::format("{} of {} bytes received", transfer.on_disk, expected_size));
    } else if (code != CURLE_OK) {
        // The buffer starts out zeroed, so an empty text means curl left no details and the
        // general text for the code is used.
        const std::string cause = error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
        const std::string where =
            transfer.received == 0 ? address : fmt::format("{} after {} bytes", address, transfer.on_disk);
        result = tavik::Error(cause).context(where);
    }
    // Done after the file is closed. Cancelled or broken-off transfers do not set the flag and can
    // be resumed.
    if (!result && transfer.discard_partial) {
        std::error_code ec;
        std::filesystem::remove(partial, ec);
    }
    return result;
}

}  // namespace dravon_converter::download
