#!/usr/bin/env bash
# Installs what is missing, builds, and starts Frontwise. With no database server in the
# settings it opens the demo practice database.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target Frontwise
exec "${FRONTWISE_BUILD_DIR:-$root/build}/bin/Frontwise" "$@"
