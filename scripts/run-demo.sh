#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demonstration window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
demo=build/demo/swivex-demo
if [ ! -x "$demo" ]; then
  echo "Built the libraries and tests, but there is no demonstration window yet ($demo does not exist)." >&2
  exit 1
fi
exec "$demo" "$@"
