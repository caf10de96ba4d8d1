# Installs the Debian packages that are missing, given as arguments: through apt-get when run as
# root, else through sudo, else it names them and fails. Sourced by the build and test scripts.
install_missing_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "agendor9: please install these Debian packages first: ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing ${missing[*]} ..."
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# libsystemd-dev: sd-bus, through which the notification program reaches the desktop;
# libical-dev: the iCalendar parser of the import and the sync; pkg-config finds them (and
# libvterm for the end-to-end tests).
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libsystemd-dev libical-dev)
# The fuzz preset names the compiler clang++, which Debian's clang package provides (clang-14
# alone has only clang++-14); libclang-rt-14-dev holds libFuzzer. clang-tidy runs in the tests.
# dpkg-dev (dpkg-shlibdeps) builds the Debian package that a test checks, and lintian checks it.
# The notifications' tests run a session bus of their own (dbus) with Debian's notification
# service dunst under Xvfb, once in kitty; systemd's systemd-analyze checks the timers' units
# (and, through man-db, the manual page they name). The sync's end-to-end tests run Radicale as
# the CalDAV server, vdirsyncer between it and the vdirs, and curl to make the calendar. khal,
# calcurse and libical's bindings (python3-gi, gir1.2-ical-3.0) import the iCalendar export;
# python3-dateutil expands its rules for python3-icalendar.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-tidy
               libvterm-dev faketime tmux python3-icalendar python3-dateutil dpkg-dev dbus dunst
               xvfb kitty systemd man-db radicale vdirsyncer curl lintian khal calcurse python3-gi
               gir1.2-ical-3.0)
