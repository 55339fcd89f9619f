#!/usr/bin/env bash
# The game as a person installs it: `cmake --install` into a temporary prefix outside the build
# folder, the installed game started from another working folder, the installed desktop entry,
# AppStream record and service unit checked by their own tools, and the Debian package.
#   install_test.sh STEP BUILD_DIR CMAKE CPACK
# STEP prefix installs (and records the prefix in BUILD_DIR/install-test/prefix); game,
# missing_content, desktop_entry, metainfo, service_unit and service_start use that install; cleanup removes it;
# deb makes the package in a folder of its own. A step whose tool is not installed says so and
# exits 77 (skipped).
set -uo pipefail
step="$1"
build="$(cd "$2" && pwd)"
cmake="$3"
cpack="$4"
record="$build/install-test/prefix"

fail() {
  echo "FAILED: $*"
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 77
}
# The installed programs must find their own content, whatever the environment says.
unset DH_CONTENT_DIR DISPLAY WAYLAND_DISPLAY
# The game's servers are pointed at closed local ports, so a run never leaves this machine.
offline=(--ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/)
# The installed game runs unattended here: its operator has accepted the privacy policy for it.
export DUNEHOPPER_PRIVACY_ACCEPTED=1

installed_prefix() {
  [[ -s "$record" ]] || fail "no install recorded in $record (the install_prefix step did not run)"
  prefix="$(cat "$record")"
  [[ -d "$prefix" ]] || fail "the recorded prefix $prefix is gone"
}

# The width and height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# Checks the files a full install holds under ROOT/PREFIX (ROOT is empty for an install, the
# unpacked package otherwise; SYSCONF is where the settings went).
check_tree() {
  local root="$1" prefix="$2" sysconf="$3" p="$1$2"
  for program in dunehopper dunehopper_server dunehopper_levelcheck; do
    [[ -x "$p/bin/$program" ]] || fail "$p/bin/$program is missing or not executable"
  done
  [[ -f "$p/share/dunehopper/resources/Config/URLPresets.json" ]] || fail "no content under $p/share/dunehopper/resources"
  [[ -f "$p/share/dunehopper/levels/Lvl_19.level" ]] || fail "no level files under $p/share/dunehopper/levels"
  local shipped installed
  shipped=$(cd "$build" && find "$(sed -n 's/^DH_CONTENT_DIR:PATH=//p' CMakeCache.txt)"/{resources,levels} -type f | wc -l)
  installed=$(find "$p/share/dunehopper" -type f | wc -l)
  [[ "$shipped" == "$installed" ]] || fail "$installed content files installed, the checkout has $shipped"
  local desktop="$p/share/applications/dunehopper.desktop"
  [[ -f "$desktop" ]] || fail "no desktop entry at $desktop"
  grep -qx 'MimeType=x-scheme-handler/dunehopper;' "$desktop" || fail "the desktop entry does not take dunehopper:// links"
  grep -qx "Exec=$prefix/bin/dunehopper %u" "$desktop" || fail "the desktop entry does not start $prefix/bin/dunehopper: $(grep ^Exec= "$desktop")"
  for size in 64 128 256; do
    local icon="$p/share/icons/hicolor/${size}x${size}/apps/dunehopper.png"
    [[ -f "$icon" ]] || fail "no ${size} px icon at $icon"
    [[ "$(png_size "$icon")" == "${size}x${size}" ]] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
  done
  [[ -f "$p/share/metainfo/example.dunehopper.Dunehopper.metainfo.xml" ]] || fail "no AppStream record under $p/share/metainfo"
  local unit="$p/lib/systemd/system/dunehopper-server.service"
  [[ -f "$unit" ]] || fail "no service unit at $unit"
  grep -q "^ExecStart=$prefix/bin/dunehopper_server " "$unit" || fail "the unit does not start $prefix/bin/dunehopper_server: $(grep ^ExecStart= "$unit")"
  grep -q "^EnvironmentFile=-$sysconf/dunehopper/server.env$" "$unit" || fail "the unit does not read $sysconf/dunehopper/server.env"
  [[ -f "$root$sysconf/dunehopper/server.json" ]] || fail "no server settings at $root$sysconf/dunehopper/server.json"
  [[ "$(stat -c %a "$root$sysconf/dunehopper/server.env")" == 600 ]] || fail "$root$sysconf/dunehopper/server.env is readable by others than its owner"
}

