#pragma once
// A certificate authority made for one test with the openssl command, and server certificates it signs;
// its directory goes with the object.
#include <string>

class TestAuthority {
  public:
    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // Empty when the authority was made; otherwise why not.
    const std::string& error() const { return _error; }
    // The authority's certificate, for a client's --ca-file.
    std::string caFile() const { return _dir + "/ca.pem"; }

    // A certificate `name` for the subject alternative names given (e.g. "IP:127.0.0.1"), and its key; false
    // when openssl fails.
    bool Issue(const std::string& name, const std::string& altNames);
    std::string CertFile(const std::string& name) const { return _dir + "/" + name + ".pem"; }
    std::string KeyFile(const std::string& name) const { return _dir + "/" + name + ".key"; }

  private:
    bool Run(const std::string& command);

    std::string _dir;
    std::string _error;
};
