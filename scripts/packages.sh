# Debian packages the build, the program and the tests need; sourced by run.sh and test.sh.
BUILD_PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-charts-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc tdsodbc unixodbc-dev libgl-dev
  libcurl4-openssl-dev libxlsxwriter-dev libsodium-dev libbenchmark-dev libpq-dev ccache lld"
TEST_PACKAGES="postgresql pgbouncer xvfb xdotool x11-utils imagemagick python3 python3-aiosmtpd python3-openpyxl openssl"

# Installs the packages of the list that are missing (apt-get, with sudo when not root).
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}
