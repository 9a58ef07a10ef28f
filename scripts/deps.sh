# Sourced by the set-up scripts: installs the Debian packages the build needs.
VELNOR_PACKAGES="build-essential cmake g++ libgtest-dev libgmock-dev googletest libbenchmark-dev libncurses-dev tmux strace clang-format pkg-config libzip-dev sharutils unzip xvfb xdotool libx11-6 vim man-db groff-base"
# Character sets and widths: utf8proc, and the tests' references, Unicode's
# data files and glibc's charmaps (in locales).
VELNOR_PACKAGES="$VELNOR_PACKAGES libutf8proc-dev unicode-data locales"
# The filter and editor wrapper end to end: real mail to re-flow (the git
# list messages of git-doc), and a mail and a news reader to drive.
VELNOR_PACKAGES="$VELNOR_PACKAGES git-doc neomutt slrn"
# The fuzz tests: clang and its libFuzzer, which Debian ships apart from it.
VELNOR_PACKAGES="$VELNOR_PACKAGES clang libclang-rt-dev"

velnor_install_deps() {
  local missing=()
  for pkg in $VELNOR_PACKAGES; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    # Never asks for a password: a script or CI job must not hang here.
    echo "Missing Debian packages. Run this once as root, then try again:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
