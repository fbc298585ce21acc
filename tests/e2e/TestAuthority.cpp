/*
 * Runs the openssl command line through the shell to write keys and certificates into a fresh
 * directory under /tmp. The constructor leaves ca.key and ca.pem there, and Issue signs with that
 * pair, so check error() before the first Issue.
 */
#include "TestAuthority.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

}  // namespace

TestAuthority::TestAuthority() {
    char dirTemplate[] = "/tmp/pw-authority-XXXXXX";
    // mkdtemp fills in the X's in place, so the template must be a writable array.
    if (!mkdtemp(dirTemplate)) {
        _error = "cannot make a temporary directory";
        return;
    }
    _dir = dirTemplate;
    if (!Run("openssl req -x509" + std::string(kKey) + " -keyout '" + _dir + "/ca.key' -out '" + caFile() +
             "' -days 2 -subj '/CN=Pathwalls test authority'"))
        _error = "openssl could not make the authority";
}

TestAuthority::~TestAuthority() {
    // Empty only when no directory was made, so nothing is removed.
    if (_dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

bool TestAuthority::Issue(const std::string& name, const std::string& altNames) {
    const std::string request = _dir + "/" + name + ".csr";
    const std::string extensions = _dir + "/" + name + ".cnf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << "subjectAltName=" << altNames << "\n";
    return Run("openssl req" + std::string(kKey) + " -keyout '" + KeyFile(name) + "' -out '" + request +
               "' -subj '/CN=" + name + "'") &&
           Run("openssl x509 -req -in '" + request + "' -CA '" + caFile() + "' -CAkey '" + _dir +
               "/ca.key' -CAcreateserial -out '" + CertFile(name) + "' -days 2 -extfile '" + extensions +
               "'");
}

bool TestAuthority::Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}
