// The storage client against plain libcurl transfers (libcurl's own signer, --aws-sigv4's
// CURLOPT_AWS_SIGV4) of the same 64 MiB object on the loopback storage server, which checks
// both signatures. Each iteration uploads with the client and then with libcurl, then downloads
// into a file with each, and reports both times and their ratios (client / libcurl), so a busy
// machine slows both alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/storage/ObjectStorageClient.h"
#include "tools/loopback/StorageServer.h"

namespace {

using Clock = std::chrono::steady_clock;
// 67,108,864 bytes. It must stay a multiple of the 1 MiB chunk in Setup, which writes whole
// chunks, because CurlTransfer announces exactly this size.
constexpr std::size_t kSize = std::size_t{64} << 20;
// The server, the client and libcurl all take this one key pair; signatures made with another
// would not match.
constexpr const char* kKeyId = "BENCHKEY";
constexpr const char* kSecret = "BENCHSECRET";

struct Setup {
    Setup() {
        // The process id keeps the folders of two simultaneous runs apart.
        folder = std::filesystem::temp_directory_path() /
                 ("gamehost-storage-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        upload = folder / "upload.bin";
        std::ofstream out(upload, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        // Keeps the low byte of i * 31, so i = 9 gives 279 - 256 = 23. The chunk is then written
        // 64 times. The stream closes when the constructor ends, before a transfer can read the
        // file.
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31);
        for (std::size_t i = 0; i < kSize / chunk.size(); ++i) out.write(chunk.data(), chunk.size());
        loopback::StorageServerOptions options;
        options.accessKeyId = kKeyId;
        options.accessKeySecret = kSecret;
        server = std::make_unique<loopback::StorageServer>(options);
    }
    ~Setup() {
        // Members are destroyed after this body, so without the reset the server would still be
        // running while the folder is deleted.
        server.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::filesystem::path upload;
    std::unique_ptr<loopback::StorageServer> server;
};

Setup& Shared() {
    // Built on first use, so writing the upload file and starting the server happen before the
    // timed loop.
    static Setup setup;
    return setup;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
    // fwrite returns items, while libcurl expects bytes and aborts the transfer if the number
    // differs from what it passed in. A short write thus surfaces as a failed transfer.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// One libcurl transfer signed by libcurl itself.
void CurlTransfer(const std::string& url, bool put, const std::filesystem::path& file) {
    // A fresh handle for each transfer, so no connection is reused and the measured time includes
    // connecting.
    CURL* easy = curl_easy_init();
    std::FILE* stream = std::fopen(file.c_str(), put ? "rb" : "wb");
    // No "Expect:" suppression: libcurl's signer would sign that empty header too.
    curl_slist* headers = curl_slist_append(nullptr, put ? "x-amz-content-sha256: UNSIGNED-PAYLOAD"
                                             : "x-amz-content-sha256: "
                                               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_AWS_SIGV4, "aws:amz:us-east-1:s3");
    // libcurl's signer takes the key id and secret from the user name and password options.
    curl_easy_setopt(easy, CURLOPT_USERNAME, kKeyId);
    curl_easy_setopt(easy, CURLOPT_PASSWORD, kSecret);
    // libcurl does not copy this list, so it may be freed only after the transfer.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (put) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        // With no read callback set, libcurl reads the FILE* with fread.
        curl_easy_setopt(easy, CURLOPT_READDATA, stream);
        // Knowing the size up front lets libcurl send a Content-Length. The cast matters because
        // the option is read as curl_off_t from variable arguments.
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kSize));
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, stream);
    }
    const CURLcode code = curl_easy_perform(easy);
    // Stays 0 if no response arrived.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    std::fclose(stream);
    // Checked after the cleanup, so throwing leaks nothing. An HTTP error still yields CURLE_OK
    // here, hence the separate status test.
    if (code != CURLE_OK || status != 200) {
        throw std::runtime_error("libcurl transfer failed: " + std::to_string(status));
    }
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void UploadAndDownload64MiB(benchmark::State& state) {
    Setup& setup = Shared();
    engine::ObjectStorageClient client(setup.server->endpoint(), {kKeyId, kSecret, ""});
    // A different object name from the client's, so each download fetches what its own side
    // uploaded.
    const std::string url = setup.server->endpoint() + "/bkt/reference.bin";
    const std::filesystem::path down = setup.folder / "down.bin";
    double clientPut = 0, curlPut = 0, clientGet = 0, curlGet = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Uploads must precede downloads, since the objects read below are created here.
        client.PutObject("bkt", "client.bin", setup.upload);
        const double a = Seconds(start);
        start = Clock::now();
        CurlTransfer(url, true, setup.upload);
        const double b = Seconds(start);
        start = Clock::now();
        client.GetObject("bkt", "client.bin", down);
        const double c = Seconds(start);
        start = Clock::now();
        CurlTransfer(url, false, down);
        const double d = Seconds(start);
        clientPut += a;
        curlPut += b;
        clientGet += c;
        curlGet += d;
        // The iteration time is the sum of the four transfers; the counters below split it up.
        state.SetIterationTime(a + b + c + d);
    }
    const double n = static_cast<double>(state.iterations());
    // Mean in milliseconds: 1.5 s over 10 iterations gives 150.
    state.counters["client_put_ms"] = clientPut / n * 1e3;
    state.counters["curl_put_ms"] = curlPut / n * 1e3;
    state.counters["client_get_ms"] = clientGet / n * 1e3;
    state.counters["curl_get_ms"] = curlGet / n * 1e3;
    // Below 1 the client was faster; 0 stands for no measured libcurl time.
    state.counters["put_ratio"] = curlPut > 0 ? clientPut / curlPut : 0;
    state.counters["get_ratio"] = curlGet > 0 ? clientGet / curlGet : 0;
    // Four transfers of 64 MiB make 256 MiB per iteration, matching the summed time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 4 * kSize));
}

// Manual time makes the benchmark use the value given to SetIterationTime.
BENCHMARK(UploadAndDownload64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
