#!/bin/sh
# Builds the package four ways (default flags; clang++; g++ with -O3
# -march=native -ffp-contract=fast; without the x86 kernels), scores one
# fixed corpus with each, and with the default build under every block
# kernel VOREL_KERNEL names, and fails on any result that differs in any bit
# from the default build's.
set -eu
cd "$(dirname "$0")/.."
R=${R:-R}
RSCRIPT=${RSCRIPT:-Rscript}
out=local/exact
mkdir -p "$out"

clangxx=$(command -v clang++ || ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$clangxx" ]; then
  tools/install-system.sh clang++-14:clang-14
  clangxx=$(command -v clang++-14)
fi
: > "$out/default.mk"
printf 'CXX17 = %s\nCXX17FLAGS = -g -O2\n' "$clangxx" > "$out/clang.mk"
printf 'CXX17FLAGS = -O3 -march=native -ffp-contract=fast\n' > "$out/fma.mk"
printf 'CXX17FLAGS = -g -O2 -DVOREL_X86_KERNELS=0\n' > "$out/portable.mk"

for build in default clang fma portable; do
  rm -rf "$out/$build-lib" && mkdir -p "$out/$build-lib"
  R_MAKEVARS_USER="$PWD/$out/$build.mk" "$R" CMD INSTALL --preclean --no-test-load \
    -l "$out/$build-lib" . > "$out/$build-install.log" 2>&1 ||
    { cat "$out/$build-install.log"; exit 1; }
  R_LIBS="$PWD/$out/$build-lib" "$RSCRIPT" tools/exact-corpus.R "$out/$build.txt"
done
rm -f src/*.o src/*.so
# A kernel the processor lacks gives way to one it has, so every name runs.
kernels="scalar portable avx2"
for kernel in $kernels; do
  VOREL_KERNEL=$kernel R_LIBS="$PWD/$out/default-lib" "$RSCRIPT" tools/exact-corpus.R "$out/kernel-$kernel.txt"
done

status=0
for build in clang fma portable $(printf 'kernel-%s ' $kernels); do
  if cmp -s "$out/default.txt" "$out/$build.txt"; then
    echo "$build: all $(wc -l < "$out/default.txt") results identical to the default build"
  else
    echo "$build: results differ from the default build (line: default | $build):"
    diff "$out/default.txt" "$out/$build.txt" | head -n 20
    status=1
  fi
done
echo "default build: $(grep -c '^error' "$out/default.txt") errors, $(grep -c '^NA$' "$out/default.txt") NA/NaN, $(grep -vc '^error\|^NA$' "$out/default.txt") scores"
exit $status
