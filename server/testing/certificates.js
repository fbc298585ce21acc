'use strict';
// Certificates for the TLS tests, made with the openssl command in a fresh directory.
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// A CA and a server certificate for `altNames`, in a fresh directory.
function makeCertificates(altNames) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pw-tls-'));
  const file = (name) => path.join(dir, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  const quiet = { stdio: 'ignore' };
  execFileSync('openssl', ['req', '-x509', ...ec, '-keyout', file('ca.key'), '-out', file('ca.pem'), '-days', '2',
    '-subj', '/CN=Test CA'], quiet);
  execFileSync('openssl', ['req', ...ec, '-keyout', file('server.key'), '-out', file('server.csr'),
    '-subj', '/CN=test server'], quiet);
  fs.writeFileSync(file('ext.cnf'), `subjectAltName=${altNames}\n`);
  execFileSync('openssl', ['x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-out', file('server.pem'), '-days', '2', '-extfile', file('ext.cnf')], quiet);
  return { dir, ca: fs.readFileSync(file('ca.pem')), cert: file('server.pem'), key: file('server.key') };
}

module.exports = { makeCertificates };
