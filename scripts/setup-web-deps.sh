#!/usr/bin/env bash
# Builds the libraries the web build links (Bullet, FreeType, HarfBuzz, SDL2, SDL2_ttf,
# meshoptimizer) with emscripten, from Debian's own source packages, into a cached prefix;
# installs Debian's emscripten first if it is missing. The prefix is named after a hash of this
# script, so editing the recipe starts a fresh prefix and an unchanged one is reused. Prints the
# prefix on the last line.
#
#   SLIME_WEB_PREFIX  where to install (default ~/.cache/slime-web/<hash>)
#   SLIME_WEB_JOBS    parallel compile jobs (default: the core count, at most 8)
set -euo pipefail

script="$(readlink -f "${BASH_SOURCE[0]}")"
hash="$(sha256sum "${script}" | cut -c1-16)"
prefix="${SLIME_WEB_PREFIX:-${XDG_CACHE_HOME:-${HOME}/.cache}/slime-web/${hash}}"
work="${prefix}/build"
jobs="${SLIME_WEB_JOBS:-$(nproc)}"
((jobs > 8)) && jobs=8

say() { echo "setup-web-deps: $*" >&2; }
fail() {
    say "error: $*"
    exit 1
}

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
    command -v sudo >/dev/null 2>&1 && as_root=(sudo)
fi
root() {
    if [[ "$(id -u)" -ne 0 && ${#as_root[@]} -eq 0 ]]; then
        fail "need root (or sudo) to run: $*"
    fi
    "${as_root[@]}" "$@"
}

# --- the compiler ------------------------------------------------------------------------------
# node-acorn is what emscripten's JavaScript optimiser loads; apt pulls in the rest. The
# header-only libraries are copied from Debian's desktop packages.
packages=(emscripten nodejs node-acorn dpkg-dev libglm-dev nlohmann-json3-dev)
missing=()
for pkg in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "${pkg}" 2>/dev/null || true)"
    [[ "${status}" == "installed" ]] || missing+=("${pkg}")
done
if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    # Package lists may be older than the mirror: read them again once before giving up.
    install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600
        --no-install-recommends "${missing[@]}")
    root "${install[@]}" || { root apt-get -q -o DPkg::Lock::Timeout=600 update && root "${install[@]}"; } ||
        fail "could not install ${missing[*]}"
fi
command -v emcc >/dev/null 2>&1 || fail "emcc is still missing after installing emscripten"

# --- source packages ---------------------------------------------------------------------------
# `apt-get source` needs a deb-src entry; add one for the suite this system runs, from the same
# mirror as its binary packages.
has_deb_src() {
    grep -hqsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        grep -hqsE '^Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
    # shellcheck disable=SC1091
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    [[ -n "${suite}" ]] || fail "cannot tell this system's suite from /etc/os-release"
    mirror="$(grep -hsoE '^URIs:[[:space:]]*\S+' /etc/apt/sources.list.d/*.sources | head -1 |
        awk '{print $2}')"
    [[ -n "${mirror}" ]] ||
        mirror="$(grep -hsoE '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?\S+' /etc/apt/sources.list |
            head -1 | awk '{print $NF}')"
    [[ -n "${mirror}" ]] || fail "no Debian mirror found in /etc/apt/sources.list*"
    say "adding a deb-src entry for ${suite} from ${mirror}"
    root tee /etc/apt/sources.list.d/slime-web-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: ${mirror}
Suites: ${suite} ${suite}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    root apt-get update || fail "apt-get update failed after adding the deb-src entry"
fi

mkdir -p "${work}" "${prefix}/lib" "${prefix}/include" "${prefix}/lib/pkgconfig"

# Unpacks a source package once; prints its directory.
fetch() {
    local pkg="$1" dir="${work}/src-$1"
    if [[ ! -f "${dir}/.unpacked" ]]; then
        rm -rf "${dir}"
        mkdir -p "${dir}"
        say "fetching the source of ${pkg}"
        (cd "${dir}" && apt-get source "${pkg}" >&2) || fail "apt-get source ${pkg} failed"
        touch "${dir}/.unpacked"
    fi
    local top
    top="$(find "${dir}" -mindepth 1 -maxdepth 1 -type d | head -1)"
    [[ -n "${top}" ]] || fail "the source of ${pkg} unpacked to nothing in ${dir}"
    echo "${top}"
}

done_mark() { echo "${prefix}/.built-$1"; }

