#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are not yet present.
# Safe to run repeatedly: when everything is installed it only queries dpkg and exits.
set -euo pipefail

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="${script_dir}/debian-packages.txt"

if [[ ! -r "${list}" ]]; then
    echo "setup: cannot read ${list}" >&2
    exit 1
fi

missing=()
while IFS= read -r line || [[ -n "${line}" ]]; do
    pkg="${line%%#*}"
    pkg="${pkg//[[:space:]]/}"
    [[ -z "${pkg}" ]] && continue
    status="$(dpkg-query -W -f='${db:Status-Status}' "${pkg}" 2>/dev/null || true)"
    if [[ "${status}" != "installed" ]]; then
        missing+=("${pkg}")
    fi
done < "${list}"

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing ${missing[*]}"

sudo_cmd=()
if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup: not root and sudo is not available; install as root: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
# Wait for a concurrent apt/dpkg run instead of failing on its lock.
apt_opts=(-y -q -o DPkg::Lock::Timeout=600)

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${apt_opts[@]}" install --no-install-recommends "${missing[@]}"

# apt-get can succeed while leaving a package unconfigured; check again so a broken install is loud.
still_missing=()
for pkg in "${missing[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "${pkg}" 2>/dev/null || true)"
    [[ "${status}" == "installed" ]] || still_missing+=("${pkg}")
done
if [[ ${#still_missing[@]} -ne 0 ]]; then
    echo "setup: still missing after install: ${still_missing[*]}" >&2
    exit 1
fi
echo "setup: done"
