#!/usr/bin/env bash
# Builds the desktop package and checks it as an office would meet it: lintian finds no error, the
# menu entry is valid and its icon is there, the dependencies resolve, and the program unpacked
# with dpkg -x into a temporary root starts under Xvfb, for a user who cannot write into its
# folder, to its first-run window; after pagrimo-setup for that user, to the login.
#
#   scripts/check-package.sh [BUILD_FOLDER]      (default: build; screenshots are left there)
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "HATA: $*" >&2; exit 1; }
step() { echo "== $*"; }

# The part that runs on the X server xvfb-run started.
if [ "${1:-}" = --ekranda ]; then
  opt=$CHECK_OPT home=$CHECK_HOME work=$CHECK_WORK
  as_user=()
  [ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  user_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 DISPLAY="$DISPLAY")
  pid=
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

  # Starts the unpacked program and waits for a window with exactly that title.
  show_window() {
    local title=$1 shot=$2
    "${as_user[@]}" "${user_env[@]}" QT_QPA_PLATFORM=xcb "$opt/pagrimo" >"$work/cikti.txt" 2>&1 &
    pid=$!
    for _ in $(seq 150); do
      if xwininfo -root -tree | grep -qF "\"$title\""; then
        sleep 1 # let it draw
        if command -v import >/dev/null; then import -window root "$shot"; fi
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        pid=
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || { cat "$work/cikti.txt"; fail "program kapandı, \"$title\" görünmedi"; }
      sleep 0.2
    done
    cat "$work/cikti.txt"
    xwininfo -root -tree | grep '"' | head -20
    fail "\"$title\" penceresi görünmedi"
  }

  show_window "İlk Kurulum - Orvek Yazılım - Pagrimo $CHECK_VERSION" "$CHECK_BUILD/paket-ilk-kurulum.png"
  [ -d "$home/.config/pagrimo/Ayarlar" ] || fail "ayarlar kullanıcının klasöründe değil"
  echo "gizli" | "${as_user[@]}" "${user_env[@]}" QT_QPA_PLATFORM=offscreen "$opt/pagrimo-setup" \
    --db-folder "$home/.local/share/pagrimo/Veri" --company ORVEK --title "Orvek Ltd." --user ADMIN
  grep -qF "Veri Tabanı Yol=$home/.local/share/pagrimo/Veri" "$home/.config/pagrimo/Ayarlar/Db_Ayar.ini" ||
    fail "Db_Ayar.ini kullanıcının klasöründe değil"
  show_window "Orvek Yazılım - Pagrimo $CHECK_VERSION" "$CHECK_BUILD/paket-giris.png"
  exit 0
fi

build=$(realpath -m "${1:-build}")
jobs=${JOBS:-2}

for tool in cpack dpkg-deb lintian desktop-file-validate identify xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool yok (scripts/install-deps.sh kurar)"
done

step "Paket"
rm -f "$build"/pagrimo_*.deb
make --no-print-directory package BUILD="$build" JOBS="$jobs" >"$build/paket-derleme.txt" 2>&1 ||
  { tail -30 "$build/paket-derleme.txt"; fail "paket yapılamadı"; }
version=$(sed -n 's/^project(Pagrimo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$build/pagrimo_${version}_amd64.deb"
[ -f "$deb" ] || fail "$deb yapılmadı: $(ls "$build"/*.deb 2>/dev/null)"
echo "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = pagrimo ] || fail "paket adı"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "sürüm"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in firebird3.0-server-core libfbclient2 qt6-qpa-plugins libqt6widgets6 libqt6svg6 libqt6keychain1 \
         libsodium23 qt6-translations-l10n fonts-wine; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "bağımlılık eksik: $p"
done

step "lintian"
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian hata buldu"

step "apt-get install, boş bir Debian 12 üzerine (deneme)"
# An empty package status stands for a fresh system: every dependency must come from the archive.
# Without the archive's package lists (no apt-get update yet) only this machine can be asked.
status=()
if apt-cache show firebird3.0-server-core >/dev/null 2>&1; then
  : >"$build/bos-durum"
  status=(-o Dir::State::status="$build/bos-durum")
else
  echo "Paket listeleri yok: yalnız bu makineye göre denenir."
fi
apt-get install -s "${status[@]}" "$deb" >"$build/apt-deneme.txt" 2>&1 ||
  { tail -20 "$build/apt-deneme.txt"; fail "bağımlılıklar çözülemedi"; }
grep -qE '^Inst pagrimo |pagrimo is already the newest' "$build/apt-deneme.txt" ||
  { tail -20 "$build/apt-deneme.txt"; fail "apt paketi kurmayacaktı"; }
echo "$(grep -c '^Inst ' "$build/apt-deneme.txt") paket kurulacaktı"

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
root="$work/kok"

step "dpkg -x $root"
dpkg -x "$deb" "$root"
opt="$root/opt/pagrimo"
for f in pagrimo pagrimo-setup pagrimo-report; do
  [ -x "$opt/$f" ] || fail "/opt/pagrimo/$f yok"
done
for t in src/printing/Sablonlar/*.fr3; do
  [ -e "$t" ] || continue
  cmp -s "$t" "$opt/Sablonlar/$(basename "$t")" || fail "şablon pakette yok ya da farklı: $t"
done
for tool in pagrimo-setup pagrimo-report; do
  [ "$(readlink "$root/usr/bin/$tool")" = "/opt/pagrimo/$tool" ] || fail "/usr/bin/$tool /opt/pagrimo/$tool değil"
done
desktop="$root/usr/share/applications/pagrimo.desktop"
desktop-file-validate "$desktop" || fail "menü girdisi geçersiz"
grep -qx 'Name=Pagrimo - Senet Takip' "$desktop" || fail "menü adı"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "menü kategorileri"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root${exec_line%% *}" ] || fail "menü girdisinin programı pakette yok: $exec_line"
icon=$(sed -n 's/^Icon=//p' "$desktop")
icons="$root/usr/share/icons/hicolor"
[ -s "$icons/scalable/apps/$icon.svg" ] || fail "SVG simge yok"
for size in 48 256; do
  png="$icons/${size}x${size}/apps/$icon.png"
  [ -s "$png" ] || fail "$size px simge yok"
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] ||
    fail "$png $size px PNG değil: $(identify "$png")"
done

# A desktop user: nobody when we are root, else ourselves with the program's folder made read-only.
home="$work/ev"
mkdir -p "$home/run"
chmod 700 "$home/run"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
else
  chmod -R a-w "$opt"
fi
before=$(cd "$opt" && find . | sort)

step "İlk açılış (Xvfb)"
export CHECK_OPT="$opt" CHECK_HOME="$home" CHECK_WORK="$work" CHECK_BUILD="$build" CHECK_VERSION="$version"
xvfb-run -a -s "-screen 0 1280x800x24 -ac" "$0" --ekranda || fail "program beklendiği gibi açılmadı"

after=$(cd "$opt" && find . | sort)
[ "$before" = "$after" ] || fail "program klasörüne yazıldı: $(diff <(echo "$before") <(echo "$after"))"
echo "Paket denetimi tamam: $deb"