# --- header-only libraries --------------------------------------------------------------------
# Only their own folders: the rest of /usr/include is the desktop C library's.
if [[ ! -f "$(done_mark headers)" ]]; then
    for dir in glm nlohmann; do
        [[ -d "/usr/include/${dir}" ]] || fail "/usr/include/${dir} is missing"
        rm -rf "${prefix}/include/${dir}"
        cp -r "/usr/include/${dir}" "${prefix}/include/"
    done
    touch "$(done_mark headers)"
fi

# --- Bullet ------------------------------------------------------------------------------------
# Single precision, as Debian's desktop package is built, so both builds step the same numbers.
if [[ ! -f "$(done_mark bullet)" ]]; then
    src="$(fetch bullet)"
    say "building Bullet"
    emcmake cmake -S "${src}" -B "${work}/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="${prefix}" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
        -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF \
        -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF >&2 || fail "configuring Bullet failed"
    cmake --build "${work}/bullet" -j"${jobs}" \
        --target LinearMath BulletCollision BulletDynamics BulletSoftBody >&2 ||
        fail "building Bullet failed"
    mkdir -p "${prefix}/include/bullet"
    find "${work}/bullet" -name '*.a' -exec cp {} "${prefix}/lib/" \;
    (cd "${src}/src" && find . -name '*.h' -exec cp --parents {} "${prefix}/include/bullet/" \;)
    cat >"${prefix}/lib/pkgconfig/bullet.pc" <<PC
prefix=${prefix}
Name: bullet
Description: Bullet physics, built for the web
Version: $(basename "${src}" | sed 's/^bullet3*-//')
Cflags: -I\${prefix}/include/bullet
Libs: -L\${prefix}/lib -lBulletSoftBody -lBulletDynamics -lBulletCollision -lLinearMath
PC
    touch "$(done_mark bullet)"
fi

# --- FreeType ----------------------------------------------------------------------------------
if [[ ! -f "$(done_mark freetype)" ]]; then
    src="$(fetch freetype)"
    say "building FreeType"
    emcmake cmake -S "${src}" -B "${work}/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="${prefix}" -DBUILD_SHARED_LIBS=OFF \
        -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >&2 || fail "configuring FreeType failed"
    cmake --build "${work}/freetype" -j"${jobs}" >&2 || fail "building FreeType failed"
    cmake --install "${work}/freetype" >&2 || fail "installing FreeType failed"
    touch "$(done_mark freetype)"
fi

