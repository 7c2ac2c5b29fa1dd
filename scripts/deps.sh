#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. Sourced by the run and test scripts.
# As root it installs what is missing with apt-get; otherwise it prints the apt-get line and stops.
zandrel_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev libimgui-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  libenet-dev
  xvfb xauth xdotool
)

# The SDL_Renderer back end of Dear ImGui is built from the source that libimgui-dev installs with its examples.
zandrel_check_imgui_backend() {
  local backend=/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_sdlrenderer.cpp
  [ -f "$backend" ] && return 0
  echo "$backend is missing although libimgui-dev is installed; reinstall it: sudo apt-get install --reinstall libimgui-dev"
  exit 1
}

zandrel_require_packages() {
  local missing=() pkg
  for pkg in "${zandrel_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && zandrel_check_imgui_backend && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them, then run this again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}
