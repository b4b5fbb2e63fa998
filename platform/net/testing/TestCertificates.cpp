// X.509 v3 certificates over OpenSSL's API: P-256 keys, SHA-256 signatures, the extensions a TLS
// client checks (basic constraints, key usage, subject-alternative names).
#include "platform/net/testing/TestCertificates.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace engine::testing {
namespace {

// These deleters let unique_ptr own OpenSSL objects, so they are released when Require throws
// halfway through building a certificate.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Turns a failed OpenSSL or stream result into an exception, so callers test each step in one
// line.
void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TestCertificateAuthority: ") + what);
    }
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "no key");
    return key;
}

std::string SubjectAltNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        unsigned char address[16];
        const bool ip = ::inet_pton(AF_INET, name.c_str(), address) == 1 ||
                        ::inet_pton(AF_INET6, name.c_str(), address) == 1;
        list += (list.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + name;
    }
    return list;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context hands OpenSSL both certificates, because "hash" is computed from the subject's
    // public key and "keyid:always" is read from the issuer.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Require(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "bad extension");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// `issuer` null: the certificate signs itself with `key`.
Cert NewCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                    EVP_PKEY* issuerKey, bool authority, const std::vector<std::string>& names) {
    // Shared by all authorities in the process, so two certificates from one issuer do not get the
    // same serial number.
    static std::atomic<long> serial{1};
    Cert cert(X509_new());
    Require(cert != nullptr, "no certificate");
    // The version field counts from zero, so 2 means v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Starting an hour back tolerates a peer whose clock runs slightly behind. Both offsets count
    // from now, so the whole window spans 25 hours.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied to the issuer field below.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Hashes the public key, which therefore has to be set already. The CA gets its identifier
    // here too, and certificates it issues later refer to it.
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // A CA may sign certificates and revocation lists but carries no server names; a server
    // certificate may only sign handshakes and is limited to server authentication.
    if (authority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, SubjectAltNames(names));
    }
    // Copies the issuer's subject key identifier, which helps a client find the matching CA. A
    // self-signed certificate goes without it.
    if (issuer != nullptr) {
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field and extension; a change after
    // this point would make it invalid. X509_sign returns the signature length, hence the test for
    // a positive value.
    Require(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0,
            "cannot sign");
    return cert;
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The BIO still owns this memory and does not end it with a zero, so the text is copied by
    // length.
    return std::string(data, static_cast<std::size_t>(size));
}

// The null cipher and password arguments write the private key unencrypted, so it can be loaded
// without a passphrase.
TlsIdentity ToPem(X509* cert, EVP_PKEY* key) {
    Bio certText(BIO_new(BIO_s_mem()));
    Bio keyText(BIO_new(BIO_s_mem()));
    Require(certText && keyText && PEM_write_bio_X509(certText.get(), cert) == 1 &&
                PEM_write_bio_PrivateKey(keyText.get(), key, nullptr, nullptr, 0, nullptr,
                                         nullptr) == 1,
            "cannot write PEM");
    return {BioText(certText.get()), BioText(keyText.get())};
}

// The BIO reads straight from the string without copying it, so pem has to outlive the BIO, as it
// does within this call.
Key ReadKey(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    Require(key != nullptr, "cannot read the CA key");
    return key;
}

Cert ReadCertificate(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    Require(cert != nullptr, "cannot read the CA certificate");
    return cert;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority() {
    Key key = NewKey();
    Cert cert = NewCertificate(key.get(), "Loopback Test CA", nullptr, nullptr, true, {});
    // Only the PEM texts are kept; the OpenSSL objects end with the constructor, and Issue parses
    // the texts again.
    ca_ = ToPem(cert.get(), key.get());
}

void TestCertificateAuthority::WriteCertificate(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ca_.certificatePem;
    // Flushing before the check brings out errors from buffered writes as well as a failed open.
    Require(static_cast<bool>(out.flush()), "cannot write the CA file");
}

// Every call makes a new key pair, so two identities for the same names still differ. The first
// name is also the common name, with "server" standing in when the list is empty.
TlsIdentity TestCertificateAuthority::Issue(const std::vector<std::string>& names) const {
    Key caKey = ReadKey(ca_.keyPem);
    Cert caCert = ReadCertificate(ca_.certificatePem);
    Key key = NewKey();
    Cert cert = NewCertificate(key.get(), names.empty() ? "server" : names.front(), caCert.get(),
                               caKey.get(), false, names);
    return ToPem(cert.get(), key.get());
}

TlsIdentity TestCertificateAuthority::SelfSigned(const std::vector<std::string>& names) {
    Key key = NewKey();
    // With no issuer the certificate signs itself, yet it is still marked as a server certificate
    // and not as a CA.
    Cert cert = NewCertificate(key.get(), names.empty() ? "server" : names.front(), nullptr,
                               nullptr, false, names);
    return ToPem(cert.get(), key.get());
}

}  // namespace engine::testing
