#!/usr/bin/env bash
# Installs what is missing, builds, and saves a picture of every screen on the demo practice
# database (offscreen) into docs/screenshots/. A picture that shows the same as before is left
# untouched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target screenshots
