#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git python3 clang-format
  # engine and libraries
  libogre-1.12-dev libbullet-dev
  libprotobuf-dev protobuf-compiler libtinyxml-dev
  libboost-dev libboost-python-dev libpython3.11-dev
  libsdl2-dev libopenal-dev libsndfile1-dev
  # the GUI: MyGUI 3.4 with its OGRE platform
  libmygui-dev
  # rendering: OGRE's GL render system, image codecs and overlay component come
  # with libogre-1.12-dev; DejaVu backs the overlay fonts
  fonts-dejavu-core
  # menus' pictures: text set with FreeType
  libfreetype-dev
  # window tests: a virtual X server and Mesa's software GL
  xvfb xauth libgl1-mesa-dri
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # instructions per tick (tools/tick-instructions.sh)
  valgrind
  # content: PNG writing; subdivision surfaces and levels of detail
  zlib1g-dev libosd-dev libmeshoptimizer-dev
  # fuzzing (tools/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev llvm
  # the linker (faster than the default one on the large test binaries)
  lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run this script as root or install sudo" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
