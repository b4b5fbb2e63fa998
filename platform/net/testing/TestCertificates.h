// Certificates for TLS tests, made at run time with OpenSSL so no key is ever checked in: a test
// CA, server certificates it signs for the names a test needs, and self-signed ones.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine::testing {

// A certificate and its private key, both PEM.
struct TlsIdentity {
    std::string certificatePem;
    std::string keyPem;
};

class TestCertificateAuthority {
public:
    // A fresh P-256 key and a self-signed CA certificate valid from an hour ago for a day.
    TestCertificateAuthority();

    const std::string& certificatePem() const { return ca_.certificatePem; }
    // The CA certificate as a PEM file, for a client's CA-file setting.
    void WriteCertificate(const std::filesystem::path& path) const;

    // A server certificate signed by this CA with one subject-alternative name per entry: an IP
    // address for address texts ("127.0.0.1", "::1"), a DNS name otherwise.
    TlsIdentity Issue(const std::vector<std::string>& names) const;

    // A server certificate for `names` that signs itself (no CA vouches for it).
    static TlsIdentity SelfSigned(const std::vector<std::string>& names);

private:
    TlsIdentity ca_;
};

}  // namespace engine::testing