case "$step" in
prefix)
  # A prefix outside the build folder, as on a player's machine.
  prefix="$(mktemp -d "${TMPDIR:-/tmp}/dunehopper-prefix.XXXXXX")"
  mkdir -p "$(dirname "$record")"
  echo "$prefix" > "$record"
  "$cmake" --install "$build" --prefix "$prefix" > "$build/install-test/install.log" 2>&1 ||
    { cat "$build/install-test/install.log"; fail "cmake --install failed"; }
  check_tree "" "$prefix" "$prefix/etc"
  echo "installed into $prefix"
  ;;

game)
  installed_prefix
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cd "$work" || fail "no working folder"
  out="$("$prefix/bin/dunehopper" --headless --data-dir "$work/data" "${offline[@]}" 2>&1)"
  status=$?
  [[ $status == 0 ]] || { echo "$out"; fail "the installed game ended with status $status"; }
  last="$(printf '%s\n' "$out" | tail -n 1)"
  [[ "$last" == "scene: Game" ]] || { echo "$out"; fail "the installed game ended with '$last', not 'scene: Game'"; }
  [[ -f "$work/data/settings.db" ]] || fail "the installed game stored nothing in its data folder"
  # Opened by a link, as the desktop does with dunehopper:// addresses, it starts as usual.
  out="$("$prefix/bin/dunehopper" --headless --data-dir "$work/data" "${offline[@]}" --frames 30 \
    dunehopper://coupon/WELCOME500 2>&1)"
  status=$?
  [[ $status == 0 ]] || { echo "$out"; fail "opened by a link, the installed game ended with status $status"; }
  grep -q "opened by the link dunehopper://coupon/WELCOME500" <<< "$out" || { echo "$out"; fail "the link did not reach the game"; }
  echo "the installed game ran from $work: $last"
  ;;

