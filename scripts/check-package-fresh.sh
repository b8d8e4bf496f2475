#!/usr/bin/env bash
# Installs the desktop package on a fresh Debian 12, made here with debootstrap, the way an office
# does it (apt-get install ./pagrimo_<version>_amd64.deb), then starts the menu entry's command as
# an ordinary user who cannot write into /opt/pagrimo, up to the first-run window, and lets
# pagrimo-setup make that user's databases with the embedded engine. It downloads a
# minimal Debian 12 and every package the program needs (a few hundred megabytes): run it by hand
# before handing a package out, not with make test. Needs root (debootstrap, chroot, mount).
#
#   scripts/check-package-fresh.sh [BUILD_FOLDER]      (default: build; the screenshot is left there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build}")

fail() { echo "HATA: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || fail "root gerekir (debootstrap, chroot, mount)"
for tool in debootstrap xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool yok (scripts/install-deps.sh kurar)"
done

step "Paket"
make --no-print-directory package BUILD="$build" >"$build/paket-derleme.txt" 2>&1 ||
  { tail -30 "$build/paket-derleme.txt"; fail "paket yapılamadı"; }
version=$(sed -n 's/^project(Pagrimo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$build/pagrimo_${version}_amd64.deb"
[ -f "$deb" ] || fail "$deb yok"

root=$(mktemp -d /var/tmp/pagrimo-debian12.XXXXXX)
chmod 755 "$root" # the chroot's / for every user in it
mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"; done
  # Nothing of the host may still hang below the root before it goes.
  if grep -q " $root/" /proc/mounts; then
    echo "UYARI: $root altında bağlı klasör kaldı; silinmedi." >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
mount_into() { mkdir -p "$root$2"; mount "${@:3}" "$1" "$root$2"; mounts+=("$root$2"); }

step "Boş bir Debian 12 ($root)"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$build/debootstrap.txt" 2>&1 ||
  { tail -20 "$build/debootstrap.txt"; fail "debootstrap"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '%s\n' "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$root/etc/apt/sources.list"
mount_into proc /proc -t proc

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  >"$build/debian12-kurulum.txt" 2>&1 || { tail -30 "$build/debian12-kurulum.txt"; fail "kurulamadı"; }
grep -E "^(Setting up|Processing triggers)" "$build/debian12-kurulum.txt" | tail -5
echo "$(grep -c '^Setting up' "$build/debian12-kurulum.txt") paket kuruldu"

step "Uygulama menüsü"
desktop="$root/usr/share/applications/pagrimo.desktop"
[ -f "$desktop" ] || fail "menü girdisi yok"
grep -qx 'Name=Pagrimo - Senet Takip' "$desktop" || fail "menü adı"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for f in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
  [ -s "$root/usr/share/icons/hicolor/$f" ] || fail "simge yok: $f"
done
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
for tool in pagrimo-setup pagrimo-report; do
  chroot "$root" sh -c "command -v $tool" >/dev/null || fail "$tool PATH üzerinde değil"
done

step "İlk açılış, /opt/pagrimo klasörüne yazamayan bir kullanıcıyla"
home=/home/ofis
mkdir -p "$root$home/run"
chmod 700 "$root$home/run"
chroot "$root" chown -R nobody:nogroup "$home"
before=$(cd "$root/opt/pagrimo" && find . | sort)
export CHECK_ROOT="$root" CHECK_HOME="$home" CHECK_EXEC="$exec_line" CHECK_SHOT="$build/paket-debian12.png" \
  CHECK_VERSION="$version"
xvfb-run -a -s "-screen 0 1280x800x24 -ac" bash -c '
  set -euo pipefail
  # The chroot reaches the X server through its socket folder.
  mkdir -p "$CHECK_ROOT/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$CHECK_ROOT/tmp/.X11-unix"
  trap "umount \"$CHECK_ROOT/tmp/.X11-unix\"" EXIT
  chroot --userspec=nobody:nogroup "$CHECK_ROOT" env -i PATH=/usr/bin:/bin HOME="$CHECK_HOME" \
    XDG_RUNTIME_DIR="$CHECK_HOME/run" LANG=C.UTF-8 DISPLAY="$DISPLAY" $CHECK_EXEC >"$CHECK_ROOT/tmp/cikti.txt" 2>&1 &
  pid=$!
  title="İlk Kurulum - Orvek Yazılım - Pagrimo $CHECK_VERSION"
  for _ in $(seq 150); do
    if xwininfo -root -tree | grep -qF "\"$title\""; then
      sleep 1
      if command -v import >/dev/null; then import -window root "$CHECK_SHOT"; fi
      kill $pid; wait $pid 2>/dev/null || true
      exit 0
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
  done
  cat "$CHECK_ROOT/tmp/cikti.txt"
  kill $pid 2>/dev/null || true
  exit 1' || fail "ilk açılış penceresi görünmedi"
[ -d "$root$home/.config/pagrimo/Ayarlar" ] || fail "ayarlar kullanıcının klasöründe değil"

step "pagrimo-setup aynı kullanıcıyla (gömülü veri tabanı)"
echo "gizli" | chroot --userspec=nobody:nogroup "$root" env -i PATH=/usr/bin:/bin HOME="$home" \
  XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 pagrimo-setup --db-folder "$home/.local/share/pagrimo/Veri" \
  --company ORVEK --title "Orvek Ltd." --user ADMIN || fail "pagrimo-setup"
[ -s "$root$home/.local/share/pagrimo/Veri/FIRMA.FDB" ] || fail "FIRMA.FDB yok"
grep -qF "Veri Tabanı Yol=$home/.local/share/pagrimo/Veri" "$root$home/.config/pagrimo/Ayarlar/Db_Ayar.ini" ||
  fail "Db_Ayar.ini kullanıcının klasöründe değil"
after=$(cd "$root/opt/pagrimo" && find . | sort)
[ "$before" = "$after" ] || fail "/opt/pagrimo klasörüne yazıldı"
echo "Boş bir Debian 12 üzerinde kurulum, ilk açılış ve kurulum tamam: $deb"
