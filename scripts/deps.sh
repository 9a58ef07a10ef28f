# Sourced by the set-up scripts: installs the Debian packages the build needs.
VELNOR_PACKAGES="build-essential cmake g++ libgtest-dev libgmock-dev googletest libbenchmark-dev libncurses-dev libattr1-dev tmux attr"

velnor_install_deps() {
  local missing=()
  for pkg in $VELNOR_PACKAGES; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run as root: apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