# Compiles C files with emcc in parallel and archives them. Object names keep each file's path
# so two files of the same name do not collide; the flags go through a response file so no file
# name is ever read as shell text, and an object only appears once it is whole.
compile_archive() {
    local archive="$1" objdir="$2" list="$3" src_root="$4"
    shift 4
    mkdir -p "${objdir}"
    printf '%s\n' "$@" >"${objdir}.rsp"
    # shellcheck disable=SC2016 # the inner script expands its own arguments
    (cd "${src_root}" && tr '\n' '\0' <"${list}" | xargs -0 -P"${jobs}" -n1 sh -c \
        'o="$0/$(printf %s "$1" | tr / _).o"
         [ -f "$o" ] || { emcc @"$0.rsp" -c "$1" -o "$o.part" && mv "$o.part" "$o"; }' \
        "${objdir}") || fail "compiling into ${archive} failed"
    rm -f "${archive}"
    emar rcs "${archive}" "${objdir}"/*.o || fail "archiving ${archive} failed"
}

# --- SDL2 --------------------------------------------------------------------------------------
# Its configure script takes minutes under emcc; the source tree carries a ready config header
# for emscripten, so the files it picks are compiled directly.
if [[ ! -f "$(done_mark sdl2)" ]]; then
    src="$(fetch libsdl2)"
    [[ -f "${src}/include/SDL_config_emscripten.h" ]] ||
        fail "${src} has no include/SDL_config_emscripten.h"
    say "building SDL2"
    list="${work}/sdl2-files.txt"
    (
        cd "${src}"
        for dir in src src/atomic src/audio src/audio/emscripten src/audio/disk src/audio/dummy \
            src/cpuinfo src/events src/file src/filesystem/emscripten src/haptic \
            src/haptic/dummy src/hidapi src/joystick src/joystick/emscripten \
            src/joystick/virtual src/loadso/dlopen src/locale src/locale/emscripten src/misc \
            src/misc/emscripten src/power src/power/emscripten src/render src/render/opengles2 \
            src/render/software src/sensor src/sensor/dummy src/stdlib src/thread \
            src/thread/generic src/timer src/timer/unix src/video src/video/emscripten \
            src/video/yuv2rgb; do
            [[ -d "${dir}" ]] && find "${dir}" -maxdepth 1 -name '*.c'
        done
    ) | sort >"${list}"
    compile_archive "${prefix}/lib/libSDL2.a" "${work}/sdl2-obj" "${list}" "${src}" \
        -O2 -I"${src}/include" -Wno-everything
    mkdir -p "${prefix}/include/SDL2"
    cp "${src}"/include/*.h "${prefix}/include/SDL2/"
    cp "${src}/include/SDL_config_emscripten.h" "${prefix}/include/SDL2/SDL_config.h"
    cat >"${prefix}/lib/pkgconfig/sdl2.pc" <<PC
prefix=${prefix}
Name: sdl2
Description: SDL2, built for the web
Version: $(basename "${src}" | sed 's/^libsdl2-//')
Cflags: -I\${prefix}/include/SDL2 -D_REENTRANT
Libs: -L\${prefix}/lib -lSDL2
PC
    touch "$(done_mark sdl2)"
fi

# --- HarfBuzz ----------------------------------------------------------------------------------
# The desktop's SDL2_ttf shapes its lines with HarfBuzz (kerning, among others): without it the
# page set text up to 6 pixels narrower than the desktop. Its single-file build, on FreeType,
# size-optimised: it is a sixth of the page's wasm.
if [[ ! -f "$(done_mark harfbuzz)" ]]; then
    src="$(fetch harfbuzz)"
    say "building HarfBuzz"
    list="${work}/harfbuzz-files.txt"
    echo src/harfbuzz.cc >"${list}"
    compile_archive "${prefix}/lib/libharfbuzz.a" "${work}/harfbuzz-obj" "${list}" "${src}" \
        -Os -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 \
        -I"${prefix}/include/freetype2" -Wno-everything
    mkdir -p "${prefix}/include/harfbuzz"
    cp "${src}"/src/hb*.h "${prefix}/include/harfbuzz/"
    touch "$(done_mark harfbuzz)"
fi

# --- SDL2_ttf ----------------------------------------------------------------------------------
if [[ ! -f "$(done_mark sdl2-ttf)" ]]; then
    src="$(fetch libsdl2-ttf)"
    say "building SDL2_ttf"
    list="${work}/sdl2-ttf-files.txt"
    echo SDL_ttf.c >"${list}"
    compile_archive "${prefix}/lib/libSDL2_ttf.a" "${work}/sdl2-ttf-obj" "${list}" "${src}" \
        -O2 -DTTF_USE_HARFBUZZ=1 -I"${prefix}/include/SDL2" -I"${prefix}/include/freetype2" \
        -I"${prefix}/include/harfbuzz" -Wno-everything
    cp "${src}/SDL_ttf.h" "${prefix}/include/SDL2/"
    cat >"${prefix}/lib/pkgconfig/SDL2_ttf.pc" <<PC
prefix=${prefix}
Name: SDL2_ttf
Description: SDL2_ttf, built for the web
Version: $(basename "${src}" | sed 's/^libsdl2-ttf-//')
Requires: sdl2 freetype2
Cflags: -I\${prefix}/include/SDL2
Libs: -L\${prefix}/lib -lSDL2_ttf -lharfbuzz
PC
    touch "$(done_mark sdl2-ttf)"
fi

# --- meshoptimizer -----------------------------------------------------------------------------
# The renderer simplifies small objects' triangles with it; the page draws as the desktop does.
if [[ ! -f "$(done_mark meshoptimizer)" ]]; then
    src="$(fetch meshoptimizer)"
    [[ -f "${src}/src/meshoptimizer.h" ]] || fail "${src} has no src/meshoptimizer.h"
    say "building meshoptimizer"
    list="${work}/meshoptimizer-files.txt"
    (cd "${src}" && find src -maxdepth 1 -name '*.cpp' | sort) >"${list}"
    compile_archive "${prefix}/lib/libmeshoptimizer.a" "${work}/meshoptimizer-obj" "${list}" \
        "${src}" -O2 -Wno-everything
    cp "${src}/src/meshoptimizer.h" "${prefix}/include/"
    touch "$(done_mark meshoptimizer)"
fi

say "all libraries are in ${prefix}"
echo "${prefix}"
