// The storage client of the scripts' object storage, over the platform's S3-protocol client:
// blocking uploads and deletes on the caller's thread, each asynchronous upload on a worker
// thread of its own, downloads one at a time on the process's thread pool; every result of the
// latter two reaches the scripts through the main-thread dispatcher.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sdk/oss/OSS.h"
#include "platform/storage/ObjectStorageClient.h"

class AliOSSMgr : public OSS {
public:
    // Made on first use, which belongs on the main thread; lives for the process.
    static const std::shared_ptr<AliOSSMgr>& ins();

    ~AliOSSMgr() override;

    // The first call sets the process's thread pool to 5 worker and 5 completion threads; each
    // call makes a new client with the region of the edition settings, replacing the old one.
    void Init(const std::string& endPoint, const std::string& accessKeyId,
              const std::string& accessKeySecret, const std::string& securityToken) override;
    using OSS::Init;
    void UpdateLoad(const std::string& bucketName, const std::string& objectName,
                    const std::string& uploadFilePath, UploadCallback callback) override;
    void UpdateLoadAsyn(const std::string& bucketName, const std::string& objectName,
                        const std::string& uploadFilePath, UploadCallback callback) override;
    void DeleteObject(const std::string& bucketName, const std::string& objectName,
                      UploadCallback callback) override;
    void GetObjectToLocal(const std::string& bucketName, const std::string& objectName,
                          const std::string& savePath, bool force,
                          BytesCallback callback) override;

    // Set once the thread-pool limits have been set.
    static bool isSetThreadCnt() { return isSetThreadCnt_; }
    // Waits for every asynchronous upload's worker to end (tests, shutdown).
    void JoinUploads();

private:
    AliOSSMgr() = default;
    std::shared_ptr<const engine::ObjectStorageClient> CurrentClient() const;
    void UploadWorker(std::string bucketName, std::string objectName, std::string path,
                      std::shared_ptr<UploadCallback> callback);

    mutable std::mutex clientMutex_;  // guards client
    // The client alone holds the credentials; workers take a reference for one request.
    std::shared_ptr<const engine::ObjectStorageClient> client;

    std::mutex uploadsMutex_;  // guards uploads_
    struct Upload {
        std::thread worker;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Upload> uploads_;

    // Downloads run under it, one at a time.
    static std::mutex objlock;
    static inline std::atomic<bool> isSetThreadCnt_{false};
};
