#!/usr/bin/env bash
# The browser tests' site, built from this build (warnings as errors) before they start: their
# real-time parts play alone, and the build need not wait with them. Skipped (77) only when
# the browser packages cannot be had.
set -euo pipefail
source "$(dirname "$0")/../lib/web_site.bash"
echo "web_site: ok ($site)"
