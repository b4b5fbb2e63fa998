// Threads. Init, UpdateLoad and DeleteObject block the caller (the main thread). An asynchronous
// upload runs on a worker thread of its own that keeps the file open until its own put has
// completed: the put's completion (on the HTTP client's worker thread) posts the result and then
// fulfils that upload's promise, which only its worker waits on. Downloads are work items of the
// process's thread pool, each under `objlock` for its whole run. Script callbacks are held by
// MainThreadRef, so the last copy, wherever it is dropped, is released on the main thread.
#include "host/sdk/oss/AliOSSMgr.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <system_error>

#include "host/patch/version/EditionSettings.h"
#include "host/sdk/oss/OSSTexts.h"
#include "platform/assets/Package.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"

std::mutex AliOSSMgr::objlock;

namespace {

constexpr int kPoolThreads = 5;

// The edition's storage region; the default when the package has no edition settings.
std::string Region() {
    std::error_code ignored;
    if (!engine::Package::IsOpen() ||
        !std::filesystem::is_regular_file(
            std::filesystem::path(engine::Package::resourcesPath()) / "Settings/Edition.asset",
            ignored)) {
        return engine::sigv4::kDefaultRegion;
    }
    const std::string region = EditionSettings::FromPackage().storageRegion;
    return region.empty() ? std::string(engine::sigv4::kDefaultRegion) : region;
}

std::shared_ptr<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("Cannot read " + path.string());
    }
    return bytes;
}

void PostUpload(const engine::MainThreadRef<OSS::UploadCallback>& callback, bool ok) {
    engine::Dispatcher::Post([callback, ok] {
        if (*callback) {
            (*callback)(ok);
        }
    });
}

}  // namespace

const std::shared_ptr<AliOSSMgr>& AliOSSMgr::ins() {
    // The dispatcher's queue first, so it outlives the manager's last posts.
    engine::Dispatcher::PendingCount();
    static const std::shared_ptr<AliOSSMgr> instance(new AliOSSMgr());
    return instance;
}

AliOSSMgr::~AliOSSMgr() {
    JoinUploads();
}

void AliOSSMgr::JoinUploads() {
    std::vector<Upload> uploads;
    {
        std::lock_guard lock(uploadsMutex_);
        uploads.swap(uploads_);
    }
    for (Upload& upload : uploads) {
        upload.worker.join();
    }
}

std::shared_ptr<const engine::ObjectStorageClient> AliOSSMgr::CurrentClient() const {
    std::lock_guard lock(clientMutex_);
    return client;
}

void AliOSSMgr::Init(const std::string& endPoint, const std::string& accessKeyId,
                     const std::string& accessKeySecret, const std::string& securityToken) {
    // The client first: its crypto set-up must come before the pool's first use (see the
    // client's constructor).
    auto made = std::make_shared<const engine::ObjectStorageClient>(
        endPoint, engine::StorageCredentials{accessKeyId, accessKeySecret, securityToken},
        Region());
    if (!isSetThreadCnt_.exchange(true)) {
        engine::ThreadPool::SetMaxThreads(kPoolThreads, kPoolThreads);
    }
    std::lock_guard lock(clientMutex_);
    client = std::move(made);
}

void AliOSSMgr::UpdateLoad(const std::string& bucketName, const std::string& objectName,
                           const std::string& uploadFilePath, UploadCallback callback) {
    const auto current = CurrentClient();
    if (!current) {
        throw std::runtime_error(oss_texts::kNoClient);
    }
    try {
        current->PutObject(bucketName, objectName, uploadFilePath);
    } catch (const engine::StorageServiceError& error) {
        engine::Log::Exception(error);
        if (callback) {
            callback(false);
        }
        return;
    }
    if (callback) {
        callback(true);
    }
}

void AliOSSMgr::UpdateLoadAsyn(const std::string& bucketName, const std::string& objectName,
                               const std::string& uploadFilePath, UploadCallback callback) {
    auto held = std::make_shared<UploadCallback>(std::move(callback));
    std::lock_guard lock(uploadsMutex_);
    // Workers that have ended are joined here, so the list stays short.
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->done->load()) {
            it->worker.join();
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([this, done, bucketName, objectName, uploadFilePath, held]() mutable {
        UploadWorker(std::move(bucketName), std::move(objectName), std::move(uploadFilePath),
                     std::move(held));
        done->store(true);
    });
    uploads_.push_back({std::move(worker), std::move(done)});
}

void AliOSSMgr::UploadWorker(std::string bucketName, std::string objectName, std::string path,
                             std::shared_ptr<UploadCallback> callback) {
    const engine::MainThreadRef<UploadCallback> result(std::move(callback));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
    auto completed = std::make_shared<std::promise<void>>();
    std::future<void> finished = completed->get_future();
    try {
        const auto current = CurrentClient();
        if (!current) {
            throw std::runtime_error(oss_texts::kNoClient);
        }
        file.reset(std::fopen(path.c_str(), "rb"));
        if (!file) {
            throw std::runtime_error(oss_texts::kUploadOpenFailed + path);
        }
        current->BeginPutObject(
            bucketName, objectName, file.get(), {},
            [result, completed](std::exception_ptr failure) {
                if (failure) {
                    try {
                        std::rethrow_exception(failure);
                    } catch (const std::exception& error) {
                        engine::Log::Exception(error);
                    }
                }
                PostUpload(result, failure == nullptr);
                completed->set_value();
            });
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        PostUpload(result, false);
        return;
    }
    // The file stays open until this upload's own put has completed.
    finished.wait();
}

void AliOSSMgr::DeleteObject(const std::string& bucketName, const std::string& objectName,
                             UploadCallback callback) {
    const auto current = CurrentClient();
    if (!current) {
        throw std::runtime_error(oss_texts::kNoClient);
    }
    if (current->DoesObjectExist(bucketName, objectName)) {
        current->DeleteObject(bucketName, objectName);
    }
    if (callback) {
        callback(true);
    }
}

void AliOSSMgr::GetObjectToLocal(const std::string& bucketName, const std::string& objectName,
                                 const std::string& savePath, bool force,
                                 BytesCallback callback) {
    const engine::MainThreadRef<BytesCallback> result(
        std::make_shared<BytesCallback>(std::move(callback)));
    auto post = [result](bool ok, std::shared_ptr<std::vector<uint8_t>> bytes) {
        engine::Dispatcher::Post([result, ok, bytes] {
            if (*result) {
                (*result)(ok, bytes);
            }
        });
    };
    engine::ThreadPool::QueueUserWorkItem([this, bucketName, objectName, savePath, force, post] {
        std::lock_guard lock(objlock);
        const std::filesystem::path target(savePath);
        // A sibling of savePath, renamed over it only once complete: a failed copy never
        // leaves a partial file that a later call would take for the object.
        const std::filesystem::path partial = target.string() + ".part";
        try {
            std::error_code ignored;
            if (!force && std::filesystem::is_regular_file(target, ignored)) {
                post(true, ReadWhole(target));
                return;
            }
            const auto current = CurrentClient();
            if (!current || !current->DoesObjectExist(bucketName, objectName)) {
                post(false, nullptr);
                return;
            }
            current->GetObject(bucketName, objectName, partial);
            std::filesystem::rename(partial, target);
            post(true, ReadWhole(target));
        } catch (const std::exception& error) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            engine::Log::Exception(error);
            post(false, nullptr);
        }
    });
}
