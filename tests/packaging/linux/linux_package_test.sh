#!/usr/bin/env bash
# The Linux packages as a user gets them: both built with the files and
# dependencies they should have, the .deb clean for lintian, then installed
# over an older version with apt (its dependencies coming as a user's
# would), the program started from its desktop entry's Exec line under Xvfb
# as an ordinary user with a fresh home, a whole subject typed, its
# svod.doc, report.doc and results.csv in that user's own folder against the
# headless run of the same keys; a second user gets a folder of their own;
# the package removed, the users' folders untouched.
#   linux_package_test.sh BUILD_DIR SOURCE_DIR DEB RPM
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
deb=$(realpath "$3")
rpm_file=$(realpath "$4")
replay=$build/veldoransk-replay

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' veldoransk 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: veldoransk is installed on this machine already; the test would replace it"
  exit 77
fi

# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
for tool in Xvfb xdotool setxkbmap lintian desktop-file-validate rpm dpkg-deb apt-get useradd runuser; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
done

XVFB_WORK=$(mktemp -d)
chmod 755 "$XVFB_WORK"
users=()
cleanup() {
  local user
  for user in "${users[@]}"; do userdel -r "$user" >/dev/null 2>&1 || true; done
  if dpkg-query -W -f='${Status}' veldoransk 2>/dev/null | grep -q 'install ok'; then
    apt-get purge -y -qq veldoransk >/dev/null 2>&1 || true
  fi
  xvfb_cleanup
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# What the packages hold and need.
deb_files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
rpm_files=$(rpm -qpl "$rpm_file" 2>/dev/null)
for path in /usr/bin/veldoransk /usr/bin/veldoransk-dataset /usr/bin/veldoransk-export /usr/bin/veldoransk-score \
  /usr/share/veldoransk/data/question.dat /usr/share/veldoransk/data/answer.dat /usr/share/veldoransk/data/pic24.img \
  /usr/share/veldoransk/data/interpre.doc /usr/share/veldoransk/data/veldmus.dat \
  /usr/share/applications/veldoransk.desktop /usr/share/icons/hicolor/scalable/apps/veldoransk.svg \
  /usr/share/icons/hicolor/48x48/apps/veldoransk.png /usr/share/man/man1/veldoransk.1.gz \
  /usr/share/man/man1/veldoransk-export.1.gz /usr/share/doc/veldoransk/copyright \
  /usr/share/veldoransk/licenses/hershey-fonts.txt; do
  grep -qxF "$path" <<<"$deb_files" || fail "the .deb lacks $path"
  grep -qxF "$path" <<<"$rpm_files" || fail "the .rpm lacks $path"
done
if grep -qvE '^/usr/?$|^/usr/(bin|share)(/|$)|^/$' <<<"$deb_files"; then
  fail "the .deb puts files outside /usr/bin and /usr/share: $(grep -vE '^/usr/?$|^/usr/(bin|share)(/|$)|^/$' <<<"$deb_files" | head -3)"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  grep -q "$library" <<<"$depends" || fail "the .deb does not depend on $library: $depends"
done
requires=$(rpm -qpR "$rpm_file" 2>/dev/null)
for library in 'libSDL2-2.0.so.0()(64bit)' 'libpng16.so.16()(64bit)' 'libc.so.6()(64bit)'; do
  grep -qxF "$library" <<<"$requires" || fail "the .rpm does not require $library"
done

# lintian: no error (its warnings and notes are printed for the record).
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lintian_out" ] || echo "lintian: $lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

# An older version first, so that the real one installs as an upgrade.
old=$XVFB_WORK/old
dpkg-deb -R "$deb" "$old"
sed -i 's/^Version: .*/Version: 0.9/' "$old/DEBIAN/control"
dpkg-deb --root-owner-group --build "$old" "$XVFB_WORK/veldoransk_0.9_amd64.deb" >/dev/null
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$XVFB_WORK/veldoransk_0.9_amd64.deb" >"$XVFB_WORK/apt-old.log" 2>&1 ||
  { cat "$XVFB_WORK/apt-old.log"; fail "the older package did not install"; }
apt-get install -y -qq "$deb" >"$XVFB_WORK/apt.log" 2>&1 || { cat "$XVFB_WORK/apt.log"; fail "the package did not install"; }
[ "$(dpkg-query -W -f='${Version}' veldoransk)" = "$(dpkg-deb -f "$deb" Version)" ] || fail "the upgrade did not take"
desktop-file-validate /usr/share/applications/veldoransk.desktop || fail "the installed desktop entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/veldoransk.desktop)

xvfb_start 1024x768x24
setxkbmap -layout us,ru

# One subject typed into the program that the desktop entry starts, as
# USER in their home (the menu starts programs there); the same keys into
# the headless replay in REF; the files of the user's folder FOLDER compared.
run_subject() {
  local user=$1 folder=$2 ref=$3
  local home
  home=$(getent passwd "$user" | cut -d: -f6)
  # The program writes its present trace as the user.
  local trace=$XVFB_WORK/traces/$user.trace
  mkdir -p "$XVFB_WORK/traces"
  chmod 1777 "$XVFB_WORK/traces"
  (
    cd "$home"
    exec runuser -u "$user" -- env -i HOME="$home" USER="$user" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
      SDL_AUDIODRIVER=dummy VELD_TRACE_PRESENT="$trace" sh -c "exec $exec_line" \
      >"$XVFB_WORK/$user.out" 2>&1 </dev/null
  ) &
  APP_PID=$!
  WID=$(wait_window)
  keys=0
  script=""
  press space
  add "key Space"
  wait_presented "$trace" "$keys" 30 text
  press Return
  add "key Enter"
  type_questionnaire
  wait_presented "$trace" "$keys" 15 graphics
  local item position
  for item in $(seq 1 24); do
    position=$(((item * 5) % 9 + 1))
    for _ in $(seq $((position - 1))); do press Down; add "key Down"; done
    press Return
    add "key Enter"
    wait_presented "$trace" "$keys" 10 ""
  done
  wait_presented "$trace" "$keys" 10 text
  # N: no further subject; the program ends and keeps report.doc.
  send_keys "$WID" n 2>/dev/null || true
  add "key n"
  wait_exit 15
  [ "$code" = "0" ] || fail "$user: the program exited $code: $(cat "$XVFB_WORK/$user.out")"

  mkdir -p "$ref"
  cp /usr/share/veldoransk/data/* "$ref"/
  printf '%s' "$script" >"$XVFB_WORK/$user.script"
  (cd "$ref" && "$replay" "$XVFB_WORK/$user.script" >"$XVFB_WORK/$user.replay" 2>&1) ||
    fail "$user: the headless run exited $?: $(cat "$XVFB_WORK/$user.replay")"
  local file
  for file in svod.doc report.doc; do
    if [ ! -f "$folder/$file" ]; then
      fail "$user: no $file in $folder"
    elif ! cmp -s "$folder/$file" "$ref/$file"; then
      fail "$user: $file differs from the headless run's"
    fi
  done
  python3 "$source_dir/tests/xvfb/results_rows.py" compare "$folder/results.csv" "$ref/results.csv" ||
    fail "$user: results.csv differs from the headless run's"
  [ "$(stat -c %U "$folder/svod.doc")" = "$user" ] || fail "$user: svod.doc is not the user's own"
  ls "$folder"/reports/*.html >/dev/null 2>&1 || fail "$user: no HTML report in $folder/reports"
}

# The first user has no documents folder set up: the home folder takes its
# place. The second has one with a Cyrillic name in user-dirs.dirs.
first=veldpkg$$a
second=veldpkg$$b
users=("$first" "$second")
useradd -m -s /bin/sh "$first"
useradd -m -s /bin/sh "$second"
second_home=$(getent passwd "$second" | cut -d: -f6)
runuser -u "$second" -- sh -c 'mkdir -p "$HOME/.config" "$HOME/Документы" &&
  printf "XDG_DOCUMENTS_DIR=\"\$HOME/Документы\"\n" >"$HOME/.config/user-dirs.dirs"'

first_folder=$(getent passwd "$first" | cut -d: -f6)/veldoransk
second_folder=$second_home/Документы/veldoransk
run_subject "$first" "$first_folder" "$XVFB_WORK/ref-$first"
run_subject "$second" "$second_folder" "$XVFB_WORK/ref-$second"
for file in question.dat answer.dat pic1.img interpre.doc veldmus.dat; do
  cmp -s "$first_folder/$file" "/usr/share/veldoransk/data/$file" || fail "$file was not staged into $first_folder"
done
[ ! -e "$(getent passwd "$first" | cut -d: -f6)/svod.doc" ] || fail "svod.doc landed in the home itself"

# A laboratory's own item file is kept at the next start, with a note.
printf 'own\r\n' >>"$first_folder/answer.dat"
before=$(cd "$first_folder" && find . -type f -exec sha256sum {} + | sort)

# Removing the package leaves the users' folders as they are.
apt-get purge -y -qq veldoransk >"$XVFB_WORK/apt-remove.log" 2>&1 || { cat "$XVFB_WORK/apt-remove.log"; fail "the package did not remove"; }
[ ! -e /usr/bin/veldoransk ] || fail "/usr/bin/veldoransk is still there after removal"
[ ! -e /usr/share/veldoransk ] || fail "/usr/share/veldoransk is still there after removal"
after=$(cd "$first_folder" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "removing the package changed the user's folder"
[ -f "$second_folder/svod.doc" ] || fail "removing the package touched the second user's folder"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "OK: both packages, lintian without errors, upgrade, two users' folders, removal"
