#!/usr/bin/env bash
# Every test of Hayamiru: installs what is missing, then runs the native suite (core, the
# program on the in-memory toolkit, the Linux front end; under AddressSanitizer and
# UndefinedBehaviorSanitizer), short fuzzing runs, and the Windows program's suite under Wine
# in a virtual X display that this script starts and stops itself.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

echo "== native build and tests"
cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DHAYAMIRU_SANITIZE=ON -DHAYAMIRU_BUILD_QT=ON
cmake --build "$root/build/native" -j"$jobs"
ctest --test-dir "$root/build/native" --output-on-failure -j"$jobs"

echo "== fuzz targets, briefly from their starting corpora"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DHAYAMIRU_FUZZ=ON -DHAYAMIRU_SANITIZE=ON -DHAYAMIRU_BUILD_TESTS=OFF
cmake --build "$root/build/fuzz" -j"$jobs"
ctest --test-dir "$root/build/fuzz/tests/fuzz" --output-on-failure

echo "== Windows build and tests under Wine"
# Wine now and then fails to start a program at all in a fresh prefix; a test that fails is
# run once more, so only a failure seen twice counts.
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
cmake --build "$root/build/windows" -j"$jobs"
bash "$root/scripts/wine-session.sh" \
  ctest --test-dir "$root/build/windows" --output-on-failure --repeat until-pass:2
