#!/bin/bash
# Takes "Tolvi Microphone" away from this user. It is no failure that it is not installed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/places.sh"

if [[ -x $installed/$server ]]; then "$installed/$server" stop; fi
rm -rf "$autostart" "$installed"
