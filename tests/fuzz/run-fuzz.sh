#!/usr/bin/env bash
# Runs every libFuzzer target for a set time (make fuzz):
#
#   tests/fuzz/run-fuzz.sh BUILD [SECONDS]       (SECONDS: 60 unless FUZZ_SECONDS says otherwise)
#
# Each target starts from its seeds (tests/fuzz/seeds/<name> and the report fixtures) and keeps
# the corpus it grows in BUILD/fuzz/corpus/<name>. An input that crashes, hangs, leaks or hits
# undefined behaviour is kept in BUILD/fuzz/crashes/<name>/; it then belongs in the normal tests.
set -uo pipefail

build=$(cd "${1:?Kullanım: run-fuzz.sh BUILD [SANİYE]}" && pwd)
seconds=${2:-${FUZZ_SECONDS:-60}}
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../report/fixtures
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

read -r -a targets <<<"${FUZZ_TARGETS:-template expression ini csv layout decodetext dates_amounts}"
failed=0
summary=()
for t in "${targets[@]}"; do
    bin=$build/fuzz/fuzz_$t
    [ -x "$bin" ] || { echo "$bin yok: önce derleyin (make fuzz)"; exit 1; }
    corpus=$build/fuzz/corpus/$t
    crashes=$build/fuzz/crashes/$t
    mkdir -p "$corpus" "$crashes"
    [ -d "$here/seeds/$t" ] && cp -n "$here/seeds/$t"/* "$corpus"/ 2>/dev/null
    case $t in
    template) cp -n "$fixtures"/*.fr3 "$corpus"/ ;;
    csv) cp -n "$fixtures"/*.csv "$corpus"/ ;;
    esac
    log=$build/fuzz/$t.log
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n1)
    found=$(find "$crashes" -type f | wc -l)
    if [ $rc -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        summary+=("fuzz_$t: ${runs:-?} çalıştırma, HATA (çıkış $rc; $crashes; günlük $log)")
        grep -m1 -E 'ERROR|runtime error|Timeout|leak' "$log"
    else
        summary+=("fuzz_$t: ${runs:-?} çalıştırma, 0 çökme")
    fi
done
printf '%s\n' "${summary[@]}"
exit $failed
