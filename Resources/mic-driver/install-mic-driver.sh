#!/bin/bash
# install-mic-driver.sh <path of TolviMic.driver>: gives this user "Tolvi Microphone", now and at every login.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/places.sh"

if [[ $# != 1 || ! -x $1/$server ]]; then
    echo "usage: install-mic-driver.sh <path of TolviMic.driver>" >&2
    exit 2
fi

# As a word of a desktop entry's command: escaped for its quotes, and again for the file.
quoted() {
    sed -e 's/["`$\\]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g' -e 's/.*/"&"/' <<<"$1"
}

mkdir -p "$(dirname "$installed")" "$(dirname "$autostart")"
staged=$installed.new
rm -rf "$staged"
trap 'rm -rf "$staged"' EXIT
cp -RH -- "$1" "$staged"
chmod -R u+w "$staged"

# From here a failure leaves nothing installed, rather than a microphone that is not there.
trap 'bash "$here/uninstall-mic-driver.sh"' ERR
rm -rf "$installed"
mv "$staged" "$installed"
cat >"$autostart" <<ENTRY
[Desktop Entry]
Type=Application
Name=Tolvi Microphone
Exec=$(quoted "$installed/$server") run
NoDisplay=true
ENTRY
"$installed/$server" start
