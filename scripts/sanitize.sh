#!/usr/bin/env bash
# scripts/sanitize.sh [asan|tsan] [<ctest argument>...]
#
# Builds the tests with a sanitizer into a folder of its own and runs them:
#   asan  AddressSanitizer, UndefinedBehaviorSanitizer and the leak checker
#         over every test program (build-asan/); without ctest arguments all
#         but the dealer's walk, inside a desktop session as scripts/test.sh
#         runs them;
#   tsan  ThreadSanitizer over the headless libraries (platform to shell)
#         and their tests, and over the window programs' tests that run
#         offscreen (list, masks, dialogs, mainwindow, app) (build-tsan/).
# QOR_SANITIZE_SCOPE=headless builds and runs only the headless libraries'
# tests under asan too (what scripts/test.sh runs after the other tests).
# QOR_SANITIZE_CXX chooses the compiler (e.g. clang++-16; the C compiler is
# the one beside it, or QOR_SANITIZE_CC); its name is added to the build
# folder's, so that builds with different compilers never share a folder.
# Every report of every process (test programs and the programs they start)
# goes to a log in <build>/sanitizer-logs/; the script fails when a test
# fails or any log was written. What is suppressed, and why, stands in
# tests/sanitizer/*.supp (options and suppressions of single programs in
# asan-programs.txt and lsan-programs.txt); the test cases of faults that
# are known and being fixed elsewhere are listed below, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-asan}
[ $# -gt 0 ] && shift
supp=$PWD/tests/sanitizer
cxx=${QOR_SANITIZE_CXX:-}
cc=${QOR_SANITIZE_CC:-$(echo "$cxx" | sed 's/clang++/clang/; s/g++/gcc/')}
compiler=${cxx:+-${cxx//+/}}
headless=(platform core database catalogue parsing engine connectivity shell)
# The programs run when the kind names no targets of its own.
programs=("${headless[@]}")

# Known open faults: GoogleTest cases left out of the run (Suite.Case, each
# with its reason). Remove an entry when its fix has landed.
known_open=(
)

case $kind in
  asan)
    build=${QOR_SANITIZE_BUILD_DIR:-build-asan$compiler}
    # One UB check stays recoverable so that its suppression (by file, in
    # Qt's headers) can apply; every other report still ends the process
    # (halt_on_error below).
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize-recover=nonnull-attribute"
    targets=(all)
    [ "${QOR_SANITIZE_SCOPE:-}" = headless ] && targets=()
    ;;
  tsan)
    build=${QOR_SANITIZE_BUILD_DIR:-build-tsan$compiler}
    flags="-fsanitize=thread"
    targets=()
    programs+=(list masks dialogs mainwindow app)
    ;;
  *)
    echo "usage: $0 [asan|tsan] [<ctest argument>...]" >&2
    exit 2
    ;;
esac

named_only=false
if [ ${#targets[@]} -eq 0 ]; then
  named_only=true
  for t in "${programs[@]}"; do targets+=("${t}_tests"); done
fi

flags="$flags -fno-omit-frame-pointer"
# Warnings stay errors with GCC in the plain build only: its flow analysis
# over the code the sanitizers add reports bounds and uninitialized values
# that are not there (in libstdc++'s and Qt's headers). Clang warns before
# that code is added, so its sanitizer builds keep them errors.
werror=OFF
case $cxx in clang*) werror=ON ;; esac
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DQOR_WERROR=$werror -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${cxx:+-DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc"} \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi
cmake --build "$build" --parallel "${QOR_JOBS:-$(nproc)}" --target "${targets[@]}"

logs=$PWD/$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
common="log_path=$logs/report:log_exe_name=1:print_suppressions=0"
# Clang's run-times name frames (also to match suppressions) with the
# llvm-symbolizer of its version, given by its full path.
case $cxx in clang*) common="$common:external_symbolizer_path=$(command -v "${cxx/clang++/llvm-symbolizer}")" ;; esac
# Options of single programs (tests/sanitizer/asan-programs.txt, each with
# its reason), one file per program that the sanitizer reads by the
# program's name.
options=$PWD/$build/sanitizer-options
rm -rf "$options"
mkdir -p "$options"
while read -r program option; do
  case $program in ''|'#'*) continue ;; esac
  echo "$option" >> "$options/$program.options"
done < "$supp/asan-programs.txt"
# Suppression files for single programs (tests/sanitizer/lsan-programs.txt),
# each program's added to the common ones.
while read -r program file; do
  case $program in ''|'#'*) continue ;; esac
  [ -f "$options/$program.supp" ] || cp "$supp/lsan.supp" "$options/$program.supp"
  cat "$supp/$file" >> "$options/$program.supp"
  echo "suppressions=$options/$program.supp" > "$options/$program.lsan"
done < "$supp/lsan-programs.txt"
export ASAN_OPTIONS="$common:detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:include_if_exists=$options/%b.options"
export LSAN_OPTIONS="$common:suppressions=$supp/lsan.supp:include_if_exists=$options/%b.lsan"
export UBSAN_OPTIONS="$common:print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
# Qt is not built with the thread sanitizer: its own memory accesses
# (ignore_noninstrumented_modules) are not checked, its locks are invisible
# (the project marks its hand-overs through Qt, QOR.Platform.Handover.h),
# and QProcess starts children from threaded programs (die_after_fork; the
# test programs keep an idle thread in these builds, tests/common/IdleThread.h,
# as the sanitizer loses a thread's locks after a child is started from a
# program without other threads).
export TSAN_OPTIONS="$common:halt_on_error=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$supp/tsan.supp"
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
# The offscreen windows without GLX: the web engine makes its shared OpenGL
# context at start-up, and Mesa's GLX driver keeps a buffer of that set-up
# which the leak checker finds without owner once the driver is unloaded at
# exit (and cannot name: its frames are gone with the driver). The project
# draws nothing with OpenGL, and the web engine runs without the GPU in the
# tests anyway.
export QT_QPA_OFFSCREEN_NO_GLX=1

ctest_args=("$@")
if [ $# -eq 0 ]; then
  if $named_only; then
    ctest_args=(-R "^($(IFS='|'; echo "${programs[*]}"))\$")
  else
    ctest_args=(-LE desktop)
  fi
fi
if [ ${#known_open[@]} -gt 0 ]; then
  export GTEST_FILTER="-$(IFS=':'; echo "${known_open[*]}")"
  echo "sanitize: left out (known open): ${known_open[*]}" >&2
fi

status=0
# Sanitized programs are slower and bigger: fewer at once.
bash scripts/desktop-session.sh ctest --test-dir "$build" --output-on-failure \
  --parallel "${QOR_SANITIZE_PARALLEL:-4}" "${ctest_args[@]}" || status=$?

shopt -s nullglob
reports=("$logs"/report.*)
if [ ${#reports[@]} -gt 0 ]; then
  echo "sanitize: ${#reports[@]} report(s) in $logs:" >&2
  for r in "${reports[@]}"; do
    echo "==== $r" >&2
    cat "$r" >&2
  done
  [ $status -eq 0 ] && status=1
fi
exit $status
