// make-key.js KEY-FILE SOURCE-FILE: makes a throw-away release key, and the release setup that trusts it.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');

const { d, x } = crypto.generateKeyPairSync('ed25519').privateKey.export({ format: 'jwk' });
const base64 = (text) => Buffer.from(text, 'base64url').toString('base64');
fs.writeFileSync(process.argv[2], base64(d), { mode: 0o600 });
fs.writeFileSync(process.argv[3], `#include "TolviRelease/ReleaseSetup.h"

tolvi::ReleaseSetup tolvi::ReleaseSetup::ofThisBuild() {
    return {{{"test", "${base64(x)}"}}, "TESTTEAM01", "downloads.example", "example.org"};
}
`);