missing_content)
  installed_prefix
  # A second prefix holding the game program alone (a hard link where the file system allows).
  bare="$(mktemp -d "${TMPDIR:-/tmp}/dunehopper-bare.XXXXXX")"
  trap 'chmod -R u+rwx "$bare" 2>/dev/null; rm -rf "$bare"' EXIT
  mkdir -p "$bare/bin" "$bare/home"
  cp -l "$prefix/bin/dunehopper" "$bare/bin/" 2>/dev/null || cp "$prefix/bin/dunehopper" "$bare/bin/"
  game="$bare/bin/dunehopper"
  as=()  # the user the game runs as: this one, or another for the unreadable folder
  expect_refused() {  # WHAT FOLDER ARGS...: status 2, the folder named, nothing in the data folder
    local what="$1" folder="$2"
    shift 2
    local data="$bare/data" out status
    rm -rf "$data" "$bare/home"
    mkdir -p "$bare/home"
    # Writable by the user it runs as, so that nothing made there would go unseen.
    chmod 1777 "$bare/home"
    out="$(cd "$bare/home" && HOME="$bare/home" XDG_DATA_HOME="$bare/home/xdg" "${as[@]}" "$game" --headless "${offline[@]}" "$@" 2>&1)"
    status=$?
    [[ $status == 2 ]] || { echo "$out"; fail "$what: status $status, not 2"; }
    grep -qF "$folder" <<< "$out" || { echo "$out"; fail "$what: the message does not name $folder"; }
    [[ ! -e "$data" ]] || fail "$what: the data folder $data was made"
    [[ -z "$(ls -A "$bare/home")" ]] || fail "$what: something was written to the home folder: $(ls -A "$bare/home")"
    echo "$what: $out"
  }
  expect_refused "no content installed" "$bare/share/dunehopper" --data-dir "$bare/data"
  expect_refused "no content installed, default data folder" "$bare/share/dunehopper"
  mkdir -p "$bare/share/dunehopper/levels"
  expect_refused "no resources/ folder" "$bare/share/dunehopper" --data-dir "$bare/data"
  rmdir "$bare/share/dunehopper/levels"
  mkdir -p "$bare/share/dunehopper/resources"
  touch "$bare/share/dunehopper/levels"
  expect_refused "levels/ is a file" "$bare/share/dunehopper" --data-dir "$bare/data"
  rm -rf "$bare/share"
  # Root reads every folder: run as another user there (when setpriv can switch to one).
  if [[ "$(id -u)" == 0 ]] && command -v setpriv > /dev/null; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 1777 "$bare"
  fi
  if [[ "$(id -u)" != 0 || ${#as[@]} -gt 0 ]]; then
    cp -r "$prefix/share" "$bare/share"
    chmod -R a+rX "$bare/share"
    chmod 000 "$bare/share/dunehopper/levels"
    expect_refused "levels/ unreadable" "$bare/share/dunehopper" --data-dir "$bare/data"
    chmod 000 "$bare/share/dunehopper"
    expect_refused "the content folder unreadable" "$bare/share/dunehopper" --data-dir "$bare/data"
    chmod -R u+rwx "$bare/share"
    rm -rf "$bare/share"
    as=()
  else
    echo "the unreadable folder case is left out: running as root, and setpriv is not installed"
  fi
  expect_refused "--content-dir to a missing folder" "/nonexistent/dunehopper-content" \
    --content-dir /nonexistent/dunehopper-content --data-dir "$bare/data"
  # --content-dir still overrides: the bare program runs on the other prefix's content.
  out="$(cd "$bare/home" && "$game" --headless "${offline[@]}" --content-dir "$prefix/share/dunehopper" \
    --data-dir "$bare/data" --frames 30 2>&1)"
  status=$?
  [[ $status == 0 ]] || { echo "$out"; fail "with --content-dir the bare program ended with status $status"; }
  ;;

desktop_entry)
  installed_prefix
  command -v desktop-file-validate > /dev/null || skip "desktop-file-validate is not installed (desktop-file-utils)"
  out="$(desktop-file-validate "$prefix/share/applications/dunehopper.desktop" 2>&1)"
  status=$?
  # Hints and warnings count too: the entry is ours to keep clean.
  [[ $status == 0 && -z "$out" ]] || { echo "$out"; fail "desktop-file-validate (status $status)"; }
  echo "desktop-file-validate: the desktop entry is valid"
  ;;

metainfo)
  installed_prefix
  command -v appstreamcli > /dev/null || skip "appstreamcli is not installed (appstream)"
  appstreamcli validate --no-net "$prefix/share/metainfo/example.dunehopper.Dunehopper.metainfo.xml" ||
    fail "appstreamcli validate"
  ;;

service_unit)
  installed_prefix
  command -v systemd-analyze > /dev/null || skip "systemd-analyze is not installed (systemd)"
  unit="$prefix/lib/systemd/system/dunehopper-server.service"
  out="$(systemd-analyze verify "$unit" 2>&1)"
  status=$?
  # systemd-analyze passes a unit with unknown or unparsable lines and only warns: any line about
  # ours fails it (lines about other units of this machine are not ours).
  ours="$(grep -F "dunehopper-server" <<< "$out")"
  [[ $status == 0 && -z "$ours" ]] || { echo "$out"; fail "systemd-analyze verify (status $status)"; }
  echo "systemd-analyze verify: the unit is valid"
  ;;

service_start)
  installed_prefix
  # The unit's own command line, with the installed settings, on a free port and a database of its
  # own: the server must come up on it and stop on SIGTERM, as systemd stops it.
  unit="$prefix/lib/systemd/system/dunehopper-server.service"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  command="$(sed -n 's/^ExecStart=//p' "$unit")"
  [[ -n "$command" ]] || fail "the unit has no ExecStart"
  command="${command//'${DUNEHOPPER_LISTEN}'/127.0.0.1:0}"
  command="${command//'${DUNEHOPPER_DB}'/sqlite:$work/server.db}"
  command="${command//'$DUNEHOPPER_OPTIONS'/}"
  read -r -a argv <<< "$command"
  coproc server { exec "${argv[@]}" 2> "$work/server.log"; }
  pid=$server_PID
  IFS= read -r -t 60 first <&"${server[0]}"
  [[ "$first" == "dunehopper_server listening on 127.0.0.1:"* ]] ||
    { kill "$pid" 2>/dev/null; cat "$work/server.log"; fail "the server did not come up: '$first'"; }
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [[ $status == 0 ]] || { cat "$work/server.log"; fail "the server ended with status $status on SIGTERM"; }
  [[ -f "$work/server.db" ]] || fail "the server made no database at $work/server.db"
  echo "the unit's command line served: $first"
  ;;

