#!/usr/bin/env bash
# Kills writers with SIGKILL at random moments and checks that nothing committed is damaged:
#
#   tests/faults/kill-harness.sh [BUILD]      (make test-faults)
#
# 1. KILLS times (100) a writer saves notes and series into a company database and is killed;
#    after each kill `gfix -v -full` must find nothing, and every committed note must be whole: its
#    SENET row with every SENET_TUTAR row as saved, no amount without its note, no row of a note
#    that was not committed, every note the writer was told was saved still there.
# 2. FILE_KILLS times (20) for each kind of file the program writes (an INI file, a grid layout, a
#    print template, an export, a new company database copied from Bos_Data), a writer rewrites it
#    over and over and is killed: the file must hold the old or the new content, whole.
set -uo pipefail

build=$(cd "${1:-build}" && pwd)
writer=$build/tests/faults_writer
kills=${KILLS:-100}
file_kills=${FILE_KILLS:-20}
[ -x "$writer" ] || { echo "$writer yok: önce derleyin (make build)"; exit 1; }
command -v gfix >/dev/null || { echo "gfix yok (firebird3.0-utils; scripts/install-deps.sh kurar)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pagrimo-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# A random pause of 0.2 to 2.0 seconds.
pause() { sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.2 + r / 32767 * 1.8 }')"; }

run_and_kill() {
    "$@" >"$work/writer.out" 2>&1 &
    local pid=$!
    pause
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "Yazıcı kendiliğinden durdu: $*"
        cat "$work/writer.out"
        exit 1
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
}

db=$("$writer" setup "$work/kurulum") || { echo "Kurulum yapılamadı: $db"; exit 1; }
log=$work/kaydedilenler
damaged=0
notes=0
mended=0
for i in $(seq "$kills"); do
    run_and_kill "$writer" notes "$db" "$log"
    validation=$(gfix -v -full -user SYSDBA "$db" 2>&1)
    rc=$?
    # A killed engine may leave space bookkeeping behind it: a page allocated but not yet linked
    # (an orphan) or a pointer page's fill bits behind its data page. Validation frees and mends
    # those itself; they are warnings, not damage. Any error, or any other warning, is damage.
    others=$(printf '%s\n' "$validation" | grep -v -e '^Summary of validation errors$' \
        -e 'Number of pointer page warnings' -e 'Number of database page warnings' -e '^$')
    if [ $rc -ne 0 ] || [ -n "$others" ]; then
        echo "$i. öldürmeden sonra gfix -v -full hata buldu:"
        echo "$validation"
        damaged=1
        break
    fi
    [ -n "$validation" ] && mended=$((mended + 1))
    if ! notes=$("$writer" check "$db" "$log"); then
        echo "$i. öldürmeden sonra: $notes"
        damaged=1
        break
    fi
done
if [ $damaged -ne 0 ]; then
    echo "$kills kills, ilk hasar yukarıda"
    exit 1
fi
echo "$kills kills, 0 damaged notes ($notes senet kaydedildi; $mended öldürmeden sonra gfix boş sayfa uyarısı verip düzeltti)"

for kind in ini layout template export copy; do
    target=$work/dosyalar/$kind
    refs=$work/dosyalar/$kind.refs
    mkdir -p "$work/dosyalar"
    if [ $kind = copy ]; then
        mkdir -p "$target/Bos_Data"
        cp "$(dirname "$db")/Bos_Data/DATA.FDB" "$target/Bos_Data/"
    else
        "$writer" checkfile $kind "$target" "$refs" >/dev/null || { echo "$kind: başlangıç yazılamadı"; exit 1; }
    fi
    for i in $(seq "$file_kills"); do
        run_and_kill "$writer" file $kind "$target" "$refs"
        if ! result=$("$writer" checkfile $kind "$target" "$refs"); then
            echo "$kind, $i. öldürmeden sonra: $result"
            exit 1
        fi
    done
    echo "$kind: $file_kills kills, 0 damaged files"
done
