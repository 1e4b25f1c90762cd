/*
 * Serves canned replies over TLS with a certificate generated in the constructor. Construction
 * goes from key and certificate to the PEM file, then the TLS context, and last the loopback
 * server, whose worker threads run Serve for each connection. Serve does the handshake, reads a
 * request head, records its target and sends the matching reply. The mutex guards the routes and
 * targets, which tests may touch while connections are being served.
 */
#include "kr/test/tls_server.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "kr_test_support.h"

namespace kr::test {

struct LoopbackTlsServer::Tls {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SSL_CTX* ctx = nullptr;
  // OpenSSL's free functions accept null, so this also cleans up when the constructor throws
  // halfway.
  ~Tls() {
    SSL_CTX_free(ctx);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

namespace {

bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  // The certificate is given as both issuer and subject, since it signs itself.
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension made here is still ours to free.
  X509_EXTENSION_free(ext);
  return ok;
}

// A self-signed certificate for the loopback address, valid from an hour ago for a day.
bool MakeCertificate(EVP_PKEY** key, X509** cert) {
  *key = EVP_EC_gen("P-256");
  *cert = X509_new();
  if (!*key || !*cert) return false;
  // Each certificate in the process has the same issuer name, so the serial number tells them
  // apart.
  static std::atomic<long> serial{1};
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(*cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(*cert), serial++);
  X509_gmtime_adj(X509_getm_notBefore(*cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(*cert), 86400);
  X509_set_pubkey(*cert, *key);
  X509_NAME* name = X509_get_subject_name(*cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char*)"127.0.0.1", -1, -1, 0);
  X509_set_issuer_name(*cert, name);
  // Signing comes last because the signature covers the name, key and extensions set before it.
  // The address is also given as an IP alternative name, which is where clients look when they
  // verify an IP address.
  return AddExtension(*cert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(*cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
         AddExtension(*cert, NID_subject_alt_name, "IP:127.0.0.1") && X509_sign(*cert, *key, EVP_sha256()) > 0;
}

}  // namespace

LoopbackTlsServer::LoopbackTlsServer(std::string defaultReply)
    : tls_(std::make_unique<Tls>()), default_(std::move(defaultReply)) {
  if (!MakeCertificate(&tls_->key, &tls_->cert)) throw std::runtime_error("test certificate");
  static std::atomic<int> count{0};
  // The counter gives each server in a process its own file, so a second one does not overwrite
  // the first's.
  caFile_ = TestRoot() + "/tls-ca-" + std::to_string(count++) + ".pem";
  FILE* f = std::fopen(caFile_.c_str(), "w");
  if (!f || PEM_write_X509(f, tls_->cert) != 1) throw std::runtime_error("test certificate file");
  std::fclose(f);
  tls_->ctx = SSL_CTX_new(TLS_server_method());
  if (!tls_->ctx || SSL_CTX_use_certificate(tls_->ctx, tls_->cert) != 1 ||
      SSL_CTX_use_PrivateKey(tls_->ctx, tls_->key) != 1)
    throw std::runtime_error("test TLS context");
  // Connections can arrive as soon as this exists, so the context and the default reply must be
  // ready by now.
  server_ = std::make_unique<LoopbackServer>([this](int fd) { Serve(fd); });
}

LoopbackTlsServer::~LoopbackTlsServer() { server_.reset(); }

void LoopbackTlsServer::Route(const std::string& path, std::string reply) {
  std::lock_guard<std::mutex> l(mu_);
  routes_[path] = std::move(reply);
}

std::vector<std::string> LoopbackTlsServer::Targets() {
  std::lock_guard<std::mutex> l(mu_);
  return targets_;
}

void LoopbackTlsServer::Serve(int fd) {
  SSL* ssl = SSL_new(tls_->ctx);
  if (!ssl) return;
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) == 1) {
    std::string head;
    char buf[4096];
    // A head may come in several reads. An early end leaves the loop too, and what has arrived is
    // still parsed.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      head.append(buf, (size_t)n);
    }
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives the target "/a?x=1".
    // Without two spaces no reply is sent.
    size_t sp1 = head.find(' '), sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) {
      std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
      std::string reply;
      {
        std::lock_guard<std::mutex> l(mu_);
        targets_.push_back(target);
        // The record keeps the query but the lookup drops it: "/a?x=1" finds the route "/a". With
        // no question mark, substr takes the whole target.
        auto route = routes_.find(target.substr(0, target.find('?')));
        reply = route != routes_.end() ? route->second : default_;
      }
      SSL_write(ssl, reply.data(), (int)reply.size());
    }
    SSL_shutdown(ssl);
  }
  // This leaves the descriptor open; the loopback server's worker closes it when the handler
  // returns.
  SSL_free(ssl);
}

}  // namespace kr::test