deb)
  command -v dpkg-deb > /dev/null || skip "dpkg-deb is not installed (dpkg)"
  command -v dpkg-shlibdeps > /dev/null || skip "dpkg-shlibdeps is not installed (dpkg-dev)"
  out_dir="$(mktemp -d "${TMPDIR:-/tmp}/dunehopper-deb.XXXXXX")"
  trap 'rm -rf "$out_dir"' EXIT
  (cd "$build" && "$cpack" -G DEB -B "$out_dir" > "$out_dir/cpack.log" 2>&1) ||
    { cat "$out_dir/cpack.log"; fail "cpack -G DEB failed"; }
  deb="$(ls "$out_dir"/*.deb 2>/dev/null | head -n 1)"
  [[ -n "$deb" ]] || { cat "$out_dir/cpack.log"; fail "cpack made no .deb"; }
  listing="$(dpkg-deb -c "$deb")" || fail "dpkg-deb -c $deb"
  for path in ./usr/bin/dunehopper ./usr/bin/dunehopper_server ./usr/bin/dunehopper_levelcheck \
      ./usr/share/dunehopper/resources/Config/URLPresets.json ./usr/share/dunehopper/levels/Lvl_19.level \
      ./usr/share/applications/dunehopper.desktop \
      ./usr/share/icons/hicolor/64x64/apps/dunehopper.png ./usr/share/icons/hicolor/128x128/apps/dunehopper.png \
      ./usr/share/icons/hicolor/256x256/apps/dunehopper.png \
      ./usr/share/metainfo/example.dunehopper.Dunehopper.metainfo.xml \
      ./usr/lib/systemd/system/dunehopper-server.service ./etc/dunehopper/server.json ./etc/dunehopper/server.env; do
    grep -q " $path\$" <<< "$listing" || { echo "$listing"; fail "the package does not hold $path"; }
  done
  grep -q "^-rw------- root/root .* ./etc/dunehopper/server.env$" <<< "$listing" ||
    fail "the package's server.env is not root's alone: $(grep server.env <<< "$listing")"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for dep in libsdl2 libsdl2-ttf libbox2d libsqlite3 libcurl libssl libpugixml libpqxx zlib1g libstdc++6 fonts-dejavu-core; do
    grep -q "\(^\|, \)$dep" <<< "$depends" || fail "the package does not depend on $dep: $depends"
  done
  mkdir -p "$out_dir/control" "$out_dir/root"
  dpkg-deb -e "$deb" "$out_dir/control"
  for conffile in /etc/dunehopper/server.json /etc/dunehopper/server.env; do
    grep -qx "$conffile" "$out_dir/control/conffiles" 2>/dev/null || fail "$conffile is no conffile of the package"
  done
  dpkg-deb -x "$deb" "$out_dir/root"
  check_tree "$out_dir/root" /usr /etc
  # Nothing of the folder the package was put together in leaks into what it installs.
  if grep -rlF "_CPack_Packages" "$out_dir/root" --exclude='*.so*' > "$out_dir/leaks" 2>/dev/null; then
    cat "$out_dir/leaks"
    fail "installed files name the packaging folder"
  fi
  # The package's own (stripped) game, unpacked anywhere, finds the content unpacked beside it.
  out="$(cd "$out_dir" && "$out_dir/root/usr/bin/dunehopper" --headless --data-dir "$out_dir/data" "${offline[@]}" 2>&1)"
  status=$?
  last="$(printf '%s\n' "$out" | tail -n 1)"
  [[ $status == 0 && "$last" == "scene: Game" ]] || { echo "$out"; fail "the packaged game ended with status $status and '$last'"; }
  echo "$(basename "$deb"): Depends: $depends"
  ;;

cleanup)
  if [[ -s "$record" ]]; then
    rm -rf "$(cat "$record")"
    rm -f "$record"
  fi
  ;;

*)
  fail "unknown step $step"
  ;;
esac
exit 0
